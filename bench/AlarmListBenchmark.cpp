// The alarm page with 500 stored alarms: refilling its list, and painting it page by page as the user scrolls.
// Smooth scrolling wants each frame well under the 16 ms of a 60 Hz display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "alarms/AlarmEngine.h"
#include "alarms/AlarmPage.h"
#include "platform/Autostart.h"
#include "platform/ResourceSource.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/Inhibitor.h"
#include "platform/LocalisedText.h"
#include "platform/QtMessageBoxes.h"
#include "platform/Power.h"
#include "platform/ProcessLauncher.h"
#include "platform/ProgramFolder.h"
#include "platform/SoundPlayer.h"
#include "store/AlarmStore.h"
#include "store/ReadyMadeDatabase.h"

using namespace Qt::StringLiterals;

namespace {

// The number of alarms written into the database before the page is built, so the list holds this
// many rows.
constexpr int kAlarms = 500;

// The page never rings here (no event loop runs its tick), so these services only have to exist.
struct Inert final : Inhibitor, SoundPlayer, Power, ProcessLauncher, Autostart, Browser {
    // Each override gives back an empty or failing answer: no lock, no playback, false for every
    // yes-or-no call and an empty path.
    std::unique_ptr<InhibitLock> BlockSleep(const QString&) override { return nullptr; }
    std::unique_ptr<InhibitLock> BlockIdle(const QString&) override { return nullptr; }
    std::unique_ptr<SongPlayback> Play(const QString&) override { return nullptr; }
    void PlaySequence(const QStringList&) override { }
    bool SongPlaying() const override { return false; }
    bool Restart(const QString&, int) override { return false; }
    bool PowerOff() override { return false; }
    bool StartDetached(const QString&, const QStringList&) override { return false; }
    bool IsOn() const override { return false; }
    bool Set(bool) override { return false; }
    QString EntryPath() const override { return {}; }
    void OpenInBrowser(const QString&, Failed) override { }
};

// The page with its store, built once for all benchmarks.
struct PageFixture {
    // Members are built in the order they are declared, and directory comes before folder, so
    // directory.path() already names the temporary folder here.
    PageFixture()
        : folder(directory.path())
    {
        // Resources, the database file and the language are all set up before the store opens the
        // file and before the page exists.
        InitBuiltInResources();
        CreateReadyMadeDatabase(folder.DatabaseFile());
        SetCurrentLanguage(kSimplifiedChinese, QStringLiteral(VELMORA_LANGUAGE_DIR "/zh_cn.ini"));
        AlarmStore store(folder.DatabaseFile(), clock);
        for (int i = 0; i < kAlarms; ++i) {
            AlarmInput alarm;
            // Day stays within 1 to 28, so every month is valid; for example, i = 13 gives
            // "2026-02-14 13:13:00".
            alarm.alarmTime = QStringLiteral("2026-%1-%2 %3:%4:00")
                                  .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                  .arg(i % 24, 2, 10, QLatin1Char('0'))
                                  .arg(i % 60, 2, 10, QLatin1Char('0'));
            // At most one of the three flags is set; when i % 4 == 0 none is, so a quarter of the
            // alarms are one-off.
            alarm.isEveryday = i % 4 == 1;
            alarm.isPerWeek = i % 4 == 2;
            alarm.isPerMonth = i % 4 == 3;
            alarm.weekDays = u"1,3,5"_s;
            alarm.monthDays = u"1,15"_s;
            // Every third alarm repeats every 30, and the rest have an interval of 0.
            alarm.isRepeat = i % 3 == 0;
            alarm.repeatInterval = alarm.isRepeat ? 30 : 0;
            alarm.isRing = true;
            // The ring and its type carry the same value, from 0 to 6.
            alarm.ring = QString::number(i % 7);
            alarm.ringType = i % 7;
            alarm.content = QStringLiteral("第 %1 个提醒：带上钥匙和雨伞").arg(i);
            store.add(alarm);
        }
        // The engine reads the alarms only after the store has written all of them.
        engine.Load(folder.DatabaseFile());
        page = std::make_unique<AlarmPage>(platform, engine);
        // The page size fixes how many rows the viewport shows, and so how far one page step
        // scrolls.
        page->resize(578, 334);
        page->show();
    }

    QTemporaryDir directory;
    ProgramFolder folder;
    SystemClock clock;
    QtMessageBoxes messageBoxes;
    QtFileChooser files;
    Inert inert;
    // The one Inert object fills six of the service roles.
    Platform platform { clock, messageBoxes, files, inert, inert, inert, inert, folder, inert, inert };
    // The time lambda reads clock, which is declared above engine and so is already built; rings
    // are ignored.
    AlarmEngine engine { [this] { return clock.Now(); }, [](const AlarmRing&) {} };
    // Declared last, so it is destroyed first among the members.
    std::unique_ptr<AlarmPage> page;
};

// Made on first use and ended before the application, which its widgets need.
std::unique_ptr<PageFixture> g_fixture;

// The fixture is created on first call, inside a benchmark and so after QApplication exists; later
// calls reuse it.
PageFixture& Fixture()
{
    if (!g_fixture) {
        g_fixture = std::make_unique<PageFixture>();
    }
    return *g_fixture;
}

void ReloadAlarms(benchmark::State& state)
{
    AlarmPage& page = *Fixture().page;
    for (auto _ : state) {
        // Each iteration refills the whole list from the engine.
        page.ReloadAlarms();
    }
    // The row count after the last refill, shown next to the timing.
    state.counters["rows"] = page.List()->topLevelItemCount();
}
BENCHMARK(ReloadAlarms)->Unit(benchmark::kMillisecond);

void ScrollOnePageAndPaint(benchmark::State& state)
{
    QTreeWidget& list = *Fixture().page->List();
    QScrollBar& bar = *list.verticalScrollBar();
    QPixmap frame(list.viewport()->size());
    for (auto _ : state) {
        // The bar moves down one page per iteration and jumps back to the top once it reaches the
        // bottom, so scrolling goes on for any number of iterations.
        bar.setValue(bar.value() >= bar.maximum() ? 0 : bar.value() + bar.pageStep());
        // Rendering into the pixmap forces the rows now in view to be painted.
        list.viewport()->render(&frame);
    }
}
BENCHMARK(ScrollOnePageAndPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Runs without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixture's widgets are destroyed while app still exists.
    g_fixture.reset();
    return 0;
}
