// Freecell through the view's own handlers: presses, releases, double-clicks and drags at card
// positions, with the tick and modal seams for the clock and the end of a deal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <queue>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include <QCoreApplication>

#include "games/Freecell.h"
#include "res/resource.h"
#include "support/PileText.h"
#include "tests/games/SolverMoves.h"
#include "tests/games/TableDriver.h"

using namespace gamestest;
using testsupport::PileText;
using testsupport::SetPileText;

namespace {

constexpr DWORD kStartTick = 3000000;

// Whole homes, ace first, and the spades one short of the king.
constexpr const char* kClubs = "Ac 2c 3c 4c 5c 6c 7c 8c 9c Tc Jc Qc Kc";
constexpr const char* kDiamonds = "Ad 2d 3d 4d 5d 6d 7d 8d 9d Td Jd Qd Kd";
constexpr const char* kHearts = "Ah 2h 3h 4h 5h 6h 7h 8h 9h Th Jh Qh Kh";
constexpr const char* kSpadesToQueen = "As 2s 3s 4s 5s 6s 7s 8s 9s Ts Js Qs";

class FreecellTest : public ::testing::Test {
protected:
    FreecellTest()
    {
        platform::testing::SetTickCount(kStartTick);
        CPile::SeedShufflesFrom(1);
        m_view = std::make_unique<CFreecell>();
        m_view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
        LayoutAll(*m_view);
    }

    CFreecell& V() { return *m_view; }
    CPile* Col(int i) { return m_view->m_columns[i]; }
    CPile* Home(int i) { return m_view->m_homes[i]; }
    CPile* Cell(int i) { return m_view->m_cells[i]; }
    CPoint Top(CPile* pile) { return TopPoint(*m_view, pile); }
    // The visible strip of a column's card, counted from the bottom.
    CPoint At(CPile* column, int index)
    {
        LayoutAll(V());
        return CardPoint(std::next(column->m_cards.begin(), index)->get());
    }
    void Empty() { ClearPiles(*m_view); }
    // Drags the cards from the one at 'index' up onto 'target' and lets go with them lying exactly
    // over its top card (or its empty place), so that the drag area meets no other pile.
    void DragOnto(CPile* from, int index, CPile* target)
    {
        const CPoint start = At(from, index);
        const CRect& card = std::next(from->m_cards.begin(), index)->get()->m_rect;
        const CRect place = target->IsEmpty() ? target->m_rect : target->GetTop()->m_rect;
        Drag(V(), start, start + (place.TopLeft() - card.TopLeft()));
    }
    // Every pile's text in table order, for "nothing changed" checks.
    std::vector<std::string> Table()
    {
        std::vector<std::string> texts;
        for (auto& pile : V().m_piles) texts.push_back(PileText(*pile));
        return texts;
    }

    SeamGuard m_seams;
    std::unique_ptr<CFreecell> m_view;
};

TEST_F(FreecellTest, KeepsItsPilesInTableOrder)
{
    EXPECT_EQ(V().m_gameName, "Freecell");
    EXPECT_EQ(V().m_bkColor, RGB(0, 127, 127));
    EXPECT_EQ(V().m_hiScores, &theApp.m_hiScoreTables[4]);
    EXPECT_EQ(V().m_firstHome.Get(), Home(0));

    std::vector<CPile*> expected;
    for (CPile* p : V().m_columns) expected.push_back(p);
    for (CPile* p : V().m_homes) expected.push_back(p);
    for (CPile* p : V().m_cells) expected.push_back(p);
    std::vector<CPile*> order;
    std::vector<int> kinds;
    for (auto& pile : V().m_piles) {
        order.push_back(pile.get());
        kinds.push_back(pile->m_kind);
    }
    EXPECT_EQ(order, expected);
    const std::vector<int> expectedKinds = {3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 2, 2, 2, 2};
    EXPECT_EQ(kinds, expectedKinds);
}

// Column by column from the left, seven cards to each of the first four and six to the others, each
// straight from the top of the shuffled deck, all face up.
TEST_F(FreecellTest, DealsTheShuffledDeckColumnByColumn)
{
    CPile shuffled(PILE_STOCK);
    CPile::SeedShufflesFrom(42);
    shuffled.Fill(1, 15, -1);
    shuffled.Shuffle();
    std::vector<int> order;  // top first
    for (auto it = shuffled.m_cards.rbegin(); it != shuffled.m_cards.rend(); ++it) order.push_back((*it)->m_value);

    Drag(V(), Top(Col(0)), Top(Cell(0)));
    ASSERT_FALSE(V().m_undo.empty());
    CPile::SeedShufflesFrom(42);
    V().OnNewGame();

    size_t next = 0;
    for (int c = 0; c < 8; ++c) {
        std::vector<int> got;
        for (auto& card : Col(c)->m_cards) {
            got.push_back(card->m_value);
            EXPECT_EQ(card->m_flags, 0) << "column " << c;
        }
        const size_t depth = c < 4 ? 7 : 6;
        EXPECT_EQ(got, std::vector<int>(order.begin() + next, order.begin() + next + depth)) << "column " << c;
        next += depth;
    }
    EXPECT_EQ(next, 52u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Cell(i)->IsEmpty()) << "cell " << i;
        EXPECT_TRUE(Home(i)->IsEmpty()) << "home " << i;
    }
    EXPECT_TRUE(V().m_undo.empty());
    EXPECT_EQ(V().m_score, 0);
    EXPECT_EQ(V().m_startTick, 0u);
}

TEST_F(FreecellTest, LaysOutTheTableFromTheClientArea)
{
    // Step 800 * 2 / 17 = 94, margin (800 - 8 * 94) / 2 = 24, gap 96 / 5 = 19.
    for (int i = 0; i < 8; ++i) {
        const int x = 24 + 94 * i;
        EXPECT_EQ(Col(i)->m_rect, CRect(x, 134, x + 71, 600)) << "column " << i;
    }
    for (int i = 0; i < 4; ++i) {
        const int x = 24 + 94 * i;
        EXPECT_EQ(Cell(i)->m_rect, CRect(x, 19, x + 71, 115)) << "cell " << i;
        const int hx = 24 + 7 * 94 - 73 * i;
        EXPECT_EQ(Home(i)->m_rect, CRect(hx, 19, hx + 71, 115)) << "home " << i;
    }

    // A narrow window keeps the columns a card and two pixels apart, two pixels from the left.
    V().MoveWindow(CRect(0, 0, 300, 400));
    V().OnSize(0, 300, 400);
    EXPECT_EQ(Col(0)->m_rect, CRect(2, 134, 73, 400));
    EXPECT_EQ(Col(7)->m_rect.left, 2 + 7 * 73);
    EXPECT_EQ(Home(0)->m_rect.left, 2 + 7 * 73);
    EXPECT_EQ(Home(3)->m_rect.left, 2 + 4 * 73);

    CDocument doc;
    V().SetDocument(&doc);
    V().OnSize(0, 300, 400);
    EXPECT_EQ(doc.GetTitle(), "Freecell");
    V().SetDocument(nullptr);
}

// The drop rules: a cell takes one card that was its pile's top, an empty column only a king, a
// home an ace or the next card of its suit, dragged alone.
TEST_F(FreecellTest, DropRules)
{
    struct Case { const char* source; int count; int kind; const char* target; int expected; };
    // The lowest dragged card is the source's card at 'count' from the top.
    const Case cases[] = {
        {"Qh", 1, PILE_ROW, "", 1},
        {"9c Qh", 1, PILE_ROW, "", 1},
        {"Qh", 1, PILE_ROW, "5s", 0},        // the cell holds a card already
        {"Qh Jc", 2, PILE_ROW, "", 0},       // a run does not fit into a cell
        {"Kh", 1, PILE_COLUMN, "", 1},
        {"Kh Qs Jd", 3, PILE_COLUMN, "", 1},
        {"Qh", 1, PILE_COLUMN, "", 0},
        {"Qh Js", 2, PILE_COLUMN, "", 0},
        {"Jh", 1, PILE_COLUMN, "Qs", 1},
        {"Jh Tc 9d 8s", 4, PILE_COLUMN, "Qc", 1},
        {"Jh", 1, PILE_COLUMN, "Qd", 0},     // same colour
        {"Th", 1, PILE_COLUMN, "Qs", 0},     // two ranks lower
        {"Kh", 1, PILE_COLUMN, "As", 0},     // no wrap from ace to king
        {"Ac", 1, PILE_SINGLE, "", 11},
        {"2c", 1, PILE_SINGLE, "", 0},
        {"2c", 1, PILE_SINGLE, "Ac", 11},
        {"2d", 1, PILE_SINGLE, "Ac", 0},     // another suit
        {"3c", 1, PILE_SINGLE, "Ac", 0},
        {"Ad", 1, PILE_SINGLE, "Kc", 0},     // the next value, but a new suit
        {"2c Ad", 2, PILE_SINGLE, "Ac", 0},  // a home takes a card dragged alone
        {"Kh", 1, PILE_STOCK, "", 0},
    };
    for (const Case& c : cases) {
        auto source = testsupport::MakePile(PILE_COLUMN, c.source);
        auto target = testsupport::MakePile(c.kind, c.target);
        const CCard* lowest = std::prev(source->m_cards.end(), c.count)->get();
        EXPECT_EQ(V().CanDrop(source.get(), lowest, c.count, target.get(), target->GetTop()), c.expected)
            << c.source << " x" << c.count << " onto " << c.target << " (kind " << c.kind << ")";
    }
}

// A press lifts a free cell's card, or a column card with everything above it when that is one
// run down in alternating colours; never a home's card.
TEST_F(FreecellTest, APressLiftsOnlyARun)
{
    struct Case { const char* column; int pressed; bool lifts; };
    const Case cases[] = {
        {"Kh Qs Jd Tc", 0, true},
        {"Kh Qs Jd Tc", 2, true},
        {"Kh Qs Jd Tc", 3, true},
        {"9d Kh Qs Jd Tc 9h 8s 7d 6c 5h", 1, true},  // a run of nine, whatever the free cells
        {"Kh Qh Jd", 0, false},                      // two reds
        {"Kh Qs Jd", 0, true},
        {"9s 8h 6c", 0, false},                      // a rank missing
        {"9s 8h 7c 8d", 1, false},                   // rank goes up again at the top
        {"2s 3h", 0, false},                         // built up, not down
        {"9s 8h 7c 8d", 3, true},                    // the top card alone always lifts
    };
    for (const Case& c : cases) {
        Empty();
        SetPileText(*Col(2), c.column);
        for (int i = 0; i < 4; ++i) SetPileText(*Cell(i), "2d");
        V().OnLButtonDown(0, At(Col(2), c.pressed));
        EXPECT_EQ(bool(V().m_dragging), c.lifts) << c.column << " at " << c.pressed;
        if (c.lifts) {
            EXPECT_EQ(V().m_pick.m_count, Col(2)->GetCount() - c.pressed) << c.column;
            EXPECT_TRUE(std::next(Col(2)->m_cards.begin(), c.pressed)->get()->IsLifted()) << c.column;
        }
        V().OnLButtonUp(0, At(Col(2), c.pressed));
        EXPECT_EQ(PileText(*Col(2)), c.column);
        EXPECT_FALSE(V().m_dragging);
    }

    // A cell's card lifts; a home's never does; an empty column or cell starts the clock only.
    Empty();
    SetPileText(*Cell(1), "7h");
    SetPileText(*Home(2), "As 2s");
    V().OnLButtonDown(0, Top(Home(2)));
    EXPECT_FALSE(V().m_dragging);
    EXPECT_EQ(V().m_startTick, kStartTick) << "a press on a home still starts the clock";
    V().OnLButtonUp(0, Top(Home(2)));
    V().OnLButtonDown(0, Top(Col(5)));
    EXPECT_FALSE(V().m_dragging);
    V().OnLButtonUp(0, Top(Col(5)));
    V().OnLButtonDown(0, Top(Cell(0)));
    EXPECT_FALSE(V().m_dragging);
    V().OnLButtonUp(0, Top(Cell(0)));
    V().OnLButtonDown(0, Top(Cell(1)));
    EXPECT_TRUE(V().m_dragging);
    EXPECT_EQ(PileText(*Cell(1)), "7h+");
    V().OnLButtonUp(0, Top(Cell(1)));
    EXPECT_EQ(PileText(*Cell(1)), "7h");
}

TEST_F(FreecellTest, AnEmptyColumnTakesOnlyAKingLedRun)
{
    struct Case { const char* source; int from; bool accepted; };
    const Case cases[] = {
        {"5c Qh", 1, false},
        {"5c Qh Js Td", 1, false},
        {"5c Kd", 1, true},
        {"5c Kd Qs Jh 9c", 1, false},  // not a run: nothing lifts
        {"5c Kd Qs Jh Tc", 1, true},
    };
    for (const Case& c : cases) {
        Empty();
        V().m_score = 0;
        V().m_undo.clear();
        SetPileText(*Col(0), c.source);
        const std::string before = c.source;
        Drag(V(), At(Col(0), c.from), Top(Col(6)));
        const std::string run = before.substr(3);
        EXPECT_EQ(PileText(*Col(6)), c.accepted ? run : "") << c.source;
        EXPECT_EQ(PileText(*Col(0)), c.accepted ? "5c" : before) << c.source;
        EXPECT_EQ(V().m_undo.size(), c.accepted ? 1u : 0u) << c.source;
        EXPECT_EQ(V().m_score, 0) << c.source;
    }
}

// Any number of free cells, even none: the whole run goes in one drag, on one record.
TEST_F(FreecellTest, ARunOfSixMovesInOneDragWithEveryCellFull)
{
    Empty();
    SetPileText(*Col(1), "4d 9c 8h 7s 6d 5c 4h");
    SetPileText(*Col(5), "Th");
    const char* cells[] = {"Ks", "Qd", "2c", "Jh"};
    for (int i = 0; i < 4; ++i) SetPileText(*Cell(i), cells[i]);
    Drag(V(), At(Col(1), 1), Top(Col(5)));
    EXPECT_EQ(PileText(*Col(5)), "Th 9c 8h 7s 6d 5c 4h");
    EXPECT_EQ(PileText(*Col(1)), "4d");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PileText(*Cell(i)), cells[i]);
    ASSERT_EQ(V().m_undo.size(), 1u);
    const CCardMove& move = *V().m_undo.back();
    EXPECT_EQ(move.m_kind, MOVE_RUN);
    EXPECT_EQ(move.m_count, 6);
    EXPECT_EQ(move.m_from, Col(1));
    EXPECT_EQ(move.m_to, Col(5));
    EXPECT_EQ(V().m_score, 0);

    // Undo brings the six back in their order.
    V().OnUndo();
    EXPECT_EQ(PileText(*Col(1)), "4d 9c 8h 7s 6d 5c 4h");
    EXPECT_EQ(PileText(*Col(5)), "Th");
}

TEST_F(FreecellTest, AFreeCellTakesTheTopCardAloneAndOnlyWhenEmpty)
{
    Empty();
    SetPileText(*Col(3), "Kc 8s 7h");
    Drag(V(), At(Col(3), 1), Top(Cell(2)));
    EXPECT_EQ(PileText(*Cell(2)), "");
    EXPECT_EQ(PileText(*Col(3)), "Kc 8s 7h");

    Drag(V(), Top(Col(3)), Top(Cell(2)));
    EXPECT_EQ(PileText(*Cell(2)), "7h");
    EXPECT_EQ(PileText(*Col(3)), "Kc 8s");

    // A full cell refuses, and so the card stays.
    Drag(V(), Top(Col(3)), Top(Cell(2)));
    EXPECT_EQ(PileText(*Cell(2)), "7h");
    EXPECT_EQ(PileText(*Col(3)), "Kc 8s");
    EXPECT_EQ(V().m_undo.size(), 1u);
    EXPECT_EQ(V().m_score, 0);

    // And from the cell back to a column that fits.
    SetPileText(*Col(6), "8c");
    Drag(V(), Top(Cell(2)), Top(Col(6)));
    EXPECT_EQ(PileText(*Col(6)), "8c 7h");
    EXPECT_TRUE(Cell(2)->IsEmpty());
}

TEST_F(FreecellTest, ACellToCellMoveEarnsNothingAndIsRecorded)
{
    Empty();
    SetPileText(*Cell(0), "Qs");
    V().m_score = 30;
    Drag(V(), Top(Cell(0)), Top(Cell(3)));
    EXPECT_EQ(PileText(*Cell(3)), "Qs");
    EXPECT_TRUE(Cell(0)->IsEmpty());
    EXPECT_EQ(V().m_score, 30);
    ASSERT_EQ(V().m_undo.size(), 1u);
    const CCardMove& move = *V().m_undo.back();
    EXPECT_EQ(move.m_kind, MOVE_RUN);
    EXPECT_EQ(move.m_count, 1);
    EXPECT_EQ(move.m_from, Cell(0));
    EXPECT_EQ(move.m_to, Cell(3));

    V().OnUndo();
    EXPECT_EQ(PileText(*Cell(0)), "Qs");
    EXPECT_TRUE(Cell(3)->IsEmpty());
}

TEST_F(FreecellTest, HomesBuildUpBySuitForTenEach)
{
    Empty();
    SetPileText(*Col(0), "2d 2h Ah");
    Drag(V(), Top(Col(0)), Top(Home(1)));
    EXPECT_EQ(PileText(*Home(1)), "Ah");
    EXPECT_EQ(V().m_score, 10);
    Drag(V(), Top(Col(0)), Top(Home(1)));
    EXPECT_EQ(PileText(*Home(1)), "Ah 2h");
    EXPECT_EQ(V().m_score, 20);
    // The two of diamonds fits neither the hearts nor an empty home.
    Drag(V(), Top(Col(0)), Top(Home(1)));
    Drag(V(), Top(Col(0)), Top(Home(3)));
    EXPECT_EQ(PileText(*Col(0)), "2d");
    EXPECT_EQ(PileText(*Home(1)), "Ah 2h");
    EXPECT_TRUE(Home(3)->IsEmpty());
    EXPECT_EQ(V().m_score, 20);
    EXPECT_EQ(V().m_undo.size(), 2u);
    EXPECT_EQ(V().m_startTick, kStartTick);
}

// A run whose bottom card fits the home stays where it is; its top card alone goes.
TEST_F(FreecellTest, AHomeRefusesARun)
{
    Empty();
    SetPileText(*Home(0), "As");
    SetPileText(*Col(4), "Kd 2s Ah");
    Drag(V(), At(Col(4), 1), Top(Home(0)));
    EXPECT_EQ(PileText(*Home(0)), "As");
    EXPECT_EQ(PileText(*Col(4)), "Kd 2s Ah");
    EXPECT_EQ(V().m_score, 0);
    EXPECT_TRUE(V().m_undo.empty());

    Drag(V(), Top(Col(4)), Top(Home(1)));
    Drag(V(), Top(Col(4)), Top(Home(0)));
    EXPECT_EQ(PileText(*Home(0)), "As 2s");
    EXPECT_EQ(PileText(*Home(1)), "Ah");
    EXPECT_EQ(V().m_score, 20);
}

// A press and release at the same point drop nothing, though the piles beside would take the
// cards: the drag area does not reach them.
TEST_F(FreecellTest, APressAndReleaseInPlaceMoveNothing)
{
    Empty();
    SetPileText(*Col(0), "Qd");
    SetPileText(*Col(1), "Kc Qh Js");
    SetPileText(*Col(2), "Ks");
    SetPileText(*Cell(1), "Ac");
    const std::vector<std::string> before = Table();
    const CPoint places[] = {Top(Col(1)), At(Col(1), 1), At(Col(1), 0), Top(Cell(1)), Top(Col(0))};
    for (const CPoint& p : places) {
        Click(V(), p);
        EXPECT_EQ(Table(), before) << p.x << "," << p.y;
        EXPECT_FALSE(V().m_dragging);
    }
    EXPECT_TRUE(V().m_undo.empty());
    EXPECT_EQ(V().m_score, 0);
    for (auto& pile : V().m_piles)
        for (auto& card : pile->m_cards) EXPECT_FALSE(card->IsLifted());
}

// A double-click sends a cell's card or a column's top card to the first home that takes it, for
// ten points and a record that undo takes back; a lower column card stays.
TEST_F(FreecellTest, ADoubleClickSendsACardHome)
{
    Empty();
    SetPileText(*Cell(2), "Ad");
    SetPileText(*Home(0), "Ac");
    DoubleClick(V(), Top(Cell(2)));
    EXPECT_EQ(PileText(*Home(1)), "Ad");
    EXPECT_TRUE(Cell(2)->IsEmpty());
    EXPECT_EQ(V().m_score, 10);
    ASSERT_EQ(V().m_undo.size(), 1u);
    EXPECT_EQ(V().m_undo.back()->m_kind, MOVE_DEAL);
    EXPECT_EQ(V().m_undo.back()->m_from, Cell(2));
    EXPECT_EQ(V().m_undo.back()->m_to, Home(1));

    SetPileText(*Col(4), "2c 2d");
    DoubleClick(V(), At(Col(4), 0));
    EXPECT_EQ(PileText(*Col(4)), "2c 2d");
    DoubleClick(V(), Top(Col(4)));
    EXPECT_EQ(PileText(*Home(1)), "Ad 2d");
    DoubleClick(V(), Top(Col(4)));
    EXPECT_EQ(PileText(*Home(0)), "Ac 2c");
    EXPECT_EQ(V().m_score, 30);

    // Nothing leaves a home by a double-click either.
    DoubleClick(V(), Top(Home(0)));
    EXPECT_EQ(PileText(*Home(0)), "Ac 2c");

    V().OnUndo();
    V().OnUndo();
    V().OnUndo();
    EXPECT_EQ(PileText(*Cell(2)), "Ad");
    EXPECT_EQ(PileText(*Col(4)), "2c 2d");
    EXPECT_EQ(PileText(*Home(0)), "Ac");
    EXPECT_EQ(V().m_score, 30);
}

// A menu opened from the keyboard while the button is held takes the release: the next press ends
// that drag where it lies, and a double-click that comes instead leaves the lifted run intact.
TEST_F(FreecellTest, APressOrDoubleClickEndsADragWhoseReleaseNeverCame)
{
    Empty();
    SetPileText(*Col(0), "Kc Qd");
    SetPileText(*Col(3), "Ah");
    SetPileText(*Cell(0), "5s");
    V().OnLButtonDown(0, At(Col(0), 0));
    V().OnMouseMove(0, CPoint(400, 300));
    ASSERT_TRUE(V().m_dragging);
    V().OnLButtonDblClk(0, Top(Col(3)));
    V().OnLButtonUp(0, Top(Col(3)));
    EXPECT_EQ(PileText(*Home(0)), "Ah");
    EXPECT_EQ(PileText(*Col(0)), "Kc Qd");
    EXPECT_TRUE(Col(3)->IsEmpty());
    EXPECT_FALSE(V().m_dragging);

    V().OnLButtonDown(0, At(Col(0), 0));
    V().OnMouseMove(0, CPoint(400, 300));
    Drag(V(), Top(Cell(0)), Top(Col(0)));
    EXPECT_EQ(PileText(*Col(0)), "Kc Qd");
    EXPECT_EQ(PileText(*Cell(0)), "5s");
    EXPECT_FALSE(V().m_dragging);
    for (auto& pile : V().m_piles)
        for (auto& card : pile->m_cards) EXPECT_FALSE(card->IsLifted());
}

// The window's events and the menu commands reach the handlers through the message map.
TEST_F(FreecellTest, TheMessageMapRoutesEventsAndCommands)
{
    Empty();
    SetPileText(*Col(0), "Ac 9d");
    const CPoint top = Top(Col(0));
    ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonDown, 0, top));
    EXPECT_TRUE(V().m_dragging);
    ASSERT_TRUE(V().DispatchPoint(MsgKind::MouseMove, 0, Top(Cell(0))));
    EXPECT_EQ(V().m_dragPoint, Top(Cell(0)));
    ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonUp, 0, Top(Cell(0))));
    EXPECT_EQ(PileText(*Cell(0)), "9d");
    const CPoint ace = Top(Col(0));
    V().DispatchPoint(MsgKind::LButtonDown, 0, ace);
    V().DispatchPoint(MsgKind::LButtonUp, 0, ace);
    ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonDblClk, 0, ace));
    EXPECT_EQ(PileText(*Home(0)), "Ac");

    CCmdUI ui;
    ui.m_nID = ID_GAME_UNDO;
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_UNDO, &ui));
    EXPECT_TRUE(ui.m_bEnabled);
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_UNDO, nullptr));
    EXPECT_EQ(PileText(*Col(0)), "Ac");

    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_NEW, nullptr));
    EXPECT_EQ(CountCards(V()), 52);
    EXPECT_EQ(Col(0)->GetCount(), 7);
    ui = CCmdUI();
    ui.m_nID = ID_GAME_UNDO;
    V().OnCmdMsg(ID_GAME_UNDO, &ui);
    EXPECT_FALSE(ui.m_bEnabled);
    EXPECT_TRUE(V().DispatchTimer(ID_CLOCK_TIMER));
    EXPECT_TRUE(V().DispatchSize(0, 800, 600));
    platform::testing::AnswerDialog([](CDialog& list) { list.ClickButton(IDOK); });
    ASSERT_TRUE(V().OnCmdMsg(ID_VIEW_HISCORES, nullptr));
    ASSERT_FALSE(platform::testing::ShownModals().empty());
    EXPECT_EQ(platform::testing::ShownModals().back().type, static_cast<unsigned>(IDD_HISCORES));
}

// Three homes full, the spades at the queen: the king of spades waits in a cell or on a column.
class FreecellEndTest : public FreecellTest {
protected:
    void SetUpLastCard(CPile* where)
    {
        Empty();
        SetPileText(*Home(0), kClubs);
        SetPileText(*Home(1), kDiamonds);
        SetPileText(*Home(2), kHearts);
        SetPileText(*Home(3), kSpadesToQueen);
        SetPileText(*where, "Ks");
        V().m_score = 300;
        V().m_undo.clear();
    }
};

TEST_F(FreecellEndTest, TheFiftySecondCardHomeWinsTheDeal)
{
    HiScoreTableGuard scores(theApp.m_hiScoreTables[4]);
    scores.FillUnbeatable();

    // By a drag from a column, answered No: the table stays, frozen.
    SetUpLastCard(Col(7));
    V().OnLButtonDown(0, Top(Col(7)));  // starts the clock at kStartTick
    platform::testing::SetTickCount(kStartTick + 100999);
    platform::testing::AnswerMessageBox(IDNO);
    const CPoint home = Top(Home(3));
    V().OnMouseMove(0, home);
    V().OnLButtonUp(0, home);
    ASSERT_EQ(Home(3)->GetCount(), 13);
    EXPECT_TRUE(V().m_gameOver);
    // 300 + 10 for the home, - 2 for the ten seconds gone by, + 5000 - 8 * 100.
    EXPECT_EQ(V().m_score, 300 + 10 - 2 + 4200);
    const auto& shown = platform::testing::ShownModals();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].texts.at(0), "You did it!\nin 100 seconds\nScore:" + std::to_string(V().m_score) +
                                        "\n\nStart new game?");
    EXPECT_TRUE(V().m_undo.empty());
    SetPileText(*Col(0), "Qh");
    Drag(V(), Top(Col(0)), Top(Cell(0)));
    EXPECT_EQ(PileText(*Col(0)), "Qh") << "a won deal is frozen";
    platform::testing::SetTickCount(kStartTick);

    // One card short of the win, nothing ends.
    SetUpLastCard(Cell(0));
    V().m_gameOver = FALSE;
    SetPileText(*Home(2), "Ah 2h 3h 4h 5h 6h 7h 8h 9h Th Jh Qh");
    SetPileText(*Cell(3), "Kh");
    DoubleClick(V(), Top(Cell(0)));
    EXPECT_FALSE(V().m_gameOver);
    EXPECT_EQ(platform::testing::ShownModals().size(), 1u);

    // By a double-click from a cell, answered Yes: a new deal follows the double-click's event.
    platform::testing::AnswerMessageBox(IDYES);
    DoubleClick(V(), Top(Cell(3)));
    EXPECT_TRUE(V().m_gameOver);
    EXPECT_EQ(platform::testing::ShownModals().size(), 2u);
    QCoreApplication::processEvents();
    EXPECT_FALSE(V().m_gameOver);
    EXPECT_EQ(Col(0)->GetCount(), 7);
    EXPECT_TRUE(Home(3)->IsEmpty());
    EXPECT_EQ(V().m_score, 0);
    EXPECT_EQ(platform::testing::UnansweredCount(), 0);
}

// ---- A whole deal, found by the solver and played through the view ----------------------------

// Seeds are cheap: deal until the solver wins one, then play its line through the view's handlers
// (runs, cells and homes by drags), checking after each move that the table is where the solver
// says. The won deal takes its time bonus and enters the Freecell hi-score table under the name
// typed into the prompt.
TEST_F(FreecellTest, WinsASeededDealAndEntersTheHiScores)
{
    HiScoreWinScript scores(theApp.m_hiScoreTables[4], "freecell-win-scores", "Celia");

    std::vector<solver::Move> line;
    const unsigned seed = FirstSolvedSeed(V(), 50, 2000, &line);
    ASSERT_NE(seed, 0u) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed));

    platform::testing::SetTickCount(kStartTick);
    int scoreBeforeLast = 0;
    CMouseMoves mouse(V());
    EXPECT_TRUE(PlaySolverLine(V(), mouse, line, [&](std::size_t i) {
        if (i + 1 == line.size()) {
            platform::testing::SetTickCount(kStartTick + 100999);
            scoreBeforeLast = V().m_score;
        }
    }));

    EXPECT_TRUE(V().m_gameOver);
    for (CPile* home : V().m_homes) EXPECT_EQ(home->GetCount(), 13);
    // 51 cards home before the last, ten points each and no penalty while the clock stood still;
    // the last card's ten, the penalty for the time gone by, and 5000 - 8 * 100.
    EXPECT_EQ(scoreBeforeLast, 510);
    EXPECT_EQ(V().m_score, 510 + 10 - 2 + 4200);

    scores.ExpectEntered(V().m_score, 100);
}

// A player who presses, drags, double-clicks, undoes and deals again at random places, the
// commands also with the button held, and wins now and then: the table stays one whole deck, the homes build up by suit, a cell
// never holds two cards, and nothing stays lifted once the drag is over.
TEST_F(FreecellTest, RandomPlayKeepsTheTableWhole)
{
    HiScoreTableGuard scores(theApp.m_hiScoreTables[4]);
    scores.FillUnbeatable();
    std::mt19937 random(13);
    const auto point = [&random] {
        return CPoint(std::uniform_int_distribution<int>(-10, 810)(random),
                      std::uniform_int_distribution<int>(-10, 610)(random));
    };
    const auto check = [this](int step) {
        ASSERT_EQ(CountCards(V()), 52) << "step " << step;
        std::vector<bool> seen(52, false);
        int lifted = 0;
        for (auto& pile : V().m_piles) {
            for (auto& card : pile->m_cards) {
                ASSERT_FALSE(seen[card->m_value]) << "step " << step << ": " << testsupport::CardText(card->m_value);
                seen[card->m_value] = true;
                lifted += card->IsLifted() ? 1 : 0;
            }
        }
        EXPECT_EQ(lifted, V().m_dragging ? 1 : 0) << "step " << step;
        for (CPile* cell : V().m_cells) EXPECT_LE(cell->GetCount(), 1) << "step " << step;
        for (CPile* home : V().m_homes) {
            int expected = home->IsEmpty() ? 0 : home->m_cards.front()->m_value;
            EXPECT_EQ(expected % 13, 0) << "step " << step << ": " << PileText(*home);
            for (auto& card : home->m_cards) EXPECT_EQ(card->m_value, expected++) << "step " << step;
        }
    };
    std::vector<CPile*> piles;
    for (auto& pile : V().m_piles) piles.push_back(pile.get());
    for (int step = 0; step < 20000; ++step) {
        switch (std::uniform_int_distribution<int>(0, 15)(random)) {
        case 0: case 1: case 2: V().OnLButtonDown(0, point()); break;
        case 3: case 4: V().OnMouseMove(0, point()); break;
        case 5: case 6: V().OnLButtonUp(0, point()); break;
        case 7: V().OnLButtonDblClk(0, point()); break;
        case 8: V().OnUndo(); break;
        default: {
            // A legal move now and then, so that the table gets played; rarely a new deal.
            if (random() % 300 == 0) {
                V().OnNewGame();
                break;
            }
            const std::vector<solver::Move> moves = solver::LegalMoves(SolverPosition(V()));
            if (moves.empty() || V().m_dragging) break;
            const solver::Move& m = moves[random() % moves.size()];
            CPile* from = piles[m.from];
            if (piles[m.to]->m_kind == PILE_SINGLE && random() % 2)
                DoubleClick(V(), Top(from));
            else
                DragOnto(from, from->GetCount() - m.count, piles[m.to]);
            break;
        }
        }
        LayoutAll(V());
        check(step);
        if (HasFatalFailure()) return;
        if (platform::testing::PendingAnswerCount() == 0) platform::testing::AnswerMessageBox(IDNO);
    }
}

}  // namespace
