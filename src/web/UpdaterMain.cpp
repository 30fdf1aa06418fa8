// velmora-updater: shows the installed and the available version of Velmora and opens the download page on request.
#include <cstdio>
#include <string_view>

#include <QApplication>

#include "platform/Browser.h"
#include "platform/InterfaceLanguage.h"
#include "platform/LocalisedText.h"
#include "platform/ProgramFolder.h"
#include "platform/QtMessageBoxes.h"
#include "platform/ResourceSource.h"
#include "web/UpdaterWindow.h"
#include "web/VersionInfo.h"
#include "web/WebAddresses.h"

int main(int argc, char** argv)
{
    // Answered before any window system is asked for, so they work without a display.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("Usage: velmora-updater\nShows the installed and the available version of Velmora and opens "
                        "the download page on request.\n");
            return 0;
        }
        if (argument == "--version") {
            std::printf("velmora-updater %s\n", ShownVersion().c_str());
            return 0;
        }
    }
    QApplication app(argc, argv);
    InitBuiltInResources();
    // The program's own language choice: the configured one, else the one of the user's locale.
    const ProgramFolder folder = ProgramFolder::OfExecutable();
    const int language = LanguageIndexFromConfig(folder.ConfigFile());
    SetCurrentLanguage(language, folder.LanguageTextFile(LanguageCode(language)));

    SystemBrowser browser;
    QtMessageBoxes messageBoxes;
    UpdaterWindow window(browser, messageBoxes, UpdateServerAddress(), DownloadPageAddress());
    window.show();
    window.Check();
    return app.exec();
}
