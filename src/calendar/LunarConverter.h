#pragma once

#include <cstdint>

// A date and time as the conversions exchange them; day of week 0 = Sunday.
struct DateRecord {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t dayOfWeek = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// Gregorian to lunar and back over lunar 1921 to 2020 (LunarYearTable1921).
class LunarConverter {
public:
    virtual ~LunarConverter() = default;

    // On success lunar holds the lunar year, month number and day, every other field 0, and isLeap tells whether the
    // day lies in a leap month. Fails for a day that is no date, before 1921-02-08 or after the end of lunar 2020;
    // lunar and isLeap are then untouched.
    bool SolarToLunar(const DateRecord& date, DateRecord& lunar, bool& isLeap) const;
    // Searches the 100 days from the Gregorian day with the same year, month and day numbers as the lunar date. On
    // success result holds the Gregorian date, its day of week and the time of day of lunarDate; on failure it is
    // untouched.
    bool LunarToSolar(const DateRecord& lunarDate, bool isLeap, DateRecord& result) const;
};
