// Cruel's search: verdicts on built tables and real deals, lines that win when replayed, and
// verdicts that agree with their neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "games/Cruel.h"
#include "games/SolverPosition.h"
#include "solver/Cruel.h"
#include "tests/games/TableDriver.h"
#include "tests/solver/Replay.h"
#include "tests/solver/SolverText.h"

namespace {

using solver::Position;
using solver::Verdict;

// The deal that the view makes from this seed, read as a position.
Position DealOf(unsigned seed)
{
    gamestest::SeamGuard seams;
    CPile::SeedShufflesFrom(seed);
    CCruel view;
    return SolverPosition(view);
}

std::string KeyOf(const Position& p)
{
    std::string key;
    for (const auto& pile : p.piles) key += solvertest::TextOf(pile) + "|";
    return key;
}

solver::Budget Budget(std::int64_t millis = 10000)
{
    solver::Budget budget;
    budget.maxMillis = millis;
    return budget;
}

// A table from its twelve columns and four homes, in table order after the deal place.
Position Table(const std::vector<const char*>& columns, const std::vector<const char*>& homes, bool autoFlip = true)
{
    Position p;
    p.game = solver::Game::Cruel;
    p.autoFlip = autoFlip;
    p.piles.push_back(solvertest::PileOf(solver::PlaceKind::DealPlace, ""));
    for (int i = 0; i < 12; ++i)
        p.piles.push_back(solvertest::PileOf(solver::PlaceKind::Column, i < static_cast<int>(columns.size()) ? columns[i] : ""));
    for (int i = 0; i < 4; ++i)
        p.piles.push_back(solvertest::PileOf(solver::PlaceKind::Home, i < static_cast<int>(homes.size()) ? homes[i] : ""));
    return p;
}

const char* const kClubs = "Ac 2c 3c 4c 5c 6c 7c 8c 9c Tc Jc Qc Kc";
const char* const kDiamonds = "Ad 2d 3d 4d 5d 6d 7d 8d 9d Td Jd Qd Kd";

TEST(CruelSolverTest, BuiltTablesGetTheirVerdicts)
{
    struct Case {
        const char* what;
        Position position;
        Verdict verdict;
    };
    const std::vector<Case> cases = {
        {"a table with every home full is won as it stands",
         Table({}, {kClubs, kDiamonds, "Ah 2h 3h 4h 5h 6h 7h 8h 9h Th Jh Qh Kh", "As 2s 3s 4s 5s 6s 7s 8s 9s Ts Js Qs Ks"}),
         Verdict::Winnable},
        {"the last cards go home once the queen has gone onto the king",
         Table({"Ts Qs", "Js", "Ks", "Jh Qh* Kh"}, {kClubs, kDiamonds, "Ah 2h 3h 4h 5h 6h 7h 8h 9h Th", "As 2s 3s 4s 5s 6s 7s 8s 9s"}),
         Verdict::Winnable},
        {"nothing moves and a redeal changes nothing: lost",
         Table({"2c 2d 2h 3c", "2s 4c 4d 5c", "3d 3h 3s 5d", "4h 4s 6c 7c", "5h 5s 6d 9c", "6h 6s 7d 9d", "7h 7s 8c Jc",
                "8d 8h 8s Jd", "9h 9s Tc Jh", "Td Th Ts Js", "Qc Qd Qh Kc", "Qs Kd Kh Ks"},
               {"Ac", "Ad", "Ah", "As"}),
         Verdict::Lost},
    };
    for (const Case& c : cases) {
        const solver::Result result = solver::cruel::Solve(c.position, Budget());
        EXPECT_EQ(result.verdict, c.verdict) << c.what;
        if (result.verdict == Verdict::Winnable) {
            EXPECT_TRUE(solvertest::ReplaysToWin(c.position, result.line)) << c.what;
        }
        if (result.verdict == Verdict::Lost) {
            EXPECT_TRUE(result.line.empty()) << c.what;
        }
    }
}

TEST(CruelSolverTest, SeededDealsAreSettledAndTheirLinesWin)
{
    // With Auto flip on and off, deals that a line wins: the line wins when replayed, turns of
    // face-down cards and redeals included, and halfway along it the table is still winnable.
    bool redealt = false;
    for (const bool autoFlip : {true, false}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            Position start = DealOf(seed);
            start.autoFlip = autoFlip;
            const solver::Result result = solver::cruel::Solve(start, Budget());
            ASSERT_EQ(result.verdict, Verdict::Winnable) << "seed " << seed;
            EXPECT_TRUE(solvertest::ReplaysToWin(start, result.line)) << "seed " << seed;
            redealt = redealt || std::count(result.line.begin(), result.line.end(), solver::RedealMove()) > 0;
            Position half = start;
            for (std::size_t i = 0; i < result.line.size() / 2; ++i) solver::cruel::Apply(half, result.line[i]);
            EXPECT_EQ(solver::cruel::Solve(half, Budget(2000)).verdict, Verdict::Winnable) << "seed " << seed;
            if (!autoFlip) {
                EXPECT_NE(std::find_if(result.line.begin(), result.line.end(),
                                       [](const solver::Move& m) { return m.kind == solver::MoveKind::Turn; }),
                          result.line.end())
                    << "seed " << seed << ": a line without Auto flip turns cards";
            }
        }
    }
    EXPECT_TRUE(redealt) << "no line replayed a redeal";
}

TEST(CruelSolverTest, FromALostDealEveryMoveLeadsToALostTable)
{
    // Seeds whose deals allow a few moves and nothing more.
    for (const unsigned seed : {310u, 432u}) {
        const Position start = DealOf(seed);
        ASSERT_EQ(solver::cruel::Solve(start, Budget()).verdict, Verdict::Lost) << "seed " << seed;
        const auto moves = solver::cruel::LegalMoves(start);
        EXPECT_FALSE(moves.empty()) << "seed " << seed;
        for (const auto& move : moves) {
            Position next = start;
            solver::cruel::Apply(next, move);
            EXPECT_EQ(solver::cruel::Solve(next, Budget()).verdict, Verdict::Lost)
                << "seed " << seed << ", " << solver::DescribeMove(start, move);
        }
    }
}

TEST(CruelSolverTest, ASpentBudgetSaysUnknownNeverLost)
{
    // A deal the search settles after some ten thousand positions, but not within these budgets.
    const Position start = DealOf(11);
    ASSERT_NE(solver::cruel::Solve(start, Budget()).verdict, Verdict::Unknown);
    solver::Budget positions = Budget();
    positions.maxPositions = 50;
    solver::Budget memory = Budget();
    memory.maxTableBytes = 1 << 20;
    solver::Budget stopped = Budget();
    int asked = 0;
    stopped.stopRequested = [&asked] { return ++asked > 0; };
    for (const solver::Budget* budget : {&positions, &memory, &stopped}) {
        const solver::Result result = solver::cruel::Solve(start, *budget);
        EXPECT_EQ(result.verdict, Verdict::Unknown);
        EXPECT_TRUE(result.line.empty());
    }
    EXPECT_GT(asked, 0);
}

TEST(CruelSolverTest, ATableThatIsNoCruelTableIsNotJudged)
{
    Position missing = DealOf(1);
    missing.piles[1].cards.pop_back();
    Position twice = DealOf(1);
    twice.piles[1].cards.back() = twice.piles[2].cards.back();
    Position badHome = DealOf(1);
    std::swap(badHome.piles[13].cards[0], badHome.piles[1].cards[0]);
    for (const Position* p : {&missing, &twice, &badHome})
        EXPECT_EQ(solver::cruel::Solve(*p, Budget()).verdict, Verdict::Unknown) << KeyOf(*p);
}

TEST(CruelSolverTest, AFirstColumnLockedAtItsBottomIsLostAndTablesNearlyLikeItAreNot)
{
    // Column 1 locked: among its bottom four cards a card that is no king lies over both the next
    // card of its suit and a lower one. Tables that miss the lock by one condition are won.
    const char* const hearts = "Ah 2h 3h 4h 5h 6h 7h 8h 9h Th Jh Qh Kh";
    const char* const spades = "As 2s 3s 4s 5s 6s 7s 8s 9s Ts Js Qs Ks";
    const char* const spadesTo9 = "As 2s 3s 4s 5s 6s 7s 8s 9s";
    const char* const diamondsTo9 = "Ad 2d 3d 4d 5d 6d 7d 8d 9d";
    struct Case {
        const char* what;
        Position position;
        Verdict verdict;
    };
    const std::vector<Case> cases = {
        {"the queen lies over the king and the ten: lost, though full homes could give cards back",
         Table({"Ks Ts Qs", "Js Kh"}, {kClubs, kDiamonds, "Ah 2h 3h 4h 5h 6h 7h 8h 9h Th Jh Qh", spadesTo9}),
         Verdict::Lost},
        {"the locking card is the fourth", Table({"Qs Kh Ts Js", "Ks"}, {kClubs, kDiamonds, "Ah 2h 3h 4h 5h 6h 7h 8h 9h Th Jh Qh", spadesTo9}),
         Verdict::Lost},
        {"the next card lies above, not below", Table({"Ts Js Qs", "Ks"}, {kClubs, kDiamonds, hearts, spadesTo9}),
         Verdict::Winnable},
        {"the next card lies below, but no lower one", Table({"Ks Qs", "Ts Js"}, {kClubs, kDiamonds, hearts, spadesTo9}),
         Verdict::Winnable},
        {"the card is the fifth, which a redeal gives to column 2",
         Table({"Qd Td Qc Kc Jd", "Kd"}, {"Ac 2c 3c 4c 5c 6c 7c 8c 9c Tc Jc", diamondsTo9, hearts, spades}), Verdict::Winnable},
        {"a king goes to an empty column (the card after it in the deck's order lies below)",
         Table({"Td Ah Kd", "Qd Jd", "Kh Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h"}, {kClubs, diamondsTo9, "", spades}),
         Verdict::Winnable},
    };
    for (const Case& c : cases) {
        solver::Budget budget = Budget();
        budget.maxPositions = 200000;
        const solver::Result result = solver::cruel::Solve(c.position, budget);
        EXPECT_EQ(result.verdict, c.verdict) << c.what;
        if (result.verdict == Verdict::Winnable) {
            EXPECT_TRUE(solvertest::ReplaysToWin(c.position, result.line)) << c.what;
        }
    }
}

TEST(CruelSolverTest, ALockedBottomOfColumnOneStaysUnderEveryMoveOfTheTable)
{
    // Real deals locked from the start: whatever the table allows (redeals and cards back off
    // the homes included), column 1 keeps its bottom cards up to the locking one, and the lower
    // card under it never goes home.
    struct Case {
        unsigned seed;
        int locked;     // how many bottom cards of column 1 are locked
        int stuckCard;  // the lower card under the locking one
    };
    const auto value = [](int rank, int suit) { return suit * 13 + rank; };
    const std::vector<Case> cases = {{60, 3, value(2, 0)}, {107, 4, value(2, 0)}, {177, 4, value(8, 1)}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const Position start = DealOf(c.seed);
        EXPECT_EQ(solver::cruel::Solve(start, Budget()).verdict, Verdict::Lost) << "seed " << c.seed;
        const std::vector<solver::Card> bottom(start.piles[1].cards.begin(), start.piles[1].cards.begin() + c.locked);
        ASSERT_TRUE(std::any_of(bottom.begin(), bottom.end(), [&](const solver::Card& card) { return card.value == c.stuckCard; }))
            << "seed " << c.seed;
        int redeals = 0;
        for (int walk = 0; walk < 20; ++walk) {
            Position p = start;
            for (int step = 0; step < 300; ++step) {
                const auto moves = solver::cruel::LegalMoves(p);
                if (moves.empty()) break;
                const solver::Move move = moves[random() % moves.size()];
                redeals += move.kind == solver::MoveKind::Redeal;
                solver::cruel::Apply(p, move);
                const auto& column = p.piles[1].cards;
                ASSERT_GE(column.size(), bottom.size()) << "seed " << c.seed << " walk " << walk << " step " << step;
                for (std::size_t d = 0; d < bottom.size(); ++d)
                    ASSERT_EQ(column[d].value, bottom[d].value) << "seed " << c.seed << " walk " << walk << " step " << step;
                for (int home = 13; home < 17; ++home)
                    for (const solver::Card& card : p.piles[home].cards) ASSERT_NE(card.value, c.stuckCard) << "seed " << c.seed;
            }
        }
        EXPECT_GT(redeals, 0) << "seed " << c.seed << ": the walks never redealt";
    }
}

// Measures the search over many real deals: the share of each verdict and the times.
// Runs only when asked: --gtest_also_run_disabled_tests --gtest_filter='*Measure*'; CRUEL_DEALS
// sets how many deals (1000 unless told), CRUEL_FIRST the first seed (1), CRUEL_BUDGET_MS the time
// budget of one (1000), CRUEL_VERBOSE prints a line a deal, CRUEL_SHOW the deal's piles.
TEST(CruelSolverTest, DISABLED_MeasureSeededDeals)
{
    const char* dealsText = std::getenv("CRUEL_DEALS");
    const char* budgetText = std::getenv("CRUEL_BUDGET_MS");
    const unsigned deals = dealsText ? static_cast<unsigned>(std::atoi(dealsText)) : 1000;
    const char* firstText = std::getenv("CRUEL_FIRST");
    const unsigned first = firstText ? static_cast<unsigned>(std::atoi(firstText)) : 1;
    solver::Budget budget;
    budget.maxMillis = budgetText ? std::atoi(budgetText) : 1000;
    int counts[3] = {};
    std::vector<double> millis;
    std::vector<std::pair<double, unsigned>> slowest;
    for (unsigned seed = first; seed < first + deals; ++seed) {
        const Position start = DealOf(seed);
        if (std::getenv("CRUEL_SHOW")) std::printf("%s\n", KeyOf(start).c_str());
        const auto t0 = std::chrono::steady_clock::now();
        const solver::Result result = solver::cruel::Solve(start, budget);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++counts[static_cast<int>(result.verdict)];
        millis.push_back(ms);
        slowest.push_back({ms, seed});
        if (std::getenv("CRUEL_VERBOSE"))
            std::printf("seed %u: %s %zu moves %llu positions %.2f ms\n", seed, solver::VerdictName(result.verdict),
                        result.line.size(), static_cast<unsigned long long>(result.positions), ms);
    }
    std::sort(millis.begin(), millis.end());
    std::sort(slowest.rbegin(), slowest.rend());
    const auto at = [&](double q) { return millis[static_cast<std::size_t>(q * (millis.size() - 1))]; };
    std::printf("%u deals: %d winnable, %d lost, %d unknown; median %.2f ms, 90th %.2f ms, 99th %.2f ms, max %.2f ms\n",
                deals, counts[0], counts[1], counts[2], at(0.5), at(0.9), at(0.99), millis.back());
    for (std::size_t i = 0; i < slowest.size() && i < 10; ++i)
        std::printf("  slow: seed %u %.2f ms\n", slowest[i].second, slowest[i].first);
}

}  // namespace
