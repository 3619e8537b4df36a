// Klondike's search: verdicts on built tables and on real deals, lines that replay to a win,
// verdicts that agree with their neighbours, and a budget that ends in "unknown", never "lost".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Brevanto.h"
#include "games/Solitaire.h"
#include "games/SolverPosition.h"
#include "solver/Klondike.h"
#include "tests/games/TableDriver.h"
#include "tests/solver/KlondikeText.h"
#include "tests/solver/Replay.h"
#include "tests/solver/SolverText.h"

namespace {

using solver::Budget;
using solver::Position;
using solver::Result;
using solver::Verdict;
using solvertest::KlondikeOf;
using Table = solvertest::KlondikeText;

// Every card of a suit from the ace up to (not including) 'rank', as a home's text.
std::string HomeUpTo(int suit, int rank)
{
    std::string text;
    for (int r = 0; r < rank; ++r) text += testsupport::CardText(suit * 13 + r) + " ";
    return text;
}

Budget Quick()
{
    Budget budget;
    budget.maxMillis = 0;
    budget.maxPositions = 2'000'000;
    budget.maxTableBytes = 64u << 20;
    return budget;
}

// A real deal of the program, with the given seed, as the solver reads it.
Position Deal(unsigned seed, bool autoFlip = true)
{
    gamestest::SeamGuard seams;
    const BOOL was = theApp.m_bAutoFlip;
    theApp.m_bAutoFlip = autoFlip;
    CPile::SeedShufflesFrom(seed);
    CSolitaire view;
    Position p = SolverPosition(view);
    theApp.m_bAutoFlip = was;
    return p;
}

struct VerdictCase {
    const char* what;
    Table table;
    bool autoFlip;
    Verdict verdict;
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.what; }

// Homes full but for the diamonds from 'rank' and the hearts' king.
Table NearlyWon(int diamondsUpTo)
{
    return Table().Homes({HomeUpTo(0, 13), HomeUpTo(1, diamondsUpTo), HomeUpTo(2, 12), HomeUpTo(3, 13)});
}

// Seven columns of face-down cards under a club each, 2c to 8c: no card fits another, none goes home.
// The 9h and the 6d lie in the stock, 6d on top, or else face down under column 1.
Table Deadlock(bool inStock)
{
    return Table().Stock(inStock ? "9h 6d" : "").Columns(
        {std::string(inStock ? "" : "9h* 6d* ") + "Ah* Ad* As* Ac* 2h* 2d* 2s* 2c", "3h* 3d* 3s* 3c", "4h* 4d* 4s* 4c",
         "5h* 5d* 5s* 5c", "6h* 6s* 6c", "7h* 7d* 7s* 7c",
         "8h* 8d* 8s* Kh* Qh* Jh* 10h* 9d* 10d* Jd* Qd* Kd* 9s* 10s* Js* Qs* Ks* 9c* 10c* Jc* Qc* Kc* 8c"});
}

class KlondikeVerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(KlondikeVerdictTest, SettlesTheTableAndAWinReplays)
{
    const VerdictCase& c = GetParam();
    const Position p = KlondikeOf(c.table, c.autoFlip);
    const Result r = solver::klondike::Solve(p, Quick());
    ASSERT_EQ(r.verdict, c.verdict) << c.what << ": " << solver::VerdictName(r.verdict);
    if (r.verdict == Verdict::Winnable) {
        EXPECT_TRUE(solvertest::ReplaysToWin(p, r.line)) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KlondikeVerdictTest,
    testing::Values(
        VerdictCase{"won already", NearlyWon(13).Homes({HomeUpTo(0, 13), HomeUpTo(1, 13), HomeUpTo(2, 13), HomeUpTo(3, 13)}),
                    true, Verdict::Winnable},
        VerdictCase{"a king to an empty column uncovers the queen under it",
                    NearlyWon(11).Columns({"Qd* Kh", "Kd"}), true, Verdict::Winnable},
        VerdictCase{"the same with Auto flip off: the queen must be turned",
                    NearlyWon(11).Columns({"Qd* Kh", "Kd"}), false, Verdict::Winnable},
        // The waste shows Qd over Jd for ever; only a black king taken back off its home frees it.
        VerdictCase{"won only by a king coming back off a home", NearlyWon(10).Stock("Qd Jd").Columns({"Kh", "Kd"}),
                    true, Verdict::Winnable},
        // Three cards a turn: the stock Jd Qd Kd always shows Kd first and Jd under Qd; Kd goes to
        // an empty column, Qd needs a black king from home.
        VerdictCase{"the stock's last three come up together, top last", NearlyWon(10).Stock("Jd Qd Kd").Columns({"Kh"}),
                    true, Verdict::Winnable},
        VerdictCase{"no move at all", Deadlock(false), true, Verdict::Lost},
        // 9h shows above 6d on every pass, and 9h fits nowhere: 6d never reaches the 7c.
        VerdictCase{"a card the three-card turns never bring up", Deadlock(true), true, Verdict::Lost},
        VerdictCase{"the same with Auto flip off", Deadlock(true), false, Verdict::Lost},
        // Not a table the game can reach: the search claims nothing rather than call it lost.
        VerdictCase{"a card twice", NearlyWon(11).Columns({"Qd* Kh", "Kd", "Kd"}), true, Verdict::Unknown},
        VerdictCase{"a face-down card above a face-up one", NearlyWon(11).Columns({"Qd Kh*", "Kd"}), false,
                    Verdict::Unknown}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return "Case" + std::to_string(info.index); });

// Deals that the search settles in well under a second each, Auto flip on or off.
const unsigned kQuickSeeds[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 20};

// Turning a card is a move of its own with Auto flip off, but it is always there to play: the
// verdict of a deal is the same either way.
TEST(KlondikeSolverTest, RealDealsAreSettledAlikeWithAutoFlipOnOrOffAndEveryWinReplays)
{
    int winnable = 0, lost = 0;
    for (const unsigned seed : kQuickSeeds) {
        Verdict verdicts[2];
        for (const bool autoFlip : {true, false}) {
            const Position p = Deal(seed, autoFlip);
            const Result r = solver::klondike::Solve(p, Quick());
            ASSERT_NE(r.verdict, Verdict::Unknown) << "seed " << seed << " auto flip " << autoFlip;
            verdicts[autoFlip] = r.verdict;
            if (r.verdict == Verdict::Winnable) {
                EXPECT_TRUE(solvertest::ReplaysToWin(p, r.line)) << "seed " << seed << " auto flip " << autoFlip;
            }
            EXPECT_GT(r.positions, 0u);
        }
        EXPECT_EQ(verdicts[0], verdicts[1]) << "seed " << seed;
        ++(verdicts[1] == Verdict::Winnable ? winnable : lost);
    }
    // About four deals in five can be won: a set of deals that all came out alike would show a fault.
    EXPECT_GT(winnable, lost);
    EXPECT_GT(lost, 0);
}

// From a position the search calls winnable, the first move of its line leads to a position it
// calls winnable again; from one it calls lost, every move the table accepts leads to a lost one.
TEST(KlondikeSolverTest, VerdictsAgreeWithTheirNeighbours)
{
    int lostChecked = 0, winnableChecked = 0, lostDeals = 0;
    for (const unsigned seed : kQuickSeeds) {
        Position p = Deal(seed);
        Result r = solver::klondike::Solve(p, Quick());
        if (r.verdict == Verdict::Lost) {
            // Two levels of the full tree of moves, moves back off the homes and all, for the first
            // lost deals; one level for the others.
            const bool deep = lostDeals++ < 2;
            for (const auto& m : solver::klondike::LegalMoves(p)) {
                Position child = p;
                solver::klondike::Apply(child, m);
                EXPECT_EQ(solver::klondike::Solve(child, Quick()).verdict, Verdict::Lost)
                    << "seed " << seed << ": " << solver::DescribeMove(p, m);
                for (const auto& m2 : solver::klondike::LegalMoves(child)) {
                    if (!deep) break;
                    Position grandchild = child;
                    solver::klondike::Apply(grandchild, m2);
                    EXPECT_EQ(solver::klondike::Solve(grandchild, Quick()).verdict, Verdict::Lost)
                        << "seed " << seed << ": " << solver::DescribeMove(p, m) << ", " << solver::DescribeMove(child, m2);
                    ++lostChecked;
                }
            }
            continue;
        }
        ASSERT_EQ(r.verdict, Verdict::Winnable) << "seed " << seed;
        // Every eleventh position along the line, solved afresh.
        for (std::size_t step = 0; step < r.line.size(); step += 11) {
            Position at = p;
            for (std::size_t i = 0; i < step; ++i) solver::klondike::Apply(at, r.line[i]);
            const Result again = solver::klondike::Solve(at, Quick());
            ASSERT_EQ(again.verdict, Verdict::Winnable) << "seed " << seed << " after " << step << " moves";
            if (again.line.empty()) continue;
            Position next = at;
            solver::klondike::Apply(next, again.line.front());
            const Result after = solver::klondike::Solve(next, Quick());
            EXPECT_EQ(after.verdict, Verdict::Winnable) << "seed " << seed << " after " << step << " moves";
            EXPECT_TRUE(solvertest::ReplaysToWin(next, after.line)) << "seed " << seed << " after " << step << " moves";
            ++winnableChecked;
        }
    }
    EXPECT_GT(lostChecked, 0);
    EXPECT_GT(winnableChecked, 0);
}

// An exhaustive search over the reference rules alone: every move LegalMoves offers, stock clicks
// one by one, each position kept whole. Slow, but it shares nothing with the solver's search.
Verdict Exhaustive(const Position& start, std::size_t maxPositions)
{
    auto keyOf = [](const Position& p) {
        std::string key;
        for (const auto& pile : p.piles) {
            for (const auto& card : pile.cards) key += static_cast<char>(card.value * 2 + card.faceDown);
            key += '|';
        }
        return key;
    };
    std::set<std::string> seen{keyOf(start)};
    std::vector<Position> open{start};
    while (!open.empty()) {
        const Position p = std::move(open.back());
        open.pop_back();
        if (solver::klondike::IsWon(p)) return Verdict::Winnable;
        // Moves onto a home are taken first (pushed last): a win is found sooner, and a lost
        // verdict still needs every position.
        auto moves = solver::klondike::LegalMoves(p);
        std::stable_partition(moves.begin(), moves.end(), [&p](const solver::Move& m) {
            return m.kind != solver::MoveKind::Drag || p.piles[m.to].kind != solver::PlaceKind::Home;
        });
        for (const auto& m : moves) {
            Position next = p;
            solver::klondike::Apply(next, m);
            if (seen.insert(keyOf(next)).second) open.push_back(std::move(next));
        }
        if (seen.size() > maxPositions) return Verdict::Unknown;
    }
    return Verdict::Lost;
}

// Deals the search proves lost in a few hundred positions: the full rules, with nothing pruned,
// agree. The reductions the search relies on (aces and twos home at once and never back, cards of
// the lowest ranks kept home, the stock's boundaries alike) would show here if one lost a win.
TEST(KlondikeSolverTest, SmallLostDealsAreLostUnderTheFullRulesToo)
{
    int checked = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const Position p = Deal(seed);
        Budget small = Quick();
        small.maxPositions = 300;
        const Result r = solver::klondike::Solve(p, small);
        if (r.verdict != Verdict::Lost) continue;
        const Verdict full = Exhaustive(p, 400000);
        if (full == Verdict::Unknown) continue;
        EXPECT_EQ(full, Verdict::Lost) << "seed " << seed;
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

// Built tables on which the search's reductions act, each small enough for the exhaustive search
// over the reference rules: both must reach the verdict given.
class KlondikeReductionTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(KlondikeReductionTest, TheSearchAndTheFullRulesAgree)
{
    const VerdictCase& c = GetParam();
    const Position p = KlondikeOf(c.table, c.autoFlip);
    const Result r = solver::klondike::Solve(p, Quick());
    EXPECT_EQ(r.verdict, c.verdict) << c.what << ": the search says " << solver::VerdictName(r.verdict);
    if (r.verdict == Verdict::Winnable) {
        EXPECT_TRUE(solvertest::ReplaysToWin(p, r.line)) << c.what;
    }
    EXPECT_EQ(Exhaustive(p, 2'000'000), c.verdict) << c.what << ": the full rules";
}

// Clubs home to the 4, spades complete, hearts to 'hearts', diamonds the ace only. The 3d covers
// the 2d, and under that lies the 5d: the 3d can leave only onto the 4c, the 4c only onto the 5h,
// and the 5h only onto the 6c. Both black 4s are home, but the 3d is not, so a win needs the 5h on
// a column; with 'hearts' 4 it starts there. The third column goes home in order once the 2d is up.
Table FiveOfHeartsNeeded(int hearts)
{
    return Table()
        .Homes({HomeUpTo(0, 4), HomeUpTo(1, 1), HomeUpTo(2, hearts), HomeUpTo(3, 13)})
        .Columns({"5d* 2d* 3d", hearts == 4 ? "6c 5h" : "6c",
                  "Kd* Kh* Kc* Qd* Qh* Qc* Jd* Jh* Jc* 10d* 10h* 10c* 9d* 9h* 9c* 8d* 8h* 8c* 7d* 7h* 7c* 5c* 6h* 6d* 4d"});
}

// The 5h on top of the first column covers the 4h, and 'sixes' lie under it as well: with both
// black sixes there it can never leave, or else the 6c in a column of its own takes it.
Table FiveOfHeartsOver(const std::string& sixes, const std::string& apart)
{
    return Table()
        .Homes({HomeUpTo(0, 5), HomeUpTo(1, 13), HomeUpTo(2, 3), HomeUpTo(3, 5)})
        .Columns({sixes + " 4h* 5h",
                  "Ks* Kc* Kh* Qs* Qc* Qh* Js* Jc* Jh* 10s* 10c* 10h* 9s* 9c* 9h* 8s* 8c* 8h* 7s* 7c* 7h* 6h", apart});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KlondikeReductionTest,
    testing::Values(
        VerdictCase{"a card of a low rank comes back off its home to build on", FiveOfHeartsNeeded(5), true,
                    Verdict::Winnable},
        VerdictCase{"a column top that seems safe to send home stays to build on", FiveOfHeartsNeeded(4), true,
                    Verdict::Winnable},
        VerdictCase{"a card that can never leave its column", FiveOfHeartsOver("6s* 6c*", ""), true, Verdict::Lost},
        VerdictCase{"the same with Auto flip off", FiveOfHeartsOver("6s* 6c*", ""), false, Verdict::Lost},
        VerdictCase{"a card with a place to go", FiveOfHeartsOver("6s*", "6c"), true, Verdict::Winnable}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return "Case" + std::to_string(info.index); });

// The same over the seeds KLONDIKE_FIRST to KLONDIKE_LAST, for lost deals of any size the
// exhaustive search can finish in KLONDIKE_FULL positions (default 3 million).
TEST(KlondikeSolverTest, DISABLED_LostDealsAgreeWithTheExhaustiveSearch)
{
    auto env = [](const char* name, long fallback) {
        const char* text = std::getenv(name);
        return text ? std::atol(text) : fallback;
    };
    int agreed = 0, open = 0;
    for (long seed = env("KLONDIKE_FIRST", 1); seed <= env("KLONDIKE_LAST", 200); ++seed) {
        const Position p = Deal(static_cast<unsigned>(seed));
        Budget budget;
        budget.maxMillis = 2000;
        if (solver::klondike::Solve(p, budget).verdict != Verdict::Lost) continue;
        const Verdict full = Exhaustive(p, static_cast<std::size_t>(env("KLONDIKE_FULL", 3000000)));
        if (full == Verdict::Unknown) {
            ++open;
            continue;
        }
        EXPECT_EQ(full, Verdict::Lost) << "seed " << seed;
        agreed += full == Verdict::Lost;
    }
    std::printf("lost deals confirmed %d, too big for the exhaustive search %d\n", agreed, open);
}

struct BudgetCase {
    const char* what;
    unsigned seed;
    Budget budget;
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.what; }

Budget Limited(std::uint64_t positions, std::int64_t millis, std::size_t bytes, bool stop = false)
{
    Budget budget;
    budget.maxPositions = positions;
    budget.maxMillis = millis;
    budget.maxTableBytes = bytes;
    if (stop) budget.stopRequested = [] { return true; };
    return budget;
}

class KlondikeBudgetTest : public testing::TestWithParam<BudgetCase> {};

// Seed 20 is lost and seed 3 winnable, each after some thousands of positions (the unlimited runs
// above settle them): a budget spent before that says unknown, never lost.
TEST_P(KlondikeBudgetTest, ASpentBudgetIsUnknownNeverLost)
{
    const BudgetCase& c = GetParam();
    const Position p = Deal(c.seed);
    ASSERT_NE(solver::klondike::Solve(p, Quick()).verdict, Verdict::Unknown) << c.what;
    const Result r = solver::klondike::Solve(p, c.budget);
    EXPECT_EQ(r.verdict, Verdict::Unknown) << c.what;
    EXPECT_TRUE(r.line.empty()) << c.what;
    if (c.budget.maxPositions) {
        EXPECT_LE(r.positions, c.budget.maxPositions + 1) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KlondikeBudgetTest,
    testing::Values(BudgetCase{"positions, lost deal", 20, Limited(500, 0, 64u << 20)},
                    BudgetCase{"positions, winnable deal", 3, Limited(500, 0, 64u << 20)},
                    BudgetCase{"a table too small for the lost deal", 20, Limited(0, 0, 16u << 10)},
                    BudgetCase{"a stop request", 20, Limited(0, 0, 64u << 20, true)}),
    [](const testing::TestParamInfo<BudgetCase>& info) { return "Case" + std::to_string(info.index); });

// The share of deals settled and the times, over the seeds KLONDIKE_FIRST to KLONDIKE_LAST
// (default 1 to 1000), or those listed in KLONDIKE_SEEDS, with a budget of KLONDIKE_MS milliseconds
// (default 10000) each; Auto flip on.
// Run with --gtest_also_run_disabled_tests --gtest_filter='*MeasureDeals*'.
TEST(KlondikeSolverTest, DISABLED_MeasureDeals)
{
    auto env = [](const char* name, long fallback) {
        const char* text = std::getenv(name);
        return text ? std::atol(text) : fallback;
    };
    const long first = env("KLONDIKE_FIRST", 1), last = env("KLONDIKE_LAST", 1000);
    Budget budget;
    budget.maxMillis = env("KLONDIKE_MS", 10000);
    int counts[3] = {};
    std::vector<double> millis;
    std::vector<long> seeds;
    if (const char* list = std::getenv("KLONDIKE_SEEDS")) {
        std::istringstream words(list);
        for (long seed; words >> seed;) seeds.push_back(seed);
    } else {
        for (long seed = first; seed <= last; ++seed) seeds.push_back(seed);
    }
    for (const long seed : seeds) {
        const Position p = Deal(static_cast<unsigned>(seed));
        const auto start = std::chrono::steady_clock::now();
        const Result r = solver::klondike::Solve(p, budget);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++counts[static_cast<int>(r.verdict)];
        millis.push_back(ms);
        std::printf("seed %ld: %s %zu moves %llu positions %.2f ms\n", seed, solver::VerdictName(r.verdict), r.line.size(),
                    static_cast<unsigned long long>(r.positions), ms);
        if (r.verdict == Verdict::Winnable) {
            EXPECT_TRUE(solvertest::ReplaysToWin(p, r.line)) << "seed " << seed;
        }
    }
    std::sort(millis.begin(), millis.end());
    auto at = [&millis](double q) { return millis[static_cast<std::size_t>(q * (millis.size() - 1))]; };
    std::printf("winnable %d lost %d unknown %d; median %.2f ms, 90th %.2f ms, 99th %.2f ms\n", counts[0], counts[1],
                counts[2], at(0.5), at(0.9), at(0.99));
}

}  // namespace
