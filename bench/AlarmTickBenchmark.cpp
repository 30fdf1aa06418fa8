// The alarm page's once-a-second check over many stored alarms of every kind, with and without interval ringing.
// Goal: under 2 ms per tick for 10,000 alarms, growing linearly with their number.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>

#include "alarms/AlarmChecker.h"

namespace {

std::vector<AlarmRecord> MixedAlarms(int count)
{
    std::vector<AlarmRecord> alarms;
    for (int i = 0; i < count; ++i) {
        AlarmRecord alarm;
        alarm.id = "{" + std::to_string(i) + "}";
        char time[32];
        std::snprintf(time, sizeof time, "2026-%02d-%02d %02d:%02d:00", 1 + i % 12, 1 + i % 28, i % 24, i % 60);
        alarm.alarmTime = time;
        alarm.isEveryday = i % 4 == 1;
        alarm.isPerWeek = i % 4 == 2;
        alarm.isPerMonth = i % 4 == 3;
        alarm.weekDays = "1,3,5";
        alarm.monthDays = "1,15,31";
        alarm.isRepeat = i % 3 == 0;
        alarm.repeatInterval = alarm.isRepeat ? 7 + i % 50 : 0;
        alarms.push_back(alarm);
    }
    return alarms;
}

void Tick(benchmark::State& state)
{
    AlarmList list;
    list.Rebuild(MixedAlarms(int(state.range(0))));
    MuteTimerTable muteTimers;
    AlarmChecker checker(list, muteTimers);
    QDateTime now(QDate(2026, 12, 11), QTime(12, 34, 56));
    int rung = 0;
    for (auto _ : state) {
        checker.Tick(now, [&](const AlarmRing& ring, std::optional<int>) {
            // Keep the walk's work the same on every pass.
            ring.alarm->suppressed = false;
            list.State(ring.alarm->id).lastRungMinute = -1;
            ++rung;
        });
    }
    state.counters["alarms"] = double(state.range(0));
    state.counters["rung"] = benchmark::Counter(rung, benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
}

BENCHMARK(Tick)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
