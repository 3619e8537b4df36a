// The smallest table on which every game fits, from the games' own layout rules.
#include <gtest/gtest.h>

#include "app/TableSize.h"

namespace {

TEST(TableSize, TheStandardCardsNeedSpidersWidthAndFreecellsHeight)
{
    // 71 x 96 cards with fan steps 20 (face up), 5 (face down) and 15 (row).
    const CSize smallest = MinimumTableSize({71, 96, 20, 5, 15});
    // Spider's ten columns at the smallest step, a card and 2 pixels: 2 + 9 x 73 + 71. Every
    // other game fits in less (Freecell 584, Klondike and Golf 511, Cruel 438).
    EXPECT_EQ(smallest.cx, 730);
    // Freecell's longest column, seven cards face up below the cells: 96 + 2 x 19 + 6 x 20 + 96.
    // Golf's and Cruel's lowest piles end at 345, Klondike's deal at 260, Spider's at 255.
    EXPECT_EQ(smallest.cy, 350);
}

TEST(TableSize, SmallerCardsNeedASmallerTable)
{
    // A 35-pixel card back: steps 5, 2 and 5.
    const CSize small = MinimumTableSize({35, 48, 5, 2, 5});
    EXPECT_EQ(small.cx, 2 + 9 * 37 + 35);         // Spider again
    // With short fans the lowest piles decide: Cruel's lower row and Golf's stock, both at
    // 9 + 2 x (48 + 9) + 48; Freecell's deal ends at 144.
    EXPECT_EQ(small.cy, 171);
}

}  // namespace
