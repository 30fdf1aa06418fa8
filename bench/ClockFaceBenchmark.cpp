// The desktop clock's face drawn 1,000 times for each skin that comes with the program, as the clock does once a
// second: the dial, then the hour, minute and second hands turned about their pivots, into the same off-screen
// ARGB image. The time moves on by a second every frame, so the hands stand somewhere new each time. Time per
// iteration is the time per frame; the goal is under 2 ms for a face of about 200 × 200 pixels. Each skin is drawn
// also as for a screen with a device pixel ratio of 2 ("@2x"), from its pictures at twice the pixels: four times the
// pixels a frame.
#include <string>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QTime>

#include "deskclock/ClockFace.h"
#include "deskclock/ClockSkins.h"

namespace {

const QString kTheme = QStringLiteral(VELMORA_APP_DIR "/Theme");

void DrawFace(benchmark::State& state, const QString& skin, qreal pixelRatio)
{
    ClockFace face;
    if (!face.LoadSkin(kTheme, skin, pixelRatio)) {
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
    state.counters["frame_width"] = frame.width();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const QString& skin : ListSkins(kTheme)) {
        for (const qreal ratio : { 1.0, 2.0 }) {
            const std::string name = "DrawFace/" + skin.toStdString() + (ratio == 1 ? "" : "@2x");
            benchmark::RegisterBenchmark(name.c_str(), DrawFace, skin, ratio)
                ->Iterations(1000)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
