#include "app/VelmoraApplication.h"

#include <memory>
#include <thread>

#include <QFontDatabase>

#include "app/DBusService.h"
#include "app/InstanceGuard.h"
#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "app/ScriptRequests.h"
#include "app/Session.h"
#include "platform/LibsecretStore.h"
#include "app/LanguageSelection.h"
#include "app/RestartLauncher.h"
#include "app/TerminationSignals.h"
#include "platform/Autostart.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/FileChooser.h"
#include "platform/Inhibitor.h"
#include "platform/LocalisedText.h"
#include "platform/QtMessageBoxes.h"
#include "platform/Power.h"
#include "platform/ProcessLauncher.h"
#include "platform/GstSoundPlayer.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "store/ReadyMadeDatabase.h"
#include "store/RunGuarded.h"
#include "store/StartUpReports.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRestartHandOverMs = 10000;

} // namespace

VelmoraApplication::VelmoraApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(u"Velmora"_s);
    setApplicationVersion(QString::fromUtf8(VELMORA_VERSION));
    // Lets the desktop match the windows to the menu entry and its icon.
    setDesktopFileName(u"org.velmora.Velmora"_s);
    // Hiding the main window must not end the program.
    setQuitOnLastWindowClosed(false);
}

int VelmoraApplication::Run()
{
    // The first layout waits milliseconds for the system's fonts to be read; they are read on a second thread
    // meanwhile, beside the instance check, the language library and the settings.
    const std::jthread fontReader([] { QFontDatabase::families(); });
    const QString lockFolder = LockFolder();
    const bool restarted = IsRestartCommandLine(arguments());
    if (restarted) {
        WaitForRestartedPredecessor(lockFolder);
    }

    QtMessageBoxes messageBoxes;
    InstanceGuard instanceGuard(lockFolder);
    // The predecessor of a restart lets go of the instance lock as it ends; it is given a while to.
    if (!instanceGuard.Check(messageBoxes, restarted ? kRestartHandOverMs : 0)) {
        return 0;
    }

    InitBuiltInResources();
    const ProgramFolder programFolder = ProgramFolder::OfExecutable();
    SelectLanguage(programFolder);
    // Start-up reads the database in several places: a damaged or locked file is reported once for all of them.
    auto startUpReports = std::make_unique<StartUpReports>();
    // A missing database is written afresh; a broken one is reported when it is used and left as it is. An
    // installed program keeps it in the user's data folder, made on the first start.
    programFolder.MakeUserFolders();
    // Without a word, every change of this run and the last moment seen (so the missed alarms) would be lost.
    for (const QString& folder : programFolder.UnusableFolders()) {
        messageBoxes.Show(nullptr, FillPlaceholders(Text(u"Main", u"folder_unusable"), { folder }), u"Error"_s,
            MessageButtons::Ok, MessageIcon::Warning);
    }
    RunGuarded(messageBoxes, nullptr, [&] { EnsureDatabaseExists(programFolder.DatabaseFile()); });

    SystemClock clock;
    QtFileChooser files;
    SystemProcessLauncher processes;
    LogindInhibitor inhibitor;
    // Loads GStreamer at the first sound, not here: see GstLibrary.
    GstSoundPlayer sound;
    LogindPower power;
    XdgAutostart autostart(applicationFilePath());
    SystemBrowser browser;
    const Platform platform { clock, messageBoxes, files, processes, inhibitor, sound, power, programFolder, autostart,
        browser };

    ProgramWindows windows(platform);
    auto session = std::make_unique<Session>(platform, windows);
    session->Start();
    // The sync asks the keyring on its own thread; without a keyring the user is asked once a run.
    LibsecretStore secrets;
    session->StartSync(secrets);
    // Scripts reach the session over D-Bus; without a session bus the program runs as it would otherwise.
    const ScriptRequests scriptRequests(programFolder.DatabaseFile(), clock, ProgramRtfConversion());
    auto dbusService = std::make_unique<DBusService>(*session, scriptRequests);
    dbusService->Register();
    auto mainWindow = std::make_unique<MainWindow>(platform, *session, &instanceGuard);
    connect(mainWindow.get(), &MainWindow::Ended, this, [] { QCoreApplication::exit(0); });
    mainWindow->SetUp();
    startUpReports.reset();
    // A restart comes from the settings page, where the language was chosen: the window opens where the user was.
    if (restarted) {
        mainWindow->ShowPage(MainWindow::kSettingsPage);
    }
    mainWindow->show();
    // Termination signals are taken over only now: until the main loop runs, a message box of the start-up would
    // swallow the request to end, so up to here a signal ends the program at once, as by default.
    TerminationSignals terminationSignals;
    connect(&terminationSignals, &TerminationSignals::Received, mainWindow.get(), &MainWindow::Ended);
    exec();
    mainWindow.reset();
    dbusService.reset();
    session.reset();
    return 0;
}
