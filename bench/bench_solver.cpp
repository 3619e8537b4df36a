// The solvers on the first deals of fixed seeds, one benchmark per game (Spider with 1, 2 and 4
// suits) and seed, on Klondike deals proven lost, and on Klondike deals half played along their
// own winning lines. Each search has the command line's budget of 10 s; the counters give its
// verdict (0 winnable, 1 lost, 2 unknown), the positions it expanded and the length of its line.
#include <benchmark/benchmark.h>

#include "app/SolveCommand.h"
#include "res/resource.h"

namespace {

solver::Budget BenchBudget()
{
    solver::Budget budget;
    budget.maxMillis = 10000;
    return budget;
}

void Report(benchmark::State& state, const solver::Result& result)
{
    state.counters["verdict"] = static_cast<double>(static_cast<int>(result.verdict));
    state.counters["positions"] = static_cast<double>(result.positions);
    state.counters["moves"] = static_cast<double>(result.line.size());
}

void SolveDeal(benchmark::State& state, UINT game, int suits)
{
    const solver::Position start = FirstDealPosition(game, static_cast<unsigned>(state.range(0)), suits);
    solver::Result result;
    for (auto _ : state) {
        result = solver::Solve(start, BenchBudget());
        benchmark::DoNotOptimize(result.positions);
    }
    Report(state, result);
}

// A Klondike deal advanced by half of its own winning line: the position a player asks about in
// the middle of a game. The seeds are deals the search wins.
void SolveHalfPlayedKlondike(benchmark::State& state)
{
    solver::Position position = FirstDealPosition(ID_VIEW_KLONDIKE, static_cast<unsigned>(state.range(0)));
    const solver::Result whole = solver::Solve(position, BenchBudget());
    if (whole.verdict != solver::Verdict::Winnable) {
        state.SkipWithError("the deal is not won within the budget");
        return;
    }
    for (std::size_t i = 0; i < whole.line.size() / 2; ++i) solver::Apply(position, whole.line[i]);
    solver::Result result;
    for (auto _ : state) {
        result = solver::Solve(position, BenchBudget());
        benchmark::DoNotOptimize(result.positions);
    }
    Report(state, result);
}

void Seeds(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(SolveDeal, Klondike, ID_VIEW_KLONDIKE, 1)->Apply(Seeds);
BENCHMARK_CAPTURE(SolveDeal, Cruel, ID_VIEW_CRUEL, 1)->Apply(Seeds);
BENCHMARK_CAPTURE(SolveDeal, Golf, ID_VIEW_GOLF, 1)->Apply(Seeds);
BENCHMARK_CAPTURE(SolveDeal, Spider1, ID_VIEW_SPIDER, 1)->Apply(Seeds);
BENCHMARK_CAPTURE(SolveDeal, Spider2, ID_VIEW_SPIDER, 2)->Apply(Seeds);
BENCHMARK_CAPTURE(SolveDeal, Spider4, ID_VIEW_SPIDER, 4)->Apply(Seeds);
BENCHMARK_CAPTURE(SolveDeal, Freecell, ID_VIEW_FREECELL, 1)->Apply(Seeds);
BENCHMARK(SolveHalfPlayedKlondike)->Arg(3)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
// Klondike deals proven lost: 185 and 305 by the exact search over some hundred thousand
// positions, 207 before any search (a card that can never leave its column).
BENCHMARK_CAPTURE(SolveDeal, KlondikeLost, ID_VIEW_KLONDIKE, 1)->Arg(185)->Arg(305)->Arg(207)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
