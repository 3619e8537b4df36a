// Spider's rules over solver positions: the moves the table accepts and what each one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "solver/Solver.h"
#include "tests/solver/SpiderText.h"

namespace {

using namespace solver;
using spidertest::SpiderOf;

// Sorting the descriptions makes the comparison independent of the order in which LegalMoves
// generates them, while duplicates and extra moves still show up.
std::vector<std::string> Described(const Position& p, const std::vector<Move>& moves)
{
    std::vector<std::string> out;
    for (const Move& m : moves) out.push_back(DescribeMove(p, m));
    std::sort(out.begin(), out.end());
    return out;
}

// One table and the complete list of moves expected from it, so a move offered in excess fails the
// case just as a missing one does.
struct MovesCase {
    const char* name;
    Position position;
    std::vector<std::string> moves;  // all of them, sorted
};

TEST(SpiderRulesTest, LegalMovesAreExactlyWhatTheTableAccepts)
{
    // In the first case 9h is of another suit, so the run in column 1 starts at 8s. Its three
    // lengths each have one target: 8s goes onto 9d, 7s onto 8h and 6s onto 7c. In the last case
    // SpiderOf fills in ten empty columns, which already counts as won although two cards remain
    // in the stock.
    const MovesCase cases[] = {
        {"a run of one suit moves at every length, onto one rank higher of any suit",
         SpiderOf("", "", {"Qd 9h 8s 7s 6s", "9d", "8h", "7c", "Ks", "Kh", "Kd", "Kc", "Ks", "Kh"}),
         {"column 1 -> column 2: 8s 7s 6s", "column 1 -> column 3: 7s 6s", "column 1 -> column 4: 6s",
          "column 3 -> column 2: 8h", "column 4 -> column 3: 7c"}},
        {"an empty column takes any run, a king only there; the stock deals while it has cards",
         SpiderOf("5c", "", {"Ks Qs", "", "Kh 3d", "Kh 2c Ac", "5d", "5d", "5d", "5d", "5d", "5d"}),
         {"column 1 -> column 2: Ks Qs", "column 1 -> column 2: Qs", "column 3 -> column 2: 3d",
          "column 4 -> column 2: Ac", "column 4 -> column 2: 2c Ac", "column 4 -> column 3: 2c Ac",
          "column 5 -> column 2: 5d", "column 6 -> column 2: 5d", "column 7 -> column 2: 5d",
          "column 8 -> column 2: 5d", "column 9 -> column 2: 5d", "column 10 -> column 2: 5d", "stock"}},
        {"auto flip off: a face-down top is turned, not lifted, and still takes a drop",
         SpiderOf("", "", {"5h* 9c*", "8d", "Kh 7s* 6s", "Kc", "Kc", "Kc", "Kc", "Kc", "Kc", "Kc"}, false),
         {"column 2 -> column 1: 8d", "turn column 1"}},
        {"a face-down card ends a run; two decks give equal cards that both move",
         SpiderOf("", "", {"Kh 8s* 7s", "8h", "8h", "Kc 9s 8s", "Kc", "Kc", "Kc", "Kc", "Kc", "Kc"}),
         {"column 1 -> column 2: 7s", "column 1 -> column 3: 7s", "column 1 -> column 4: 7s"}},
        {"a won deal takes nothing, not even the stock", SpiderOf("5c 6c", "", {}), {}},
    };
    for (const MovesCase& c : cases) {
        std::vector<std::string> expected = c.moves;
        // The lists are written in reading order, which is not string order: "column 10" sorts
        // before "column 5". Both sides must be sorted the same way for the vectors to match.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Described(c.position, LegalMoves(c.position)), expected)
            << c.name << "\n" << spidertest::TextOf(c.position);
    }
}

// The moves are played in order from the first table; the result must equal the second one, and
// IsWon must agree with the flag.
struct ApplyCase {
    const char* name;
    Position before;
    std::vector<Move> moves;
    Position after;
    bool won;
};

// Converts column numbers to pile indexes: stock and completed take 0 and 1, so column 1 is pile
// 2. TurnMove gets no such conversion in the cases, which is why TurnMove(2) presses column 1.
Move Drag(int fromColumn, int toColumn, int count) { return DragMove(fromColumn + 1, toColumn + 1, count); }

TEST(SpiderRulesTest, ApplyLeavesTheTableAsTheViewDoes)
{
    const char* spades12 = "Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s";
    const std::string spades13 = "Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s As";
    // The stock deals from its end: "4c 9d 2h" puts 2h on column 1, 9d on column 2 and 4c on
    // column 3. Full runs are taken only at a drop, from every column, and before an uncovered
    // card turns up. So As* under 5h is still face down when runs are looked for and its run
    // stays, while 4d* turns up after the run above it has left. Completed runs line up king
    // first, in column order.
    const ApplyCase cases[] = {
        {"a drag turns the uncovered card up",
         SpiderOf("", "", {"3c* 9h* 5d", "6s", "Kc"}), {Drag(1, 2, 1)},
         SpiderOf("", "", {"3c* 9h", "6s 5d", "Kc"}), false},
        {"with auto flip off it stays down until pressed",
         SpiderOf("", "", {"3c* 9h* 5d", "6s", "Kc"}, false), {Drag(1, 2, 1)},
         SpiderOf("", "", {"3c* 9h*", "6s 5d", "Kc"}, false), false},
        {"a press turns a face-down top",
         SpiderOf("", "", {"3c* 9h*", "6s 5d"}, false), {TurnMove(2)},
         SpiderOf("", "", {"3c* 9h", "6s 5d"}, false), false},
        {"a run completed by a drop leaves king first and uncovers the card under it",
         SpiderOf("", "Kd Qd Jd Td 9d 8d 7d 6d 5d 4d 3d 2d Ad", {"4d* Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s", "Kc 2s As"}),
         {Drag(2, 1, 2)},
         SpiderOf("", "Kd Qd Jd Td 9d 8d 7d 6d 5d 4d 3d 2d Ad " + spades13, {"4d", "Kc"}), false},
        {"a row goes onto empty columns too; the run it completes waits for the next drop anywhere",
         SpiderOf("2h 3h 4h 5h 6h 7h 8h 9h 7d As", "",
                  {spades12, "", "Kc", "Kc", "Kc", "Kc", "Kc", "Kc", "Kc", "Kc"}),
         {StockMove()},
         SpiderOf("", "", {spades13, "7d", "Kc 9h", "Kc 8h", "Kc 7h", "Kc 6h", "Kc 5h", "Kc 4h", "Kc 3h", "Kc 2h"}),
         false},
        {"... and leaves at that drop",
         SpiderOf("", "", {spades13, "7d", "Kc 9h", "Kc 8h", "Kc 7h", "Kc 6h", "Kc 5h", "Kc 4h", "Kc 3h", "Kc 2h"}),
         {Drag(2, 4, 1)},
         SpiderOf("", spades13, {"", "", "Kc 9h", "Kc 8h 7d", "Kc 7h", "Kc 6h", "Kc 5h", "Kc 4h", "Kc 3h", "Kc 2h"}),
         false},
        {"a stock of fewer than ten cards deals onto the first columns",
         SpiderOf("4c 9d 2h", "", {"Kc", "", "Kd", "Kh"}), {StockMove()},
         SpiderOf("", "", {"Kc 2h", "9d", "Kd 4c", "Kh"}), false},
        {"a face-down ace uncovered by the drag does not end its run at that drop",
         SpiderOf("", "", {"Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s As* 5h", "6c"}), {Drag(1, 2, 1)},
         SpiderOf("", "", {spades13, "6c 5h"}), false},
        {"the drop that takes the last run wins",
         SpiderOf("", "", {spades12, "As"}), {Drag(2, 1, 1)}, SpiderOf("", spades13, {}), true},
        {"the deal goes on while any column holds a card",
         SpiderOf("", "", {spades12, "Kc As"}), {Drag(2, 1, 1)}, SpiderOf("", spades13, {"", "Kc"}), false},
        {"runs leave from every column at one drop, left to right, and the empty table wins",
         SpiderOf("", "", {spades13, "Kh Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h", "Ah"}), {Drag(3, 2, 1)},
         SpiderOf("", spades13 + " Kh Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h Ah", {}), true},
    };
    for (const ApplyCase& c : cases) {
        Position p = c.before;
        for (const Move& m : c.moves) {
            const std::vector<Move> legal = LegalMoves(p);
            // Checked against the table as it stands before each move, and fatal on failure:
            // applying a move the rules refuse would make the comparison with the expected table
            // meaningless.
            ASSERT_NE(std::find(legal.begin(), legal.end(), m), legal.end()) << c.name << ": " << DescribeMove(p, m);
            Apply(p, m);
        }
        EXPECT_EQ(p, c.after) << c.name << "\n" << spidertest::TextOf(p) << "wanted\n" << spidertest::TextOf(c.after);
        // Winning depends on the columns being empty, not on a run having left: with Kc still in
        // column 2 the spades go and the deal continues.
        EXPECT_EQ(IsWon(p), c.won) << c.name;
        // Only a won table must offer no moves; for the other cases nothing is claimed about what
        // can follow.
        if (c.won) {
            EXPECT_TRUE(LegalMoves(p).empty()) << c.name;
        }
    }
}

}  // namespace
