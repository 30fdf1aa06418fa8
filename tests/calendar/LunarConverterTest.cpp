/*
 * Tests LunarConverter in both directions: SolarToLunar turns a Gregorian date into a lunar year,
 * month, day and leap flag, and LunarToSolar turns that back into a Gregorian date with its day of
 * the week. The table-driven cases fill the output with a sentinel record first, so a failing case
 * can show that its output was left as it was. The last test walks every day the table covers and
 * sends the first and last day of each lunar month back through LunarToSolar.
 */
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "calendar/LunarConverter.h"
#include "calendar/CivilDate.h"

namespace {

// Sets only the six date and time fields, narrowed to std::uint16_t. dayOfWeek and milliseconds
// keep whatever DateRecord itself gives them, and Equal compares those too.
DateRecord Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    DateRecord date;
    date.year = std::uint16_t(year);
    date.month = std::uint16_t(month);
    date.day = std::uint16_t(day);
    date.hour = std::uint16_t(hour);
    date.minute = std::uint16_t(minute);
    date.second = std::uint16_t(second);
    return date;
}

// A record no conversion writes, to see that a failure leaves its output alone.
DateRecord Untouched()
{
    return Date(7777, 7, 7, 7, 7, 7);
}

// All eight fields are compared, so a conversion that writes a field the expected record does not
// set makes the case fail.
bool Equal(const DateRecord& a, const DateRecord& b)
{
    return a.year == b.year && a.month == b.month && a.dayOfWeek == b.dayOfWeek && a.day == b.day && a.hour == b.hour
        && a.minute == b.minute && a.second == b.second && a.milliseconds == b.milliseconds;
}

TEST(LunarConverterTest, SolarToLunar)
{
    struct Case {
        int y, m, d;
        bool ok;
        int year, month, day;
        bool leap;
    };
    // Each row holds the Gregorian input, whether the conversion succeeds, and the expected lunar
    // date and leap flag. For example, 2020-05-23 is day 1 of the leap fourth month, one month
    // after the regular fourth month began on 2020-04-23.
    const Case cases[] = {
        { 1921, 2, 8, true, 1921, 1, 1, false },
        { 2012, 1, 23, true, 2012, 1, 1, false },
        { 2012, 12, 8, true, 2012, 10, 25, false },
        { 2020, 4, 23, true, 2020, 4, 1, false },
        { 2020, 5, 23, true, 2020, 4, 1, true },
        { 2020, 6, 20, true, 2020, 4, 29, true },
        { 2020, 6, 21, true, 2020, 5, 1, false },
        // Lunar 1989 and 2013 size their months apart from the 1901-2050 tables.
        { 1989, 8, 1, true, 1989, 6, 30, false },
        { 2013, 6, 8, true, 2013, 5, 1, false },
        { 2021, 2, 11, true, 2020, 12, 30, false },
        // After the last lunar year of the table.
        { 2021, 2, 12, false, 0, 0, 0, false },
        // Before its first: 1921-02-07 would read as day 0 of the first month.
        { 1921, 2, 7, false, 0, 0, 0, false },
        { 1921, 1, 1, false, 0, 0, 0, false },
        { 1900, 6, 1, false, 0, 0, 0, false },
        // No date.
        { 2012, 2, 30, false, 0, 0, 0, false },
        { 2012, 13, 1, false, 0, 0, 0, false },
        { 2012, 0, 1, false, 0, 0, 0, false },
    };
    const LunarConverter convert;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << '-' << c.m << '-' << c.d);
        DateRecord lunar = Untouched();
        // Starts as true so that the failing cases can show the flag was not cleared.
        bool leap = true;
        // The input carries 9:30, but the expected record has hour and minute 0, so SolarToLunar
        // must not copy the time of day into the lunar record.
        ASSERT_EQ(convert.SolarToLunar(Date(c.y, c.m, c.d, 9, 30), lunar, leap), c.ok);
        if (c.ok) {
            EXPECT_TRUE(Equal(lunar, Date(c.year, c.month, c.day)));
            EXPECT_EQ(leap, c.leap);
        } else {
            EXPECT_TRUE(Equal(lunar, Untouched()));
            EXPECT_TRUE(leap);
        }
    }
}

TEST(LunarConverterTest, LunarToSolar)
{
    struct Case {
        DateRecord lunar;
        bool leap;
        bool ok;
        int y, m, d, weekday;
    };
    // The weekday is counted from 0 for Sunday to 6 for Saturday: 2013-02-10, a Sunday, expects 0,
    // and 2020-01-25, a Saturday, expects 6.
    const Case cases[] = {
        { Date(2013, 1, 1), false, true, 2013, 2, 10, 0 },
        { Date(2020, 1, 1), false, true, 2020, 1, 25, 6 },
        { Date(1922, 1, 1), false, true, 1922, 1, 28, 6 },
        { Date(2020, 4, 1), false, true, 2020, 4, 23, 4 },
        { Date(2020, 4, 1), true, true, 2020, 5, 23, 6 },
        { Date(2020, 12, 30), false, true, 2021, 2, 11, 4 },
        // Beyond the table.
        { Date(2021, 1, 1), false, false, 0, 0, 0, 0 },
        // Its numbers form no Gregorian date.
        { Date(2012, 2, 30), false, false, 0, 0, 0, 0 },
        { Date(2012, 1, 1, 24), false, false, 0, 0, 0, 0 },
        { Date(2012, 1, 1, 0, 60), false, false, 0, 0, 0, 0 },
        // Lunar 2013 has no leap month, so none of the 100 days matches.
        { Date(2013, 4, 1), true, false, 0, 0, 0, 0 },
        // The search would start before the table's first day.
        { Date(1921, 1, 1), false, false, 0, 0, 0, 0 },
    };
    const LunarConverter convert;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lunar.year << '-' << c.lunar.month << '-' << c.lunar.day << " leap "
                                        << c.leap << " hour " << c.lunar.hour);
        // The sentinel shows whether a failed conversion wrote to the result.
        DateRecord result = Untouched();
        ASSERT_EQ(convert.LunarToSolar(c.lunar, c.leap, result), c.ok);
        if (c.ok) {
            DateRecord expected = Date(c.y, c.m, c.d);
            expected.dayOfWeek = std::uint16_t(c.weekday);
            EXPECT_TRUE(Equal(result, expected));
        } else {
            EXPECT_TRUE(Equal(result, Untouched()));
        }
    }
}

TEST(LunarConverterTest, LunarToSolarKeepsTheTimeOfDay)
{
    DateRecord result;
    ASSERT_TRUE(LunarConverter().LunarToSolar(Date(2013, 1, 1, 7, 8, 9), false, result));
    EXPECT_EQ(result.hour, 7);
    EXPECT_EQ(result.minute, 8);
    EXPECT_EQ(result.second, 9);
    EXPECT_EQ(result.day, 10);
}

// The first and last day of every lunar month of the table come back to the Gregorian day they came from, wherever
// the lunar numbers also form a Gregorian date inside the table to start the search from.
TEST(LunarConverterTest, MonthEndsGoBothWays)
{
    const LunarConverter convert;
    // Skips lunar numbers that are no Gregorian date, or that come before 1921-02-08. For example,
    // lunar 1921-01-01 read as a Gregorian date falls before the table's first day, which is the
    // failing LunarToSolar case above.
    const auto roundTrip = [&](const DateRecord& lunar, bool leap, const CivilDate& expected) {
        if (!IsGregorianDate(lunar.year, lunar.month, lunar.day)
            || DaysFromCivil({ lunar.year, lunar.month, lunar.day }) < DaysFromCivil({ 1921, 2, 8 })) {
            return;
        }
        DateRecord found;
        ASSERT_TRUE(convert.LunarToSolar(lunar, leap, found))
            << lunar.year << '-' << lunar.month << '-' << lunar.day << " leap " << leap;
        EXPECT_EQ((CivilDate { found.year, found.month, found.day }), expected)
            << lunar.year << '-' << lunar.month << '-' << lunar.day << " leap " << leap;
    };
    std::optional<std::pair<DateRecord, bool>> previous;
    CivilDate previousDay;
    // The range runs from lunar 1921-01-01 (Gregorian 1921-02-08) to lunar 2020-12-30 (Gregorian
    // 2021-02-11), the first and last days SolarToLunar accepts.
    for (int days = DaysFromCivil({ 1921, 2, 8 }); days <= DaysFromCivil({ 2021, 2, 11 }); ++days) {
        const CivilDate day = CivilFromDays(days);
        DateRecord lunar;
        bool leap = false;
        ASSERT_TRUE(convert.SolarToLunar(Date(day.year, day.month, day.day), lunar, leap))
            << day.year << '-' << day.month << '-' << day.day;
        // On day 1, today starts a month and the previous day ended the month before, so both ends
        // are checked. On the first day of the range there is no previous day yet.
        if (lunar.day == 1) {
            roundTrip(lunar, leap, day);
            if (previous) {
                roundTrip(previous->first, previous->second, previousDay);
            }
        }
        // The leap flag is kept with the date because a leap month shares its numbers with its
        // namesake.
        previous = { lunar, leap };
        previousDay = day;
    }
}

} // namespace
