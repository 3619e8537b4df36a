// The time from a move to its verdict: the position after the move is searched on the search
// worker and the verdict posted back to the window system's thread, as the verdict as you play
// does. On a Klondike deal played halfway along its winning line, and on a two-suit Spider deal.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

#include "app/Assist.h"
#include "app/Brevanto.h"
#include "app/SearchWorker.h"
#include "games/Solitaire.h"
#include "games/SolverPosition.h"
#include "games/Spider.h"
#include "platform/Dialog.h"
#include "platform/Modal.h"
#include "res/resource.h"
#include "table/Pile.h"

namespace {

// The verdict of 'position' through the worker, waited for on this thread.
solver::Verdict VerdictThroughWorker(CSearchWorker& worker, const solver::Position& position)
{
    bool done = false;
    solver::Verdict verdict = solver::Verdict::Unknown;
    const solver::Budget budget = CAssist::HintBudget(position.game);
    worker.Start([&, position, budget](const CSearchWorker::Stop& stop) -> CSearchWorker::Finish {
        solver::Budget limits = budget;
        limits.stopRequested = stop;
        const solver::Verdict found = solver::Solve(position, limits).verdict;
        return [&, found] {
            verdict = found;
            done = true;
        };
    });
    while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return verdict;
}

// A position one move before the one to be judged, and that move.
struct Before {
    solver::Position position;
    solver::Move move;
};

template <class View>
Before HalfPlayed(unsigned firstSeed, bool half)
{
    for (unsigned seed = firstSeed; seed < firstSeed + 50; ++seed) {
        CPile::SeedShufflesFrom(seed);
        View view;
        view.OnNewGame();
        solver::Position position = SolverPosition(view);
        const solver::Result result = solver::Solve(position, CAssist::HintBudget(position.game));
        if (result.verdict != solver::Verdict::Winnable || result.line.size() < 2) continue;
        const std::size_t at = half ? result.line.size() / 2 : 0;
        for (std::size_t i = 0; i < at; ++i) solver::Apply(position, result.line[i]);
        return {position, result.line[at]};
    }
    return {};
}

void Judge(benchmark::State& state, const Before& before)
{
    if (before.position.piles.empty()) {
        state.SkipWithError("no winnable deal in the seeds tried");
        return;
    }
    CSearchWorker worker;
    for (auto _ : state) {
        solver::Position after = before.position;
        solver::Apply(after, before.move);
        benchmark::DoNotOptimize(VerdictThroughWorker(worker, after));
    }
}

void BM_VerdictKlondikeHalfPlayed(benchmark::State& state)
{
    static const Before before = HalfPlayed<CSolitaire>(1, true);
    Judge(state, before);
}
BENCHMARK(BM_VerdictKlondikeHalfPlayed)->Unit(benchmark::kMillisecond);

void BM_VerdictSpiderTwoSuits(benchmark::State& state)
{
    static const Before before = [] {
        platform::testing::InstallModalScript();
        for (int i = 0; i < 60; ++i)
            platform::testing::AnswerDialog([](CDialog& dlg) {
                dlg.ClickButton(IDC_TWO_SUITS);
                dlg.ClickButton(IDOK);
            });
        Before found = HalfPlayed<CSpider>(1, false);
        platform::testing::RemoveModalScript();
        return found;
    }();
    Judge(state, before);
}
BENCHMARK(BM_VerdictSpiderTwoSuits)->Unit(benchmark::kMillisecond);

}  // namespace
