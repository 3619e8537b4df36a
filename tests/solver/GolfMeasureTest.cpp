// The measurement of the Golf search over the program's own deals: run it by hand with
// --gtest_also_run_disabled_tests --gtest_filter='*GolfMeasure*'. It prints the share of each
// verdict and the median, 90th and 99th percentile times; it checks nothing about speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "games/Golf.h"
#include "games/SolverPosition.h"
#include "solver/Golf.h"
#include "tests/games/TableDriver.h"

namespace {

TEST(GolfMeasureTest, DISABLED_ThousandSeededDeals)
{
    gamestest::SeamGuard seams;
    const char* env = std::getenv("GOLF_DEALS");
    const unsigned deals = env ? static_cast<unsigned>(std::atoi(env)) : 1000;
    std::vector<double> times;
    int counts[3] = {};
    for (unsigned seed = 1; seed <= deals; ++seed) {
        CPile::SeedShufflesFrom(seed);
        CGolf view;
        const solver::Position deal = SolverPosition(view);
        const auto start = std::chrono::steady_clock::now();
        const solver::Result r = solver::golf::Solve(deal, {});
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        ++counts[static_cast<int>(r.verdict)];
        if (std::getenv("GOLF_VERBOSE"))
            std::printf("seed %u: %s %llu positions %.3f ms\n", seed, solver::VerdictName(r.verdict),
                        static_cast<unsigned long long>(r.positions), ms);
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[std::min(times.size() - 1, static_cast<size_t>(q * times.size()))]; };
    std::printf("golf %u deals: %d winnable, %d lost, %d unknown; median %.3f ms, 90%% %.3f ms, 99%% %.3f ms, max %.3f ms\n",
                deals, counts[0], counts[1], counts[2], at(0.5), at(0.9), at(0.99), times.back());
}

}  // namespace
