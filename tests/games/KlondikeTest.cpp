// Klondike through the view's own handlers: presses, releases, double-clicks and drags at card
// positions, with the tick and modal seams for the clock and the end of a deal.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "games/Solitaire.h"
#include "res/resource.h"
#include "support/PileText.h"
#include "tests/games/SolverMoves.h"
#include "tests/games/TableDriver.h"

using namespace gamestest;
using testsupport::CardText;
using testsupport::PileText;
using testsupport::SetPileText;

namespace {

constexpr DWORD kStartTick = 1000000;

class KlondikeTest : public ::testing::Test {
protected:
    KlondikeTest()
    {
        platform::testing::SetTickCount(kStartTick);
        CPile::SeedShufflesFrom(1);
        m_view = std::make_unique<CSolitaire>();
        m_view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
        LayoutAll(*m_view);
    }
    ~KlondikeTest() override
    {
        m_view.reset();
        theApp.m_bAutoFlip = m_autoFlip;
    }

    CSolitaire& V() { return *m_view; }
    CPile* Col(int i) { return m_view->m_columns[i]; }
    CPile* Home(int i) { return m_view->m_homes[i]; }
    CPoint Top(CPile* pile) { return TopPoint(*m_view, pile); }
    // Empties the table, so that a test lays out only the cards it needs.
    void Empty() { ClearPiles(*m_view); }
    // A home of one suit from the ace up to 'count' cards.
    static std::string HomeRun(char suit, int count)
    {
        static const char ranks[] = "A23456789TJQK";
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i) text += ' ';
            text += ranks[i];
            text += suit;
        }
        return text;
    }

    SeamGuard m_seams;
    BOOL m_autoFlip = theApp.m_bAutoFlip;
    std::unique_ptr<CSolitaire> m_view;
};

TEST_F(KlondikeTest, DealsSevenColumnsWithOnlyTheTopFaceUp)
{
    EXPECT_EQ(V().m_gameName, "Klondike");
    EXPECT_EQ(V().m_bkColor, RGB(0, 127, 0));
    EXPECT_EQ(V().m_hiScores, &theApp.m_hiScoreTables[0]);
    EXPECT_EQ(V().m_firstHome.Get(), Home(0));

    EXPECT_EQ(V().m_stock->GetCount(), 24);
    EXPECT_TRUE(V().m_waste->IsEmpty());
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(Col(i)->GetCount(), i + 1) << "column " << i;
        int faceUp = 0;
        for (auto& card : Col(i)->m_cards) faceUp += card->IsFaceDown() ? 0 : 1;
        EXPECT_EQ(faceUp, 1) << "column " << i;
        EXPECT_FALSE(Col(i)->GetTop()->IsFaceDown()) << "column " << i;
    }
    for (CPile* home : V().m_homes) EXPECT_TRUE(home->IsEmpty());
    EXPECT_TRUE(V().m_undo.empty());
    EXPECT_EQ(V().m_score, 0);
}

// The cards go out row by row from the stock's top: row r gives one card to each column c >= r.
TEST_F(KlondikeTest, DealsRowByRowFromTheStocksTop)
{
    CPile shuffled(PILE_STOCK);
    CPile::SeedShufflesFrom(42);
    shuffled.Fill(1, 15, -1);
    shuffled.Shuffle();
    std::vector<int> order;  // top first
    for (auto it = shuffled.m_cards.rbegin(); it != shuffled.m_cards.rend(); ++it) order.push_back((*it)->m_value);

    CPile::SeedShufflesFrom(42);
    V().OnNewGame();

    std::vector<std::vector<int>> expected(7);
    size_t next = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = r; c < 7; ++c) expected[c].push_back(order[next++]);
    for (int c = 0; c < 7; ++c) {
        std::vector<int> got;
        for (auto& card : Col(c)->m_cards) got.push_back(card->m_value);
        EXPECT_EQ(got, expected[c]) << "column " << c;
    }
    std::vector<int> stock;  // top first
    for (auto it = V().m_stock->m_cards.rbegin(); it != V().m_stock->m_cards.rend(); ++it)
        stock.push_back((*it)->m_value);
    EXPECT_EQ(stock, std::vector<int>(order.begin() + 28, order.end()));
}

TEST_F(KlondikeTest, LaysOutTheTableFromTheClientArea)
{
    EXPECT_EQ(V().m_stock->m_rect, CRect(29, 19, 100, 115));
    EXPECT_EQ(V().m_waste->m_rect, CRect(135, 19, 251, 115));
    const int homeX[] = {347, 453, 559, 665};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Home(i)->m_rect, CRect(homeX[i], 19, homeX[i] + 71, 115)) << i;
    for (int i = 0; i < 7; ++i) {
        const int x = 29 + 106 * i;
        EXPECT_EQ(Col(i)->m_rect, CRect(x, 134, x + 71, 600)) << i;
    }

    // A narrow window keeps the piles a card and two pixels apart, two pixels from the left.
    V().MoveWindow(CRect(0, 0, 300, 400));
    V().OnSize(0, 300, 400);
    EXPECT_EQ(Col(1)->m_rect.left, 2 + 73);
    EXPECT_EQ(Col(0)->m_rect.left, 2);
    EXPECT_EQ(Col(0)->m_rect.bottom, 400);
}

TEST_F(KlondikeTest, LayoutNamesTheDocument)
{
    CDocument doc;
    V().SetDocument(&doc);
    V().OnSize(0, 800, 600);
    EXPECT_EQ(doc.GetTitle(), "Klondike");
    V().SetDocument(nullptr);
}

// A turn marks every older waste card and fans only the cards it brings, three or what is left.
TEST_F(KlondikeTest, TurnsThreeOrWhatIsLeft)
{
    struct Case { const char* stock; const char* wasteBefore; const char* wasteAfter; };
    const Case cases[] = {
        {"2c 3c 4c 5c", "Kh Qh", "Kh* Qh* 5c 4c 3c"},
        {"4c 5c", "Kh* Qh Jh", "Kh* Qh* Jh* 5c 4c"},
        {"5c", "Kh", "Kh* 5c"},
        {"5c", "", "5c"},
    };
    for (const Case& c : cases) {
        Empty();
        SetPileText(*V().m_stock, c.stock);
        SetPileText(*V().m_waste, c.wasteBefore);
        V().m_undo.clear();
        Click(V(), Top(V().m_stock));
        EXPECT_EQ(PileText(*V().m_waste), c.wasteAfter) << c.stock;
        ASSERT_EQ(V().m_undo.size(), 1u);
        EXPECT_EQ(V().m_undo.back()->m_kind, MOVE_DEAL);
        EXPECT_EQ(V().m_score, 0);
    }
}

TEST_F(KlondikeTest, AnEmptyStockAndWasteTurnNothing)
{
    Empty();
    Click(V(), Top(V().m_stock));
    EXPECT_TRUE(V().m_undo.empty());
    EXPECT_TRUE(V().m_waste->IsEmpty());
    EXPECT_NE(V().m_startTick, 0u) << "a press on an empty pile still starts the clock";
}

TEST_F(KlondikeTest, ThePassBackBringsTheSameCardsUpAgain)
{
    Click(V(), Top(V().m_stock));
    const std::string firstTurn = PileText(*V().m_waste);
    for (int i = 1; i < 8; ++i) Click(V(), Top(V().m_stock));
    ASSERT_TRUE(V().m_stock->IsEmpty());
    ASSERT_EQ(V().m_waste->GetCount(), 24);

    Click(V(), Top(V().m_stock));  // the pass back
    EXPECT_EQ(V().m_stock->GetCount(), 24);
    EXPECT_TRUE(V().m_waste->IsEmpty());

    Click(V(), Top(V().m_stock));
    EXPECT_EQ(PileText(*V().m_waste), firstTurn);
    EXPECT_EQ(V().m_undo.size(), 10u);
    EXPECT_EQ(V().m_score, 0);
}

TEST_F(KlondikeTest, ADoubleClickOnTheStockTurnsTwice)
{
    DoubleClick(V(), Top(V().m_stock));
    EXPECT_EQ(V().m_waste->GetCount(), 6);
    EXPECT_EQ(V().m_stock->GetCount(), 18);
}

// The drop rules: kings alone start columns, aces alone start homes, any empty home will do.
TEST_F(KlondikeTest, DropRules)
{
    struct Case { const char* card; int count; int kind; const char* target; int expected; };
    const Case cases[] = {
        {"Kh", 1, PILE_COLUMN, "", 1},
        {"Qh", 1, PILE_COLUMN, "", 0},
        {"Ah", 1, PILE_COLUMN, "", 0},
        {"Jh", 3, PILE_COLUMN, "Qs", 1},
        {"Jh", 1, PILE_COLUMN, "Qc", 1},
        {"Jh", 1, PILE_COLUMN, "Qd", 0},   // same colour
        {"Th", 1, PILE_COLUMN, "Qs", 0},   // two ranks lower
        {"Kh", 1, PILE_COLUMN, "As", 0},   // no wrap from ace to king
        {"Ac", 1, PILE_SINGLE, "", 11},
        {"As", 1, PILE_SINGLE, "", 11},
        {"2c", 1, PILE_SINGLE, "", 0},
        {"2c", 1, PILE_SINGLE, "Ac", 11},
        {"2d", 1, PILE_SINGLE, "Ac", 0},   // another suit
        {"3c", 1, PILE_SINGLE, "Ac", 0},
        {"Ad", 1, PILE_SINGLE, "Kc", 0},   // the next value, but a new suit
        {"Ac", 1, PILE_SINGLE, "Ad", 0},
        {"2c", 2, PILE_SINGLE, "Ac", 0},   // a home takes a card dragged alone
        {"Kh", 1, PILE_ROW, "", 0},
        {"Kh", 1, PILE_STOCK, "", 0},
    };
    for (const Case& c : cases) {
        auto target = testsupport::MakePile(c.kind, c.target);
        CCard card(testsupport::CardValue(c.card));
        EXPECT_EQ(V().CanDrop(&card, c.count, target.get()), c.expected)
            << c.card << " x" << c.count << " onto " << c.target << " (kind " << c.kind << ")";
    }
}

TEST_F(KlondikeTest, AnyAceStartsAnyEmptyHomeAndScoresTen)
{
    Empty();
    SetPileText(*Home(0), "Ac");
    SetPileText(*Col(0), "Ad");
    Drag(V(), Top(Col(0)), Top(Home(2)));
    EXPECT_EQ(PileText(*Home(2)), "Ad");
    EXPECT_EQ(V().m_score, 10);
}

// The point lies over a lower card of the target column; the drop is judged by the top card.
TEST_F(KlondikeTest, AColumnDropIsJudgedByItsTopCard)
{
    struct Case { const char* dragged; bool accepted; };
    const Case cases[] = {{"Jh", true}, {"8d", false}};
    for (const Case& c : cases) {
        Empty();
        SetPileText(*Col(0), c.dragged);
        SetPileText(*Col(3), "9s Kd Qc");
        LayoutAll(V());
        const CPoint overLowest = CardPoint(Col(3)->m_cards.front().get());
        Drag(V(), Top(Col(0)), overLowest);
        EXPECT_EQ(PileText(*Col(3)), c.accepted ? std::string("9s Kd Qc ") + c.dragged : "9s Kd Qc") << c.dragged;
        EXPECT_EQ(Col(0)->GetCount(), c.accepted ? 0 : 1) << c.dragged;
        EXPECT_FALSE(Col(c.accepted ? 3 : 0)->GetTop()->IsLifted());
        EXPECT_FALSE(V().m_dragging);
    }
}

// The dragged card overlaps column 1 and is released over column 2: both would take it, and the
// earlier one in table order does.
TEST_F(KlondikeTest, TheFirstAcceptingPileInTableOrderTakesTheDrop)
{
    Empty();
    SetPileText(*Col(1), "8h");
    SetPileText(*Col(2), "8d");
    SetPileText(*Col(5), "7s");
    LayoutAll(V());
    const CCard* card = Col(5)->GetTop();
    const CPoint from(card->m_rect.left + 50, card->m_rect.top + 10);
    // The card's left edge ends 5 pixels inside column 1; the point lies in column 2.
    const CPoint to(Col(1)->m_rect.right - 5 + 50, Col(2)->GetTop()->m_rect.top + 10);
    ASSERT_TRUE(Col(2)->m_rect.PtInRect(to));
    Drag(V(), from, to);
    EXPECT_EQ(PileText(*Col(1)), "8h 7s");
    EXPECT_EQ(PileText(*Col(2)), "8d");
}

TEST_F(KlondikeTest, AnAceMovedBetweenEmptyHomesScoresEachTime)
{
    Empty();
    SetPileText(*Home(0), "Ah");
    Drag(V(), Top(Home(0)), Top(Home(1)));
    EXPECT_EQ(PileText(*Home(1)), "Ah");
    Drag(V(), Top(Home(1)), Top(Home(3)));
    EXPECT_EQ(PileText(*Home(3)), "Ah");
    EXPECT_EQ(V().m_score, 20);
}

TEST_F(KlondikeTest, AHomeRefusesARunAndTakesTheCardAlone)
{
    Empty();
    SetPileText(*Home(0), "Ah");
    SetPileText(*Col(0), "2h 9s");
    LayoutAll(V());
    Drag(V(), CardPoint(Col(0)->m_cards.front().get()), Top(Home(0)));
    EXPECT_EQ(PileText(*Home(0)), "Ah");
    EXPECT_EQ(PileText(*Col(0)), "2h 9s");
    EXPECT_EQ(V().m_score, 0);

    Col(0)->m_cards.pop_back();
    Drag(V(), Top(Col(0)), Top(Home(0)));
    EXPECT_EQ(PileText(*Home(0)), "Ah 2h");
    EXPECT_EQ(V().m_score, 10);
}

// With Auto flip off nothing turns a card by itself: a stacked waste card dragged to a column
// would otherwise show its back there.
TEST_F(KlondikeTest, AWasteCardLosesItsStackingMarkWhenDragged)
{
    theApp.m_bAutoFlip = FALSE;
    Empty();
    SetPileText(*V().m_waste, "2s* 8h*");
    SetPileText(*Col(4), "9c");
    SetPileText(*Home(0), "As");
    Drag(V(), Top(V().m_waste), Top(Col(4)));
    EXPECT_EQ(PileText(*Col(4)), "9c 8h");
    Drag(V(), Top(V().m_waste), Top(Home(0)));
    EXPECT_EQ(PileText(*Home(0)), "As 2s");
}

// A menu opened from the keyboard while the button is held takes the release, so the view sees a
// new press with the old cards still lifted. That drag ends where it lies; the press then does
// what it always does.
TEST_F(KlondikeTest, APressEndsADragWhoseReleaseNeverCame)
{
    Empty();
    SetPileText(*Col(0), "Kc");
    SetPileText(*Col(3), "9h");
    SetPileText(*Col(5), "Ts");
    V().OnLButtonDown(0, Top(Col(0)));
    V().OnMouseMove(0, CPoint(300, 350));
    ASSERT_TRUE(V().m_dragging);

    Drag(V(), Top(Col(3)), Top(Col(5)));
    EXPECT_EQ(PileText(*Col(0)), "Kc");
    EXPECT_EQ(PileText(*Col(5)), "Ts 9h");
    EXPECT_FALSE(V().m_dragging);
}

// The second press of a double-click can be the first event after a lost release as well: the
// drag ends where it lies (no card stays lifted for good) and the double-click does its work.
TEST_F(KlondikeTest, ADoubleClickEndsADragWhoseReleaseNeverCame)
{
    Empty();
    SetPileText(*Col(0), "Kc");
    SetPileText(*Col(3), "Ah");
    V().OnLButtonDown(0, Top(Col(0)));
    V().OnMouseMove(0, CPoint(300, 350));
    ASSERT_TRUE(V().m_dragging);

    V().OnLButtonDblClk(0, Top(Col(3)));
    V().OnLButtonUp(0, Top(Col(3)));
    EXPECT_FALSE(V().m_dragging);
    EXPECT_EQ(PileText(*Col(0)), "Kc");
    EXPECT_FALSE(Col(0)->GetTop()->IsLifted());
    EXPECT_EQ(PileText(*Home(0)), "Ah");
    EXPECT_EQ(V().m_score, 10);
}

TEST_F(KlondikeTest, TurningAFaceDownCardScoresFiveAndUndoKeepsThePoints)
{
    theApp.m_bAutoFlip = FALSE;
    Empty();
    SetPileText(*Col(2), "Kc* 7h*");
    V().OnLButtonDown(0, Top(Col(2)));
    EXPECT_FALSE(V().m_dragging) << "a turn lifts nothing";
    V().OnLButtonUp(0, Top(Col(2)));
    EXPECT_EQ(PileText(*Col(2)), "Kc* 7h");
    EXPECT_EQ(V().m_score, 5);
    ASSERT_EQ(V().m_undo.size(), 1u);
    EXPECT_EQ(V().m_undo.back()->m_kind, MOVE_TURN);
    EXPECT_EQ(V().m_undo.back()->m_from, Col(2));

    V().OnUndo();
    EXPECT_EQ(PileText(*Col(2)), "Kc* 7h*");
    EXPECT_EQ(V().m_score, 5);
    EXPECT_TRUE(V().m_undo.empty());
}

TEST_F(KlondikeTest, ADoubleClickTurnsAFaceDownCardAndSendsItHome)
{
    theApp.m_bAutoFlip = FALSE;
    Empty();
    SetPileText(*Col(0), "5d Ac*");
    DoubleClick(V(), Top(Col(0)));
    EXPECT_EQ(PileText(*Home(0)), "Ac");
    EXPECT_EQ(PileText(*Col(0)), "5d");
    EXPECT_EQ(V().m_score, 15);
}

// After an undo that touches the waste, it shows its top three cards fanned, as after a turn.
TEST_F(KlondikeTest, UndoFansTheWastesTopThree)
{
    // An undone turn: the three cards before it come back fanned although they were stacked.
    Click(V(), Top(V().m_stock));
    const std::string afterFirst = PileText(*V().m_waste);
    Click(V(), Top(V().m_stock));
    V().OnUndo();
    EXPECT_EQ(PileText(*V().m_waste), afterFirst);
    EXPECT_EQ(V().m_stock->GetCount(), 21);

    // An undone pass back.
    for (int i = 1; i < 8; ++i) Click(V(), Top(V().m_stock));
    const std::string fullWaste = PileText(*V().m_waste);
    Click(V(), Top(V().m_stock));
    ASSERT_TRUE(V().m_waste->IsEmpty());
    V().OnUndo();
    EXPECT_EQ(PileText(*V().m_waste), fullWaste);

    // An undone double-click from a waste whose last turn was partly played.
    Empty();
    V().m_undo.clear();
    SetPileText(*V().m_waste, "9s* 8h* 7d Ac");
    DoubleClick(V(), Top(V().m_waste));
    ASSERT_EQ(PileText(*Home(0)), "Ac");
    V().OnUndo();
    EXPECT_EQ(PileText(*V().m_waste), "9s* 8h 7d Ac");
    EXPECT_EQ(V().m_score, 10);
}

TEST_F(KlondikeTest, UndoOfAColumnMoveLeavesTheWasteAlone)
{
    Empty();
    SetPileText(*V().m_waste, "9s* 8h* 7d");
    SetPileText(*Col(0), "Kc Qh");
    SetPileText(*Col(1), "Js");
    Drag(V(), Top(Col(1)), Top(Col(0)));
    ASSERT_EQ(PileText(*Col(0)), "Kc Qh Js");
    V().OnUndo();
    EXPECT_EQ(PileText(*Col(1)), "Js");
    EXPECT_EQ(PileText(*V().m_waste), "9s* 8h* 7d");
}

// The window's events and the menu commands reach the handlers through the message map.
TEST_F(KlondikeTest, TheMessageMapRoutesEventsAndCommands)
{
    ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonDown, 0, Top(V().m_stock)));
    V().DispatchPoint(MsgKind::LButtonUp, 0, Top(V().m_stock));
    ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonDblClk, 0, Top(V().m_stock)));
    EXPECT_EQ(V().m_waste->GetCount(), 6);

    CCmdUI ui;
    ui.m_nID = ID_GAME_UNDO;
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_UNDO, &ui));
    EXPECT_TRUE(ui.m_bEnabled);
    // Klondike's own undo: the first turn's cards come back fanned.
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_UNDO, nullptr));
    EXPECT_EQ(V().m_waste->GetCount(), 3);
    for (auto& card : V().m_waste->m_cards) EXPECT_FALSE(card->IsFaceDown());

    V().m_score = 40;
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_NEW, nullptr));
    EXPECT_EQ(V().m_stock->GetCount(), 24);
    EXPECT_EQ(V().m_score, 0);
    ui = CCmdUI();
    ui.m_nID = ID_GAME_UNDO;
    V().OnCmdMsg(ID_GAME_UNDO, &ui);
    EXPECT_FALSE(ui.m_bEnabled);
    EXPECT_TRUE(V().DispatchTimer(ID_CLOCK_TIMER));
    EXPECT_TRUE(V().DispatchSize(0, 800, 600));
}

// Three full homes and the fourth one card short; the king of spades waits on a column.
class KlondikeEndTest : public KlondikeTest {
protected:
    void SetUpLastCard(const char* where)
    {
        Empty();
        SetPileText(*Home(0), HomeRun('c', 13));
        SetPileText(*Home(1), HomeRun('d', 13));
        SetPileText(*Home(2), HomeRun('h', 13));
        SetPileText(*Home(3), HomeRun('s', 12));
        SetPileText(*Col(6), where);
        V().m_score = 300;
    }
};

TEST_F(KlondikeEndTest, AWonDealAnsweredNoStaysFrozen)
{
    HiScoreTableGuard scores(theApp.m_hiScoreTables[0]);
    scores.FillUnbeatable();
    SetUpLastCard("Ks");

    V().OnLButtonDown(0, Top(Col(6)));  // starts the clock at kStartTick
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
    EXPECT_EQ(platform::testing::UnansweredCount(), 0);
    EXPECT_TRUE(V().m_undo.empty());

    // Frozen: the stock does not turn, nothing lifts, nothing goes home.
    SetPileText(*V().m_stock, "2c 3c");
    Click(V(), Top(V().m_stock));
    EXPECT_EQ(V().m_stock->GetCount(), 2);
    V().OnLButtonDown(0, Top(Home(3)));
    EXPECT_FALSE(V().m_dragging);
    EXPECT_TRUE(V().m_undo.empty());
}

// Yes deals again: at once after a drop, after the event for a double-click (it posts the command).
TEST_F(KlondikeEndTest, AWonDealAnsweredYesDealsAgain)
{
    HiScoreTableGuard scores(theApp.m_hiScoreTables[0]);
    scores.FillUnbeatable();

    SetUpLastCard("Ks");
    platform::testing::AnswerMessageBox(IDYES);
    Drag(V(), Top(Col(6)), Top(Home(3)));
    EXPECT_FALSE(V().m_gameOver);
    EXPECT_EQ(V().m_stock->GetCount(), 24);
    EXPECT_EQ(V().m_score, 0);

    SetUpLastCard("Ks");
    platform::testing::AnswerMessageBox(IDYES);
    DoubleClick(V(), Top(Col(6)));
    EXPECT_TRUE(V().m_gameOver) << "the new deal is posted, not dealt inside the double-click";
    QCoreApplication::processEvents();
    EXPECT_FALSE(V().m_gameOver);
    EXPECT_EQ(V().m_stock->GetCount(), 24);
    EXPECT_EQ(V().m_score, 0);
    EXPECT_EQ(platform::testing::ShownModals().size(), 2u);
}


// Deals seeded games until the solver wins one, then plays its line through the view's handlers,
// the table checked after each move; the last card home earns the time bonus and asks "Start new
// game?", and No leaves the table frozen.
TEST_F(KlondikeTest, PlaysASeededDealToTheWin)
{
    HiScoreTableGuard scores(theApp.m_hiScoreTables[0]);
    scores.FillUnbeatable();

    std::vector<solver::Move> line;
    const unsigned seed = FirstSolvedSeed(V(), 50, 3000, &line);
    ASSERT_NE(seed, 0u) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed));

    platform::testing::ClearShownModals();
    platform::testing::AnswerMessageBox(IDNO);
    platform::testing::SetTickCount(kStartTick);
    int scoreBeforeLast = -1;
    CMouseMoves mouse(V());
    EXPECT_TRUE(PlaySolverLine(V(), mouse, line, [&](std::size_t i) {
        // The last card is about to go home: 100 seconds have passed since the first press.
        if (i + 1 == line.size()) {
            platform::testing::SetTickCount(kStartTick + 100999);
            scoreBeforeLast = V().m_score;
        }
    }));
    ASSERT_EQ(CountCards(V()), 52);

    for (CPile* home : V().m_homes) EXPECT_EQ(home->GetCount(), 13);
    EXPECT_TRUE(V().m_gameOver);
    EXPECT_EQ(V().m_score, scoreBeforeLast + 10 - 2 + 4200);
    const auto& shown = platform::testing::ShownModals();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].texts.at(0), "You did it!\nin 100 seconds\nScore:" + std::to_string(V().m_score) +
                                        "\n\nStart new game?");
    EXPECT_TRUE(V().m_undo.empty());
    Click(V(), TopPoint(V(), V().m_homes[0]));
    EXPECT_FALSE(V().m_dragging);
    EXPECT_EQ(V().m_homes[0]->GetCount(), 13);
}

}  // namespace
