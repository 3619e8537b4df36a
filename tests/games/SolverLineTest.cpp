// The solvers against the games' own views: every winning line a solver finds for a seeded deal
// is played through the view's handlers, by the mouse and by the keys, move by move to the
// winning message, the table after each move being the one the solver says; and the verdicts
// agree with each other along a deal.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "games/SolverPosition.h"
#include "tests/games/SolverDeals.h"
#include "tests/games/SolverMoves.h"

using namespace gamestest;

namespace {

// Whether the view shows the won deal's message.
bool ShowsWinMessage()
{
    for (const auto& shown : platform::testing::ShownModals())
        for (const auto& text : shown.texts)
            if (text.find("You did it!") != std::string::npos) return true;
    return false;
}

class SolverLine : public ::testing::TestWithParam<SolverGame> {};

TEST_P(SolverLine, WinningLinesPlayToTheWinByMouseAndByKeys)
{
    const SolverGame& game = GetParam();
    SolverGameGuard guard(game);
    // Two won deals from the first seeds, each solved within a short budget; Spider's four suits
    // settle less often in it, so more seeds are tried there.
    const unsigned lastSeed = game.suits == 4 ? 12 : 30;
    int won = 0;
    for (unsigned seed = 1; seed <= lastSeed && won < 2; ++seed) {
        const solver::Result result = solver::Solve(SolverPosition(*DealtView(game, seed)), TestBudget(2000));
        if (result.verdict != solver::Verdict::Winnable) continue;
        ++won;
        SCOPED_TRACE(std::string(game.name) + " seed " + std::to_string(seed));
        for (const bool keys : {false, true}) {
            SCOPED_TRACE(keys ? "by keys" : "by mouse");
            platform::testing::ClearShownModals();
            std::unique_ptr<CCardgame> view = DealtView(game, seed);
            CMouseMoves<CCardgame> mouse(*view);
            CKeyMoves keyMoves(*view);
            CPlayMoves& driver = keys ? static_cast<CPlayMoves&>(keyMoves) : mouse;
            EXPECT_TRUE(PlaySolverLine(*view, driver, result.line));
            EXPECT_TRUE(view->m_gameOver);
            EXPECT_TRUE(ShowsWinMessage());
        }
    }
    EXPECT_EQ(won, 2) << "the solver won fewer deals of " << game.name << " than expected in seeds 1 to " << lastSeed;
}

// Positions along a deal, walked by seeded random legal moves: from a winnable one the line's
// first move leads to one that is not lost; from a lost one no move leads to a winnable one.
// Searches that run out of their small budget say nothing and are passed over.
TEST_P(SolverLine, VerdictsAgreeAlongADeal)
{
    const SolverGame& game = GetParam();
    SolverGameGuard guard(game);
    int checked = 0;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        solver::Position position = SolverPosition(*DealtView(game, seed));
        std::mt19937 rng(seed);
        for (int step = 0; step < 40 && !solver::IsWon(position); ++step) {
            const std::vector<solver::Move> moves = solver::LegalMoves(position);
            if (moves.empty()) break;
            if (step % 8 == 0) {
                const std::string where = std::string(game.name) + " seed " + std::to_string(seed) + " after " +
                                          std::to_string(step) + " random moves\n" + PositionText(position);
                const solver::Result result = solver::Solve(position, TestBudget(300));
                if (result.verdict == solver::Verdict::Winnable) {
                    ASSERT_FALSE(result.line.empty()) << where;
                    solver::Position next = position;
                    solver::Apply(next, result.line.front());
                    const solver::Result after = solver::Solve(next, TestBudget(300));
                    EXPECT_NE(after.verdict, solver::Verdict::Lost)
                        << where << "winnable, but its first move " << solver::DescribeMove(position, result.line.front())
                        << " leads to a lost position";
                    ++checked;
                } else if (result.verdict == solver::Verdict::Lost) {
                    for (const solver::Move& move : moves) {
                        solver::Position next = position;
                        solver::Apply(next, move);
                        EXPECT_NE(solver::Solve(next, TestBudget(300)).verdict, solver::Verdict::Winnable)
                            << where << "lost, but " << solver::DescribeMove(position, move)
                            << " leads to a winnable position";
                    }
                    ++checked;
                }
            }
            solver::Apply(position, moves[rng() % moves.size()]);
        }
    }
    EXPECT_GT(checked, 0) << "no sampled position of " << game.name << " was settled";
}

INSTANTIATE_TEST_SUITE_P(Games, SolverLine, ::testing::ValuesIn(kSolverGames),
                         [](const ::testing::TestParamInfo<SolverGame>& info) { return std::string(info.param.name); });

}  // namespace
