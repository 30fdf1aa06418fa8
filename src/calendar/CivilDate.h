#pragma once

#include <array>

// Gregorian calendar rules shared by the calendar code.

inline constexpr std::array<int, 12> kCommonYearMonthDays = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

// The days of a common year before each month: 0, 31, 59 and on.
inline constexpr std::array<int, 12> kDaysBeforeMonth = [] {
    std::array<int, 12> before {};
    for (std::size_t i = 1; i < before.size(); ++i) {
        before[i] = before[i - 1] + kCommonYearMonthDays[i - 1];
    }
    return before;
}();

constexpr bool IsGregorianLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// 0 for a month outside 1 to 12.
constexpr int GregorianMonthDays(int year, int month)
{
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsGregorianLeapYear(year) ? 29 : kCommonYearMonthDays[std::size_t(month - 1)];
}

constexpr bool IsGregorianDate(int year, int month, int day)
{
    return day >= 1 && day <= GregorianMonthDays(year, month);
}

// A day of the Gregorian calendar.
struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;

    friend constexpr bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Days since 1970-01-01 of a date, and back, for the proleptic Gregorian calendar.
constexpr int DaysFromCivil(const CivilDate& date)
{
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr CivilDate CivilFromDays(int days)
{
    days += 719468;
    const int era = (days >= 0 ? days : days - 146096) / 146097;
    const int dayOfEra = days - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return { yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day };
}

// 0 = Sunday to 6 = Saturday.
constexpr int WeekdayOf(const CivilDate& date)
{
    const int days = DaysFromCivil(date);
    return days >= -4 ? (days + 4) % 7 : (days + 5) % 7 + 6;
}
