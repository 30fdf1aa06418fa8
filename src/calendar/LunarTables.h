#pragma once

#include <array>
#include <cstdint>

#include "calendar/SunCalendarTables.h"

// The tables of the Gregorian-to-lunar conversion for lunar and Gregorian years 1901 to 2050, and of the
// lunar-to-Gregorian search over lunar 1921 to 2020.

// The years, lunar and Gregorian, that the 1901-2050 tables cover.
constexpr bool InLunarTableYears(int year)
{
    return year >= 1901 && year <= 2050;
}

// One word per lunar year 1901 to 2050 (index = lunar year - 1901). The months in calendar order, the leap month
// directly after its namesake, take bits 15, 14, 13 and on downward: a set bit is a 30-day month, a clear bit a
// 29-day month; the bits below the last month are 0.
// clang-format off
inline constexpr std::array<std::uint16_t, 150> LunarMonthTable = {
    0x4AE0, 0xA570, 0x5268, 0xD260, 0xD950, 0x6AA8, 0x56A0, 0x9AD0, 0x4AE8, 0x4AE0,
    0xA4D8, 0xA4D0, 0xD250, 0xD548, 0xB550, 0x56A0, 0x96D0, 0x95B0, 0x49B8, 0x49B0,
    0xA4B0, 0xB258, 0x6A50, 0x6D40, 0xADA8, 0x2B60, 0x9570, 0x4978, 0x4970, 0x64B0,
    0xD4A0, 0xEA50, 0x6D48, 0x5AD0, 0x2B60, 0x9370, 0x92E0, 0xC968, 0xC950, 0xD4A0,
    0xDA50, 0xB550, 0x56A0, 0xAAD8, 0x25D0, 0x92D0, 0xC958, 0xA950, 0xB4A8, 0x6CA0,
    0xB550, 0x55A8, 0x4DA0, 0xA5B0, 0x52B8, 0x52B0, 0xA950, 0xE950, 0x6AA0, 0xAD50,
    0xAB50, 0x4B60, 0xA570, 0xA570, 0x5260, 0xE930, 0xD950, 0x5AA8, 0x56A0, 0x96D0,
    0x4AE8, 0x4AD0, 0xA4D0, 0xD268, 0xD250, 0xD528, 0xB540, 0xB6A0, 0x96D0, 0x95B0,
    0x49B0, 0xA4B8, 0xA4B0, 0xB258, 0x6A50, 0x6D40, 0xADA0, 0xAB60, 0x9370, 0x4978,
    0x4970, 0x64B0, 0x6A50, 0xEA50, 0x6B28, 0x5AC0, 0xAB60, 0x9368, 0x92E0, 0xC960,
    0xD4A8, 0xD4A0, 0xDA50, 0x5AA8, 0x56A0, 0xAAD8, 0x25D0, 0x92D0, 0xC958, 0xA950,
    0xB4A0, 0xB550, 0xB550, 0x55A8, 0x4BA0, 0xA5B0, 0x52B8, 0x52B0, 0xA930, 0x74A8,
    0x6AA0, 0xAD50, 0x4DA8, 0x4B60, 0x9570, 0xA4E0, 0xD260, 0xE930, 0xD530, 0x5AA0,
    0x6B50, 0x96D0, 0x4AE8, 0x4AD0, 0xA4D0, 0xD258, 0xD250, 0xD520, 0xDAA0, 0xB5A0,
    0x56D0, 0x4AD8, 0x49B0, 0xA4B8, 0xA4B0, 0xAA50, 0xB528, 0x6D20, 0xADA0, 0x55B0,
};
// clang-format on

struct LeapMonthEntry {
    int year;
    int month;
};

// The lunar years 1901 to 2050 that have a leap month, and its number.
// clang-format off
inline constexpr std::array<LeapMonthEntry, 55> kLeapMonths = { {
    { 1903, 5 }, { 1906, 4 }, { 1909, 2 }, { 1911, 6 }, { 1914, 5 }, { 1917, 2 }, { 1919, 7 }, { 1922, 5 },
    { 1925, 4 }, { 1928, 2 }, { 1930, 6 }, { 1933, 5 }, { 1936, 3 }, { 1938, 7 }, { 1941, 6 }, { 1944, 4 },
    { 1947, 2 }, { 1949, 7 }, { 1952, 5 }, { 1955, 3 }, { 1957, 8 }, { 1960, 6 }, { 1963, 4 }, { 1966, 3 },
    { 1968, 7 }, { 1971, 5 }, { 1974, 4 }, { 1976, 8 }, { 1979, 6 }, { 1982, 4 }, { 1984, 10 }, { 1987, 6 },
    { 1990, 5 }, { 1993, 3 }, { 1995, 8 }, { 1998, 5 }, { 2001, 4 }, { 2004, 2 }, { 2006, 7 }, { 2009, 5 },
    { 2012, 4 }, { 2014, 9 }, { 2017, 6 }, { 2020, 4 }, { 2023, 2 }, { 2025, 6 }, { 2028, 5 }, { 2031, 3 },
    { 2033, 11 }, { 2036, 6 }, { 2039, 5 }, { 2042, 2 }, { 2044, 7 }, { 2047, 5 }, { 2050, 3 },
} };
// clang-format on

// Two years to a byte: lunar year y is in byte (y - 1901) / 2, in the high nibble when y - 1901 is even and in the
// low one when it is odd. The nibble is the leap month, 0 for none.
inline constexpr std::array<std::uint8_t, 75> LeapMonthTable = [] {
    std::array<std::uint8_t, 75> table {};
    for (const LeapMonthEntry& entry : kLeapMonths) {
        const int offset = entry.year - 1901;
        const int shift = offset % 2 == 0 ? 4 : 0;
        table[std::size_t(offset / 2)] = std::uint8_t(table[std::size_t(offset / 2)] | entry.month << shift);
    }
    return table;
}();

// 0 outside 1901 to 2050.
constexpr int LeapMonthFromTable(int year)
{
    if (!InLunarTableYears(year)) {
        return 0;
    }
    const int offset = year - 1901;
    const std::uint8_t pair = LeapMonthTable[std::size_t(offset / 2)];
    return offset % 2 == 0 ? pair >> 4 : pair & 0xF;
}

struct SolarTermException {
    int year;
    int month;
    std::uint8_t value;
};

// The months whose terms this table places on other days than the four pillars tables do.
inline constexpr std::array<SolarTermException, 17> kSolarTermExceptions = { {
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
} };

// One byte per Gregorian month of 1901 to 2050 (index (year - 1901) * 12 + month - 1): the high nibble is 15 minus
// the day of the month's first term, the low nibble the day of its second term minus 15. Built from the four pillars
// term tables before their corrections, except for the months listed above.
inline constexpr std::array<std::uint8_t, 1800> SolarTermTable = [] {
    std::array<std::uint8_t, 1800> table {};
    for (int year = 1901; year <= 2050; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int first = SectionalTermTableDay(year, month);
            const int second = PrincipalTermTableDay(year, month);
            table[std::size_t((year - 1901) * 12 + month - 1)] = std::uint8_t((15 - first) << 4 | (second - 15));
        }
    }
    for (const SolarTermException& exception : kSolarTermExceptions) {
        table[std::size_t((exception.year - 1901) * 12 + exception.month - 1)] = exception.value;
    }
    return table;
}();

// One word per lunar year 1921 to 2020 (index = lunar year - 1921): the leap month (0 for none) from bit 16 up, and
// the month sizes in calendar order with the first month in the highest used bit, bits 11 to 0 for twelve months
// and 12 to 0 for thirteen; a set bit is a 30-day month. Derived from LunarMonthTable, except lunar 1989 and 2013,
// whose months this table sizes differently.
inline constexpr std::array<std::uint32_t, 100> LunarYearTable1921 = [] {
    std::array<std::uint32_t, 100> table {};
    for (int year = 1921; year <= 2020; ++year) {
        const std::uint32_t leap = std::uint32_t(LeapMonthFromTable(year));
        const int months = leap != 0 ? 13 : 12;
        table[std::size_t(year - 1921)]
            = leap << 16 | std::uint32_t(LunarMonthTable[std::size_t(year - 1901)]) >> (16 - months);
    }
    table[1989 - 1921] = 0x957;
    table[2013 - 1921] = 0xAD5;
    return table;
}();
