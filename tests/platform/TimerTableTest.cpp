#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>

#include "platform/TimerTable.h"

namespace {

TEST(TimerTableTest, DelayLandsJustAfterTheNextSecond)
{
    struct Case {
        qint64 nowMs;
        int delay;
    };
    const Case cases[] = { { 1000, 1003 }, { 1001, 1002 }, { 1500, 503 }, { 1999, 4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nowMs);
        EXPECT_EQ(TimerTable::DelayToNextSecond(c.nowMs), c.delay);
    }
}

TEST(TimerTableTest, SecondTicksFollowTheWallClockSecondByStep)
{
    QList<qint64> ticks;
    TimerTable timers([&](int id) {
        EXPECT_EQ(id, 2);
        ticks.append(QDateTime::currentMSecsSinceEpoch());
    });
    timers.Start(2, 1000);
    EXPECT_TRUE(timers.IsRunning(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 3; }, 5000));
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        // Early in its second, and one second after the tick before.
        EXPECT_LT(ticks[i] % 1000, 200) << i;
        if (i > 0) {
            EXPECT_EQ(ticks[i] / 1000, ticks[i - 1] / 1000 + 1) << i;
        }
    }
}

TEST(TimerTableTest, StartReplacesAndStopEndsATimer)
{
    int ticks = 0;
    TimerTable timers([&](int id) {
        ++ticks;
        // A handler may stop its own timer, as a once-only timer does.
        timers.Stop(id);
    });
    timers.Start(168, 20);
    timers.Start(168, 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks == 1; }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timers.IsRunning(168));
}

} // namespace
