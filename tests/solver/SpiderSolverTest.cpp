// Spider's search: verdicts on built positions and on seeded deals, lines that replay to a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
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

constexpr const char* kSpades12 = "Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s";
constexpr const char* kHearts12 = "Kh Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h";

Budget Positions(std::uint64_t n)
{
    Budget b;
    b.maxPositions = n;
    b.maxMillis = 0;
    return b;
}

struct VerdictCase {
    const char* name;
    Position position;
    Verdict verdict;
    bool exactAlone = true;  // small enough for the exact pass alone
};

// Small tables whose verdicts are known by hand, settled by the whole search and, where the table
// is small enough, by its exact pass alone (the first pass proves no loss: a lost table must come
// from the exact pass either way). The exact pass deals a row only once all else is searched, so
// tables with a stock are left to the whole search.
TEST(SpiderSolverTest, SettlesSmallTablesAndItsLinesWin)
{
    const std::string spades13 = "Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s As";
    const VerdictCase cases[] = {
        {"already won", SpiderOf("", spades13, {}), Verdict::Winnable},
        {"one drop completes the last run", SpiderOf("", "", {kSpades12, "As"}), Verdict::Winnable},
        {"a run uncovered under a card leaves at the drop that uncovers it",
         SpiderOf("", "", {"4d " + std::string(kSpades12) + " As 5c", "Kc Qc Jc Tc 9c 8c 7c 6c", "Kd Qd Jd Td 9d 8d 7d 6d 5d",
                           "3d 2d Ad", "4c 3c 2c Ac"}),
         Verdict::Winnable},
        {"the row completes a run, which waits for a drop", SpiderOf("As", "", {kSpades12}), Verdict::Winnable, false},
        {"the row goes onto an empty column too",
         SpiderOf("Ah 5c As", "", {kSpades12, "", kHearts12, "Kc Qc Jc Tc 9c 8c 7c 6c", "4c 3c 2c Ac"}),
         Verdict::Winnable, false},
        {"auto flip off: the face-down ace is turned before it moves",
         SpiderOf("", "", {kSpades12, "As*"}, false), Verdict::Winnable},
        {"auto flip on: the ace under the five turns as it is uncovered",
         SpiderOf("", "", {kSpades12, "As* Ah", kHearts12}), Verdict::Winnable},
        {"an ace missing: never won", SpiderOf("", "", {"Kh Qh Jh", "Ks"}), Verdict::Lost},
        {"the stock brings the wrong ace", SpiderOf("Ad", "", {"Kh Qh", "2h"}), Verdict::Lost},
        {"auto flip off, turning does not help", SpiderOf("", "", {"Kh Qh", "Ad*"}, false), Verdict::Lost},
    };
    for (const VerdictCase& c : cases) {
        for (const double share : {0.6, 0.0}) {
            if (share == 0.0 && !c.exactAlone) continue;
            const Result r = spider::Search(c.position, Positions(2'000'000), {share});
            EXPECT_EQ(r.verdict, c.verdict) << c.name << " (first pass share " << share << ")";
            if (r.verdict == Verdict::Winnable) {
                EXPECT_TRUE(ReplaysToWin(c.position, r.line)) << c.name;
            } else {
                EXPECT_TRUE(r.line.empty()) << c.name;
            }
        }
    }
}

// A lost table too large for the budget is unknown, whichever limit ends the search.
TEST(SpiderSolverTest, ABudgetSpentIsUnknownNeverLost)
{
    // Two rows to come and thirty cards that can never all leave: lost, but not in a few thousand
    // positions.
    const Position p = SpiderOf("2c 3c 4c 5c 6c 7c 8c 9c Tc Jc 2d 3d 4d 5d 6d 7d 8d 9d Td Jd", "",
                                {kHearts12, "Ks Qs", "Jd Tc", "Qc", "Kd", "9h", "8s", "7d", "6c", "5h"});
    struct Limit {
        const char* name;
        Budget budget;
    };
    Budget stop = Positions(0);
    int asked = 0;
    stop.stopRequested = [&asked] { return ++asked > 2; };
    Budget small = Positions(0);
    small.maxTableBytes = 64 << 10;
    Budget brief = Positions(0);
    brief.maxMillis = 30;
    const Limit limits[] = {{"positions", Positions(3000)}, {"stop request", stop}, {"full table", small},
                            {"time", brief}};
    for (const Limit& limit : limits) {
        const Result r = Solve(p, limit.budget);
        EXPECT_EQ(r.verdict, Verdict::Unknown) << limit.name;
        EXPECT_TRUE(r.line.empty()) << limit.name;
        EXPECT_GT(r.positions, 0u) << limit.name;
    }
    EXPECT_LE(Solve(p, Positions(3000)).positions, 3001u);
}

// Seeded deals of each suit count are won, and their lines replay to the win.
TEST(SpiderSolverTest, WinsSeededDealsOfOneTwoAndFourSuits)
{
    const std::pair<int, int> deals[] = {{1, 1}, {2, 1}, {3, 2}, {7, 2}, {2, 4}, {6, 4}};
    for (const auto& [seed, suits] : deals) {
        const Position p = SeededDeal(seed, suits);
        const Result r = Solve(p, Positions(3'000'000));
        ASSERT_EQ(r.verdict, Verdict::Winnable) << "seed " << seed << ", " << suits << " suits";
        EXPECT_TRUE(ReplaysToWin(p, r.line)) << "seed " << seed << ", " << suits << " suits";
    }
}

// Verdicts hold along the way: on a winnable deal the first move of a line found from a position
// partway through leads to a winnable position; from a lost table every move leads to a lost one.
TEST(SpiderSolverTest, VerdictsAreConsistentAlongTheLine)
{
    const Position deal = SeededDeal(3, 2);
    const Result whole = Solve(deal, Positions(3'000'000));
    ASSERT_EQ(whole.verdict, Verdict::Winnable);
    const std::size_t n = whole.line.size();
    Position p = deal;
    for (std::size_t i = 0; i < n; ++i) {
        if (i == n / 4 || i == n / 2 || i == 3 * n / 4) {
            const Result here = Solve(p, Positions(3'000'000));
            ASSERT_EQ(here.verdict, Verdict::Winnable) << "after move " << i;
            ASSERT_FALSE(here.line.empty());
            Position next = p;
            Apply(next, here.line.front());
            const Result after = Solve(next, Positions(3'000'000));
            EXPECT_EQ(after.verdict, Verdict::Winnable) << "after move " << i << " and its line's first";
            EXPECT_TRUE(ReplaysToWin(next, after.line));
        }
        Apply(p, whole.line[i]);
    }
    EXPECT_TRUE(IsWon(p));

    const Position lost = SpiderOf("Ad", "", {"Kh Qh", "Qs"});
    ASSERT_EQ(Solve(lost, Positions(2'000'000)).verdict, Verdict::Lost);
    const std::vector<Move> moves = LegalMoves(lost);
    ASSERT_FALSE(moves.empty());
    for (const Move& m : moves) {
        Position next = lost;
        Apply(next, m);
        EXPECT_EQ(Solve(next, Positions(2'000'000)).verdict, Verdict::Lost) << DescribeMove(lost, m);
    }
}

// The search's own table plays random walks of seeded deals as the plain rules do, offers only moves
// the table accepts, and undoes back to where it began, with Auto flip on and off.
TEST(SpiderSolverTest, TheSearchTableFollowsTheRulesAndUndoes)
{
    for (const int suits : {1, 2, 4}) {
        for (const bool autoFlip : {true, false}) {
            Position p = SeededDeal(suits * 11, suits);
            p.autoFlip = autoFlip;
            std::uint32_t random = 12345u + suits;
            std::vector<Move> walk;
            Position at = p;
            for (int i = 0; i < 400 && !IsWon(at); ++i) {
                const std::vector<Move> legal = LegalMoves(at);
                if (legal.empty()) break;
                random = random * 1664525u + 1013904223u;
                // Drags and turns most of the time, a row now and then.
                Move m = legal[(random >> 8) % legal.size()];
                if (m.kind == MoveKind::Stock && legal.size() > 1 && (random >> 4) % 8 != 0)
                    m = legal[((random >> 8) + 1) % legal.size()];
                walk.push_back(m);
                Apply(at, m);
            }
            EXPECT_EQ(spider::CheckTable(p, walk), "") << suits << " suits, auto flip " << autoFlip;
        }
    }
    // A walk through runs that leave: the search's table agrees on the completed runs too.
    const Position p = SeededDeal(1, 1);
    const Result r = Solve(p, Positions(3'000'000));
    ASSERT_EQ(r.verdict, Verdict::Winnable);
    EXPECT_EQ(spider::CheckTable(p, r.line), "");
}

// Seeds, suits and budget from the environment: SPIDER_SUITS (1), SPIDER_FIRST (1), SPIDER_COUNT
// (1000), SPIDER_MS (10000), or SPIDER_SEEDS, a list of seeds ("22 27 29"); SPIDER_SHARE, the first
// pass's share in percent (the default plan's). One line a deal, then the shares and the time
// percentiles.
TEST(SpiderSolverMeasure, DISABLED_SeededDeals)
{
    auto env = [](const char* name, int fallback) {
        const char* v = std::getenv(name);
        return v ? std::atoi(v) : fallback;
    };
    const int suits = env("SPIDER_SUITS", 1), first = env("SPIDER_FIRST", 1), count = env("SPIDER_COUNT", 1000);
    Budget budget;
    budget.maxMillis = env("SPIDER_MS", 10000);
    spider::SearchPlan plan;
    plan.firstPassShare = env("SPIDER_SHARE", static_cast<int>(plan.firstPassShare * 100)) / 100.0;
    std::vector<int> seeds;
    if (const char* list = std::getenv("SPIDER_SEEDS")) {
        std::istringstream words{std::string(list)};
        for (int seed; words >> seed;) seeds.push_back(seed);
    } else {
        for (int seed = first; seed < first + count; ++seed) seeds.push_back(seed);
    }
    int won = 0, lost = 0, unknown = 0;
    std::vector<std::int64_t> times;
    for (const int seed : seeds) {
        const Position p = SeededDeal(seed, suits);
        const Result r = spider::Search(p, budget, plan);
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
    std::printf("%d suits, %zu seeds from %d: %d winnable, %d lost, %d unknown; median %lld ms, p90 %lld ms, p99 %lld ms\n",
                suits, seeds.size(), seeds.front(), won, lost, unknown, static_cast<long long>(at(0.5)),
                static_cast<long long>(at(0.9)), static_cast<long long>(at(0.99)));
}

}  // namespace
