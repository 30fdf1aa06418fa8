// velmora-cal: the today panel's lines (lunar date, solar term, next Spring Festival, four pillars, greeting) for the
// present moment or a given one, one per line in UTF-8, followed by the four pillars calendar's dump.
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <string_view>

#include <QCoreApplication>

#include "calendar/SunCalendar.h"
#include "calendar/TodayPanel.h"
#include "platform/InterfaceLanguage.h"
#include "platform/LocalisedText.h"
#include "platform/ProgramFolder.h"

namespace {

constexpr char kUsage[] = "usage: velmora-cal [YYYY-MM-DD [HH:MM]]\n";

// Reads exactly `digits` decimal digits at `position`.
std::optional<int> ReadDigits(std::string_view text, std::size_t position, std::size_t digits)
{
    if (position + digits > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = position; i < position + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DD" of a real date.
std::optional<CivilDate> ParseDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const std::optional<int> year = ReadDigits(text, 0, 4);
    const std::optional<int> month = ReadDigits(text, 5, 2);
    const std::optional<int> day = ReadDigits(text, 8, 2);
    if (!year || !month || !day || *year < 1 || !IsGregorianDate(*year, *month, *day)) {
        return std::nullopt;
    }
    return CivilDate { *year, *month, *day };
}

// "HH:MM" of a real time, as hour * 60 + minute.
std::optional<int> ParseTime(std::string_view text)
{
    if (text.size() != 5 || text[2] != ':') {
        return std::nullopt;
    }
    const std::optional<int> hour = ReadDigits(text, 0, 2);
    const std::optional<int> minute = ReadDigits(text, 3, 2);
    if (!hour || !minute || *hour > 23 || *minute > 59) {
        return std::nullopt;
    }
    return *hour * 60 + *minute;
}

std::optional<PanelMoment> MomentFromArguments(int argc, char** argv)
{
    if (argc == 1) {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        if (localtime_r(&now, &local) == nullptr) {
            return std::nullopt;
        }
        return PanelMoment::At(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    }
    if (argc > 3) {
        return std::nullopt;
    }
    const std::optional<CivilDate> date = ParseDate(argv[1]);
    const std::optional<int> time = argc == 3 ? ParseTime(argv[2]) : std::optional<int>(0);
    if (!date || !time) {
        return std::nullopt;
    }
    return PanelMoment::At(date->year, date->month, date->day, *time / 60, *time % 60);
}

// The program's own choice: the configured language, else the one of the user's locale.
void UseProgramLanguage()
{
    const ProgramFolder folder = ProgramFolder::OfExecutable();
    const int index = LanguageIndexFromConfig(folder.ConfigFile());
    SetCurrentLanguage(index, folder.LanguageTextFile(LanguageCode(index)));
}

} // namespace

int main(int argc, char** argv)
{
    // Read before Qt sees the arguments, so that nothing is taken out of them.
    const std::optional<PanelMoment> moment = MomentFromArguments(argc, argv);
    if (!moment) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    UseProgramLanguage();

    const TodayPanel panel = BuildTodayPanel(*moment, [](std::string_view key) {
        return Text(u"Main", QString::fromLatin1(key.data(), qsizetype(key.size()))).toStdString();
    });
    std::cout << panel.lunarDate << '\n'
              << panel.solarTerm << '\n'
              << panel.springFestival << '\n'
              << panel.pillars << '\n'
              << panel.greeting << '\n';
    SunCalendar calendar;
    calendar.SetDateTime(moment->year, moment->month, moment->day, moment->hour, moment->minute, std::cout);
    return std::cout.good() ? 0 : 1;
}
