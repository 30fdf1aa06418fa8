#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "platform/WallClockTimer.h"

namespace {

TEST(WallClockTimerTest, WakesOnceAtItsMomentAndOnlyAtTheLastOneSet)
{
    WallClockTimer timer;
    QSignalSpy timeout(&timer, &WallClockTimer::Timeout);
    QElapsedTimer clock;
    clock.start();
    timer.Start(5000);
    // A new moment replaces the first.
    timer.Start(150);
    EXPECT_TRUE(timer.IsActive());
    ASSERT_TRUE(timeout.wait(3000));
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_FALSE(timer.IsActive());
    QTest::qWait(300);
    EXPECT_EQ(timeout.count(), 1);
}

// Without a wall-clock timer from the system, an ordinary one keeps the promise to wake: alarms still ring.
TEST(WallClockTimerTest, WithoutTheSystemTimerAnOrdinaryOneWakes)
{
    const std::unique_ptr<WallClockTimer> timer = WallClockTimer::WithoutSystemTimer();
    QSignalSpy timeout(timer.get(), &WallClockTimer::Timeout);
    timer->Start(5000);
    timer->Start(100);
    EXPECT_TRUE(timer->IsActive());
    ASSERT_TRUE(timeout.wait(3000));
    EXPECT_FALSE(timer->IsActive());
    timer->Start(100);
    timer->Stop();
    QTest::qWait(300);
    EXPECT_EQ(timeout.count(), 1);
}

TEST(WallClockTimerTest, AStoppedTimerStaysQuiet)
{
    WallClockTimer timer;
    QSignalSpy timeout(&timer, &WallClockTimer::Timeout);
    timer.Start(100);
    timer.Stop();
    QTest::qWait(300);
    EXPECT_EQ(timeout.count(), 0);
    // A moment already past wakes at once.
    timer.Start(-1000);
    EXPECT_TRUE(timeout.wait(1000));
}

} // namespace
