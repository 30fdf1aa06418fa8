/*
 * Tests the alarm rules: reading stored alarm times, matching weekday and month-day lists,
 * deciding whether single and interval alarms are due at a moment, expiry of specified-date
 * alarms, snooze arithmetic and weekday naming. Text times become AlarmMoment values through At
 * and Moment. IsDue sends each record to IsDueInterval or IsDueSingle by its isRepeat flag.
 * CheckDue runs tables of such cases, tracing each row. A fixture switches the process time zone
 * to one with daylight saving and restores it afterwards, so the skipped-hour and repeated-hour
 * cases meet known clock changes.
 */
#include <ctime>

#include <gtest/gtest.h>

#include "alarms/AlarmRules.h"
#include "alarms/AlarmSamples.h"

using namespace Qt::StringLiterals;

namespace {

// Reads the strict stored form as local time, so the TZ setting decides the moment; text that does
// not fit the pattern gives an invalid QDateTime.
QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

AlarmMoment Moment(const char* text)
{
    return AlarmMoment::At(At(text));
}

// The branch follows isRepeat alone, not repeatInterval, so a record with isRepeat set and an
// interval of 0 still goes to IsDueInterval.
bool IsDue(const AlarmRecord& record, const char* now)
{
    return record.isRepeat ? IsDueInterval(record, Moment(now)) : IsDueSingle(record, Moment(now));
}

// One row of a due table: a trace name, the alarm, the present time as text and whether the alarm
// should be due then.
struct DueCase {
    const char* name;
    AlarmRecord alarm;
    const char* now;
    bool due;
};

void CheckDue(const std::vector<DueCase>& cases)
{
    for (const DueCase& c : cases) {
        // Without the trace a failure in a long table would not say which row and which moment
        // failed.
        SCOPED_TRACE(std::string(c.name) + " at " + c.now);
        EXPECT_EQ(IsDue(c.alarm, c.now), c.due);
    }
}

// Single-digit fields are accepted, but an hour of 24, an impossible date, a missing time,
// trailing text, a doubled space or a three-digit month are rejected, and a rejected text leaves
// hour and minute at -1.
TEST(AlarmRulesTest, ParseAlarmTimeReadsTheStoredForm)
{
    struct Case {
        const char* text;
        bool valid;
        int hour;
        int minute;
    };
    const Case cases[] = {
        { "2012-12-01 07:12:43", true, 7, 12 },
        { "2012-1-5 7:5:0", true, 7, 5 },
        { "2012-12-01 24:00:00", false, -1, -1 },
        { "2012-02-30 07:00:00", false, -1, -1 },
        { "2012-12-01", false, -1, -1 },
        { "2012-12-01 07:12:43x", false, -1, -1 },
        { "2012-12-01  07:12:43", false, -1, -1 },
        { "2012-123-01 07:12:43", false, -1, -1 },
        { "", false, -1, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const WallTime time = ParseAlarmTime(c.text);
        EXPECT_EQ(time.IsValid(), c.valid);
        EXPECT_EQ(time.hour, c.hour);
        EXPECT_EQ(time.minute, c.minute);
        // Weekday is -1 exactly when the time is invalid, so callers can test either.
        EXPECT_EQ(time.Weekday() == -1, !c.valid);
    }
}

// Month-day lists match only exact unpadded numbers split by bare commas: "05" and "1, 5" do not
// match day 5, and an empty list matches no day.
TEST(AlarmRulesTest, DayLists)
{
    EXPECT_TRUE(IsWeekdayListed("1,3,5", Moment("2012-12-05 08:30:00"))); // Wednesday
    EXPECT_FALSE(IsWeekdayListed("1,3,5", Moment("2012-12-06 08:30:00"))); // Thursday
    EXPECT_TRUE(IsWeekdayListed("7", Moment("2012-12-02 08:30:00"))); // Sunday
    EXPECT_FALSE(IsWeekdayListed("", Moment("2012-12-02 08:30:00")));
    EXPECT_TRUE(IsMonthDayListed("1,15,31", Moment("2012-12-31 08:30:00")));
    EXPECT_FALSE(IsMonthDayListed("1,15,31", Moment("2012-12-13 08:30:00")));
    EXPECT_FALSE(IsMonthDayListed("05", Moment("2012-12-05 08:30:00")));
    EXPECT_FALSE(IsMonthDayListed("1, 5", Moment("2012-12-05 08:30:00")));
    EXPECT_FALSE(IsMonthDayListed("", Moment("2012-12-05 08:30:00")));
}

// A date alarm compares date, hour and minute but never seconds, on either side, so it is due for
// the whole minute. Daily ignores the stored date. Weekly and monthly also need the present day
// listed, and "31" is not due on the last day of a 30-day month.
TEST(AlarmRulesTest, SingleAlarmsAreDueThroughoutTheirMinute)
{
    CheckDue({
        { "date", Alarm(Kind::Date, "2012-12-01 07:12:00"), "2012-12-01 07:12:00", true },
        { "date", Alarm(Kind::Date, "2012-12-01 07:12:00"), "2012-12-01 07:12:59", true },
        { "date", Alarm(Kind::Date, "2012-12-01 07:12:00"), "2012-12-01 07:11:59", false },
        { "date", Alarm(Kind::Date, "2012-12-01 07:12:00"), "2012-12-01 07:13:00", false },
        { "date", Alarm(Kind::Date, "2012-12-01 07:12:00"), "2012-12-02 07:12:00", false },
        { "date, seconds not compared", Alarm(Kind::Date, "2012-12-01 07:12:30"), "2012-12-01 07:12:00", true },
        { "daily, any date", Alarm(Kind::Daily, "2001-01-01 07:00:00"), "2012-12-01 07:00:00", true },
        { "daily", Alarm(Kind::Daily, "2001-01-01 07:00:00"), "2012-12-01 07:00:59", true },
        { "daily", Alarm(Kind::Daily, "2001-01-01 07:00:00"), "2012-12-01 07:01:00", false },
        { "weekly Mon Wed Fri", Alarm(Kind::Weekly, "2012-12-01 08:30:00", 0, "1,3,5"), "2012-12-03 08:30:10", true },
        { "weekly Mon Wed Fri", Alarm(Kind::Weekly, "2012-12-01 08:30:00", 0, "1,3,5"), "2012-12-04 08:30:10", false },
        { "weekly Sunday", Alarm(Kind::Weekly, "2012-12-01 08:30:00", 0, "7"), "2012-12-02 08:30:00", true },
        { "weekly empty", Alarm(Kind::Weekly, "2012-12-01 08:30:00", 0, ""), "2012-12-02 08:30:00", false },
        { "monthly 31 in November", Alarm(Kind::Monthly, "2012-12-01 08:30:00", 0, "31"), "2012-11-30 08:30:00",
            false },
        { "monthly 1,15,31", Alarm(Kind::Monthly, "2012-12-01 08:30:00", 0, "1,15,31"), "2012-12-31 08:30:00", true },
        { "monthly leading zero", Alarm(Kind::Monthly, "2012-12-01 08:30:00", 0, "05"), "2012-12-05 08:30:00", false },
        { "unreadable time", Alarm(Kind::Daily, "7:00"), "2012-12-01 07:00:00", false },
    });
}

// An interval alarm is due at its start minute and at every whole interval after it, but only
// until the day ends. From 07:00 every 30, 07:30:40 is minute 450, and 450 - 420 = 30 is a whole
// interval, so it is due. 07:15 is off by 15, so it is not. From 22:00 every 45, 00:15 next day
// would be 135 minutes on, three whole intervals, yet it is not due because it falls on the next
// day.
TEST(AlarmRulesTest, IntervalAlarmsRingEveryIntervalUntilTheDayEnds)
{
    const AlarmRecord daily30 = Alarm(Kind::Daily, "2001-01-01 07:00:00", 30);
    const AlarmRecord date45 = Alarm(Kind::Date, "2012-12-01 22:00:00", 45);
    const AlarmRecord every1 = Alarm(Kind::Daily, "2001-01-01 23:57:00", 1);
    CheckDue({
        { "daily 30", daily30, "2012-12-01 06:59:59", false },
        { "daily 30", daily30, "2012-12-01 07:00:00", true },
        { "daily 30", daily30, "2012-12-01 07:15:00", false },
        { "daily 30", daily30, "2012-12-01 07:30:40", true },
        { "daily 30", daily30, "2012-12-01 08:00:00", true },
        { "daily 30", daily30, "2012-12-01 23:30:00", true },
        { "daily 30", daily30, "2012-12-02 00:00:00", false },
        { "daily 30 next day", daily30, "2012-12-02 07:00:00", true },
        { "date 45", date45, "2012-12-01 22:00:00", true },
        { "date 45", date45, "2012-12-01 22:45:00", true },
        { "date 45", date45, "2012-12-01 23:30:00", true },
        { "date 45", date45, "2012-12-01 23:15:00", false },
        { "date 45 after midnight", date45, "2012-12-02 00:15:00", false },
        { "every minute", every1, "2012-12-01 23:58:00", true },
        { "every minute", every1, "2012-12-01 23:59:30", true },
        { "every minute", every1, "2012-12-01 23:56:00", false },
        { "weekly interval on an unlisted day", Alarm(Kind::Weekly, "2001-01-01 07:00:00", 30, "1"),
            "2012-12-04 07:30:00", false },
        { "monthly interval", Alarm(Kind::Monthly, "2001-01-01 07:00:00", 60, "1"), "2012-12-01 09:00:00", true },
    });
}

TEST(AlarmRulesTest, IntervalBelowOneMinuteRingsOnlyAtItsTime)
{
    // Built with interval 1 so that isRepeat is set; the interval is then forced to 0.
    AlarmRecord broken = Alarm(Kind::Daily, "2001-01-01 07:00:00", 1);
    broken.repeatInterval = 0;
    // With an interval below one minute the alarm is due only at its own minute, never at later
    // ones.
    CheckDue({
        { "interval 0", broken, "2012-12-01 07:00:00", true },
        { "interval 0", broken, "2012-12-01 07:01:00", false },
    });
}

// Only specified-date alarms expire. A single one expires from its own minute on, so at 07:00:00
// it is already expired. An interval one lives to the end of its day and is expired from the next
// midnight, over months and years. An unreadable time counts as expired. Daily and weekly alarms
// never expire.
TEST(AlarmRulesTest, ExpiryOfSpecifiedDateAlarms)
{
    struct Case {
        const char* name;
        AlarmRecord alarm;
        const char* now;
        bool expired;
    };
    const AlarmRecord single = Alarm(Kind::Date, "2012-12-01 07:00:00");
    const AlarmRecord interval = Alarm(Kind::Date, "2012-03-05 07:00:00", 30);
    const Case cases[] = {
        { "single before", single, "2012-12-01 06:59:59", false },
        { "single at", single, "2012-12-01 07:00:00", true },
        { "single after", single, "2013-01-01 00:00:00", true },
        { "unreadable", Alarm(Kind::Date, "never"), "2012-12-01 07:00:00", true },
        { "interval on its day", interval, "2012-03-05 23:59:59", false },
        { "interval next day", interval, "2012-03-06 00:00:00", true },
        { "interval two days on", interval, "2012-03-07 12:00:00", true },
        { "interval next month", interval, "2012-04-20 12:00:00", true },
        { "interval months on", interval, "2012-05-20 12:00:00", true },
        { "interval before", interval, "2012-03-04 12:00:00", false },
        { "interval across the year", Alarm(Kind::Date, "2012-12-31 07:00:00", 30), "2013-01-01 00:00:00", true },
        { "daily never", Alarm(Kind::Daily, "2001-01-01 07:00:00"), "2012-12-01 07:00:00", false },
        { "weekly never", Alarm(Kind::Weekly, "2001-01-01 07:00:00", 0, "1"), "2012-12-01 07:00:00", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + c.now);
        EXPECT_EQ(IsExpired(c.alarm, Moment(c.now)), c.expired);
    }
}

// SnoozeMinute counts the delay from the ring minute while that result has not yet begun at the
// press, otherwise from the minute of the press. Rung 07:00 with 1 minute and pressed 07:03:10
// gives 07:03 + 1 = 07:04. With 3 minutes, 07:03 has begun by 07:03:40, so 07:03 + 3 = 07:06.
TEST(AlarmRulesTest, SnoozeCountsFromTheRingUnlessThatMomentHasBegun)
{
    struct Case {
        const char* name;
        const char* rung;
        int hours;
        int minutes;
        const char* pressed;
        const char* rings;
    };
    const Case cases[] = {
        { "pressed at once", "2012-12-01 07:00:00", 0, 10, "2012-12-01 07:00:20", "2012-12-01 07:10:00" },
        { "pressed late, still ahead", "2012-12-01 07:00:00", 0, 10, "2012-12-01 07:05:00", "2012-12-01 07:10:00" },
        { "pressed after it", "2012-12-01 07:00:00", 0, 1, "2012-12-01 07:03:10", "2012-12-01 07:04:00" },
        { "pressed in its minute", "2012-12-01 07:00:00", 0, 3, "2012-12-01 07:03:40", "2012-12-01 07:06:00" },
        { "over midnight", "2012-12-31 23:30:00", 23, 59, "2012-12-31 23:30:05", "2013-01-01 23:29:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wall times are compared as whole-minute counts, so seconds play no part.
        const qint64 rung = Moment(c.rung).wall.Minutes();
        EXPECT_EQ(SnoozeMinute(rung, c.hours, c.minutes, Moment(c.pressed).wall), Moment(c.rings).wall.Minutes());
    }
    // FromMinutes rebuilds a wall time from a minute count, so 23:29:40 comes back as 23:29:00.
    const WallTime back = WallTime::FromMinutes(Moment("2013-01-01 23:29:40").wall.Minutes());
    EXPECT_EQ(back.Seconds(), Moment("2013-01-01 23:29:00").wall.Seconds());
}

TEST(AlarmRulesTest, NamedWeekdaysKeepsTheSeparators)
{
    // The lambda wraps each looked-up key in spaces, so the result shows that NamedWeekdays puts
    // bare commas between names and adds nothing else; an empty list gives a null QString.
    const auto text = [](QStringView key) { return u' ' + key.toString() + u' '; };
    EXPECT_EQ(NamedWeekdays("1,3,5", text), u" mondays , wednesdays , fridays "_s);
    EXPECT_EQ(NamedWeekdays("7", text), u" sundays "_s);
    EXPECT_EQ(NamedWeekdays("", text), QString());
}

// Clocks in Berlin went forward on 2027-03-28 at 02:00 (to 03:00) and go back on 2027-10-31 at 03:00 (to 02:00).
class DaylightSavingTest : public ::testing::Test {
protected:
    // Saves TZ, then sets the zone and calls tzset so that the C library's local-time conversions,
    // and Qt's through them, see it before any case runs.
    DaylightSavingTest()
        : m_savedTz(qgetenv("TZ"))
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    ~DaylightSavingTest() override
    {
        // Puts the saved TZ back, so later tests run in the zone they started with.
        qputenv("TZ", m_savedTz);
        tzset();
    }

    QByteArray m_savedTz;
};

// In the skipped hour, wall minutes 120 to 179 (02:00 to 02:59) do not exist. The moment at 03:00
// carries that gap, and an alarm whose time falls inside it is due in the 03:00 minute only, not
// at 03:01. On the next day it rings at its own time again. An interval from 02:15 every 60 rings
// at 03:00 for its skipped start and at 03:15 as 02:15 + 60.
TEST_F(DaylightSavingTest, TimeInTheSkippedHourRingsInTheFirstMinuteAfterIt)
{
    const AlarmMoment at3 = Moment("2027-03-28 03:00:00");
    // ASSERT stops the test if the zone is not the expected one, since every due row below depends
    // on this gap.
    ASSERT_EQ(at3.gapFirstMinute, 120);
    ASSERT_EQ(at3.gapEndMinute, 180);
    CheckDue({
        { "daily 02:30", Alarm(Kind::Daily, "2001-01-01 02:30:00"), "2027-03-28 01:59:00", false },
        { "daily 02:30", Alarm(Kind::Daily, "2001-01-01 02:30:00"), "2027-03-28 03:00:00", true },
        { "daily 02:30", Alarm(Kind::Daily, "2001-01-01 02:30:00"), "2027-03-28 03:01:00", false },
        { "daily 02:30 next day", Alarm(Kind::Daily, "2001-01-01 02:30:00"), "2027-03-29 02:30:00", true },
        { "date 02:00", Alarm(Kind::Date, "2027-03-28 02:00:00"), "2027-03-28 03:00:30", true },
        { "daily 03:00 itself", Alarm(Kind::Daily, "2001-01-01 03:00:00"), "2027-03-28 03:00:00", true },
        { "interval from 02:15", Alarm(Kind::Daily, "2001-01-01 02:15:00", 60), "2027-03-28 03:00:00", true },
        { "interval from 02:15", Alarm(Kind::Daily, "2001-01-01 02:15:00", 60), "2027-03-28 03:15:00", true },
    });
}

TEST_F(DaylightSavingTest, RepeatedHourIsTheSameWallMinuteInBothPasses)
{
    // The rule finds the alarm due in both passes; the checker rings only the first it sees (AlarmCheckerTest), so a
    // program started during the second pass still rings.
    const AlarmRecord daily = Alarm(Kind::Daily, "2001-01-01 02:30:00");
    // 00:30 UTC is the first 02:30 in summer time (UTC+2); building it from UTC picks that pass
    // without ambiguity.
    const QDateTime firstPass = QDateTime(QDate(2027, 10, 31), QTime(0, 30), Qt::UTC).toLocalTime();
    ASSERT_EQ(firstPass.time(), QTime(2, 30));
    // One real hour later the clock reads 02:30 again, now at UTC+1.
    const QDateTime secondPass = firstPass.addSecs(3600);
    ASSERT_EQ(secondPass.time(), firstPass.time());
    EXPECT_TRUE(IsDueSingle(daily, AlarmMoment::At(firstPass)));
    EXPECT_TRUE(IsDueSingle(daily, AlarmMoment::At(secondPass)));
    // Both passes give the same wall-minute count, so the rule cannot tell them apart.
    EXPECT_EQ(AlarmMoment::At(firstPass).wall.Minutes(), AlarmMoment::At(secondPass).wall.Minutes());
}

} // namespace
