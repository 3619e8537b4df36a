// Golf through the view's own handlers: every press plays or turns, nothing is dragged.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "games/Golf.h"
#include "res/resource.h"
#include "support/PileText.h"
#include "tests/games/SolverMoves.h"
#include "tests/games/TableDriver.h"

using namespace gamestest;
using testsupport::PileText;
using testsupport::SetPileText;

namespace {

constexpr DWORD kStartTick = 2000000;

class GolfTest : public ::testing::Test {
protected:
    GolfTest()
    {
        platform::testing::SetTickCount(kStartTick);
        CPile::SeedShufflesFrom(1);
        m_view = std::make_unique<CGolf>();
        m_view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
        LayoutAll(*m_view);
    }

    CGolf& V() { return *m_view; }
    CPile* Col(int i) { return m_view->m_columns[i]; }
    CPoint Top(CPile* pile) { return TopPoint(*m_view, pile); }
    void Press(CPoint p) { Click(*m_view, p); }
    // The waste holds 'waste', column 0 holds 'column', everything else is empty.
    void SetTable(const char* waste, const char* column, const char* stock = "")
    {
        ClearPiles(*m_view);
        SetPileText(*V().m_waste, waste);
        SetPileText(*Col(0), column);
        SetPileText(*V().m_stock, stock);
        LayoutAll(*m_view);
    }

    SeamGuard m_seams;
    std::unique_ptr<CGolf> m_view;
};

TEST_F(GolfTest, DealsFiveToEachColumnInTheStocksOrder)
{
    EXPECT_EQ(V().m_gameName, "Golf");
    EXPECT_EQ(V().m_bkColor, RGB(0, 0, 127));
    EXPECT_EQ(V().m_hiScores, &theApp.m_hiScoreTables[2]);
    EXPECT_TRUE(V().m_firstHome.IsNull());
    EXPECT_EQ(V().m_waste->m_upOffset, theApp.m_stepRow / 2);

    CPile shuffled(PILE_STOCK);
    CPile::SeedShufflesFrom(77);
    shuffled.Fill(1, 15, -1);
    shuffled.Shuffle();
    std::vector<int> order;  // top first
    for (auto it = shuffled.m_cards.rbegin(); it != shuffled.m_cards.rend(); ++it) order.push_back((*it)->m_value);

    CPile::SeedShufflesFrom(77);
    V().OnNewGame();

    // Each column takes the next five cards; dealing one at a time turns them over, so the first
    // card taken lies at the bottom.
    for (int c = 0; c < 7; ++c) {
        std::vector<int> got;
        for (auto& card : Col(c)->m_cards) {
            got.push_back(card->m_value);
            EXPECT_FALSE(card->IsFaceDown());
        }
        EXPECT_EQ(got, std::vector<int>(order.begin() + 5 * c, order.begin() + 5 * c + 5)) << "column " << c;
    }
    ASSERT_EQ(V().m_waste->GetCount(), 1);
    EXPECT_EQ(V().m_waste->GetTop()->m_value, order[35]);
    EXPECT_FALSE(V().m_waste->GetTop()->IsFaceDown());
    EXPECT_EQ(V().m_stock->GetCount(), 16);
    EXPECT_EQ(V().m_stock->GetTop()->m_value, order[36]);
    EXPECT_TRUE(V().m_undo.empty());
    EXPECT_EQ(V().m_score, 0);
}

TEST_F(GolfTest, LaysOutTheColumnsAboveTheStockAndWaste)
{
    for (int i = 0; i < 7; ++i) {
        const int x = 29 + 106 * i;
        EXPECT_EQ(Col(i)->m_rect, CRect(x, 19, x + 71, 485)) << i;
    }
    EXPECT_EQ(V().m_stock->m_rect, CRect(29, 249, 100, 345));
    EXPECT_EQ(V().m_waste->m_rect, CRect(135, 249, 800, 345));

    CDocument doc;
    V().SetDocument(&doc);
    V().OnSize(0, 800, 600);
    EXPECT_EQ(doc.GetTitle(), "Golf");
    V().SetDocument(nullptr);
}

// Neighbours by rank whatever the suit; the ace and the king are not neighbours, and a king on the
// waste takes nothing.
TEST_F(GolfTest, PlaysOneRankAboveOrBelowTheWaste)
{
    struct Case { const char* waste; const char* card; bool plays; };
    const Case cases[] = {
        {"Qh", "Ks", true},  {"2c", "Ad", true},  {"Ad", "2c", true},  {"7h", "8h", true},
        {"7h", "6s", true},  {"Kd", "Qc", false}, {"Kd", "Ac", false}, {"Ac", "Kd", false},
        {"7h", "7s", false}, {"7h", "9h", false},
    };
    for (const Case& c : cases) {
        SetTable(c.waste, c.card);
        Press(Top(Col(0)));
        const std::string expected = c.plays ? std::string(c.waste) + " " + c.card : c.waste;
        EXPECT_EQ(PileText(*V().m_waste), expected) << c.card << " onto " << c.waste;
        EXPECT_EQ(V().m_score, c.plays ? 10 : 0) << c.card << " onto " << c.waste;
        EXPECT_EQ(V().m_undo.size(), c.plays ? 1u : 0u);
        V().m_score = 0;
        V().m_undo.clear();
    }
}

TEST_F(GolfTest, AKingOnTheWasteWaitsForTheNextTurn)
{
    SetTable("Kd", "Qc", "5h");
    Press(Top(Col(0)));
    EXPECT_EQ(Col(0)->GetCount(), 1);
    Press(Top(V().m_stock));
    EXPECT_EQ(PileText(*V().m_waste), "Kd 5h");
    EXPECT_TRUE(V().m_stock->IsEmpty());
}

TEST_F(GolfTest, OnlyTheTopCardOfAColumnPlays)
{
    SetTable("7h", "8c 2d");
    Press(CardPoint(Col(0)->m_cards.front().get()));
    EXPECT_EQ(PileText(*Col(0)), "8c 2d");
    EXPECT_EQ(V().m_score, 0);

    // Below the last card, in the column's rectangle above the stock and waste, the top card plays.
    SetTable("7h", "2d 8c");
    const CPoint below(Col(0)->m_rect.left + 20, Col(0)->GetTop()->m_rect.bottom + 20);
    ASSERT_LT(below.y, V().m_stock->m_rect.top);
    Press(below);
    EXPECT_EQ(PileText(*Col(0)), "2d");
    EXPECT_EQ(PileText(*V().m_waste), "7h 8c");
}

TEST_F(GolfTest, PressesOnTheWasteOrAnEmptyColumnOnlyStartTheClock)
{
    SetTable("7h", "");
    Press(Top(Col(0)));
    Press(Top(V().m_waste));
    EXPECT_EQ(PileText(*V().m_waste), "7h");
    EXPECT_TRUE(V().m_undo.empty());
    EXPECT_EQ(V().m_startTick, kStartTick);
}

TEST_F(GolfTest, TheStockTurnsOneCardAndStaysEmptyAtTheEnd)
{
    SetTable("7h", "", "3c 9d");
    Press(Top(V().m_stock));
    EXPECT_EQ(PileText(*V().m_waste), "7h 9d");
    ASSERT_EQ(V().m_undo.size(), 1u);
    EXPECT_EQ(V().m_undo.back()->m_kind, MOVE_DEAL);
    Press(Top(V().m_stock));
    Press(Top(V().m_stock));
    EXPECT_EQ(PileText(*V().m_waste), "7h 9d 3c");
    EXPECT_TRUE(V().m_stock->IsEmpty());
    EXPECT_EQ(V().m_undo.size(), 2u) << "an empty stock adds no record";
    EXPECT_EQ(V().m_score, 0);
}

// The second press of a quick double-click arrives as a double-click event: through the message
// map both presses count, and the releases do nothing.
TEST_F(GolfTest, EveryPressOfADoubleClickCounts)
{
    const auto doubleClick = [this](CPoint p) {
        ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonDown, 0, p));
        ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonUp, 0, p));
        ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonDblClk, 0, p));
        ASSERT_TRUE(V().DispatchPoint(MsgKind::LButtonUp, 0, p));
    };
    SetTable("7h", "", "3c 9d");
    doubleClick(Top(V().m_stock));
    EXPECT_EQ(PileText(*V().m_waste), "7h 9d 3c");

    SetTable("7h", "5s 6d");
    doubleClick(Top(Col(0)));
    EXPECT_EQ(PileText(*V().m_waste), "7h 6d 5s");
    EXPECT_EQ(V().m_score, 20);
    EXPECT_FALSE(V().m_dragging);

    // Undo and its update are the table's own.
    CCmdUI ui;
    ui.m_nID = ID_GAME_UNDO;
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_UNDO, &ui));
    EXPECT_TRUE(ui.m_bEnabled);
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_UNDO, nullptr));
    EXPECT_EQ(PileText(*Col(0)), "5s");
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_NEW, nullptr));
    EXPECT_EQ(V().m_stock->GetCount(), 16);
}

TEST_F(GolfTest, UndoPutsThePlayedCardBackAndKeepsThePoints)
{
    SetTable("7h", "2c 8s");
    Press(Top(Col(0)));
    ASSERT_EQ(V().m_score, 10);
    V().OnUndo();
    EXPECT_EQ(PileText(*Col(0)), "2c 8s");
    EXPECT_EQ(PileText(*V().m_waste), "7h");
    EXPECT_EQ(V().m_score, 10);
    Press(Top(Col(0)));
    EXPECT_EQ(V().m_score, 20);
}

// The deal is won the moment the waste holds all 52 cards, whichever pile gave the last one.
TEST_F(GolfTest, TheFiftySecondCardOnTheWasteWins)
{
    struct Case { const char* name; const char* column; const char* stock; bool fromStock; };
    const Case cases[] = {{"from a column", "Qd", "", false}, {"from the stock", "", "Qd", true}};
    for (const Case& c : cases) {
        HiScoreTableGuard scores(theApp.m_hiScoreTables[2]);
        scores.FillUnbeatable();
        V().OnNewGame();
        ClearPiles(V());
        V().m_waste->Fill(1, 15, -1);
        // Everything but the queen of diamonds (value 24), with the jack of diamonds on top.
        auto& cards = V().m_waste->m_cards;
        for (auto it = cards.begin(); it != cards.end(); ++it) {
            if ((*it)->m_value == 24) { cards.erase(it); break; }
        }
        for (auto it = cards.begin(); it != cards.end(); ++it) {
            if ((*it)->m_value == 23) { cards.splice(cards.end(), cards, it); break; }
        }
        SetPileText(*Col(0), c.column);
        SetPileText(*V().m_stock, c.stock);
        LayoutAll(V());
        platform::testing::ClearShownModals();
        platform::testing::AnswerMessageBox(IDNO);

        Press(Top(c.fromStock ? V().m_stock : Col(0)));
        EXPECT_EQ(V().m_waste->GetCount(), 52) << c.name;
        EXPECT_TRUE(V().m_gameOver) << c.name;
        EXPECT_EQ(platform::testing::ShownModals().size(), 1u) << c.name;
        EXPECT_EQ(platform::testing::UnansweredCount(), 0) << c.name;
    }
}

// Seeds are cheap: deal until the solver wins one within a short budget, then play its line
// through the view's presses, the table checked after each. The won deal takes the time bonus
// and enters the hi-score table under the name typed into the prompt.
TEST_F(GolfTest, WinsASeededDealAndEntersTheHiScores)
{
    HiScoreWinScript scores(theApp.m_hiScoreTables[2], "golf-win-scores", "Golfer");

    std::vector<solver::Move> line;
    const unsigned seed = FirstSolvedSeed(V(), 200, 2000, &line);
    ASSERT_NE(seed, 0u) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed));

    platform::testing::SetTickCount(kStartTick);
    CMouseMoves mouse(V());
    EXPECT_TRUE(PlaySolverLine(V(), mouse, line, [&](std::size_t i) {
        if (i + 1 == line.size()) platform::testing::SetTickCount(kStartTick + 60500);
    }));

    EXPECT_TRUE(V().m_gameOver);
    EXPECT_EQ(V().m_waste->GetCount(), 52);
    // Ten points a play; the last step pays one penalty when it is a play; 5000 - 8 * 60 bonus.
    const int plays = CountMoves(line, solver::MoveKind::Drag);
    const int penalty = line.back().kind == solver::MoveKind::Stock ? 0 : 2;
    EXPECT_EQ(V().m_score, 10 * plays - penalty + 5000 - 8 * 60);
    EXPECT_EQ(plays, 35);

    scores.ExpectEntered(V().m_score, 60);
}

}  // namespace
