// Cruel through the view's own handlers: presses, drags, double-clicks and redeals at the places
// where the piles lie, with the tick and modal seams for the clock and the end of a deal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include <QCoreApplication>

#include "games/Cruel.h"
#include "res/resource.h"
#include "support/PileText.h"
#include "tests/games/SolverMoves.h"
#include "tests/games/TableDriver.h"
#include "tests/table/SolidImages.h"

using namespace gamestest;
using testsupport::CardText;
using testsupport::PileText;
using testsupport::SetPileText;

namespace {

constexpr DWORD kStartTick = 3000000;
constexpr int kColumns = 12;

using ColumnTexts = std::array<std::string, kColumns>;

// The redeal as a player would describe it: every column card, read column by column from the
// bottom up, laid out again in that order four to a column from the first; the last column takes
// whatever is left over.
ColumnTexts Regathered(const ColumnTexts& before)
{
    std::vector<std::string> cards;
    for (const std::string& text : before) {
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = std::min(text.find(' ', start), text.size());
            if (end > start) cards.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    ColumnTexts after;
    for (size_t i = 0; i < cards.size(); ++i) {
        std::string& column = after[std::min<size_t>(i / 4, kColumns - 1)];
        if (!column.empty()) column += ' ';
        column += cards[i];
    }
    return after;
}

class CruelTest : public ::testing::Test {
protected:
    CruelTest()
    {
        platform::testing::SetTickCount(kStartTick);
        CPile::SeedShufflesFrom(1);
        m_view = std::make_unique<CCruel>();
        m_view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
        LayoutAll(*m_view);
    }
    ~CruelTest() override
    {
        m_view.reset();
        theApp.m_bAutoFlip = m_autoFlip;
    }

    CCruel& V() { return *m_view; }
    CPile* Col(int i) { return m_view->m_columns[i]; }
    CPile* Home(int i) { return m_view->m_homes[i]; }
    CPile* Deal() { return m_view->m_stock; }
    CPoint Top(CPile* pile) { return TopPoint(*m_view, pile); }
    // The columns hold the texts, the homes hold nothing unless given.
    void SetColumns(const ColumnTexts& texts)
    {
        ClearPiles(V());
        for (int i = 0; i < kColumns; ++i) SetPileText(*Col(i), texts[i]);
        LayoutAll(V());
    }
    ColumnTexts Columns()
    {
        ColumnTexts texts;
        for (int i = 0; i < kColumns; ++i) texts[i] = PileText(*Col(i));
        return texts;
    }
    int HomeCards()
    {
        int n = 0;
        for (CPile* home : V().m_homes) n += home->GetCount();
        return n;
    }
    bool UndoEnabled()
    {
        CCmdUI ui;
        ui.m_nID = ID_GAME_UNDO;
        EXPECT_TRUE(V().OnCmdMsg(ID_GAME_UNDO, &ui));
        return ui.m_bEnabled;
    }

    SeamGuard m_seams;
    BOOL m_autoFlip = theApp.m_bAutoFlip;
    std::unique_ptr<CCruel> m_view;
};

TEST_F(CruelTest, DealsTheAcesHomeAndTwelveColumnsOfFourInTheStocksOrder)
{
    EXPECT_EQ(V().m_gameName, "Cruel");
    EXPECT_EQ(V().m_bkColor, RGB(127, 0, 0));
    EXPECT_EQ(V().m_hiScores, &theApp.m_hiScoreTables[1]);
    EXPECT_EQ(V().m_firstHome.Get(), Home(0));
    ASSERT_EQ(V().m_piles.size(), 17u);
    EXPECT_EQ(V().m_piles.front().get(), Deal());
    EXPECT_EQ(V().m_piles.back().get(), Home(3));
    for (CPile* pile : {Col(0), Col(11), Home(0), Home(3)}) {
        EXPECT_EQ(pile->m_upOffset, 0);
        EXPECT_EQ(pile->m_downOffset, 0);
    }

    CPile shuffled(PILE_STOCK);
    CPile::SeedShufflesFrom(91);
    shuffled.Fill(1, 15, 0);
    shuffled.Shuffle();
    std::vector<int> order;  // top first
    for (auto it = shuffled.m_cards.rbegin(); it != shuffled.m_cards.rend(); ++it) order.push_back((*it)->m_value);
    ASSERT_EQ(order.size(), 48u);

    CPile::SeedShufflesFrom(91);
    V().m_score = 35;
    V().OnNewGame();

    // Each column takes the next four cards from the stock's top, one at a time, so the first
    // card taken lies at the bottom; only the top one is face up.
    for (int c = 0; c < kColumns; ++c) {
        std::string expected;
        for (int k = 0; k < 4; ++k) expected += (k ? " " : "") + CardText(order[4 * c + k]) + (k < 3 ? "*" : "");
        EXPECT_EQ(PileText(*Col(c)), expected) << "column " << c;
    }
    const char* aces[] = {"Ac", "Ad", "Ah", "As"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PileText(*Home(i)), aces[i]) << "home " << i;
    EXPECT_TRUE(Deal()->IsEmpty());
    EXPECT_TRUE(Deal()->m_dealMarker);
    EXPECT_EQ(CountCards(V()), 52);
    EXPECT_TRUE(V().m_undo.empty());
    EXPECT_EQ(V().m_score, 0);
}

TEST_F(CruelTest, LaysOutTheTableFromTheClientArea)
{
    EXPECT_EQ(Deal()->m_rect, CRect(31, 19, 102, 115));
    const int homeX[] = {277, 400, 523, 646};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Home(i)->m_rect, CRect(homeX[i], 19, homeX[i] + 71, 115)) << i;
    for (int i = 0; i < kColumns; ++i) {
        const int x = 31 + 123 * (i % 6);
        const int y = i < 6 ? 134 : 249;
        EXPECT_EQ(Col(i)->m_rect, CRect(x, y, x + 71, y + 96)) << "column " << i;
    }

    CDocument doc;
    V().SetDocument(&doc);
    // A narrow window keeps the piles a card and two pixels apart, two pixels from the left.
    V().MoveWindow(CRect(0, 0, 300, 400));
    V().OnSize(0, 300, 400);
    EXPECT_EQ(doc.GetTitle(), "Cruel");
    EXPECT_EQ(Col(0)->m_rect.left, 2);
    EXPECT_EQ(Col(1)->m_rect.left, 2 + 73);
    EXPECT_EQ(Home(0)->m_rect.left, 2 + 2 * 73);
    V().SetDocument(nullptr);
}

// The deal as it is painted: the deal place's own image, the aces, the top card of each column.
class CruelPaintTest : public tabletest::SolidImages {};

TEST_F(CruelPaintTest, ShowsTheDealImageTheAcesAndEachColumnsTopCard)
{
    SeamGuard seams;
    CPile::SeedShufflesFrom(4);
    CCruel view;
    view.Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
    view.m_columns[7]->Clear();
    CImageDC dc(800, 600);
    view.PaintArea(&dc, CRect(0, 0, 800, 600));

    const auto at = [&dc](const CRect& r) { return tabletest::ImageAt(dc.GetPixel(r.left + 35, r.top + 48)); };
    EXPECT_EQ(at(view.m_stock->m_rect), "deal");
    const char* aces[] = {"Ac", "Ad", "Ah", "As"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(at(view.m_homes[i]->m_rect), aces[i]);
    for (int i = 0; i < kColumns; ++i) {
        const std::string expected = i == 7 ? "empty" : CardText(view.m_columns[i]->GetTop()->m_value);
        EXPECT_EQ(at(view.m_columns[i]->m_rect), expected) << "column " << i;
    }
    // The free slot of the top row and the space between the rows show the dark red table.
    EXPECT_EQ(dc.GetPixel(31 + 123 + 35, 60), RGB(127, 0, 0));
    EXPECT_EQ(dc.GetPixel(100, 240), RGB(127, 0, 0));
}

// The redeal, pressed on the deal place: the columns before and after.
TEST_F(CruelTest, ARedealLaysTheCardsOutAgainFourToAColumnInTheirOrder)
{
    struct Case { const char* name; ColumnTexts before; ColumnTexts after; };
    const Case cases[] = {
        {"the bottom card of the first non-empty column becomes the bottom of the first column",
         {"", "", "2c 3c* 4c", "", "5c 6c*", "", "7c"},
         {"2c 3c* 4c 5c", "6c* 7c"}},
        {"a column above four passes its top cards, in order, to the bottom of the next",
         {"2c 3c 4c 5c 6c 7c", "8c 9c", "Tc Jc Qc Kc"},
         {"2c 3c 4c 5c", "6c 7c 8c 9c", "Tc Jc Qc Kc"}},
        {"a column above four with an empty column after it",
         {"2d 3d 4d 5d 6d", "", "7d"},
         {"2d 3d 4d 5d", "6d 7d"}},
        {"the last column keeps what it holds above four",
         {"2c 3c 4c 5c", "6c 7c 8c 9c", "Tc Jc Qc Kc", "2d 3d 4d 5d", "6d 7d 8d 9d", "Td Jd Qd Kd",
          "2h 3h 4h 5h", "6h 7h 8h 9h", "Th Jh Qh Kh", "2s 3s 4s 5s", "6s 7s 8s 9s Ts", "Js Qs Ks Ac Ad Ah As"},
         {"2c 3c 4c 5c", "6c 7c 8c 9c", "Tc Jc Qc Kc", "2d 3d 4d 5d", "6d 7d 8d 9d", "Td Jd Qd Kd",
          "2h 3h 4h 5h", "6h 7h 8h 9h", "Th Jh Qh Kh", "2s 3s 4s 5s", "6s 7s 8s 9s", "Ts Js Qs Ks Ac Ad Ah As"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetColumns(c.before);
        EXPECT_EQ(Regathered(c.before), c.after) << "the case itself";
        V().m_score = 25;
        Click(V(), Top(Deal()));
        EXPECT_EQ(Columns(), c.after);
        EXPECT_EQ(V().m_score, 25);
        EXPECT_FALSE(V().m_dragging);
        EXPECT_TRUE(Deal()->IsEmpty());
    }
}

// Thirty cards spread unevenly, some face down, over columns with gaps: seven columns of four,
// one of two and four empty ones, in the order they were read, every mark kept.
TEST_F(CruelTest, ARedealOfThirtyCardsLeavesSevenColumnsOfFourAndOneOfTwo)
{
    const int counts[kColumns] = {3, 0, 5, 4, 0, 2, 6, 1, 0, 4, 3, 2};
    ColumnTexts before;
    int value = 1;
    for (int c = 0; c < kColumns; ++c) {
        for (int k = 0; k < counts[c]; ++k, ++value) {
            if (value % 13 == 0) ++value;  // no aces, as in a deal
            before[c] += (k ? " " : "") + CardText(value) + (value % 3 == 0 ? "*" : "");
        }
    }
    SetColumns(before);
    ASSERT_EQ(CountCards(V()), 30);

    Click(V(), Top(Deal()));
    std::vector<int> sizes;
    for (int i = 0; i < kColumns; ++i) sizes.push_back(Col(i)->GetCount());
    EXPECT_EQ(sizes, (std::vector<int>{4, 4, 4, 4, 4, 4, 4, 2, 0, 0, 0, 0}));
    EXPECT_EQ(Columns(), Regathered(before));
}

TEST_F(CruelTest, ARedealChangesNothingWhenEveryColumnHoldsFour)
{
    const ColumnTexts dealt = Columns();
    Click(V(), Top(Deal()));
    EXPECT_EQ(Columns(), dealt);
    EXPECT_EQ(CountCards(V()), 52);
    EXPECT_NE(V().m_startTick, 0u) << "a press on the deal place starts the clock";
}

// A redeal that moves no card between piles keeps the undo history: every record still holds.
TEST_F(CruelTest, ARedealThatMovesNothingKeepsTheUndoList)
{
    SetColumns({"2c 3c 4c 5c 9h", "4d 5d Th"});
    Drag(V(), Top(Col(0)), Top(Col(1)));
    ASSERT_EQ(PileText(*Col(1)), "4d 5d Th 9h");
    ASSERT_EQ(V().m_undo.size(), 1u);

    const ColumnTexts before = Columns();
    Click(V(), Top(Deal()));
    ASSERT_EQ(Columns(), before) << "every column already held four";
    EXPECT_EQ(V().m_undo.size(), 1u);
    EXPECT_TRUE(UndoEnabled());
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_UNDO, nullptr));
    EXPECT_EQ(PileText(*Col(0)), "2c 3c 4c 5c 9h");
    EXPECT_EQ(PileText(*Col(1)), "4d 5d Th");
}

// A redeal ends the undo history: a record would move whatever card now lies on its pile.
TEST_F(CruelTest, UndoIsImpossibleAfterARedealAndTheScoreStays)
{
    SetColumns({"9h", "Th", "", "Kc 6s", "5s"});
    Drag(V(), Top(Col(0)), Top(Col(1)));
    ASSERT_EQ(PileText(*Col(1)), "Th 9h");
    ASSERT_TRUE(UndoEnabled());

    Click(V(), Top(Deal()));
    const ColumnTexts redealt = Columns();
    ASSERT_EQ(redealt[0], "Th 9h Kc 6s");
    ASSERT_EQ(redealt[1], "5s");
    EXPECT_TRUE(V().m_undo.empty());
    EXPECT_FALSE(UndoEnabled());
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_UNDO, nullptr));
    EXPECT_EQ(Columns(), redealt);

    EXPECT_EQ(V().m_score, 0);

    // A move after the redeal is undone as usual.
    Drag(V(), Top(Col(1)), Top(Col(0)));
    ASSERT_EQ(PileText(*Col(0)), "Th 9h Kc 6s 5s");
    ASSERT_TRUE(UndoEnabled());
    V().OnUndo();
    EXPECT_EQ(Columns(), redealt);
    EXPECT_FALSE(UndoEnabled());
}

TEST_F(CruelTest, DropRules)
{
    struct Case { const char* card; int kind; const char* target; int expected; };
    const Case cases[] = {
        {"Kh", PILE_COLUMN, "", 1},
        {"Qh", PILE_COLUMN, "", 0},
        {"Ah", PILE_COLUMN, "", 0},
        {"7h", PILE_COLUMN, "2c 8h", 1},
        {"7h", PILE_COLUMN, "8d", 0},    // another suit of the same colour
        {"7h", PILE_COLUMN, "8s", 0},    // another colour
        {"7h", PILE_COLUMN, "9h", 0},    // two ranks lower
        {"9h", PILE_COLUMN, "8h", 0},    // up in suit is for the homes
        {"Ah", PILE_COLUMN, "2h", 1},    // an ace off its home onto the two of its suit
        {"Kh", PILE_COLUMN, "Ah", 0},    // no wrap from ace to king
        {"As", PILE_SINGLE, "", 11},
        {"2s", PILE_SINGLE, "", 0},
        {"2s", PILE_SINGLE, "As", 11},
        {"3s", PILE_SINGLE, "As", 0},
        {"2h", PILE_SINGLE, "As", 0},
        {"Ad", PILE_SINGLE, "Ac 2c 3c 4c 5c 6c 7c 8c 9c Tc Jc Qc Kc", 0},  // the next value, a new suit
        {"Kh", PILE_STOCK, "", 0},
        {"7h", PILE_STOCK, "8h", 0},
    };
    for (const Case& c : cases) {
        auto target = testsupport::MakePile(c.kind, c.target);
        CCard card(testsupport::CardValue(c.card));
        EXPECT_EQ(V().CanDrop(&card, target.get()), c.expected)
            << c.card << " onto " << c.target << " (kind " << c.kind << ")";
    }
}

TEST_F(CruelTest, DragsMoveOneCardByTheRulesAndScoreOnlyOnTheHomes)
{
    SetColumns({"Kd 5h", "6h", "Kc", "", "2s"});
    for (int i = 0; i < 4; ++i) SetPileText(*Home(i), CardText(13 * i));
    LayoutAll(V());

    Drag(V(), Top(Col(0)), Top(Col(1)));  // 5h onto 6h
    EXPECT_EQ(PileText(*Col(1)), "6h 5h");
    EXPECT_EQ(PileText(*Col(0)), "Kd");
    Drag(V(), Top(Col(2)), Top(Col(3)));  // a king alone into the empty column
    EXPECT_EQ(PileText(*Col(3)), "Kc");
    EXPECT_EQ(V().m_score, 0);
    Drag(V(), Top(Col(1)), Top(Col(3)));  // 5h onto Kc: refused
    EXPECT_EQ(PileText(*Col(1)), "6h 5h");
    Drag(V(), Top(Col(4)), Top(Home(3)));  // 2s home
    EXPECT_EQ(PileText(*Home(3)), "As 2s");
    EXPECT_EQ(V().m_score, 10);

    // An ace off its home onto the two of its suit, then back: only the home move scores.
    SetPileText(*Col(5), "2h");
    Drag(V(), Top(Home(2)), Top(Col(5)));
    EXPECT_EQ(PileText(*Col(5)), "2h Ah");
    EXPECT_TRUE(Home(2)->IsEmpty());
    EXPECT_EQ(V().m_score, 10);
    Drag(V(), Top(Col(5)), Top(Home(2)));
    EXPECT_EQ(PileText(*Home(2)), "Ah");
    EXPECT_EQ(V().m_score, 20);

    // Nothing goes onto the deal place, though it is empty: not even a king.
    Drag(V(), Top(Col(0)), Top(Deal()));
    EXPECT_EQ(PileText(*Col(0)), "Kd");
    EXPECT_TRUE(Deal()->IsEmpty());

    // An empty home is never lifted; a column of face-up cards never gives more than its top.
    SetPileText(*Home(1), "");
    V().OnLButtonDown(0, Top(Home(1)));
    EXPECT_FALSE(V().m_dragging);
    V().OnLButtonDown(0, Top(Col(1)));
    EXPECT_EQ(V().m_pick.m_count, 1);
    EXPECT_EQ(V().m_pick.m_card, Col(1)->GetTop());
    V().OnLButtonUp(0, Top(Col(1)));

    for (const CPile* pile : {Col(0), Col(1), Col(3), Home(2), Home(3)})
        for (const auto& card : pile->m_cards) EXPECT_FALSE(card->IsLifted());
    EXPECT_EQ(V().m_undo.size(), 5u);
}

// The one candidate is the first pile in table order that the dragged card overlaps; the release
// point plays no part.
TEST_F(CruelTest, TheDraggedCardsAreaAloneFindsTheTarget)
{
    struct Case { const char* name; const char* col1; const char* col2; const char* expected1; const char* expected2; };
    const Case cases[] = {
        {"the first pile overlapped takes it though the point lies in another", "8h", "8h", "8h 7h", "8h"},
        {"the first pile overlapped refuses: no other is asked", "8s", "8h", "8s", "8h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetColumns({"", c.col1, c.col2, "7h"});
        const CRect card = Col(3)->m_rect;
        // Pressed near the card's right edge; its left edge ends 5 pixels inside column 1 while
        // the pointer lies over column 2.
        const CPoint from(card.right - 3, card.top + 40);
        const CPoint to(Col(1)->m_rect.right - 5 + 68, Col(2)->m_rect.top + 40);
        ASSERT_TRUE(Col(2)->m_rect.PtInRect(to));
        Drag(V(), from, to);
        EXPECT_EQ(PileText(*Col(1)), c.expected1);
        EXPECT_EQ(PileText(*Col(2)), c.expected2);
        EXPECT_EQ(PileText(*Col(3)), std::string(c.expected1) == "8h 7h" ? "" : "7h");
    }
}

// Column 0 lies above column 6: a card dragged down from column 0 that still overlaps it goes
// back, even though column 6 would take it; dragged further, it goes to column 6.
TEST_F(CruelTest, ACardThatStillOverlapsItsOwnColumnGoesBack)
{
    struct Case { int down; bool moved; };
    // The card is 96 pixels high and the rows 19 pixels apart: 95 pixels down it still overlaps
    // its own column by one pixel row.
    for (const Case c : {Case{60, false}, Case{95, false}, Case{96, true}, Case{140, true}}) {
        SetColumns({"7h", "", "", "", "", "", "8h"});
        const CPoint from = Top(Col(0));
        Drag(V(), from, CPoint(from.x, from.y + c.down));
        EXPECT_EQ(PileText(*Col(0)), c.moved ? "" : "7h") << "dragged " << c.down << " down";
        EXPECT_EQ(PileText(*Col(6)), c.moved ? "8h 7h" : "8h") << "dragged " << c.down << " down";
    }
}

// Right after a drop, before a paint brings the cards' rectangles up to date, the moved card still
// carries its old place; a press on its new column must lift it alone all the same.
TEST_F(CruelTest, APressBeforeThePaintAfterAMoveLiftsTheTopCardAlone)
{
    SetColumns({"7h", "9h 8h"});
    const CPoint target = Top(Col(1));
    Drag(V(), Top(Col(0)), target);
    ASSERT_EQ(PileText(*Col(1)), "9h 8h 7h");
    V().OnLButtonDown(0, target);
    EXPECT_TRUE(V().m_dragging);
    EXPECT_EQ(V().m_pick.m_count, 1);
    EXPECT_EQ(V().m_pick.m_card, Col(1)->GetTop());
    EXPECT_TRUE(Col(1)->GetTop()->IsLifted());
    EXPECT_FALSE(std::next(Col(1)->m_cards.rbegin())->get()->IsLifted());
    V().OnLButtonUp(0, target);
    EXPECT_EQ(PileText(*Col(1)), "9h 8h 7h");
}

// With Auto flip off an uncovered card stays face down until pressed: 5 points, no undo record,
// nothing lifted; the next press lifts it.
TEST_F(CruelTest, PressingAFaceDownTopCardTurnsItForFivePoints)
{
    theApp.m_bAutoFlip = FALSE;
    SetColumns({"Qs* 9d* 6c", "7c"});
    Drag(V(), Top(Col(0)), Top(Col(1)));
    ASSERT_EQ(PileText(*Col(0)), "Qs* 9d*");
    ASSERT_EQ(V().m_undo.size(), 1u);

    V().OnLButtonDown(0, Top(Col(0)));
    EXPECT_FALSE(V().m_dragging);
    V().OnLButtonUp(0, Top(Col(0)));
    EXPECT_EQ(PileText(*Col(0)), "Qs* 9d");
    EXPECT_EQ(V().m_score, 5);
    EXPECT_EQ(V().m_undo.size(), 1u);

    V().OnLButtonDown(0, Top(Col(0)));
    EXPECT_TRUE(V().m_dragging);
    EXPECT_EQ(V().m_pick.m_card, Col(0)->GetTop());
    V().OnLButtonUp(0, Top(Col(0)));
    EXPECT_EQ(PileText(*Col(0)), "Qs* 9d");
    EXPECT_EQ(V().m_score, 5);

    // Undoing the move puts the 6c back on the turned card, which stays face up.
    V().OnUndo();
    EXPECT_EQ(PileText(*Col(0)), "Qs* 9d 6c");
    EXPECT_EQ(V().m_score, 5);
}

// The window's events and the menu commands reach the handlers through the message map; the
// double-click is the table's own and sends a column's top card home.
TEST_F(CruelTest, TheMessageMapRoutesEventsAndCommands)
{
    SetColumns({"5d 2h", "9c"});
    SetPileText(*Home(2), "Ah");
    const auto doubleClick = [this](CPoint p) {
        ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonDown, 0, p));
        ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonUp, 0, p));
        ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonDblClk, 0, p));
        ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonUp, 0, p));
    };
    doubleClick(Top(Col(0)));
    EXPECT_EQ(PileText(*Home(2)), "Ah 2h");
    EXPECT_EQ(PileText(*Col(0)), "5d");
    EXPECT_EQ(V().m_score, 10);
    doubleClick(Top(Col(1)));  // fits no home
    EXPECT_EQ(PileText(*Col(1)), "9c");
    EXPECT_EQ(V().m_score, 10);

    // A double-click on the deal place redeals with its first press.
    doubleClick(Top(Deal()));
    EXPECT_EQ(PileText(*Col(0)), "5d 9c");
    EXPECT_TRUE(Col(1)->IsEmpty());

    ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonDown, 0, Top(Col(0))));
    ASSERT_TRUE(V().DispatchPoint(MsgKind::MouseMove, 0, Top(Col(1))));
    ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonUp, 0, Top(Col(1))));
    EXPECT_EQ(PileText(*Col(1)), "") << "9c is no king";
    EXPECT_FALSE(UndoEnabled()) << "the redeal ended the history of the home move";

    V().m_score = 40;
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_NEW, nullptr));
    EXPECT_EQ(V().m_score, 0);
    EXPECT_EQ(Col(11)->GetCount(), 4);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_TRUE(V().DispatchTimer(ID_CLOCK_TIMER));
    EXPECT_TRUE(V().DispatchSize(0, 800, 600));
}

// Three full homes and the fourth one card short, its king on a column.
TEST_F(CruelTest, TheLastCardHomeEndsTheDeal)
{
    HiScoreTableGuard scores(theApp.m_hiScoreTables[1]);
    scores.FillUnbeatable();
    struct Case { const char* name; bool byDrag; int answer; };
    for (const Case c : {Case{"drag, No", true, IDNO}, Case{"drag, Yes", true, IDYES},
                         Case{"double-click, Yes", false, IDYES}}) {
        SCOPED_TRACE(c.name);
        V().OnNewGame();
        SetColumns({"Ks"});
        SetPileText(*Home(0), "Ac 2c 3c 4c 5c 6c 7c 8c 9c Tc Jc Qc Kc");
        SetPileText(*Home(1), "Ad 2d 3d 4d 5d 6d 7d 8d 9d Td Jd Qd Kd");
        SetPileText(*Home(2), "Ah 2h 3h 4h 5h 6h 7h 8h 9h Th Jh Qh Kh");
        SetPileText(*Home(3), "As 2s 3s 4s 5s 6s 7s 8s 9s Ts Js Qs");
        platform::testing::ClearShownModals();
        platform::testing::AnswerMessageBox(c.answer);
        if (c.byDrag) {
            Drag(V(), Top(Col(0)), Top(Home(3)));
        } else {
            DoubleClick(V(), Top(Col(0)));
            QCoreApplication::processEvents();  // the new deal is posted
        }
        ASSERT_EQ(platform::testing::ShownModals().size(), 1u);
        EXPECT_EQ(platform::testing::ShownModals()[0].texts.at(0).rfind("You did it!", 0), 0u);
        EXPECT_EQ(platform::testing::UnansweredCount(), 0);
        if (c.answer == IDYES) {
            EXPECT_FALSE(V().m_gameOver);
            EXPECT_EQ(Col(0)->GetCount(), 4);
            EXPECT_EQ(PileText(*Home(3)), "As");
            EXPECT_EQ(V().m_score, 0);
        } else {
            EXPECT_TRUE(V().m_gameOver);
            EXPECT_EQ(Home(3)->GetCount(), 13);
            // Frozen: no redeal, no lift.
            SetColumns({"5c", "", "6c"});
            Click(V(), Top(Deal()));
            EXPECT_EQ(PileText(*Col(2)), "6c");
            V().OnLButtonDown(0, Top(Col(0)));
            EXPECT_FALSE(V().m_dragging);
        }
    }
}

// ---- A win through the view's handlers --------------------------------------------------------

// Seeds are cheap: deal until the solver wins one within a short budget, then play its line with
// Auto flip off, where pressing a face-down card to turn it is a move of its own. Home moves are
// double-clicks, column moves drags, redeals presses on the deal place; the table is checked
// after each, and a redeal empties the undo list. The won deal takes the time bonus and enters the Cruel hi-score table under the
// name typed.
TEST_F(CruelTest, WinsASeededDealAndEntersTheHiScores)
{
    theApp.m_bAutoFlip = FALSE;
    HiScoreWinScript scores(theApp.m_hiScoreTables[1], "cruel-win-scores", "Cruel Player");

    std::vector<solver::Move> line;
    const unsigned seed = FirstSolvedSeed(V(), 200, 2000, &line);
    ASSERT_NE(seed, 0u) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed));

    platform::testing::SetTickCount(kStartTick);
    CMouseMoves mouse(V());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i + 1 == line.size()) platform::testing::SetTickCount(kStartTick + 60500);
        ASSERT_TRUE(PlaySolverLine(V(), mouse, {line[i]}, {}, true)) << "move " << i + 1;
        // A redeal starts the undo list afresh.
        if (line[i].kind == solver::MoveKind::Redeal) {
            ASSERT_TRUE(V().m_undo.empty()) << "move " << i + 1;
        }
    }
    const int turns = CountMoves(line, solver::MoveKind::Turn);

    EXPECT_TRUE(V().m_gameOver);
    for (CPile* home : V().m_homes) EXPECT_EQ(home->GetCount(), 13);
    // Ten points for each of the 48 cards sent home, five for each card turned by hand, one
    // penalty when the clock is read at the last card home, and the bonus of 5000 - 8 * 60.
    EXPECT_EQ(V().m_score, 480 + 5 * turns - 2 + 5000 - 8 * 60);

    scores.ExpectEntered(V().m_score, 60);
}

}  // namespace
