#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "calendar/CivilDate.h"
#include "calendar/SunCalendar.h"
#include "calendar/SunCalendarTables.h"

namespace {

SunCalendar At(int year, int month, int day, int hour, int minute, std::string* dump = nullptr)
{
    std::ostringstream out;
    SunCalendar calendar;
    calendar.SetDateTime(year, month, day, hour, minute, out);
    if (dump != nullptr) {
        *dump = out.str();
    }
    return calendar;
}

TEST(SunCalendarTest, PillarsAndLunarDateOfAMoment)
{
    struct Case {
        int year, month, day, hour, minute;
        int lunarYear, lunarMonth, lunarDay;
        const char* pillars;
    };
    const Case cases[] = {
        { 1901, 1, 1, 0, 0, 4596, 11, 11, "庚子 戊子 己卯 甲子" },
        { 1949, 10, 1, 12, 0, 4645, 8, 10, "己丑 癸酉 甲子 庚午" },
        { 2012, 12, 8, 14, 30, 4708, 10, 25, "壬辰 壬子 癸卯 己未" },
        // Lunar new year's day before the spring sectional term: the year has changed, the month is still 丑.
        { 2012, 1, 23, 10, 0, 4708, 1, 1, "壬辰 癸丑 癸未 丁巳" },
        // From 23:00 the day counts as the next one, and the hour is 子.
        { 2012, 2, 3, 23, 30, 4708, 1, 13, "壬辰 癸丑 乙未 丙子" },
        { 2012, 2, 3, 22, 59, 4708, 1, 12, "壬辰 癸丑 甲午 乙亥" },
        // After the February sectional term but before the lunar new year.
        { 2013, 2, 4, 8, 0, 4708, 12, 24, "壬辰 壬寅 辛丑 壬辰" },
        // 23:00 on lunar new year's eve is already the new year.
        { 2012, 1, 22, 23, 0, 4708, 1, 1, "壬辰 癸丑 癸未 壬子" },
        // A leap month is held as its negative number.
        { 2020, 5, 23, 12, 0, 4716, -4, 1, "庚子 辛巳 丙寅 甲午" },
        // Either side of the second base (2000-01-01).
        { 1999, 12, 31, 12, 0, 4695, 11, 24, "己卯 丙子 丁巳 丙午" },
        { 2000, 1, 1, 12, 0, 4695, 11, 25, "己卯 丙子 戊午 戊午" },
        { 2100, 12, 31, 23, 59, 4796, 12, 2, "庚申 戊子 戊申 壬子" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour << ':' << c.minute);
        const SunCalendar calendar = At(c.year, c.month, c.day, c.hour, c.minute);
        EXPECT_EQ(calendar.lunarYear, c.lunarYear);
        EXPECT_EQ(calendar.lunarMonth, c.lunarMonth);
        EXPECT_EQ(calendar.lunarDay, c.lunarDay);
        EXPECT_EQ(calendar.pillarsText, c.pillars);
    }
}

TEST(SunCalendarTest, FillsEveryFieldOfTheRecord)
{
    const SunCalendar first = At(1901, 1, 1, 0, 0);
    EXPECT_EQ(first.dayCycle, 15);
    const SunCalendar calendar = At(2012, 12, 8, 14, 30);
    EXPECT_EQ(calendar.dayCycle, 4779);
    EXPECT_EQ(calendar.sectionalDay, 7);
    EXPECT_EQ(calendar.principalDay, 21);
    EXPECT_EQ(calendar.hour, 14);
    EXPECT_EQ(calendar.minute, 30);
}

TEST(SunCalendarTest, DumpIsWrittenInItsFixedFormat)
{
    std::string dump;
    At(2012, 12, 8, 14, 30, &dump);
    EXPECT_EQ(dump,
        "sun_calendar:2012-12-8\n"
        "Chinese Year: 4708\n"
        "Heavenly Stem: 壬\n"
        "Earthly Branch: 辰\n"
        "Chinese Month: 10\n"
        "Chinese Date: 25\n"
        "Sectional Term: 7\n"
        "Principle Term: 21\n"
        "八字: 壬辰 壬子 癸卯 己未\n"
        "五行: 水土 水水 水木 土土\n"
        "纳音: 常流水 桑柘木 金箔金 天上火\n");

    At(2020, 5, 23, 12, 0, &dump);
    EXPECT_NE(dump.find("Chinese Month: -4\n"), std::string::npos) << dump;
}

// Outside its tables, and for input that is no date, the record keeps its derived fields 0 and has no pillars; the
// dump shows "---" wherever it would name a stem, a branch or a pillar.
TEST(SunCalendarTest, OutsideItsRangeThereAreNoPillars)
{
    struct Case {
        int year, month, day, hour;
    };
    const Case cases[] = {
        { 1900, 12, 31, 0 },
        // 23:00 counts as the next day, 1901-01-01, but the date itself is outside the tables.
        { 1900, 12, 31, 23 },
        { 2101, 1, 1, 12 },
        { 2012, 2, 30, 0 },
        { 2012, 13, 1, 0 },
        { 2012, 0, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour);
        std::string dump;
        SunCalendar calendar = At(c.year, c.month, c.day, c.hour, 0, &dump);
        EXPECT_EQ(calendar.lunarYear, 0);
        EXPECT_EQ(calendar.lunarMonth, 0);
        EXPECT_EQ(calendar.lunarDay, 0);
        EXPECT_EQ(calendar.dayCycle, 0);
        EXPECT_EQ(calendar.pillarsText, "");
        EXPECT_NE(dump.find("Chinese Year: 0\nHeavenly Stem: ---\nEarthly Branch: ---\n"), std::string::npos) << dump;
        EXPECT_TRUE(dump.ends_with("八字: ---\n五行: ---\n纳音: ---\n")) << dump;

        std::ostringstream again;
        EXPECT_FALSE(calendar.BuildPillars(again));
        EXPECT_EQ(again.str(), "八字: ---\n五行: ---\n纳音: ---\n");
    }
    EXPECT_EQ(At(2101, 1, 1, 0, 0).sectionalDay, 0);

    // A record moved out of the range drops the pillars it had.
    std::ostringstream dump;
    SunCalendar calendar;
    calendar.SetDateTime(2012, 12, 8, 14, 30, dump);
    calendar.SetDateTime(2101, 1, 1, 0, 0, dump);
    EXPECT_EQ(calendar.pillarsText, "");

    // An hour outside the day does not stop the pillars of a date the tables cover.
    EXPECT_EQ(At(2012, 12, 8, -5, 0).pillarsText, "壬辰 壬子 癸卯 壬戌");
}

TEST(SunCalendarTest, TermDaysCarryTheirFixedCorrections)
{
    struct Case {
        int year, month;
        int sectional, principal;
    };
    const Case cases[] = {
        { 2021, 4, 5, 20 },
        { 2032, 4, 5, 19 },
        { 2094, 6, 6, 21 },
        { 2071, 3, 5, 21 },
        { 2081, 5, 5, 21 },
        { 2012, 12, 7, 21 },
        { 1901, 1, 6, 21 },
        // The groups that serve year 2100 alone.
        { 2100, 3, 5, 20 },
        { 2100, 8, 7, 23 },
        { 2100, 1, 5, 20 },
        { 1900, 1, 0, 0 },
        { 2101, 6, 0, 0 },
        { 2012, 13, 0, 0 },
        { 2012, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month);
        EXPECT_EQ(SectionalTermDay(c.year, c.month), c.sectional);
        EXPECT_EQ(PrincipalTermDay(c.year, c.month), c.principal);
    }
    // The tables themselves say otherwise in the corrected months.
    EXPECT_EQ(SectionalTermTableDay(2021, 4), 4);
    EXPECT_EQ(SectionalTermTableDay(2094, 6), 5);
    EXPECT_EQ(PrincipalTermTableDay(2081, 5), 20);
}

// A slip in the transcribed term tables shows as a day outside the range a term can fall on.
TEST(SunCalendarTest, EveryTermDayOfTheRangeIsPlausible)
{
    for (int year = 1901; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(testing::Message() << year << '-' << month);
            EXPECT_GE(SectionalTermTableDay(year, month), 3);
            EXPECT_LE(SectionalTermTableDay(year, month), 9);
            EXPECT_GE(PrincipalTermTableDay(year, month), 18);
            EXPECT_LE(PrincipalTermTableDay(year, month), 24);
        }
    }
}

// Day by day over the whole range: the day cycle counts on by one (the count starts afresh in 2000, in step mod 60),
// and the lunar date either counts on by one or
// starts the next month after one of 29 or 30 days (a leap month right after its namesake), with a new year exactly
// at the first month.
TEST(SunCalendarTest, LunarDatesRunOnWithoutAGapAcrossTheRange)
{
    SunCalendar previous;
    previous.year = 1901;
    ASSERT_TRUE(previous.ComputeLunar());
    for (int days = DaysFromCivil({ 1901, 1, 2 }); days <= DaysFromCivil({ 2100, 12, 31 }); ++days) {
        const CivilDate date = CivilFromDays(days);
        SunCalendar calendar;
        calendar.year = date.year;
        calendar.month = date.month;
        calendar.day = date.day;
        ASSERT_TRUE(calendar.ComputeLunar());
        SCOPED_TRACE(testing::Message() << date.year << '-' << date.month << '-' << date.day);
        ASSERT_EQ((calendar.dayCycle - previous.dayCycle - 1) % 60, 0);
        if (calendar.lunarDay != 1) {
            ASSERT_EQ(calendar.lunarDay, previous.lunarDay + 1);
            ASSERT_EQ(calendar.lunarMonth, previous.lunarMonth);
            ASSERT_EQ(calendar.lunarYear, previous.lunarYear);
        } else {
            ASSERT_TRUE(previous.lunarDay == 29 || previous.lunarDay == 30);
            ASSERT_NE(calendar.lunarMonth, previous.lunarMonth);
            ASSERT_EQ(calendar.lunarYear, previous.lunarYear + (calendar.lunarMonth == 1 ? 1 : 0));
            if (calendar.lunarMonth < 0) {
                ASSERT_EQ(calendar.lunarMonth, -previous.lunarMonth);
            } else {
                ASSERT_EQ(calendar.lunarMonth, std::abs(previous.lunarMonth) % 12 + 1);
            }
            if (calendar.lunarMonth == 1) {
                EXPECT_EQ(SunCalendarNewYear(calendar.lunarYear - 4596 + 1900), date);
            }
        }
        previous = calendar;
    }
}

TEST(SunCalendarTest, NewYearsOfTheTables)
{
    EXPECT_EQ(SunCalendarNewYear(1901), (CivilDate { 1901, 2, 19 }));
    EXPECT_EQ(SunCalendarNewYear(2100), (CivilDate { 2100, 2, 9 }));
    EXPECT_EQ(SunCalendarNewYear(1900), std::nullopt);
    EXPECT_EQ(SunCalendarNewYear(2101), std::nullopt);
}

} // namespace
