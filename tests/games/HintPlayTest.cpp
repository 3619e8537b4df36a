// The hint at the table: a seeded deal of each game won by H and Space (or Enter) alone, through
// real key events, with the searches running on the worker thread; the win keeps the deal off
// the hi-score list. The words of the lost position and of the hint are checked on positions
// built for them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <memory>
#include <string>
#include <type_traits>

#include "app/Assist.h"
#include "games/Cruel.h"
#include "games/Freecell.h"
#include "games/Golf.h"
#include "games/Solitaire.h"
#include "games/SolverPosition.h"
#include "games/Spider.h"
#include "res/resource.h"
#include "table/TableCursor.h"
#include "tests/games/TableDriver.h"

using namespace gamestest;

namespace {

template <class View>
class HintPlayTest : public ::testing::Test {
protected:
    HintPlayTest()
    {
        platform::testing::SetTickCount(4000000);
        CPile::SeedShufflesFrom(1);
        AnswerOneSuit<View>();
        m_view = std::make_unique<View>();
        m_view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
        LayoutAll(*m_view);
    }
    ~HintPlayTest() override
    {
        m_view.reset();
        theApp.m_bAutoFlip = m_autoFlip;
    }
    void Key(Qt::Key key) { QTest::keyClick(m_view->GetWidget(), key); }

    // Deals seeds from 1 until the first hint is a proven one, then plays every hint with Space
    // (a second Space drops what the first picked up) to the end of the deal.
    void WinByHints(CHiScoreDlg& scores)
    {
        scores.DeleteEntries();
        View& view = *m_view;
        unsigned seed = 1;
        for (;; ++seed) {
            ASSERT_LE(seed, 20u) << "no deal proven winnable in the seeds tried";
            AnswerOneSuit<View>();
            CPile::SeedShufflesFrom(seed);
            view.OnNewGame();
            LayoutAll(view);
            Key(Qt::Key_H);
            ASSERT_TRUE(WaitForSearch());
            if (view.m_note.rfind("Hint: ", 0) == 0 && view.m_note.find("(not proven)") == std::string::npos) break;
        }
        SCOPED_TRACE("seed " + std::to_string(seed));
        platform::testing::ClearShownModals();
        platform::testing::AnswerMessageBox(IDNO);
        for (int step = 0; step < 1500 && !view.m_gameOver; ++step) {
            if (step > 0) {
                Key(Qt::Key_H);
                ASSERT_TRUE(WaitForSearch());
            }
            ASSERT_EQ(view.m_note.rfind("Hint: ", 0), 0u) << view.m_note;
            ASSERT_EQ(view.m_note.find("(not proven)"), std::string::npos) << view.m_note;
            ASSERT_TRUE(view.Cursor().IsShown());
            const size_t undoBefore = view.m_undo.size();
            const std::string before = CAssist::Key(SolverPosition(view));
            CPile* target = view.Cursor().HintTarget();
            Key(step % 2 ? Qt::Key_Space : Qt::Key_Return);
            if (view.Cursor().IsHolding()) {
                // Picked up: the cursor already stands on the hint's target.
                EXPECT_EQ(view.Cursor().GetPile(), target);
                Key(Qt::Key_Space);
            }
            ASSERT_TRUE(view.m_gameOver || CAssist::Key(SolverPosition(view)) != before ||
                        view.m_undo.size() != undoBefore)
                << "the hint's move changed nothing: " << view.m_note;
        }
        ASSERT_TRUE(view.m_gameOver);
        EXPECT_TRUE(view.m_assisted);
        EXPECT_TRUE(scores.m_entries.empty());
        EXPECT_TRUE(SaidAssistedWin());
    }

    SeamGuard m_seams;
    BOOL m_autoFlip = theApp.m_bAutoFlip;
    std::unique_ptr<View> m_view;
};

using KlondikeHints = HintPlayTest<CSolitaire>;
using CruelHints = HintPlayTest<CCruel>;
using GolfHints = HintPlayTest<CGolf>;
using SpiderHints = HintPlayTest<CSpider>;
using FreecellHints = HintPlayTest<CFreecell>;

TEST_F(KlondikeHints, WinsADealByHintsAlone) { WinByHints(theApp.m_hiScoreTables[0]); }
TEST_F(CruelHints, WinsADealByHintsAlone) { WinByHints(theApp.m_hiScoreTables[1]); }
TEST_F(GolfHints, WinsADealByHintsAlone) { WinByHints(theApp.m_hiScoreTables[2]); }
TEST_F(SpiderHints, WinsADealByHintsAlone) { WinByHints(theApp.m_hiScoreTables[3]); }
TEST_F(FreecellHints, WinsADealByHintsAlone) { WinByHints(theApp.m_hiScoreTables[4]); }

// A move made while the hint's search runs ends that search: its outcome never shows.
TEST_F(KlondikeHints, AMoveDuringTheSearchCancelsIt)
{
    theApp.m_assist.ForgetVerdicts();
    CPile::SeedShufflesFrom(3);
    m_view->OnNewGame();
    LayoutAll(*m_view);
    Key(Qt::Key_H);
    ASSERT_TRUE(theApp.m_assist.Searching());
    m_view->OnLButtonDown(0, TopPoint(*m_view, m_view->m_stock));
    m_view->OnLButtonUp(0, TopPoint(*m_view, m_view->m_stock));
    EXPECT_FALSE(theApp.m_assist.Searching());
    EXPECT_TRUE(m_view->m_note.empty());
    ASSERT_TRUE(WaitForSearch());
    EXPECT_TRUE(m_view->m_note.empty()) << m_view->m_note;
    EXPECT_FALSE(m_view->m_assisted);
}

TEST(HintWords, NameTheMoveAndTheWayBack)
{
    solver::Position p;
    p.game = solver::Game::Klondike;
    p.piles = {{solver::PlaceKind::Stock, {}},   {solver::PlaceKind::Waste, {}},
               {solver::PlaceKind::Home, {}},    {solver::PlaceKind::Home, {}},
               {solver::PlaceKind::Column, {}},  {solver::PlaceKind::Column, {}},
               {solver::PlaceKind::Column, {{2 * 13 + 6, false}}}};
    struct Case {
        solver::Move move;
        bool proven;
        const char* text;
    } cases[] = {
        {solver::DragMove(6, 3, 1), true, "Hint: seven of hearts from column 3 to home 2"},
        {solver::StockMove(), true, "Hint: turn the stock"},
        {solver::RedealMove(), false, "Hint: redeal (not proven)"},
    };
    for (const Case& c : cases) EXPECT_EQ(CAssist::HintText(p, c.move, c.proven), c.text);
    EXPECT_EQ(CAssist::LostText(std::nullopt), "No move wins this deal");
    EXPECT_EQ(CAssist::LostText(3), "No move wins from here: Ctrl+Z 3 times goes back to a position that can be won");
}

}  // namespace

namespace {

// Plays a solver move on a Golf table as the mouse does: a click on the stock or on the column.
void ClickMove(CGolf& view, const solver::Move& move)
{
    CPile* pile = move.kind == solver::MoveKind::Stock ? view.m_stock : std::next(view.m_piles.begin(), move.from)->get();
    const CPoint p = TopPoint(view, pile);
    view.OnLButtonDown(0, p);
    view.OnLButtonUp(0, p);
}

solver::Budget Quick()
{
    solver::Budget budget;
    budget.maxMillis = 5000;
    return budget;
}

// A Golf seed and a step of its winning line where another move loses the deal.
struct LosingMove {
    unsigned seed = 0;
    std::vector<solver::Move> line;
    size_t step = 0;
    std::optional<solver::Move> losing;
};

LosingMove FindLosingMove(CGolf& view)
{
    LosingMove found;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        CPile::SeedShufflesFrom(seed);
        view.OnNewGame();
        solver::Position position = SolverPosition(view);
        const solver::Result result = solver::Solve(position, Quick());
        if (result.verdict != solver::Verdict::Winnable) continue;
        for (size_t step = 0; step < result.line.size(); ++step) {
            for (const solver::Move& m : solver::LegalMoves(position)) {
                if (m == result.line[step]) continue;
                solver::Position after = position;
                solver::Apply(after, m);
                if (!solver::LegalMoves(after).empty() && solver::Solve(after, Quick()).verdict == solver::Verdict::Lost)
                    return {seed, result.line, step, m};
            }
            solver::Apply(position, result.line[step]);
        }
    }
    return found;
}

// With the verdict on, a move that turns a winnable Golf deal into a lost one says so, Ctrl+Z
// brings the earlier verdict back without a search, and the hint in the lost position counts the
// undos back to a winnable one.
TEST_F(GolfHints, TheVerdictNamesTheMoveThatLostTheDeal)
{
    theApp.m_assist.ForgetVerdicts();
    const LosingMove found = FindLosingMove(*m_view);
    ASSERT_TRUE(found.losing) << "no deal with a losing move in the seeds tried";
    const unsigned seed = found.seed;
    const size_t step = found.step;
    const std::vector<solver::Move>& line = found.line;
    const std::optional<solver::Move>& losing = found.losing;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));

    CPile::SeedShufflesFrom(seed);
    m_view->OnNewGame();
    Key(Qt::Key_V);
    ASSERT_TRUE(WaitForSearch());
    EXPECT_EQ(m_view->m_verdict, "Winnable");
    for (size_t i = 0; i < step; ++i) {
        ClickMove(*m_view, line[i]);
        EXPECT_EQ(m_view->m_verdict, theApp.m_assist.Searching() ? "Thinking ..." : "Winnable");
        ASSERT_TRUE(WaitForSearch());
        ASSERT_EQ(m_view->m_verdict, "Winnable");
        EXPECT_TRUE(m_view->m_note.empty()) << m_view->m_note;
    }
    ClickMove(*m_view, *losing);
    ASSERT_TRUE(WaitForSearch());
    EXPECT_EQ(m_view->m_verdict, "Lost");
    EXPECT_EQ(m_view->GetAccessibleDescription(), "Lost");
    EXPECT_EQ(m_view->m_note, "That move lost the deal: Ctrl+Z takes it back");
    EXPECT_NE(theApp.LastStatusText().find("That move lost the deal"), std::string::npos);

    // One move further on, the way back is two undos long.
    const std::vector<solver::Move> next = solver::LegalMoves(SolverPosition(*m_view));
    ASSERT_FALSE(next.empty());
    ClickMove(*m_view, next.front());
    ASSERT_TRUE(WaitForSearch());
    EXPECT_EQ(m_view->m_verdict, "Lost");
    EXPECT_TRUE(m_view->m_note.empty()) << "only the move that lost it says so: " << m_view->m_note;
    Key(Qt::Key_H);
    ASSERT_TRUE(WaitForSearch());
    EXPECT_EQ(m_view->m_note, "No move wins from here: Ctrl+Z 2 times goes back to a position that can be won");

    // Back to the winnable position: its verdict is known, no search runs.
    m_view->OnUndo();
    m_view->OnUndo();
    EXPECT_FALSE(theApp.m_assist.Searching());
    EXPECT_EQ(m_view->m_verdict, "Winnable");

    // Off: the verdict goes and nothing runs.
    Key(Qt::Key_V);
    EXPECT_TRUE(m_view->m_verdict.empty());
    ClickMove(*m_view, *losing);
    EXPECT_FALSE(theApp.m_assist.Searching());
    EXPECT_TRUE(m_view->m_verdict.empty());
}

// A move made before the verdict of the position it left came in: that position is judged
// afterwards, and the move that lost the deal is still named.
TEST_F(GolfHints, AQuickMoveThatLostTheDealIsNamedToo)
{
    theApp.m_assist.ForgetVerdicts();
    const LosingMove found = FindLosingMove(*m_view);
    ASSERT_TRUE(found.losing) << "no deal with a losing move in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(found.seed) + ", step " + std::to_string(found.step));
    theApp.m_assist.ForgetVerdicts();
    CPile::SeedShufflesFrom(found.seed);
    m_view->OnNewGame();
    for (size_t i = 0; i < found.step; ++i) ClickMove(*m_view, found.line[i]);
    Key(Qt::Key_V);
    ASSERT_TRUE(theApp.m_assist.Searching());
    // The losing move, before the verdict of the position it leaves is in.
    ClickMove(*m_view, *found.losing);
    ASSERT_TRUE(WaitForSearch());
    EXPECT_EQ(m_view->m_verdict, "Lost");
    EXPECT_EQ(m_view->m_note, "That move lost the deal: Ctrl+Z takes it back");
    m_view->OnUndo();
    EXPECT_FALSE(theApp.m_assist.Searching()) << "the position moved from was judged on the way";
    EXPECT_EQ(m_view->m_verdict, "Winnable");
    Key(Qt::Key_V);
}

}  // namespace

namespace {

// Winnable deals only, over 20 seeds: every deal left on the table is proven winnable.
TEST_F(GolfHints, WinnableDealsOnlyDealsProvenWinnableDeals)
{
    theApp.m_assist.ForgetVerdicts();
    theApp.m_assist.SetWinnableOnly(true);
    platform::testing::UseRealTickCount();
    CPile::SeedShufflesFrom(1);
    int redealt = 0;
    for (int deal = 0; deal < 20; ++deal) {
        SCOPED_TRACE("deal " + std::to_string(deal));
        m_view->OnNewGame();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        std::string dealt = CAssist::Key(SolverPosition(*m_view));
        while (m_view->m_note == "Dealing a winnable deal ..." && std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const std::string now = CAssist::Key(SolverPosition(*m_view));
            if (now != dealt) ++redealt;  // dealt again with the next seed
            dealt = now;
        }
        ASSERT_TRUE(m_view->m_note.empty()) << m_view->m_note;
        solver::Budget budget;
        budget.maxMillis = 20000;
        EXPECT_EQ(solver::Solve(SolverPosition(*m_view), budget).verdict, solver::Verdict::Winnable);
    }
    theApp.m_assist.SetWinnableOnly(false);
    EXPECT_GT(redealt, 0) << "every deal was winnable the first time: the test proves nothing";
}

}  // namespace
