/*
 * Checks the lunar calendar functions against fixed cases. Covered are the conversion from
 * Gregorian dates to lunar dates and solar terms, and signed day differences. Also covered are day
 * numbers counted from 1901-01-01, month sizes and leap months, and the Chinese names of years,
 * months, days and terms. Dates outside the tables, and dates that do not exist, give zeros and
 * empty names.
 */
#include <gtest/gtest.h>

#include "calendar/LunarCalendar.h"

namespace {

TEST(LunarCalendarTest, GetLunarDateGivesTheLunarDateAndTerm)
{
    struct Case {
        int y, m, d;
        int year, month, day, term;
    };
    // 1901-02-19 both begins lunar 1901 and carries term 4, February's second term.
    const Case cases[] = {
        // The tables start inside lunar 1900, whose 11th month has 29 days and 12th month 30.
        { 1901, 1, 1, 1900, 11, 11, 0 },
        { 1901, 1, 19, 1900, 11, 29, 0 },
        { 1901, 1, 20, 1900, 12, 1, 0 },
        { 1901, 2, 18, 1900, 12, 30, 0 },
        { 1901, 2, 19, 1901, 1, 1, 4 },
        { 2012, 1, 22, 2011, 12, 29, 0 },
        { 2012, 1, 23, 2012, 1, 1, 0 },
        // In the leap fourth month, reported under its namesake's number.
        { 2020, 5, 23, 2020, 4, 1, 0 },
        { 2020, 4, 23, 2020, 4, 1, 0 },
        { 2020, 6, 21, 2020, 5, 1, 12 },
        { 2012, 12, 8, 2012, 10, 25, 0 },
        { 2012, 12, 21, 2012, 11, 9, 24 },
        { 2012, 2, 29, 2012, 2, 8, 0 },
        { 2050, 12, 31, 2050, 11, 18, 0 },
        // Outside the tables, or no date at all.
        { 1900, 12, 31, 0, 0, 0, 0 },
        { 2051, 1, 1, 0, 0, 0, 0 },
        { 2013, 2, 29, 0, 0, 0, 0 },
        { 2012, 13, 1, 0, 0, 0, 0 },
        { 2012, 0, 10, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << '-' << c.m << '-' << c.d);
        // The outputs start at -1, so a case expecting zeros shows the function wrote them.
        int year = -1;
        int month = -1;
        int day = -1;
        EXPECT_EQ(GetLunarDate(c.y, c.m, c.d, year, month, day), c.term);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

TEST(LunarCalendarTest, DateDiffDaysCountsSignedDays)
{
    struct Case {
        int y1, m1, d1, y2, m2, d2;
        int days;
    };
    // For 2012-12-08 less 1901-01-01, 111 years with 27 leap days make 40542 days, and 335 + 7
    // days into 2012 add 342, giving 40884. Swapping the dates flips the sign. 1900 and 2100 are
    // not leap years but 2000 is, which the last three cases check.
    const Case cases[] = {
        { 1901, 1, 1, 1901, 1, 1, 0 },
        { 2012, 12, 8, 1901, 1, 1, 40884 },
        { 1901, 1, 1, 2012, 12, 8, -40884 },
        { 2050, 12, 31, 1901, 1, 1, 54786 },
        { 1901, 1, 1, 1900, 12, 31, 1 },
        { 2000, 3, 1, 2000, 2, 28, 2 },
        { 1900, 3, 1, 1900, 2, 28, 1 },
        { 2100, 3, 1, 2100, 2, 28, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.y1 << '-' << c.m1 << '-' << c.d1 << " from " << c.y2 << '-' << c.m2 << '-' << c.d2);
        EXPECT_EQ(DateDiffDays(c.y1, c.m1, c.d1, c.y2, c.m2, c.d2), c.days);
    }
}

TEST(LunarCalendarTest, LunarFromDayNumberAcrossLunar1900)
{
    struct Case {
        int n;
        int year, month, day;
    };
    // Day 0 is 1901-01-01, lunar 1900-11-11. Day 49 (January's 31 days plus 18) is 1901-02-19, the
    // lunar new year, and the 354 days after it make up lunar 1901.
    const Case cases[] = {
        { 0, 1900, 11, 11 },
        { 18, 1900, 11, 29 },
        { 19, 1900, 12, 1 },
        { 48, 1900, 12, 30 },
        { 49, 1901, 1, 1 },
        { 49 + 354, 1902, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        int year = 0;
        int month = 0;
        int day = 0;
        LunarFromDayNumber(c.n, year, month, day);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

TEST(LunarCalendarTest, MonthSizesOutsideTheTables)
{
    // For lunar years 1900 and 2051 every month is reported as 30 days with no leap month. A month
    // number outside 1 to 12 gives 0.
    EXPECT_EQ(LunarMonthDays(1900, 5), 30u);
    EXPECT_EQ(LunarMonthDays(2051, 5), 30u);
    EXPECT_EQ(LunarLeapMonth(1900), 0);
    EXPECT_EQ(LunarLeapMonth(2051), 0);
    EXPECT_EQ(LunarMonthDays(2012, 0), 0u);
    EXPECT_EQ(LunarMonthDays(2012, 13), 0u);
    // The leap fourth month of 2012 has 29 days, its namesake 30.
    EXPECT_EQ(LunarMonthDays(2012, 4), (29u << 16) | 30u);
}

TEST(LunarCalendarTest, SolarTermIndexFindsOnlyTheTwoTermDays)
{
    struct Case {
        int y, m, d;
        int term;
    };
    // Term 2m-1 is the first term of month m and 2m its second. Every other day gives 0, as do
    // dates outside the tables and invalid dates.
    const Case cases[] = {
        { 1901, 1, 6, 1 },
        { 1901, 1, 21, 2 },
        { 1901, 1, 7, 0 },
        { 1901, 1, 15, 0 },
        { 2012, 12, 7, 23 },
        { 2012, 12, 21, 24 },
        { 2012, 12, 20, 0 },
        { 2021, 4, 4, 7 },
        { 2050, 12, 22, 24 },
        { 2051, 1, 5, 0 },
        { 1900, 12, 22, 0 },
        { 2012, 13, 7, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << '-' << c.m << '-' << c.d);
        EXPECT_EQ(SolarTermIndex(c.y, c.m, c.d), c.term);
    }

    // Every month of the table has its first term in the first half and its second in the second half.
    for (int y = 1901; y <= 2050; ++y) {
        for (int m = 1; m <= 12; ++m) {
            int first = 0;
            int second = 0;
            for (int d = 1; d <= 31; ++d) {
                const int term = SolarTermIndex(y, m, d);
                // A term from another month, or the same term found on a second day, fails the
                // checks below.
                if (term == 2 * m - 1) {
                    ++first;
                    EXPECT_LT(d, 15) << y << '-' << m;
                } else if (term == 2 * m) {
                    ++second;
                    EXPECT_GT(d, 15) << y << '-' << m;
                } else {
                    EXPECT_EQ(term, 0) << y << '-' << m << '-' << d;
                }
            }
            EXPECT_EQ(first, 1) << y << '-' << m;
            EXPECT_EQ(second, 1) << y << '-' << m;
        }
    }
}

TEST(LunarCalendarTest, NamesOfYearsMonthsDaysAndTerms)
{
    const std::pair<int, const char*> years[] = {
        { 1900, "庚子 鼠年" },
        { 2012, "壬辰 龙年" },
        { 2013, "癸巳 蛇年" },
        // The year of the rabbit.
        { 2023, "癸卯 兔年" },
        { 1984, "甲子 鼠年" },
        { 2043, "癸亥 猪年" },
        { 3, "癸亥 猪年" },
    };
    // Years 3 and 2043 lie 2040 years apart, a whole number of 60-year cycles, so they share a
    // name.
    for (const auto& [year, name] : years) {
        EXPECT_EQ(LunarYearName(year), name) << year;
    }

    // Months 1 to 10 start with a full-width space so that every name is three characters wide,
    // like 十一月. Out-of-range months give an empty string.
    const std::pair<int, const char*> months[] = {
        { 1, "　正月" },
        { 2, "　二月" },
        { 10, "　十月" },
        { 11, "十一月" },
        { 12, "十二月" },
        { 0, "" },
        { 13, "" },
    };
    for (const auto& [month, name] : months) {
        EXPECT_EQ(LunarMonthName(month), name) << month;
    }

    // Days 0 and 31 fall outside a lunar month and have no name.
    const std::pair<int, const char*> days[] = {
        { 1, "初一" },
        { 10, "初十" },
        { 11, "十一" },
        { 19, "十九" },
        { 20, "二十" },
        { 21, "廿一" },
        { 25, "廿五" },
        { 29, "廿九" },
        { 30, "三十" },
        { 0, "" },
        { 31, "" },
    };
    for (const auto& [day, name] : days) {
        EXPECT_EQ(LunarDayName(day), name) << day;
    }

    // Term indexes run from 1 to 24; 0 and 25 have no name.
    const std::pair<int, const char*> terms[] = {
        { 1, "小寒" },
        { 4, "雨水" },
        { 12, "夏至" },
        { 24, "冬至" },
        { 0, "" },
        { 25, "" },
    };
    for (const auto& [index, name] : terms) {
        EXPECT_EQ(SolarTermName(index), name) << index;
    }
}

} // namespace
