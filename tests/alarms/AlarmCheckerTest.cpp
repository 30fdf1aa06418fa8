#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "alarms/AlarmChecker.h"
#include "alarms/AlarmRules.h"
#include "store/AlarmStore.h"
#include "store/ReadyMadeDatabase.h"
#include "store/SettingsStore.h"
#include "support/FakeClock.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

qint64 Moment(const char* text)
{
    return AlarmMoment::At(At(text)).wall.Minutes();
}

AlarmRecord Alarm(const char* id, const char* time, bool everyday = false, int interval = 0)
{
    AlarmRecord record;
    record.id = id;
    record.alarmTime = time;
    record.isEveryday = everyday;
    record.isRepeat = interval > 0;
    record.repeatInterval = interval;
    return record;
}

class AlarmCheckerTest : public ::testing::Test {
protected:
    // Runs one tick and returns the ids rung, each with its mute timer.
    std::vector<std::pair<std::string, int>> Tick(const char* now)
    {
        std::vector<std::pair<std::string, int>> rung;
        m_checker.Tick(At(now), [&](const AlarmRing& ring, std::optional<int> muteTimer) {
            EXPECT_TRUE(ring.alarm->suppressed);
            EXPECT_FALSE(ring.missed);
            rung.emplace_back(ring.alarm->id, muteTimer.value_or(-1));
        });
        return rung;
    }

    // Catches up a gap and returns the missed rings: id, the minute rung for, silent.
    std::vector<std::tuple<std::string, QString, bool>> CatchUp(const char* from, const char* now)
    {
        std::vector<std::tuple<std::string, QString, bool>> missed;
        m_checker.CatchUp(At(from), At(now), [&](const AlarmRing& ring, std::optional<int> muteTimer) {
            EXPECT_TRUE(ring.missed);
            EXPECT_FALSE(muteTimer.has_value());
            const WallTime due = WallTime::FromMinutes(ring.minute);
            missed.emplace_back(ring.alarm->id,
                QDateTime(due.Date(), QTime(due.hour, due.minute)).toString(u"yyyy-MM-dd HH:mm"_s), ring.silent);
        });
        return missed;
    }

    // Every mute timer ends, as it does a minute after its ring.
    void ReleaseAllMutes()
    {
        for (const AlarmList::Record& alarm : m_alarms.Records()) {
            if (const std::optional<int> timer = m_muteTimers.Find(alarm->id)) {
                m_checker.ReleaseMute(*timer);
            }
        }
    }

    using Rung = std::vector<std::pair<std::string, int>>;

    AlarmList m_alarms;
    MuteTimerTable m_muteTimers;
    AlarmChecker m_checker { m_alarms, m_muteTimers };
};

TEST_F(AlarmCheckerTest, DueAlarmsRingOnceInTheirMinuteInListOrder)
{
    m_alarms.Rebuild({ Alarm("b", "2001-01-01 07:00:00", true), Alarm("a", "2012-12-01 07:00:00"),
        Alarm("c", "2012-12-01 08:00:00") });
    EXPECT_EQ(Tick("2012-12-01 06:59:59"), Rung {});
    EXPECT_EQ(Tick("2012-12-01 07:00:00"), (Rung { { "b", 2 }, { "a", 3 } }));
    EXPECT_EQ(Tick("2012-12-01 07:00:01"), Rung {});
    EXPECT_EQ(Tick("2012-12-01 07:00:59"), Rung {});

    // A minute later the mute timers release both; their minute is over by then.
    EXPECT_TRUE(m_checker.ReleaseMute(2));
    EXPECT_TRUE(m_checker.ReleaseMute(3));
    EXPECT_EQ(Tick("2012-12-01 07:01:00"), Rung {});
    // The daily alarm rings again the next day with the timer it already has.
    EXPECT_EQ(Tick("2012-12-02 07:00:00"), (Rung { { "b", 2 } }));
}

TEST_F(AlarmCheckerTest, MuteTimerNumbersAreNeverReused)
{
    EXPECT_EQ(m_muteTimers.Add("x"), 2);
    EXPECT_EQ(m_muteTimers.Add("y"), 3);
    EXPECT_EQ(m_muteTimers.Add("x"), 2);
    m_muteTimers.Remove("y");
    EXPECT_EQ(m_muteTimers.Add("z"), 4);
    EXPECT_EQ(m_muteTimers.AlarmOf(2), std::optional<std::string>("x"));
    EXPECT_EQ(m_muteTimers.AlarmOf(3), std::nullopt);
    // The tick and unknown numbers are no mute timers.
    EXPECT_FALSE(m_checker.ReleaseMute(1));
    EXPECT_FALSE(m_checker.ReleaseMute(99));
    // A mute timer whose alarm was deleted releases nothing but is done.
    EXPECT_TRUE(m_checker.ReleaseMute(4));
}

TEST_F(AlarmCheckerTest, SnoozedAlarmRingsAgainAtItsSnoozeMinuteOnly)
{
    m_alarms.Rebuild({ Alarm("a", "2012-12-01 07:00:00"), Alarm("d", "2001-01-01 23:55:00", true) });
    ASSERT_EQ(Tick("2012-12-01 07:00:00").size(), 1u);
    m_checker.Snooze("a", Moment("2012-12-01 07:10:00"));
    // The snooze unmutes, but the minute that rang does not ring twice.
    EXPECT_EQ(Tick("2012-12-01 07:00:30"), Rung {});
    EXPECT_EQ(Tick("2012-12-01 07:05:00"), Rung {});
    EXPECT_EQ(Tick("2012-12-01 07:10:00"), (Rung { { "a", 2 } }));
    ReleaseAllMutes();
    EXPECT_EQ(Tick("2012-12-02 07:10:00"), Rung {}) << "a snooze rings once";

    // A daily alarm snoozed over midnight rings after midnight, then again at its own time.
    ASSERT_EQ(Tick("2012-12-02 23:55:00").size(), 1u);
    m_checker.Snooze("d", Moment("2012-12-03 00:05:00"));
    EXPECT_EQ(Tick("2012-12-03 00:05:00"), (Rung { { "d", 3 } }));
    ReleaseAllMutes();
    EXPECT_EQ(Tick("2012-12-03 23:55:00"), (Rung { { "d", 3 } }));
}

TEST_F(AlarmCheckerTest, RefillKeepsWhatRangThisMinuteAndPendingSnoozes)
{
    m_alarms.Rebuild({ Alarm("a", "2012-12-01 09:00:00"), Alarm("b", "2012-12-01 09:00:00") });
    ASSERT_EQ(Tick("2012-12-01 09:00:00").size(), 2u);
    m_checker.Snooze("b", Moment("2012-12-01 09:01:00"));
    // Another alarm is added in the same minute: the page refills the list from the store.
    m_alarms.Rebuild(
        { Alarm("a", "2012-12-01 09:00:00"), Alarm("b", "2012-12-01 09:00:00"), Alarm("c", "2012-12-01 10:00:00") });
    EXPECT_EQ(Tick("2012-12-01 09:00:10"), Rung {});
    ReleaseAllMutes();
    EXPECT_EQ(Tick("2012-12-01 09:00:40"), Rung {}) << "a minute rings once, also after its mute ends";
    EXPECT_EQ(Tick("2012-12-01 09:01:00"), (Rung { { "b", 3 } }));

    // A deleted alarm drops its state: stored again under the same identifier, it rings in its minute.
    m_checker.Snooze("a", Moment("2012-12-01 09:30:00"));
    m_alarms.Rebuild({ Alarm("b", "2012-12-01 09:00:00") });
    m_alarms.Rebuild({ Alarm("a", "2012-12-01 09:30:00"), Alarm("b", "2012-12-01 09:00:00") });
    EXPECT_EQ(m_alarms.State("a").snoozeMinute, -1);
}

TEST_F(AlarmCheckerTest, ARingMomentRingsOnceWhateverTheWallClockDoes)
{
    m_alarms.Rebuild({ Alarm("a", "2012-12-01 07:00:00"), Alarm("i", "2001-01-01 07:00:00", true, 15) });
    ASSERT_EQ(Tick("2012-12-01 07:00:40").size(), 2u);
    ReleaseAllMutes();
    // The clock is stepped back 30 seconds, and later back over the minute again.
    EXPECT_EQ(Tick("2012-12-01 07:00:10"), Rung {});
    EXPECT_EQ(Tick("2012-12-01 06:59:50"), Rung {});
    EXPECT_EQ(Tick("2012-12-01 07:00:00"), Rung {});
    EXPECT_EQ(Tick("2012-12-01 07:15:00"), (Rung { { "i", 3 } }));
}

TEST_F(AlarmCheckerTest, MissedRingsAreCaughtUpOnceEachTheLatestFirst)
{
    m_alarms.Rebuild({
        Alarm("single", "2012-12-01 07:00:00"),
        Alarm("late", "2012-12-01 08:55:00"),
        Alarm("interval", "2001-01-01 06:00:00", true, 30),
        Alarm("later", "2012-12-01 10:00:00"),
        Alarm("old", "2012-11-29 07:00:00"),
    });
    // The program last saw 06:30 and starts again at 09:00:20.
    const auto missed = CatchUp("2012-12-01 06:30:10", "2012-12-01 09:00:20");
    EXPECT_EQ(missed,
        (std::vector<std::tuple<std::string, QString, bool>> {
            { "single", u"2012-12-01 07:00"_s, true },
            { "late", u"2012-12-01 08:55"_s, false },
            // Its repeats at 06:30 ... 08:30 count once; 09:00 itself is the present minute, not missed.
            { "interval", u"2012-12-01 08:30"_s, true },
        }));
    // The present minute rings as usual, and a second catch-up of the same gap finds nothing new.
    EXPECT_EQ(Tick("2012-12-01 09:00:21"), (Rung { { "interval", 2 } }));
    EXPECT_TRUE(CatchUp("2012-12-01 06:30:10", "2012-12-01 09:00:30").empty());
}

TEST_F(AlarmCheckerTest, CatchUpReachesBackOneDayAtMostAndNotBeforeTheMomentLastSeen)
{
    m_alarms.Rebuild({ Alarm("twoDaysAgo", "2012-11-29 12:00:00"), Alarm("yesterday", "2012-11-30 12:00:00"),
        Alarm("seen", "2012-12-01 11:59:00") });
    EXPECT_EQ(CatchUp("2012-11-01 00:00:00", "2012-12-01 11:59:30"),
        (std::vector<std::tuple<std::string, QString, bool>> { { "yesterday", u"2012-11-30 12:00"_s, true } }));
    // A snooze whose minute passed unseen is missed too.
    m_alarms.Rebuild({ Alarm("snoozed", "2012-12-01 07:00:00") });
    m_checker.Snooze("snoozed", Moment("2012-12-01 07:10:00"));
    EXPECT_EQ(CatchUp("2012-12-01 07:05:00", "2012-12-01 07:12:00"),
        (std::vector<std::tuple<std::string, QString, bool>> { { "snoozed", u"2012-12-01 07:10"_s, false } }));
}

TEST_F(AlarmCheckerTest, IntervalAlarmRingsAtEveryInterval)
{
    m_alarms.Rebuild({ Alarm("a", "2001-01-01 07:00:00", true, 30) });
    int rings = 0;
    for (QDateTime now = At("2012-12-01 06:00:00"); now < At("2012-12-01 09:00:00"); now = now.addSecs(1)) {
        m_checker.Tick(now, [&](const AlarmRing&, std::optional<int>) { ++rings; });
        if (now.time().second() == 59) {
            // The mute timer has run for a minute by the end of each minute at the latest.
            m_checker.ReleaseMute(2);
        }
    }
    EXPECT_EQ(rings, 4); // 07:00, 07:30, 08:00, 08:30
}

TEST_F(AlarmCheckerTest, RebuildKeepsTheMuteOfAListedAlarm)
{
    m_alarms.Rebuild({ Alarm("a", "2012-12-01 07:00:00") });
    const AlarmList::Record held = m_alarms.Find("a");
    ASSERT_EQ(Tick("2012-12-01 07:00:00").size(), 1u);
    m_alarms.Rebuild({ Alarm("a", "2012-12-01 07:00:00") });
    EXPECT_TRUE(m_alarms.Find("a")->suppressed);
    EXPECT_EQ(Tick("2012-12-01 07:00:30"), Rung {});
    // A ringing window's record outlives the rebuild.
    EXPECT_NE(held, m_alarms.Find("a"));
}

class RemoveExpiredAlarmsTest : public ::testing::Test {
protected:
    RemoveExpiredAlarmsTest() { CreateReadyMadeDatabase(File()); }
    QString File() const { return m_folder.Folder().DatabaseFile(); }

    std::string Add(const char* time, bool everyday = false, int interval = 0)
    {
        AlarmInput alarm;
        alarm.alarmTime = QString::fromLatin1(time);
        alarm.isEveryday = everyday;
        alarm.isRepeat = interval > 0;
        alarm.repeatInterval = interval;
        alarm.content = u"x"_s;
        std::string id;
        AlarmStore(File(), m_clock).add(alarm, &id);
        return id;
    }

    std::set<std::string> StoredIds()
    {
        std::set<std::string> ids;
        for (const AlarmRecord& alarm : AlarmStore(File(), m_clock).list()) {
            ids.insert(alarm.id);
        }
        return ids;
    }

    TempProgramFolder m_folder;
    FakeClock m_clock { At("2012-03-05 07:00:30") };
};

TEST_F(RemoveExpiredAlarmsTest, RemovesOnlyPastSpecifiedDateAlarmsWhenTheSettingIsOn)
{
    const std::string past = Add("2012-03-05 07:00:00");
    const std::string future = Add("2012-03-05 07:01:00");
    const std::string intervalToday = Add("2012-03-05 06:00:00", false, 30);
    const std::string intervalYesterday = Add("2012-03-04 06:00:00", false, 30);
    const std::string daily = Add("2001-01-01 06:00:00", true);
    const std::string unreadable = Add("soon");

    // An alarm the engine still has to ring (a pending snooze) stays.
    EXPECT_EQ(RemoveExpiredAlarms(File(), m_clock.Now(), [&](const std::string& id) { return id == past; }), 1);
    EXPECT_EQ(StoredIds().count(past), 1u);
    EXPECT_EQ(RemoveExpiredAlarms(File(), m_clock.Now()), 1);
    EXPECT_EQ(StoredIds(), (std::set<std::string> { future, intervalToday, daily, unreadable }));

    m_clock.Set(At("2012-03-06 00:00:30"));
    EXPECT_EQ(RemoveExpiredAlarms(File(), m_clock.Now()), 2);
    EXPECT_EQ(StoredIds(), (std::set<std::string> { daily, unreadable }));
}

} // namespace
