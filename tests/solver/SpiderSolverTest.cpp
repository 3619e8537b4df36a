// Spider's search: verdicts on built positions and on seeded deals, lines that replay to a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "games/SolverPosition.h"
#include "games/Spider.h"
#include "platform/Modal.h"
#include "res/resource.h"
#include "solver/Solver.h"
#include "solver/SpiderSearch.h"
#include "tests/games/TableDriver.h"
#include "tests/solver/SpiderText.h"

namespace {

using namespace solver;
using spidertest::SpiderOf;

// The first deal of a seed with 1, 2 or 4 suits, as the table deals it.
Position SeededDeal(int seed, int suits)
{
    gamestest::SeamGuard seams;
    CPile::SeedShufflesFrom(seed);
    const int button = suits == 4 ? IDC_FOUR_SUITS : suits == 2 ? IDC_TWO_SUITS : IDC_ONE_SUIT;
    platform::testing::AnswerDialog([button](CDialog& dlg) {
        dlg.ClickButton(button);
        dlg.ClickButton(IDOK);
    });
    CSpider view;
    return SolverPosition(view);
}

// Plays the line with Apply, each move checked against the legal ones; true when it ends won.
::testing::AssertionResult ReplaysToWin(Position p, const std::vector<Move>& line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsWon(p)) return ::testing::AssertionFailure() << "won before move " << i + 1;
        const std::vector<Move> legal = LegalMoves(p);
        if (std::find(legal.begin(), legal.end(), line[i]) == legal.end())
            return ::testing::AssertionFailure() << "move " << i + 1 << " is not legal: " << DescribeMove(p, line[i]);
        Apply(p, line[i]);
    }
    if (!IsWon(p)) return ::testing::AssertionFailure() << "the line ends unwon\n" << spidertest::TextOf(p);
    return ::testing::AssertionSuccess();
}

// Seeds, suits and budget from the environment: SPIDER_SUITS (1), SPIDER_FIRST (1), SPIDER_COUNT
// (1000), SPIDER_MS (10000). One line a deal, then the shares and the time percentiles.
TEST(SpiderSolverMeasure, DISABLED_SeededDeals)
{
    auto env = [](const char* name, int fallback) {
        const char* v = std::getenv(name);
        return v ? std::atoi(v) : fallback;
    };
    const int suits = env("SPIDER_SUITS", 1), first = env("SPIDER_FIRST", 1), count = env("SPIDER_COUNT", 1000);
    Budget budget;
    budget.maxMillis = env("SPIDER_MS", 10000);
    int won = 0, lost = 0, unknown = 0;
    std::vector<std::int64_t> times;
    for (int seed = first; seed < first + count; ++seed) {
        const Position p = SeededDeal(seed, suits);
        const Result r = Solve(p, budget);
        times.push_back(r.millis);
        won += r.verdict == Verdict::Winnable;
        lost += r.verdict == Verdict::Lost;
        unknown += r.verdict == Verdict::Unknown;
        std::printf("seed %d: %s %zu moves %llu positions %lld ms\n", seed, VerdictName(r.verdict), r.line.size(),
                    static_cast<unsigned long long>(r.positions), static_cast<long long>(r.millis));
        if (r.verdict == Verdict::Winnable) {
            EXPECT_TRUE(ReplaysToWin(p, r.line)) << "seed " << seed;
        }
        std::fflush(stdout);
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[std::min(times.size() - 1, static_cast<std::size_t>(q * times.size()))]; };
    std::printf("%d suits, seeds %d..%d: %d winnable, %d lost, %d unknown; median %lld ms, p90 %lld ms, p99 %lld ms\n",
                suits, first, first + count - 1, won, lost, unknown, static_cast<long long>(at(0.5)),
                static_cast<long long>(at(0.9)), static_cast<long long>(at(0.99)));
}

}  // namespace
