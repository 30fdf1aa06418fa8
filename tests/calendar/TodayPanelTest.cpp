#include <sstream>

#include <gtest/gtest.h>

#include "calendar/SunCalendar.h"
#include "calendar/LunarCalendar.h"
#include "calendar/TodayPanel.h"

namespace {

// Stands in for the language file: every key reads as itself in brackets.
std::string KeyText(std::string_view key)
{
    return "[" + std::string(key) + "]";
}

TodayPanel PanelAt(int year, int month, int day, int hour = 12, int minute = 0)
{
    return BuildTodayPanel(PanelMoment::At(year, month, day, hour, minute), KeyText);
}

TEST(TodayPanelTest, LinesOfADay)
{
    struct Case {
        int year, month, day, hour, minute;
        const char* lunarDate;
        const char* solarTerm;
        const char* springFestival;
        const char* pillars;
    };
    const Case cases[] = {
        { 2012, 12, 8, 14, 30, "壬辰 龙年　十月廿五", "节气：---", "2013年春节：2013-02-10", "壬辰 壬子 癸卯 己未" },
        { 2012, 12, 21, 9, 0, "壬辰 龙年十一月初九", "节气：冬至", "2013年春节：2013-02-10", "壬辰 壬子 丙辰 癸巳" },
        { 2012, 12, 20, 9, 0, "壬辰 龙年十一月初八", "节气：---", "2013年春节：2013-02-10", "壬辰 壬子 乙卯 辛巳" },
        // Before this year's Spring Festival the line already names the following one.
        { 2013, 1, 5, 9, 0, "壬辰 龙年十一月廿四", "节气：小寒", "2014年春节：2014-01-31", "壬辰 癸丑 辛未 癸巳" },
        // A day of a leap month shows the month like its namesake.
        { 2020, 5, 23, 12, 0, "庚子 鼠年　四月初一", "节气：---", "2021年春节：2021-02-12", "庚子 辛巳 丙寅 甲午" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        const TodayPanel panel = PanelAt(c.year, c.month, c.day, c.hour, c.minute);
        EXPECT_EQ(panel.lunarDate, c.lunarDate);
        EXPECT_EQ(panel.solarTerm, c.solarTerm);
        EXPECT_EQ(panel.springFestival, c.springFestival);
        EXPECT_EQ(panel.pillars, c.pillars);
    }
}

TEST(TodayPanelTest, TraditionalChineseReadsItsOwnCharacters)
{
    struct Case {
        int year, month, day;
        const char* lunarDate;
        const char* solarTerm;
        const char* springFestival;
    };
    const Case cases[] = {
        { 2012, 12, 21, "壬辰 龍年十一月初九", "節氣：冬至", "2013年春節：2013-02-10" },
        { 2014, 3, 6, "甲午 馬年　二月初六", "節氣：驚蟄", "2015年春節：2015-02-19" },
        { 2017, 4, 20, "丁酉 雞年　三月廿四", "節氣：穀雨", "2018年春節：2018-02-16" },
        { 2019, 6, 6, "己亥 豬年　五月初四", "節氣：芒種", "2020年春節：2020-01-25" },
        { 2019, 5, 21, "己亥 豬年　四月十七", "節氣：小滿", "2020年春節：2020-01-25" },
        { 2019, 8, 23, "己亥 豬年　七月廿三", "節氣：處暑", "2020年春節：2020-01-25" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        const TodayPanel simplified = PanelAt(c.year, c.month, c.day);
        const TodayPanel panel = InTraditionalCharacters(simplified);
        EXPECT_EQ(panel.lunarDate, c.lunarDate);
        EXPECT_EQ(panel.solarTerm, c.solarTerm);
        EXPECT_EQ(panel.springFestival, c.springFestival);
        // Stems and branches are written alike; the greeting and the report are left alone.
        EXPECT_EQ(panel.pillars, simplified.pillars);
        EXPECT_EQ(panel.greeting, simplified.greeting);
        EXPECT_EQ(panel.dump, simplified.dump);
    }
}

TEST(TodayPanelTest, InEnglishTheLinesReadInEnglishWithTheChineseNamesBeside)
{
    struct Case {
        PanelMoment moment;
        const char* lunarDate;
        const char* solarTerm;
        const char* springFestival;
        const char* pillars;
    };
    const Case cases[] = {
        { PanelMoment::At(2026, 12, 13, 11, 17), "Lunar 11th month 5th, Horse year (丙午)", "Solar term: none today",
            "Spring Festival 2027: Saturday, 2027-02-06", "Four pillars: 丙午 庚子 辛酉 甲午" },
        { PanelMoment::At(2012, 12, 21, 9, 0), "Lunar 11th month 9th, Dragon year (壬辰)",
            "Solar term: Winter Solstice (冬至)", "Spring Festival 2013: Sunday, 2013-02-10",
            "Four pillars: 壬辰 壬子 丙辰 癸巳" },
        { PanelMoment::At(2013, 1, 5, 9, 0), "Lunar 11th month 24th, Dragon year (壬辰)",
            "Solar term: Minor Cold (小寒)", "Spring Festival 2014: Friday, 2014-01-31",
            "Four pillars: 壬辰 癸丑 辛未 癸巳" },
        // A day of a leap month reads like its namesake.
        { PanelMoment::At(2020, 5, 23, 12, 0), "Lunar 4th month 1st, Rat year (庚子)", "Solar term: none today",
            "Spring Festival 2021: Friday, 2021-02-12", "Four pillars: 庚子 辛巳 丙寅 甲午" },
        // Outside the tables.
        { PanelMoment::At(2200, 1, 1, 9, 0), "---", "Solar term: ---", "Spring Festival 2201: ---",
            "Four pillars: ---" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moment.year << '-' << c.moment.month << '-' << c.moment.day);
        const TodayPanel panel = InEnglish(BuildTodayPanel(c.moment, KeyText), c.moment);
        EXPECT_EQ(panel.lunarDate, c.lunarDate);
        EXPECT_EQ(panel.solarTerm, c.solarTerm);
        EXPECT_EQ(panel.springFestival, c.springFestival);
        EXPECT_EQ(panel.pillars, c.pillars);
        EXPECT_EQ(panel.greeting, BuildTodayPanel(c.moment, KeyText).greeting);
    }
}

TEST(TodayPanelTest, EnglishNamesStandBesideTheirChineseOnes)
{
    const std::pair<int, const char*> terms[] = { { 1, "Minor Cold" }, { 3, "Start of Spring" },
        { 6, "Spring Equinox" }, { 12, "Summer Solstice" }, { 18, "Autumn Equinox" }, { 24, "Winter Solstice" } };
    const std::pair<int, const char*> chinese[]
        = { { 1, "小寒" }, { 3, "立春" }, { 6, "春分" }, { 12, "夏至" }, { 18, "秋分" }, { 24, "冬至" } };
    for (std::size_t i = 0; i < std::size(terms); ++i) {
        EXPECT_EQ(SolarTermNameInEnglish(terms[i].first), terms[i].second);
        EXPECT_EQ(SolarTermName(chinese[i].first), chinese[i].second);
    }
    EXPECT_EQ(SolarTermNameInEnglish(0), "");
    EXPECT_EQ(SolarTermNameInEnglish(25), "");
    // 2012 was a Dragon year (壬辰 龙年), 2026 a Horse year (丙午 马年).
    EXPECT_EQ(LunarYearAnimalInEnglish(2012), "Dragon");
    EXPECT_EQ(LunarYearName(2012), "壬辰 龙年");
    EXPECT_EQ(LunarYearAnimalInEnglish(2026), "Horse");
    EXPECT_EQ(LunarYearCycleName(2026), "丙午");
}

TEST(TodayPanelTest, GreetingNamesTheDayOfTheWeek)
{
    struct Case {
        PanelMoment moment;
        const char* greeting;
    };
    const Case cases[] = {
        { PanelMoment::At(2012, 12, 10, 8, 0), "[hello][monday]" },
        { PanelMoment::At(2012, 12, 8, 8, 0), "[hello][saturday]" },
        { PanelMoment::At(2012, 12, 9, 8, 0), "[hello][sunday]" },
        { PanelMoment { 2012, 12, 9, 8, 0, 0 }, "[hello]" },
        { PanelMoment { 2012, 12, 9, 8, 0, 8 }, "[hello]" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildTodayPanel(c.moment, KeyText).greeting, c.greeting) << c.moment.weekday;
    }
    // English texts, each with a space on either side, meet with one space between them; Chinese ones with none.
    const auto english
        = [](std::string_view key) { return " " + std::string(key == "hello" ? "Hello! Today is" : "Sunday") + " "; };
    const auto chinese = [](std::string_view key) { return std::string(key == "hello" ? "你好！今天是" : "星期日"); };
    const PanelMoment sunday = PanelMoment::At(2012, 12, 9, 8, 0);
    EXPECT_EQ(BuildTodayPanel(sunday, english).greeting, " Hello! Today is Sunday ");
    EXPECT_EQ(BuildTodayPanel(sunday, chinese).greeting, "你好！今天是星期日");
}

// Filling the panel sets the date and time of the four pillars calendar, which writes its dump, and builds the
// pillars once more, which writes their three lines again.
TEST(TodayPanelTest, DumpIsWhatTheFourPillarsCalendarWrites)
{
    const TodayPanel panel = PanelAt(2012, 12, 8, 14, 30);
    std::ostringstream expected;
    SunCalendar calendar;
    calendar.SetDateTime(2012, 12, 8, 14, 30, expected);
    calendar.BuildPillars(expected);
    EXPECT_EQ(panel.dump, expected.str());
}

// Where the lunar-to-Gregorian search has no data (before lunar 1922 and from lunar 2021), the Spring Festival
// still comes out right, up to the last lunar year of the four pillars tables.
TEST(TodayPanelTest, SpringFestivalBeyondTheSearchTable)
{
    struct Case {
        int year;
        const char* line;
    };
    const Case cases[] = {
        { 1900, "1901年春节：1901-02-19" },
        // The 1901-2050 tables place this one a day late.
        { 1915, "1916年春节：1916-02-03" },
        { 1920, "1921年春节：1921-02-08" },
        { 1921, "1922年春节：1922-01-28" },
        { 2019, "2020年春节：2020-01-25" },
        { 2020, "2021年春节：2021-02-12" },
        { 2026, "2027年春节：2027-02-06" },
        { 2049, "2050年春节：2050-01-23" },
        { 2050, "2051年春节：2051-02-11" },
        { 2099, "2100年春节：2100-02-09" },
        // Lunar 2101 is beyond every table.
        { 2100, "2101年春节：---" },
        { 1899, "1900年春节：---" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelAt(c.year, 6, 1).springFestival, c.line) << c.year;
    }

    // Every date shown is the first day of its lunar year by the four pillars calendar, whichever table found it.
    for (int year = 1901; year <= 2100; ++year) {
        const std::optional<CivilDate> festival = SpringFestival(year);
        ASSERT_TRUE(festival) << year;
        SunCalendar calendar;
        calendar.year = festival->year;
        calendar.month = festival->month;
        calendar.day = festival->day;
        ASSERT_TRUE(calendar.ComputeLunar());
        EXPECT_EQ(calendar.lunarYear - 4596 + 1900, year);
        EXPECT_EQ(calendar.lunarMonth, 1) << year;
        EXPECT_EQ(calendar.lunarDay, 1) << year;
    }
}

// From 2051 to 2100 the lunar date and solar term come from the four pillars tables; outside 1901 to 2100 there is
// none to show.
TEST(TodayPanelTest, LunarDateAndTermBeyondThe2050Tables)
{
    struct Case {
        int year, month, day;
        const char* lunarDate;
        const char* solarTerm;
    };
    const Case cases[] = {
        { 2050, 12, 31, "庚午 马年十一月十八", "节气：---" },
        { 2051, 1, 1, "庚午 马年十一月十九", "节气：---" },
        { 2051, 2, 11, "辛未 羊年　正月初一", "节气：---" },
        { 2051, 12, 22, "辛未 羊年十一月二十", "节气：冬至" },
        // The term days of the tables themselves, not the corrected ones of the pillars.
        { 2071, 3, 20, "辛卯 兔年　二月十九", "节气：春分" },
        { 2081, 5, 20, "辛丑 牛年　四月十二", "节气：小满" },
        { 2094, 6, 5, "甲寅 虎年　四月廿三", "节气：芒种" },
        { 2100, 12, 31, "庚申 猴年十二月初一", "节气：---" },
        { 2101, 1, 1, "---", "节气：---" },
        { 1900, 12, 31, "---", "节气：---" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        const TodayPanel panel = PanelAt(c.year, c.month, c.day);
        EXPECT_EQ(panel.lunarDate, c.lunarDate);
        EXPECT_EQ(panel.solarTerm, c.solarTerm);
    }
}

TEST(TodayPanelTest, MomentKnowsItsWeekday)
{
    EXPECT_EQ(PanelMoment::At(2012, 12, 8, 0, 0).weekday, 7);
    EXPECT_EQ(PanelMoment::At(2012, 12, 9, 0, 0).weekday, 1);
    EXPECT_EQ(PanelMoment::At(1901, 1, 1, 0, 0).weekday, 3);
}

} // namespace
