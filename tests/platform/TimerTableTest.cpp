/*
 * Tests TimerTable against a clock moved by hand, then once against the system's own timers.
 * ManualTimeSource stands in for the table's TimeSource: the table asks it for one-shot or
 * repeating wake-ups, and Advance fires them in order of their due time while moving the clock.
 * NewTable ties each new table's handler to the fixture, so every tick is recorded with the
 * clock's time and may then run the test's onTick. The cases cover the delay to the next second,
 * once-a-second ticking despite early or late wake-ups, longer periods, restarts, stops from
 * inside the handler and the cancelling done when a table ends.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include <QList>
#include <QTest>

#include "platform/TimerTable.h"

namespace {

// Mid-second, so the first aligned wake-up is not due at once.
constexpr qint64 kStartMs = 1'700'000'000'500;

// A wall clock moved by hand. Wake-ups come while Advance passes their moment, early by a share of their delay or
// late by a fixed time when asked, as the timers of a busy system do.
class ManualTimeSource final : public TimerTable::TimeSource {
public:
    qint64 NowMs() const override { return m_nowMs; }
    int WakeOnce(int delayMs, std::function<void()> onWake) override { return Add(delayMs, 0, std::move(onWake)); }
    int WakeEvery(int periodMs, std::function<void()> onWake) override
    {
        return Add(periodMs, periodMs, std::move(onWake));
    }
    void Cancel(int wake) override { m_wakes.erase(wake); }

    void Advance(qint64 ms)
    {
        const qint64 end = m_nowMs + ms;
        // Each pass takes the earliest wake-up due no later than end, so wake-ups added by a
        // handler during Advance still fire in this call if they fall due in time; the cap ends
        // the test when a handler keeps adding wake-ups due before end.
        for (int made = 0;; ++made) {
            ASSERT_LT(made, 100000) << "wake-ups keep coming without the clock moving on";
            const auto next = std::min_element(m_wakes.begin(), m_wakes.end(),
                [](const auto& a, const auto& b) { return a.second.dueMs < b.second.dueMs; });
            if (next == m_wakes.end() || next->second.dueMs > end) {
                break;
            }
            // The clock only moves forward, even for a wake-up whose due time lies before now.
            m_nowMs = std::max(m_nowMs, next->second.dueMs);
            // Copied because the erase below destroys the entry, and the call may add or cancel
            // wake-ups and so leave next pointing at nothing.
            const std::function<void()> call = next->second.onWake;
            if (next->second.periodMs > 0) {
                // A repeating wake-up moves on from its last due time, not from now, so
                // earlyPercent and lateMs shift only its first due time.
                next->second.dueMs += next->second.periodMs;
            } else {
                m_wakes.erase(next);
            }
            call();
        }
        // The clock ends at end even when nothing was due.
        m_nowMs = end;
    }

    qsizetype Pending() const { return qsizetype(m_wakes.size()); }

    int earlyPercent = 0;
    int lateMs = 0;

private:
    struct Wake {
        qint64 dueMs;
        int periodMs;
        std::function<void()> onWake;
    };

    int Add(int delayMs, int periodMs, std::function<void()> onWake)
    {
        // With a delay of 1000 and earlyPercent 5 the wake-up is due at now + 950; with lateMs 40
        // instead it is due at now + 1040; integer division drops any fraction.
        const qint64 due = m_nowMs + delayMs - delayMs * earlyPercent / 100 + lateMs;
        m_wakes.emplace(m_nextWake, Wake { due, periodMs, std::move(onWake) });
        // Numbers start at 1 and are never reused, so cancelling a wake-up that has already ended
        // erases nothing.
        return m_nextWake++;
    }

    qint64 m_nowMs = kStartMs;
    std::map<int, Wake> m_wakes;
    int m_nextWake = 1;
};

struct Tick {
    int id;
    qint64 atMs;
};

class TimerTableTest : public ::testing::Test {
protected:
    // The table's handler records each tick and then does whatever the test sets in onTick.
    std::unique_ptr<TimerTable> NewTable()
    {
        // The handler captures the fixture, so a table must end before the fixture does.
        return std::make_unique<TimerTable>(
            [this](int id) {
                ticks.append({ id, source.NowMs() });
                if (onTick) {
                    onTick(id);
                }
            },
            source);
    }

    ManualTimeSource source;
    QList<Tick> ticks;
    std::function<void(int id)> onTick;
};

TEST_F(TimerTableTest, DelayLandsJustAfterTheNextSecond)
{
    struct Case {
        qint64 nowMs;
        int delay;
    };
    // The delays land 3 ms past the next whole second: from 1500 the next second is 2000, and 2000
    // + 3 - 1500 = 503; at exactly 1000 the next one is 2000, giving 1003.
    const Case cases[] = { { 1000, 1003 }, { 1001, 1002 }, { 1500, 503 }, { 1999, 4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nowMs);
        EXPECT_EQ(TimerTable::DelayToNextSecond(c.nowMs), c.delay);
    }
}

TEST_F(TimerTableTest, SecondTimerTicksOnceInEveryWallClockSecondHoweverItsWakeUpsMiss)
{
    struct Case {
        const char* name;
        int earlyPercent;
        int lateMs;
    };
    const Case cases[] = {
        { "on time", 0, 0 },
        { "early by 5 %", 5, 0 },
        { "early by half", 50, 0 },
        { "late by 40 ms", 0, 40 },
        { "late by 400 ms", 0, 400 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ticks.clear();
        source.earlyPercent = c.earlyPercent;
        source.lateMs = c.lateMs;
        // The clock carries over from one case to the next; each case advances it by 5000, so it
        // always starts 500 ms into a second.
        const qint64 firstSecond = source.NowMs() / 1000 + 1;
        // Declared inside the loop, so each case's table ends with its iteration and cancels its
        // wake-ups.
        auto timers = NewTable();
        timers->Start(2, 1000);
        source.Advance(5000);

        ASSERT_EQ(ticks.size(), 5);
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ticks[i].id, 2);
            EXPECT_EQ(ticks[i].atMs / 1000, firstSecond + i);
            // A tick may come the 3 ms of the aligned delay, plus the fixed lateness, after the
            // second begins.
            EXPECT_LE(ticks[i].atMs % 1000, c.lateMs + 5);
        }
    }
}

TEST_F(TimerTableTest, LongerPeriodsRepeatFromTheirStartWithoutAlignment)
{
    auto timers = NewTable();
    timers->Start(7, 60000);
    source.Advance(180000);
    ASSERT_EQ(ticks.size(), 3);
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].id, 7);
        // Starting at 500 ms into a second, each tick stays at 500 ms into its second, so these
        // ticks are not moved to whole seconds.
        EXPECT_EQ(ticks[i].atMs, kStartMs + 60000 * (i + 1)) << i;
    }
}

TEST_F(TimerTableTest, StartingARunningNumberReplacesItsTimer)
{
    auto timers = NewTable();
    timers->Start(168, 20);
    timers->Start(168, 30);
    // Restarting number 168 cancelled its first wake-up.
    EXPECT_EQ(source.Pending(), 1);
    // Had the first start of 20 ms held, a tick would have come by now.
    source.Advance(25);
    EXPECT_TRUE(ticks.isEmpty());
    source.Advance(5);
    ASSERT_EQ(ticks.size(), 1);
    EXPECT_EQ(ticks[0].atMs, kStartMs + 30);
}

TEST_F(TimerTableTest, HandlerMayStopOrRestartItsOwnTimer)
{
    struct Case {
        const char* name;
        int periodMs;
        bool restart;
        int ticksIn3Periods;
    };
    const Case cases[] = {
        { "second timer stopped", 1000, false, 1 },
        { "second timer restarted", 1000, true, 3 },
        { "minute timer stopped", 60000, false, 1 },
        { "minute timer restarted", 60000, true, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ticks.clear();
        auto timers = NewTable();
        // Captures c and timers by reference, so it acts on this case's table from inside that
        // table's handler.
        onTick = [&](int id) {
            if (c.restart) {
                timers->Start(id, c.periodMs);
            } else {
                timers->Stop(id);
            }
        };
        timers->Start(5, c.periodMs);
        source.Advance(3 * c.periodMs);
        EXPECT_EQ(ticks.size(), c.ticksIn3Periods);
        EXPECT_EQ(timers->IsRunning(5), c.restart);
        EXPECT_EQ(source.Pending(), c.restart ? 1 : 0);
        // The table ends before onTick is cleared, since onTick refers to it.
        timers.reset();
        onTick = nullptr;
    }
}

TEST_F(TimerTableTest, StopAndTheTablesEndLeaveNoWakeUpBehind)
{
    auto timers = NewTable();
    timers->Start(1, 1000);
    timers->Start(2, 60000);
    timers->Stop(1);
    EXPECT_FALSE(timers->IsRunning(1));
    EXPECT_TRUE(timers->IsRunning(2));
    EXPECT_EQ(source.Pending(), 1);

    timers.reset();
    // Ending the table cancels the wake-up still pending for number 2.
    EXPECT_EQ(source.Pending(), 0);
    source.Advance(120000);
    EXPECT_TRUE(ticks.isEmpty());
}

// The one test on real timers: the table's own source drives both kinds of timer, and a timer may end itself.
TEST(TimerTableSystemTest, RunsOnTheSystemTimersByDefault)
{
    int fastTicks = 0;
    int secondTicks = 0;
    TimerTable timers([&](int id) {
        // The fast timer stops itself on its second tick.
        if (id == 1 && ++fastTicks % 2 == 0) {
            timers.Stop(1);
        }
        if (id == 2) {
            ++secondTicks;
            timers.Stop(2);
        }
    });
    timers.Start(1, 10);
    timers.Start(2, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fastTicks == 2 && secondTicks == 1; }, 5000));
    EXPECT_FALSE(timers.IsRunning(1));
    EXPECT_FALSE(timers.IsRunning(2));

    // The timers of ended wake-ups serve the next ones: a second round ticks as the first did, and a stopped second
    // timer stays silent.
    timers.Start(2, 1000);
    // Stopped before its first wake-up; the wait further down lasts beyond a second to show that
    // it stays silent.
    timers.Stop(2);
    timers.Start(1, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fastTicks == 4; }, 5000));
    QTest::qWait(1100);
    EXPECT_EQ(fastTicks, 4);
    EXPECT_EQ(secondTicks, 1);
}

} // namespace
