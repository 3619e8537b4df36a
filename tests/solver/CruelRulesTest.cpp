// Cruel's rules over plain positions: the moves the table accepts and what each one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "solver/Cruel.h"
#include "tests/solver/SolverText.h"

namespace {

using solver::PlaceKind;
using solver::Position;

// A Cruel table from its twelve columns and four homes (missing ones empty), in table order after
// the deal place.
Position Table(std::initializer_list<const char*> columns, std::initializer_list<const char*> homes,
               bool autoFlip = true)
{
    // The order of the pushes fixes the indices used throughout these tests: pile 0 is the deal
    // place, 1 to 12 the columns, 13 to 16 the homes. Texts beyond the twelfth column or fourth
    // home would be dropped silently.
    Position p;
    p.game = solver::Game::Cruel;
    p.autoFlip = autoFlip;
    p.piles.push_back(solvertest::PileOf(PlaceKind::DealPlace, ""));
    auto column = columns.begin();
    for (int i = 0; i < 12; ++i) p.piles.push_back(solvertest::PileOf(PlaceKind::Column, column != columns.end() ? *column++ : ""));
    auto home = homes.begin();
    for (int i = 0; i < 4; ++i) p.piles.push_back(solvertest::PileOf(PlaceKind::Home, home != homes.end() ? *home++ : ""));
    return p;
}

// The result is compared as a whole with a sorted list, so it has to come back in sorted order.
std::vector<std::string> Described(const Position& p) { return solvertest::Described(p, solver::cruel::LegalMoves(p)); }

std::vector<std::string> Texts(const Position& p)
{
    // One text per pile at the pile's own index, so column 1 is texts[1] and texts[0] is the deal
    // place.
    std::vector<std::string> texts;
    for (const auto& pile : p.piles) texts.push_back(solvertest::TextOf(pile));
    return texts;
}

struct MovesCase {
    const char* what;
    Position position;
    std::vector<std::string> moves;  // sorted
};

// Whole lists are compared, so a move too many fails a case just as a missing one does.
TEST(CruelRulesTest, LegalMovesAreEveryActionTheTableTakes)
{
    // In the first case 6h may go onto 7h although that card is face down, yet 7h itself can't be
    // lifted, only turned. In the third, home 4 ends at 3d and wants 4d, but 8c covers it, so
    // neither card can move to the other.
    const std::vector<MovesCase> cases = {
        {"a card goes onto the next higher card of its suit only, face down or not",
         Table({"2c* 6h", "3c* 7h*", "4c* 8s", "5c 8h"}, {"Ah", "As", "Ad"}, false),
         {"column 1 -> column 2: 6h", "home 1 -> home 4: Ah", "home 2 -> home 4: As", "home 3 -> home 4: Ad",
          "redeal", "turn column 2"}},
        {"only a king goes into an empty column, and a lone king may move between empty ones",
         Table({"Kh", "", "Qd", "3c 2c"}, {"Ah", "Ad", "Ac", "As"}),
         {"column 1 -> column 2: Kh", "column 1 -> column 5: Kh", "column 1 -> column 6: Kh",
          "column 1 -> column 7: Kh", "column 1 -> column 8: Kh", "column 1 -> column 9: Kh",
          "column 1 -> column 10: Kh", "column 1 -> column 11: Kh", "column 1 -> column 12: Kh",
          "column 4 -> home 3: 2c", "home 3 -> column 4: Ac", "redeal"}},
        {"an ace goes onto any empty home, another card onto its suit's next (4d lies under 8c)",
         Table({"5d 9s Ac", "3d 2h", "2d 7c", "4d 8c"}, {"", "Ah", "", "Ad 2d 3d"}),
         {"column 1 -> home 1: Ac", "column 1 -> home 3: Ac", "column 2 -> home 2: 2h", "column 3 -> column 4: 7c",
          "home 2 -> column 2: Ah", "home 2 -> home 1: Ah", "home 2 -> home 3: Ah",
          "redeal"}},
        {"a home's top card comes back: a king into an empty column, an ace onto a two or an empty home",
         Table({"2s", "3h 9c", "4h 9d", "5h 9s"}, {"Ac 2c 3c 4c 5c 6c 7c 8c 9c 10c Jc Qc Kc", "As"}),
         {"column 1 -> home 2: 2s", "home 1 -> column 5: Kc", "home 1 -> column 6: Kc", "home 1 -> column 7: Kc",
          "home 1 -> column 8: Kc", "home 1 -> column 9: Kc", "home 1 -> column 10: Kc", "home 1 -> column 11: Kc",
          "home 1 -> column 12: Kc", "home 2 -> column 1: As", "home 2 -> home 3: As", "home 2 -> home 4: As",
          "redeal"}},
        {"a redeal that changes nothing is no move",
         Table({"5c 4c 3c 2c", "5d 4d 3d 2d", "5h 4h 3h 2h", "6c"}, {"Ac", "Ad", "Ah", "As"}),
         {"column 1 -> home 1: 2c", "column 2 -> home 2: 2d", "column 3 -> home 3: 2h", "home 1 -> column 1: Ac",
          "home 2 -> column 2: Ad", "home 3 -> column 3: Ah"}},
        {"with Auto flip off a face-down top card is turned by a press and lifted by none",
         Table({"3c 4c*", "4h* 5c", "9d*", "5d 8d"}, {"Ac 2c 3c", "Ad"}, false),
         {"column 4 -> column 3: 8d", "home 1 -> column 1: 3c", "home 2 -> home 3: Ad", "home 2 -> home 4: Ad",
          "redeal", "turn column 1", "turn column 3"}},
    };
    // Taken by value because the expected moves are sorted in place and the table of cases is
    // const.
    for (MovesCase c : cases) {
        // The cases list moves in reading order, but text order differs: "column 1 -> column 10"
        // sorts before "column 1 -> column 2".
        std::sort(c.moves.begin(), c.moves.end());
        EXPECT_EQ(Described(c.position), c.moves) << c.what;
    }
}

// One move and the columns it leaves. The homes aren't compared.
struct ApplyCase {
    const char* what;
    Position position;
    solver::Move move;
    std::vector<const char*> columns;  // the twelve columns after the move
};

TEST(CruelRulesTest, ApplyLeavesTheTableAsTheViewDoes)
{
    // In the first case column 1 holds three cards and draws 5c from the bottom of column 2 to
    // make four. In the second, 6c passes to column 2 under 7c, which brings 5c to the top of
    // column 1. The drag takes one card, 8h, from pile 1 to pile 2. Tens may be given as 10c but
    // are read back as Tc.
    const std::vector<ApplyCase> cases = {
        {"a redeal of 30 cards leaves seven columns of four, one of two and four empty, in read order",
         Table({"2c 3c 4c", "5c 6c 7c 8c 9c", "", "10c Jc", "Qc Kc 2d 3d", "4d 5d 6d 7d", "8d",
                "9d 10d Jd Qd Kd 2h", "3h", "", "4h 5h", "6h 7h"},
               {"Ac", "Ad", "Ah", "As"}),
         solver::RedealMove(),
         {"2c 3c 4c 5c", "6c 7c 8c 9c", "Tc Jc Qc Kc", "2d 3d 4d 5d", "6d 7d 8d 9d", "Td Jd Qd Kd",
          "2h 3h 4h 5h", "6h 7h", "", "", "", ""}},
        {"with Auto flip on, a face-down card brought to the top by a redeal turns up",
         Table({"2c* 3c* 4c* 5c* 6c", "7c"}, {"Ac", "Ad", "Ah", "As"}),
         solver::RedealMove(),
         {"2c* 3c* 4c* 5c", "6c 7c", "", "", "", "", "", "", "", "", "", ""}},
        {"an uncovered card turns up with Auto flip on",
         Table({"2c* 3c* 8h", "9h"}, {"Ac", "Ad", "Ah", "As"}),
         solver::DragMove(1, 2, 1),
         {"2c* 3c", "9h 8h", "", "", "", "", "", "", "", "", "", ""}},
    };
    for (const ApplyCase& c : cases) {
        // Apply changes the position in place, so it works on a copy.
        Position p = c.position;
        solver::cruel::Apply(p, c.move);
        const std::vector<std::string> texts = Texts(p);
        // The 1 added to the index skips the deal place.
        for (int i = 0; i < 12; ++i) EXPECT_EQ(texts[1 + i], c.columns[i]) << c.what << ", column " << i + 1;
    }
}

// A table whose columns hold the given numbers of cards, taken in order from a deck laid out
// column by column; the cards left over lie on the first home.
Position TableOfHeights(const std::vector<int>& heights)
{
    // Needs twelve heights that add up to at most 52. Values are dealt downwards from 51, each
    // used once, so any swap of two cards shows in the read order. With heights of 6 in column 1
    // and 2 in column 12, those columns get 51 to 46 and 45 to 44, and 0 to 43 go to the first
    // home.
    Position p = Table({}, {});
    int next = 51;
    for (int i = 0; i < 12; ++i) {
        for (int n = 0; n < heights[i]; ++n) p.piles[1 + i].cards.push_back({static_cast<std::uint8_t>(next--), false});
    }
    // With all 52 cards in the columns next ends at -1 and nothing is added here.
    for (int v = 0; v <= next; ++v) p.piles[13].cards.push_back({static_cast<std::uint8_t>(v), false});
    return p;
}

std::vector<int> ReadOrder(const Position& p)
{
    // Column 1 to column 12, each from its bottom card to its top one. The homes are left out,
    // since a redeal gathers the columns.
    std::vector<int> values;
    for (int i = 1; i <= 12; ++i)
        for (const auto& card : p.piles[i].cards) values.push_back(card.value);
    return values;
}

TEST(CruelRulesTest, RedealLaysTheCardsOutAgainFourToAColumnInReadOrder)
{
    struct Case {
        const char* what;
        std::vector<int> before, after;
    };
    // In the fifth case 50 cards are laid out: eleven columns of four take 44 and the last column
    // takes the remaining 6, as there is no thirteenth to pass them to. The two cards above four
    // in column 11 end up beneath the four of column 12.
    const std::vector<Case> cases = {
        {"short and long columns with gaps", {3, 5, 0, 2, 4, 4, 1, 6, 1, 0, 2, 2}, {4, 4, 4, 4, 4, 4, 4, 2, 0, 0, 0, 0}},
        {"a first column above four feeds the next across the gaps", {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
         {4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"every card in the last column", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, {4, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"one card a column and a long last one", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 6}, {4, 4, 4, 4, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"the last column keeps what it holds above four", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 6, 4},
         {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 6}},
        {"four to every column stays as it is", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        Position p = TableOfHeights(c.before);
        // Read before the redeal, which overwrites the columns.
        const std::vector<int> order = ReadOrder(p);
        solver::cruel::Apply(p, solver::RedealMove());
        std::vector<int> heights;
        for (int i = 1; i <= 12; ++i) heights.push_back(static_cast<int>(p.piles[i].cards.size()));
        EXPECT_EQ(heights, c.after) << c.what;
        EXPECT_EQ(ReadOrder(p), order) << c.what;
        // Asked of a freshly built table, because p has already been redealt.
        const auto moves = solver::cruel::LegalMoves(TableOfHeights(c.before));
        // A redeal keeps the read order, so it changes the table exactly when it changes the
        // heights. It must then be listed once, and otherwise not at all.
        EXPECT_EQ(std::count(moves.begin(), moves.end(), solver::RedealMove()), c.before != c.after ? 1 : 0) << c.what;
    }
}

TEST(CruelRulesTest, WithAutoFlipOffCardsKeepTheirMarksUntilTurned)
{
    // The steps build on one another: the drag and the redeal each bring a face-down card to the
    // top of a column, and the turn at the end needs the columns the redeal made.
    Position p = Table({"2c* 3c* 8h", "9h", "4d* 5d* 6d* 7d* Kd"}, {"Ac", "Ad", "Ah", "As"}, false);
    solver::cruel::Apply(p, solver::DragMove(1, 2, 1));
    // The same drag with Auto flip on turns 3c up.
    EXPECT_EQ(solvertest::TextOf(p.piles[1]), "2c* 3c*");
    solver::cruel::Apply(p, solver::RedealMove());
    // Column 1 fills up with 9h 8h from column 2, marks unchanged. The five cards of column 3 then
    // split, four into column 2 and Kd into column 3.
    EXPECT_EQ(Texts(p)[1], "2c* 3c* 9h 8h");
    EXPECT_EQ(Texts(p)[2], "4d* 5d* 6d* 7d*");
    EXPECT_EQ(Texts(p)[3], "Kd");
    // Only the top card, 7d, loses its mark; the three under it stay face down.
    solver::cruel::Apply(p, solver::TurnMove(2));
    EXPECT_EQ(Texts(p)[2], "4d* 5d* 6d* 7d");
}

TEST(CruelRulesTest, WonOnlyWithEveryHomeFull)
{
    const char* full[] = {"Ac 2c 3c 4c 5c 6c 7c 8c 9c 10c Jc Qc Kc", "Ad 2d 3d 4d 5d 6d 7d 8d 9d 10d Jd Qd Kd",
                          "Ah 2h 3h 4h 5h 6h 7h 8h 9h 10h Jh Qh Kh", "As 2s 3s 4s 5s 6s 7s 8s 9s 10s Js Qs Ks"};
    EXPECT_TRUE(solver::cruel::IsWon(Table({}, {full[0], full[1], full[2], full[3]})));
    // One card short of a win: the king of spades still lies in column 1 and its home ends at the
    // queen.
    EXPECT_FALSE(solver::cruel::IsWon(Table({"Ks"}, {full[0], full[1], full[2], "As 2s 3s 4s 5s 6s 7s 8s 9s 10s Js Qs"})));
}

}  // namespace
