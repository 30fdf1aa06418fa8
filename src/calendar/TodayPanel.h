#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/CivilDate.h"

// A local date and time as the today panel reads it; weekday 1 = Sunday to 7 = Saturday.
struct PanelMoment {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int weekday = 0;

    // The moment with its weekday worked out from the date.
    static PanelMoment At(int year, int month, int day, int hour, int minute);
};

// The lines of the main window's today panel, UTF-8, and what filling it writes on standard output.
struct TodayPanel {
    std::string lunarDate; // 1001, such as "壬辰 龙年　十月廿五"
    std::string solarTerm; // 1002, "节气：冬至" or "节气：---"
    std::string springFestival; // 1003, such as "2013年春节：2013-02-10"
    std::string pillars; // 1004, such as "壬辰 壬子 癸卯 己未"
    std::string greeting; // 1006, the texts of "hello" and of the weekday key
    std::string dump; // what the four pillars calendar writes meanwhile, for standard output
};

// The localised text of a key of section "Main", UTF-8 (the padded lookup, as every visible text uses).
using MainTextLookup = std::function<std::string(std::string_view key)>;

// The panel for a moment. The lunar date and solar term come from the 1901-2050 tables and, for 2051 to 2100, from
// the four pillars tables; outside 1901 to 2100 they and the pillars read "---". The next Spring Festival comes from
// the lunar-to-Gregorian search where it has data (lunar 1922 to 2020), else from the four pillars tables (up to
// lunar 2100).
TodayPanel BuildTodayPanel(const PanelMoment& now, const MainTextLookup& mainText);

// The panel as a reader of Traditional Chinese expects it: its fixed words and the names of years and solar terms
// in Traditional characters (节气 becomes 節氣, 龙年 becomes 龍年, 谷雨 becomes 穀雨). The greeting comes from the
// language file and the standard-output report is not shown, so both stay as they are.
TodayPanel InTraditionalCharacters(TodayPanel panel);

// The panel of a moment as an English reader reads it: "Lunar 11th month 5th, Horse year (丙午)", "Solar
// term: Winter Solstice (冬至)" or "Solar term: none today", "Spring Festival 2027: Saturday, 2027-02-06" and "Four
// pillars: 丙午 庚子 辛酉 辛卯" (the pillars have no English form). The greeting and the report stay as they are.
TodayPanel InEnglish(TodayPanel panel, const PanelMoment& now);

// A lunar date as the panel shows it: a day in a leap month carries the number of its namesake.
struct PanelLunarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The lunar date of a Gregorian day, 1901 to 2100; none outside or for no date.
std::optional<PanelLunarDate> LunarDateForPanel(int year, int month, int day);
// The solar term index (1 to 24) of a Gregorian day, 1901 to 2100, 0 for none. From 2051 the term days come from
// the four pillars tables by the rule that built the 1901-2050 table, without the pillars calendar's corrections.
int SolarTermForPanel(int year, int month, int day);
// The Gregorian date of the Spring Festival (lunar new year's day) of a lunar year; none outside 1901 to 2100.
std::optional<CivilDate> SpringFestival(int lunarYear);

// "sunday" to "saturday" for 1 to 7; empty outside.
std::string_view WeekdayKey(int weekday);
