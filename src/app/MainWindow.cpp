#include "app/MainWindow.h"

#include <cstdio>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include "alarms/AlarmEngine.h"
#include "alarms/AlarmPage.h"
#include "alarms/NextRing.h"
#include "app/InstanceGuard.h"
#include "app/ClockLine.h"
#include "app/RestartLauncher.h"
#include "calendar/TodayPanel.h"
#include "deskclock/DesktopClock.h"
#include "memos/MemoPage.h"
#include "notes/NotesPage.h"
#include "notes/DesktopNotes.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/MessageBoxes.h"
#include "platform/Inhibitor.h"
#include "platform/IniFile.h"
#include "platform/LocalisedText.h"
#include "platform/MenuResource.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "platform/TimerTable.h"
#include "platform/WallClockTimer.h"
#include "reminders/RingWindow.h"
#include "reminders/RestVeil.h"
#include "reminders/RestReminder.h"
#include "reminders/TimeChime.h"
#include "settings/SettingsPage.h"
#include "store/RunGuarded.h"
#include "store/SettingsStore.h"
#include "web/HelpPage.h"
#include "web/HomepagePage.h"
#include "web/UpdateCheck.h"
#include "web/WebAddresses.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kSecondMs = 1000;
constexpr int kMinuteMs = 60000;
constexpr int kRingWindowOffset = 32;

} // namespace

MainWindow::MainWindow(const Platform& platform, InstanceGuard* instanceGuard, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_platform(platform)
    , m_instanceGuard(instanceGuard)
    , m_updateServer(UpdateServerAddress())
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m_screenWidth = screen->geometry().width();
    }

    // The settings row is read once for the whole start-up.
    RunGuarded(m_platform.messageBoxes, nullptr, [this] {
        SettingsStore(m_platform.programFolder.DatabaseFile()).read(m_startSettings);
        m_mirrors = MirrorsOf(m_startSettings);
        m_checkForUpdates = m_startSettings.isAutoUpdate;
    });

    m_timers = new TimerTable([this](int id) { OnTimer(id); }, this);
    m_chime = std::make_unique<TimeChime>(m_mirrors, m_platform.sound, m_platform.programFolder);
    m_restReminder = std::make_unique<RestReminder>(m_mirrors, [this] { OpenRestReminder(); });
    m_alarmEngine = new AlarmEngine(
        [this] { return m_platform.clock.Now(); }, [this](const AlarmRing& ring) { OpenRingWindow(ring); }, this);
    connect(m_alarmEngine, &AlarmEngine::NextRingChanged, this, [this] {
        if (m_trayIcon != nullptr) {
            m_trayIcon->setToolTip(NextAlarmToolTip(m_alarmEngine->NextRing()));
        }
    });
    UseTrayHost([] { return QSystemTrayIcon::isSystemTrayAvailable(); },
        [this](const QString& message) { TrayIcon()->showMessage(u"Velmora"_s, message); });
    // The last moment the engine saw lives in the configuration file, so the next start knows what it missed.
    const QString configFile = m_platform.programFolder.ConfigFile();
    m_alarmEngine->UseLastSeen({
        [configFile] { return QDateTime::fromString(ReadIniValue(configFile, u"settings", u"lastSeen"), Qt::ISODate); },
        [configFile](const QDateTime& now) {
            WriteIniValue(configFile, u"settings", u"lastSeen", now.toUTC().toString(Qt::ISODate));
        },
    });
}

MainWindow::~MainWindow()
{
    // A note window leaves the registry as it goes, so the registry is emptied before the windows are.
    NoteRegistry noteWindows;
    noteWindows.swap(m_noteRegistry);
    for (auto& [id, noteWindow] : noteWindows) {
        delete noteWindow;
    }
    for (RingWindow* window : RingWindows()) {
        delete window;
    }
    m_restReminders.clear();
    delete m_desktopClock;
    if (m_trayIcon != nullptr) {
        m_trayIcon->hide();
    }
}

QSystemTrayIcon* MainWindow::TrayIcon()
{
    if (m_trayIcon == nullptr) {
        // The icon is always the executable's own, whatever language library is loaded.
        m_trayIcon = new QSystemTrayIcon(QIcon(ResourceSource::BuiltInPath(u"icon_32803.png")), this);
        m_trayIcon->setToolTip(NextAlarmToolTip(m_alarmEngine->NextRing()));
        connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::OnTrayActivated);
        if (QMenu* menu = LoadPopupMenu(u"menu_134.xml", this)) {
            connect(menu, &QMenu::triggered, this, [this](QAction* action) { OnCommand(action->data().toInt()); });
            m_trayIcon->setContextMenu(menu);
        }
    }
    return m_trayIcon;
}

void MainWindow::UseTrayHost(std::function<bool()> available, std::function<void(const QString& message)> notify)
{
    m_trayAvailable = std::move(available);
    m_trayNotify = std::move(notify);
}

std::vector<RingWindow*> MainWindow::RingWindows() const
{
    std::vector<RingWindow*> open;
    for (const QPointer<RingWindow>& window : m_ringWindows) {
        if (window) {
            open.push_back(window);
        }
    }
    return open;
}

void MainWindow::StartJob(int timer, int periodMs, Job job)
{
    m_jobs[timer] = std::move(job);
    m_timers->Start(timer, periodMs);
}

void MainWindow::SetUp()
{
    m_form = LoadLayoutInto(u"dialog_144.ui", this);
    setFixedSize(m_form->size());
    RequireChild<QLabel>(m_form, u"picture_145")->setPixmap(LoadPicture(u"bitmap_145.png"));
    m_clockText = new ClockLine(RequireChild<QLineEdit>(m_form, u"edit_1000"));
    m_tabs = RequireChild<QTabWidget>(m_form, u"tab_1005");

    ShowDesktopClock(ReadIniValue(m_platform.programFolder.ConfigFile(), u"settings", u"showClock") == u"yes"_s);

    CreatePages();
    m_alarmEngine->Start();

    StartJob(kExpiredAlarmsTimer, kMinuteMs, [this](const QDateTime& now) {
        if (!m_mirrors.removeExpiredAlarms) {
            return;
        }
        RunGuardedTimerWork(m_platform.messageBoxes, this,
            [&] { m_alarmEngine->RemoveExpired(m_platform.programFolder.DatabaseFile(), now); });
    });
    // The chime wakes only at the full or half hour it is due at (and when the wall clock is stepped), not every
    // second; the tick then checks that it is second 0 of that minute.
    m_chimeWake = new WallClockTimer(this);
    connect(m_chimeWake, &WallClockTimer::Timeout, this, [this] { OnTimer(kChimeTimer); });
    connect(m_chimeWake, &WallClockTimer::ClockChanged, this, &MainWindow::ArmChime);
    m_jobs[kChimeTimer] = [this](const QDateTime& now) {
        m_chime->Tick(now);
        ArmChime();
    };
    // The rest count's minute tick runs only while the reminder is on.
    m_jobs[kRestTimer] = [this](const QDateTime& now) { m_restReminder->Tick(now); };
    MirrorsChanged();
    // The clock line is filled, and ticks, only while the window shows (see showEvent and hideEvent).
    m_jobs[kClockTextTimer] = [this](const QDateTime& now) { ShowClockText(now); };

    setWindowIcon(QIcon(LoadPicture(u"icon_32803.png")));
    FillTodayPanel();

    if (m_instanceGuard != nullptr) {
        m_instanceGuard->RecordMainWindow(this);
    }

    if (m_checkForUpdates && m_platform.clock.Now().date().dayOfWeek() == Qt::Monday) {
        // The timer runs once: one check per start at most.
        StartJob(kUpdateCheckTimer, kSecondMs, [this](const QDateTime&) {
            m_updateCheck
                = std::make_unique<UpdateCheck>(m_platform.processes, m_platform.programFolder, m_updateServer);
            m_updateCheck->Start();
        });
    }
}

DesktopClock* MainWindow::OpenDesktopClock() const
{
    return m_desktopClock;
}

void MainWindow::ShowDesktopClock(bool shown)
{
    if (!shown) {
        delete m_desktopClock;
        return;
    }
    if (m_desktopClock == nullptr) {
        // A double-click on the clock brings this window forward, as opening it on a page does.
        DesktopClockHooks hooks;
        hooks.bringMainWindow = [this] {
            show();
            raise();
            activateWindow();
        };
        m_desktopClock = new DesktopClock(m_platform, std::move(hooks));
        m_desktopClock->show();
    }
}

void MainWindow::FillTodayPanel()
{
    const QDateTime now = m_platform.clock.Now();
    TodayPanel panel = BuildTodayPanel(PanelMoment::At(now.date().year(), now.date().month(), now.date().day(),
                                           now.time().hour(), now.time().minute()),
        [](std::string_view key) {
            return Text(u"Main", QString::fromUtf8(key.data(), qsizetype(key.size()))).toStdString();
        });
    const int language = CurrentLanguageIndex();
    if (language == kTraditionalChineseTaiwan || language == kTraditionalChineseHongKong) {
        panel = InTraditionalCharacters(std::move(panel));
    }
    const std::pair<const char16_t*, const std::string*> lines[] = { { u"edit_1001", &panel.lunarDate },
        { u"edit_1002", &panel.solarTerm }, { u"edit_1003", &panel.springFestival }, { u"edit_1004", &panel.pillars },
        { u"edit_1006", &panel.greeting } };
    for (const auto& [name, text] : lines) {
        RequireChild<QLineEdit>(m_form, name)->setText(QString::fromStdString(*text));
    }
    // The four pillars calendar reports how it built the pillars on standard output.
    std::fputs(panel.dump.c_str(), stdout);
    std::fflush(stdout);
}

namespace {

constexpr std::array<const char16_t*, MainWindow::kPageCount> kTabKeys
    = { u"my_alarm", u"my_note", u"my_event", u"settings", u"homepage", u"help" };

} // namespace

void MainWindow::CreatePages()
{
    // The first frame shows the alarm page alone; the other tabs hold empty stand-ins until BuildLaterPages.
    m_pages[kAlarmPage] = new AlarmPage(m_platform, *m_alarmEngine, m_tabs);
    for (int index = 0; index < kPageCount; ++index) {
        QWidget* page = index == kAlarmPage ? m_pages[index] : new QWidget(m_tabs);
        m_tabs->addTab(page, Text(u"Main", kTabKeys[index]));
    }
    ShowPage(kAlarmPage);
    // Should a hidden tab be chosen before they are built, the pages are built at once.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { BuildLaterPages(); });
}

void MainWindow::BuildLaterPages()
{
    if (m_laterPagesBuilt) {
        return;
    }
    m_laterPagesBuilt = true;
    m_desktopNotes = new DesktopNotes(m_platform, m_noteRegistry, this);
    auto* notesPage = new NotesPage(m_platform, *m_desktopNotes, m_tabs);
    m_desktopNotes->SetPage(notesPage);
    m_pages[kNotesPage] = notesPage;
    m_pages[kMemoPage] = new MemoPage(m_platform, m_tabs);
    m_pages[kSettingsPage] = new SettingsPage(m_platform,
        SettingsPageLinks {
            .autostart = m_platform.autostart,
            .mirrors = m_mirrors,
            .mirrorsChanged = [this] { MirrorsChanged(); },
            .playChime = [this] { PlayChime(); },
            .refreshMemos = [this] { RefreshMemoList(); },
            .showDesktopClock = [this](bool shown) { ShowDesktopClock(shown); },
            .restart = [this] { RestartProgram(); },
        },
        m_startSettings, m_tabs);
    m_pages[kHomepagePage] = new HomepagePage(m_platform, m_tabs);
    m_pages[kHelpPage] = new HelpPage(m_platform, m_tabs);

    const QSignalBlocker quiet(m_tabs);
    const int current = m_tabs->currentIndex();
    for (int index = 0; index < kPageCount; ++index) {
        if (index == kAlarmPage) {
            continue;
        }
        QWidget* standIn = m_tabs->widget(index);
        m_tabs->removeTab(index);
        m_tabs->insertTab(index, m_pages[index], Text(u"Main", kTabKeys[index]));
        delete standIn;
    }
    m_tabs->setCurrentIndex(current);
    // A desktop note for every stored note.
    m_desktopNotes->CreateAll();
}

QWidget* MainWindow::Page(int index)
{
    BuildLaterPages();
    return m_pages.at(index);
}

DesktopNotes& MainWindow::NoteWindows()
{
    BuildLaterPages();
    return *m_desktopNotes;
}

void MainWindow::RefreshMemoList()
{
    // Before the memo page is built there is no list to refill: it reads the memos when it is made.
    if (auto* memos = qobject_cast<MemoPage*>(m_pages[kMemoPage])) {
        memos->RefreshList();
    }
}

void MainWindow::ShowPage(int index)
{
    if (index >= 0 && index < kPageCount) {
        m_tabs->setCurrentIndex(index);
    }
}

void MainWindow::OnCommand(int command)
{
    static constexpr std::array<std::pair<int, int>, 6> kPageCommands = { {
        { kOpenAlarms, kAlarmPage },
        { kOpenNotes, kNotesPage },
        { kOpenMemos, kMemoPage },
        { kOpenSettings, kSettingsPage },
        { kOpenHomepage, kHomepagePage },
        { kOpenHelp, kHelpPage },
    } };
    for (const auto& [pageCommand, page] : kPageCommands) {
        if (command == pageCommand) {
            // Opening on a page leaves the visible flag as it was.
            show();
            raise();
            ShowPage(page);
            return;
        }
    }
    if (command == kExit) {
        Q_EMIT Ended();
    } else if (command == kHide) {
        HideWindow();
    }
}

void MainWindow::OnTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Trigger) {
        return;
    }
    // A click hides a window that is shown and active, and brings forward one that is hidden or behind others.
    if (m_visible && isActiveWindow()) {
        HideWindow();
        return;
    }
    if (!m_visible) {
        show();
    }
    raise();
    activateWindow();
    m_visible = true;
}

void MainWindow::OnTimer(int id)
{
    if (id == kUpdateCheckTimer) {
        m_timers->Stop(id);
    }
    const auto job = m_jobs.find(id);
    if (job != m_jobs.end()) {
        job->second(m_platform.clock.Now());
    }
}

void MainWindow::OpenRingWindow(const AlarmRing& ring)
{
    // Windows whose ring ended are gone; forget them before adding the new one.
    std::erase_if(m_ringWindows, [](const QPointer<RingWindow>& window) { return window.isNull(); });
    const auto snooze = [this, id = ring.alarm->id, minute = ring.minute](int hours, int minutes) {
        m_alarmEngine->Snooze(id, minute, hours, minutes, m_platform.clock.Now());
    };
    auto* window = new RingWindow(m_platform, ring, snooze, { m_mirrors.ringPlayType });
    connect(window, &RingWindow::Ended, window, &QObject::deleteLater);
    window->show();
    // Windows that open together must not hide one another: each new one stands a little lower and to the right.
    if (!m_ringWindows.empty()) {
        window->move(m_ringWindows.back()->pos() + QPoint(kRingWindowOffset, kRingWindowOffset));
    }
    m_ringWindows.emplace_back(window);
    window->raise();
    window->activateWindow();
}

std::vector<RestVeil*> MainWindow::RestReminders() const
{
    std::vector<RestVeil*> all;
    for (const auto& popup : m_restReminders) {
        all.push_back(popup.get());
    }
    return all;
}

void MainWindow::MirrorsChanged()
{
    ArmChime();
    if (!m_mirrors.restRemind) {
        m_timers->Stop(kRestTimer);
    } else if (!m_timers->IsRunning(kRestTimer)) {
        m_timers->Start(kRestTimer, kMinuteMs);
    }
}

void MainWindow::PlayChime()
{
    m_chime->Play(m_platform.clock.Now());
}

void MainWindow::ArmChime()
{
    if (m_chimeWake == nullptr) {
        return;
    }
    const QDateTime now = m_platform.clock.Now();
    m_nextChime = m_chime->NextChime(now);
    if (m_nextChime) {
        m_chimeWake->Start(now.msecsTo(*m_nextChime));
    } else {
        m_chimeWake->Stop();
    }
}

void MainWindow::OpenRestReminder()
{
    // An older reminder still on the screen stays until its own Esc; the new one comes above it.
    auto popup = std::make_unique<RestVeil>(m_platform.inhibitor);
    popup->Open();
    m_restReminders.push_back(std::move(popup));
}

void MainWindow::ShowClockText(const QDateTime& now)
{
    if (m_clockText != nullptr) {
        m_clockText->SetText(now.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    }
}

void MainWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The first frame reaches the screen once this paint returns to the event loop; what the window does not need
    // for it (the notification-area icon asks the session bus for a tray host) waits until then.
    ScheduleFinishStartUp();
}

void MainWindow::ScheduleFinishStartUp()
{
    if (!m_startUpFinishing) {
        m_startUpFinishing = true;
        QTimer::singleShot(0, this, &MainWindow::FinishStartUp);
    }
}

void MainWindow::FinishStartUp()
{
    BuildLaterPages();
    // An alarm clock that sleeps through its alarms is no use: refuse suspend while the window lives. Asking the
    // system bus takes a round trip the first frame need not wait for.
    m_sleepBlock = m_platform.inhibitor.BlockSleep(u"Alarms must ring on time"_s);
    TrayIcon()->show();
    Q_EMIT StartUpFinished();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ShowClockText(m_platform.clock.Now());
    m_timers->Start(kClockTextTimer, kSecondMs);
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A window hidden before it ever painted (started minimised) still needs its icon: the only way back to it.
    ScheduleFinishStartUp();
    // Nobody sees the clock line while the window is hidden: no reason to wake every second for it.
    m_timers->Stop(kClockTextTimer);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    HideWindow();
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        if (m_trayAvailable()) {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            HideWindow();
        } else {
            m_visible = false;
        }
    }
}

void MainWindow::RestartProgram()
{
    std::unique_ptr<FileLock> restartLock
        = RestartSelf(m_platform.processes, QCoreApplication::applicationFilePath(), LockFolder());
    if (!restartLock) {
        m_platform.messageBoxes.Show(
            this, u"Please restart the program"_s, u"Prompt"_s, MessageButtons::Ok, MessageIcon::Warning);
    } else if (m_instanceGuard != nullptr) {
        m_instanceGuard->HoldRestartLock(std::move(restartLock));
    }
    // An orderly end: the new process waits for this one to let go of its locks.
    Q_EMIT Ended();
}

void MainWindow::HideWindow()
{
    m_visible = false;
    // Without a notification area a hidden window could never be brought back: it is minimised instead.
    if (!m_trayAvailable()) {
        showMinimized();
        return;
    }
    hide();
    if (!m_toldStillRunning) {
        m_toldStillRunning = true;
        m_trayNotify(Text(u"Tray", u"keeps_running").trimmed());
    }
}
