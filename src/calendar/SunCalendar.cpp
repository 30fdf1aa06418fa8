/*
 * Computes, for a Gregorian date and time, the lunar date, the day's place in the cycle of sixty,
 * the month's two term days and the four pillars, and writes each result to a dump stream.
 * SetDateTime clears the derived fields, then runs ComputeLunar, fills the term days, and finally
 * calls BuildPillars, which reads all of them.
 */
#include "calendar/SunCalendar.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calendar/SexagenaryCycle.h"
#include "calendar/SunCalendarTables.h"

namespace {

constexpr std::array<std::string_view, 6> ElementNames = { "无", "金", "木", "水", "火", "土" };
constexpr std::array<int, 10> kStemElements = { 2, 2, 4, 4, 5, 5, 1, 1, 3, 3 };
constexpr std::array<int, 12> kBranchElements = { 3, 5, 2, 2, 5, 4, 4, 5, 1, 1, 5, 3 };

constexpr std::array<std::string_view, 30> NayinNames
    = { "海中金", "炉中火", "大林木", "路旁土", "剑锋金", "山头火", "洞下水", "城墙土", "白腊金", "杨柳木", "泉中水",
          "屋上土", "霹雷火", "松柏木", "常流水", "沙中金", "山下火", "平地木", "壁上土", "金箔金", "佛灯火", "天河水",
          "大驿土", "钗钏金", "桑柘木", "大溪水", "沙中土", "天上火", "石榴木", "大海水" };

// Whether the tables give the lunar date and the pillars of a Gregorian day.
bool Covers(int year, int month, int day)
{
    return InSunCalendarYears(year) && IsGregorianDate(year, month, day);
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
    // A set bit marks a 29-day month here, the reverse of LunarMonthTable; a year outside the
    // table reads 0 and so gets 30-day months.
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

std::string ElementsOf(int place)
{
    return std::string(ElementNames[std::size_t(kStemElements[std::size_t(Mod(place, 10))])])
        + std::string(ElementNames[std::size_t(kBranchElements[std::size_t(Mod(place, 12))])]);
}

std::string_view NayinOf(int place)
{
    // Neighbouring places share a nayin, so place / 2 maps 0 to 59 onto the thirty names; every
    // caller passes a place already in that range.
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
    // Clearing first means that a date outside the tables reports zeros rather than the previous
    // date's values.
    lunarYear = 0;
    lunarMonth = 0;
    lunarDay = 0;
    dayCycle = 0;
    sectionalDay = 0;
    principalDay = 0;
    const bool covered = ComputeLunar();
    if (InSunCalendarYears(year)) {
        sectionalDay = SectionalTermDay(year, month);
        principalDay = PrincipalTermDay(year, month);
    }
    dump << "sun_calendar:" << year << '-' << month << '-' << day << '\n'
         << "Chinese Year: " << lunarYear << '\n'
         << "Heavenly Stem: " << (covered ? kStems[std::size_t(Mod(lunarYear, 10))] : kNoneText) << '\n'
         << "Earthly Branch: " << (covered ? kBranches[std::size_t(Mod(lunarYear, 12))] : kNoneText) << '\n'
         << "Chinese Month: " << lunarMonth << '\n'
         << "Chinese Date: " << lunarDay << '\n'
         << "Sectional Term: " << sectionalDay << '\n'
         << "Principle Term: " << principalDay << '\n';
    BuildPillars(dump);
}

bool SunCalendar::ComputeLunar()
{
    if (!Covers(year, month, day)) {
        return false;
    }
    // Two bases keep the walk short: 1901-01-01 is lunar 1900, month 11, day 11; 2000-01-01 is lunar 1999, month 11,
    // day 25.
    const bool fromMillennium = year >= 2000;
    const int baseYear = fromMillennium ? 2000 : 1901;
    int days = DaysFromCivil({ year, month, day }) - DaysFromCivil({ baseYear, 1, 1 });
    // From 23:00 on, the day counts as the next one, since the hour 子 opens it.
    if (hour >= 23) {
        ++days;
    }

    int countYear = fromMillennium ? kLunarYear1900 + 99 : kLunarYear1900;
    int index = countYear - kLunarYear1900;
    int countDay = (fromMillennium ? 25 : 11) + days;
    // The day's place in the cycle of sixty: 1901-01-01 sits at 15 and 2000-01-01 at 54, which is
    // 15 plus its 36159 days, mod 60.
    const int cycle = (fromMillennium ? 54 : 15) + days;
    int current = 11;
    int size = OrdinaryMonthDays(index, current);
    // Leap months are carried as negative numbers, so a leap 11 follows 11 and comes before 12;
    // next holds the month after current.
    int next = LeapMonthOf(index) == 11 ? -11 : 12;
    while (countDay > size) {
        // Only the step from 12 to 1 makes the month's magnitude fall, so that is where the year
        // and its table index advance, before the new month's size is read.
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
    // Outside the tables the derived fields are 0, and pillars built from them would be invented.
    if (!Covers(year, month, day)) {
        pillarsText.clear();
        dump << "八字: " << kNoneText << '\n' << "五行: " << kNoneText << '\n' << "纳音: " << kNoneText << '\n';
        return false;
    }
    const int yearPlace = Mod(lunarYear, 60);
    // The month changes at the Gregorian month's sectional term; the lunar year's stem governs it.
    const int monthBranch = Mod(month + 9 + (day >= sectionalDay ? 1 : 0), 12);
    // Adding 12 keeps the branch and moves the stem two places, so lunarYear mod 5 picks one of
    // five stem runs for the months.
    const int monthPlace = Mod(monthBranch + 12 * Mod(lunarYear, 5) + 2, 60);
    const int dayPlace = Mod(dayCycle, 60);
    // 23:00 to 00:59 is the hour 子.
    const int hourBranch = Mod(hour + 1, 24) / 2;
    // Days whose stems lie five apart give their hours the same stems.
    const int hourPlace = 12 * (dayPlace % 10 % 5) + hourBranch;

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
        pillars.append(CycleName(places[i]));
        elements.append(ElementsOf(places[i]));
        nayin.append(NayinOf(places[i]));
    }
    pillarsText = pillars;
    dump << "八字: " << pillars << '\n' << "五行: " << elements << '\n' << "纳音: " << nayin << '\n';
    return true;
}

int SectionalTermDay(int year, int month)
{
    // These months take term days other than the table's; every other month reads
    // SectionalTermTableDay.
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
    if (!InSunCalendarYears(lunarYear)) {
        return std::nullopt;
    }
    // 1901-02-19 starts lunar 1901, and each loop pass adds one lunar year's length up to the year
    // before lunarYear, so 1903 adds the lengths of 1901 and 1902.
    int days = DaysFromCivil({ 1901, 2, 19 });
    for (int index = 1901 - 1900; index < lunarYear - 1900; ++index) {
        days += LunarYearLength(index);
    }
    return CivilFromDays(days);
}
