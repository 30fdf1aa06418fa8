#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "alarms/AlarmEngine.h"
#include "alarms/AlarmRules.h"
#include "alarms/AlarmSamples.h"

using namespace Qt::StringLiterals;

namespace {

QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

AlarmRecord Alarm(const char* id, const char* time)
{
    AlarmRecord record;
    record.id = id;
    record.alarmTime = time;
    return record;
}

// What one ring looked like: alarm, missed, silent.
using Seen = std::tuple<std::string, bool, bool>;

// The engine run by hand: each Tick is one second of the timer, at whatever moment the test says. The last moment
// seen is kept in a variable that outlives the engine, as the configuration file outlives a run.
class AlarmEngineTest : public ::testing::Test {
protected:
    std::unique_ptr<AlarmEngine> Start(std::vector<AlarmRecord> alarms)
    {
        auto engine = std::make_unique<AlarmEngine>([this] { return m_now; },
            [this](const AlarmRing& ring) { m_seen.emplace_back(ring.alarm->id, ring.missed, ring.silent); });
        engine->UseLastSeen({ [this] { return m_lastSeen; }, [this](const QDateTime& now) { m_lastSeen = now; } });
        engine->Rebuild(std::move(alarms));
        return engine;
    }

    std::vector<Seen> Tick(AlarmEngine& engine, const char* now)
    {
        m_seen.clear();
        m_now = At(now);
        engine.Tick(m_now);
        return m_seen;
    }

    QDateTime m_now;
    QDateTime m_lastSeen;
    std::vector<Seen> m_seen;
};

TEST_F(AlarmEngineTest, ASleepOrAForwardJumpOverARingShowsItAsMissed)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        std::vector<Seen> seen;
    };
    const Case cases[] = {
        { "ticking on", "2012-12-01 06:59:59", "2012-12-01 07:00:00", { { "a", false, false } } },
        { "clock jumped 3 minutes", "2012-12-01 06:58:30", "2012-12-01 07:01:30", { { "a", true, false } } },
        { "slept an hour", "2012-12-01 06:30:00", "2012-12-01 07:30:05", { { "a", true, true } } },
        { "woke in its minute", "2012-12-01 06:30:00", "2012-12-01 07:00:05", { { "a", false, false } } },
        { "slept past nothing", "2012-12-01 07:01:00", "2012-12-01 09:00:00", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_lastSeen = {};
        const auto engine = Start({ Alarm("a", "2012-12-01 07:00:00") });
        Tick(*engine, c.before);
        EXPECT_EQ(Tick(*engine, c.after), c.seen);
    }
}

TEST_F(AlarmEngineTest, AStartKnowsWhatThePreviousRunMissed)
{
    {
        const auto engine = Start({ Alarm("a", "2012-12-01 07:00:00") });
        Tick(*engine, "2012-12-01 06:10:00");
        Tick(*engine, "2012-12-01 06:10:01");
    }
    EXPECT_EQ(m_lastSeen, At("2012-12-01 06:10:00")) << "written once a minute";
    // The program starts again two hours later.
    const auto engine = Start({ Alarm("a", "2012-12-01 07:00:00"), Alarm("b", "2012-12-01 09:30:00") });
    EXPECT_EQ(Tick(*engine, "2012-12-01 09:10:00"), (std::vector<Seen> { { "a", true, true } }));
    EXPECT_EQ(Tick(*engine, "2012-12-01 09:10:01"), std::vector<Seen> {});
    EXPECT_EQ(Tick(*engine, "2012-12-01 09:30:00"), (std::vector<Seen> { { "b", false, false } }));
    // A first run ever has nothing to catch up.
    m_lastSeen = {};
    const auto fresh = Start({ Alarm("a", "2012-12-01 07:00:00") });
    EXPECT_EQ(Tick(*fresh, "2012-12-01 09:10:00"), std::vector<Seen> {});
}

TEST_F(AlarmEngineTest, AMinuteSkippedByAShortStallIsCaughtUpWithItsSnoozes)
{
    const auto engine = Start({ Alarm("a", "2012-12-01 06:59:00"), Alarm("s", "2012-12-01 06:50:00") });
    ASSERT_EQ(Tick(*engine, "2012-12-01 06:50:00").size(), 1U);
    engine->Snooze("s", AlarmMoment::At(At("2012-12-01 06:50:00")).wall.Minutes(), 0, 9, At("2012-12-01 06:50:10"));
    Tick(*engine, "2012-12-01 06:58:59");
    // 61 seconds later: the whole of 06:59 passed unseen.
    EXPECT_EQ(Tick(*engine, "2012-12-01 07:00:00"), (std::vector<Seen> { { "a", true, false }, { "s", true, false } }));
    EXPECT_EQ(Tick(*engine, "2012-12-01 07:00:01"), std::vector<Seen> {});
}

TEST_F(AlarmEngineTest, AStartInTheMinuteThePreviousRunRangDoesNotRingItAgain)
{
    {
        const auto engine = Start({ Alarm("a", "2012-12-01 07:00:00") });
        ASSERT_EQ(Tick(*engine, "2012-12-01 07:00:05").size(), 1U);
    }
    const auto engine = Start({ Alarm("a", "2012-12-01 07:00:00"), Alarm("b", "2012-12-01 07:01:00") });
    EXPECT_EQ(Tick(*engine, "2012-12-01 07:00:40"), std::vector<Seen> {});
    EXPECT_EQ(Tick(*engine, "2012-12-01 07:01:00"), (std::vector<Seen> { { "b", false, false } }));
}

// Another computer of the user rang an alarm and the sync brought the moment: it does not ring here for that moment,
// nor count as missed, but rings for its next one. A moment later than now is no record.
TEST_F(AlarmEngineTest, ARingFromAnotherComputerIsSeenHere)
{
    struct Case {
        const char* name;
        const char* rung;
        const char* before;
        const char* after;
        std::vector<Seen> seen;
    };
    const Case cases[] = {
        { "rang there this minute", "2012-12-01 07:00", "2012-12-01 06:59:59", "2012-12-01 07:00:30", {} },
        { "rang there while this one slept", "2012-12-01 07:00", "2012-12-01 06:30:00", "2012-12-01 07:30:05", {} },
        { "rang there yesterday", "2012-11-30 07:00", "2012-12-01 06:59:59", "2012-12-01 07:00:00",
            { { "a", false, false } } },
        { "a moment still to come", "2012-12-02 07:00", "2012-12-01 06:59:59", "2012-12-01 07:00:00",
            { { "a", false, false } } },
        { "no moment at all", "07:00", "2012-12-01 06:59:59", "2012-12-01 07:00:00", { { "a", false, false } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_lastSeen = {};
        AlarmRecord daily = Alarm("a", "2012-11-01 07:00:00");
        daily.isEveryday = true;
        const auto engine = Start({ daily });
        Tick(*engine, c.before);
        // The sync brings the moment just before this computer's check.
        m_now = At(c.after);
        engine->TakeRings({ { "a", QString::fromLatin1(c.rung) } });
        EXPECT_EQ(Tick(*engine, c.after), c.seen);
    }
}

TEST_F(AlarmEngineTest, ALastMomentSeenLaterThanNowIsNoRecord)
{
    // The previous run saw 10:30 on a clock that was fast; the clock now says 10:00.
    m_lastSeen = At("2012-12-01 10:30:20");
    const auto engine = Start({ Alarm("a", "2012-12-01 10:30:00"), Alarm("b", "2012-12-01 10:10:00") });
    EXPECT_EQ(Tick(*engine, "2012-12-01 10:00:00"), std::vector<Seen> {}) << "nothing to catch up";
    EXPECT_EQ(m_lastSeen, At("2012-12-01 10:00:00"));
    EXPECT_EQ(Tick(*engine, "2012-12-01 10:10:00"), (std::vector<Seen> { { "b", false, false } }));
    EXPECT_EQ(Tick(*engine, "2012-12-01 10:30:00"), (std::vector<Seen> { { "a", false, false } }))
        << "the minute the wrong clock had seen still rings";

    // The same within a run: the clock set back over the minute a start was in.
    {
        m_lastSeen = At("2012-12-01 11:00:10");
        const auto again = Start({ Alarm("c", "2012-12-01 11:00:00") });
        EXPECT_EQ(Tick(*again, "2012-12-01 11:00:30"), std::vector<Seen> {}) << "rung by the previous run";
        EXPECT_EQ(Tick(*again, "2012-12-01 10:59:00"), std::vector<Seen> {});
        EXPECT_EQ(Tick(*again, "2012-12-01 11:00:00"), (std::vector<Seen> { { "c", false, false } }));
    }
}

TEST_F(AlarmEngineTest, ALateSnoozeStillRings)
{
    const auto engine = Start({ Alarm("a", "2012-12-01 07:00:00") });
    ASSERT_EQ(Tick(*engine, "2012-12-01 07:00:00").size(), 1U);
    const qint64 rung = AlarmMoment::At(At("2012-12-01 07:00:00")).wall.Minutes();
    // "0 h 1 min" pressed three minutes after the ring: a minute from the press.
    engine->Snooze("a", rung, 0, 1, At("2012-12-01 07:03:10"));
    EXPECT_EQ(Tick(*engine, "2012-12-01 07:03:11"), std::vector<Seen> {});
    EXPECT_EQ(Tick(*engine, "2012-12-01 07:04:00"), (std::vector<Seen> { { "a", false, false } }));
}

TEST_F(AlarmEngineTest, NextRingFollowsEditsRingsSnoozesDeletionsAndTheClock)
{
    // The next ring as "alarm HH:mm", or "none".
    const auto next = [](const AlarmEngine& engine) -> std::string {
        if (!engine.NextRing()) {
            return "none";
        }
        const WallTime wall = WallTime::FromMinutes(engine.NextRing()->minute);
        return engine.NextRing()->alarm->id + ' ' + QTime(wall.hour, wall.minute).toString(u"HH:mm"_s).toStdString();
    };
    m_now = At("2012-12-01 06:00:00");
    const auto engine = Start({ Alarm("a", "2012-12-01 07:00:00"), Alarm("b", "2012-12-01 08:00:00") });
    QSignalSpy changed(engine.get(), &AlarmEngine::NextRingChanged);
    EXPECT_EQ(next(*engine), "a 07:00");

    Tick(*engine, "2012-12-01 06:30:00");
    EXPECT_EQ(changed.count(), 0) << "nothing changed";
    Tick(*engine, "2012-12-01 07:00:00");
    EXPECT_EQ(next(*engine), "b 08:00") << "a rang";
    engine->Snooze("a", AlarmMoment::At(At("2012-12-01 07:00:00")).wall.Minutes(), 0, 30, At("2012-12-01 07:00:10"));
    EXPECT_EQ(next(*engine), "a 07:30") << "snoozed";
    engine->Remove("a");
    EXPECT_EQ(next(*engine), "b 08:00") << "deleted";
    m_now = At("2012-12-01 07:10:00");
    engine->Rebuild({ Alarm("b", "2012-12-01 07:45:00") });
    EXPECT_EQ(next(*engine), "b 07:45") << "edited";
    EXPECT_EQ(changed.count(), 4);

    // Its minute passing unseen moves it on as a ring does; a clock set back brings it back.
    Tick(*engine, "2012-12-01 09:00:00");
    EXPECT_EQ(next(*engine), "none");
    Tick(*engine, "2012-12-01 07:20:00");
    EXPECT_EQ(next(*engine), "b 07:45");
    EXPECT_EQ(changed.count(), 6);
}

// A started engine wakes as each minute begins, and checks besides whenever an alarm may have become due within the
// present minute: at the start, when the alarms change and when a mute ends. None of those waits for the next minute.
TEST_F(AlarmEngineTest, StartedItChecksAtOnceWhenAlarmsChangeAndWhenAMuteEnds)
{
    const auto rang = [this](const char* id) {
        QCoreApplication::processEvents();
        return std::find_if(m_seen.begin(), m_seen.end(), [id](const Seen& seen) { return std::get<0>(seen) == id; })
            != m_seen.end();
    };
    AlarmRecord everyMinute = Alarm(Kind::Daily, "2001-01-01 07:00:00", 1);
    everyMinute.id = "r";
    m_now = At("2012-12-01 07:00:30");
    const auto engine = Start({ Alarm("a", "2012-12-01 07:00:00"), everyMinute });
    EXPECT_FALSE(rang("a")) << "not started yet";

    engine->Start();
    EXPECT_TRUE(engine->Ticking());
    EXPECT_TRUE(rang("a")) << "at the start";
    EXPECT_TRUE(rang("r"));

    m_seen.clear();
    engine->Rebuild({ Alarm("a", "2012-12-01 07:00:00"), everyMinute, Alarm("b", "2012-12-01 07:00:00") });
    EXPECT_TRUE(rang("b")) << "saved for the present minute";

    // The next minute's check came a moment before the end of the mute of the minute before.
    EXPECT_TRUE(Tick(*engine, "2012-12-01 07:01:00").empty());
    m_seen.clear();
    engine->OnTimer(*engine->MuteTimers().Find("r"));
    EXPECT_TRUE(rang("r")) << "when its mute ended";
}

} // namespace
