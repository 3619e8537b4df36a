// Freecell's rules over plain positions, and its search: verdicts, lines that replay to the win,
// and verdicts that agree with a plain exhaustive search.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "games/Freecell.h"
#include "games/SolverPosition.h"
#include "solver/Freecell.h"
#include "tests/games/TableDriver.h"
#include "tests/solver/Replay.h"
#include "tests/solver/SolverText.h"

namespace {

using solver::Move;
using solver::PlaceKind;
using solver::Position;
using solver::Verdict;
using solvertest::Described;

// A Freecell table in table order: eight columns, four homes, four cells (missing ones empty).
Position Freecell(const std::vector<std::string>& columns, const std::vector<std::string>& homes,
                  const std::vector<std::string>& cells)
{
    Position p;
    p.game = solver::Game::Freecell;
    auto add = [&p](PlaceKind kind, const std::vector<std::string>& texts, int n) {
        for (int i = 0; i < n; ++i) p.piles.push_back(solvertest::PileOf(kind, i < int(texts.size()) ? texts[i] : ""));
    };
    add(PlaceKind::Column, columns, 8);
    add(PlaceKind::Home, homes, 4);
    add(PlaceKind::Cell, cells, 4);
    return p;
}

// The homes' text for a home built from the ace up to 'top' ("Ac 2c 3c" for "3c").
std::string HomeUpTo(const std::string& top)
{
    const int value = testsupport::CardValue(top);
    std::string text;
    for (int v = value - solver::Rank(value); v <= value; ++v) text += testsupport::CardText(v) + " ";
    return text;
}

// ---- Rules ----------------------------------------------------------------------------------------

struct RuleCase {
    const char* name;
    Position position;
    std::vector<std::string> moves;
};

TEST(FreecellRulesTest, LegalMovesAreTheDragsTheTableTakes)
{
    const RuleCase cases[] = {
        {"a run of any length onto a fitting card; one card into a cell, from a cell too",
         Freecell({"Kh 9s 8h 7c", "10d", "8d"}, {}, {"2c", "3c", "4c"}),
         {"cell 1 -> cell 4: 2c", "cell 2 -> cell 4: 3c", "cell 3 -> cell 4: 4c", "column 1 -> cell 4: 7c",
          "column 1 -> column 2: 9s 8h 7c", "column 1 -> column 3: 7c", "column 2 -> cell 4: 10d",
          "column 3 -> cell 4: 8d"}},
        {"an empty column takes only a king-led run, a whole column too",
         Freecell({"5d Ks Qh", "Kd", "", "2d", "", "2h", "2c", "2s"}, {}, {"9c", "9d", "9h", "9s"}),
         {"column 1 -> column 3: Ks Qh", "column 1 -> column 5: Ks Qh", "column 2 -> column 3: Kd",
          "column 2 -> column 5: Kd"}},
        {"a home takes one card of its suit at a time, an ace any empty home; nothing leaves a home",
         Freecell({"3c", "Ah", "5s 2d", "3d 2s", "9c", "3h", "9h", "9s"}, {"Ac 2c", "", "", "Ad"},
                  {"As", "Kc", "Kd", "Kh"}),
         {"cell 1 -> column 3: As", "cell 1 -> home 2: As", "cell 1 -> home 3: As", "column 1 -> home 1: 3c",
          "column 2 -> column 4: Ah", "column 2 -> home 2: Ah", "column 2 -> home 3: Ah", "column 3 -> column 1: 2d",
          "column 3 -> home 4: 2d", "column 4 -> column 6: 2s"}},
        {"a run ends where the colours or the ranks break",
         Freecell({"8s 7d 6d", "7c", "8h", "Qd Jd", "4c", "4s", "2h", "2s"}, {}, {"Ks", "Kh", "2c", "2d"}),
         {"column 1 -> column 2: 6d", "column 2 -> column 3: 7c"}},
    };
    for (const RuleCase& c : cases) EXPECT_EQ(Described(c.position, solver::freecell::LegalMoves(c.position)), c.moves) << c.name;
}

TEST(FreecellRulesTest, ApplyMovesTheRunWithItsOrderAndMarks)
{
    for (const bool autoFlip : {true, false}) {
        Position p = Freecell({"Qd* 9s 8h 7c", "10d"}, {}, {});
        p.autoFlip = autoFlip;
        solver::freecell::Apply(p, solver::DragMove(0, 1, 3));
        EXPECT_EQ(solvertest::TextOf(p.piles[1]), "Td 9s 8h 7c");
        EXPECT_EQ(solvertest::TextOf(p.piles[0]), autoFlip ? "Qd" : "Qd*");
    }
    Position p = Freecell({"Ac 2h"}, {}, {});
    solver::freecell::Apply(p, solver::DragMove(0, 15, 1));
    EXPECT_EQ(solvertest::TextOf(p.piles[15]), "2h");
    solver::freecell::Apply(p, solver::DragMove(0, 9, 1));
    EXPECT_EQ(solvertest::TextOf(p.piles[9]), "Ac");
    EXPECT_TRUE(p.piles[0].cards.empty());
    solver::freecell::Apply(p, solver::DragMove(15, 12, 1));
    EXPECT_EQ(solvertest::TextOf(p.piles[12]), "2h");
    EXPECT_TRUE(p.piles[15].cards.empty());
}

TEST(FreecellRulesTest, WonWhenEveryHomeHoldsItsSuit)
{
    EXPECT_TRUE(solver::freecell::IsWon(Freecell({}, {HomeUpTo("Kh"), HomeUpTo("Kc"), HomeUpTo("Ks"), HomeUpTo("Kd")}, {})));
    EXPECT_FALSE(solver::freecell::IsWon(Freecell({}, {HomeUpTo("Kh"), HomeUpTo("Kc"), HomeUpTo("Ks"), HomeUpTo("Qd")}, {"Kd"})));
}

// ---- Search -------------------------------------------------------------------------------------

// The plain search the solver must agree with: every legal move through LegalMoves and Apply,
// remembering every position met; false also when more than 'limit' positions were met.
bool WinnableByBruteForce(const Position& start, std::size_t limit, bool& complete)
{
    std::set<std::vector<int>> seen;
    std::vector<Position> open{start};
    complete = true;
    while (!open.empty()) {
        Position p = std::move(open.back());
        open.pop_back();
        if (solver::freecell::IsWon(p)) return true;
        std::vector<int> key;
        for (const auto& pile : p.piles) {
            key.push_back(-1);
            for (const auto& card : pile.cards) key.push_back(card.value);
        }
        if (!seen.insert(key).second) continue;
        if (seen.size() > limit) {
            complete = false;
            return false;
        }
        for (const Move& m : solver::freecell::LegalMoves(p)) {
            Position next = p;
            solver::freecell::Apply(next, m);
            open.push_back(std::move(next));
        }
    }
    return false;
}

Position SeededDeal(unsigned seed)
{
    CPile::SeedShufflesFrom(seed);
    CFreecell view;
    return SolverPosition(view);
}

// Homes up to the given tops, in home order.
std::vector<std::string> Homes(const std::vector<std::string>& tops)
{
    std::vector<std::string> homes;
    for (const auto& top : tops) homes.push_back(top.empty() ? "" : HomeUpTo(top));
    return homes;
}

// A table whose columns show only black cards two deep, over cards that form no run with them; the
// cells hold three black cards, and a fourth unless 'full' is false (that card is then in column 2).
Position Blocked(bool full)
{
    return Freecell({"Ad 2d 3d Ac 2s 6c", full ? "4d 5d 6d 3s 7c" : "4d 5d 6d 5c 3s 7c", "7d 8d 9d As 4s 8c",
                     "10d Jd Qd 10s 5s 9c", "Ah 2h 3h Js 6s 10c", "4h 5h 6h Qs 7s Jc", "7h 8h 9h Ks 8s Qc",
                     "10h Jh Qh Kh Kd 9s Kc"},
                    {}, full ? std::vector<std::string>{"2c", "3c", "4c", "5c"} : std::vector<std::string>{"2c", "3c", "4c"});
}

TEST(FreecellSolverTest, VerdictsOnBuiltPositions)
{
    struct Case {
        const char* name;
        Position position;
        Verdict verdict;
    };
    const Case cases[] = {
        {"already won", Freecell({}, Homes({"Kc", "Kd", "Kh", "Ks"}), {}), Verdict::Winnable},
        {"the last cards go home", Freecell({"Kd Qs", "Ks"}, Homes({"Kc", "Qd", "Kh", "Js"}), {}), Verdict::Winnable},
        // The queen must wait in a cell: the 10 under it, then the jack, then the queen home.
        {"a card parked in a cell", Freecell({"Jc 10c Qc", "Kc"}, Homes({"9c", "Kd", "Kh", "Ks"}), {}),
         Verdict::Winnable},
        // The cells full: the king must go to an empty column for the 2c under it to go home.
        {"a king-led run to an empty column",
         Freecell({"2c Kd", "7c 8c 9c 10c Jc Qc Kc"}, Homes({"Ac", "Qd", "Kh", "Ks"}), {"3c", "4c", "5c", "6c"}),
         Verdict::Winnable},
        // Every cell full, every column blocked (the two cards on top of each column black, and no
        // run under them), no card a home takes: no move at all.
        {"no move at all", Blocked(true), Verdict::Lost},
        // One cell free: any top card can go there, uncovering a black card that goes nowhere.
        {"choices that all fail", Blocked(false), Verdict::Lost},
    };
    for (const Case& c : cases) {
        const solver::Result r = solver::freecell::Solve(c.position, {});
        EXPECT_EQ(r.verdict, c.verdict) << c.name;
        bool complete = false;
        EXPECT_EQ(WinnableByBruteForce(c.position, 200000, complete), c.verdict == Verdict::Winnable) << c.name;
        EXPECT_TRUE(complete || c.verdict == Verdict::Winnable) << c.name;
        if (r.verdict == Verdict::Winnable) {
            EXPECT_TRUE(solvertest::ReplaysToWin(c.position, r.line)) << c.name;
        } else {
            // From a lost position every move leads to a lost one.
            for (const Move& m : solver::freecell::LegalMoves(c.position)) {
                Position next = c.position;
                solver::freecell::Apply(next, m);
                EXPECT_EQ(solver::freecell::Solve(next, {}).verdict, Verdict::Lost) << c.name;
            }
        }
    }
}

TEST(FreecellSolverTest, SeededDealsAreWonAndTheirLinesReplay)
{
    gamestest::SeamGuard seams;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const Position deal = SeededDeal(seed);
        const solver::Result r = solver::freecell::Solve(deal, {});
        ASSERT_EQ(r.verdict, Verdict::Winnable) << "seed " << seed;
        EXPECT_TRUE(solvertest::ReplaysToWin(deal, r.line)) << "seed " << seed;
        // From a winnable position the line's first move leads to a winnable one.
        Position next = deal;
        solver::freecell::Apply(next, r.line.front());
        EXPECT_EQ(solver::freecell::Solve(next, {}).verdict, Verdict::Winnable) << "seed " << seed;
    }
}

TEST(FreecellSolverTest, AgreesWithAPlainSearchNearTheEnd)
{
    gamestest::SeamGuard seams;
    std::mt19937 random(11);
    int winnable = 0, lost = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Position p = SeededDeal(seed);
        const solver::Result r = solver::freecell::Solve(p, {});
        ASSERT_EQ(r.verdict, Verdict::Winnable) << "seed " << seed;
        // Along the winning line until few cards are left out of the homes, then some moves at
        // random (which may lose).
        auto outside = [](const Position& q) {
            int n = 0;
            for (const auto& pile : q.piles) n += pile.kind != PlaceKind::Home ? int(pile.cards.size()) : 0;
            return n;
        };
        size_t i = 0;
        while (i < r.line.size() && outside(p) > 10) solver::freecell::Apply(p, r.line[i++]);
        for (int k = 0; k < 6; ++k) {
            bool complete = false;
            const bool expected = WinnableByBruteForce(p, 300000, complete);
            if (!complete) break;
            const solver::Result s = solver::freecell::Solve(p, {});
            EXPECT_EQ(s.verdict, expected ? Verdict::Winnable : Verdict::Lost) << "seed " << seed << " step " << k;
            if (s.verdict == Verdict::Winnable) {
                EXPECT_TRUE(solvertest::ReplaysToWin(p, s.line)) << "seed " << seed;
            }
            (expected ? winnable : lost)++;
            const auto moves = solver::freecell::LegalMoves(p);
            if (moves.empty()) break;
            solver::freecell::Apply(p, moves[random() % moves.size()]);
        }
    }
    EXPECT_GT(winnable, 0);
}

TEST(FreecellSolverTest, ASpentBudgetIsUnknownNeverLost)
{
    const Position lost = Blocked(false);
    const solver::Result full = solver::freecell::Solve(lost, {});
    ASSERT_EQ(full.verdict, Verdict::Lost);
    ASSERT_GT(full.positions, 2u);
    solver::Budget small;
    small.maxPositions = full.positions - 1;
    EXPECT_EQ(solver::freecell::Solve(lost, small).verdict, Verdict::Unknown);
    // A table too small for the search's positions gives up rather than guess.
    solver::Budget tiny;
    tiny.maxTableBytes = 256;
    EXPECT_EQ(solver::freecell::Solve(lost, tiny).verdict, Verdict::Unknown);
}

}  // namespace
