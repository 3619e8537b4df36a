// The measurement of the Freecell search over the program's own deals: run it by hand with
// --gtest_also_run_disabled_tests --gtest_filter='*FreecellMeasure*' (FREECELL_DEALS=N for fewer
// deals, FREECELL_VERBOSE=1 for a line a deal). It prints the share of each verdict and the median,
// 90th and 99th percentile times; it checks nothing about speed. FREECELL_FIRST=S starts at seed S,
// FREECELL_BUDGET_MS and FREECELL_TABLE_MB set the budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "games/Freecell.h"
#include "games/SolverPosition.h"
#include "solver/Freecell.h"
#include "tests/games/TableDriver.h"

namespace {

TEST(FreecellMeasureTest, DISABLED_ThousandSeededDeals)
{
    gamestest::SeamGuard seams;
    const char* env = std::getenv("FREECELL_DEALS");
    const unsigned deals = env ? static_cast<unsigned>(std::atoi(env)) : 1000;
    const char* budget = std::getenv("FREECELL_BUDGET_MS");
    solver::Budget limits;
    limits.maxMillis = budget ? std::atoi(budget) : 10000;
    if (const char* mb = std::getenv("FREECELL_TABLE_MB")) limits.maxTableBytes = static_cast<std::size_t>(std::atoi(mb)) << 20;
    std::vector<double> times;
    int counts[3] = {};
    int withinSecond = 0;
    const char* first = std::getenv("FREECELL_FIRST");
    const unsigned from = first ? static_cast<unsigned>(std::atoi(first)) : 1;
    for (unsigned seed = from; seed < from + deals; ++seed) {
        CPile::SeedShufflesFrom(seed);
        CFreecell view;
        const solver::Position deal = SolverPosition(view);
        const auto start = std::chrono::steady_clock::now();
        const solver::Result r = solver::freecell::Solve(deal, limits);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        ++counts[static_cast<int>(r.verdict)];
        if (r.verdict != solver::Verdict::Unknown && ms <= 1000) ++withinSecond;
        if (std::getenv("FREECELL_VERBOSE"))
            std::printf("seed %u: %s %zu moves %llu positions %.3f ms\n", seed, solver::VerdictName(r.verdict),
                        r.line.size(), static_cast<unsigned long long>(r.positions), ms);
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[std::min(times.size() - 1, static_cast<size_t>(q * times.size()))]; };
    std::printf("freecell %u deals: %d winnable, %d lost, %d unknown, %d settled within 1 s; median %.3f ms, "
                "90%% %.3f ms, 99%% %.3f ms, max %.3f ms\n",
                deals, counts[0], counts[1], counts[2], withinSecond, at(0.5), at(0.9), at(0.99), times.back());
}

}  // namespace
