/*
 * Converts between Gregorian days and lunar dates of 1921 to 2020 using the packed year words of
 * LunarYearTable1921. SolarToLunar walks those words month by month from 1921-02-08. LunarToSolar
 * has no inverse table; it converts successive Gregorian days with SolarToLunar until one matches.
 */
#include "calendar/LunarConverter.h"

#include "calendar/CivilDate.h"
#include "calendar/LunarTables.h"

namespace {

// How many days a search for a lunar date looks at.
constexpr int kSearchDays = 100;

} // namespace

bool LunarConverter::SolarToLunar(const DateRecord& date, DateRecord& lunar, bool& isLeap) const
{
    if (!IsGregorianDate(date.year, date.month, date.day)) {
        return false;
    }
    // Day 1 is 1921-02-08, the first day of lunar 1921; an earlier day is outside the table (1921-02-07 would come
    // out as day 0 of the first month).
    int n = DaysFromCivil({ date.year, date.month, date.day }) - DaysFromCivil({ 1921, 2, 7 });
    if (n < 1) {
        return false;
    }

    for (std::size_t position = 0; position < LunarYearTable1921.size(); ++position) {
        const std::uint32_t word = LunarYearTable1921[position];
        // A word that carries a leap month is at least 0x10000, so it takes the thirteen-month
        // layout.
        const int count = word >= 4095 ? 13 : 12;
        for (int i = 1; i <= count; ++i) {
            // The first month is in bit count - 1, so month i reads bit count - i.
            const int size = 29 + int(word >> (count - i) & 1);
            // n is 1-based here: it stays while it fits the month and then becomes the day.
            if (n > size) {
                n -= size;
                continue;
            }
            const int leap = int(word >> 16);
            int month = i;
            bool inLeap = false;
            // Position leap + 1 is the leap month and is reported under its namesake, and later
            // positions shift down one. With leap 4, position 5 is leap month 4 and position 6 is
            // month 5.
            if (count == 13 && i == leap + 1) {
                month = leap;
                inLeap = true;
            } else if (count == 13 && i > leap + 1) {
                month = i - 1;
            }
            lunar = DateRecord {};
            lunar.year = std::uint16_t(1921 + position);
            lunar.month = std::uint16_t(month);
            lunar.day = std::uint16_t(n);
            isLeap = inLeap;
            return true;
        }
    }
    return false;
}

bool LunarConverter::LunarToSolar(const DateRecord& lunarDate, bool isLeap, DateRecord& result) const
{
    if (!IsGregorianDate(lunarDate.year, lunarDate.month, lunarDate.day) || lunarDate.hour > 23 || lunarDate.minute > 59
        || lunarDate.second > 59) {
        return false;
    }
    const int start = DaysFromCivil({ lunarDate.year, lunarDate.month, lunarDate.day });
    for (int offset = 0; offset < kSearchDays; ++offset) {
        const CivilDate candidate = CivilFromDays(start + offset);
        DateRecord date;
        date.year = std::uint16_t(candidate.year);
        date.month = std::uint16_t(candidate.month);
        date.day = std::uint16_t(candidate.day);
        DateRecord lunar;
        bool leap = false;
        // The first day the table cannot convert ends the search with failure.
        if (!SolarToLunar(date, lunar, leap)) {
            return false;
        }
        if (lunar.year == lunarDate.year && lunar.month == lunarDate.month && lunar.day == lunarDate.day
            && leap == isLeap) {
            date.dayOfWeek = std::uint16_t(WeekdayOf(candidate));
            date.hour = lunarDate.hour;
            date.minute = lunarDate.minute;
            date.second = lunarDate.second;
            result = date;
            return true;
        }
    }
    return false;
}
