#pragma once

#include <array>
#include <cstdint>

// The four pillars calendar's own data: lunar years 1900 to 2100 and the solar terms of Gregorian 1901 to 2100.

// The Gregorian years the four pillars calendar covers.
constexpr bool InSunCalendarYears(int year)
{
    return year >= 1901 && year <= 2100;
}

// One word per lunar year from 1900 (index = lunar year - 1900), followed by three zero words. Bits 0 to 11: the
// ordinary month m has 29 days when bit m - 1 is set, else 30. Bits 12 to 15: the leap month, 0 for none.
// clang-format off
inline constexpr std::array<std::uint16_t, 204> LunarYearInfo1900 = {
    0x0400, 0x08AD, 0x015A, 0x54D5, 0x09B4, 0x0564, 0x4559, 0x0A95, 0x04A6, 0x2455,
    0x08AD, 0x625A, 0x04DA, 0x05B4, 0x55B4, 0x0D52, 0x0A94, 0x2A4A, 0x0256, 0x716D,
    0x016D, 0x02DA, 0x52D2, 0x05A9, 0x0D49, 0x452A, 0x092B, 0x0156, 0x20B5, 0x016D,
    0x6959, 0x0AD4, 0x05A8, 0x56A9, 0x04A5, 0x092B, 0x389E, 0x08B6, 0x74EC, 0x056C,
    0x0AD4, 0x6AE4, 0x0552, 0x0A95, 0x425A, 0x045B, 0x04B6, 0x22B4, 0x056A, 0x7552,
    0x0AC9, 0x0552, 0x5535, 0x0A4D, 0x025A, 0x315D, 0x02B5, 0x8A6A, 0x0568, 0x0AA9,
    0x6A8A, 0x052A, 0x092D, 0x48AA, 0x015A, 0x09B5, 0x39B0, 0x0564, 0x7525, 0x0A95,
    0x0496, 0x544D, 0x04AD, 0x04DA, 0x44D4, 0x05B4, 0x8554, 0x0D52, 0x0A92, 0x6A56,
    0x0256, 0x026D, 0x416A, 0x02DA, 0xA1B2, 0x05A9, 0x0D49, 0x6D0A, 0x092A, 0x0156,
    0x50AD, 0x016D, 0x02D9, 0x3AD1, 0x05A8, 0x8529, 0x0CA5, 0x092A, 0x5496, 0x08B6,
    0x096C, 0x4564, 0x0AD4, 0x05A4, 0x2551, 0x0A95, 0x722A, 0x045B, 0x04B6, 0x52AC,
    0x056A, 0x0AD2, 0x4AA2, 0x054A, 0x9455, 0x0A2D, 0x025A, 0x6175, 0x02B5, 0x036A,
    0x4561, 0x0AA9, 0x054A, 0x2525, 0x092D, 0x689A, 0x08DA, 0x09B4, 0x59A8, 0x0354,
    0x0AA5, 0x3A91, 0x0496, 0xB0AD, 0x04AD, 0x04DA, 0x62F4, 0x05B4, 0x0B54, 0x5D44,
    0x0A52, 0x0495, 0x2255, 0x026D, 0x715A, 0x02DA, 0x05AA, 0x55B2, 0x0B49, 0x0A4A,
    0x392D, 0x0136, 0x806D, 0x016D, 0x02D9, 0x6AE9, 0x05A8, 0x0B29, 0x4C9A, 0x08AA,
    0x08B6, 0x38B4, 0x096C, 0x7554, 0x0AD4, 0x05A4, 0x5545, 0x0A95, 0x049A, 0x4455,
    0x04B5, 0x826A, 0x056A, 0x0AD2, 0x6A92, 0x054A, 0x0A55, 0x4A2A, 0x025A, 0x02B5,
    0x31B2, 0x0369, 0x7331, 0x0AA9, 0x054A, 0x552D, 0x092D, 0x015A, 0x48D5, 0x09B4,
    0x8968, 0x0B54, 0x0AA4, 0x6AA5, 0x0495, 0x08AD, 0x446A, 0x04DA, 0x0574, 0x25B0,
    0x0354,
    0x0000, 0x0000, 0x0000,
};
// clang-format on

// The indexes (lunar year - 1900) of the years whose leap month has 30 days; every other leap month has 29.
inline constexpr std::array<std::int32_t, 20> BigLeapYears
    = { 6, 14, 19, 25, 33, 36, 38, 41, 44, 52, 55, 79, 117, 136, 147, 150, 155, 158, 185, 193 };

// The days of each Gregorian month's two solar terms: the sectional term (the month's first) and the principal term
// (its second). With c = year - 1900, the first position i whose bound exceeds c picks days i * 4 to i * 4 + 3, one
// for each value of c mod 4. Positions that no year from 1901 to 2100 reaches hold the bound 250 and the day 0.
inline constexpr std::array<std::array<std::uint8_t, 9>, 12> SectionalTermYears = { {
    { 13, 49, 85, 117, 149, 185, 201, 250, 250 },
    { 13, 45, 81, 117, 149, 185, 201, 250, 250 },
    { 13, 48, 84, 112, 148, 184, 200, 201, 250 },
    { 13, 45, 76, 108, 140, 172, 200, 201, 250 },
    { 13, 44, 72, 104, 132, 168, 200, 201, 250 },
    { 5, 33, 68, 96, 124, 152, 188, 200, 201 },
    { 29, 57, 85, 120, 148, 176, 200, 201, 250 },
    { 13, 48, 76, 104, 132, 168, 196, 200, 201 },
    { 25, 60, 88, 120, 148, 184, 200, 201, 250 },
    { 16, 44, 76, 108, 144, 172, 200, 201, 250 },
    { 28, 60, 92, 124, 160, 192, 200, 201, 250 },
    { 17, 53, 85, 124, 156, 188, 200, 201, 250 },
} };

inline constexpr std::array<std::array<std::uint8_t, 33>, 12> SectionalTermDays = { {
    { 7, 6, 6, 6, 6, 6, 6, 6, 6, 5, 6, 6, 6, 5, 5, 6, 6, 5, 5, 5, 5, 5, 5, 5, 5, 4, 5, 5, 0, 0, 0, 0, 0 },
    { 5, 4, 5, 5, 5, 4, 4, 5, 5, 4, 4, 4, 4, 4, 4, 4, 4, 3, 4, 4, 4, 3, 3, 4, 4, 3, 3, 3, 0, 0, 0, 0, 0 },
    { 6, 6, 6, 7, 6, 6, 6, 6, 5, 6, 6, 6, 5, 5, 6, 6, 5, 5, 5, 6, 5, 5, 5, 5, 4, 5, 5, 5, 5, 0, 0, 0, 0 },
    { 5, 5, 6, 6, 5, 5, 5, 6, 5, 5, 5, 5, 4, 5, 5, 5, 4, 4, 5, 5, 4, 4, 4, 5, 4, 4, 4, 4, 5, 0, 0, 0, 0 },
    { 6, 6, 6, 7, 6, 6, 6, 6, 5, 6, 6, 6, 5, 5, 6, 6, 5, 5, 5, 6, 5, 5, 5, 5, 4, 5, 5, 5, 5, 0, 0, 0, 0 },
    { 6, 6, 7, 7, 6, 6, 6, 7, 6, 6, 6, 6, 5, 6, 6, 6, 5, 5, 6, 6, 5, 5, 5, 6, 5, 5, 5, 5, 4, 5, 5, 5, 5 },
    { 7, 8, 8, 8, 7, 7, 8, 8, 7, 7, 7, 8, 7, 7, 7, 7, 6, 7, 7, 7, 6, 6, 7, 7, 6, 6, 6, 7, 7, 0, 0, 0, 0 },
    { 8, 8, 8, 9, 8, 8, 8, 8, 7, 8, 8, 8, 7, 7, 8, 8, 7, 7, 7, 8, 7, 7, 7, 7, 6, 7, 7, 7, 6, 6, 7, 7, 7 },
    { 8, 8, 8, 9, 8, 8, 8, 8, 7, 8, 8, 8, 7, 7, 8, 8, 7, 7, 7, 8, 7, 7, 7, 7, 6, 7, 7, 7, 7, 0, 0, 0, 0 },
    { 9, 9, 9, 9, 8, 9, 9, 9, 8, 8, 9, 9, 8, 8, 8, 9, 8, 8, 8, 8, 7, 8, 8, 8, 7, 7, 8, 8, 8, 0, 0, 0, 0 },
    { 8, 8, 8, 8, 7, 8, 8, 8, 7, 7, 8, 8, 7, 7, 7, 8, 7, 7, 7, 7, 6, 7, 7, 7, 6, 6, 7, 7, 7, 0, 0, 0, 0 },
    { 7, 8, 8, 8, 7, 7, 8, 8, 7, 7, 7, 8, 7, 7, 7, 7, 6, 7, 7, 7, 6, 6, 7, 7, 6, 6, 6, 7, 7, 0, 0, 0, 0 },
} };

inline constexpr std::array<std::array<std::uint8_t, 8>, 12> PrincipalTermYears = { {
    { 13, 45, 81, 113, 149, 185, 201, 250 },
    { 21, 57, 93, 125, 161, 193, 201, 250 },
    { 21, 56, 88, 120, 152, 188, 200, 201 },
    { 21, 49, 81, 116, 144, 176, 200, 201 },
    { 17, 49, 77, 112, 140, 168, 200, 201 },
    { 28, 60, 88, 116, 148, 180, 200, 201 },
    { 25, 53, 84, 112, 144, 172, 200, 201 },
    { 29, 57, 89, 120, 148, 180, 200, 201 },
    { 17, 45, 73, 108, 140, 168, 200, 201 },
    { 28, 60, 92, 124, 160, 192, 200, 201 },
    { 16, 44, 80, 112, 148, 180, 200, 201 },
    { 17, 53, 88, 120, 156, 188, 200, 201 },
} };

inline constexpr std::array<std::array<std::uint8_t, 29>, 12> PrincipalTermDays = { {
    { 21, 21, 21, 21, 21, 20, 21, 21, 21, 20, 20, 21, 21, 20, 20, 20, 20, 20, 20, 20, 20, 19, 20, 20, 20, 19, 19, 20,
        0 },
    { 20, 19, 19, 20, 20, 19, 19, 19, 19, 19, 19, 19, 19, 18, 19, 19, 19, 18, 18, 19, 19, 18, 18, 18, 18, 18, 18, 18,
        0 },
    { 21, 21, 21, 22, 21, 21, 21, 21, 20, 21, 21, 21, 20, 20, 21, 21, 20, 20, 20, 21, 20, 20, 20, 20, 19, 20, 20, 20,
        20 },
    { 20, 21, 21, 21, 20, 20, 21, 21, 20, 20, 20, 21, 20, 20, 20, 20, 19, 20, 20, 20, 19, 19, 20, 20, 19, 19, 19, 20,
        20 },
    { 21, 22, 22, 22, 21, 21, 22, 22, 21, 21, 21, 22, 21, 21, 21, 21, 20, 21, 21, 21, 20, 20, 21, 21, 20, 20, 20, 21,
        21 },
    { 22, 22, 22, 22, 21, 22, 22, 22, 21, 21, 22, 22, 21, 21, 21, 22, 21, 21, 21, 21, 20, 21, 21, 21, 20, 20, 21, 21,
        21 },
    { 23, 23, 24, 24, 23, 23, 23, 24, 23, 23, 23, 23, 22, 23, 23, 23, 22, 22, 23, 23, 22, 22, 22, 23, 22, 22, 22, 22,
        23 },
    { 23, 24, 24, 24, 23, 23, 24, 24, 23, 23, 23, 24, 23, 23, 23, 23, 22, 23, 23, 23, 22, 22, 23, 23, 22, 22, 22, 23,
        23 },
    { 23, 24, 24, 24, 23, 23, 24, 24, 23, 23, 23, 24, 23, 23, 23, 23, 22, 23, 23, 23, 22, 22, 23, 23, 22, 22, 22, 23,
        23 },
    { 24, 24, 24, 24, 23, 24, 24, 24, 23, 23, 24, 24, 23, 23, 23, 24, 23, 23, 23, 23, 22, 23, 23, 23, 22, 22, 23, 23,
        23 },
    { 23, 23, 23, 23, 22, 23, 23, 23, 22, 22, 23, 23, 22, 22, 22, 23, 22, 22, 22, 22, 21, 22, 22, 22, 21, 21, 22, 22,
        22 },
    { 22, 22, 23, 23, 22, 22, 22, 23, 22, 22, 22, 22, 21, 22, 22, 22, 21, 21, 22, 22, 21, 21, 21, 22, 21, 21, 21, 21,
        22 },
} };

// The index of a term day for year - 1900 = c; 0 when no bound exceeds c.
template <std::size_t BoundCount, std::size_t DayCount>
constexpr int DecodeTermDay(
    const std::array<std::uint8_t, BoundCount>& bounds, const std::array<std::uint8_t, DayCount>& days, int c)
{
    for (std::size_t i = 0; i < BoundCount; ++i) {
        if (bounds[i] > c) {
            const std::size_t at = i * 4 + std::size_t(c % 4);
            return at < DayCount ? days[at] : 0;
        }
    }
    return 0;
}

// The term days exactly as the tables give them, before any correction; 0 for a year outside 1901 to 2100 or a
// month outside 1 to 12.
constexpr int SectionalTermTableDay(int year, int month)
{
    if (!InSunCalendarYears(year) || month < 1 || month > 12) {
        return 0;
    }
    return DecodeTermDay(SectionalTermYears[month - 1], SectionalTermDays[month - 1], year - 1900);
}

constexpr int PrincipalTermTableDay(int year, int month)
{
    if (!InSunCalendarYears(year) || month < 1 || month > 12) {
        return 0;
    }
    return DecodeTermDay(PrincipalTermYears[month - 1], PrincipalTermDays[month - 1], year - 1900);
}
