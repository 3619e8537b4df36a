// Painting a full table: two decks in ten columns at 1920 x 1080, Spider-like (the lower cards of
// each column face down, the rest face up), as a whole paint and as a paint clipped to a small
// invalidated area (the drag's usual case).
#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Brevanto.h"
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
