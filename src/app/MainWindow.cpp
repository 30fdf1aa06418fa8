#include "app/MainWindow.h"

#include <algorithm>
#include <cstdio>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include "alarms/AlarmEngine.h"
#include "alarms/AlarmPage.h"
#include "alarms/NextRing.h"
#include "app/ClockLine.h"
#include "app/InstanceGuard.h"
#include "app/RestartLauncher.h"
#include "app/Session.h"
#include "app/SyncService.h"
#include "calendar/TodayPanel.h"
#include "memos/MemoPage.h"
#include "notes/NotesPage.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/LocalisedText.h"
#include "platform/MenuResource.h"
#include "platform/MessageBoxes.h"
#include "platform/ResourceSource.h"
#include "platform/TimerTable.h"
#include "settings/SettingsPage.h"
#include "web/HelpPage.h"
#include "web/HomepagePage.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kSecondMs = 1000;

} // namespace

MainWindow::MainWindow(const Platform& platform, Session& session, InstanceGuard* instanceGuard, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_platform(platform)
    , m_session(session)
    , m_instanceGuard(instanceGuard)
{
    // The clock line is filled, and ticks, only while the window shows (see showEvent and hideEvent).
    m_timers = new TimerTable([this](int) { ShowClockText(); }, this);
    connect(&m_session.Alarms(), &AlarmEngine::NextRingChanged, this, [this] {
        if (m_trayIcon != nullptr) {
            m_trayIcon->setToolTip(NextAlarmToolTip(m_session.Alarms().NextRing()));
        }
    });
    // A double-click on the desktop clock brings this window forward, as opening it on a page does.
    connect(&m_session, &Session::MainWindowWanted, this, &MainWindow::BringForward);
    UseTrayHost([] { return QSystemTrayIcon::isSystemTrayAvailable(); },
        [this](const QString& message) { TrayIcon()->showMessage(u"Velmora"_s, message); });
}

MainWindow::~MainWindow()
{
    if (m_trayIcon != nullptr) {
        m_trayIcon->hide();
    }
}

QSystemTrayIcon* MainWindow::TrayIcon()
{
    if (m_trayIcon == nullptr) {
        // The icon is always the executable's own, whatever language library is loaded.
        m_trayIcon = new QSystemTrayIcon(QIcon(ResourceSource::BuiltInPath(u"icon_32803.png")), this);
        m_trayIcon->setToolTip(NextAlarmToolTip(m_session.Alarms().NextRing()));
        connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::OnTrayActivated);
        if (QMenu* menu = LoadPopupMenu(u"menu_134.xml", this)) {
            CompleteTrayMenu(menu);
            connect(menu, &QMenu::triggered, this, [this](QAction* action) { OnCommand(action->data().toInt()); });
            m_trayIcon->setContextMenu(menu);
        }
    }
    return m_trayIcon;
}

void MainWindow::CompleteTrayMenu(QMenu* menu)
{
    const QList<QAction*> items = menu->actions();
    // "Fun tools" has nothing behind it: shown, but greyed.
    for (QAction* item : items) {
        if (item->data().toInt() == kFunTools) {
            item->setEnabled(false);
        }
    }
    // "Show all notes" follows "My Notes"; its text is the language file's, so every language has it.
    const auto notes = std::find_if(
        items.begin(), items.end(), [](const QAction* item) { return item->data().toInt() == kOpenNotes; });
    QAction* before = notes != items.end() && notes + 1 != items.end() ? *(notes + 1) : nullptr;
    auto* showAll = new QAction(Text(u"Tray", u"show_all_notes"), menu);
    showAll->setData(int(kShowAllNotes));
    menu->insertAction(before, showAll);
}

void MainWindow::UseTrayHost(std::function<bool()> available, std::function<void(const QString& message)> notify)
{
    m_trayAvailable = std::move(available);
    m_trayNotify = std::move(notify);
}

void MainWindow::SetUp()
{
    m_form = LoadLayoutInto(u"dialog_144.ui", this);
    setFixedSize(m_form->size());
    // The banner with the screen's pixels: at a device pixel ratio of 2 its @2x picture, in the same place.
    RequireChild<QLabel>(m_form, u"picture_145")->setPixmap(LoadPicture(u"bitmap_145.png", devicePixelRatioF()));
    m_clockText = new ClockLine(RequireChild<QLineEdit>(m_form, u"edit_1000"));
    m_tabs = RequireChild<QTabWidget>(m_form, u"tab_1005");

    CreatePages();
    if (SyncService* sync = m_session.Sync()) {
        connect(sync, &SyncService::PasswordWanted, this, &MainWindow::AskSyncPassword);
    }
    setWindowIcon(QIcon(LoadPicture(u"icon_32803.png")));
    FillTodayPanel();

    if (m_instanceGuard != nullptr) {
        m_instanceGuard->RecordMainWindow(this);
    }
}

void MainWindow::FillTodayPanel()
{
    const QDateTime now = m_platform.clock.Now();
    const PanelMoment moment = PanelMoment::At(
        now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute());
    TodayPanel panel = BuildTodayPanel(moment, [](std::string_view key) {
        return Text(u"Main", QString::fromUtf8(key.data(), qsizetype(key.size()))).toStdString();
    });
    const int language = CurrentLanguageIndex();
    if (language == kTraditionalChineseTaiwan || language == kTraditionalChineseHongKong) {
        panel = InTraditionalCharacters(std::move(panel));
    } else if (language == kEnglish) {
        panel = InEnglish(std::move(panel), moment);
    }
    const std::pair<const char16_t*, const std::string*> lines[] = { { u"edit_1001", &panel.lunarDate },
        { u"edit_1002", &panel.solarTerm }, { u"edit_1003", &panel.springFestival }, { u"edit_1004", &panel.pillars },
        { u"edit_1006", &panel.greeting } };
    for (const auto& [name, text] : lines) {
        auto* line = RequireChild<QLineEdit>(m_form, name);
        line->setText(QString::fromStdString(*text));
        // A line longer than its box shows its beginning.
        line->setCursorPosition(0);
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
    m_pages[kAlarmPage] = new AlarmPage(m_platform, m_session.Alarms(), m_tabs);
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
    m_pages[kNotesPage] = new NotesPage(m_platform, m_session.NoteChanges(), m_tabs);
    auto* memoPage = new MemoPage(m_platform, m_tabs);
    m_pages[kMemoPage] = memoPage;
    connect(memoPage, &MemoPage::Stored, &m_session, &Session::TellStoredHere);
    connect(&m_session, &Session::NotesAndMemosImported, this, [this] {
        static_cast<NotesPage*>(m_pages[kNotesPage])->FillNoteList();
        RefreshMemoList();
    });
    SettingsPageLinks links {
        .autostart = m_platform.autostart,
        .settings = m_session.Settings(),
        .playChime = [this] { m_session.PlayChime(); },
        .refreshMemos = [this] { RefreshMemoList(); },
        .showDesktopClock = [this](bool shown) { m_session.ShowDesktopClock(shown); },
        .restart = [this] { RestartProgram(); },
        .syncAccount = {},
        .changeSyncAccount = {},
        .syncNow = {},
    };
    if (SyncService* sync = m_session.Sync()) {
        links.syncAccount = [sync] { return sync->Account(); };
        links.changeSyncAccount = [sync](const SyncAccount& account, const QString& password) {
            return sync->ChangeAccount(account, password);
        };
        links.syncNow = [sync] { sync->SyncNow(); };
    }
    auto* settingsPage = new SettingsPage(m_platform, std::move(links), m_session.StartSettings(), m_tabs);
    m_pages[kSettingsPage] = settingsPage;
    LinkSync(*settingsPage);
    connect(&m_session, &Session::DesktopClockHidden, settingsPage, &SettingsPage::ShowStoredClockSetting);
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
    m_session.ShowDesktopNotes();
}

void MainWindow::LinkSync(SettingsPage& page)
{
    SyncService* sync = m_session.Sync();
    if (sync == nullptr) {
        return;
    }
    const auto showStatus
        = [&page, sync] { page.ShowSyncStatus(SyncStatusText(sync->Account(), sync->Running(), sync->LastReport())); };
    connect(sync, &SyncService::Started, &page, showStatus);
    connect(sync, &SyncService::Finished, &page, showStatus);
    showStatus();
}

void MainWindow::AskSyncPassword()
{
    SyncService* sync = m_session.Sync();
    const SyncAccount account = sync->Account();
    QInputDialog asking(isVisible() ? this : nullptr);
    asking.setWindowTitle(Text(u"SoftSetting", u"sync_password_title").trimmed());
    asking.setLabelText(
        FillPlaceholders(Text(u"SoftSetting", u"sync_password_wanted").trimmed(), { account.user, account.server }));
    asking.setTextEchoMode(QLineEdit::Password);
    asking.setOkButtonText(Text(u"SoftSetting", u"sync_password_ok").trimmed());
    asking.setCancelButtonText(Text(u"SoftSetting", u"sync_password_cancel").trimmed());
    if (asking.exec() == QDialog::Accepted && !asking.textValue().isEmpty()) {
        sync->GivePassword(asking.textValue());
        sync->SyncNow();
    }
}

QWidget* MainWindow::Page(int index)
{
    BuildLaterPages();
    return m_pages.at(index);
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
            BringForward();
            ShowPage(page);
            return;
        }
    }
    if (command == kShowAllNotes) {
        m_session.ShowAllNotes();
    } else if (command == kExit) {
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
    BringForward();
    m_visible = true;
}

void MainWindow::BringForward()
{
    // A window minimised on a desktop without a notification area comes back too, and takes the keyboard.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::ShowClockText()
{
    if (m_clockText != nullptr) {
        m_clockText->SetText(m_platform.clock.Now().toString(u"yyyy-MM-dd HH:mm:ss"_s));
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
    // Asking the system bus to refuse suspend takes a round trip the first frame need not wait for.
    m_session.BlockSleep();
    TrayIcon()->show();
    Q_EMIT StartUpFinished();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ShowClockText();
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
