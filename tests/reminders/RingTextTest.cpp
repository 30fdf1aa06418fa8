/*
 * Tests RingTimeText, which describes when an alarm rings. A one-off alarm gets its stored
 * timestamp, and a rule alarm gets its daily, weekly or monthly rule, with any repeat interval
 * appended. The words come from two text lookups passed in. The first test brackets each key to
 * show which keys appear and where; the second pads English words with blanks to check the
 * spacing.
 */
#include <gtest/gtest.h>

#include <map>

#include "reminders/RingText.h"

using namespace Qt::StringLiterals;

namespace {

// Turns a text key into "[key]", so the expected strings show exactly which key each piece comes
// from.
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
    // Both day lists are always set, and only the kind flags decide which one is read; for
    // example, weekDays 1,3,5 becomes mondays, wednesdays and fridays.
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
        // Rule texts drop the hour's leading zero, so 07:05 becomes 7:05, while a one-off alarm
        // keeps its full stored timestamp.
        EXPECT_EQ(RingTimeText(c.alarm, Bracketed, Bracketed), QStringView(c.text));
    }
}

// English texts come padded with a blank on each side, as Text gives them.
QString PaddedEnglish(QStringView key)
{
    static const std::map<QString, QString> kWords = { { u"every_day"_s, u"Every day at"_s },
        { u"weekly"_s, u"Every week on"_s }, { u"per_month"_s, u"On day"_s }, { u"hao"_s, u"of every month at"_s },
        { u"intervals"_s, u"then every"_s }, { u"loop_ring"_s, u"minutes"_s }, { u"mondays"_s, u"Mondays"_s },
        { u"wednesdays"_s, u"Wednesdays"_s }, { u"fridays"_s, u"Fridays"_s } };
    // kWords.at throws std::out_of_range for a key outside the table, so looking up an unexpected
    // key fails the test.
    return u' ' + kWords.at(key.toString()) + u' ';
}

TEST(RingTextTest, PaddedWordsJoinWithSingleBlanksAndCommasStayWithTheirDay)
{
    struct Case {
        AlarmRecord alarm;
        const char16_t* text;
    };
    const Case cases[] = {
        { Alarm("2012-12-01 17:00:00", true, false, false, 90), u"Every day at 17:00 then every 90 minutes" },
        { Alarm("2012-12-01 07:05:00", false, true, false, 10),
            u"Every week on Mondays, Wednesdays, Fridays 7:05 then every 10 minutes" },
        { Alarm("2012-12-01 07:05:00", false, false, true, 0), u"On day 1,15 of every month at 7:05" },
    };
    for (const Case& c : cases) {
        // The padding collapses: " Every week on " and " Mondays " meet with one blank, and each
        // comma attaches to the day before it.
        EXPECT_EQ(RingTimeText(c.alarm, PaddedEnglish, PaddedEnglish), QStringView(c.text));
    }
}

} // namespace
