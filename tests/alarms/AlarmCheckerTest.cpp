#include <set>

#include <gtest/gtest.h>

#include "alarms/AlarmChecker.h"
#include "store/AlarmStore.h"
#include "store/ReadyMadeDatabase.h"
#include "store/SettingsStore.h"
#include "support/FakeClock.h"
#include "support/TempProgramFolder.h"

namespace {

QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_qs);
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
        m_checker.Tick(At(now), [&](const AlarmList::Record& record, int muteTimer) {
            EXPECT_TRUE(record->suppressed);
            rung.emplace_back(record->id, muteTimer);
        });
        return rung;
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

TEST_F(AlarmCheckerTest, SnoozedRecordRingsAgainAtItsNewTime)
{
    m_alarms.Rebuild({ Alarm("a", "2012-12-01 07:00:00") });
    ASSERT_EQ(Tick("2012-12-01 07:00:00").size(), 1u);
    // What the ringing window's snooze does to the shared record.
    const AlarmList::Record record = m_alarms.Find("a");
    record->alarmTime = "2012-12-01 07:10:00";
    record->suppressed = false;
    EXPECT_EQ(Tick("2012-12-01 07:05:00"), Rung {});
    EXPECT_EQ(Tick("2012-12-01 07:10:00"), (Rung { { "a", 2 } }));
}

TEST_F(AlarmCheckerTest, IntervalAlarmRingsAtEveryInterval)
{
    m_alarms.Rebuild({ Alarm("a", "2001-01-01 07:00:00", true, 30) });
    int rings = 0;
    for (QDateTime now = At("2012-12-01 06:00:00"); now < At("2012-12-01 09:00:00"); now = now.addSecs(1)) {
        m_checker.Tick(now, [&](const AlarmList::Record&, int) { ++rings; });
        if (now.time().second() == 59) {
            // The mute timer has run for a minute by the end of each minute at the latest.
            m_checker.ReleaseMute(2);
        }
    }
    EXPECT_EQ(rings, 4); // 07:00, 07:30, 08:00, 08:30
}

TEST_F(AlarmCheckerTest, RebuildUnmutesEveryRecord)
{
    m_alarms.Rebuild({ Alarm("a", "2012-12-01 07:00:00") });
    const AlarmList::Record held = m_alarms.Find("a");
    ASSERT_EQ(Tick("2012-12-01 07:00:00").size(), 1u);
    m_alarms.Rebuild({ Alarm("a", "2012-12-01 07:00:00") });
    EXPECT_EQ(Tick("2012-12-01 07:00:30").size(), 1u);
    // A ringing window's record outlives the rebuild.
    EXPECT_TRUE(held->suppressed);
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
        alarm.content = u"x"_qs;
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

    EXPECT_EQ(RemoveExpiredAlarms(File(), m_clock.Now()), 0);
    EXPECT_EQ(StoredIds().size(), 6u) << "nothing is removed while the setting is off";

    SettingsStore(File()).setAutoDelAlarmClock(true);
    EXPECT_EQ(RemoveExpiredAlarms(File(), m_clock.Now()), 2);
    EXPECT_EQ(StoredIds(), (std::set<std::string> { future, intervalToday, daily, unreadable }));

    m_clock.Set(At("2012-03-06 00:00:30"));
    EXPECT_EQ(RemoveExpiredAlarms(File(), m_clock.Now()), 2);
    EXPECT_EQ(StoredIds(), (std::set<std::string> { daily, unreadable }));
}

} // namespace
