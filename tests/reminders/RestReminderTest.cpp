#include <gtest/gtest.h>

#include <QDateTime>

#include "reminders/RestReminder.h"
#include "store/SettingMirrors.h"

namespace {

class RestReminderTest : public ::testing::Test {
protected:
    // Runs ticks minute ticks and returns the ticks (counted from 1) at which a reminder opened.
    std::vector<int> Run(int ticks)
    {
        std::vector<int> opened;
        for (int tick = 1; tick <= ticks; ++tick) {
            m_ticks = tick;
            m_reminder.Tick(QDateTime());
        }
        for (int at : m_opened) {
            opened.push_back(at);
        }
        m_opened.clear();
        return opened;
    }

    SettingMirrors m_mirrors = [] {
        SettingMirrors mirrors;
        mirrors.restRemind = true;
        return mirrors;
    }();
    int m_ticks = 0;
    std::vector<int> m_opened;
    std::vector<int> m_worked;
    RestReminder m_reminder { m_mirrors, [this](int worked) {
                                 m_opened.push_back(m_ticks);
                                 m_worked.push_back(worked);
                             } };
};

TEST_F(RestReminderTest, OpensEveryIntervalOfMinuteTicks)
{
    EXPECT_EQ(Run(180), (std::vector<int> { 60, 120, 180 }));
    m_mirrors.restRemindInterval = 2;
    EXPECT_EQ(Run(240), (std::vector<int> { 120, 240 }));
}

TEST_F(RestReminderTest, TicksWithTheReminderOffDoNotCount)
{
    Run(50);
    m_mirrors.restRemind = false;
    EXPECT_TRUE(Run(500).empty());
    EXPECT_EQ(m_reminder.Count(), 50);
    m_mirrors.restRemind = true;
    EXPECT_EQ(Run(10), std::vector<int> { 10 });
    EXPECT_EQ(m_reminder.Count(), 0);
}

TEST_F(RestReminderTest, AShorterIntervalAlreadyReachedOpensAtTheNextTick)
{
    m_mirrors.restRemindInterval = 5;
    EXPECT_TRUE(Run(70).empty());
    m_mirrors.restRemindInterval = 1;
    EXPECT_EQ(Run(1), std::vector<int> { 1 });
    EXPECT_EQ(Run(60), std::vector<int> { 60 });
}

TEST_F(RestReminderTest, PutOffComesBackInFiveMinutesSkippedWaitsTheIntervalAndOnlyABreakEndsTheWork)
{
    EXPECT_EQ(Run(60), std::vector<int> { 60 });
    // Put off two minutes after it opened: it comes back five minutes later.
    Run(2);
    m_reminder.Choose(RestChoice::PutOff);
    EXPECT_EQ(Run(5), std::vector<int> { 5 });
    // Skipped: the whole interval again, and the minutes of work go on adding up.
    m_reminder.Choose(RestChoice::Skipped);
    EXPECT_EQ(Run(60), std::vector<int> { 60 });
    EXPECT_EQ(m_worked, (std::vector<int> { 60, 67, 127 }));
    // The break taken: the work counts from then.
    m_reminder.Choose(RestChoice::Rested);
    m_worked.clear();
    EXPECT_EQ(Run(60), std::vector<int> { 60 });
    EXPECT_EQ(m_worked, std::vector<int> { 60 });
}

TEST_F(RestReminderTest, AnIntervalBelowOneHourCountsAsOneHour)
{
    m_mirrors.restRemindInterval = 0;
    EXPECT_EQ(Run(120), (std::vector<int> { 60, 120 }));
}

// A night in the quiet hours is a break: no veil at 23:30 or at 03:00, and the next one a whole interval after
// they end, counting the work from then.
TEST_F(RestReminderTest, TheQuietHoursOpenNothingAndCountAsABreak)
{
    m_mirrors.quietHours = { true, QTime(23, 0), QTime(7, 0) };
    QDateTime now(QDate(2026, 12, 11), QTime(22, 30));
    std::vector<QDateTime> opened;
    RestReminder reminder(m_mirrors, [&](int worked) {
        opened.push_back(now);
        m_worked.push_back(worked);
    });
    // From 22:30 to 08:30 of the next day, a tick a minute.
    for (; now < QDateTime(QDate(2026, 12, 12), QTime(8, 30)); now = now.addSecs(60)) {
        reminder.Tick(now);
    }
    EXPECT_EQ(opened, (std::vector<QDateTime> { QDateTime(QDate(2026, 12, 12), QTime(7, 59)) }));
    EXPECT_EQ(m_worked, std::vector<int> { 60 });
}

} // namespace
