#include "calendar/SunCalendar.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calendar/SunCalendarTables.h"

namespace {

constexpr std::array<std::string_view, 10> kStems = { "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸" };
constexpr std::array<std::string_view, 12> kBranches
    = { "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥" };

// Place i of the 60-day cycle as its stem << 4 | its branch.
constexpr std::array<std::uint8_t, 60> kCycle = [] {
    std::array<std::uint8_t, 60> cycle {};
    for (int i = 0; i < 60; ++i) {
        cycle[std::size_t(i)] = std::uint8_t((i % 10) << 4 | i % 12);
    }
    return cycle;
}();

constexpr std::array<std::string_view, 6> ElementNames = { "无", "金", "木", "水", "火", "土" };
constexpr std::array<int, 10> kStemElements = { 2, 2, 4, 4, 5, 5, 1, 1, 3, 3 };
constexpr std::array<int, 12> kBranchElements = { 3, 5, 2, 2, 5, 4, 4, 5, 1, 1, 5, 3 };

constexpr std::array<std::string_view, 30> NayinNames
    = { "海中金", "炉中火", "大林木", "路旁土", "剑锋金", "山头火", "洞下水", "城墙土", "白腊金", "杨柳木", "泉中水",
          "屋上土", "霹雷火", "松柏木", "常流水", "沙中金", "山下火", "平地木", "壁上土", "金箔金", "佛灯火", "天河水",
          "大驿土", "钗钏金", "桑柘木", "大溪水", "沙中土", "天上火", "石榴木", "大海水" };

// lunarYear of lunar 1900, the first year of the tables.
constexpr int kLunarYear1900 = 4596;

// The remainder that is never negative, so that no name table is read before its start.
int Mod(int value, int divisor)
{
    const int rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

std::uint16_t YearWord(int index)
{
    return index >= 0 && index < int(LunarYearInfo1900.size()) ? LunarYearInfo1900[std::size_t(index)] : 0;
}

int LeapMonthOf(int index)
{
    return YearWord(index) >> 12;
}

int OrdinaryMonthDays(int index, int month)
{
    return (YearWord(index) >> (month - 1) & 1) != 0 ? 29 : 30;
}

int LeapMonthDays(int index)
{
    for (const std::int32_t big : BigLeapYears) {
        if (big == index) {
            return 30;
        }
    }
    return 29;
}

int LunarYearLength(int index)
{
    int days = 0;
    for (int month = 1; month <= 12; ++month) {
        days += OrdinaryMonthDays(index, month);
    }
    return LeapMonthOf(index) != 0 ? days + LeapMonthDays(index) : days;
}

std::string_view StemOf(int place)
{
    return kStems[std::size_t(kCycle[std::size_t(place)] >> 4)];
}

std::string_view BranchOf(int place)
{
    return kBranches[std::size_t(kCycle[std::size_t(place)] & 0xF)];
}

std::string ElementsOf(int place)
{
    const std::uint8_t pair = kCycle[std::size_t(place)];
    return std::string(ElementNames[std::size_t(kStemElements[pair >> 4])])
        + std::string(ElementNames[std::size_t(kBranchElements[pair & 0xF])]);
}

std::string_view NayinOf(int place)
{
    return NayinNames[std::size_t(place / 2)];
}

} // namespace

void SunCalendar::SetDateTime(int newYear, int newMonth, int newDay, int newHour, int newMinute, std::ostream& dump)
{
    year = newYear;
    month = newMonth;
    day = newDay;
    hour = newHour;
    minute = newMinute;
    lunarYear = 0;
    lunarMonth = 0;
    lunarDay = 0;
    dayCycle = 0;
    sectionalDay = 0;
    principalDay = 0;
    ComputeLunar();
    if (year >= 1901 && year <= 2100) {
        sectionalDay = SectionalTermDay(year, month);
        principalDay = PrincipalTermDay(year, month);
    }
    dump << "sun_calendar:" << year << '-' << month << '-' << day << '\n'
         << "Chinese Year: " << lunarYear << '\n'
         << "Heavenly Stem: " << kStems[std::size_t(Mod(lunarYear, 10))] << '\n'
         << "Earthly Branch: " << kBranches[std::size_t(Mod(lunarYear, 12))] << '\n'
         << "Chinese Month: " << lunarMonth << '\n'
         << "Chinese Date: " << lunarDay << '\n'
         << "Sectional Term: " << sectionalDay << '\n'
         << "Principle Term: " << principalDay << '\n';
    BuildPillars(dump);
}

bool SunCalendar::ComputeLunar()
{
    if (year < 1901 || year > 2100 || !IsGregorianDate(year, month, day)) {
        return false;
    }
    // Two bases keep the walk short: 1901-01-01 is lunar 1900, month 11, day 11; 2000-01-01 is lunar 1999, month 11,
    // day 25.
    const bool fromMillennium = year >= 2000;
    const int baseYear = fromMillennium ? 2000 : 1901;
    int days = 0;
    for (int y = baseYear; y < year; ++y) {
        days += IsGregorianLeapYear(y) ? 366 : 365;
    }
    for (int m = 1; m < month; ++m) {
        days += GregorianMonthDays(year, m);
    }
    days += day - 1;
    if (hour >= 23) {
        ++days;
    }

    int countYear = fromMillennium ? kLunarYear1900 + 99 : kLunarYear1900;
    int index = countYear - kLunarYear1900;
    int countDay = (fromMillennium ? 25 : 11) + days;
    const int cycle = (fromMillennium ? 54 : 15) + days;
    int current = 11;
    int size = OrdinaryMonthDays(index, current);
    int next = LeapMonthOf(index) == 11 ? -11 : 12;
    while (countDay > size) {
        if (std::abs(next) < std::abs(current)) {
            ++countYear;
            ++index;
        }
        countDay -= size;
        current = next;
        size = current < 0 ? LeapMonthDays(index) : OrdinaryMonthDays(index, current);
        if (current > 0 && LeapMonthOf(index) == current) {
            next = -current;
        } else {
            next = std::abs(current) == 12 ? 1 : std::abs(current) + 1;
        }
    }
    lunarYear = countYear;
    lunarMonth = current;
    lunarDay = countDay;
    dayCycle = cycle;
    return true;
}

bool SunCalendar::BuildPillars(std::ostream& dump)
{
    const int yearPlace = Mod(lunarYear, 60);
    // The month changes at the Gregorian month's sectional term; the lunar year's stem governs it.
    const int monthBranch = Mod(month + 9 + (day >= sectionalDay ? 1 : 0), 12);
    const int monthPlace = Mod(monthBranch + 12 * Mod(lunarYear, 5) + 2, 60);
    const int dayPlace = Mod(dayCycle, 60);
    // 23:00 to 00:59 is the hour 子.
    const int hourBranch = Mod(hour + 1, 24) / 2;
    const int hourPlace = 12 * ((kCycle[std::size_t(dayPlace)] >> 4) % 5) + hourBranch;

    const std::array<int, 4> places = { yearPlace, monthPlace, dayPlace, hourPlace };
    std::string pillars;
    std::string elements;
    std::string nayin;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0) {
            pillars += ' ';
            elements += ' ';
            nayin += ' ';
        }
        pillars.append(StemOf(places[i])).append(BranchOf(places[i]));
        elements.append(ElementsOf(places[i]));
        nayin.append(NayinOf(places[i]));
    }
    pillarsText = pillars;
    dump << "八字: " << pillars << '\n' << "五行: " << elements << '\n' << "纳音: " << nayin << '\n';
    return true;
}

int SectionalTermDay(int year, int month)
{
    if ((year == 2021 || year == 2032) && month == 4) {
        return 5;
    }
    if (year == 2094 && month == 6) {
        return 6;
    }
    return SectionalTermTableDay(year, month);
}

int PrincipalTermDay(int year, int month)
{
    if ((year == 2071 && month == 3) || (year == 2081 && month == 5)) {
        return 21;
    }
    return PrincipalTermTableDay(year, month);
}

std::optional<CivilDate> SunCalendarNewYear(int lunarYear)
{
    // Lunar 2101 would rest on the length of lunar 2100's last month, which the table makes a day too long.
    if (lunarYear < 1901 || lunarYear > 2100) {
        return std::nullopt;
    }
    int days = DaysFromCivil({ 1901, 2, 19 });
    for (int index = 1901 - 1900; index < lunarYear - 1900; ++index) {
        days += LunarYearLength(index);
    }
    return CivilFromDays(days);
}
