#pragma once

// Gregorian calendar rules shared by the calendar code.

constexpr bool IsGregorianLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// 0 for a month outside 1 to 12.
constexpr int GregorianMonthDays(int year, int month)
{
    constexpr int kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsGregorianLeapYear(year) ? 29 : kDays[month - 1];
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
