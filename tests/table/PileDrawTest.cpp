// Laying piles out, drawing them and hit-testing them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SolidImages.h"
#include "app/Brevanto.h"
#include "support/PileText.h"
#include "table/Pile.h"

using testsupport::CardText;
using testsupport::MakePile;
using testsupport::PileText;
using namespace tabletest;

namespace {

// Collects the top-left corner of each card, bottom card first, and checks on the way that the
// card's rectangle has the current card size. Those checks are EXPECTs, so a wrong size is
// reported and the corners are still returned for the caller's own comparison.
std::vector<CPoint> Origins(const CPile& pile)
{
    std::vector<CPoint> r;
    for (const auto& c : pile.m_cards) {
        EXPECT_EQ(c->m_rect.Width(), theApp.m_cardWidth);
        EXPECT_EQ(c->m_rect.Height(), theApp.m_cardHeight);
        r.push_back(c->m_rect.TopLeft());
    }
    return r;
}

// ---- Layout -------------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    int kind;
    const char* cards;
    // One corner per card in cards, bottom first. The vectors are compared whole, so a missing or
    // extra card fails as well.
    std::vector<CPoint> origins;
};

TEST(LayoutTest, EveryKind)
{
    theApp.LoadCardImages();  // 71 x 96; steps 20, 15, 5
    // The card below sets the step, not the card being placed. In the column, y goes 50, 55, 60
    // after the two face-down cards, then 80 and 100 after the face-up 3c and 4c; the face-down 5c
    // still gets a full 20. In a row a face-down card adds no step, so Ac, 2c and 3c share x 100
    // and only 4c moves on, to 115.
    const LayoutCase cases[] = {
        {"stock", PILE_STOCK, "Ac 2c* 3c", {{100, 50}, {100, 50}, {100, 50}}},
        {"single", PILE_SINGLE, "Ac 2c* 3c", {{100, 50}, {100, 50}, {100, 50}}},
        {"row", PILE_ROW, "Ac 2c 3c", {{100, 50}, {115, 50}, {130, 50}}},
        {"row with stacked older cards", PILE_ROW, "Ac* 2c* 3c 4c", {{100, 50}, {100, 50}, {100, 50}, {115, 50}}},
        {"column", PILE_COLUMN, "Ac* 2c* 3c 4c 5c*", {{100, 50}, {100, 55}, {100, 60}, {100, 80}, {100, 100}}},
        {"lifted cards take their places", PILE_COLUMN, "Ac 2c+ 3c", {{100, 50}, {100, 70}, {100, 90}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pile = MakePile(c.kind, c.cards);
        // Only the top-left corner matters to the expected places: the rectangle is 350 high while
        // the cards keep their own height of 96.
        pile->m_rect = CRect(100, 50, 171, 400);
        pile->Layout();
        EXPECT_EQ(Origins(*pile), c.origins);
    }
}

TEST(LayoutTest, UsesThePilesOwnOffsetsAndTheCardSize)
{
    theApp.SetCardMetrics(30, 40);
    auto column = MakePile(PILE_COLUMN, "Ac* 2c 3c");
    // 7 and 3 match neither the 20 and 5 of wide cards nor the 5 and 2 of narrow ones, so a layout
    // that read theApp's steps instead of the pile's copies would fail here.
    column->m_upOffset = 7;
    column->m_downOffset = 3;
    column->m_rect = CRect(10, 20, 40, 60);
    column->Layout();
    // 20, then 3 past the face-down Ac gives 23, then 7 past the face-up 2c gives 30. The top card
    // therefore spans y 30 to 70 at the card height of 40.
    EXPECT_EQ(Origins(*column), (std::vector<CPoint>{{10, 20}, {10, 23}, {10, 30}}));
    EXPECT_EQ(column->GetTop()->m_rect, CRect(10, 30, 40, 70));
    // theApp is shared by the tests in the program, so the 30 x 40 metrics must not outlive this
    // one.
    theApp.LoadCardImages();
}

// ---- HitTest ------------------------------------------------------------------------------------

struct HitCase {
    const char* name;
    CPoint point;
    const char* expected;  // the card, "-" for a hit with a null position, "miss"
};

TEST(HitTestTest, Column)
{
    theApp.LoadCardImages();
    // Tops at 10, 15 (face down), 20, 40, 60; each card 96 high; the rectangle reaches y 500.
    auto column = MakePile(PILE_COLUMN, "Kh* Qs* Jd Tc 9h");
    column->m_rect = CRect(10, 10, 81, 500);
    column->Layout();
    // A point inside the pile's rectangle is a hit even where no card lies, and the top card is
    // then the answer. Otherwise the uppermost face-up card under the point wins: y 45 is inside
    // Jd (20 to 115) and Tc (40 to 135) but above 9h, which starts at 60, so it gives Tc. Where
    // only face-down cards lie under the point, the top card is given too. The right and bottom
    // edges, 81 and 500, are already outside.
    const HitCase cases[] = {
        {"face-down cards only", {20, 12}, "9h"},
        {"two face-down cards", {20, 17}, "9h"},
        {"uppermost face-up card under the point", {20, 25}, "Jd"},
        {"ten over the jack", {20, 45}, "Tc"},
        {"in every card", {20, 70}, "9h"},
        {"in the top card only", {20, 150}, "9h"},
        {"below the last card", {20, 300}, "9h"},
        {"top-left corner", {10, 10}, "9h"},
        {"last pixel", {80, 499}, "9h"},
        {"right edge", {81, 50}, "miss"},
        {"bottom edge", {20, 500}, "miss"},
        {"left of it", {9, 50}, "miss"},
        {"above it", {20, 9}, "miss"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = column->HitTest(c.point);
        // A miss is an empty optional and must not be dereferenced, so it is turned into text
        // before CardText is called.
        EXPECT_EQ(hit ? CardText(*hit) : std::string("miss"), c.expected);
    }
}

TEST(HitTestTest, ColumnRunsLastCardBoundary)
{
    theApp.LoadCardImages();
    // Face-up cards at 0, 20, 40: the point y 115 lies in the second and third card only.
    auto column = MakePile(PILE_COLUMN, "5c 4d 3s");
    column->m_rect = CRect(0, 0, 71, 300);
    column->Layout();
    // y 95 is the last pixel row of 5c, which covers 0 to 95. The next two lines take the last row
    // before a card begins: 19 before 4d at 20, and 39 before 3s at 40.
    EXPECT_EQ(CardText(*column->HitTest({5, 95})), "3s");   // in all three: the walk ends
    EXPECT_EQ(CardText(*column->HitTest({5, 19})), "5c");   // above the second card
    EXPECT_EQ(CardText(*column->HitTest({5, 39})), "4d");
}

TEST(HitTestTest, EmptyPilesAndOtherKinds)
{
    theApp.LoadCardImages();
    for (int kind : {PILE_STOCK, PILE_ROW, PILE_COLUMN, PILE_SINGLE}) {
        SCOPED_TRACE(kind);
        CPile empty(kind);
        empty.m_rect = CRect(0, 0, 71, 96);
        auto hit = empty.HitTest({5, 5});
        // An empty pile has no card to name but can still be a target, so the hit holds a null
        // position. The ASSERT guards the dereference on the next line.
        ASSERT_TRUE(hit.has_value());  // a hit, not a miss
        EXPECT_TRUE(hit->IsNull());
        EXPECT_FALSE(empty.HitTest({71, 5}).has_value());
    }
    // PILE_COLUMN is left out because it alone picks a card by the point; its cases are in the
    // tests above.
    for (int kind : {PILE_STOCK, PILE_ROW, PILE_SINGLE}) {
        SCOPED_TRACE(kind);
        auto pile = MakePile(kind, "Ac 2c 3c*");
        // Wide enough for the fanned row, whose cards start at x 0, 15 and 30. The point (1, 1)
        // then lies on Ac alone, and the row must still answer 3c.
        pile->m_rect = CRect(0, 0, 200, 96);
        pile->Layout();
        EXPECT_EQ(CardText(*pile->HitTest({1, 1})), "3c");  // the top card, wherever the point
    }
}

// ---- Drawing ------------------------------------------------------------------------------------

class DrawTest : public SolidImages {
protected:
    void SetUp() override
    {
        SolidImages::SetUp();
        // Starts the canvas in the table colour, so a pixel that nothing was drawn on reads as
        // "table".
        m_dc.FillSolidRect(CRect(0, 0, 400, 300), kTable);
    }
    // Names the image at a point from a single pixel, which works only while each image can be
    // told apart by its colour.
    std::string At(int x, int y) const { return ImageAt(m_dc.GetPixel(x, y)); }
    // Builds a pile, lays it out and draws it on m_dc. Layout has to run before Draw, since it
    // gives the cards the rectangles they are drawn in. The pile is returned because Draw may turn
    // its top card, which some tests look at afterwards.
    std::unique_ptr<CPile> Drawn(int kind, const char* cards, bool deal = false)
    {
        auto pile = MakePile(kind, cards);
        pile->m_dealMarker = deal ? TRUE : FALSE;
        pile->m_rect = CRect(100, 50, 171, 290);
        pile->Layout();
        pile->Draw(&m_dc);
        return pile;
    }
    CImageDC m_dc{400, 300};
};

struct DrawCase {
    const char* name;
    int kind;
    const char* cards;
    bool deal;
    // What each sample point shows afterwards.
    std::vector<std::pair<CPoint, std::string>> samples;
};

TEST_F(DrawTest, EveryKind)
{
    // The first and last pixel of a 71 x 96 card at (100, 50): 100 + 70 and 50 + 95.
    const CPoint origin{100, 50}, corner{170, 145};
    // Lifted cards are left out, but rows and columns differ in what follows. A row goes on past a
    // lifted middle card: 3c still shows at x 130. A column stops there: with 3c lifted, 4c is not
    // drawn either, and the table shows from y 151, just below 2c (55 to 150). When the bottom
    // card is lifted, both show only the empty place.
    const DrawCase cases[] = {
        {"empty pile", PILE_COLUMN, "", false, {{origin, "empty"}, {corner, "empty"}, {{171, 50}, "table"}, {{100, 146}, "table"}}},
        {"empty deal place", PILE_ROW, "", true, {{origin, "deal"}, {corner, "deal"}}},
        {"stock", PILE_STOCK, "Ac 2c 3c", false, {{origin, "back"}, {corner, "back"}}},
        {"single shows its top face", PILE_SINGLE, "Ac 2c* 3c*", false, {{origin, "3c"}, {corner, "3c"}}},
        {"single whose only card is lifted", PILE_SINGLE, "3c+", false, {{origin, "empty"}}},
        {"single deal place whose only card is lifted", PILE_SINGLE, "3c+", true, {{origin, "deal"}}},
        {"single whose top is lifted", PILE_SINGLE, "Ac 2c 3c+", false, {{origin, "2c"}}},
        {"row", PILE_ROW, "Ac 2c 3c", false, {{origin, "Ac"}, {{115, 50}, "2c"}, {{130, 50}, "3c"}, {{200, 60}, "3c"}, {{201, 60}, "table"}}},
        {"row whose older cards are stacked", PILE_ROW, "Ac* 2c* 3c 4c", false, {{origin, "3c"}, {{115, 60}, "4c"}, {{185, 60}, "4c"}}},
        {"row whose bottom is lifted", PILE_ROW, "Ac+ 2c 3c", false, {{origin, "empty"}, {{170, 60}, "empty"}, {{171, 60}, "table"}}},
        {"row with a lifted middle card", PILE_ROW, "Ac 2c+ 3c", false, {{origin, "Ac"}, {{120, 60}, "Ac"}, {{130, 60}, "3c"}}},
        {"row with a lifted top", PILE_ROW, "Ac 2c 3c+", false, {{{120, 60}, "2c"}, {{186, 60}, "table"}}},
        {"column", PILE_COLUMN, "Ac* 2c 3c", false, {{origin, "back"}, {{100, 55}, "2c"}, {{100, 75}, "3c"}, {{100, 170}, "3c"}, {{100, 171}, "table"}}},
        {"column stops at the lifted card", PILE_COLUMN, "Ac* 2c 3c+ 4c", false, {{origin, "back"}, {{100, 55}, "2c"}, {{100, 76}, "2c"}, {{100, 151}, "table"}}},
        {"column whose bottom is lifted", PILE_COLUMN, "Ac+ 2c 3c", false, {{origin, "empty"}, {{100, 160}, "table"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one canvas, so pixels of the previous case would otherwise show up in
        // this one.
        m_dc.FillSolidRect(CRect(0, 0, 400, 300), kTable);
        Drawn(c.kind, c.cards, c.deal);
        for (const auto& [p, image] : c.samples) EXPECT_EQ(At(p.x, p.y), image) << p.x << "," << p.y;
    }
}

TEST_F(DrawTest, AutoFlipTurnsAColumnsTopUpAsItIsDrawn)
{
    // The place of 2c depends only on the card beneath it, so turning it during Draw, after Layout
    // has run, leaves it correctly at y 55.
    auto column = Drawn(PILE_COLUMN, "Ac* 2c*");
    EXPECT_EQ(PileText(*column), "Ac* 2c");
    EXPECT_EQ(At(100, 50), "back");
    EXPECT_EQ(At(100, 55), "2c");  // turned before it was drawn

    auto dragged = Drawn(PILE_COLUMN, "Ac*+ 2c*");
    EXPECT_EQ(PileText(*dragged), "Ac*+ 2c*");  // the whole column is being dragged: no turn

    for (int kind : {PILE_ROW, PILE_SINGLE, PILE_STOCK}) {
        auto other = Drawn(kind, "Ac* 2c*");
        EXPECT_EQ(PileText(*other), "Ac* 2c*") << kind;
    }

    theApp.m_bAutoFlip = FALSE;
    auto off = Drawn(PILE_COLUMN, "Ac* 2c*");
    EXPECT_EQ(PileText(*off), "Ac* 2c*");
    EXPECT_EQ(At(100, 55), "back");
}

TEST_F(DrawTest, LiftedCardsAreDrawnByTheDragOffsetAsFaces)
{
    auto column = Drawn(PILE_COLUMN, "Ac 2c*+ 3c*");
    // Drawn has already painted the column, so the canvas is wiped to leave only what DrawLifted
    // paints.
    m_dc.FillSolidRect(CRect(0, 0, 400, 300), kTable);
    // The offset is subtracted: 100 - (-50) = 150 and 70 - 30 = 40 for 2c. 3c has no lifted mark
    // of its own, yet it is drawn too, because it lies on the lifted card.
    column->DrawLifted(&m_dc, CPoint(-50, 30));  // the pointer moved 50 right and 30 up
    // 2c lies at (100, 70) and 3c at (100, 75): both drawn as faces at +50, -30.
    EXPECT_EQ(At(150, 40), "2c");
    EXPECT_EQ(At(150, 45), "3c");
    // The last pixel of 3c: 150 + 70 and 45 + 95. 2c ends at y 135, so this point can only show
    // 3c.
    EXPECT_EQ(At(220, 140), "3c");
    EXPECT_EQ(At(150, 39), "table");  // the Ac is not lifted
    EXPECT_EQ(At(100, 50), "table");  // nothing at the cards' own places

    auto still = Drawn(PILE_COLUMN, "Ac 2c");
    m_dc.FillSolidRect(CRect(0, 0, 400, 300), kTable);
    still->DrawLifted(&m_dc, CPoint(-50, 30));
    // A grid of 10 pixels cannot miss a 71 x 96 card. ASSERT stops at the first wrong point
    // instead of reporting up to 1200 of them.
    for (int y = 0; y < 300; y += 10)
        for (int x = 0; x < 400; x += 10) ASSERT_EQ(At(x, y), "table") << x << "," << y;
}

TEST_F(DrawTest, ACardsImageIsCardSizedAndOpaque)
{
    CCard card(testsupport::CardValue("Qd"));
    card.m_rect = CRect(10, 20, 81, 116);
    card.Draw(&m_dc);
    EXPECT_EQ(At(10, 20), "Qd");
    EXPECT_EQ(At(80, 115), "Qd");
    EXPECT_EQ(At(81, 115), "table");
    EXPECT_EQ(At(80, 116), "table");
    // A card drawn on its own ignores the lifted flag and shows its back; leaving lifted cards out
    // is up to the pile's Draw.
    card.m_flags = CARD_FACEDOWN | CARD_LIFTED;
    card.Draw(&m_dc);
    EXPECT_EQ(At(10, 20), "back");
}

}  // namespace
