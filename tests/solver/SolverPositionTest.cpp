// A game view's table read as a solver position: kinds, order, cards and marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/Brevanto.h"
#include "games/Cruel.h"
#include "games/Freecell.h"
#include "games/Golf.h"
#include "games/SolverPosition.h"
#include "games/Solitaire.h"
#include "games/Spider.h"
#include "platform/Modal.h"
#include "tests/games/TableDriver.h"
#include "tests/solver/SolverText.h"

namespace {

using solver::PlaceKind;

// Keeps just the kinds, so a missing, extra or misplaced pile fails the comparison whatever cards
// were dealt.
std::vector<PlaceKind> Kinds(const solver::Position& p)
{
    std::vector<PlaceKind> kinds;
    for (const auto& pile : p.piles) kinds.push_back(pile.kind);
    return kinds;
}

// Takes the head by value and returns it extended, so calls nest from the inside out: stock and
// waste, then 7 columns, then 4 homes make Klondike's 13 kinds.
std::vector<PlaceKind> Repeat(std::vector<PlaceKind> head, PlaceKind kind, int n)
{
    head.insert(head.end(), n, kind);
    return head;
}

TEST(SolverPositionTest, EachGameNamesItsPilesInTableOrder)
{
    gamestest::SeamGuard seams;
    CPile::SeedShufflesFrom(5);
    CSolitaire klondike;
    CCruel cruel;
    CGolf golf;
    // Spider asks for its suits before the deal: the dialog is left to end as with Escape.
    platform::testing::AnswerDialog([](CDialog&) {});
    CSpider spider;
    CFreecell freecell;

    EXPECT_EQ(Kinds(SolverPosition(klondike)),
              Repeat(Repeat({PlaceKind::Stock, PlaceKind::Waste}, PlaceKind::Column, 7), PlaceKind::Home, 4));
    EXPECT_EQ(Kinds(SolverPosition(cruel)),
              Repeat(Repeat({PlaceKind::DealPlace}, PlaceKind::Column, 12), PlaceKind::Home, 4));
    EXPECT_EQ(Kinds(SolverPosition(golf)), Repeat({PlaceKind::Stock, PlaceKind::Waste}, PlaceKind::Column, 7));
    EXPECT_EQ(Kinds(SolverPosition(spider)),
              Repeat({PlaceKind::Stock, PlaceKind::Completed}, PlaceKind::Column, 10));
    // The innermost head is empty because the first pile here is already a column; the homes
    // follow at 8 to 11 and the cells at 12 to 15.
    EXPECT_EQ(Kinds(SolverPosition(freecell)),
              Repeat(Repeat(Repeat({}, PlaceKind::Column, 8), PlaceKind::Home, 4), PlaceKind::Cell, 4));
    // The lists of kinds say nothing about which rules apply, so the game tag is checked
    // separately.
    EXPECT_EQ(SolverPosition(spider).game, solver::Game::Spider);
    EXPECT_EQ(SolverPosition(golf).game, solver::Game::Golf);
}

TEST(SolverPositionTest, CardsAndMarksComeOverInPileOrder)
{
    gamestest::SeamGuard seams;
    CPile::SeedShufflesFrom(5);
    CSolitaire klondike;
    const solver::Position p = SolverPosition(klondike);
    int i = 0;
    for (const auto& pile : klondike.m_piles) {
        // This has to stop the test rather than just record a failure: the loop below indexes the
        // position's cards by the view's count and would read past the end of a shorter pile.
        ASSERT_EQ(static_cast<int>(p.piles[i].cards.size()), pile->GetCount());
        int j = 0;
        for (const auto& card : pile->m_cards) {
            EXPECT_EQ(p.piles[i].cards[j].value, card->m_value);
            EXPECT_EQ(p.piles[i].cards[j].faceDown, card->IsFaceDown());
            ++j;
        }
        ++i;
    }
    // Column 7 of a fresh deal: six face down under one face up.
    const std::string column7 = solvertest::TextOf(p.piles[8]);
    // Index 8 is column 7, after stock, waste and six columns. The text puts the top card last
    // with its mark directly behind it, so a final '*' would mean a face-down top.
    EXPECT_EQ(std::count(column7.begin(), column7.end(), '*'), 6) << column7;
    EXPECT_NE(column7.back(), '*') << column7;
}

}  // namespace
