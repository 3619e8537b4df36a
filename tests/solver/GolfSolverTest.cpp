// Golf's rules over plain positions, and its search: verdicts, lines that replay to the win, and
// verdicts that agree with a plain exhaustive search.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "games/Golf.h"
#include "games/SolverPosition.h"
#include "solver/Golf.h"
#include "tests/games/TableDriver.h"
#include "tests/solver/Replay.h"
#include "tests/solver/SolverText.h"

namespace {

using solver::Move;
using solver::PlaceKind;
using solver::Position;
using solver::Verdict;
using solvertest::Described;

constexpr int kWaste = 1;

// A Golf table: the stock and the columns as given, and the waste holding every other card of
// the deck under the given waste cards (so that a position with few cards left can still be won).
Position Golf(const std::string& stock, const std::string& wasteTop, const std::vector<std::string>& columns,
              bool fillWaste = true)
{
    Position p;
    p.game = solver::Game::Golf;
    p.piles.push_back(solvertest::PileOf(PlaceKind::Stock, stock));
    solver::Pile top = solvertest::PileOf(PlaceKind::Waste, wasteTop);
    std::vector<solver::Pile> cols;
    for (int i = 0; i < 7; ++i) cols.push_back(solvertest::PileOf(PlaceKind::Column, i < int(columns.size()) ? columns[i] : ""));
    std::set<int> named;
    for (const auto& card : p.piles[0].cards) named.insert(card.value);
    for (const auto& card : top.cards) named.insert(card.value);
    for (const auto& col : cols)
        for (const auto& card : col.cards) named.insert(card.value);
    solver::Pile waste;
    waste.kind = PlaceKind::Waste;
    if (fillWaste) {
        for (int v = 0; v < 52; ++v)
            if (!named.count(v)) waste.cards.push_back({static_cast<std::uint8_t>(v), false});
    }
    waste.cards.insert(waste.cards.end(), top.cards.begin(), top.cards.end());
    p.piles.push_back(waste);
    for (auto& col : cols) p.piles.push_back(col);
    return p;
}

// ---- Rules ----------------------------------------------------------------------------------------

struct RuleCase {
    const char* name;
    std::string stock;
    std::string waste;
    std::vector<std::string> columns;
    std::vector<std::string> moves;  // sorted
};

TEST(GolfRulesTest, LegalMovesAreTheClicksTheTableTakes)
{
    const RuleCase cases[] = {
        {"one rank either way, any suit", "2c", "7h", {"Ks 6s", "8c", "7d", "9h", "5h", "", "Qd 8h"},
         {"column 1 -> waste: 6s", "column 2 -> waste: 8c", "column 7 -> waste: 8h", "stock"}},
        {"nothing onto a king", "", "Kh", {"Qs", "Ac", "Kd", "2s", "", "", ""}, {}},
        {"a king onto a queen", "", "Qh", {"Kd", "Jc", "Qs", "", "", "", ""},
         {"column 1 -> waste: Kd", "column 2 -> waste: Jc"}},
        {"ace and king are not neighbours", "", "Ah", {"Ks", "2c", "Ac", "", "", "", ""}, {"column 2 -> waste: 2c"}},
        {"an empty waste takes only the stock", "3d", "", {"4c", "2c", "", "", "", "", ""}, {"stock"}},
        {"an empty stock is no move", "", "5s", {"9c", "", "", "", "", "", ""}, {}},
        {"face-down marks do not stop a play", "", "5s", {"9c 4c*", "", "", "", "", "", ""},
         {"column 1 -> waste: 4c"}},
    };
    for (const RuleCase& c : cases) {
        const Position p = Golf(c.stock, c.waste, c.columns, false);
        EXPECT_EQ(Described(p, solver::golf::LegalMoves(p)), c.moves) << c.name;
    }
}

TEST(GolfRulesTest, ApplyMovesTheCardFaceUpOntoTheWaste)
{
    for (const bool autoFlip : {true, false}) {
        Position p = Golf("As 2d", "7h", {"Kc* 6s", "", "", "", "", "", ""}, false);
        p.autoFlip = autoFlip;
        solver::golf::Apply(p, solver::DragMove(2, kWaste, 1));
        EXPECT_EQ(solvertest::TextOf(p.piles[kWaste]), "7h 6s");
        // With Auto flip the uncovered card turns up, as the table draws it; without, it stays.
        EXPECT_EQ(solvertest::TextOf(p.piles[2]), autoFlip ? "Kc" : "Kc*");
        solver::golf::Apply(p, solver::StockMove());
        EXPECT_EQ(solvertest::TextOf(p.piles[0]), "As");
        EXPECT_EQ(solvertest::TextOf(p.piles[kWaste]), "7h 6s 2d");
    }
    Position marked = Golf("As* 2d*", "", {}, false);
    solver::golf::Apply(marked, solver::StockMove());
    EXPECT_EQ(solvertest::TextOf(marked.piles[0]), "As*");
    EXPECT_EQ(solvertest::TextOf(marked.piles[kWaste]), "2d");
}

TEST(GolfRulesTest, WonWhenTheWholeDeckLiesOnTheWaste)
{
    EXPECT_TRUE(solver::golf::IsWon(Golf("", "", {})));
    EXPECT_FALSE(solver::golf::IsWon(Golf("", "", {"Kd"})));
    EXPECT_FALSE(solver::golf::IsWon(Golf("Kd", "", {})));
    // Fewer than 52 cards is never won, even with stock and columns empty.
    EXPECT_FALSE(solver::golf::IsWon(Golf("", "Kd", {}, false)));
}

// ---- Search -------------------------------------------------------------------------------------

// The plain search the solver must agree with: every legal move through LegalMoves and Apply,
// remembering the positions already shown lost.
bool WinnableByBruteForce(const Position& p, std::set<std::vector<int>>& lost)
{
    if (solver::golf::IsWon(p)) return true;
    std::vector<int> key;
    for (const auto& pile : p.piles) {
        key.push_back(-1);
        for (const auto& card : pile.cards) key.push_back(card.value);
    }
    if (lost.count(key)) return false;
    for (const Move& m : solver::golf::LegalMoves(p)) {
        Position next = p;
        solver::golf::Apply(next, m);
        if (WinnableByBruteForce(next, lost)) return true;
    }
    lost.insert(key);
    return false;
}

Position SeededDeal(unsigned seed)
{
    CPile::SeedShufflesFrom(seed);
    CGolf view;
    return SolverPosition(view);
}

TEST(GolfSolverTest, VerdictsOnBuiltPositions)
{
    struct Case {
        const char* name;
        Position position;
        Verdict verdict;
    };
    const Case cases[] = {
        {"already won", Golf("", "", {}), Verdict::Winnable},
        // 4c then the stock's 5c, then 6d and 7s; or the column first and the 4c last.
        {"the stock bridges two runs", Golf("5c", "5h", {"7s 6d", "4c"}), Verdict::Winnable},
        {"a king on the waste and nothing in the stock", Golf("", "Kh", {"Qs"}), Verdict::Lost},
        // Either play leaves a card that fits nothing.
        {"both plays end stuck", Golf("", "5h", {"9s 6d", "2c 4c"}), Verdict::Lost},
        // The tall column first (4c 3s 2c) leaves 6d stranded; 6d 7d, the stock's 3c, then 4c 3s 2c
        // wins.
        {"the first choice loses", Golf("3c", "5h", {"2c 3s 4c", "7d 6d"}), Verdict::Winnable},
        {"a deck short of cards is never won", Golf("", "Kd", {}, false), Verdict::Lost},
        // 6d 5s 4c leaves 4c on top, where 7h does not go; 4c 5s 6d clears the same cards, then
        // 7h and 8s.
        {"the same cards played in another order", Golf("", "5h", {"6d", "5s", "4c", "8s 7h"}), Verdict::Winnable},
        {"a king is the last card", Golf("", "Qh", {"Kd"}), Verdict::Winnable},
        {"a king needs the stock after it", Golf("", "Qh", {"Kd", "Ks"}), Verdict::Lost},
    };
    for (const Case& c : cases) {
        const solver::Result r = solver::golf::Solve(c.position, {});
        EXPECT_EQ(r.verdict, c.verdict) << c.name;
        std::set<std::vector<int>> lost;
        EXPECT_EQ(WinnableByBruteForce(c.position, lost), c.verdict == Verdict::Winnable) << c.name;
        if (r.verdict == Verdict::Winnable) {
            EXPECT_TRUE(solvertest::ReplaysToWin(c.position, r.line)) << c.name;
        }
    }
}

TEST(GolfSolverTest, SeededDealsAreSettledAndTheirLinesReplay)
{
    gamestest::SeamGuard seams;
    int winnable = 0, lost = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const Position deal = SeededDeal(seed);
        const solver::Result r = solver::golf::Solve(deal, {});
        ASSERT_NE(r.verdict, Verdict::Unknown) << "seed " << seed;
        if (r.verdict == Verdict::Winnable) {
            ++winnable;
            EXPECT_TRUE(solvertest::ReplaysToWin(deal, r.line)) << "seed " << seed;
            // From a winnable position the line's first move leads to a winnable one.
            Position next = deal;
            solver::golf::Apply(next, r.line.front());
            EXPECT_EQ(solver::golf::Solve(next, {}).verdict, Verdict::Winnable) << "seed " << seed;
        } else {
            ++lost;
            // From a lost position every move leads to a lost one.
            for (const Move& m : solver::golf::LegalMoves(deal)) {
                Position next = deal;
                solver::golf::Apply(next, m);
                EXPECT_EQ(solver::golf::Solve(next, {}).verdict, Verdict::Lost) << "seed " << seed;
            }
        }
    }
    // Forty deals of a game about half of whose deals are won show both verdicts.
    EXPECT_GT(winnable, 0);
    EXPECT_GT(lost, 0);
}

TEST(GolfSolverTest, AgreesWithAPlainSearchOnHalfPlayedDeals)
{
    gamestest::SeamGuard seams;
    std::mt19937 random(7);
    int winnable = 0, lost = 0;
    for (unsigned seed = 100; seed < 140; ++seed) {
        Position p = SeededDeal(seed);
        // Along the winning line of a winnable deal, or at random through a lost one, until the
        // stock is nearly out (so that the plain search stays small); then one move at random.
        const solver::Result r = solver::golf::Solve(p, {});
        ASSERT_NE(r.verdict, Verdict::Unknown) << "seed " << seed;
        for (size_t i = 0; p.piles[0].cards.size() > 4; ++i) {
            const auto moves = solver::golf::LegalMoves(p);
            solver::golf::Apply(p, i < r.line.size() ? r.line[i] : moves[random() % moves.size()]);
        }
        Position after = p;
        if (const auto moves = solver::golf::LegalMoves(p); !moves.empty())
            solver::golf::Apply(after, moves[random() % moves.size()]);
        for (const Position& q : {p, after}) {
            std::set<std::vector<int>> seen;
            const bool expected = WinnableByBruteForce(q, seen);
            const solver::Result s = solver::golf::Solve(q, {});
            EXPECT_EQ(s.verdict, expected ? Verdict::Winnable : Verdict::Lost) << "seed " << seed;
            if (s.verdict == Verdict::Winnable) {
                EXPECT_TRUE(solvertest::ReplaysToWin(q, s.line)) << "seed " << seed;
            }
            (expected ? winnable : lost)++;
        }
    }
    EXPECT_GT(winnable, 0);
    EXPECT_GT(lost, 0);
}

TEST(GolfSolverTest, ASpentBudgetIsUnknownNeverLost)
{
    gamestest::SeamGuard seams;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        const Position deal = SeededDeal(seed);
        const solver::Result full = solver::golf::Solve(deal, {});
        ASSERT_GT(full.positions, 20u) << "seed " << seed;
        solver::Budget small;
        small.maxPositions = full.positions / 2;
        EXPECT_EQ(solver::golf::Solve(deal, small).verdict, Verdict::Unknown) << "seed " << seed;
        solver::Budget stopped;
        stopped.stopRequested = [] { return true; };
        const solver::Result r = solver::golf::Solve(deal, stopped);
        // The stop request is read every 1024 positions: a search that ends sooner settles.
        if (full.positions >= 1024) {
            EXPECT_EQ(r.verdict, Verdict::Unknown) << "seed " << seed;
        } else {
            EXPECT_EQ(r.verdict, full.verdict) << "seed " << seed;
        }
    }
}

}  // namespace
