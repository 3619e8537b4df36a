// Painting a full table: two decks in ten columns at 1920 x 1080, Spider-like (the lower cards of
// each column face down, the rest face up), as a whole paint and as a paint clipped to a small
// invalidated area (the drag's usual case); then a Klondike view in a window: a drag step, a new
// deal's paint, and one face drawn at three pixel ratios.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Brevanto.h"
#include "games/Solitaire.h"
#include "platform/CardArt.h"
#include "res/resource.h"
#include "table/Pile.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
const COLORREF kOlive = RGB(127, 127, 0);

struct Table {
    std::vector<std::unique_ptr<CPile>> piles;

    Table()
    {
        // 104 cards: four columns of 11 and six of 10, each with its three lowest cards face down.
        int value = 0;
        for (int c = 0; c < 10; ++c) {
            auto pile = std::make_unique<CPile>(PILE_COLUMN);
            const int left = 20 + c * ((kWidth - 40) / 10);
            pile->m_rect = CRect(left, 20, left + theApp.m_cardWidth, kHeight);
            const int count = c < 4 ? 11 : 10;
            for (int i = 0; i < count; ++i) {
                auto card = std::make_unique<CCard>(value++ % 52);
                if (i < 3) card->m_flags = CARD_FACEDOWN;
                pile->m_cards.push_back(std::move(card));
            }
            piles.push_back(std::move(pile));
        }
    }

    void Paint(CImageDC* dc)
    {
        CRect clip;
        dc->GetClipBox(&clip);
        dc->FillSolidRect(clip, kOlive);
        for (auto& pile : piles) {
            pile->Layout();
            pile->Draw(dc);
        }
    }
};

void BM_PaintWholeTable(benchmark::State& state)
{
    Table table;
    CImageDC dc(kWidth, kHeight);
    for (auto _ : state) {
        table.Paint(&dc);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintWholeTable)->Unit(benchmark::kMicrosecond);

void BM_PaintClipped100x200(benchmark::State& state)
{
    Table table;
    CImageDC dc(kWidth, kHeight);
    dc.SetClip(CRect(400, 150, 500, 350));
    for (auto _ : state) {
        table.Paint(&dc);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintClipped100x200)->Unit(benchmark::kMicrosecond);

// What a player waits for, through the real view in a window: one drag step (the areas that one
// pointer move invalidates, painted), a new deal's paint of the whole table, and one card face
// drawn from its vector art at the device pixel ratios of common screens.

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
