// Cards and piles: values, filling and shuffling, moving cards, layout, drawing, hit tests.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SolidImages.h"
#include "app/Brevanto.h"
#include "platform/Ticks.h"
#include "support/PileText.h"
#include "table/Pile.h"

using testsupport::CardText;
using testsupport::CardValue;
using testsupport::MakePile;
using testsupport::PileText;
using testsupport::SetPileText;
using namespace tabletest;

namespace {

// The card values, bottom first. Flags are left out, so it suits tests that care only about which
// cards are there and in what order.
std::vector<int> Values(const CPile& pile)
{
    std::vector<int> v;
    for (const auto& c : pile.m_cards) v.push_back(c->m_value);
    return v;
}

// The position of the n-th card from the bottom (0 = bottom).
CCardPos At(CPile& pile, int n)
{
    return CCardPos(std::next(pile.m_cards.begin(), n));
}

// ---- Cards and the text helper ---------------------------------------------------------------

TEST(CardTest, ValueRelations)
{
    // A value is 13 times the suit plus the rank, with the suits in the order clubs, diamonds,
    // hearts, spades and the ace as rank 0. So 3h is 26 + 2 = 28, and 39 is the ace of spades.
    const CCard two(CardValue("2c")), three(CardValue("3h")), ace(0), aceSpades(39), king(12), ad(13);
    // RankDiff is this card's rank minus the other's and ignores the suit: 2c against 3h is 1 - 2
    // = -1, although the values are 1 and 28.
    EXPECT_EQ(two.RankDiff(&three), -1);
    EXPECT_EQ(three.RankDiff(&two), 1);
    EXPECT_EQ(king.RankDiff(&ace), 12);
    EXPECT_TRUE(ace.SameColour(&aceSpades));
    EXPECT_FALSE(ace.SameColour(&ad));
    EXPECT_TRUE(CCard(13).SameColour(&three));  // diamonds and hearts are both red
    // 38 and 39 are neighbours but differ in colour: king of hearts and ace of spades. The black
    // suits are the first and the last, so colour cannot be told by splitting the values in half.
    EXPECT_FALSE(CCard(38).SameColour(&aceSpades));
    EXPECT_FALSE(king.SameSuit(&ad));  // 12 and 13: king of clubs, ace of diamonds
    EXPECT_TRUE(ace.SameSuit(&king));
    EXPECT_TRUE(ace.IsAce() && aceSpades.IsAce() && ad.IsAce());
    EXPECT_FALSE(two.IsAce());
    EXPECT_TRUE(king.IsKing() && CCard(51).IsKing());
    EXPECT_FALSE(CCard(13).IsKing());
}

TEST(PileTextTest, ReadsAndPrintsCardsWithMarks)
{
    EXPECT_EQ(CardValue("Ac"), 0);
    EXPECT_EQ(CardValue("Kc"), 12);
    EXPECT_EQ(CardValue("Ad"), 13);
    EXPECT_EQ(CardValue("Kh"), 38);
    EXPECT_EQ(CardValue("Ts"), 48);
    // Both spellings of ten are read: 39 + 9 = 48.
    EXPECT_EQ(CardValue("10s"), 48);
    EXPECT_EQ(CardValue("Ks"), 51);
    auto pile = MakePile(PILE_COLUMN, "Kh Qs* Jd+ 9c*+");
    ASSERT_EQ(pile->GetCount(), 4);
    EXPECT_EQ(pile->m_cards.front()->m_value, 38);
    EXPECT_EQ(pile->GetTop()->m_flags, CARD_FACEDOWN | CARD_LIFTED);
    // Printing gives back the text that was read, marks in the same order, which is what lets the
    // other tests compare whole piles as strings.
    EXPECT_EQ(PileText(*pile), "Kh Qs* Jd+ 9c*+");
    EXPECT_EQ(PileText(*MakePile(PILE_ROW, "")), "");
    // The three ways to fail: an unknown rank, an unknown suit, and a card without a suit. A
    // mistyped case thus stops its test instead of building a shorter pile.
    EXPECT_THROW(CardValue("Xh"), std::invalid_argument);
    EXPECT_THROW(CardValue("Ax"), std::invalid_argument);
    EXPECT_THROW(MakePile(PILE_ROW, "Kh Q"), std::invalid_argument);
}

// ---- Construction and metrics -----------------------------------------------------------------

struct MetricsCase {
    int backWidth;
    int faceUp, row, faceDown;
};

TEST(MetricsTest, FanOffsetsFollowTheBackWidthAndPilesCopyThem)
{
    // The steps change between back widths 35 and 36, so both sides of that limit are listed, each
    // with a second width further away.
    const MetricsCase cases[] = {{71, 20, 15, 5}, {36, 20, 15, 5}, {35, 5, 5, 2}, {20, 5, 5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backWidth);
        // Must come before the piles are built: a pile copies the steps in its constructor.
        theApp.SetCardMetrics(c.backWidth, 50);
        EXPECT_EQ(theApp.m_cardWidth, c.backWidth);
        EXPECT_EQ(theApp.m_cardHeight, 50);
        EXPECT_EQ(theApp.m_stepFaceUp, c.faceUp);
        EXPECT_EQ(theApp.m_stepRow, c.row);
        EXPECT_EQ(theApp.m_stepFaceDown, c.faceDown);
        for (int kind : {PILE_STOCK, PILE_ROW, PILE_COLUMN, PILE_SINGLE}) {
            CPile pile(kind);
            EXPECT_EQ(pile.m_kind, kind);
            // The row step goes into the same field as the face-up step, so m_upOffset is 15 for a
            // row and 20 for the other kinds at width 71.
            EXPECT_EQ(pile.m_upOffset, kind == PILE_ROW ? c.row : c.faceUp);
            EXPECT_EQ(pile.m_downOffset, c.faceDown);
            EXPECT_FALSE(pile.m_dealMarker);
            EXPECT_TRUE(pile.IsEmpty());
        }
    }
    // Brings back the metrics of the real card images for the tests that follow, since theApp is
    // shared.
    theApp.LoadCardImages();
    EXPECT_EQ(theApp.m_cardWidth, 71);
    EXPECT_EQ(theApp.m_stepFaceUp, 20);
}

// ---- Fill -------------------------------------------------------------------------------------

struct FillCase {
    // mask has one bit per suit, lowest bit clubs: 15 is all four, 12 is hearts and spades, 8 is
    // spades alone. excluded is a rank from 0 to 12 that is left out of every suit, or -1 for
    // none.
    int decks, mask, excluded;
    int count;
    std::vector<int> oneDeck;  // the values of one deck, bottom first
};

// Values from first to last, both included, without those of one rank. The default of -1 never
// equals i % 13 for these non-negative values, so nothing is skipped.
std::vector<int> Range(int first, int last, int skipRank = -1)
{
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        if (i % 13 != skipRank) v.push_back(i);
    return v;
}

TEST(FillTest, CallsInUse)
{
    std::vector<int> noAces = Range(0, 51, 0);
    // The count is decks times suits times ranks: 4 decks of two suits give 4 * 26 = 104, and 8
    // decks of one suit give 8 * 13 = 104. The last case takes clubs and hearts (1 + 4 = 5)
    // without kings, 2 * 12 = 24. A mask of 0 gives an empty pile.
    const FillCase cases[] = {
        {1, 15, -1, 52, Range(0, 51)},
        {1, 15, 0, 48, noAces},
        {2, 15, -1, 104, Range(0, 51)},
        {4, 12, -1, 104, Range(26, 51)},
        {8, 8, -1, 104, Range(39, 51)},
        {1, 0, -1, 0, {}},
        {1, 5, 12, 24, [] { auto v = Range(0, 11); auto h = Range(26, 37); v.insert(v.end(), h.begin(), h.end()); return v; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decks << "," << c.mask << "," << c.excluded);
        CPile pile(PILE_STOCK);
        SetPileText(pile, "Kh Qs*");  // Fill empties the pile first
        pile.Fill(c.decks, c.mask, c.excluded);
        ASSERT_EQ(pile.GetCount(), c.count);
        std::vector<int> expected;
        // Several decks lie one after the other, each complete; equal cards are not grouped
        // together.
        for (int d = 0; d < c.decks; ++d) expected.insert(expected.end(), c.oneDeck.begin(), c.oneDeck.end());
        EXPECT_EQ(Values(pile), expected);
        for (const auto& card : pile.m_cards) {
            EXPECT_EQ(card->m_flags, 0);
            EXPECT_EQ(card->m_rect, CRect());
        }
    }
}

// ---- Shuffle ----------------------------------------------------------------------------------

class ShuffleTest : public ::testing::Test {
protected:
    // The shuffle seed belongs to the class CPile and the tick count to the platform layer, so
    // both outlive a test. Putting them back here works even when a test ends early on a failed
    // ASSERT.
    void TearDown() override
    {
        CPile::SeedShufflesFromClock();
        platform::testing::UseRealTickCount();
    }
    // The deal of one fresh deck for a seed, as text. It sets the shared seed, so a call in the
    // middle of a counted series of shuffles would restart the count.
    static std::string Deal(unsigned seed)
    {
        CPile::SeedShufflesFrom(seed);
        CPile pile(PILE_STOCK);
        pile.Fill(1, 15, -1);
        pile.Shuffle();
        return PileText(pile);
    }
};

TEST_F(ShuffleTest, GivesAPermutationAndKeepsTheListElements)
{
    CPile::SeedShufflesFrom(7);
    CPile pile(PILE_STOCK);
    pile.Fill(2, 15, -1);
    std::vector<CCard*> cards;
    std::vector<const void*> nodes;
    // Two addresses are noted for each card: the card object and the list element holding it.
    // Comparing them separately shows which of the two the shuffle moves.
    for (auto& c : pile.m_cards) { cards.push_back(c.get()); nodes.push_back(&c); }
    pile.Shuffle();
    std::vector<CCard*> after;
    std::vector<const void*> nodesAfter;
    for (auto& c : pile.m_cards) { after.push_back(c.get()); nodesAfter.push_back(&c); }
    EXPECT_EQ(nodes, nodesAfter);  // the elements stay; only the cards they hold move
    // The order must have changed. The seed is fixed, so this cannot fail by chance on some runs.
    EXPECT_NE(cards, after);
    // Sorting by address removes the order, so equal vectors mean that no card was lost, doubled
    // or replaced.
    std::sort(cards.begin(), cards.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(cards, after);  // the same card objects, each once
}

TEST_F(ShuffleTest, SameSeedSameDealAndSeedsCountUpPerShuffle)
{
    EXPECT_EQ(Deal(42), Deal(42));
    EXPECT_NE(Deal(42), Deal(43));

    // After SeedShufflesFrom(N) the shuffles use N, N + 1, ... in the order they happen; an
    // empty pile's shuffle uses its seed too.
    CPile::SeedShufflesFrom(100);
    CPile a(PILE_STOCK), empty(PILE_STOCK), b(PILE_STOCK);
    a.Fill(1, 15, -1);
    b.Fill(1, 15, -1);
    a.Shuffle();
    empty.Shuffle();
    EXPECT_TRUE(empty.IsEmpty());
    b.Shuffle();
    // a used seed 100, the empty pile 101 and b 102. Deal sets the seed anew, so it may be called
    // only after all three shuffles are done.
    EXPECT_EQ(PileText(a), Deal(100));
    EXPECT_EQ(PileText(b), Deal(102));
}

TEST_F(ShuffleTest, UnseededShuffleUsesTheTickCount)
{
    // Worked out first, because Deal leaves an explicit seed in force; SeedShufflesFromClock then
    // has to switch back before the tick count can matter.
    const std::string expected = Deal(987654);
    CPile::SeedShufflesFromClock();
    // Holds the clock at a known value, which must turn up as the seed of the next shuffle.
    platform::testing::SetTickCount(987654);
    CPile pile(PILE_STOCK);
    pile.Fill(1, 15, -1);
    pile.Shuffle();
    EXPECT_EQ(PileText(pile), expected);
}

// The expected deal is fixed text and not worked out with rand(), so this test also fails when the
// library's random sequence changes, which the test below would not notice.
TEST_F(ShuffleTest, PinnedDealOfSeedOne)
{
    // The deal of seed 1 on this C library. A change to the shuffle (the pass count, the order of
    // the draws, the swap) changes it.
    EXPECT_EQ(Deal(1),
              "9h Kc Qc 5h Th 4h 6d 8h 5s 6s Ah 8c 3d Qh 4c Jd 5d Jh 6h 9d Qs 4s 2c 2d Ac 8s 2s 2h Qd 3c "
              "3s 7c 6c Tc Ad 5c Ts 3h Jc 4d Kd Kh 7d 9c 8d As 7h Td 7s 9s Ks Js");
}

// The shuffle reproduces the documented algorithm draw for draw.
TEST_F(ShuffleTest, FollowsTheDrawsOfTheCLibrary)
{
    for (unsigned seed : {1u, 2u, 12345u}) {
        // The expected order is finished before the pile is shuffled. Both sides draw from the one
        // generator of the C library, so mixing them would upset the sequence.
        std::srand(seed);
        // The first draw sets the number of passes, 1 to 7. Taking it later would shift every draw
        // after it.
        const int passes = std::rand() % 7 + 1;
        std::vector<int> v = Range(0, 51);
        for (int p = 0; p < passes; ++p)
            for (int i = 0; i < 52; ++i) std::swap(v[i], v[std::rand() % 52]);
        CPile::SeedShufflesFrom(seed);
        CPile pile(PILE_STOCK);
        pile.Fill(1, 15, -1);
        pile.Shuffle();
        EXPECT_EQ(Values(pile), v) << seed;
    }
}

// ---- DealTo -----------------------------------------------------------------------------------

struct DealCase {
    const char* name;
    int kind;
    const char* from;
    BOOL faceUp;
    // The number asked for; moved below is the number that must really change piles.
    int count;
    bool record;  // false: null, nothing changes
    int moved;
    const char* fromAfter;
    const char* toAfter;
};

TEST(DealToTest, Cases)
{
    // Cards leave from the top one at a time, so 3c lands first and 2c on it: "Kd 3c 2c". The
    // count is held between 0 and the pile's size: 5 moves 3 cards, -3 moves none. An empty source
    // gives no record even for count 0, while a filled one gives a record of 0 cards. Only a row
    // clears the flags of its new top, and does so even when nothing was dealt: "2c*+" becomes
    // "2c".
    const DealCase cases[] = {
        {"reverses the order", PILE_STOCK, "Ac 2c 3c", TRUE, 2, true, 2, "Ac", "Kd 3c 2c"},
        {"face down", PILE_STOCK, "Ac 2c 3c", FALSE, 2, true, 2, "Ac", "Kd 3c* 2c*"},
        {"face up clears face down", PILE_COLUMN, "Ac 2c* 3c*", TRUE, 1, true, 1, "Ac 2c*", "Kd 3c"},
        {"clears lifted", PILE_COLUMN, "Ac 2c+ 3c*+", FALSE, 2, true, 2, "Ac", "Kd 3c* 2c*"},
        {"clears lifted face up", PILE_SINGLE, "Ac 2c*+", TRUE, 1, true, 1, "Ac", "Kd 2c"},
        {"count larger than the pile", PILE_STOCK, "Ac 2c 3c", TRUE, 5, true, 3, "", "Kd 3c 2c Ac"},
        {"count 0", PILE_STOCK, "Ac 2c*", TRUE, 0, true, 0, "Ac 2c*", "Kd"},
        {"negative count", PILE_STOCK, "Ac 2c*", TRUE, -3, true, 0, "Ac 2c*", "Kd"},
        {"empty pile", PILE_STOCK, "", TRUE, 1, false, 0, "", "Kd"},
        {"empty row", PILE_ROW, "", TRUE, 0, false, 0, "", "Kd"},
        {"row uncovers its new top", PILE_ROW, "Ac* 2c* 3c", TRUE, 1, true, 1, "Ac* 2c", "Kd 3c"},
        {"row with count 0 uncovers its top", PILE_ROW, "Ac* 2c*+", TRUE, 0, true, 0, "Ac* 2c", "Kd"},
        {"row dealt empty", PILE_ROW, "Ac*", TRUE, 1, true, 1, "", "Kd Ac"},
        {"column does not uncover", PILE_COLUMN, "Ac* 2c* 3c", TRUE, 1, true, 1, "Ac* 2c*", "Kd 3c"},
        {"single does not uncover", PILE_SINGLE, "Ac* 2c* 3c", TRUE, 1, true, 1, "Ac* 2c*", "Kd 3c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto from = MakePile(c.kind, c.from);
        auto to = MakePile(PILE_COLUMN, "Kd");
        auto move = from->DealTo(to.get(), c.faceUp, c.count);
        if (!c.record) {
            EXPECT_EQ(move, nullptr);
        } else {
            ASSERT_NE(move, nullptr);
            EXPECT_EQ(move->m_kind, MOVE_DEAL);
            // The record holds the cards really moved and not the count asked for, so that undoing
            // takes back just those.
            EXPECT_EQ(move->m_count, c.moved);
            EXPECT_EQ(move->m_from, from.get());
            EXPECT_EQ(move->m_to, to.get());
        }
        EXPECT_EQ(PileText(*from), c.fromAfter);
        EXPECT_EQ(PileText(*to), c.toAfter);
    }
}

TEST(DealToTest, MovesTheCardObjectsThemselves)
{
    auto from = MakePile(PILE_STOCK, "Ac 2c");
    CPile to(PILE_ROW);
    CCard* two = from->GetTop();
    CCardPos pos = from->TopPos();
    from->DealTo(&to, TRUE, 1);
    EXPECT_EQ(to.GetTop(), two);
    EXPECT_EQ(pos.Get(), two);
    // The position must still refer to the same list element, now in the other pile. Moving the
    // element itself keeps it valid; erasing it and inserting a new one would not.
    EXPECT_EQ(pos.Iter(), std::prev(to.m_cards.end()));  // the position moved with the card
}

// ---- MoveRun ----------------------------------------------------------------------------------

TEST(MoveRunTest, MovesTheRunInOrderKeepingFlagsAndPositions)
{
    auto from = MakePile(PILE_COLUMN, "Ks* Qh Jc+ Td* 9h");
    auto to = MakePile(PILE_COLUMN, "Qd");
    // The positions are taken before the move, so the checks further down show what becomes of
    // positions held across it.
    CCardPos jack = At(*from, 2);
    CCardPos ten = At(*from, 3);
    CCardPos queen = At(*from, 1);
    CCard* jackCard = jack.Get();
    auto move = from->MoveRun(to.get(), jack);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_kind, MOVE_RUN);
    EXPECT_EQ(move->m_count, 3);
    EXPECT_EQ(move->m_from, from.get());
    EXPECT_EQ(move->m_to, to.get());
    // The run keeps its order and its flags: Jc stays lifted and Td stays face down. DealTo would
    // reverse the cards and set their flags anew.
    EXPECT_EQ(PileText(*from), "Ks* Qh");
    EXPECT_EQ(PileText(*to), "Qd Jc+ Td* 9h");
    // Positions stay valid across the move: they now walk the destination's list.
    EXPECT_EQ(jack.Get(), jackCard);
    // A position does not know its pile, so Next and Prev are given the list to walk. After the
    // move that must be the destination's list, or the end would not be recognised.
    EXPECT_EQ(jack.Next(to->m_cards), ten);
    EXPECT_EQ(CardText(jack.Prev(to->m_cards)), "Qd");
    // From ten, one step leads to 9h, the top card, and the next step past it gives a null
    // position.
    EXPECT_TRUE(ten.Next(to->m_cards).Next(to->m_cards).IsNull());
    // The queen had the jack above it; with the run gone it is the last card of the source.
    EXPECT_EQ(queen.Next(from->m_cards).IsNull(), true);
}

TEST(MoveRunTest, WholePileFromRowDoesNotUncoverAndNothingToMoveGivesNull)
{
    auto row = MakePile(PILE_ROW, "Ac* 2c* 3c");
    CPile to(PILE_SINGLE);
    auto move = row->MoveRun(&to, row->TopPos());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_count, 1);
    EXPECT_EQ(PileText(*row), "Ac* 2c*");  // unlike DealTo, the row's new top stays as it was
    // HeadPos is the bottom card, so the run is the whole pile and leaves the row empty.
    auto whole = row->MoveRun(&to, row->HeadPos());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->m_count, 2);
    EXPECT_TRUE(row->IsEmpty());
    EXPECT_EQ(PileText(to), "3c Ac* 2c*");

    // All three refusals return null and leave the piles as they are, so a caller may pass on a
    // position without checking it first.
    EXPECT_EQ(row->MoveRun(&to, CCardPos()), nullptr);      // empty pile
    EXPECT_EQ(to.MoveRun(row.get(), CCardPos()), nullptr);  // no position
    auto other = MakePile(PILE_COLUMN, "Kh");
    // This position is valid but lies in another pile's list. Walking from it would never reach
    // the end of this pile, so it must be refused before any card moves.
    EXPECT_EQ(to.MoveRun(row.get(), other->TopPos()), nullptr);  // a position of another pile
    EXPECT_EQ(PileText(to), "3c Ac* 2c*");
    EXPECT_EQ(PileText(*other), "Kh");
}

// ---- SetAllFlags, Clear ------------------------------------------------------------------------

TEST(PileTest, SetAllFlagsAndClear)
{
    auto pile = MakePile(PILE_COLUMN, "Ac 2c* 3c+");
    // The flags are replaced, not added to: the lifted 3c becomes face down only, and a value of 0
    // turns every card up.
    pile->SetAllFlags(CARD_FACEDOWN);
    EXPECT_EQ(PileText(*pile), "Ac* 2c* 3c*");
    pile->SetAllFlags(0);
    EXPECT_EQ(PileText(*pile), "Ac 2c 3c");
    pile->Clear();
    EXPECT_TRUE(pile->IsEmpty());
    // With no cards left, GetTop gives a null pointer and TopPos a null position, so callers have
    // to test for both.
    EXPECT_EQ(pile->GetTop(), nullptr);
    EXPECT_TRUE(pile->TopPos().IsNull());
}

// ---- FindCompleteRun -----------------------------------------------------------------------------

struct RunCase {
    const char* name;
    const char* pile;
    // Counted from 0 at the bottom, so 2 in the second case means that 5c* and Qs lie beneath the
    // king.
    int kingIndex;  // the expected position from the bottom, or -1 for null
};

// A complete run is thirteen face-up cards of one suit, king down to ace, with the ace as the
// pile's top card. The answer is the king's position. A single 2c on the ace is enough to hide the
// run, and so is one face-down card anywhere in it, while lifted cards do not matter.
TEST(FindCompleteRunTest, Cases)
{
    const char* hearts = "Kh Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h Ah";
    const RunCase cases[] = {
        {"whole pile", hearts, 0},
        {"on top of other cards", "5c* Qs Kh Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h Ah", 2},
        {"spades", "Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s As", 0},
        {"face-down card in the run", "Kh Qh Jh Th 9h 8h* 7h 6h 5h 4h 3h 2h Ah", -1},
        {"face-down king", "Kh* Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h Ah", -1},
        {"out of order", "Kh Qh Jh 9h Th 8h 7h 6h 5h 4h 3h 2h Ah", -1},
        {"another suit inside", "Kh Qh Jh Th 9h 8h 7d 6h 5h 4h 3h 2h Ah", -1},
        {"bottom reached first", "Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h Ah", -1},
        {"top is not an ace", "Kh Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h Ah 2c", -1},
        {"ace alone", "Ah", -1},
        {"empty", "", -1},
        {"lifted cards still count", "Kh Qh+ Jh Th 9h 8h 7h 6h 5h 4h 3h 2h Ah", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pile = MakePile(PILE_COLUMN, c.pile);
        CCardPos found = pile->FindCompleteRun();
        if (c.kingIndex < 0) {
            EXPECT_TRUE(found.IsNull());
        } else {
            ASSERT_FALSE(found.IsNull());
            // Positions are compared, not values, so the king found has to be the one in this pile
            // at this index.
            EXPECT_EQ(found, At(*pile, c.kingIndex));
        }
    }
}

TEST(FindCompleteRunTest, ThePositionIsReadyForMoveRun)
{
    auto pile = MakePile(PILE_COLUMN, "5c* Kd Qd Jd Td 9d 8d 7d 6d 5d 4d 3d 2d Ad");
    CPile home(PILE_SINGLE);
    // The run reaches from the king to the top, just what MoveRun takes, so the result can be
    // passed straight on. When no run is found the position is null and MoveRun returns null. The
    // 5c left behind stays face down.
    auto move = pile->MoveRun(&home, pile->FindCompleteRun());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_count, 13);
    EXPECT_EQ(PileText(*pile), "5c*");
}

// ---- Undoing records ----------------------------------------------------------------------------

TEST(CardMoveUndoTest, EachKindIsTakenBack)
{
    {
        SCOPED_TRACE("run");
        auto from = MakePile(PILE_COLUMN, "Ks* Qh Jc* Td");
        auto to = MakePile(PILE_COLUMN, "Kd");
        auto move = from->MoveRun(to.get(), At(*from, 1));
        // Takes the last three cards, Qh, Jc* and Td, back in the same order with their flags, so
        // a run is restored exactly.
        move->Undo();
        EXPECT_EQ(PileText(*from), "Ks* Qh Jc* Td");
        EXPECT_EQ(PileText(*to), "Kd");
    }
    {
        SCOPED_TRACE("deal from the stock, face up");
        auto stock = MakePile(PILE_STOCK, "Ac* 2c* 3c* 4c*");
        auto waste = MakePile(PILE_ROW, "Kd");
        // The top three cards arrive reversed, 4c first. Undoing deals three cards the other way,
        // which reverses them again and restores the order, but not the faces: they lay face down
        // before and come back face up.
        auto move = stock->DealTo(waste.get(), TRUE, 3);
        EXPECT_EQ(PileText(*waste), "Kd 4c 3c 2c");
        move->Undo();
        EXPECT_EQ(PileText(*stock), "Ac* 2c 3c 4c");  // the order comes back; the cards face up
        EXPECT_EQ(PileText(*waste), "Kd");             // a row's new top is turned up
    }
    {
        SCOPED_TRACE("deal back onto a row");
        auto waste = MakePile(PILE_ROW, "Ac* 2c");
        auto home = MakePile(PILE_SINGLE, "");
        auto move = waste->DealTo(home.get(), TRUE, 1);
        // Dealing from the row has already turned up the Ac. Undo brings back 2c but leaves the Ac
        // face up, so the row ends as "Ac 2c" and not as "Ac* 2c".
        EXPECT_EQ(PileText(*waste), "Ac");
        move->Undo();
        EXPECT_EQ(PileText(*waste), "Ac 2c");
        EXPECT_TRUE(home->IsEmpty());
    }
    {
        SCOPED_TRACE("turn");
        auto column = MakePile(PILE_COLUMN, "Ac* 2c+");
        // A turn moves no card between piles, so the record is built by hand with no destination.
        // Undo must not touch the null pointer.
        CCardMove move(MOVE_TURN, 1, column.get(), nullptr);
        move.Undo();
        EXPECT_EQ(PileText(*column), "Ac* 2c*");  // face down, every other flag cleared
    }
}

struct StaleCase {
    const char* name;
    int kind;
    int count;
    // from and to are what the piles hold when Undo runs. The record's count need not fit them.
    const char* from;
    const char* to;
    const char* fromAfter;
    const char* toAfter;
};

// A record that no longer matches its piles (cards moved without records after it) moves only
// the cards there are and never fails.
TEST(CardMoveUndoTest, StaleRecordsDoNoHarm)
{
    // Undo stops when the destination runs out. A run of 5 with two cards left brings back Qs Jd
    // in order; a deal of 4 takes Jd first and then Qs, turning both face up: "Kh Jd Qs".
    const StaleCase cases[] = {
        {"run with fewer cards than recorded", MOVE_RUN, 5, "Kh", "Qs Jd", "Kh Qs Jd", ""},
        {"run onto an emptied pile", MOVE_RUN, 2, "Kh", "", "Kh", ""},
        {"run of 0 cards", MOVE_RUN, 0, "Kh", "Qs", "Kh", "Qs"},
        {"deal with fewer cards than recorded", MOVE_DEAL, 4, "Kh", "Qs* Jd*", "Kh Jd Qs", ""},
        {"deal from an emptied pile", MOVE_DEAL, 3, "Kh", "", "Kh", ""},
        {"turn on an empty pile", MOVE_TURN, 1, "", "Qs", "", "Qs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto from = MakePile(PILE_COLUMN, c.from);
        auto to = MakePile(PILE_COLUMN, c.to);
        // For a turn the second pile is never given to the record, so its Qs must stay where it
        // is.
        CCardMove move(c.kind, c.count, from.get(), c.kind == MOVE_TURN ? nullptr : to.get());
        move.Undo();
        EXPECT_EQ(PileText(*from), c.fromAfter);
        EXPECT_EQ(PileText(*to), c.toAfter);
    }
}

}  // namespace
