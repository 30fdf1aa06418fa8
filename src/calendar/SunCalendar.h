#pragma once

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/CivilDate.h"

// SunCalendar::lunarYear of lunar 1900 (庚子).
inline constexpr int kLunarYear1900 = 4596;

// Shown, in the dump and on the today panel, for a name or date the tables do not cover.
inline constexpr std::string_view kNoneText = "---";

// The four pillars (year, month, day and hour, each a heavenly stem and an earthly branch) of a local date and hour,
// with the lunar date and the day's place in the 60-day cycle they rest on. Works for Gregorian 1901 to 2100 from
// its own tables; outside that range, and for no date, every derived field stays 0 and there are no pillars.
struct SunCalendar {
    // The Gregorian input, local time.
    int year = 1901;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    // Lunar year in a count where lunar 1900 is kLunarYear1900: the count mod 10 is the year's stem, mod 12 its branch.
    int lunarYear = 0;
    // 1 to 12; a leap month L is held as -L.
    int lunarMonth = 0;
    int lunarDay = 0;
    // Running day count; mod 60 it is the day's place in the 60-day cycle (0 = 甲子).
    int dayCycle = 0;
    // The days of this Gregorian month's sectional term (its first) and principal term (its second).
    int sectionalDay = 0;
    int principalDay = 0;
    // Such as "壬辰 壬子 癸卯 己未", UTF-8; empty when there are none.
    std::string pillarsText;

    // Stores the inputs, works out every derived field and writes the diagnostic dump, pillars included.
    void SetDateTime(int newYear, int newMonth, int newDay, int newHour, int newMinute, std::ostream& dump = std::cout);
    // Fills lunarYear, lunarMonth, lunarDay and dayCycle; false, touching none of them, for a date outside 1901 to
    // 2100 or no date at all. From 23:00 the day counts as the next one.
    bool ComputeLunar();
    // Writes pillarsText and the three pillar lines of the dump. For a date outside 1901 to 2100 or no date at all it
    // empties pillarsText, writes the lines with "---" and returns false.
    bool BuildPillars(std::ostream& dump = std::cout);
};

// The day of the month's sectional or principal term, with the calendar's fixed corrections; 0 for a year outside
// 1901 to 2100.
int SectionalTermDay(int year, int month);
int PrincipalTermDay(int year, int month);

// The Gregorian date of the first day of a lunar year from 1901 to 2100, from the same tables; none outside.
std::optional<CivilDate> SunCalendarNewYear(int lunarYear);
