// What a player waits for, through the real view in a window: one drag step (the areas that one
// pointer move invalidates, painted), a new deal's paint of the whole table, and one card face
// drawn from its vector art at the device pixel ratios of common screens.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Brevanto.h"
#include "games/Solitaire.h"
#include "platform/CardArt.h"
#include "res/resource.h"

namespace {

// A Klondike table in a window of 960 x 720, the size the program opens at on a 1280 x 960 screen.
struct Window {
    Window()
    {
        CPile::SeedShufflesFrom(7);
        view = std::make_unique<CSolitaire>();
        view->Create(nullptr, CRect(0, 0, 960, 720), AFX_IDW_PANE_FIRST);
        view->ShowWindow(TRUE);
        Settle();
    }
    void Settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    std::unique_ptr<CSolitaire> view;
};

// The top card of the last column is face up in every deal; it is lifted and carried in steps of
// (8, 4) and back, as a player's drag across the table.
void BM_DragStep(benchmark::State& state)
{
    Window w;
    CPile* column = w.view->m_columns[6];
    const CRect card = column->GetTop()->m_rect;
    const CPoint start(card.left + 30, card.top + 40);
    w.view->OnLButtonDown(MK_LBUTTON, start);
    if (!w.view->m_dragging) {
        state.SkipWithError("the card was not lifted");
        return;
    }
    w.Settle();
    int step = 0;
    for (auto _ : state) {
        const int phase = step % 50;
        const int k = phase < 25 ? phase + 1 : 49 - phase;
        ++step;
        w.view->OnMouseMove(MK_LBUTTON, CPoint(start.x - 8 * k, start.y + 4 * k));
        QApplication::processEvents();
    }
    w.view->OnLButtonUp(0, start);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// A new deal repaints the whole table.
void BM_NewDealPaint(benchmark::State& state)
{
    Window w;
    for (auto _ : state) {
        w.view->OnNewGame();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_NewDealPaint)->Unit(benchmark::kMicrosecond);

// One face drawn from its art, the 52 faces in turn; the argument is the ratio in hundredths.
void BM_FaceDrawn(benchmark::State& state)
{
    const double ratio = static_cast<double>(state.range(0)) / 100.0;
    int value = 0;
    QImage img;
    for (auto _ : state) {
        const std::string name = "CARD" + std::to_string(value % 52 + 1);
        ++value;
        if (!platform::RenderArt(name, ratio, &img)) {
            state.SkipWithError("no such card");
            return;
        }
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_FaceDrawn)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!theApp.LoadCardImages()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
