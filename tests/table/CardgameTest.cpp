// The table base: picking, the drop search, dragging, the move to a home, undo, clock, score and
// the end of a deal, on a small table of its own (no window needed).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestTable.h"
#include "app/Brevanto.h"
#include "platform/Modal.h"
#include "platform/Ticks.h"
#include "support/PileText.h"

using testsupport::CardText;
using testsupport::PileText;
using namespace tabletest;
namespace pt = platform::testing;

namespace {

constexpr DWORD kStart = 5'000'000;

class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        theApp.LoadCardImages();
        pt::SetTickCount(kStart);
        pt::InstallModalScript();
        pt::ClearShownModals();
        theApp.SetStatusText("previous deal");
    }
    void TearDown() override
    {
        EXPECT_EQ(pt::PendingAnswerCount(), 0);
        pt::RemoveModalScript();
        pt::UseRealTickCount();
    }
    // The pile names of the test table, for messages.
    std::string Name(const CPile* pile) const
    {
        const CPile* piles[] = {t.m_stock, t.m_waste, t.m_home1, t.m_home2, t.m_col1, t.m_col2};
        const char* names[] = {"stock", "waste", "home1", "home2", "col1", "col2"};
        for (int i = 0; i < 6; ++i)
            if (piles[i] == pile) return names[i];
        return pile ? "?" : "none";
    }
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : pt::ShownModals())
            for (const auto& s : m.texts) texts.push_back(s);
        return texts;
    }
    // Fills every home with 13 cards of its suit except the king of the second home's suit.
    void AlmostWon()
    {
        t.Set(t.m_home1, "Ac 2c 3c 4c 5c 6c 7c 8c 9c Tc Jc Qc Kc");
        t.Set(t.m_home2, "Ad 2d 3d 4d 5d 6d 7d 8d 9d Td Jd Qd");
    }
    CTestTable t;
};

// ---- Picking -------------------------------------------------------------------------------------

struct PickCase {
    const char* name;
    CPoint point;
    const char* pile;
    const char* card;  // "-" for none
    int count;
};

TEST_F(TableTest, FindPileByPoint)
{
    t.Set(t.m_stock, "Kh* Qh*");
    t.Set(t.m_waste, "Ac* 2c 3c");
    t.Set(t.m_col1, "Ks* Qd Jc Th");  // tops 150, 155, 175, 195
    const PickCase cases[] = {
        {"stock", {20, 20}, "stock", "Qh", 1},
        {"row: its top card wherever the point", {101, 20}, "waste", "3c", 1},
        {"empty home", {300, 10}, "home1", "-", 0},
        {"column card and the cards above it", {20, 180}, "col1", "Jc", 2},
        {"column face-down part", {20, 152}, "col1", "Th", 1},
        {"below a column's cards", {20, 590}, "col1", "Th", 1},
        {"empty column", {120, 400}, "col2", "-", 0},
        {"between piles", {90, 50}, "none", "-", 0},
        {"right edge of a pile", {81, 20}, "none", "-", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPile* pile = t.FindPile(&c.point, nullptr);
        EXPECT_EQ(Name(pile), c.pile);
        EXPECT_EQ(Name(t.m_pick.m_pile), c.pile);
        EXPECT_EQ(CardText(t.m_pick.m_pos), c.card);
        EXPECT_EQ(t.m_pick.m_card == nullptr, std::string(c.card) == "-");
        if (t.m_pick.m_card) {
            EXPECT_EQ(t.m_pick.m_card, t.m_pick.m_pos.Get());
        }
        EXPECT_EQ(t.m_pick.m_count, c.count);
    }
}

TEST_F(TableTest, TheEarlierPileWinsAndRectanglesPickTopCards)
{
    t.Set(t.m_col1, "Ks Qd");
    t.Set(t.m_col2, "5h");
    t.m_col2->m_rect = CRect(50, 150, 121, 600);  // overlaps col1
    CPoint both(60, 160);
    EXPECT_EQ(t.FindPile(&both, nullptr), t.m_col1);
    EXPECT_EQ(CardText(t.m_pick.m_pos), "Ks");  // the point's card, not the top card
    EXPECT_EQ(t.m_pick.m_count, 2);

    // By a rectangle: the first pile it overlaps yields its top card, alone.
    CRect area(90, 500, 110, 520);
    EXPECT_EQ(t.FindPile(nullptr, &area), t.m_col2);
    EXPECT_EQ(CardText(t.m_pick.m_pos), "5h");
    EXPECT_EQ(t.m_pick.m_count, 1);
    CRect overCol1(70, 500, 80, 520);
    EXPECT_EQ(t.FindPile(nullptr, &overCol1), t.m_col1);
    EXPECT_EQ(CardText(t.m_pick.m_pos), "Qd");
    EXPECT_EQ(t.m_pick.m_count, 1);
    // Touching edges do not overlap.
    CRect touching(81, 0, 100, 10);
    EXPECT_EQ(t.FindPile(nullptr, &touching), nullptr);
    EXPECT_EQ(t.m_pick.m_pile, nullptr);
    CRect emptyHome(350, 50, 360, 60);
    EXPECT_EQ(t.FindPile(nullptr, &emptyHome), t.m_home1);
    EXPECT_EQ(t.m_pick.m_card, nullptr);
    EXPECT_EQ(t.m_pick.m_count, 0);
}

TEST_F(TableTest, AFailedPickDescribesNothing)
{
    t.Set(t.m_col1, "Ks Qd");
    CPoint onCard(20, 160), nowhere(90, 120);
    ASSERT_NE(t.FindPile(&onCard, nullptr), nullptr);
    EXPECT_EQ(t.FindPile(&nowhere, nullptr), nullptr);
    EXPECT_EQ(t.m_pick.m_pile, nullptr);
    EXPECT_EQ(t.m_pick.m_card, nullptr);
    EXPECT_TRUE(t.m_pick.m_pos.IsNull());
    EXPECT_EQ(t.m_pick.m_count, 0);
}

TEST_F(TableTest, CandidatesComeInTableOrderWithoutTheSource)
{
    t.Set(t.m_col1, "Ks Qd");
    t.Set(t.m_col2, "5h");
    // The point lies in col2; the drag area reaches the waste (the source) and both homes.
    CPoint point(120, 300);
    const CRect area(100, 90, 500, 186);  // overlaps waste, home1, home2 and col2
    std::vector<std::string> offered;
    t.FirstPile();
    while (CPile* p = t.NextPile(&point, &area, t.m_waste)) {
        offered.push_back(Name(p) + ":" + CardText(t.m_pick.m_pos));
        EXPECT_EQ(t.m_pick.m_pile, p);
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"home1:-", "home2:-", "col2:5h"}));
    EXPECT_TRUE(t.m_pick.m_iterPos.IsNull());
    EXPECT_EQ(t.NextPile(&point, &area, nullptr), nullptr);  // the iteration has ended
}

// ---- Dragging and dropping -----------------------------------------------------------------------

TEST_F(TableTest, PressLiftsTheRunAndReleaseDropsOnTheFirstPileThatAccepts)
{
    t.Set(t.m_col1, "Ks* Qd Jc Th");
    t.Set(t.m_col2, "5h");
    t.OnLButtonDown(0, {20, 180});  // on the Jc
    ASSERT_TRUE(t.m_dragging);
    EXPECT_EQ(PileText(*t.m_col1), "Ks* Qd Jc+ Th");
    EXPECT_EQ(t.m_pick.m_count, 2);
    EXPECT_EQ(t.m_dragStart, CPoint(20, 180));
    EXPECT_EQ(t.m_dragPoint, CPoint(20, 180));
    EXPECT_EQ(t.m_dragRect, CRect(10, 175, 81, 271 + 20));  // the Jc, lowered by one step

    t.OnMouseMove(0, {110, 190});
    EXPECT_EQ(t.m_dragPoint, CPoint(110, 190));
    EXPECT_EQ(t.m_dragRect, CRect(100, 185, 171, 301));

    t.OnLButtonUp(0, {110, 190});
    EXPECT_FALSE(t.m_dragging);
    EXPECT_EQ(PileText(*t.m_col1), "Ks* Qd");
    EXPECT_EQ(PileText(*t.m_col2), "5h Jc Th");  // no lifted mark left
    ASSERT_EQ(t.m_undo.size(), 1u);
    EXPECT_EQ(t.m_undo.back()->m_kind, MOVE_RUN);
    EXPECT_EQ(t.m_undo.back()->m_count, 2);
    EXPECT_EQ(t.m_score, 0);
    EXPECT_EQ(theApp.LastStatusText(), "Time:0  Score:0");  // refreshed after the drop
}

TEST_F(TableTest, AnEarlierPileMetOnlyByTheDragAreaIsOfferedFirst)
{
    t.Set(t.m_waste, "Ah");
    t.Set(t.m_col2, "5s");
    std::vector<std::string> offered;
    int accept = 0;  // which offer to accept, counting from 1; 0 refuses all
    t.m_rule = [&](CPile* source, CCard* card, CPile* target) {
        EXPECT_EQ(source, t.m_waste);
        EXPECT_EQ(CardText(card->m_value), "Ah");
        offered.push_back(Name(target));
        return static_cast<int>(offered.size()) == accept ? 11 : 0;
    };
    // Drag the ace from the waste so that its area overlaps home1 and home2 while the pointer
    // is over col2.
    auto drag = [&] {
        t.LayoutAll();
        t.OnLButtonDown(0, {150, 20});
        ASSERT_TRUE(t.m_dragging);
        t.OnMouseMove(0, {300, 60});  // the ace's area moves to (250, 50)..(321, 146): home1
        offered.clear();
        t.OnLButtonUp(0, {120, 200});
    };
    accept = 0;
    drag();
    EXPECT_EQ(offered, (std::vector<std::string>{"home1", "col2"}));
    EXPECT_EQ(PileText(*t.m_waste), "Ah");
    EXPECT_TRUE(t.m_undo.empty());

    accept = 2;
    drag();
    EXPECT_EQ(offered, (std::vector<std::string>{"home1", "col2"}));
    EXPECT_EQ(PileText(*t.m_col2), "5s Ah");
    EXPECT_EQ(t.m_score, 10);
}

TEST_F(TableTest, ARuleWithoutTheSourceSeesTheCardAndEachCandidate)
{
    t.Set(t.m_col1, "Ks Qd");
    t.Set(t.m_col2, "5h");
    std::vector<std::string> offered;
    t.OnLButtonDown(0, {20, 160});
    t.OnMouseMove(0, {110, 160});
    t.ReleaseWith({110, 160}, [&](CCard* card, CPile* target) {
        offered.push_back(CardText(card->m_value) + ">" + Name(target) + ":" + CardText(t.m_pick.m_pos));
        return 3;  // accepts for 2 points
    });
    EXPECT_EQ(offered, (std::vector<std::string>{"Ks>col2:5h"}));
    EXPECT_EQ(PileText(*t.m_col2), "5h Ks Qd");
    EXPECT_EQ(t.m_score, 2);
}

TEST_F(TableTest, PressOnAFaceDownColumnTopTurnsItUp)
{
    t.Set(t.m_col1, "Ks* Qd*");
    t.OnLButtonDown(0, {20, 160});
    EXPECT_FALSE(t.m_dragging);
    EXPECT_EQ(PileText(*t.m_col1), "Ks* Qd");
    EXPECT_EQ(t.m_score, 5);
    EXPECT_EQ(theApp.LastStatusText(), "Time:0  Score:5");
    ASSERT_EQ(t.m_undo.size(), 1u);
    EXPECT_EQ(t.m_undo.back()->m_kind, MOVE_TURN);
    EXPECT_EQ(t.m_undo.back()->m_from, t.m_col1);
    EXPECT_EQ(t.m_undo.back()->m_to, nullptr);
}

TEST_F(TableTest, PressReleaseOrDoubleClickOnNoPileChangesNothing)
{
    t.Set(t.m_col1, "Ks Qd");
    t.Set(t.m_waste, "2c");
    t.m_score = 7;
    const CPoint nowhere(90, 120);
    t.OnLButtonDown(0, nowhere);
    t.OnLButtonUp(0, nowhere);
    t.OnLButtonDblClk(0, nowhere);
    EXPECT_FALSE(t.m_dragging);
    EXPECT_EQ(t.m_startTick, 0u);  // the clock did not start
    EXPECT_EQ(t.m_score, 7);
    EXPECT_TRUE(t.m_undo.empty());
    EXPECT_EQ(PileText(*t.m_col1), "Ks Qd");
    EXPECT_EQ(theApp.LastStatusText(), "previous deal");

    // A press on an empty pile starts the clock but lifts nothing; its release does nothing.
    t.OnLButtonDown(0, {120, 300});
    EXPECT_NE(t.m_startTick, 0u);
    EXPECT_FALSE(t.m_dragging);
    t.OnLButtonUp(0, {20, 160});
    EXPECT_EQ(PileText(*t.m_col1), "Ks Qd");

    // A drag released where no pile takes it leaves the cards where they were, unmarked.
    t.OnLButtonDown(0, {20, 180});
    t.OnMouseMove(0, {600, 400});
    t.OnLButtonUp(0, {600, 400});
    EXPECT_EQ(PileText(*t.m_col1), "Ks Qd");
    EXPECT_TRUE(t.m_undo.empty());
}

TEST_F(TableTest, WithoutADragPointerMovesDoNothing)
{
    t.Set(t.m_col1, "Ks Qd");
    t.FindPile(nullptr, nullptr);
    const CRect before = t.m_dragRect;
    t.OnMouseMove(0, {300, 300});
    EXPECT_EQ(t.m_dragPoint, CPoint());
    EXPECT_EQ(t.m_dragRect, before);
}

// ---- Double-click and the move to a home -----------------------------------------------------------

struct DblClkCase {
    const char* name;
    const char* waste;
    const char* col1;
    const char* home1;
    const char* home2;
    CPoint point;
    int score;  // 10 when a card went home
    const char* wasteAfter;
    const char* col1After;
    const char* home1After;
    const char* home2After;
};

TEST_F(TableTest, DoubleClickSendsATopCardPickedAloneHome)
{
    const DblClkCase cases[] = {
        {"column top to the earlier empty home", "", "Ks Ac", "", "", {20, 200}, 10, "", "Ks", "Ac", ""},
        {"row top onto its suit", "5h 2d", "", "5c", "Ad", {101, 20}, 10, "5h", "", "5c", "Ad 2d"},
        {"face-down top goes home face up", "", "Ks 2c*", "Ac", "", {20, 200}, 10, "", "Ks", "Ac 2c", ""},
        {"face-down row top", "3c* Ah*", "", "", "", {101, 20}, 10, "3c", "", "Ah", ""},
        {"not the top card", "", "Ks Ac", "", "", {20, 160}, 0, "", "Ks Ac", "", ""},
        {"no home takes it", "", "Ks 3c", "Ac", "", {20, 200}, 0, "", "Ks 3c", "Ac", ""},
        {"next value of another suit", "", "Ks 2d", "Ac", "", {20, 200}, 0, "", "Ks 2d", "Ac", ""},
        {"an ace never goes onto a card", "", "Ks Ah", "Kc", "Kd", {20, 200}, 0, "", "Ks Ah", "Kc", "Kd"},
        {"the second home when the first refuses", "", "2h", "Ac", "Ah", {20, 200}, 10, "", "", "Ac", "Ah 2h"},
        {"a home itself", "", "", "Ac", "", {310, 20}, 0, "", "", "Ac", ""},
        {"empty column", "", "", "", "", {20, 200}, 0, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.OnNewGame();
        t.Set(t.m_waste, c.waste);
        t.Set(t.m_col1, c.col1);
        t.Set(t.m_home1, c.home1);
        t.Set(t.m_home2, c.home2);
        t.OnLButtonDblClk(0, c.point);
        EXPECT_NE(t.m_startTick, 0u);  // any double-click on a pile starts the clock
        EXPECT_EQ(t.m_score, c.score);
        EXPECT_EQ(t.m_undo.size(), c.score ? 1u : 0u);
        EXPECT_EQ(PileText(*t.m_waste), c.wasteAfter);
        EXPECT_EQ(PileText(*t.m_col1), c.col1After);
        EXPECT_EQ(PileText(*t.m_home1), c.home1After);
        EXPECT_EQ(PileText(*t.m_home2), c.home2After);
    }
}

TEST_F(TableTest, AMoveHomeRefreshesTheStatusLineWithThePenaltyFirst)
{
    t.Set(t.m_col1, "Ac");
    t.m_score = 20;
    t.StartClock();
    pt::AdvanceTickCount(12'500);
    t.OnLButtonDblClk(0, {20, 200});
    EXPECT_EQ(t.m_score, 28);  // 20 - 2 + 10
    EXPECT_EQ(theApp.LastStatusText(), "Time:12  Score:28");
    ASSERT_EQ(t.m_undo.size(), 1u);
    EXPECT_EQ(t.m_undo.back()->m_kind, MOVE_DEAL);
    EXPECT_EQ(t.m_undo.back()->m_from, t.m_col1);
    EXPECT_EQ(t.m_undo.back()->m_to, t.m_home1);
}

TEST_F(TableTest, MoveToHomeWithoutHomesFindsNone)
{
    t.m_firstHome = CPilePos();
    t.Set(t.m_col1, "Ac");
    t.OnLButtonDblClk(0, {20, 200});
    EXPECT_EQ(PileText(*t.m_col1), "Ac");
    EXPECT_EQ(t.m_score, 0);
}

// ---- Undo ------------------------------------------------------------------------------------------

TEST_F(TableTest, UndoTakesMovesBackNewestFirstAndKeepsTheScore)
{
    t.Set(t.m_stock, "Kh* 9s* 2c*");
    t.Set(t.m_col1, "Ks* Qd* Ac");
    t.Set(t.m_col2, "7h");
    t.OnLButtonDown(0, {20, 20});       // stock: 2c to the waste (MOVE_DEAL)
    t.OnLButtonDblClk(0, {20, 200});    // Ac home (MOVE_DEAL, + 10)
    t.LayoutAll();
    t.OnLButtonDown(0, {20, 200});      // Qd* turns up (MOVE_TURN, + 5)
    t.LayoutAll();
    t.OnLButtonDown(0, {20, 200});      // lift the Qd
    t.OnMouseMove(0, {110, 200});
    t.OnLButtonUp(0, {110, 200});       // onto col2 (MOVE_RUN)
    EXPECT_EQ(PileText(*t.m_col2), "7h Qd");
    ASSERT_EQ(t.m_undo.size(), 4u);
    EXPECT_EQ(t.m_score, 15);

    CCmdUI ui;
    t.OnUpdateUndo(&ui);
    EXPECT_TRUE(ui.m_bEnabled);

    const char* steps[][5] = {
        // stock, waste, home1, col1, col2 after each undo
        {"Kh* 9s*", "2c", "Ac", "Ks* Qd", "7h"},
        {"Kh* 9s*", "2c", "Ac", "Ks* Qd*", "7h"},
        {"Kh* 9s*", "2c", "", "Ks* Qd* Ac", "7h"},
        {"Kh* 9s* 2c", "", "", "Ks* Qd* Ac", "7h"},
    };
    for (const auto& s : steps) {
        t.OnUndo();
        EXPECT_EQ(PileText(*t.m_stock), s[0]);
        EXPECT_EQ(PileText(*t.m_waste), s[1]);
        EXPECT_EQ(PileText(*t.m_home1), s[2]);
        EXPECT_EQ(PileText(*t.m_col1), s[3]);
        EXPECT_EQ(PileText(*t.m_col2), s[4]);
        EXPECT_EQ(t.m_score, 15);
    }
    EXPECT_TRUE(t.m_undo.empty());
    t.OnUpdateUndo(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    t.OnUndo();  // nothing left: nothing happens
    EXPECT_EQ(PileText(*t.m_col1), "Ks* Qd* Ac");
}

TEST_F(TableTest, AStaleRecordIsUndoneWithoutHarm)
{
    t.Set(t.m_col1, "Ks Qd Jc");
    t.LayoutAll();
    t.OnLButtonDown(0, {20, 160});
    t.OnMouseMove(0, {110, 160});
    t.OnLButtonUp(0, {110, 160});  // all three onto col2
    ASSERT_EQ(PileText(*t.m_col2), "Ks Qd Jc");
    t.m_undo.push_back(std::make_unique<CCardMove>(MOVE_TURN, 1, t.m_home2, nullptr));
    // Cards move without records: col2 loses two of the three cards.
    t.m_col2->DealTo(t.m_waste, TRUE, 2);
    t.OnUndo();  // the turn on an empty home: nothing
    t.OnUndo();  // the run of 3: only the Ks is there
    EXPECT_EQ(PileText(*t.m_col1), "Ks");
    EXPECT_TRUE(t.m_col2->IsEmpty());
    EXPECT_EQ(PileText(*t.m_waste), "Jc Qd");
    EXPECT_TRUE(t.m_undo.empty());
}

TEST_F(TableTest, UndoDuringADragEndsTheDragFirst)
{
    t.Set(t.m_col1, "Ks Qd");
    t.Set(t.m_col2, "9c");
    t.LayoutAll();
    // The Qd came onto col1 from col2 by a recorded move.
    t.m_undo.push_back(std::make_unique<CCardMove>(MOVE_RUN, 1, t.m_col2, t.m_col1));
    t.OnLButtonDown(0, {20, 200});  // lift the Qd, the card the undo moves
    ASSERT_TRUE(t.m_dragging);
    t.OnMouseMove(0, {200, 300});
    t.OnUndo();  // Ctrl+Z with the button held
    EXPECT_FALSE(t.m_dragging);
    EXPECT_EQ(PileText(*t.m_col1), "Ks");
    EXPECT_EQ(PileText(*t.m_col2), "9c Qd");  // back, and no lifted mark
    t.OnMouseMove(0, {250, 300});
    t.OnLButtonUp(0, {20, 200});  // the release finds no drag
    EXPECT_EQ(PileText(*t.m_col1), "Ks");
    EXPECT_EQ(PileText(*t.m_col2), "9c Qd");
    EXPECT_TRUE(t.m_undo.empty());
}

TEST_F(TableTest, ANewDealDuringADragLeavesNoLiftedCard)
{
    t.Set(t.m_col1, "Ks Qd");
    t.OnLButtonDown(0, {20, 160});
    ASSERT_TRUE(t.m_dragging);
    t.OnNewGame();
    EXPECT_FALSE(t.m_dragging);
    EXPECT_EQ(t.m_pick.m_card, nullptr);
    t.Set(t.m_col1, "2s 3s");
    t.OnMouseMove(0, {200, 300});
    t.OnLButtonUp(0, {120, 300});
    EXPECT_EQ(PileText(*t.m_col1), "2s 3s");

    // A game that resets without clearing the table: no card keeps the lifted mark.
    t.OnLButtonDown(0, {20, 160});
    ASSERT_TRUE(t.m_dragging);
    t.ResetGame();
    EXPECT_EQ(PileText(*t.m_col1), "2s 3s");
    EXPECT_FALSE(t.m_dragging);
}

TEST(TableLifetimeTest, DestroyingATableInTheMiddleOfADragDeletesEverything)
{
    auto t = std::make_unique<CTestTable>();
    t->Set(t->m_col1, "Ks Qd");
    t->OnLButtonDown(0, {20, 160});
    t->m_undo.push_back(std::make_unique<CCardMove>(MOVE_RUN, 1, t->m_col2, t->m_col1));
    ASSERT_TRUE(t->m_dragging);
    t.reset();  // the sanitizer build checks that nothing leaks or is touched after its end
}

// ---- Clock and score -------------------------------------------------------------------------------

TEST_F(TableTest, PenaltiesComeEveryTenSecondsAndStopAtZero)
{
    struct Case {
        int score;
        std::vector<int> expected;  // after each 10-second step
    };
    const Case cases[] = {{9, {7, 5, 3, 1, 0, 0}}, {2, {0}}, {1, {0}}, {0, {0}}, {3, {1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        t.OnNewGame();
        t.m_score = c.score;
        t.StartClock();
        std::vector<int> seen;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            pt::AdvanceTickCount(9'999);
            t.OnTimer(ID_CLOCK_TIMER);
            pt::AdvanceTickCount(1);
            t.OnTimer(ID_CLOCK_TIMER);
            seen.push_back(t.m_score);
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(TableTest, StatusTextTruncatesSecondsAndOtherTimersAreIgnored)
{
    t.m_score = 120;
    t.OnTimer(ID_CLOCK_TIMER);  // clock not running
    EXPECT_EQ(theApp.LastStatusText(), "previous deal");
    t.StartClock();
    EXPECT_EQ(t.m_startTick, kStart);
    EXPECT_EQ(theApp.LastStatusText(), "previous deal");  // starting writes nothing
    pt::AdvanceTickCount(1'999);
    t.OnTimer(ID_CLOCK_TIMER);
    EXPECT_EQ(theApp.LastStatusText(), "Time:1  Score:120");
    pt::AdvanceTickCount(73'001);
    t.OnTimer(ID_CLOCK_TIMER + 1);
    EXPECT_EQ(theApp.LastStatusText(), "Time:1  Score:120");
    t.OnTimer(ID_CLOCK_TIMER);
    EXPECT_EQ(theApp.LastStatusText(), "Time:75  Score:118");
    // A second StartClock keeps the running clock.
    t.StartClock();
    EXPECT_EQ(t.m_startTick, kStart);
}

TEST_F(TableTest, ATickCounterThatWrapsDuringADeal)
{
    pt::SetTickCount(0xFFFFFFFFu - 4'000);
    t.m_score = 50;
    t.StartClock();
    pt::AdvanceTickCount(9'000);  // wraps past 0
    t.OnTimer(ID_CLOCK_TIMER);
    EXPECT_EQ(theApp.LastStatusText(), "Time:9  Score:50");
    pt::AdvanceTickCount(1'000);
    t.OnTimer(ID_CLOCK_TIMER);
    EXPECT_EQ(theApp.LastStatusText(), "Time:10  Score:48");
    pt::AdvanceTickCount(90'000);
    pt::AnswerMessageBox(IDNO);
    t.EndGame();
    EXPECT_EQ(t.m_score, 48 + 5000 - 8 * 100);
}

// ---- End of deal -------------------------------------------------------------------------------------

TEST_F(TableTest, BonusByTime)
{
    struct Case {
        DWORD ms;
        int bonus;
        int seconds;
    };
    const Case cases[] = {{0, 5000, 0}, {999, 5000, 0}, {1'999, 4992, 1}, {100'000, 4200, 100},
                          {625'000, 0, 625}, {625'999, 0, 625}, {626'000, 0, 626}, {700'000, 0, 700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        t.OnNewGame();
        pt::ClearShownModals();
        t.m_score = 30;
        t.StartClock();
        pt::AdvanceTickCount(c.ms);
        pt::AnswerMessageBox(IDNO);
        EXPECT_FALSE(t.EndGame());
        EXPECT_EQ(t.m_score, 30 + c.bonus);
        ASSERT_EQ(pt::ShownModals().size(), 1u);
        const auto& box = pt::ShownModals().back();
        EXPECT_EQ(box.type, MB_YESNO);
        ASSERT_EQ(box.texts.size(), 1u);
        EXPECT_EQ(box.texts[0], "You did it!\nin " + std::to_string(c.seconds) + " seconds\nScore:" +
                                    std::to_string(30 + c.bonus) + "\n\nStart new game?");
    }
}

TEST_F(TableTest, EndGameFreezesTheTableAndOnlyYesAsksForANewDeal)
{
    t.Set(t.m_col1, "Ks Qd");
    t.m_undo.push_back(std::make_unique<CCardMove>(MOVE_RUN, 1, t.m_col2, t.m_col1));
    t.m_score = 100;
    t.StartClock();
    pt::AdvanceTickCount(100'000);
    t.OnTimer(ID_CLOCK_TIMER);
    const std::string lastText = theApp.LastStatusText();
    pt::AnswerMessageBox(IDNO);
    EXPECT_FALSE(t.EndGame());
    EXPECT_TRUE(t.m_gameOver);
    EXPECT_TRUE(t.m_undo.empty());
    // The line shows the final score, the bonus added, with the time of the win.
    const int score = t.m_score;
    EXPECT_GT(score, 98 + 4000) << "no bonus";
    EXPECT_NE(theApp.LastStatusText(), lastText);
    EXPECT_EQ(theApp.LastStatusText(), "Time:100  Score:" + std::to_string(score));

    // A finished deal: nothing picks, drops or ends again.
    EXPECT_FALSE(t.EndGame());
    EXPECT_EQ(pt::ShownModals().size(), 1u);
    CPoint p(20, 160);
    EXPECT_EQ(t.FindPile(&p, nullptr), nullptr);
    EXPECT_TRUE(t.FirstPile().IsNull());
    EXPECT_EQ(t.NextPile(&p, nullptr, nullptr), nullptr);
    t.OnLButtonDown(0, p);
    EXPECT_FALSE(t.m_dragging);
    t.OnLButtonDblClk(0, {20, 200});
    EXPECT_EQ(PileText(*t.m_col1), "Ks Qd");
    EXPECT_EQ(t.m_score, score);

    // New game: a fresh deal, and the line says so at once.
    t.OnNewGame();
    EXPECT_FALSE(t.m_gameOver);
    EXPECT_EQ(t.m_score, 0);
    EXPECT_EQ(t.m_startTick, 0u);
    EXPECT_EQ(theApp.LastStatusText(), "Time:0  Score:0");

    pt::AnswerMessageBox(IDYES);
    t.StartClock();
    EXPECT_TRUE(t.EndGame());
}

TEST_F(TableTest, TheLastCardHomeEndsTheDealAndYesStartsANewOne)
{
    AlmostWon();
    t.Set(t.m_col1, "Kd");
    t.StartClock();
    pt::AdvanceTickCount(30'000);
    pt::AnswerMessageBox(IDYES);
    t.m_pick.Pick(t.m_col1, nullptr, &t.m_col1->m_rect);
    EXPECT_EQ(t.MoveToHome(), 2);
    EXPECT_TRUE(t.m_gameOver);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "You did it!\nin 30 seconds\nScore:" + std::to_string(10 - 2 + 5000 - 240) +
                                  "\n\nStart new game?"}));

    t.OnNewGame();
    AlmostWon();
    t.Set(t.m_col1, "Kd");
    t.StartClock();
    pt::AnswerMessageBox(IDNO);
    t.m_pick.Pick(t.m_col1, nullptr, &t.m_col1->m_rect);
    EXPECT_EQ(t.MoveToHome(), 1);
    EXPECT_TRUE(t.m_gameOver);
}

TEST_F(TableTest, AWinningDropEndsTheDeal)
{
    AlmostWon();
    t.Set(t.m_col1, "Kd");
    pt::AnswerMessageBox(IDYES);
    t.OnLButtonDown(0, {20, 160});
    t.OnMouseMove(0, {410, 20});
    t.OnLButtonUp(0, {410, 20});
    EXPECT_EQ(t.m_newGames, 1);  // the release's win test asked for a new deal
    EXPECT_EQ(pt::ShownModals().size(), 1u);
}

TEST_F(TableTest, AllHomesFull)
{
    AlmostWon();
    EXPECT_FALSE(t.AllHomesFull(t.m_firstHome));
    t.Set(t.m_home2, "Ad 2d 3d 4d 5d 6d 7d 8d 9d Td Jd Qd Kd");
    EXPECT_TRUE(t.AllHomesFull(t.m_firstHome));  // the walk stops at the first column
    EXPECT_TRUE(t.AllHomesFull(CPilePos()));
    t.Set(t.m_home2, "Ad 2d 3d 4d 5d 6d 7d 8d 9d Td Jd Qd Kd Ah");
    EXPECT_FALSE(t.AllHomesFull(t.m_firstHome));
    // From the stock: not a single pile, so nothing is walked.
    EXPECT_TRUE(t.AllHomesFull(CPilePos::Head(t.m_piles)));
}

TEST_F(TableTest, HiScoresWithoutATableDoesNothing)
{
    t.OnHiScores();
    EXPECT_TRUE(pt::ShownModals().empty());
}

// ---- Window set-up and painting ------------------------------------------------------------------

TEST_F(TableTest, PreCreateWindowSetsTheStyleAndTheBackgroundBrush)
{
    CREATESTRUCT cs;
    cs.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    ASSERT_TRUE(t.PreCreateWindow(cs));
    EXPECT_EQ(cs.style & WS_BORDER, 0u);
    EXPECT_NE(cs.style & WS_CHILD, 0u);
    EXPECT_NE(cs.dwExStyle & WS_EX_CLIENTEDGE, 0u);
    EXPECT_FALSE(cs.lpszClass.empty());  // a class of its own, with the table's brush
    EXPECT_TRUE(t.m_brush.IsCreated());
    EXPECT_EQ(t.m_brush.GetColour(), RGB(0, 127, 0));
}

}  // namespace
