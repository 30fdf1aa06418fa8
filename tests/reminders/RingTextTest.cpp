#include <gtest/gtest.h>

#include "reminders/RingText.h"

namespace {

QString Bracketed(QStringView key)
{
    return u'[' + key.toString() + u']';
}

AlarmRecord Alarm(const char* time, bool everyday, bool weekly, bool monthly, int interval)
{
    AlarmRecord alarm;
    alarm.alarmTime = time;
    alarm.isEveryday = everyday;
    alarm.isPerWeek = weekly;
    alarm.isPerMonth = monthly;
    alarm.isRepeat = interval > 0;
    alarm.repeatInterval = interval;
    alarm.weekDays = "1,3,5";
    alarm.monthDays = "1,15";
    return alarm;
}

TEST(RingTextTest, DescribesEveryKindWithAndWithoutInterval)
{
    struct Case {
        AlarmRecord alarm;
        const char16_t* text;
    };
    const Case cases[] = {
        { Alarm("2012-12-01 07:05:00", false, false, false, 0), u"2012-12-01 07:05:00" },
        { Alarm("2012-12-01 07:05:00", false, false, false, 30), u"2012-12-01 07:05:00[intervals]30[loop_ring]" },
        { Alarm("2012-12-01 07:05:00", true, false, false, 0), u"[every_day]7:05" },
        { Alarm("2012-12-01 17:00:00", true, false, false, 90), u"[every_day]17:00[intervals]90[loop_ring]" },
        { Alarm("2012-12-01 07:05:00", false, false, true, 0), u"[per_month]1,15[hao]7:05" },
        { Alarm("2012-12-01 07:05:00", false, false, true, 5), u"[per_month]1,15[hao]7:05 [intervals]5[loop_ring]" },
        { Alarm("2012-12-01 07:05:00", false, true, false, 0), u"[weekly][mondays],[wednesdays],[fridays] 7:05" },
        { Alarm("2012-12-01 07:05:00", false, true, false, 10),
            u"[weekly][mondays],[wednesdays],[fridays] 7:05 [intervals]10[loop_ring]" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RingTimeText(c.alarm, Bracketed, Bracketed), QStringView(c.text));
    }
}

} // namespace
