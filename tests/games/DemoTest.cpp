// The demo (D) at a Golf table: the solver's line played move by move on the demo's timer through
// the table's own handlers, to the win message and off the hi-score list; a key or a click of the
// player stops it and does nothing else; a deal not proven winnable gets no demo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>

#include "app/Assist.h"
#include "games/Golf.h"
#include "games/SolverPosition.h"
#include "res/resource.h"
#include "table/TableCursor.h"
#include "tests/games/SolverMoves.h"
#include "tests/games/TableDriver.h"

using namespace gamestest;

namespace {

class GolfDemo : public ::testing::Test {
protected:
    GolfDemo()
    {
        platform::testing::SetTickCount(m_tick);
        theApp.m_assist.ForgetVerdicts();
        m_view = std::make_unique<CGolf>();
        m_view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
        LayoutAll(*m_view);
    }
    ~GolfDemo() override { m_view.reset(); }

    // Deals seeds from 1 and presses D on each until a demo starts; the deals before it must
    // each have said why there is no demo, and played nothing.
    unsigned StartDemo()
    {
        CGolf& view = *m_view;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            CPile::SeedShufflesFrom(seed);
            view.OnNewGame();
            LayoutAll(view);
            const std::string dealt = CAssist::Key(SolverPosition(view));
            QTest::keyClick(view.GetWidget(), Qt::Key_D);
            EXPECT_TRUE(WaitForSearch());
            if (theApp.m_assist.DemoPlaying(view)) {
                EXPECT_TRUE(view.HasTimer(ID_DEMO_TIMER));
                EXPECT_TRUE(view.m_assisted);
                const solver::Result* known = theApp.m_assist.Known(SolverPosition(view));
                EXPECT_TRUE(known && known->verdict == solver::Verdict::Winnable);
                if (known) m_line = known->line;
                return seed;
            }
            EXPECT_EQ(view.m_note.rfind("No demo: ", 0), 0u) << view.m_note;
            EXPECT_FALSE(view.HasTimer(ID_DEMO_TIMER));
            EXPECT_FALSE(view.m_assisted);
            EXPECT_EQ(CAssist::Key(SolverPosition(view)), dealt);
        }
        ADD_FAILURE() << "no demo started in the seeds tried";
        return 0;
    }
    // Half a second on the tick counter, and the demo's timer.
    void Tick()
    {
        m_tick += 500;
        platform::testing::SetTickCount(m_tick);
        m_view->DispatchTimer(ID_DEMO_TIMER);
    }
    // Lets the demo make n moves, each where the solver's line says.
    void PlayMoves(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_LT(m_played, m_line.size());
            solver::Apply(m_expected, m_line[m_played++]);
            Tick();
            ASSERT_EQ(SolverPosition(*m_view), m_expected) << "move " << m_played << " left the table\n"
                                                           << PositionText(SolverPosition(*m_view));
        }
    }
    void Begin()
    {
        ASSERT_NE(StartDemo(), 0u);
        ASSERT_GT(m_line.size(), 5u);
        m_expected = SolverPosition(*m_view);
    }
    // After a key or a click of the player: the demo has stopped with the table as it was.
    void ExpectStoppedWhereItWas(std::size_t undoBefore)
    {
        CGolf& view = *m_view;
        EXPECT_FALSE(theApp.m_assist.DemoPlaying(view));
        EXPECT_FALSE(view.HasTimer(ID_DEMO_TIMER));
        EXPECT_EQ(view.m_note, "Demo stopped");
        EXPECT_EQ(SolverPosition(view), m_expected) << "the key or click that stopped the demo played a move";
        EXPECT_EQ(view.m_undo.size(), undoBefore);
        // A tick that was already on its way plays nothing.
        Tick();
        EXPECT_EQ(SolverPosition(view), m_expected);
        EXPECT_FALSE(view.HasTimer(ID_DEMO_TIMER));
    }

    SeamGuard m_seams;
    DWORD m_tick = 5000000;
    std::unique_ptr<CGolf> m_view;
    std::vector<solver::Move> m_line;
    solver::Position m_expected;
    std::size_t m_played = 0;
};

TEST_F(GolfDemo, PlaysTheDealToTheWinMessageOffTheHiScoreList)
{
    CHiScoreDlg& scores = theApp.m_hiScoreTables[2];
    scores.DeleteEntries();
    Begin();
    platform::testing::ClearShownModals();
    platform::testing::AnswerMessageBox(IDNO);
    PlayMoves(m_line.size() - 1);
    EXPECT_NE(m_view->m_note.find("Demo: move"), std::string::npos) << m_view->m_note;
    EXPECT_NE(theApp.LastStatusText().find("Demo: move"), std::string::npos);
    ASSERT_FALSE(m_view->m_gameOver);
    Tick();
    ASSERT_TRUE(m_view->m_gameOver);
    // Idle stays idle: the demo's timer is gone with the demo.
    EXPECT_FALSE(m_view->HasTimer(ID_DEMO_TIMER));
    EXPECT_FALSE(theApp.m_assist.DemoPlaying(*m_view));
    EXPECT_TRUE(scores.m_entries.empty());
    EXPECT_TRUE(SaidAssistedWin());
}

// A deal the solver does not prove winnable gets a word in the prompt pane instead of a demo.
TEST_F(GolfDemo, SaysSoWhenTheDealIsNotProvenWinnable)
{
    solver::Budget budget;
    budget.maxMillis = 5000;
    unsigned seed = 1;
    for (; seed <= 40; ++seed) {
        CPile::SeedShufflesFrom(seed);
        m_view->OnNewGame();
        LayoutAll(*m_view);
        if (solver::Solve(SolverPosition(*m_view), budget).verdict != solver::Verdict::Winnable) break;
    }
    ASSERT_LE(seed, 40u) << "every deal tried was winnable";
    const solver::Position dealt = SolverPosition(*m_view);
    QTest::keyClick(m_view->GetWidget(), Qt::Key_D);
    ASSERT_TRUE(WaitForSearch());
    EXPECT_EQ(m_view->m_note.rfind("No demo: ", 0), 0u) << m_view->m_note;
    EXPECT_FALSE(theApp.m_assist.DemoPlaying(*m_view));
    EXPECT_FALSE(m_view->HasTimer(ID_DEMO_TIMER));
    EXPECT_FALSE(m_view->m_assisted);
    EXPECT_EQ(SolverPosition(*m_view), dealt);
}

// The key is Space with the cursor on the pile of the demo's next move: had it reached the
// table, it would have played that move.
TEST_F(GolfDemo, AKeyStopsItAndDoesNothingElse)
{
    Begin();
    PlayMoves(3);
    const std::size_t undoBefore = m_view->m_undo.size();
    m_view->Cursor().ShowHint(PileAt(*m_view, m_line[m_played].from), nullptr, nullptr);
    QTest::keyClick(m_view->GetWidget(), Qt::Key_Space);
    ExpectStoppedWhereItWas(undoBefore);
    EXPECT_FALSE(m_view->Cursor().IsHolding());
}

// The click lands on the card the demo would have played next.
TEST_F(GolfDemo, AClickStopsItAndDoesNothingElse)
{
    Begin();
    PlayMoves(4);
    const std::size_t undoBefore = m_view->m_undo.size();
    const solver::Move next = m_line[m_played];
    CPile* pile = next.kind == solver::MoveKind::Stock ? m_view->m_stock : PileAt(*m_view, next.from);
    const CPoint p = TopPoint(*m_view, pile);
    QTest::mouseClick(m_view->GetWidget(), Qt::LeftButton, {}, QPoint(p.x, p.y));
    ExpectStoppedWhereItWas(undoBefore);
    // The next click is the player's again.
    QTest::mouseClick(m_view->GetWidget(), Qt::LeftButton, {}, QPoint(p.x, p.y));
    solver::Apply(m_expected, next);
    EXPECT_EQ(SolverPosition(*m_view), m_expected);
}

// While a window of the program holds the player (the hi-score list or a message opened from the
// menu), the demo's ticks play nothing behind it; it goes on once the window is closed.
TEST_F(GolfDemo, WaitsWhileAModalWindowIsOpen)
{
    Begin();
    PlayMoves(2);
    platform::testing::RemoveModalScript();
    bool ticked = false;
    solver::Position during;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        for (int i = 0; i < 3; ++i) Tick();
        during = SolverPosition(*m_view);
        ticked = true;
        box->close();
    });
    // A safety net: a box still open is closed here, and the checks below fail.
    QObject scope;
    QTimer::singleShot(5000, &scope, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    AfxMessageBox("A message over the table");
    platform::testing::InstallModalScript();
    ASSERT_TRUE(ticked);
    EXPECT_EQ(during, m_expected) << "the demo played behind the open window";
    EXPECT_TRUE(theApp.m_assist.DemoPlaying(*m_view));
    PlayMoves(1);
}

}  // namespace
