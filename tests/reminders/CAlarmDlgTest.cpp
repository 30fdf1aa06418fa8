/*
 * Drives the alarm ringing dialog CAlarmDlg against a fake platform whose clock, sound player,
 * process launcher and power control record what the dialog asks of them. Each test builds an
 * alarm record with Alarm and opens a dialog for it through Open, as though it rang at 07:00 on
 * 2012-12-01. The test then acts as the user or the sound player. It checks the labels, the snooze
 * handed to the callback, the Ended signal and what the fakes saw. The fixture first writes a
 * Simplified Chinese text file, so texts built from its keys compare exactly.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "alarms/AlarmRules.h"
#include "platform/ResourceSource.h"
#include "platform/LocalisedText.h"
#include "reminders/CAlarmDlg.h"
#include "store/ReadyMadeDatabase.h"
#include "support/FakePlatform.h"

namespace {

// Short waits, so no test sleeps through the real ones.
constexpr RingOptions kQuick { 0, 1, 1, 20 };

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

class CAlarmDlgTest : public ::testing::Test {
protected:
    CAlarmDlgTest()
    {
        // The fake clock stands at the alarm's due moment, the same 07:00 that Open gives each
        // ring.
        m_fake.clock.Set(QDateTime(QDate(2012, 12, 1), QTime(7, 0)));
        InitBuiltInResources();
        // Each test gets its own ready-made database file in the temporary program folder.
        CreateReadyMadeDatabase(m_folder.Folder().DatabaseFile());
        // Only these Alarm keys are given. For example, every_day=daily, intervals=/ and
        // loop_ring=min turn a daily alarm with a 30-minute interval into "daily7:00/30min".
        m_folder.WriteFile(u"zh_cn.ini"_qs,
            "[Alarm]\nwill_restart=RESTART\nsong_unplayable=cannot play %s: %s\nevery_day=daily\nintervals=/\n"
            "loop_ring=min\n");
        SetCurrentLanguage(kSimplifiedChinese, m_folder.Folder().File(u"zh_cn.ini"));
    }
    // Switches back to English with no text file, so no later test keeps reading this fixture's
    // file.
    ~CAlarmDlgTest() override { SetCurrentLanguage(kEnglish, QString()); }

    // Builds a one-off alarm due at 07:00 with the given ring type; only a kUserSong alarm gets a
    // song path of its own.
    AlarmList::Record Alarm(int ringType, bool isRing = true)
    {
        auto alarm = std::make_shared<AlarmRecord>();
        alarm->id = "{a}";
        alarm->alarmTime = "2012-12-01 07:00:00";
        alarm->content = "Get up";
        alarm->isRing = isRing;
        alarm->ringType = ringType;
        // Set before the ring so a test can check that closing the dialog leaves the flag as it
        // was.
        alarm->suppressed = true;
        if (ringType == kUserSong) {
            alarm->ring = "/music/song.mp3";
        }
        return alarm;
    }

    // The ringing window of an alarm as the engine rings it at 07:00; snoozes land in m_snoozes.
    std::unique_ptr<CAlarmDlg> Open(
        AlarmList::Record alarm, RingOptions options = kQuick, bool missed = false, bool silent = false)
    {
        // The due moment is the 07:00 minute count; missed and silent are passed through as each
        // test chooses.
        const AlarmRing ring { std::move(alarm), m_sevenOClock, missed, silent };
        return std::make_unique<CAlarmDlg>(
            m_platform, ring, [this](int hours, int minutes) { m_snoozes.emplace_back(hours, minutes); }, options);
    }
    static RingOptions PlayMode(int mode)
    {
        RingOptions options = kQuick;
        options.playMode = mode;
        return options;
    }
    QString Song(int number) const { return m_folder.Path() + u"/mp3/"_qs + QString::number(number) + u".mp3"_qs; }
    QString Status(const CAlarmDlg& window) const { return window.findChild<QLabel*>(u"label_status"_qs)->text(); }

    FakePlatform m_fake;
    TempProgramFolder& m_folder = m_fake.folder;
    FakeProcessLauncher& m_processes = m_fake.processes;
    FakeSoundPlayer& m_sound = m_fake.sound;
    FakePower& m_power = m_fake.power;
    const Platform& m_platform = m_fake.services;
    // Minutes of the wall time of 07:00 as AlarmMoment counts them, the form in which the ring
    // carries its due moment.
    const qint64 m_sevenOClock = AlarmMoment::At(QDateTime(QDate(2012, 12, 1), QTime(7, 0))).wall.Minutes();
    std::vector<std::pair<int, int>> m_snoozes;
};

TEST_F(CAlarmDlgTest, ShowsTheAlarmAndOffersASnoozeOfOneMinute)
{
    // kSilent plays nothing, which leaves only the labels and the snooze choices to look at.
    const auto window = Open(Alarm(kSilent));
    EXPECT_EQ(window->windowTitle(), u"设定时间到了"_qs);
    EXPECT_EQ(window->findChild<QLabel*>(u"label_time"_qs)->text(), u"2012-12-01 07:00:00"_qs);
    EXPECT_EQ(window->findChild<QLabel*>(u"label_event"_qs)->text(), u"Get up"_qs);
    auto* hours = window->findChild<QComboBox*>(u"combo_hours"_qs);
    auto* minutes = window->findChild<QComboBox*>(u"combo_minutes"_qs);
    // Twenty-four hour choices and 59 minute choices, preset to 0 hours and 1 minute, so the first
    // snooze offered is one minute.
    EXPECT_EQ(hours->count(), 24);
    EXPECT_EQ(minutes->count(), 59);
    EXPECT_EQ(hours->currentText(), u"0"_qs);
    EXPECT_EQ(minutes->currentText(), u"1"_qs);
    EXPECT_TRUE(m_sound.played.isEmpty());
}

TEST_F(CAlarmDlgTest, SnoozeHandsTheChosenSpanOnAndEndsTheRing)
{
    const AlarmList::Record alarm = Alarm(kSystemSong1);
    const auto window = Open(alarm);
    // Spied on before the click, so the single emission the click causes is counted.
    QSignalSpy ended(window.get(), &CAlarmDlg::Ended);
    window->show();
    // Ten minutes chosen with the hours left at 0 must reach the callback as the pair (0, 10).
    window->findChild<QComboBox*>(u"combo_minutes"_qs)->setCurrentText(u"10"_qs);
    window->findChild<QPushButton*>(u"button_snooze"_qs)->click();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(m_snoozes, (std::vector<std::pair<int, int>> { { 0, 10 } }));
    // The record stays as stored: the engine keeps the snooze apart from the schedule.
    EXPECT_EQ(alarm->alarmTime, "2012-12-01 07:00:00");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->IsPlaying());
}

TEST_F(CAlarmDlgTest, IntervalAlarmsCannotBeSnoozedAndCloseLeavesTheRecord)
{
    const AlarmList::Record alarm = Alarm(kSystemSong2);
    alarm->isRepeat = true;
    alarm->repeatInterval = 30;
    alarm->isEveryday = true;
    const auto window = Open(alarm);
    window->show();
    EXPECT_FALSE(window->findChild<QPushButton*>(u"button_snooze"_qs)->isEnabled());
    EXPECT_FALSE(window->findChild<QComboBox*>(u"combo_hours"_qs)->isEnabled());
    // Composed from the keys: every_day "daily", the hour without a leading zero "7:00", intervals
    // "/", the interval "30" and loop_ring "min".
    EXPECT_EQ(window->findChild<QLabel*>(u"label_time"_qs)->text(), u"daily7:00/30min"_qs);
    EXPECT_TRUE(window->IsPlaying());
    QSignalSpy ended(window.get(), &CAlarmDlg::Ended);
    // Closing ends the ring and emits Ended once. Unlike a snooze, it hands nothing on and leaves
    // alarmTime and suppressed alone.
    window->close();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_EQ(alarm->alarmTime, "2012-12-01 07:00:00");
    EXPECT_TRUE(alarm->suppressed);
}

TEST_F(CAlarmDlgTest, SongsPlayAsOftenAsTheSettingSays)
{
    struct Case {
        int mode;
        int finishes;
        int plays;
        bool stillPlaying;
    };
    // Each case gives play mode, finishes simulated, songs started and still playing. Mode 0 stops
    // after one play and mode 1 after two. Mode 2 loops, so five finishes have started six plays
    // and the song is still on.
    for (const Case& c : { Case { 0, 1, 1, false }, Case { 1, 2, 2, false }, Case { 2, 5, 6, true } }) {
        SCOPED_TRACE(c.mode);
        // The sound fake belongs to the fixture, so each case starts its own count of plays.
        m_sound.played.clear();
        const auto window = Open(Alarm(kSystemSong2), PlayMode(c.mode));
        for (int i = 0; i < c.finishes; ++i) {
            // Finish can only be simulated on a loaded song; the ASSERT ends the case if none is
            // loaded.
            ASSERT_FALSE(m_sound.current.isNull());
            m_sound.current->Finish();
        }
        EXPECT_EQ(m_sound.played.size(), c.plays);
        EXPECT_EQ(m_sound.played.constFirst(), Song(2));
        EXPECT_EQ(window->IsPlaying(), c.stillPlaying);
    }
}

TEST_F(CAlarmDlgTest, UnplayableSongIsReportedAndTheFirstSystemSongRingsInstead)
{
    const auto window = Open(Alarm(kUserSong), PlayMode(2));
    // The status fills song_unplayable with the file name alone, without its folder, and then the
    // player's error text.
    m_sound.current->Fail(u"file not found"_qs);
    EXPECT_EQ(Status(*window), u"cannot play song.mp3: file not found"_qs);
    EXPECT_EQ(m_sound.played, (QStringList { u"/music/song.mp3"_qs, Song(1) }));
    // The fallback loops like the song it replaces.
    m_sound.current->Finish();
    EXPECT_EQ(m_sound.played.size(), 3);
    // A fallback that fails too ends in silence rather than a loop of failures.
    m_sound.current->Fail(u"broken"_qs);
    EXPECT_EQ(m_sound.played.size(), 3);
    EXPECT_FALSE(window->IsPlaying());
}

TEST_F(CAlarmDlgTest, AMissedRingSaysWhenItWasDueAndALateOneOnlyShowsTheAlarm)
{
    m_folder.WriteFile(u"zh_cn.ini"_qs, "[Alarm]\nmissed_at=missed at %s\n");
    SetCurrentLanguage(kSimplifiedChinese, m_folder.Folder().File(u"zh_cn.ini"));
    {
        // Missed but not silent: the status gives the due time and the song still sounds.
        const auto window = Open(Alarm(kSystemSong1), kQuick, true, false);
        EXPECT_EQ(Status(*window), u"missed at 07:00"_qs);
        EXPECT_TRUE(window->IsPlaying());
    }
    for (const int ringType : { kSystemSong1, kRunProgram, kRestart, kPowerOff }) {
        SCOPED_TRACE(ringType);
        // Missed and silent: the status still appears, but no song, program, restart or power-off
        // follows.
        const auto window = Open(Alarm(ringType), kQuick, true, true);
        EXPECT_EQ(Status(*window), u"missed at 07:00"_qs);
        EXPECT_FALSE(window->IsPlaying());
    }
    // Three restart delays give a scheduled restart time to fire. The one song counted comes from
    // the first, non-silent dialog.
    QTest::qWait(3 * kQuick.restartDelayMs);
    EXPECT_TRUE(m_sound.played.size() == 1 && m_processes.started.isEmpty());
    EXPECT_EQ(m_power.restarts + m_power.powerOffs, 0);
}

TEST_F(CAlarmDlgTest, RingActions)
{
    {
        AlarmList::Record alarm = Alarm(kRunProgram);
        alarm->content = "/usr/bin/gnome-calculator";
        const auto window = Open(alarm);
        // A program ring starts its content at once, while the dialog is being built.
        ASSERT_EQ(m_processes.started.size(), 1);
        EXPECT_EQ(m_processes.started[0].program, u"/usr/bin/gnome-calculator"_qs);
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
        EXPECT_EQ(Status(*window), u"RESTART"_qs);
        EXPECT_EQ(m_power.restarts, 0);
        // After the short restart delay, the power object is called with the same text as its
        // message and a delay of 20.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_power.restarts == 1; }, 4000));
        EXPECT_EQ(m_power.restartMessage, u"RESTART"_qs);
        EXPECT_EQ(m_power.restartDelay, 20);
    }
    {
        // Closing the window in its wait does not call the restart off.
        auto window = Open(Alarm(kRestart));
        window->close();
        window.reset();
        // The second restart still happens although its dialog was closed and destroyed first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_power.restarts == 2; }, 4000));
    }
    {
        // Without isRing nothing happens, whatever the ring type.
        const auto window = Open(Alarm(kRestart, false));
        // Ten restart delays is well past the point where a restart would have fired; the count
        // stays at the two from above.
        QTest::qWait(10 * kQuick.restartDelayMs);
        EXPECT_EQ(m_power.restarts, 2);
    }
}

TEST_F(CAlarmDlgTest, ShakeMovesTheWindowAndBringsItBack)
{
    const auto window = Open(Alarm(kShake));
    window->move(200, 200);
    window->show();
    QList<QPoint> seen;
    // Installed after show, so only the shake's own moves are recorded, not the placing of the
    // window.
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
