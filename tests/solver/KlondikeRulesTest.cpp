// Klondike's rules over plain positions: the moves the table accepts and what each one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "solver/Klondike.h"
#include "tests/solver/KlondikeText.h"
#include "tests/solver/SolverText.h"

namespace {

using solver::Move;
using solver::Position;
using solvertest::KlondikeOf;
using Table = solvertest::KlondikeText;

// Builds positions from card text with KlondikeOf, hands them to LegalMoves, Apply or IsWon, and
// compares the outcome with text again. One parameterized test checks whole move lists, while the
// Apply tests change a position in place and then read single piles. Piles are numbered in the
// order KlondikeOf adds them: 0 is the stock, 1 the waste, 2 to 8 the columns and 9 to 12 the
// homes. In a pile's text the last card is the top one, and a star marks a card face down.
std::vector<std::string> Described(const Position& p) { return solvertest::Described(p, solver::klondike::LegalMoves(p)); }

struct MovesCase {
    const char* what;
    solvertest::KlondikeText table;
    bool autoFlip;
    std::vector<std::string> moves;  // every move, sorted
};

// GoogleTest finds this by argument lookup and prints the case's description for a parameter
// instead of its raw bytes.
void PrintTo(const MovesCase& c, std::ostream* os) { *os << c.what; }

class KlondikeMovesTest : public testing::TestWithParam<MovesCase> {};

TEST_P(KlondikeMovesTest, ListsExactlyTheMovesTheTableTakes)
{
    const MovesCase& c = GetParam();
    Position p = KlondikeOf(c.table, c.autoFlip);
    std::vector<std::string> expected = c.moves;
    // Only the expected side is sorted here, so a case may list its moves in any order, but
    // Described must return its own already sorted. Equality then fails on a missing move and on
    // an extra one alike.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Described(p), expected) << c.what;
}

// Tests are named by index because the descriptions hold spaces and punctuation that a test name
// may not. In the last case the 3s may go onto the face-down 4h, black on red and one lower, while
// the 3h is refused for its colour and the 4h itself can only be turned.
INSTANTIATE_TEST_SUITE_P(
    Cases, KlondikeMovesTest,
    testing::Values(
        MovesCase{"both stock and waste empty: the stock click is no move", {}, true, {}},
        MovesCase{"an empty stock with a waste: the pass back", Table().Waste("2c 3d"), true,
                  {"stock"}},
        MovesCase{"only the waste's top card leaves it",
                  Table().Waste("Ac 9h").Columns({"10s", "10c", "9d"}), true,
                  {"column 3 -> column 1: 9d", "column 3 -> column 2: 9d", "stock", "waste -> column 1: 9h",
                   "waste -> column 2: 9h"}},
        MovesCase{"an empty column takes a king only, a lone king moving between empty columns too",
                  Table().Columns({"Kd", "Qs", "", "2h", "2c", "2d", "2s"}), true,
                  {"column 1 -> column 3: Kd", "column 2 -> column 1: Qs"}},
        MovesCase{"any face-up card lifts with the cards above it; same colour is refused",
                  Table().Columns({"4c* Kh Qs Jh", "", "Qd", "Kc", "", "", ""}), true,
                  {"column 1 -> column 2: Kh Qs Jh", "column 1 -> column 5: Kh Qs Jh", "column 1 -> column 6: Kh Qs Jh",
                   "column 1 -> column 7: Kh Qs Jh", "column 3 -> column 4: Qd", "column 4 -> column 2: Kc",
                   "column 4 -> column 5: Kc", "column 4 -> column 6: Kc", "column 4 -> column 7: Kc"}},
        MovesCase{"a home takes one card at a time, ace first on any empty home, then the next of its suit",
                  Table().Columns({"3h 2s Ah", "2h", "2d Ac"}).Homes({"Ad"}), true,
                  {"column 1 -> home 2: Ah", "column 1 -> home 3: Ah", "column 1 -> home 4: Ah",
                   "column 3 -> column 2: Ac", "column 3 -> home 2: Ac", "column 3 -> home 3: Ac",
                   "column 3 -> home 4: Ac", "home 1 -> home 2: Ad", "home 1 -> home 3: Ad", "home 1 -> home 4: Ad"}},
        MovesCase{"a home's top card comes back onto a column; an ace onto another empty home",
                  Table().Columns({"4s", "8s"}).Homes({"Ah 2h 3h", "Ac"}), true,
                  {"home 1 -> column 1: 3h", "home 2 -> home 3: Ac", "home 2 -> home 4: Ac"}},
        MovesCase{"Auto flip off: a face-down top is turned by a press, and takes a drop by its rank",
                  Table().Columns({"5s 4h*", "3s", "3h"}), false,
                  {"column 2 -> column 1: 3s", "turn column 1"}}),
    [](const testing::TestParamInfo<MovesCase>& info) { return "Case" + std::to_string(info.index); });

TEST(KlondikeApplyTest, TheStockTurnsThreeAtATimeAndTheWasteGoesBackInOrder)
{
    Position p = KlondikeOf(Table().Stock("Ac 2c 3c 4c 5c"), true);
    // These references see each later change because Apply works on p itself; they hold only while
    // p.piles keeps its elements in place.
    const solver::Pile& stock = p.piles[0];
    const solver::Pile& waste = p.piles[1];
    solver::klondike::Apply(p, solver::StockMove());
    // Cards come off the top one by one, 5c, 4c, 3c, so the 3c ends on top of the waste. The
    // second click finds just two cards and turns both.
    EXPECT_EQ(solvertest::TextOf(stock), "Ac 2c");
    EXPECT_EQ(solvertest::TextOf(waste), "5c 4c 3c");
    solver::klondike::Apply(p, solver::StockMove());
    EXPECT_EQ(solvertest::TextOf(stock), "");
    EXPECT_EQ(solvertest::TextOf(waste), "5c 4c 3c 2c Ac");
    solver::klondike::Apply(p, solver::StockMove());
    EXPECT_EQ(solvertest::TextOf(stock), "Ac 2c 3c 4c 5c");
    EXPECT_EQ(solvertest::TextOf(waste), "");
}

TEST(KlondikeApplyTest, AnUncoveredColumnCardTurnsUpOnlyWithAutoFlip)
{
    for (const bool autoFlip : {true, false}) {
        Position p = KlondikeOf(Table().Columns({"9c* 8d* 7s", "8h"}), autoFlip);
        // Pile 2 is the first column and pile 3 the second: the 7s goes onto the 8h and uncovers
        // the 8d.
        solver::klondike::Apply(p, solver::DragMove(2, 3, 1));
        EXPECT_EQ(solvertest::TextOf(p.piles[2]), autoFlip ? "9c* 8d" : "9c* 8d*") << autoFlip;
        EXPECT_EQ(solvertest::TextOf(p.piles[3]), "8h 7s");
        if (!autoFlip) {
            solver::klondike::Apply(p, solver::TurnMove(2));
            EXPECT_EQ(solvertest::TextOf(p.piles[2]), "9c* 8d");
        }
    }
}

TEST(KlondikeApplyTest, AWasteCardKeepsNoStackingMarkWhereverItGoes)
{
    // KlondikeOf normalizes the position before the move, so the test fixes the marks left at the
    // end, not which step clears them.
    Position p = KlondikeOf(Table().Waste("Qd* 2h* 9h").Columns({"Ts"}), true);
    solver::klondike::Apply(p, solver::DragMove(1, 2, 1));
    EXPECT_EQ(solvertest::TextOf(p.piles[1]), "Qd 2h");
    EXPECT_EQ(solvertest::TextOf(p.piles[2]), "Ts 9h");
}

TEST(KlondikeApplyTest, WonOnlyWithEveryHomeFull)
{
    solvertest::KlondikeText full;
    for (int suit = 0; suit < 4; ++suit) {
        std::string home;
        for (int rank = 0; rank < 13; ++rank) home += testsupport::CardText(suit * 13 + rank) + " ";
        full.homes[suit] = home;
    }
    EXPECT_TRUE(solver::klondike::IsWon(KlondikeOf(full, true)));
    // The home's text ends in "Qh Kh " with a trailing space. Searching back from size() - 2 skips
    // that space and finds the one before "Kh", so the cut removes the king alone.
    full.homes[2].resize(full.homes[2].rfind(' ', full.homes[2].size() - 2));
    full.columns[0] = "Kh";
    EXPECT_FALSE(solver::klondike::IsWon(KlondikeOf(full, true)));
}

}  // namespace
