// Store actions on the encrypted database against the same actions on an unencrypted SQLite file. Each action
// opens its own connection, as the program does, so the keyed figures include opening and keying. Prints the
// keyed/plain ratio of each action at the end.
#include <cstdio>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Clock.h"
#include "store/AlarmStore.h"
#include "store/CppSQLite3DB.h"
#include "store/ReadyMadeDatabase.h"
#include "store/SettingsStore.h"

using namespace Qt::StringLiterals;

namespace {

// Keeps four database files in one temporary directory, which is removed with the struct. The
// directory is declared first so that it exists before the four paths are built from it in
// declaration order.
struct Databases {
    QTemporaryDir dir;
    QString keyed = dir.filePath(u"keyed.db3"_s);
    QString plain = dir.filePath(u"plain.db3"_s);
    QString keyedWith1000 = dir.filePath(u"keyed1000.db3"_s);
    QString plainWith1000 = dir.filePath(u"plain1000.db3"_s);
};

// Every store in the benchmark uses this system clock.
SystemClock g_clock;
// main points this at its own Databases before any benchmark runs; the benchmark functions read it
// without checking.
Databases* g_databases = nullptr;

// Opens an unencrypted connection. The path goes through QFile::encodeName because CppSQLite3DB
// takes a std::string. The caller hands the connection to a store as a unique_ptr.
std::unique_ptr<CppSQLite3DB> OpenPlain(const QString& file)
{
    auto db = std::make_unique<CppSQLite3DB>();
    db->open(QFile::encodeName(file).toStdString(), true);
    return db;
}

// Builds a weekly alarm for days 1 to 5, so keyed and plain runs add and list identical rows.
AlarmInput SampleAlarm()
{
    AlarmInput alarm;
    alarm.alarmTime = u"2026-12-11 07:30:00"_s;
    alarm.isRing = true;
    alarm.content = u"Time to get up and water the plants"_s;
    alarm.ring = u"1"_s;
    alarm.ringType = 1;
    alarm.isPerWeek = true;
    alarm.weekDays = u"1,2,3,4,5"_s;
    return alarm;
}

// Gives both keyed files the ready-made content through CreateReadyMadeDatabase, and both plain
// files the same content through WriteReadyMadeContent. Then it adds 1000 copies of the sample
// alarm to each "With1000" pair. AddAlarm writes only to the other two files, so List1000Alarms
// always reads exactly 1000 alarm rows.
void PrepareDatabases(Databases& databases)
{
    CreateReadyMadeDatabase(databases.keyed);
    CreateReadyMadeDatabase(databases.keyedWith1000);
    for (const QString& plain : { databases.plain, databases.plainWith1000 }) {
        CppSQLite3DB db;
        db.open(QFile::encodeName(plain).toStdString());
        WriteReadyMadeContent(db);
    }
    AlarmStore keyed(databases.keyedWith1000, g_clock);
    AlarmStore plain(OpenPlain(databases.plainWith1000), g_clock);
    for (int i = 0; i < 1000; ++i) {
        keyed.add(SampleAlarm());
        plain.add(SampleAlarm());
    }
}

// Each iteration builds a fresh store, so the time includes opening the connection and, for the
// keyed file, keying it. DoNotOptimize keeps the read result from being optimised away.
void ReadSettings(benchmark::State& state, bool keyed)
{
    for (auto _ : state) {
        SettingsRecord settings;
        if (keyed) {
            SettingsStore(g_databases->keyed).read(settings);
        } else {
            SettingsStore(OpenPlain(g_databases->plain)).read(settings);
        }
        benchmark::DoNotOptimize(settings);
    }
}

// The alarm is built once outside the loop, so only opening and adding are timed. Every iteration
// leaves one more row behind, so the file grows with the iteration count.
void AddAlarm(benchmark::State& state, bool keyed)
{
    const AlarmInput alarm = SampleAlarm();
    for (auto _ : state) {
        if (keyed) {
            AlarmStore(g_databases->keyed, g_clock).add(alarm);
        } else {
            AlarmStore(OpenPlain(g_databases->plain), g_clock).add(alarm);
        }
    }
}

// Measures opening a connection and listing the 1000 rows that PrepareDatabases put in place.
void List1000Alarms(benchmark::State& state, bool keyed)
{
    for (auto _ : state) {
        std::vector<AlarmRecord> alarms = keyed ? AlarmStore(g_databases->keyedWith1000, g_clock).list()
                                                : AlarmStore(OpenPlain(g_databases->plainWith1000), g_clock).list();
        benchmark::DoNotOptimize(alarms);
    }
}

// Each capture is registered as "Action/keyed" or "Action/plain". main looks these names up to
// pair the results.
BENCHMARK_CAPTURE(ReadSettings, keyed, true);
BENCHMARK_CAPTURE(ReadSettings, plain, false);
BENCHMARK_CAPTURE(AddAlarm, keyed, true);
BENCHMARK_CAPTURE(AddAlarm, plain, false);
BENCHMARK_CAPTURE(List1000Alarms, keyed, true);
BENCHMARK_CAPTURE(List1000Alarms, plain, false);

// Shows the usual table and remembers each benchmark's time per iteration.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Records seconds per iteration under each run's name, and a later run with the same name
    // replaces an earlier one. Runs with zero iterations are skipped, which keeps the division
    // defined.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations > 0) {
                times[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
            }
        }
    }
    std::map<std::string, double> times;
};

} // namespace

// The Qt application object comes first. benchmark::Initialize then removes the library's own
// flags from argv. The databases live on this stack frame for the whole run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Databases databases;
    g_databases = &databases;
    PrepareDatabases(databases);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nkeyed / plain (goal: at most 4)\n");
    for (const char* action : { "ReadSettings", "AddAlarm", "List1000Alarms" }) {
        const std::string name = action;
        const auto keyed = reporter.times.find(name + "/keyed");
        const auto plain = reporter.times.find(name + "/plain");
        // A ratio is printed only when both halves of an action ran, for instance when a filter
        // selected just one. For example, 120 us keyed against 40 us plain prints 3.00.
        if (keyed != reporter.times.end() && plain != reporter.times.end()) {
            std::printf("%-16s %8.1f us / %8.1f us = %.2f\n", action, keyed->second * 1e6, plain->second * 1e6,
                keyed->second / plain->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
