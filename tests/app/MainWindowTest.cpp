/*
 * Drives the main window together with the Session behind it. They run on a fake platform with a
 * fixed clock, a temporary program folder holding a ready-made database, and a small English text
 * file. Open builds a fresh Session, sets up a MainWindow over it, shows it and waits for
 * StartUpFinished, so tests see the state after the first frame. Tests then run timers by hand
 * through OnTimer and Tick, and check the tray, pages, ring windows, rest veils, chime and desktop
 * clock through the fakes. The fixture sets the language back to English when it ends.
 */
#include <array>
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QAccessible>
#include <QTest>

#include "alarms/AlarmEngine.h"
#include "alarms/AlarmPage.h"
#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "app/Session.h"
#include "deskclock/DesktopClock.h"
#include "deskclock/SkinFixture.h"
#include "app/ClockLine.h"
#include "platform/IniFile.h"
#include "platform/MessageBoxes.h"
#include "notes/NotesPage.h"
#include "notes/DesktopNote.h"
#include "notes/DesktopNotes.h"
#include "notes/NoteEvents.h"
#include "store/LiveSettings.h"
#include "platform/ResourceSource.h"
#include "platform/LocalisedText.h"
#include "platform/TimerTable.h"
#include "settings/SettingsPage.h"
#include "store/ReadyMadeDatabase.h"
#include "reminders/RingWindow.h"
#include "reminders/RestVeil.h"
#include "reminders/RestReminder.h"
#include "store/AlarmStore.h"
#include "store/NoteStore.h"
#include "store/SettingsStore.h"
#include "support/FakePlatform.h"
#include "support/LocalHttpServer.h"
#include "web/HelpPage.h"

using namespace Qt::StringLiterals;

namespace {

// 2026-12-07 is a Monday.
const QDateTime kMonday(QDate(2026, 12, 7), QTime(9, 15, 30));

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        // The clock is fixed before anything reads it, so every session and store starts at
        // kMonday unless a test sets it again.
        m_fake.clock.Set(kMonday);
        InitBuiltInResources();
        // Each test starts from the ready-made database rather than an empty one, so sessions read
        // a full settings row.
        CreateReadyMadeDatabase(m_folder.Folder().DatabaseFile());
        // Only the keys the tests compare are given. %s marks where a filled-in text goes.
        m_folder.WriteFile(u"eng.ini"_s,
            "[Main]\nmy_alarm=Alarms\nmy_note=Notes\nmy_event=Memos\nsettings=Settings\nhomepage=Homepage\n"
            "help=Help\nmonday=Monday\n[Tray]\nnext_alarm=Next alarm: %s %s\nkeeps_running=Still running\n"
            "show_all_notes=Show all notes\n[SoftSetting]\nclock_not_saved=Not saved to %s\n"
            "quiet_hours=Not between\nquiet_hours_and=and\nquiet_hours_tip=Quiet\nquiet_hours_not_saved=Not saved to "
            "%s\n");
        // The texts the tests compare come from the file just written.
        SetCurrentLanguage(kEnglish, m_folder.Folder().File(u"eng.ini"));
    }
    ~MainWindowTest() override { SetCurrentLanguage(kEnglish, QString()); }

    // A fresh session, started as the program starts it; the one before goes.
    Session& NewSession()
    {
        // The old session is destroyed before the new one is made, so it has let go of what it
        // holds, such as its sleep inhibition, before the next starts.
        m_session.reset();
        m_session = std::make_unique<Session>(m_platform, m_windows);
        // Told before the start, so that no check can ask the built-in server.
        if (!m_updateServer.isEmpty()) {
            m_session->UseUpdateServer(m_updateServer);
        }
        m_session->Start();
        return *m_session;
    }

    std::unique_ptr<MainWindow> Open()
    {
        auto window = std::make_unique<MainWindow>(m_platform, NewSession(), nullptr);
        // The tray host is replaced: availability comes from m_trayAvailable, and the messages the
        // program would show from the tray are collected in m_told.
        window->UseTrayHost([this] { return m_trayAvailable; }, [this](const QString& message) { m_told << message; });
        window->SetUp();
        // Opened as the program opens it: shown, with what waits for the first frame done.
        QSignalSpy finished(window.get(), &MainWindow::StartUpFinished);
        // The spy exists before show, so a StartUpFinished emitted during show is not missed. The
        // check below accepts one already recorded or waits up to five seconds.
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(!finished.isEmpty() || finished.wait(5000));
        return window;
    }

    FakePlatform m_fake;
    TempProgramFolder& m_folder = m_fake.folder;
    FakeClock& m_clock = m_fake.clock;
    FakeMessageBoxes& m_messageBoxes = m_fake.messageBoxes;
    FakeInhibitor& m_inhibitor = m_fake.inhibitor;
    const Platform& m_platform = m_fake.services;
    // Tests that set this to false before Open get a desktop without a notification area.
    bool m_trayAvailable = true;
    QStringList m_told;
    // Empty unless a test points the session at a local update server.
    QString m_updateServer;
    // Declared after m_fake because it is built from m_fake.services, through the m_platform
    // alias. Members are initialised in declaration order.
    ProgramWindows m_windows { m_platform };
    std::unique_ptr<Session> m_session;
};

TEST_F(MainWindowTest, SetUpBuildsTheWindowPagesAndClock)
{
    const auto window = Open();
    EXPECT_EQ(window->windowTitle(), u"Velmora"_s);
    EXPECT_EQ(window->TrayIcon()->toolTip(), u"Velmora"_s);
    // The clock line shows the fake clock's time, so the fixed kMonday appears exactly as written.
    EXPECT_EQ(window->findChild<ClockLine*>()->Text(), u"2026-12-07 09:15:30"_s);

    auto* tabs = window->findChild<QTabWidget*>(u"tab_1005"_s);
    ASSERT_EQ(tabs->count(), 6);
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i) {
        texts << tabs->tabText(i);
    }
    // Each tab text is the matching [Main] text with a space on each side.
    EXPECT_EQ(texts,
        (QStringList { u" Alarms "_s, u" Notes "_s, u" Memos "_s, u" Settings "_s, u" Homepage "_s, u" Help "_s }));
    EXPECT_NE(qobject_cast<AlarmPage*>(tabs->widget(0)), nullptr);
    EXPECT_NE(qobject_cast<HelpPage*>(tabs->widget(5)), nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(MainWindowTest, PagesBesideTheAlarmPageAndTheDesktopNotesComeAfterTheFirstFrame)
{
    // A note shown on the desktop, so its window is among what waits for the first frame.
    const NoteInput note {
        .content = u"one"_s, .isRing = true, .ringTime = u"2026-12-07 09:00:00"_s, .isShowOnDesktop = true
    };
    ASSERT_TRUE(NoteStore(m_folder.Folder().DatabaseFile(), m_clock).add(note));
    MainWindow window(m_platform, NewSession(), nullptr);
    window.UseTrayHost([] { return true; }, [](const QString&) {});
    window.SetUp();
    auto* tabs = window.findChild<QTabWidget*>(u"tab_1005"_s);
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_NE(qobject_cast<AlarmPage*>(tabs->widget(0)), nullptr);
    // Before show, index 5 holds no HelpPage yet and the session has no desktop note.
    EXPECT_EQ(qobject_cast<HelpPage*>(tabs->widget(5)), nullptr);
    EXPECT_TRUE(m_session->Notes().empty());

    QSignalSpy finished(&window, &MainWindow::StartUpFinished);
    window.show();
    ASSERT_TRUE(finished.wait(5000));
    // After the first frame the help page is in place and the stored note is on the desktop, while
    // the current tab is still the first.
    EXPECT_NE(qobject_cast<HelpPage*>(tabs->widget(5)), nullptr);
    EXPECT_EQ(m_session->Notes().size(), 1U);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(5), u" Help "_s);
}

TEST_F(MainWindowTest, ChoosingATabBeforeTheFirstFrameBuildsItsPage)
{
    MainWindow window(m_platform, NewSession(), nullptr);
    window.UseTrayHost([] { return true; }, [](const QString&) {});
    window.SetUp();
    auto* tabs = window.findChild<QTabWidget*>(u"tab_1005"_s);
    // Choosing a page before the first frame must build it on the spot.
    tabs->setCurrentIndex(MainWindow::kSettingsPage);
    EXPECT_NE(qobject_cast<SettingsPage*>(tabs->currentWidget()), nullptr);
    EXPECT_EQ(tabs->currentIndex(), int(MainWindow::kSettingsPage));
}

TEST_F(MainWindowTest, TodayPanelIsInTheInterfaceLanguage)
{
    // A date on which the Winter Solstice solar term falls, so the panel's solar-term field has a
    // text in each language.
    m_clock.Set(QDateTime(QDate(2012, 12, 21), QTime(9, 0)));
    const std::pair<int, QString> cases[] = {
        { kSimplifiedChinese, u"节气：冬至"_s },
        { kTraditionalChineseTaiwan, u"節氣：冬至"_s },
        { kTraditionalChineseHongKong, u"節氣：冬至"_s },
        { kEnglish, u"Solar term: Winter Solstice (冬至)"_s },
    };
    for (const auto& [language, solarTerm] : cases) {
        // The text file stays the English one. Only the language index changes, and the solar-term
        // line follows the index.
        SetCurrentLanguage(language, m_folder.Folder().File(u"eng.ini"));
        const auto window = Open();
        EXPECT_EQ(window->findChild<QLineEdit*>(u"edit_1002"_s)->text(), solarTerm) << language;
    }
}

TEST_F(MainWindowTest, SetUpPutsEveryStoredNoteOnTheDesktopAndTheEndTakesThemAway)
{
    NoteStore notes(m_folder.Folder().DatabaseFile(), m_clock);
    std::string first;
    std::string second;
    NoteInput input {
        .content = u"one"_s, .isRing = true, .ringTime = u"2026-12-07 09:00:00"_s, .isShowOnDesktop = true
    };
    // add writes the new note's id into the string. The test uses these ids to find and delete the
    // notes.
    ASSERT_TRUE(notes.add(input, &first));
    input.content = u"two"_s;
    ASSERT_TRUE(notes.add(input, &second));
    auto window = Open();
    ASSERT_EQ(m_session->Notes().size(), 2U);
    const QPointer<DesktopNote> note = m_session->NoteWindows()->Note(QString::fromStdString(second));
    ASSERT_FALSE(note.isNull());
    EXPECT_TRUE(note->isVisible());
    // Worked number: if right() is 1919, the second note's left edge is 1920 − 2 × 250 = 1420.
    EXPECT_EQ(note->pos().x(), DesktopNotes::PlacementArea().right() + 1 - 2 * 250);
    // The notes page hears of the notes the desktop notes change.
    auto* page = qobject_cast<NotesPage*>(window->Page(MainWindow::kNotesPage));
    ASSERT_NE(page, nullptr);
    // Deleting through the page must reach the session's list, taking it from 2 notes to 1.
    page->DeleteById(QString::fromStdString(first));
    EXPECT_EQ(m_session->Notes().size(), 1U);
    // The window goes first, then the session. Only after the session ends is the remaining
    // desktop note destroyed and the QPointer null.
    window.reset();
    m_session.reset();
    EXPECT_TRUE(note.isNull());
}

TEST_F(MainWindowTest, TimersRunAndSleepIsRefusedWhileTheSessionLives)
{
    {
        const auto window = Open();
        // Opening the window starts the session's expired-alarm timer, the window's clock-text
        // timer and the alarm engine's ticking.
        EXPECT_TRUE(m_session->Timers().IsRunning(Session::kExpiredAlarmsTimer));
        EXPECT_TRUE(window->Timers().IsRunning(MainWindow::kClockTextTimer));
        EXPECT_TRUE(m_session->Alarms().Ticking());
        // Nobody sees the clock line of a hidden window, so it stops ticking until the window shows again.
        window->OnCommand(MainWindow::kHide);
        EXPECT_FALSE(window->Timers().IsRunning(MainWindow::kClockTextTimer));
        window->OnCommand(MainWindow::kOpenNotes);
        EXPECT_TRUE(window->Timers().IsRunning(MainWindow::kClockTextTimer));
        // The update check is off in the ready-made settings.
        EXPECT_FALSE(m_session->Timers().IsRunning(168));
        // One inhibition is held while the session lives. Destroying the session brings the count
        // back to 0.
        EXPECT_EQ(m_inhibitor.held, 1);
    }
    m_session.reset();
    EXPECT_EQ(m_inhibitor.held, 0);
}

TEST_F(MainWindowTest, TheSessionChecksForUpdatesOnlyOnMondaysWithTheSettingOn)
{
    // Auto update is turned on in the database before any session reads the settings.
    SettingsStore(m_folder.Folder().DatabaseFile()).setAutoUpdate(true);
    struct Case {
        QDateTime now;
        bool runs;
    };
    LocalHttpServer server;
    // Only this path is routed. The server keeps every request, and the end of the test expects
    // exactly one.
    server.Route("/appVersion/velmora/versionInfo.xml",
        [](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
            connection.Respond(200, "<info><version>999.0</version></info>");
        });
    // Monday must arm the check. The next day must not arm its timer at all.
    for (const Case& c : { Case { kMonday, true }, Case { kMonday.addDays(1), false } }) {
        SCOPED_TRACE(c.now.toString().toStdString());
        m_clock.Set(c.now);
        // Set before NewSession, which hands it to the session ahead of Start.
        m_updateServer = server.Address();
        // The check needs no window: the session alone runs it.
        const Session& session = NewSession();
        EXPECT_EQ(session.Timers().IsRunning(168), c.runs);
        if (c.runs) {
            // Its one tick, a second after the start, stops it and asks the server, which offers a newer version:
            // the updater starts.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !m_fake.processes.started.isEmpty(); }, 20000));
            EXPECT_FALSE(session.Timers().IsRunning(168));
            // Exactly one process starts: the updater in the program folder.
            EXPECT_EQ(m_fake.processes.started.size(), 1);
            EXPECT_EQ(m_fake.processes.started.at(0).program, m_folder.Folder().File(u"velmora-updater"));
        }
    }
    // One request in all, so only the Monday session asked the server.
    EXPECT_EQ(server.Requests().size(), 1U);
}

TEST_F(MainWindowTest, SessionMirrorsTheSettingsRowAtConstruction)
{
    // Values written through the store before the session exists must appear in the session's
    // mirrors. The half-hour chime was never set and stays false, and the store's auto-delete flag
    // shows up as removeExpiredAlarms.
    SettingsStore store(m_folder.Folder().DatabaseFile());
    store.setHourChime(true);
    store.setRestRemind(true);
    store.setRestRemindInterval(3);
    store.setRingPlayType(2);
    store.setAutoDelAlarmClock(true);
    const SettingMirrors& mirrors = NewSession().Settings().Values();
    EXPECT_TRUE(mirrors.hourChime);
    EXPECT_FALSE(mirrors.halfHourChime);
    EXPECT_TRUE(mirrors.restRemind);
    EXPECT_EQ(mirrors.restRemindInterval, 3);
    EXPECT_EQ(mirrors.ringPlayType, 2);
    EXPECT_TRUE(mirrors.removeExpiredAlarms);
}

TEST_F(MainWindowTest, RingingWindowsOpenForDueAlarmsAndGoWhenTheirRingEnds)
{
    AlarmInput alarm;
    // Seconds are cut to 00: with kMonday at 09:15:30 the alarm is at 09:15:00, already due when
    // the tick comes.
    alarm.alarmTime = kMonday.toString(u"yyyy-MM-dd HH:mm:00"_s);
    alarm.content = u"Stand up"_s;
    // Two identical alarms, so one tick must open two ring windows.
    for (int i = 0; i < 2; ++i) {
        AlarmStore(m_folder.Folder().DatabaseFile(), m_clock).add(alarm, nullptr);
    }
    const auto window = Open();
    // The tick is run by hand with the checker's timer id instead of waiting for the real timer.
    m_session->Alarms().OnTimer(AlarmChecker::kTickTimer);
    std::vector<QObject*> ringing = m_session->RingWindows();
    ASSERT_EQ(ringing.size(), 2U);
    EXPECT_TRUE(qobject_cast<RingWindow*>(ringing[0])->isVisible());

    const QPointer<RingWindow> closed = qobject_cast<RingWindow*>(ringing[0]);
    closed->close();
    // The window may go only after close returns, so the test waits up to two seconds for the
    // QPointer to clear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 2000));
    // The session's list keeps only the window still ringing.
    EXPECT_EQ(m_session->RingWindows(), std::vector<QObject*> { ringing[1] });
    // The ones still ringing go with the program.
}

// However the user ends a ring, its window is destroyed and the session holds nothing of it: rings a day over years
// must not add up.
TEST_F(MainWindowTest, EveryWayOfEndingARingDestroysItsWindow)
{
    // Clicks the button of that object name found anywhere below the ring window.
    const auto press = [](QWidget& window, const char16_t* button) {
        window.findChild<QPushButton*>(QString::fromUtf16(button))->click();
    };
    const struct {
        const char* way;
        std::function<void(RingWindow&)> end;
    } ways[] = {
        // What Qt makes of the window manager's close button (WM_DELETE_WINDOW).
        { "window manager's close",
            [](RingWindow& window) {
                QCloseEvent close;
                // Sent to the window handle, the way the platform delivers a close, not to the
                // widget.
                QCoreApplication::sendEvent(window.windowHandle(), &close);
            } },
        { "dismiss", [&](RingWindow& window) { press(window, u"button_close"); } },
        { "Esc",
            [](RingWindow& window) {
                // Keys of the window's first moment were meant for another program.
                QTest::qWait(600);
                // Sent to the focused widget after the 600 ms wait above, once the window's first
                // moment has passed.
                QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
            } },
        { "snooze", [&](RingWindow& window) { press(window, u"button_snooze"); } },
    };
    const auto window = Open();
    QDateTime now = kMonday;
    for (const auto& each : ways) {
        SCOPED_TRACE(each.way);
        // Each way gets an alarm an hour after the last, so exactly one alarm is due in each
        // round.
        now = now.addSecs(3600);
        AlarmInput alarm;
        alarm.alarmTime = now.toString(u"yyyy-MM-dd HH:mm:00"_s);
        alarm.content = u"Stand up"_s;
        AlarmStore(m_folder.Folder().DatabaseFile(), m_clock).add(alarm, nullptr);
        // The engine reloads the database to know the alarm just added before the hand-run Tick.
        m_session->Alarms().Load(m_folder.Folder().DatabaseFile());
        m_clock.Set(now);
        m_session->Alarms().Tick(now);
        ASSERT_EQ(m_session->RingWindows().size(), 1U);
        const QPointer<RingWindow> ringing = qobject_cast<RingWindow*>(m_session->RingWindows().front());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ringing));
        each.end(*ringing);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ringing.isNull(); }, 2000));
        EXPECT_TRUE(m_session->RingWindows().empty());
    }
}

// What the program does around each ring, as a user with a script meets it: an alarm added and the list read afresh
// (the command line's way), the alarm page refilled and the tray's tool tip moved on, the ring, and its window
// closed by the window manager. Twenty of them leave no widget, child object, row or menu entry behind.
TEST_F(MainWindowTest, RingsOneAfterAnotherLeaveNoWidgetsRowsOrMenuEntriesBehind)
{
    const auto window = Open();
    auto* rows = window->findChild<QTreeWidget*>(u"list_alarms"_s);
    ASSERT_NE(rows, nullptr);
    QDateTime now = kMonday;
    // One round: an alarm a minute after the last, a reload through the session, a tick to it, a
    // close through the window handle, and a wait until the window is gone.
    const auto ringOnce = [&] {
        now = now.addSecs(60);
        AlarmInput alarm;
        alarm.alarmTime = now.toString(u"yyyy-MM-dd HH:mm:00"_s);
        alarm.content = u"Stand up"_s;
        ASSERT_TRUE(AlarmStore(m_folder.Folder().DatabaseFile(), m_clock).add(alarm, nullptr));
        m_session->ReloadAlarms();
        m_clock.Set(now);
        m_session->Alarms().Tick(now);
        ASSERT_EQ(m_session->RingWindows().size(), 1U);
        const QPointer<RingWindow> ringing = qobject_cast<RingWindow*>(m_session->RingWindows().front());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ringing));
        QCloseEvent close;
        QCoreApplication::sendEvent(ringing->windowHandle(), &close);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ringing.isNull(); }, 2000));
    };
    // Three counts: every widget of the application, every QObject below the main window, and the
    // tray menu's actions.
    const auto count = [&] {
        return std::array<qsizetype, 3> { QApplication::allWidgets().size(), window->findChildren<QObject*>().size(),
            window->TrayIcon()->contextMenu()->actions().size() };
    };

    // The first ring builds what Qt keeps for the rest of the run.
    ringOnce();
    ASSERT_FALSE(HasFatalFailure());
    // The baseline is taken after the first ring, so what is built once is not counted as growth.
    const auto before = count();
    for (int ring = 2; ring <= 20; ++ring) {
        SCOPED_TRACE(ring);
        ringOnce();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(count(), before);
    // The alarm rows stay, 20 of them. Only windows and objects must return to the baseline.
    EXPECT_EQ(rows->topLevelItemCount(), 20);
    EXPECT_EQ(m_session->Alarms().Alarms().Records().size(), 20U);
    EXPECT_TRUE(m_session->RingWindows().empty());
}

TEST_F(MainWindowTest, BrokenDatabaseIsReportedAndTheWindowStillOpens)
{
    // 2048 bytes of 'x' are no database, so every read at start-up fails.
    m_folder.WriteFile(u"velmora.db3"_s, QByteArray(2048, 'x'));
    m_messageBoxes.allowUnexpected = true;
    const auto window = Open();
    // One report for each read of the start-up: the settings row, the alarms, the notes list, the memo list and the
    // desktop notes (the program's start-up folds them into one; see StartUpReports).
    ASSERT_EQ(m_messageBoxes.shown.size(), 5);
    for (const auto& shown : m_messageBoxes.shown) {
        EXPECT_EQ(shown.caption, u"Error"_s);
        // Each box carries the Error caption and the same error prefix.
        EXPECT_TRUE(shown.text.startsWith(u"UNKNOWN_ERROR[26]: "_s)) << shown.text.toStdString();
    }
    // The broken file is left byte for byte as it was.
    EXPECT_EQ(m_folder.ReadFile(u"velmora.db3"_s), QByteArray(2048, 'x'));
}

TEST_F(MainWindowTest, CloseMinimiseAndHideCommandOnlyHideTheWindow)
{
    const auto window = Open();
    QSignalSpy ended(window.get(), &MainWindow::Ended);
    // close only hides: the window is not visible, the visible flag is cleared, and Ended is never
    // emitted.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->VisibleFlag());

    window->show();
    // With a notification area, minimising hides the window too.
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(window->isVisible());

    window->show();
    window->OnCommand(MainWindow::kHide);
    EXPECT_FALSE(window->isVisible());

    // Enter and Escape do nothing either.
    window->show();
    // Keys that would close or accept a dialog leave the window showing.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ended.count(), 0);
}

// What a screen reader meets in the running window, with the program's own texts: every control of every page that
// the keyboard reaches has a name, those the code makes as well as those of the layouts.
TEST_F(MainWindowTest, EveryControlOfEveryPageHasAName)
{
    // The build's Chinese text file, so the names checked are the program's real texts.
    SetCurrentLanguage(kSimplifiedChinese, QString::fromUtf8(VELMORA_LANGUAGE_DIR "/zh_cn.ini"));
    const auto window = Open();
    auto* tabs = window->findChild<QTabWidget*>(u"tab_1005"_s);
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        SCOPED_TRACE(tabs->tabText(page).toStdString());
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // Skipped: widgets Tab cannot reach, hidden ones, and those whose focus a proxy takes,
            // since the proxy is checked in its own right.
            if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible() || widget->focusProxy() != nullptr) {
                continue;
            }
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
                << widget->objectName().toStdString() << " (" << widget->metaObject()->className() << ")";
        }
    }
}

TEST_F(MainWindowTest, TrayMenuCommandsOpenPagesAndOnlyExitEndsTheProgram)
{
    const auto window = Open();
    QMenu* menu = window->TrayIcon()->contextMenu();
    ASSERT_NE(menu, nullptr);
    QList<QAction*> commands;
    QStringList captions;
    // Separators are skipped. Each caption joins the action's command id to its text.
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            commands << action;
            captions << QString::number(action->data().toInt()) + u' ' + action->text();
        }
    }
    // Most captions are the Chinese texts with accelerators, while Show all notes is the [Tray]
    // text with a space on each side.
    EXPECT_EQ(captions,
        (QStringList { u"32780 我的闹钟(&A)"_s, u"32782 我的便笺(&N)"_s, u"32784  Show all notes "_s,
            u"32783 我的记事(&M)"_s, u"32785 软件设置(&T)"_s, u"32786 趣味工具(&F)"_s, u"32788 访问主页(&P)"_s,
            u"32790 帮助(&H)"_s, u"32771 退出(&X)"_s }));

    QSignalSpy ended(window.get(), &MainWindow::Ended);
    auto* tabs = window->findChild<QTabWidget*>(u"tab_1005"_s);
    // -1: the window stays as it is.
    const int expectedPage[] = { 0, 1, -1, 2, 3, -1, 4, 5 };
    // expectedPage gives, for each command before Exit, the tab it must open.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(captions[i].toStdString());
        // Each command starts from a hidden window on the first tab, so a shown window or a
        // changed tab can only come from the command.
        window->OnCommand(MainWindow::kHide);
        tabs->setCurrentIndex(0);
        commands[i]->trigger();
        if (expectedPage[i] < 0) {
            // "Show all notes" is for the desktop; "Fun tools" is greyed and does nothing.
            EXPECT_FALSE(window->isVisible());
            // The fun-tools entry is disabled, and the show-all-notes entry is enabled.
            EXPECT_EQ(commands[i]->isEnabled(), commands[i]->data().toInt() != MainWindow::kFunTools);
        } else {
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(tabs->currentIndex(), expectedPage[i]);
            // Opening on a page leaves the visible flag alone.
            EXPECT_FALSE(window->VisibleFlag());
        }
        EXPECT_EQ(ended.count(), 0);
    }
    // Exit, the last command, is the only one that emits Ended.
    commands.constLast()->trigger();
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(MainWindowTest, TrayClickHidesAnActiveWindowAndBringsBackAHiddenOne)
{
    const auto window = Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // A trigger on the active window hides it and clears the flag. A second trigger brings it back
    // and sets the flag.
    window->OnTrayActivated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->VisibleFlag());

    window->OnTrayActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->VisibleFlag());

    // Other clicks are ignored.
    window->OnTrayActivated(QSystemTrayIcon::DoubleClick);
    window->OnTrayActivated(QSystemTrayIcon::MiddleClick);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, TrayClickBringsForwardAShownWindowThatIsNotActive)
{
    const auto window = Open();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window->isActiveWindow());

    // A trigger on a shown but inactive window activates it instead of hiding it.
    window->OnTrayActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

TEST_F(MainWindowTest, TheChimeWakesOnlyAtTheHalfHoursItIsDueAtAndChimesAtSecondZero)
{
    {
        SettingsStore settings(m_folder.Folder().DatabaseFile());
        settings.setHourChime(true);
        settings.setHalfHourChime(true);
    }
    // Two seconds before ten, with both chimes on, the next wake is 10:00.
    m_clock.Set(QDateTime(QDate(2026, 12, 11), QTime(9, 59, 58)));
    const auto window = Open();
    EXPECT_EQ(m_session->NextChimeWake(), QDateTime(QDate(2026, 12, 11), QTime(10, 0)));

    // A wake-up that comes a second late chimes nothing for that hour, and waits for the half hour.
    m_clock.Set(QDateTime(QDate(2026, 12, 11), QTime(10, 0, 1)));
    m_session->OnTimer(Session::kChimeTimer);
    EXPECT_TRUE(m_fake.sound.sequences.isEmpty());
    EXPECT_EQ(m_session->NextChimeWake(), QDateTime(QDate(2026, 12, 11), QTime(10, 30)));

    // Two milliseconds past 10:30 still counts as second zero, so the chime plays and the next
    // wake is 11:00.
    m_clock.Set(QDateTime(QDate(2026, 12, 11), QTime(10, 30, 0, 2)));
    m_session->OnTimer(Session::kChimeTimer);
    ASSERT_EQ(m_fake.sound.sequences.size(), 1);
    // In English, as the interface: "It is ten thirty a.m.".
    EXPECT_TRUE(m_fake.sound.sequences.at(0).last().endsWith(u"/sound/en/AM.wav"_s));
    EXPECT_EQ(m_session->NextChimeWake(), QDateTime(QDate(2026, 12, 11), QTime(11, 0)));

    // The settings page turns both off: nothing more to wake for.
    m_session->Settings().Change([](SettingMirrors& values) {
        values.hourChime = false;
        values.halfHourChime = false;
    });
    // Change edits the mirrors and the session reacts at once: with both chimes off there is no
    // wake.
    EXPECT_EQ(m_session->NextChimeWake(), std::nullopt);
    // Its test link plays at once all the same.
    m_session->PlayChime();
    // PlayChime ignores the settings, taking the count from 1 to 2.
    EXPECT_EQ(m_fake.sound.sequences.size(), 2);
}

// The session reads the quiet hours from cfg.ini: its chime sleeps through them, speaks in the interface's language
// once they are over, and the test link speaks all the same.
TEST_F(MainWindowTest, TheChimeSleepsThroughTheQuietHoursAndSpeaksTheInterfaceLanguage)
{
    SettingsStore(m_folder.Folder().DatabaseFile()).setHourChime(true);
    // These quiet hours run over midnight, from 23:00 to 06:00.
    m_folder.WriteFile(u"cfg.ini"_s, "[settings]\nquietHours=yes\nquietFrom=23:00\nquietTo=06:00\n");
    // The index is Chinese while the text file is the fixture's English one.
    SetCurrentLanguage(kSimplifiedChinese, m_folder.Folder().File(u"eng.ini"));
    m_clock.Set(QDateTime(QDate(2026, 12, 11), QTime(22, 59, 58)));
    NewSession();
    // From 22:59:58 the 23:00 chime falls in the quiet hours, so the next wake is 06:00 the next
    // day.
    EXPECT_EQ(m_session->NextChimeWake(), QDateTime(QDate(2026, 12, 12), QTime(6, 0)));

    // Woken at midnight all the same (a clock step): nothing is said.
    m_clock.Set(QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    m_session->OnTimer(Session::kChimeTimer);
    EXPECT_TRUE(m_fake.sound.sequences.isEmpty());
    // The test chime plays despite the quiet hours.
    m_session->PlayChime();
    ASSERT_EQ(m_fake.sound.sequences.size(), 1);

    m_clock.Set(QDateTime(QDate(2026, 12, 12), QTime(6, 0)));
    m_session->OnTimer(Session::kChimeTimer);
    ASSERT_EQ(m_fake.sound.sequences.size(), 2);
    // At 06:00 the chime plays: it ends with POINT.wav, and no file comes from the en folder.
    EXPECT_TRUE(m_fake.sound.sequences.at(1).last().endsWith(u"/sound/POINT.wav"_s));
    EXPECT_FALSE(m_fake.sound.sequences.at(1).join(u' ').contains(u"/en/"_s));
}

TEST_F(MainWindowTest, RestRemindersCoverTheScreenEveryIntervalOneAtATimeUntilEsc)
{
    SettingsStore(m_folder.Folder().DatabaseFile()).setRestRemind(true);
    const auto window = Open();
    ASSERT_TRUE(m_session->Timers().IsRunning(Session::kRestTimer));
    // Looks up the veil at that index of the session's list.
    const auto veil = [&](std::size_t index) { return qobject_cast<RestVeil*>(m_session->RestVeils().at(index)); };
    const auto tick = [&](int times) {
        for (int i = 0; i < times; ++i) {
            m_session->OnTimer(Session::kRestTimer);
        }
    };

    // Worked number: the interval here is 60 ticks, so 59 open nothing and the 60th opens the
    // veil.
    tick(59);
    EXPECT_TRUE(m_session->RestVeils().empty());
    tick(1);
    ASSERT_EQ(m_session->RestVeils().size(), 1u);
    const QPointer<RestVeil> first = veil(0);
    EXPECT_TRUE(first->isVisible());
    // The open veil holds one idle inhibition.
    EXPECT_EQ(m_inhibitor.idleHeld, 1);

    // Left unanswered, the next interval opens no second veil over the first.
    tick(60);
    // Another 60 ticks reach the next interval, yet the first veil still stands alone.
    ASSERT_EQ(m_session->RestVeils().size(), 1u);
    EXPECT_EQ(veil(0), first.data());
    EXPECT_EQ(m_inhibitor.idleHeld, 1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    // Escape goes to whichever widget has focus in the active veil.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(first && first->isVisible());
    EXPECT_EQ(m_inhibitor.idleHeld, 0);
    // A veil ended by Esc is gone, with its screen-sized window, and the session holds none.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 2000));
    EXPECT_TRUE(m_session->RestVeils().empty());

    // Switched off, the count stops where it stands and its timer with it.
    tick(30);
    // After 30 ticks into the next interval, the reminder is switched off and on again.
    m_session->Settings().Change([](SettingMirrors& values) { values.restRemind = false; });
    EXPECT_FALSE(m_session->Timers().IsRunning(Session::kRestTimer));
    m_session->Settings().Change([](SettingMirrors& values) { values.restRemind = true; });
    EXPECT_TRUE(m_session->Timers().IsRunning(Session::kRestTimer));
    // The count is 30, not 0: switching off and on keeps it.
    EXPECT_EQ(m_session->RestCount().Count(), 30);
}

} // namespace

namespace {

TEST_F(MainWindowTest, ChoosingALanguageRestartsTheProgramOrAsksTheUserTo)
{
    // The restart lock lives in the runtime folder: a private one of the test's own.
    QTemporaryDir runtime;
    // Only the owner may read, write or enter the folder.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());

    // Runs twice: once where starting the new process succeeds, once where it fails.
    for (const bool starts : { true, false }) {
        m_fake.processes.succeed = starts;
        m_fake.processes.started.clear();
        m_messageBoxes.shown.clear();
        // Each round starts with English stored in cfg.ini.
        WriteIniValue(m_folder.Folder().ConfigFile(), u"settings", u"language", u"eng");
        if (!starts) {
            m_messageBoxes.Expect(MessageAnswer::Ok);
        }
        const auto window = Open();
        QSignalSpy ended(window.get(), &MainWindow::Ended);
        // Choosing index 2 stores zh_tw at once and starts the program again.
        window->Page(MainWindow::kSettingsPage)->findChild<QComboBox*>(u"combo_language"_s)->setCurrentIndex(2);

        EXPECT_EQ(ReadIniValue(m_folder.Folder().ConfigFile(), u"settings", u"language"), u"zh_tw"_s);
        ASSERT_EQ(m_fake.processes.started.size(), 1);
        EXPECT_EQ(m_fake.processes.started[0].program, QCoreApplication::applicationFilePath());
        // The new process is the running executable with --Restart.
        EXPECT_EQ(m_fake.processes.started[0].arguments, QStringList { u"--Restart"_s });
        // Either way this run ends (with exit code 0, through the main loop).
        EXPECT_EQ(ended.size(), 1);
        if (starts) {
            EXPECT_TRUE(m_messageBoxes.shown.isEmpty());
        } else {
            ASSERT_EQ(m_messageBoxes.shown.size(), 1);
            EXPECT_EQ(m_messageBoxes.shown[0].text, u"Please restart the program"_s);
            EXPECT_EQ(m_messageBoxes.shown[0].caption, u"Prompt"_s);
            EXPECT_EQ(m_messageBoxes.shown[0].icon, MessageIcon::Warning);
        }
    }
    // The runtime folder variable is removed again if it was absent before, otherwise restored.
    if (savedRuntime.isNull()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }
}

} // namespace

namespace {

TEST_F(MainWindowTest, SettingsPageChangesReachTheTimersAtOnce)
{
    const auto window = Open();
    ASSERT_FALSE(m_session->NextChimeWake().has_value());
    QWidget* page = window->Page(MainWindow::kSettingsPage);
    // The click changes the session's mirror and arms the chime at once, with no save step.
    page->findChild<QCheckBox*>(u"check_hour_chime"_s)->click();
    EXPECT_TRUE(m_session->Settings().Values().hourChime);
    EXPECT_TRUE(m_session->NextChimeWake().has_value()) << "the chime was not armed";
    page->findChild<QCheckBox*>(u"check_rest_remind"_s)->click();
    EXPECT_TRUE(m_session->Timers().IsRunning(Session::kRestTimer));
    page->findChild<QCheckBox*>(u"check_rest_remind"_s)->click();
    EXPECT_FALSE(m_session->Timers().IsRunning(Session::kRestTimer));
}

TEST_F(MainWindowTest, TheFirstHideToTheNotificationAreaSaysTheProgramKeepsRunningOncePerRun)
{
    const auto window = Open();
    // The first hide tells the user once. The minimise and the hide command after it add nothing.
    window->close();
    EXPECT_EQ(m_told, QStringList { u"Still running"_s });
    window->show();
    window->setWindowState(Qt::WindowMinimized);
    window->show();
    window->OnCommand(MainWindow::kHide);
    EXPECT_EQ(m_told.size(), 1);
}

TEST_F(MainWindowTest, WithoutANotificationAreaCloseMinimiseAndHideMinimise)
{
    // With no notification area, every hide minimises instead, and the window stays visible.
    m_trayAvailable = false;
    const auto window = Open();
    QSignalSpy ended(window.get(), &MainWindow::Ended);
    const std::function<void()> hides[] = {
        [&] { window->close(); },
        [&] { window->setWindowState(Qt::WindowMinimized); },
        [&] { window->OnCommand(MainWindow::kHide); },
    };
    for (const auto& hide : hides) {
        window->showNormal();
        ASSERT_FALSE(window->isMinimized());
        hide();
        // Still on the desktop's task list, where the user finds it again.
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isMinimized());
        EXPECT_FALSE(window->VisibleFlag());
    }
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(m_told.isEmpty());
}

TEST_F(MainWindowTest, WithoutANotificationAreaEveryWayBackUnminimisesTheWindow)
{
    m_trayAvailable = false;
    const auto window = Open();
    // Three ways back: the open-notes command, the session asking for the main window, and a tray
    // trigger.
    const std::function<void()> ways[] = {
        [&] { window->OnCommand(MainWindow::kOpenNotes); },
        [&] { Q_EMIT m_session->MainWindowWanted(); },
        [&] { window->OnTrayActivated(QSystemTrayIcon::Trigger); },
    };
    for (const auto& back : ways) {
        window->setWindowState(Qt::WindowMinimized);
        ASSERT_TRUE(window->isMinimized());
        back();
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(MainWindowTest, TheTrayMenusShowAllNotesAsksTheDesktopNotes)
{
    const auto window = Open();
    // Show all notes reaches the desktop notes as ShowAllWanted on the session's note events.
    QSignalSpy asked(&m_session->NoteChanges(), &NoteEvents::ShowAllWanted);
    window->OnCommand(MainWindow::kShowAllNotes);
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(MainWindowTest, TrayToolTipNamesTheNextAlarmAndFollowsItsChanges)
{
    AlarmInput meeting;
    meeting.alarmTime = u"2026-12-07 10:00:00"_s;
    meeting.content = u"Meeting"_s;
    std::string id;
    ASSERT_TRUE(AlarmStore(m_folder.Folder().DatabaseFile(), m_clock).add(meeting, &id));
    const auto window = Open();
    QSystemTrayIcon* icon = window->TrayIcon();
    // The tool tip is the program's name, then next_alarm filled with the weekday and the date and
    // time, then the alarm's content.
    EXPECT_EQ(icon->toolTip(), u"Velmora\nNext alarm: Monday 2026-12-07 10:00\nMeeting"_s);

    // Removing the only alarm leaves just the name.
    m_session->Alarms().Remove(id);
    EXPECT_EQ(icon->toolTip(), u"Velmora"_s);
}

} // namespace

namespace {

TEST_F(MainWindowTest, TheClockBoxMakesOneDesktopClockAndTakesItAway)
{
    // A skin named Alpha in the program folder, so the clock has a face to load.
    skinfixture::WriteSkin(m_folder, u"Alpha"_s);
    const auto window = Open();
    ASSERT_EQ(m_session->DesktopClock(), nullptr);
    auto* box = window->Page(MainWindow::kSettingsPage)->findChild<QCheckBox*>(u"check_show_clock"_s);
    box->click();
    const QPointer<QObject> clock = m_session->DesktopClock();
    ASSERT_NE(clock, nullptr);
    // Ticked again (the settings page opened afresh, say), it makes no second clock.
    m_session->ShowDesktopClock(true);
    // Asked again while a clock exists, the session keeps the same one, and that widget appears
    // once among the top-level widgets.
    EXPECT_EQ(m_session->DesktopClock(), clock);
    EXPECT_EQ(QApplication::topLevelWidgets().count(qobject_cast<QWidget*>(clock.data())), 1);
    box->click();
    // Unticking destroys the clock and stores showClock=no.
    EXPECT_TRUE(clock.isNull());
    EXPECT_EQ(ReadIniValue(m_folder.Folder().ConfigFile(), u"settings", u"showClock"), u"no"_s);
}

TEST_F(MainWindowTest, TheClockHiddenOnItselfUnticksTheBoxAndStaysHiddenTheProgramsEndDoesNot)
{
    skinfixture::WriteSkin(m_folder, u"Alpha"_s);
    const QString config = m_folder.Folder().ConfigFile();
    // Three ways the clock hides itself: its hide command, Escape and Return.
    const std::function<void(DesktopClock*)> hides[] = {
        [](DesktopClock* clock) { clock->OnCommand(DesktopClock::kHideCommand); },
        [](DesktopClock* clock) { QTest::keyClick(clock, Qt::Key_Escape); },
        [](DesktopClock* clock) { QTest::keyClick(clock, Qt::Key_Return); },
    };
    for (const auto& hide : hides) {
        WriteIniValue(config, u"settings", u"showClock", u"yes");
        const auto window = Open();
        auto* box = window->Page(MainWindow::kSettingsPage)->findChild<QCheckBox*>(u"check_show_clock"_s);
        const QPointer<DesktopClock> clock = qobject_cast<DesktopClock*>(m_session->DesktopClock());
        ASSERT_NE(clock, nullptr);
        ASSERT_TRUE(box->isChecked());
        hide(clock);
        // The clock may be destroyed only after the key returns, so QTRY_VERIFY waits for the
        // pointer to clear.
        QTRY_VERIFY(clock.isNull());
        // The box follows the clock, and showClock is stored as no.
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(ReadIniValue(config, u"settings", u"showClock"), u"no"_s);
    }
    // Ended with the program, the clock comes back at the next start.
    WriteIniValue(config, u"settings", u"showClock", u"yes");
    {
        const auto window = Open();
        ASSERT_NE(m_session->DesktopClock(), nullptr);
    }
    // Ending the session takes the clock with it but leaves showClock as yes for the next start.
    m_session.reset();
    EXPECT_EQ(ReadIniValue(config, u"settings", u"showClock"), u"yes"_s);
}

TEST_F(MainWindowTest, AClockSettingThatCannotBeWrittenIsToldAndTheBoxShowsWhatIsStored)
{
    skinfixture::WriteSkin(m_folder, u"Alpha"_s);
    const auto window = Open();
    auto* box = window->Page(MainWindow::kSettingsPage)->findChild<QCheckBox*>(u"check_show_clock"_s);
    // A folder where the file should be: nothing can replace it.
    const QString config = m_folder.Folder().ConfigFile();
    // A folder at the config path makes the write fail.
    QFile::remove(config);
    ASSERT_TRUE(QDir().mkpath(config));
    // One Ok for the box that reports the failed write.
    m_messageBoxes.Expect(MessageAnswer::Ok);
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(m_session->DesktopClock(), nullptr);
    ASSERT_EQ(m_messageBoxes.shown.size(), 1);
    // The file's %s becomes Qt's %1, filled with the config path, and the text comes padded with a
    // space on each side, like the tab texts.
    EXPECT_EQ(m_messageBoxes.shown[0].text, u" Not saved to %1 "_s.arg(config));
}

} // namespace
