/*
 * Turns Gregorian days into Chinese lunar dates and solar terms over the 1901 to 2050 tables, and
 * names lunar years, months, days and terms. GetLunarDate counts days from 1901-01-01 with
 * DateDiffDays and hands the count to LunarFromDayNumber, which walks the year and month lengths
 * that LunarMonthDays decodes. It then reads the day's term from SolarTermTable through
 * SolarTermIndex.
 */
#include "calendar/LunarCalendar.h"

#include <array>

#include "calendar/CivilDate.h"
#include "calendar/LunarTables.h"
#include "calendar/SexagenaryCycle.h"

namespace {

// A name in Chinese and in English, side by side, so the two can never drift apart.
struct Name {
    std::string_view chinese;
    std::string_view english;
};

constexpr std::array<Name, 12> kAnimals = { { { "鼠", "Rat" }, { "牛", "Ox" }, { "虎", "Tiger" }, { "兔", "Rabbit" },
    { "龙", "Dragon" }, { "蛇", "Snake" }, { "马", "Horse" }, { "羊", "Goat" }, { "猴", "Monkey" }, { "鸡", "Rooster" },
    { "狗", "Dog" }, { "猪", "Pig" } } };
constexpr std::array<std::string_view, 10> kNumbers = { "一", "二", "三", "四", "五", "六", "七", "八", "九", "十" };
constexpr std::array<std::string_view, 10> kMonthNumbers
    = { "正", "二", "三", "四", "五", "六", "七", "八", "九", "十" };
// The leading characters of day names: days 1 to 10, 11 to 19, 21 to 29, and of day 30.
constexpr std::array<std::string_view, 4> kDayTens = { "初", "十", "廿", "三" };

constexpr std::array<Name, 24> kSolarTermNames
    = { { { "小寒", "Minor Cold" }, { "大寒", "Major Cold" }, { "立春", "Start of Spring" }, { "雨水", "Rain Water" },
        { "惊蛰", "Awakening of Insects" }, { "春分", "Spring Equinox" }, { "清明", "Clear and Bright" },
        { "谷雨", "Grain Rain" }, { "立夏", "Start of Summer" }, { "小满", "Grain Buds" }, { "芒种", "Grain in Ear" },
        { "夏至", "Summer Solstice" }, { "小暑", "Minor Heat" }, { "大暑", "Major Heat" },
        { "立秋", "Start of Autumn" }, { "处暑", "End of Heat" }, { "白露", "White Dew" }, { "秋分", "Autumn Equinox" },
        { "寒露", "Cold Dew" }, { "霜降", "Frost's Descent" }, { "立冬", "Start of Winter" }, { "小雪", "Minor Snow" },
        { "大雪", "Major Snow" }, { "冬至", "Winter Solstice" } } };

// Lunar 1900 ends 49 days after 1901-01-01: its 11th month has 29 days from the 11th on, its 12th month 30.
constexpr int kFirstNewYearDay = 49;

// The day count of a Gregorian date from the start of the era. A month outside 1 to 12 adds no days before it.
int DayCount(int y, int m, int d)
{
    // kDaysBeforeMonth counts a common year, and the leap day is added below only after February:
    // 2000-03-01 adds 59 + 1 + 1.
    const int daysBefore = m >= 1 && m <= 12 ? kDaysBeforeMonth[std::size_t(m - 1)] : 0;
    return 365 * y + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 + daysBefore
        + (IsGregorianLeapYear(y) && m > 2 ? 1 : 0) + d;
}

} // namespace

int DateDiffDays(int y1, int m1, int d1, int y2, int m2, int d2)
{
    return DayCount(y1, m1, d1) - DayCount(y2, m2, d2);
}

int LunarLeapMonth(int y)
{
    return InLunarTableYears(y) ? LeapMonthFromTable(y) : 0;
}

std::uint32_t LunarMonthDays(int y, int m)
{
    if (!InLunarTableYears(y)) {
        return 30;
    }
    if (m < 1 || m > 12) {
        return 0;
    }
    const std::uint16_t word = LunarMonthTable[std::size_t(y - 1901)];
    const int leap = LunarLeapMonth(y);
    // Month m sits at bit 16 - m. A leap month takes the bit right after its namesake, which
    // pushes later months one bit down: with leap month 5, ordinary 5 is bit 11, the leap 5 is bit
    // 10 and month 6 is bit 9.
    const int bit = leap != 0 && m > leap ? 15 - m : 16 - m;
    const std::uint32_t ordinary = (word >> bit & 1) != 0 ? 30 : 29;
    if (m != leap) {
        return ordinary;
    }
    const std::uint32_t leapDays = (word >> (15 - leap) & 1) != 0 ? 30 : 29;
    return leapDays << 16 | ordinary;
}

int LunarYearDays(int y)
{
    int days = 0;
    for (int m = 1; m <= 12; ++m) {
        const std::uint32_t sizes = LunarMonthDays(y, m);
        // Adding both halves counts a leap month together with its namesake; a year outside the
        // tables comes to 12 × 30 = 360.
        days += int(sizes & 0xFFFF) + int(sizes >> 16);
    }
    return days;
}

void LunarFromDayNumber(std::int32_t n, int& year, int& month, int& day)
{
    // Days before lunar 1901 come from the fixed end of lunar 1900: n = 0 is the 11th of month 11,
    // n = 19 the 1st of month 12, and n = 48 its 30th.
    if (n < kFirstNewYearDay) {
        year = 1900;
        if (n < 19) {
            month = 11;
            day = n + 11;
        } else {
            month = 12;
            day = n - 18;
        }
        return;
    }
    // Here n = 0 is lunar 1901-01-01, and each pass drops a whole year.
    n -= kFirstNewYearDay;
    int y = 1901;
    for (int days = LunarYearDays(y); n >= days; days = LunarYearDays(y)) {
        n -= days;
        ++y;
    }
    // n is now less than the year's days, so one of its months holds it.
    int m = 1;
    for (;; ++m) {
        const std::uint32_t sizes = LunarMonthDays(y, m);
        if (n < std::int32_t(sizes & 0xFFFF)) {
            break;
        }
        n -= std::int32_t(sizes & 0xFFFF);
        if (m == LunarLeapMonth(y)) {
            // The leap month is reported under the number of its namesake.
            if (n < std::int32_t(sizes >> 16)) {
                break;
            }
            n -= std::int32_t(sizes >> 16);
        }
    }
    year = y;
    month = m;
    day = n + 1;
}

int SolarTermIndex(int y, int m, int d)
{
    if (!InLunarTableYears(y) || m < 1 || m > 12) {
        return 0;
    }
    const std::uint8_t terms = SolarTermTable[std::size_t((y - 1901) * 12 + m - 1)];
    // Terms are stored as distances from the 15th: a byte 0x74 would put the first term on day 15
    // - 7 = 8 and the second on 15 + 4 = 19, and every other day has none.
    const int candidate = d < 15 ? 15 - (terms >> 4) : 15 + (terms & 0xF);
    if (d != candidate) {
        return 0;
    }
    return d <= 15 ? 2 * m - 1 : 2 * m;
}

int GetLunarDate(int y, int m, int d, int& year, int& month, int& day)
{
    if (!InLunarTableYears(y) || !IsGregorianDate(y, m, d)) {
        year = 0;
        month = 0;
        day = 0;
        return 0;
    }
    LunarFromDayNumber(DateDiffDays(y, m, d, 1901, 1, 1), year, month, day);
    return SolarTermIndex(y, m, d);
}

std::string LunarYearName(int year)
{
    // Lunar year 4 was a 甲子 year.
    const int place = year - 4;
    // For 2012, place 2008 gives stem 8 (壬) and branch and animal 4 (辰, 龙), so the result is "壬辰
    // 龙年".
    return CycleName(place).append(" ").append(kAnimals[std::size_t(Mod(place, 12))].chinese).append("年");
}

std::string LunarYearCycleName(int year)
{
    return CycleName(year - 4);
}

std::string_view LunarYearAnimalInEnglish(int year)
{
    return kAnimals[std::size_t(Mod(year - 4, 12))].english;
}

std::string LunarMonthName(int month)
{
    if (month < 1 || month > 12) {
        return {};
    }
    if (month > 10) {
        return std::string("十").append(kNumbers[std::size_t(month - 11)]).append("月");
    }
    // The full-width space pads one-digit months to three characters, the width of 十一月 and 十二月.
    return std::string("\u3000").append(kMonthNumbers[std::size_t(month - 1)]).append("月");
}

std::string LunarDayName(int day)
{
    if (day < 1 || day > 30) {
        return {};
    }
    // (day - 1) / 10 picks the leading character, so day 10 is 初十 and day 21 is 廿一. Days 20 and 30
    // would come out as 十十 and 廿十 by that rule, so they are spelled out here.
    if (day == 20) {
        return "二十";
    }
    if (day == 30) {
        return std::string(kDayTens[3]).append("十");
    }
    const std::string_view digit = kNumbers[std::size_t((day - 1) % 10)];
    return std::string(kDayTens[std::size_t((day - 1) / 10)]).append(digit);
}

std::string_view SolarTermName(int index)
{
    // Index 0, which SolarTermIndex returns for no term, gives the empty view.
    return index >= 1 && index <= 24 ? kSolarTermNames[std::size_t(index - 1)].chinese : std::string_view();
}

std::string_view SolarTermNameInEnglish(int index)
{
    return index >= 1 && index <= 24 ? kSolarTermNames[std::size_t(index - 1)].english : std::string_view();
}
