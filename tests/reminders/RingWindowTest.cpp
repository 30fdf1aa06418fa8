/*
 * Tests RingWindow, the window an alarm rings in, against a fake platform whose services record
 * what the window asks of them. Each test builds an alarm with Alarm or ProgramAlarm and opens a
 * window through Open or OpenOn, as if it rang at 07:00 on 2012-12-01. The test then acts as the
 * user, the sound player or the launcher. It checks named labels and controls, the snooze pairs
 * given to the callback, the Ended signal and the fakes' counts. Texts are compared against text
 * files the tests write themselves.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "alarms/AlarmRules.h"
#include "platform/ResourceSource.h"
#include "platform/LocalisedText.h"
#include "platform/ProcessLauncher.h"
#include "reminders/RingWindow.h"
#include "store/ReadyMadeDatabase.h"
#include "support/FakePlatform.h"

using namespace Qt::StringLiterals;

namespace {

// Short waits, so no test sleeps through the real ones; keys count from the first moment.
constexpr RingOptions kQuick { 0, 1, 1, 20, 0 };

// Records every place a window is moved to.
class MoveRecorder final : public QObject {
public:
    MoveRecorder(QWidget* window, QList<QPoint>& seen)
        : m_window(window)
        , m_seen(seen)
    {
        window->installEventFilter(this);
    }
    // Records the window's position on every Move event; returning false lets the window still
    // handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Move) {
            m_seen.append(m_window->pos());
        }
        return false;
    }

private:
    QWidget* m_window;
    QList<QPoint>& m_seen;
};

class RingWindowTest : public ::testing::Test {
protected:
    RingWindowTest()
    {
        // The fake clock stands at the alarm's due moment, the same 07:00 that each ring gets in
        // OpenOn.
        m_fake.clock.Set(QDateTime(QDate(2012, 12, 1), QTime(7, 0)));
        InitBuiltInResources();
        // Each test gets a fresh ready-made database in the temporary program folder.
        CreateReadyMadeDatabase(m_folder.Folder().DatabaseFile());
        // Every exact text in the assertions comes from these keys. For example, song_unplayable
        // "cannot play %s: %s" with an empty name and no_song gives "cannot play : no song".
        m_folder.WriteFile(u"zh_cn.ini"_s,
            "[Alarm]\nwill_restart=RESTART\nsong_unplayable=cannot play %s: %s\nevery_day=daily\nintervals=/\n"
            "loop_ring=min\nno_song=no song\nprogram_unstartable=cannot start %s\nrestart_refused=RESTART REFUSED\n"
            "power_off_refused=POWER-OFF REFUSED\ndismiss=DISMISS\n");
        SetCurrentLanguage(kSimplifiedChinese, m_folder.Folder().File(u"zh_cn.ini"));
    }
    // Back to English with no text file, so a later test does not read this fixture's file.
    ~RingWindowTest() override { SetCurrentLanguage(kEnglish, QString()); }

    // Builds a one-off alarm due at 07:00 with the content "Get up". Only kUserSong gets a song
    // path, and isRing false lets a test check that nothing rings.
    AlarmList::Record Alarm(int ringType, bool isRing = true)
    {
        auto alarm = std::make_shared<AlarmRecord>();
        alarm->id = "{a}";
        alarm->alarmTime = "2012-12-01 07:00:00";
        alarm->content = "Get up";
        alarm->isRing = isRing;
        alarm->ringType = ringType;
        // Set beforehand so a test can see that closing leaves the flag untouched.
        alarm->suppressed = true;
        if (ringType == kUserSong) {
            alarm->ring = "/music/song.mp3";
        }
        return alarm;
    }

    // The ringing window of an alarm as the engine rings it at 07:00; snoozes land in m_snoozes.
    std::unique_ptr<RingWindow> Open(
        AlarmList::Record alarm, RingOptions options = kQuick, bool missed = false, bool silent = false)
    {
        return OpenOn(m_platform, std::move(alarm), options, missed, silent);
    }
    // Takes the platform as a parameter so a test can swap in real services, as the real-program
    // test does with the launcher.
    std::unique_ptr<RingWindow> OpenOn(const Platform& platform, AlarmList::Record alarm, RingOptions options = kQuick,
        bool missed = false, bool silent = false)
    {
        // The ring carries the 07:00 minute count as its due moment, which is why a missed ring
        // reports "07:00".
        const AlarmRing ring { std::move(alarm), m_sevenOClock, missed, silent };
        return std::make_unique<RingWindow>(
            platform, ring, [this](int hours, int minutes) { m_snoozes.emplace_back(hours, minutes); }, options);
    }
    // Shows the window as the main window does and waits until it has the keyboard.
    static void ShowActive(RingWindow& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // A kRunProgram alarm whose content is the command text to split and start.
    AlarmList::Record ProgramAlarm(const QString& content)
    {
        AlarmList::Record alarm = Alarm(kRunProgram);
        alarm->content = content.toStdString();
        return alarm;
    }
    static RingOptions PlayMode(int mode)
    {
        RingOptions options = kQuick;
        options.playMode = mode;
        return options;
    }
    // The system songs are numbered files under mp3 in the program folder; for example, Song(1) is
    // that folder's mp3/1.mp3.
    QString Song(int number) const { return m_folder.Path() + u"/mp3/"_s + QString::number(number) + u".mp3"_s; }
    QString Status(const RingWindow& window) const { return window.findChild<QLabel*>(u"label_status"_s)->text(); }

    FakePlatform m_fake;
    TempProgramFolder& m_folder = m_fake.folder;
    FakeProcessLauncher& m_processes = m_fake.processes;
    FakeSoundPlayer& m_sound = m_fake.sound;
    FakePower& m_power = m_fake.power;
    const Platform& m_platform = m_fake.services;
    // Minutes of the wall time of 07:00 as AlarmMoment counts them.
    const qint64 m_sevenOClock = AlarmMoment::At(QDateTime(QDate(2012, 12, 1), QTime(7, 0))).wall.Minutes();
    std::vector<std::pair<int, int>> m_snoozes;
};

TEST_F(RingWindowTest, ShowsTheAlarmAndOffersASnoozeOfOneMinute)
{
    // kSilent plays nothing, so only the labels and the snooze choices are checked.
    const auto window = Open(Alarm(kSilent));
    EXPECT_EQ(window->windowTitle(), u"设定时间到了"_s);
    EXPECT_EQ(window->findChild<QLabel*>(u"label_time"_s)->text(), u"2012-12-01 07:00:00"_s);
    EXPECT_EQ(window->findChild<QLabel*>(u"label_event"_s)->text(), u"Get up"_s);
    auto* hours = window->findChild<QComboBox*>(u"combo_hours"_s);
    auto* minutes = window->findChild<QComboBox*>(u"combo_minutes"_s);
    // Twenty-four hour choices and 59 minute choices, preset to 0 hours and 1 minute, so the first
    // snooze offered is one minute.
    EXPECT_EQ(hours->count(), 24);
    EXPECT_EQ(minutes->count(), 59);
    EXPECT_EQ(hours->currentText(), u"0"_s);
    EXPECT_EQ(minutes->currentText(), u"1"_s);
    EXPECT_TRUE(m_sound.played.isEmpty());
}

TEST_F(RingWindowTest, SnoozeHandsTheChosenSpanOnAndEndsTheRing)
{
    const AlarmList::Record alarm = Alarm(kSystemSong1);
    const auto window = Open(alarm);
    // Spied on before the click, so the single emission the click causes is counted.
    QSignalSpy ended(window.get(), &RingWindow::Ended);
    window->show();
    window->findChild<QComboBox*>(u"combo_minutes"_s)->setCurrentText(u"10"_s);
    window->findChild<QPushButton*>(u"button_snooze"_s)->click();
    EXPECT_EQ(ended.size(), 1);
    // Ten minutes chosen with the hours left at 0 reach the callback as (0, 10).
    EXPECT_EQ(m_snoozes, (std::vector<std::pair<int, int>> { { 0, 10 } }));
    // The record stays as stored: the engine keeps the snooze apart from the schedule.
    EXPECT_EQ(alarm->alarmTime, "2012-12-01 07:00:00");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->IsPlaying());
}

TEST_F(RingWindowTest, IntervalAlarmsCannotBeSnoozedAndCloseLeavesTheRecord)
{
    const AlarmList::Record alarm = Alarm(kSystemSong2);
    alarm->isRepeat = true;
    alarm->repeatInterval = 30;
    alarm->isEveryday = true;
    const auto window = Open(alarm);
    window->show();
    EXPECT_FALSE(window->findChild<QPushButton*>(u"button_snooze"_s)->isEnabled());
    EXPECT_FALSE(window->findChild<QComboBox*>(u"combo_hours"_s)->isEnabled());
    // Composed from the keys: every_day "daily", the hour without a leading zero "7:00", intervals
    // "/", the interval "30" and loop_ring "min".
    EXPECT_EQ(window->findChild<QLabel*>(u"label_time"_s)->text(), u"daily7:00/30min"_s);
    EXPECT_TRUE(window->IsPlaying());
    QSignalSpy ended(window.get(), &RingWindow::Ended);
    // Close ends the ring and emits Ended once but hands no snooze on, and the record keeps its
    // time and its suppressed flag.
    window->close();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_EQ(alarm->alarmTime, "2012-12-01 07:00:00");
    EXPECT_TRUE(alarm->suppressed);
}

TEST_F(RingWindowTest, SongsPlayAsOftenAsTheSettingSays)
{
    struct Case {
        int mode;
        int finishes;
        int plays;
        bool stillPlaying;
    };
    // Each case gives play mode, finishes simulated, songs started and still playing. Mode 0 stops
    // after one play and mode 1 after two. Mode 2 loops, so five finishes have started six plays
    // and it still rings.
    for (const Case& c : { Case { 0, 1, 1, false }, Case { 1, 2, 2, false }, Case { 2, 5, 6, true } }) {
        SCOPED_TRACE(c.mode);
        // The sound fake is shared, so each case counts its own plays.
        m_sound.played.clear();
        const auto window = Open(Alarm(kSystemSong2), PlayMode(c.mode));
        for (int i = 0; i < c.finishes; ++i) {
            // Finish needs a loaded song; the ASSERT ends the case if none is loaded.
            ASSERT_FALSE(m_sound.current.isNull());
            m_sound.current->Finish();
        }
        EXPECT_EQ(m_sound.played.size(), c.plays);
        EXPECT_EQ(m_sound.played.constFirst(), Song(2));
        EXPECT_EQ(window->IsPlaying(), c.stillPlaying);
    }
}

TEST_F(RingWindowTest, UnplayableSongIsReportedAndTheFirstSystemSongRingsInstead)
{
    const auto window = Open(Alarm(kUserSong), PlayMode(2));
    // The status names only the file, not its folder, followed by the player's error text.
    m_sound.current->Fail(u"file not found"_s);
    EXPECT_EQ(Status(*window), u"cannot play song.mp3: file not found"_s);
    // The fallback is the first system song from the program folder.
    EXPECT_EQ(m_sound.played, (QStringList { u"/music/song.mp3"_s, Song(1) }));
    // The fallback loops like the song it replaces.
    m_sound.current->Finish();
    EXPECT_EQ(m_sound.played.size(), 3);
    // A fallback that fails too ends in silence rather than a loop of failures.
    m_sound.current->Fail(u"broken"_s);
    EXPECT_EQ(m_sound.played.size(), 3);
    EXPECT_FALSE(window->IsPlaying());
}

TEST_F(RingWindowTest, SongAlarmWithoutASongRingsTheFirstSystemSongAndSaysWhy)
{
    // Both an empty path and an all-blank path count as no song.
    for (const char* path : { "", "  " }) {
        SCOPED_TRACE(path);
        m_sound.played.clear();
        AlarmList::Record alarm = Alarm(kUserSong);
        alarm->ring = path;
        const auto window = Open(alarm);
        // The file name part is empty and the reason is the no_song text.
        EXPECT_EQ(Status(*window), u"cannot play : no song"_s);
        EXPECT_EQ(m_sound.played, QStringList { Song(1) });
        EXPECT_TRUE(window->IsPlaying());
    }
}

TEST_F(RingWindowTest, AMissedRingSaysWhenItWasDueAndALateOneOnlyShowsTheAlarm)
{
    m_folder.WriteFile(u"zh_cn.ini"_s, "[Alarm]\nmissed_at=missed at %s\n");
    SetCurrentLanguage(kSimplifiedChinese, m_folder.Folder().File(u"zh_cn.ini"));
    {
        // Missed but not silent: the status gives the due time and the song still plays.
        const auto window = Open(Alarm(kSystemSong1), kQuick, true, false);
        EXPECT_EQ(Status(*window), u"missed at 07:00"_s);
        EXPECT_TRUE(window->IsPlaying());
    }
    for (const int ringType : { kSystemSong1, kRunProgram, kRestart, kPowerOff }) {
        SCOPED_TRACE(ringType);
        // Missed and silent: only the status appears, with no song, program, restart or power-off.
        const auto window = Open(Alarm(ringType), kQuick, true, true);
        EXPECT_EQ(Status(*window), u"missed at 07:00"_s);
        EXPECT_FALSE(window->IsPlaying());
    }
    // Three restart delays let any scheduled restart fire. The one song played comes from the
    // first, non-silent window.
    QTest::qWait(3 * kQuick.restartDelayMs);
    EXPECT_TRUE(m_sound.played.size() == 1 && m_processes.started.isEmpty());
    EXPECT_EQ(m_power.restarts + m_power.powerOffs, 0);
}

TEST_F(RingWindowTest, RingActions)
{
    {
        AlarmList::Record alarm = Alarm(kRunProgram);
        alarm->content = "/usr/bin/gnome-calculator";
        const auto window = Open(alarm);
        // The program starts while the window is being built, before it is shown.
        ASSERT_EQ(m_processes.started.size(), 1);
        EXPECT_EQ(m_processes.started[0].program, u"/usr/bin/gnome-calculator"_s);
    }
    {
        const auto window = Open(Alarm(kPowerOff));
        // Power-off is asked for at once and never plays a song.
        EXPECT_EQ(m_power.powerOffs, 1);
        EXPECT_TRUE(m_sound.played.isEmpty());
    }
    {
        const auto window = Open(Alarm(kRestart));
        // A restart first only shows the will_restart text; the power object is not called yet.
        EXPECT_EQ(Status(*window), u"RESTART"_s);
        EXPECT_EQ(m_power.restarts, 0);
        // After the short restart delay, the power object is called with the same text as its
        // message and a delay of 20.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_power.restarts == 1; }, 4000));
        EXPECT_EQ(m_power.restartMessage, u"RESTART"_s);
        EXPECT_EQ(m_power.restartDelay, 20);
    }
    {
        // Closing the window in its wait does not call the restart off.
        auto window = Open(Alarm(kRestart));
        window->close();
        window.reset();
        // The second restart still happens after its window was closed and destroyed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_power.restarts == 2; }, 4000));
    }
    {
        // Without isRing nothing happens, whatever the ring type.
        const auto window = Open(Alarm(kRestart, false));
        // Ten restart delays is far longer than a restart takes to fire; the count stays at the
        // two from above.
        QTest::qWait(10 * kQuick.restartDelayMs);
        EXPECT_EQ(m_power.restarts, 2);
    }
}

TEST_F(RingWindowTest, ProgramAlarmsPassArgumentsAndReportAProgramThatDoesNotStart)
{
    {
        // Split as a shell would quote it: one program and one argument, and no status text when
        // the start succeeds.
        const auto window = Open(ProgramAlarm(u"/usr/bin/touch /tmp/x"_s));
        ASSERT_EQ(m_processes.started.size(), 1);
        EXPECT_EQ(m_processes.started[0].program, u"/usr/bin/touch"_s);
        EXPECT_EQ(m_processes.started[0].arguments, QStringList { u"/tmp/x"_s });
        EXPECT_TRUE(Status(*window).isEmpty());
    }
    // From here on the launcher reports every start as failed.
    m_processes.succeed = false;
    {
        const auto window = Open(ProgramAlarm(u"\"/opt/my tools/run\" --now"_s));
        // program_unstartable names the program unquoted and without its arguments.
        EXPECT_EQ(Status(*window), u"cannot start /opt/my tools/run"_s);
    }
    {
        // Nothing to start is a program that does not start, not silence.
        const auto window = Open(ProgramAlarm(u"  "_s));
        // Blank content gives an empty program name. The count stays at 2, the two earlier starts,
        // so nothing reached the launcher.
        EXPECT_EQ(Status(*window), u"cannot start "_s);
        EXPECT_EQ(m_processes.started.size(), 2);
    }
}

TEST_F(RingWindowTest, ProgramAlarmStartsARealProgramWithItsArguments)
{
    const QString touch = QStandardPaths::findExecutable(u"touch"_s);
    // The test needs a real touch program on the search path.
    ASSERT_FALSE(touch.isEmpty());
    SystemProcessLauncher launcher;
    // Every service stays fake except the process launcher, so a real program runs.
    const Platform withRealPrograms { m_fake.clock, m_fake.messageBoxes, m_fake.files, launcher, m_fake.inhibitor,
        m_fake.sound, m_fake.power, m_platform.programFolder, m_fake.autostart, m_fake.browser };
    const QString made = m_folder.Path() + u"/rang at seven"_s;
    {
        // The quotes keep the file name's blanks together; the file appearing proves that touch
        // got its argument whole.
        const auto window = OpenOn(withRealPrograms, ProgramAlarm(touch + u" \""_s + made + u'"'));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(made); }, 5000));
        EXPECT_TRUE(Status(*window).isEmpty());
    }
    {
        const QString missing = m_folder.Path() + u"/no such program"_s;
        const auto window = OpenOn(withRealPrograms, ProgramAlarm(u'"' + missing + u"\" --flag"_s));
        // A quoted path to nothing fails to start and is reported with its full path.
        EXPECT_EQ(Status(*window), u"cannot start "_s + missing);
    }
}

TEST_F(RingWindowTest, RefusedPowerActionsAreReported)
{
    // The fake power refuses everything from here on.
    m_power.refuse = true;
    {
        const auto window = Open(Alarm(kPowerOff));
        // A refused power-off is reported at once.
        EXPECT_EQ(m_power.powerOffs, 1);
        EXPECT_EQ(Status(*window), u"POWER-OFF REFUSED"_s);
    }
    {
        const auto window = Open(Alarm(kRestart));
        // A restart still shows its notice first and reports the refusal only after the power
        // object has been called.
        EXPECT_EQ(Status(*window), u"RESTART"_s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_power.restarts == 1; }, 4000));
        EXPECT_EQ(Status(*window), u"RESTART REFUSED"_s);
    }
    {
        // The refusal of a restart whose window has gone is told to nobody.
        auto window = Open(Alarm(kRestart));
        window->close();
        window.reset();
        // The delayed restart still reaches the power object after the window is gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_power.restarts == 2; }, 4000));
    }
}

TEST_F(RingWindowTest, WindowFitsItsTextWithinPartOfTheScreenAndScrollsTheRest)
{
    // Whether a long text scrolls depends on the screen; one of 200 lines does on any.
    enum Scrolls { kNever, kMaybe, kAlways };
    struct Case {
        const char* name;
        QString content;
        bool widest;
        Scrolls scrolls;
    };
    QString chinese;
    // Repeats a sentence until it reaches at least 450 characters, then cuts to exactly 450, once
    // for Chinese wrapping and once for English.
    while (chinese.size() < 450) {
        chinese += u"明天上午九点在三楼会议室开项目评审会，请提前准备好演示材料和数据报表。"_s;
    }
    QString english;
    while (english.size() < 450) {
        english += u"Call the dentist about moving Tuesday's appointment, then post the parcel. "_s;
    }
    QStringList lines;
    for (int line = 1; line <= 200; ++line) {
        lines.append(u"line "_s + QString::number(line));
    }
    // The short text keeps the least width and never scrolls. The long texts take at least half
    // the screen's width, and whether they scroll depends on the screen. The 200 lines always
    // scroll.
    const Case cases[] = {
        { "short", u"Get up"_s, false, kNever },
        { "450 Chinese characters", chinese.left(450), true, kMaybe },
        { "450 English characters", english.left(450), true, kMaybe },
        { "200 lines", lines.join(u'\n'), false, kAlways },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmList::Record alarm = Alarm(kSilent);
        alarm->content = c.content.toStdString();
        const auto window = Open(alarm);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto* event = window->findChild<QLabel*>(u"label_event"_s);
        auto* scroll = window->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // The event label sits inside the scroll area, so a long text scrolls instead of
        // stretching the window.
        ASSERT_TRUE(scroll->isAncestorOf(event));
        EXPECT_EQ(event->text(), c.content);

        // At least the width it was drawn at, at most half the screen, and no higher than two thirds of it.
        const QRect area = window->screen()->availableGeometry();
        const QSize least = window->minimumSizeHint();
        const int leastWidth = std::max(420, least.width());
        // With 1920 pixels available, a long text gets max(420 or the width hint, 960), which is
        // 960 unless the hint is wider; a short text gets max(420, the hint).
        EXPECT_EQ(window->width(), c.widest ? std::max(leastWidth, area.width() / 2) : leastWidth);
        // On an area 1040 pixels high the cap is 1040 * 2 / 3 = 693 pixels, unless the window's
        // least height is already more.
        EXPECT_LE(window->height(), std::max(least.height(), area.height() * 2 / 3));
        // One size, so a window manager draws no resize handle along its bottom.
        EXPECT_EQ(window->minimumSize(), window->size());
        EXPECT_EQ(window->maximumSize(), window->size());
        // Every line is laid out, and what the window does not show can be scrolled to.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // Waits until the label reaches the height its width needs and the scroll range
            // matches the overflow. For example, content 900 pixels high in a 600-pixel viewport
            // gives a maximum of 300, and shorter content gives 0.
            return event->height() >= event->heightForWidth(event->width())
                && scroll->verticalScrollBar()->maximum()
                == std::max(0, scroll->widget()->height() - scroll->viewport()->height());
        }));
        // The text's share never squeezes the controls below it.
        const auto* snoozeGroup = window->findChild<QGroupBox*>(u"group_snooze"_s);
        // The snooze group, everything inside it and every push button must each keep at least
        // their minimum hint height.
        QList<const QWidget*> controls { snoozeGroup };
        for (const QWidget* control : snoozeGroup->findChildren<QWidget*>()) {
            controls.append(control);
        }
        for (const QPushButton* button : window->findChildren<QPushButton*>()) {
            controls.append(button);
        }
        for (const QWidget* control : controls) {
            EXPECT_GE(control->height(), control->minimumSizeHint().height()) << control->objectName().toStdString();
        }
        // kMaybe cases skip the vertical check, since the answer depends on the screen.
        if (c.scrolls != kMaybe) {
            EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, c.scrolls == kAlways);
        }
        // Text wraps instead of scrolling sideways.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    }
}

TEST_F(RingWindowTest, EnglishTimeDescriptionShowsWholeAndNoLineStartsWithAComma)
{
    // Day names live in the MyColck section and the other words in Alarm.
    m_folder.WriteFile(u"eng.ini"_s,
        "[Alarm]\nweekly=Every week on\nintervals=then every\nloop_ring=minutes\n[MyColck]\nmondays=Mondays\n"
        "tuesdays=Tuesdays\nwednesdays=Wednesdays\nthursdays=Thursdays\nfridays=Fridays\nsaturdays=Saturdays\n"
        "sundays=Sundays\n");
    SetCurrentLanguage(kEnglish, m_folder.Folder().File(u"eng.ini"));
    const AlarmList::Record alarm = Alarm(kSilent);
    alarm->isPerWeek = true;
    // All seven week days plus a 15-minute interval give the longest weekly text there can be.
    alarm->weekDays = "1,2,3,4,5,6,7";
    alarm->isRepeat = true;
    alarm->repeatInterval = 15;
    const auto window = Open(alarm);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* time = window->findChild<QLabel*>(u"label_time"_s);
    EXPECT_EQ(time->text(),
        u"Every week on Mondays, Tuesdays, Wednesdays, Thursdays, Fridays, Saturdays, Sundays 7:00 then every 15 "
        u"minutes"_s);
    // The label is tall enough for all its wrapped lines, so none is cut off.
    EXPECT_GE(time->height(), time->heightForWidth(time->width()));
}

TEST_F(RingWindowTest, TextsCanBeSelectedForCopying)
{
    const auto window = Open(Alarm(kUserSong));
    // The failed song puts text into the status label, so there is something there to select.
    m_sound.current->Fail(u"broken"_s);
    for (const char16_t* name : { u"label_time", u"label_event", u"label_status" }) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        const Qt::TextInteractionFlags flags
            = window->findChild<QLabel*>(QString::fromUtf16(name))->textInteractionFlags();
        // Mouse and keyboard selection must both be on for each of the three labels.
        EXPECT_TRUE(flags.testFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    }
}

TEST_F(RingWindowTest, DismissButtonAndEscEndTheRingOfEveryAlarm)
{
    struct Case {
        const char* name;
        bool interval;
        bool byEsc;
    };
    // Button and Esc, each for a plain alarm and an interval alarm; interval alarms cannot be
    // snoozed but must still be dismissible.
    for (const Case& c : { Case { "button", false, false }, Case { "button, interval alarm", true, false },
             Case { "Esc", false, true }, Case { "Esc, interval alarm", true, true } }) {
        SCOPED_TRACE(c.name);
        const AlarmList::Record alarm = Alarm(kSystemSong1);
        alarm->isRepeat = c.interval;
        alarm->repeatInterval = 10;
        const auto window = Open(alarm);
        QSignalSpy ended(window.get(), &RingWindow::Ended);
        ShowActive(*window);
        auto* dismiss = window->findChild<QPushButton*>(u"button_close"_s);
        ASSERT_NE(dismiss, nullptr);
        EXPECT_EQ(dismiss->text(), u"DISMISS"_s);
        // Enabled even for an interval alarm, whose snooze controls are disabled.
        EXPECT_TRUE(dismiss->isEnabled());
        if (c.byEsc) {
            // Esc goes to whatever has focus, as a key pressed by the user would; with kQuick,
            // keys count from the first moment.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            dismiss->click();
        }
        EXPECT_EQ(ended.size(), 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->IsPlaying());
        EXPECT_TRUE(m_snoozes.empty());
    }
}

TEST_F(RingWindowTest, KeysTypedAsTheWindowPopsUpDoNothing)
{
    RingOptions options = kQuick;
    // A one-minute key guard covers the whole test, so every key below falls inside it.
    options.keyGuardMs = 60000;
    const auto window = Open(Alarm(kSystemSong1), options);
    QSignalSpy ended(window.get(), &RingWindow::Ended);
    ShowActive(*window);
    // The focus starts where a key does no harm, and no button answers Enter.
    EXPECT_EQ(QApplication::focusWidget(), window->findChild<QLabel*>(u"label_event"_s));
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        // A default or auto-default button would answer Enter and could snooze or dismiss by
        // accident.
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().toStdString();
    }
    auto* hours = window->findChild<QComboBox*>(u"combo_hours"_s);
    // The keys go in turn to the focused label, the hours combo and the snooze button.
    for (QWidget* target : { QApplication::focusWidget(), static_cast<QWidget*>(hours),
             static_cast<QWidget*>(window->findChild<QPushButton*>(u"button_snooze"_s)) }) {
        for (const Qt::Key key : { Qt::Key_Space, Qt::Key_Return, Qt::Key_Down, Qt::Key_Escape }) {
            QTest::keyClick(target, key);
        }
    }
    // Down neither opened nor changed the hours list, Escape did not dismiss, and Space or Return
    // did not snooze.
    EXPECT_FALSE(hours->view()->isVisible());
    EXPECT_EQ(hours->currentIndex(), 0);
    EXPECT_EQ(ended.size(), 0);
    EXPECT_TRUE(m_snoozes.empty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(RingWindowTest, ShakeMovesTheWindowAndBringsItBack)
{
    const auto window = Open(Alarm(kShake));
    // Placed before show so the shake starts from a known position.
    window->move(200, 200);
    window->show();
    QList<QPoint> seen;
    // Installed after show, so only the shake's own moves are recorded.
    MoveRecorder recorder(window.get(), seen);
    // Ten passes of nine places each.
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 90 && window->pos() == QPoint(200, 200); }, 5000));
    EXPECT_TRUE(m_sound.played.isEmpty());
    // Offsets of (-3, +3) and (+3, +6) from the starting point must be among the places visited.
    EXPECT_TRUE(seen.contains(QPoint(197, 203)));
    EXPECT_TRUE(seen.contains(QPoint(203, 206)));
    EXPECT_EQ(window->pos(), QPoint(200, 200));
}

} // namespace
