// Drawing the card images, as the start-up does once per image: a pip card, a court card and the
// whole set of 55, at device pixel ratios 1 and 2. Painting the table only copies these images.
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <string>

#include "platform/CardArt.h"

namespace {

void RenderOne(benchmark::State& state, const std::string& name)
{
    const double ratio = static_cast<double>(state.range(0));
    QImage img;
    for (auto _ : state) {
        if (!platform::RenderArt(name, ratio, &img)) state.SkipWithError("unknown image");
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_RenderPipCard(benchmark::State& state) { RenderOne(state, "CARD10"); }   // ten of clubs
void BM_RenderCourtCard(benchmark::State& state) { RenderOne(state, "CARD13"); }  // king of clubs
BENCHMARK(BM_RenderPipCard)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderCourtCard)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RenderWholeSet(benchmark::State& state)
{
    const double ratio = static_cast<double>(state.range(0));
    QImage img;
    for (auto _ : state) {
        for (int i = 1; i <= 52; ++i) platform::RenderArt("CARD" + std::to_string(i), ratio, &img);
        for (const char* name : {"CARDBACK", "CARDEMPTY", "CARDDEAL"}) platform::RenderArt(name, ratio, &img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RenderWholeSet)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
