#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Gregorian to Chinese lunar dates and the solar term of a day over the tables of 1901 to 2050, and the Chinese names
// of lunar years, months, days and solar terms (UTF-8). Lunar years are numbered by the Gregorian year they begin in.

// Signed number of days from the second Gregorian date to the first.
int DateDiffDays(int y1, int m1, int d1, int y2, int m2, int d2);

// The leap month of lunar year y, 0 for none (and for a year outside 1901 to 2050).
int LunarLeapMonth(int y);
// Low half: the days of the ordinary month m; high half: the days of the leap month m when m is the year's leap
// month, else 0. 30 for a year outside 1901 to 2050; 0 for a month outside 1 to 12.
std::uint32_t LunarMonthDays(int y, int m);
int LunarYearDays(int y);
// The lunar date of the day n days after 1901-01-01. A day in a leap month gets the number of that month.
void LunarFromDayNumber(std::int32_t n, int& year, int& month, int& day);

// The index (1 to 24) of the solar term on the Gregorian day, 0 for none or for a day outside 1901 to 2050. Index
// 2m - 1 is the term of the first half of month m, 2m that of its second half.
int SolarTermIndex(int y, int m, int d);
// Writes the lunar date of the Gregorian day and returns its solar term index. A day that is no date or lies outside
// 1901-01-01 to 2050-12-31 gives the lunar date 0-0-0 and no term.
int GetLunarDate(int y, int m, int d, int& year, int& month, int& day);

// Such as "壬辰 龙年".
std::string LunarYearName(int year);
// Such as "壬辰", and its animal in English, "Dragon".
std::string LunarYearCycleName(int year);
std::string_view LunarYearAnimalInEnglish(int year);
// Three characters wide: "　正月" to "　十月", "十一月", "十二月"; empty outside 1 to 12.
std::string LunarMonthName(int month);
// "初一" to "三十"; empty outside 1 to 30.
std::string LunarDayName(int day);
// "小寒" (1) to "冬至" (24); empty outside.
std::string_view SolarTermName(int index);
// "Minor Cold" (1) to "Winter Solstice" (24); empty outside.
std::string_view SolarTermNameInEnglish(int index);
