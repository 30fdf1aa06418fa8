// Every day from 1901 to 2100 converted as the today panel needs it: the lunar date, the solar term and the four
// pillars, and then the whole panel with its names, next Spring Festival and dump. One iteration is the whole range.
#include <benchmark/benchmark.h>

#include <ostream>

#include "calendar/CivilDate.h"
#include "calendar/SunCalendar.h"
#include "calendar/TodayPanel.h"

namespace {

constexpr int kFirstDay = DaysFromCivil({ 1901, 1, 1 });
constexpr int kLastDay = DaysFromCivil({ 2100, 12, 31 });

void WholeRangeConversion(benchmark::State& state)
{
    // The dump is not wanted here; a stream without a buffer drops it.
    std::ostream discard(nullptr);
    for (auto _ : state) {
        std::size_t sum = 0;
        for (int days = kFirstDay; days <= kLastDay; ++days) {
            const CivilDate date = CivilFromDays(days);
            const std::optional<PanelLunarDate> lunar = LunarDateForPanel(date.year, date.month, date.day);
            const int term = SolarTermForPanel(date.year, date.month, date.day);
            SunCalendar calendar;
            calendar.SetDateTime(date.year, date.month, date.day, 12, 0, discard);
            sum += std::size_t(lunar->day + term) + calendar.pillarsText.size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["days"] = kLastDay - kFirstDay + 1;
}

void WholeRangePanel(benchmark::State& state)
{
    const MainTextLookup text = [](std::string_view key) { return std::string(key); };
    for (auto _ : state) {
        std::size_t sum = 0;
        for (int days = kFirstDay; days <= kLastDay; ++days) {
            const CivilDate date = CivilFromDays(days);
            const TodayPanel panel = BuildTodayPanel(PanelMoment::At(date.year, date.month, date.day, 12, 0), text);
            sum += panel.lunarDate.size() + panel.springFestival.size() + panel.dump.size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["days"] = kLastDay - kFirstDay + 1;
}

BENCHMARK(WholeRangeConversion)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeRangePanel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
