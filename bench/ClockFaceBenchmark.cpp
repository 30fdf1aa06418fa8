// The desktop clock's face drawn 1,000 times for each skin that comes with the program, as the clock does once a
// second: the dial, then the hour, minute and second hands turned about their pivots, into the same off-screen
// ARGB image. The time moves on by a second every frame, so the hands stand somewhere new each time. Time per
// iteration is the time per frame; the goal is under 2 ms for a face of about 200 × 200 pixels.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QTime>

#include "deskclock/ClockFace.h"
#include "deskclock/ClockSkins.h"

namespace {

const QString kTheme = QStringLiteral(VELMORA_APP_DIR "/Theme");

void DrawFace(benchmark::State& state, const QString& skin)
{
    ClockFace face;
    if (!face.LoadSkin(kTheme, skin)) {
        state.SkipWithError("the skin does not load; build the velmora_skins target");
        return;
    }
    QImage frame;
    QTime time(3, 30, 0);
    for (auto _ : state) {
        face.Paint(frame, time);
        benchmark::DoNotOptimize(frame.constBits());
        time = time.addSecs(1);
    }
    state.counters["width"] = face.Size().width();
    state.counters["height"] = face.Size().height();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const QString& skin : ListSkins(kTheme)) {
        benchmark::RegisterBenchmark(("DrawFace/" + skin.toStdString()).c_str(), DrawFace, skin)
            ->Iterations(1000)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
