// The command line's words for piles, cards and moves.
#include <gtest/gtest.h>

#include "solver/Move.h"

namespace {

using namespace solver;

// Builds empty piles in the order the expected names below rely on: stock at index 0, waste at 1,
// columns at 2 to 8 and homes at 9 to 12. Column n is therefore pile n + 1, and home n is pile n +
// 8.
Position KlondikeShape()
{
    Position p;
    p.game = Game::Klondike;
    p.piles.push_back({PlaceKind::Stock, {}});
    p.piles.push_back({PlaceKind::Waste, {}});
    for (int i = 0; i < 7; ++i) p.piles.push_back({PlaceKind::Column, {}});
    for (int i = 0; i < 4; ++i) p.piles.push_back({PlaceKind::Home, {}});
    return p;
}

TEST(SolverMoveTest, CardsAreNamedByRankThenSuit)
{
    // Each suit takes a block of 13 values, clubs, diamonds, hearts, spades, with the ace first:
    // 13 + 6 = 19 is the seventh diamond, 7d.
    EXPECT_EQ(CardName(0), "Ac");
    EXPECT_EQ(CardName(9), "10c");
    EXPECT_EQ(CardName(13 + 6), "7d");
    EXPECT_EQ(CardName(26 + 10), "Jh");
    EXPECT_EQ(CardName(51), "Ks");
}

TEST(SolverMoveTest, PilesAreCountedFromOnePerKindInTableOrder)
{
    const Position p = KlondikeShape();
    EXPECT_EQ(PlaceName(p, 0), "stock");
    EXPECT_EQ(PlaceName(p, 1), "waste");
    EXPECT_EQ(PlaceName(p, 2), "column 1");
    EXPECT_EQ(PlaceName(p, 8), "column 7");
    EXPECT_EQ(PlaceName(p, 9), "home 1");
    EXPECT_EQ(PlaceName(p, 12), "home 4");
}

TEST(SolverMoveTest, ADragListsItsCardsFromTheOneThatLandsToTheTop)
{
    Position p = KlondikeShape();
    p.piles[3].cards = {{51, true}, {50, false}, {10 + 26, false}, {9 + 39, false}};  // Ks* Qs Jh 10s
    // Moves hold pile indexes, the text holds numbers within a kind: 3 is column 2 and 6 is column
    // 5. The count runs down from the top, so 3 cards begin at Qs and 1 is just 10s.
    EXPECT_EQ(DescribeMove(p, DragMove(3, 6, 3)), "column 2 -> column 5: Qs Jh 10s");
    EXPECT_EQ(DescribeMove(p, DragMove(3, 9, 1)), "column 2 -> home 1: 10s");
    EXPECT_EQ(DescribeMove(p, StockMove()), "stock");
    EXPECT_EQ(DescribeMove(p, RedealMove()), "redeal");
    EXPECT_EQ(DescribeMove(p, TurnMove(4)), "turn column 3");
}

TEST(SolverMoveTest, TheNormalFormTurnsUncoveredColumnTopsOnlyWithAutoFlip)
{
    Position p = KlondikeShape();
    p.piles[1].cards = {{1, true}, {2, false}};
    p.piles[2].cards = {{3, true}, {4, true}};
    Position off = p;
    off.autoFlip = false;
    Normalize(p);
    Normalize(off);
    // The waste card is turned up although another covers it; in a column the covered card stays
    // down and only the top turns.
    EXPECT_EQ(p.piles[1].cards[0].faceDown, false);
    EXPECT_EQ(p.piles[2].cards[0].faceDown, true);
    EXPECT_EQ(p.piles[2].cards[1].faceDown, false);
    EXPECT_EQ(off.piles[2].cards[1].faceDown, true);
}

}  // namespace
