/*
 * Checks the lunar tables: the 1901-2050 month words, the leap month bytes, the 1921 year words
 * and the solar term bytes. It compares them with hand-picked rows, with each other, and with the
 * four pillars tables behind SunCalendar. Month sizes are read through LunarMonthDays, year
 * lengths through LunarYearDays, and term days are compared with SectionalTermTableDay and
 * PrincipalTermTableDay. The last test compares GetLunarDate with SunCalendar on every day from
 * 1901 to 2050. Any disagreement must fall inside a listed stretch, and every day inside a stretch
 * must disagree.
 */
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "calendar/CivilDate.h"
#include "calendar/LunarCalendar.h"
#include "calendar/LunarTables.h"
#include "calendar/SunCalendar.h"

namespace {

// Month sizes in calendar order, the leap month right after its namesake.
std::vector<int> MonthSizes(int year)
{
    // LunarMonthDays packs the month's size into the low 16 bits and, when the year has a leap
    // month after it, that leap month's size into the high 16 bits. For 2020, month 4 gives 30 and
    // then 29, matching the row below.
    std::vector<int> sizes;
    for (int month = 1; month <= 12; ++month) {
        const std::uint32_t days = LunarMonthDays(year, month);
        sizes.push_back(int(days & 0xFFFF));
        if (days >> 16 != 0) {
            sizes.push_back(int(days >> 16));
        }
    }
    return sizes;
}

TEST(LunarTablesTest, TellingRowsOfTheLunarYearTables)
{
    struct Row {
        int year;
        std::uint16_t monthWord;
        int leapMonth;
        std::vector<int> sizes;
        int days;
        std::uint32_t word1921;
    };
    // A word1921 of 0 marks a year outside 1921-2020, such as 1901 or 2033, whose 1921 word is not
    // checked.
    const Row rows[] = {
        { 1901, 0x4AE0, 0, { 29, 30, 29, 29, 30, 29, 30, 29, 30, 30, 30, 29 }, 354, 0 },
        { 1903, 0x5268, 5, { 29, 30, 29, 30, 29, 29, 30, 29, 29, 30, 30, 29, 30 }, 383, 0 },
        { 1921, 0xA4B0, 0, { 30, 29, 30, 29, 29, 30, 29, 29, 30, 29, 30, 30 }, 354, 0xA4B },
        { 1922, 0xB258, 5, { 30, 29, 30, 30, 29, 29, 30, 29, 29, 30, 29, 30, 30 }, 384, 0x5164B },
        { 1989, 0x9370, 0, { 30, 29, 29, 30, 29, 29, 30, 30, 29, 30, 30, 30 }, 355, 0x957 },
        { 2012, 0xB550, 4, { 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29 }, 384, 0x416AA },
        { 2013, 0xB550, 0, { 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29, 30 }, 355, 0xAD5 },
        { 2020, 0x74A8, 4, { 29, 30, 30, 30, 29, 30, 29, 29, 30, 29, 30, 29, 30 }, 384, 0x40E95 },
        { 2033, 0x4AE8, 11, { 29, 30, 29, 29, 30, 29, 30, 29, 30, 30, 30, 29, 30 }, 384, 0 },
        { 2050, 0x55B0, 3, { 29, 30, 29, 30, 29, 30, 29, 30, 30, 29, 30, 30, 29 }, 384, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.year);
        // The 1901-2050 table is indexed from 1901, so 2012 reads entry 111.
        EXPECT_EQ(LunarMonthTable[std::size_t(row.year - 1901)], row.monthWord);
        EXPECT_EQ(LunarLeapMonth(row.year), row.leapMonth);
        EXPECT_EQ(MonthSizes(row.year), row.sizes);
        EXPECT_EQ(LunarYearDays(row.year), row.days);
        if (row.word1921 != 0) {
            EXPECT_EQ(LunarYearTable1921[std::size_t(row.year - 1921)], row.word1921);
        }
    }
}

TEST(LunarTablesTest, LeapMonthTableBytes)
{
    // Only the first ten bytes and the last one are pinned.
    const std::uint8_t first[] = { 0x00, 0x50, 0x04, 0x00, 0x20, 0x60, 0x05, 0x00, 0x20, 0x70 };
    for (std::size_t i = 0; i < std::size(first); ++i) {
        EXPECT_EQ(LeapMonthTable[i], first[i]) << "byte " << i;
    }
    EXPECT_EQ(LeapMonthTable.back(), 0x03);
}

TEST(LunarTablesTest, SolarTermTableRows)
{
    struct Row {
        int year;
        std::array<std::uint8_t, 12> bytes;
    };
    const Row rows[] = {
        { 1901, { 0x96, 0xB4, 0x96, 0xA6, 0x97, 0x97, 0x78, 0x79, 0x79, 0x69, 0x78, 0x77 } },
        { 2012, { 0x96, 0xB4, 0xA5, 0xB5, 0xA5, 0xA6, 0x87, 0x88, 0x87, 0x78, 0x87, 0x86 } },
        { 2050, { 0xA5, 0xC3, 0xA5, 0xB5, 0xA6, 0xA6, 0x87, 0x88, 0x78, 0x78, 0x87, 0x87 } },
    };
    for (const Row& row : rows) {
        for (int month = 1; month <= 12; ++month) {
            // There are twelve bytes per year from 1901. For example, 2012 month 1 is index 111 *
            // 12 = 1332.
            EXPECT_EQ(
                SolarTermTable[std::size_t((row.year - 1901) * 12 + month - 1)], row.bytes[std::size_t(month - 1)])
                << row.year << '-' << month;
        }
    }
}

// The 17 months where the table leaves the four pillars tables' days.
TEST(LunarTablesTest, SolarTermTableExceptions)
{
    struct Entry {
        int year, month;
        std::uint8_t byte;
    };
    const Entry entries[] = {
        { 1904, 10, 0x79 },
        { 1929, 10, 0x79 },
        { 1929, 11, 0x77 },
        { 1949, 8, 0x79 },
        { 1954, 10, 0x68 },
        { 1962, 1, 0x96 },
        { 1973, 2, 0xB5 },
        { 1976, 8, 0x89 },
        { 1977, 5, 0x96 },
        { 1981, 11, 0x77 },
        { 1991, 5, 0x86 },
        { 1995, 8, 0x76 },
        { 2014, 3, 0x96 },
        { 2033, 7, 0x88 },
        { 2034, 8, 0x78 },
        { 2049, 4, 0xA5 },
        { 2050, 9, 0x78 },
    };
    int differing = 0;
    for (int year = 1901; year <= 2050; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const std::uint8_t byte = SolarTermTable[std::size_t((year - 1901) * 12 + month - 1)];
            // A byte agrees when its high nibble subtracted from 15 gives the sectional day and
            // its low nibble added to 15 gives the principal day.
            const bool sameDays = 15 - (byte >> 4) == SectionalTermTableDay(year, month)
                && 15 + (byte & 0xF) == PrincipalTermTableDay(year, month);
            differing += sameDays ? 0 : 1;
        }
    }
    // The count catches any disagreeing month missing from the list, and the loop below pins the
    // byte of each listed month.
    EXPECT_EQ(differing, int(std::size(entries)));
    for (const Entry& entry : entries) {
        EXPECT_EQ(SolarTermTable[std::size_t((entry.year - 1901) * 12 + entry.month - 1)], entry.byte)
            << entry.year << '-' << entry.month;
    }
}

// Two checks across independently written tables: a slip in either shows up here.
TEST(LunarTablesTest, YearTablesAgreeWithEachOther)
{
    for (int year = 1901; year <= 2050; ++year) {
        SCOPED_TRACE(year);
        const int leap = LunarLeapMonth(year);
        // No bit below the last month of the year.
        const int months = leap != 0 ? 13 : 12;
        // The month bits sit at the top of the 16-bit word, so the unused low bits must be zero.
        // With 12 months the mask is (1 << 4) - 1, which is 0xF.
        EXPECT_EQ(LunarMonthTable[std::size_t(year - 1901)] & ((1 << (16 - months)) - 1), 0);
        // The four pillars tables have the same leap months.
        EXPECT_EQ(leap, LunarYearInfo1900[std::size_t(year - 1900)] >> 12);
    }
    // Every year of the 1921 table has as many days as in the 1901-2050 table.
    for (int year = 1921; year <= 2020; ++year) {
        const std::uint32_t word = LunarYearTable1921[std::size_t(year - 1921)];
        // Words of 4095 or more are counted as 13-month years. Each low bit that is set adds a
        // 30th day to its month, so 12 months with 6 bits set give 12 * 29 + 6 = 354 days.
        const int months = word >= 4095 ? 13 : 12;
        int days = 0;
        for (int bit = 0; bit < months; ++bit) {
            days += 29 + int(word >> bit & 1);
        }
        EXPECT_EQ(days, LunarYearDays(year)) << year;
    }
}

// GetLunarDate and the four pillars calendar give the same lunar date on every day of 1901 to 2050, except in six
// months that the 1901-2050 tables end a day later or earlier (new moons close to midnight, and lunar 2025's third
// month, which they make a day short).
TEST(LunarTablesTest, BothLunarTableSetsAgreeExceptInSixMonths)
{
    struct Stretch {
        CivilDate first;
        CivilDate last;
    };
    const Stretch known[] = {
        { { 1914, 11, 17 }, { 1914, 12, 16 } },
        { { 1916, 2, 3 }, { 1916, 3, 3 } },
        { { 1920, 11, 10 }, { 1920, 12, 9 } },
        { { 1989, 8, 1 }, { 1989, 8, 30 } },
        { { 2013, 6, 8 }, { 2013, 7, 7 } },
        { { 2025, 4, 27 }, { 2025, 5, 26 } },
    };
    // A plain scan of the six stretches for each day, inclusive at both ends.
    const auto isKnown = [&](int days) {
        for (const Stretch& stretch : known) {
            if (days >= DaysFromCivil(stretch.first) && days <= DaysFromCivil(stretch.last)) {
                return true;
            }
        }
        return false;
    };
    for (int days = DaysFromCivil({ 1901, 1, 1 }); days <= DaysFromCivil({ 2050, 12, 31 }); ++days) {
        const CivilDate date = CivilFromDays(days);
        int year = 0;
        int month = 0;
        int day = 0;
        GetLunarDate(date.year, date.month, date.day, year, month, day);
        SunCalendar calendar;
        calendar.year = date.year;
        calendar.month = date.month;
        calendar.day = date.day;
        ASSERT_TRUE(calendar.ComputeLunar());
        // SunCalendar numbers its years so that 4596 is 1900, and it stores a leap month as a
        // negative number, so both are brought to GetLunarDate's form before comparing.
        const bool same = year == calendar.lunarYear - 4596 + 1900 && month == std::abs(calendar.lunarMonth)
            && day == calendar.lunarDay;
        // A day inside a listed stretch must disagree, so a stretch that begins to agree also
        // fails.
        EXPECT_EQ(same, !isKnown(days)) << date.year << '-' << date.month << '-' << date.day;
    }
}

} // namespace
