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

    SettingMirrors m_mirrors { false, false, true, 1 };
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

} // namespace
