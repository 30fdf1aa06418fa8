/*
 * Builds the today panel's lines from a moment and a text lookup, and recasts a built panel into
 * Traditional characters or English. LunarDateForPanel and SolarTermForPanel pick, by year,
 * between the 1901-2050 tables and the four pillars tables. SpringFestival tries the lunar
 * converter first and falls back on the four pillars tables. InTraditionalCharacters and InEnglish
 * take a panel from BuildTodayPanel. InEnglish rebuilds the lunar date, term and festival from the
 * moment, but it only prefixes the pillars line it is given.
 */
#include "calendar/TodayPanel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "calendar/LunarConverter.h"
#include "calendar/LunarCalendar.h"
#include "calendar/LunarTables.h"
#include "calendar/SunCalendar.h"
#include "calendar/SunCalendarTables.h"

namespace {

constexpr std::array<std::string_view, 7> kWeekdayKeys
    = { "sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday" };

// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th" ... "21st", "22nd", "23rd" ...
std::string Ordinal(int number)
{
    // The tens digit of the last two digits sends 11 to 13 to "th": 112 gives tens 1, so "112th",
    // while 122 gives tens 2 and units 2, so "22nd".
    const int tens = number % 100 / 10;
    const int units = number % 10;
    const char* suffix = tens == 1 || units == 0 || units > 3 ? "th" : units == 1 ? "st" : units == 2 ? "nd" : "rd";
    return std::to_string(number) + suffix;
}

constexpr std::array<std::string_view, 7> kEnglishWeekdays
    = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };

std::string FormatDate(const CivilDate& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

} // namespace

std::optional<PanelLunarDate> LunarDateForPanel(int year, int month, int day)
{
    if (!IsGregorianDate(year, month, day)) {
        return std::nullopt;
    }
    // Within the older tables' years GetLunarDate fills year, month and day itself, and the four
    // pillars path is not reached.
    if (InLunarTableYears(year)) {
        PanelLunarDate lunar;
        GetLunarDate(year, month, day, lunar.year, lunar.month, lunar.day);
        return lunar;
    }
    // From 2051 the four pillars tables carry on; at hour 0 the day is the calendar day.
    SunCalendar calendar;
    calendar.year = year;
    calendar.month = month;
    calendar.day = day;
    if (!calendar.ComputeLunar()) {
        return std::nullopt;
    }
    // Rebases the four pillars year count so that kLunarYear1900 is 1900 (4596 + 151 gives 2051).
    // abs drops the leap sign, so a leap month shows its namesake's number.
    return PanelLunarDate { calendar.lunarYear - kLunarYear1900 + 1900, std::abs(calendar.lunarMonth),
        calendar.lunarDay };
}

int SolarTermForPanel(int year, int month, int day)
{
    if (year <= 2050) {
        return SolarTermIndex(year, month, day);
    }
    // The sectional term of month m is index 2m - 1 and the principal term is 2m (March gives 5
    // and 6). A table day of 0 for a year outside 2100 matches no day of 1 or more.
    if (day == SectionalTermTableDay(year, month)) {
        return 2 * month - 1;
    }
    if (day == PrincipalTermTableDay(year, month)) {
        return 2 * month;
    }
    return 0;
}

PanelMoment PanelMoment::At(int year, int month, int day, int hour, int minute)
{
    // WeekdayOf counts Sunday as 0, as the kEnglishWeekdays lookup below relies on; adding 1 gives
    // PanelMoment's 1 = Sunday.
    return { year, month, day, hour, minute, WeekdayOf({ year, month, day }) + 1 };
}

std::string_view WeekdayKey(int weekday)
{
    return weekday >= 1 && weekday <= 7 ? kWeekdayKeys[std::size_t(weekday - 1)] : std::string_view();
}

std::optional<CivilDate> SpringFestival(int lunarYear)
{
    // The range check keeps the uint16_t cast from wrapping. A year the converter rejects falls
    // through to the four pillars tables.
    if (lunarYear >= 1 && lunarYear <= 9999) {
        DateRecord lunar;
        lunar.year = std::uint16_t(lunarYear);
        lunar.month = 1;
        lunar.day = 1;
        DateRecord found;
        if (LunarConverter().LunarToSolar(lunar, false, found)) {
            return CivilDate { found.year, found.month, found.day };
        }
    }
    // Elsewhere the four pillars tables, which place every new year of 1901 to 2050 on the same day as the
    // 1901-2050 tables except 1916: those make lunar 1915's last month a day too long (the new moon came at 23:51).
    return SunCalendarNewYear(lunarYear);
}

TodayPanel BuildTodayPanel(const PanelMoment& now, const MainTextLookup& mainText)
{
    TodayPanel panel;
    if (const std::string_view key = WeekdayKey(now.weekday); !key.empty()) {
        // English texts come with a space on either side: where the greeting meets the weekday, one space stays.
        std::string hello = mainText("hello");
        std::string weekday = mainText(key);
        // With "Hello " and " Monday ", spaced is true and the result is "Hello Monday"; with
        // neither padded, the texts join directly. An all-space text erases to empty, since npos +
        // 1 is 0 and min clamps npos to size.
        const bool spaced = (!hello.empty() && hello.back() == ' ') || (!weekday.empty() && weekday.front() == ' ');
        hello.erase(hello.find_last_not_of(' ') + 1);
        weekday.erase(0, std::min(weekday.find_first_not_of(' '), weekday.size()));
        panel.greeting = hello + (spaced ? " " : "") + weekday;
    } else {
        panel.greeting = mainText("hello");
    }

    if (const std::optional<PanelLunarDate> lunar = LunarDateForPanel(now.year, now.month, now.day)) {
        panel.lunarDate = LunarYearName(lunar->year) + LunarMonthName(lunar->month) + LunarDayName(lunar->day);
        const int term = SolarTermForPanel(now.year, now.month, now.day);
        panel.solarTerm = std::string("节气：").append(term != 0 ? SolarTermName(term) : kNoneText);
    } else {
        panel.lunarDate = kNoneText;
        panel.solarTerm = std::string("节气：").append(kNoneText);
    }

    // For a moment in 2100 the next year is 2101, which both sources reject, so the line ends in
    // "---".
    const int nextYear = now.year + 1;
    const std::optional<CivilDate> festival = SpringFestival(nextYear);
    panel.springFestival
        = std::to_string(nextYear) + "年春节：" + (festival ? FormatDate(*festival) : std::string(kNoneText));

    // SetDateTime fills the derived fields that BuildPillars reads, so it must run first, and both
    // write into the same dump in that order.
    std::ostringstream dump;
    SunCalendar calendar;
    calendar.SetDateTime(now.year, now.month, now.day, now.hour, now.minute, dump);
    panel.pillars = calendar.BuildPillars(dump) ? calendar.pillarsText : std::string(kNoneText);
    panel.dump = dump.str();
    return panel;
}

namespace {

// Every character of the panel's own words that Traditional Chinese writes differently, UTF-8.
constexpr std::pair<std::string_view, std::string_view> kTraditionalCharacters[] = {
    { "节", "節" },
    { "气", "氣" },
    { "龙", "龍" },
    { "马", "馬" },
    { "鸡", "雞" },
    { "猪", "豬" },
    { "惊", "驚" },
    { "蛰", "蟄" },
    { "谷", "穀" },
    { "满", "滿" },
    { "种", "種" },
    { "处", "處" },
};

// Works byte by byte on UTF-8. A UTF-8 character never starts inside another, so a match falls
// only on character starts. Any byte that begins no listed character is copied unchanged.
std::string Traditional(const std::string& simplified)
{
    std::string traditional;
    std::size_t at = 0;
    while (at < simplified.size()) {
        bool replaced = false;
        for (const auto& [from, to] : kTraditionalCharacters) {
            if (simplified.compare(at, from.size(), from) == 0) {
                traditional.append(to);
                at += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            traditional.push_back(simplified[at++]);
        }
    }
    return traditional;
}

} // namespace

TodayPanel InTraditionalCharacters(TodayPanel panel)
{
    for (std::string* line : { &panel.lunarDate, &panel.solarTerm, &panel.springFestival, &panel.pillars }) {
        *line = Traditional(*line);
    }
    return panel;
}

TodayPanel InEnglish(TodayPanel panel, const PanelMoment& now)
{
    if (const std::optional<PanelLunarDate> lunar = LunarDateForPanel(now.year, now.month, now.day)) {
        // Rebuilt from the moment, not from panel.lunarDate. The month is the namesake number for
        // a leap month.
        panel.lunarDate = "Lunar " + Ordinal(lunar->month) + " month " + Ordinal(lunar->day) + ", "
            + std::string(LunarYearAnimalInEnglish(lunar->year)) + " year (" + LunarYearCycleName(lunar->year) + ")";
        const int term = SolarTermForPanel(now.year, now.month, now.day);
        panel.solarTerm = term == 0 ? std::string("Solar term: none today")
                                    : "Solar term: " + std::string(SolarTermNameInEnglish(term)) + " ("
                + std::string(SolarTermName(term)) + ")";
    } else {
        panel.lunarDate = kNoneText;
        panel.solarTerm = "Solar term: " + std::string(kNoneText);
    }
    const int nextYear = now.year + 1;
    const std::optional<CivilDate> festival = SpringFestival(nextYear);
    panel.springFestival = "Spring Festival " + std::to_string(nextYear) + ": "
        + (festival ? std::string(kEnglishWeekdays[std::size_t(WeekdayOf(*festival))]) + ", " + FormatDate(*festival)
                    : std::string(kNoneText));
    // Kept from the given panel, so a "---" becomes "Four pillars: ---".
    panel.pillars = "Four pillars: " + panel.pillars;
    return panel;
}
