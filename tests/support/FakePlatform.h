/*
 * Bundles one fake for each platform service, plus a temporary program folder, and wires them into
 * a Platform.
 */
#pragma once

#include "platform/Platform.h"
#include "support/FakeAutostart.h"
#include "support/FakeBrowser.h"
#include "support/FakeClock.h"
#include "support/FakeFileChooser.h"
#include "support/FakeInhibitor.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakePower.h"
#include "support/FakeProcessLauncher.h"
#include "support/FakeSoundPlayer.h"
#include "support/TempProgramFolder.h"

// Every platform service as a fake, over a temporary program folder.
struct FakePlatform {
    TempProgramFolder folder;
    FakeClock clock;
    FakeMessageBoxes messageBoxes;
    FakeFileChooser files;
    FakeProcessLauncher processes;
    FakeInhibitor inhibitor;
    FakeSoundPlayer sound;
    FakePower power;
    FakeAutostart autostart;
    FakeBrowser browser;
    // Declared last because members are built in declaration order, so each fake, and the folder
    // behind folder.Folder(), already exists when services is built from them.
    Platform services { clock, messageBoxes, files, processes, inhibitor, sound, power, folder.Folder(), autostart,
        browser };
};
