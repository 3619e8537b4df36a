#pragma once
// A solver's move carried out on a game view as a player makes it, with the mouse or the keys of
// CPlayMoves, and whole winning lines played that way with the table checked after every move
// against where the solver says the move leads.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "games/SolverPosition.h"
#include "solver/Solver.h"
#include "tests/games/PlayMoves.h"
#include "tests/games/TableDriver.h"
#include "tests/solver/SolverText.h"

namespace gamestest {

// The view's pile at a position's pile index (both in table order).
inline CPile* PileAt(CCardgame& view, int index)
{
    int i = 0;
    for (auto& pile : view.m_piles)
        if (i++ == index) return pile.get();
    return nullptr;
}

// A position's piles one a line: "column 3: Kh Qs* Jd".
inline std::string PositionText(const solver::Position& position)
{
    std::string text;
    for (int i = 0; i < static_cast<int>(position.piles.size()); ++i)
        text += "  " + solver::PlaceName(position, i) + ": " + solvertest::TextOf(position.piles[i]) + "\n";
    return text;
}

// What a paint does before the next action: the layout, and Auto flip's turn of uncovered cards.
inline void PaintTable(CCardgame& view)
{
    CDC dc;
    view.OnDraw(&dc);
}

// The move as the player makes it: a drag of the moved cards (a Golf play: a click on the column's
// top card), a click on the stock or Cruel's deal place, a click on a face-down top card. Returns
// why the move could not be made on this table, or "". With homeByDoubleClick, a card sent home
// goes by a double-click on it instead of a drag.
inline std::string PlaySolverMove(CCardgame& view, CPlayMoves& driver, const solver::Move& move,
                                  bool homeByDoubleClick = false)
{
    switch (move.kind) {
    case solver::MoveKind::Drag: {
        CPile* from = PileAt(view, move.from);
        CPile* to = PileAt(view, move.to);
        if (!from || !to) return "no such pile";
        if (SolverGameOf(view) == solver::Game::Golf) {
            driver.Click(from);
            return "";
        }
        if (move.count < 1 || from->GetCount() < move.count) return "the pile holds fewer cards than the move carries";
        if (homeByDoubleClick && to->m_kind == PILE_SINGLE && move.count == 1) {
            driver.DoubleClick(from);
            return "";
        }
        auto card = from->m_cards.end();
        for (int k = 0; k < move.count; ++k) --card;
        driver.Drag(from, card->get(), to);
        return "";
    }
    case solver::MoveKind::Stock:
    case solver::MoveKind::Redeal:
        for (auto& pile : view.m_piles)
            if (pile->m_kind == PILE_STOCK) {
                driver.Click(pile.get());
                return "";
            }
        return "the table has no stock";
    case solver::MoveKind::Turn:
        if (CPile* pile = PileAt(view, move.from)) {
            driver.Click(pile);
            return "";
        }
        return "no such pile";
    }
    return "no such move";
}

// Plays the line on the view as dealt now, move by move through the driver; after each move the
// view's table must be the one solver::Apply gives. beforeMove(i) runs before move i (a test sets
// its clock there). Fails with the move's number and words and both tables.
inline ::testing::AssertionResult PlaySolverLine(CCardgame& view, CPlayMoves& driver,
                                                 const std::vector<solver::Move>& line,
                                                 const std::function<void(std::size_t)>& beforeMove = {},
                                                 bool homeByDoubleClick = false)
{
    PaintTable(view);
    solver::Position expected = SolverPosition(view);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::string words = std::to_string(i + 1) + ". " + solver::DescribeMove(expected, line[i]);
        if (view.m_gameOver) return ::testing::AssertionFailure() << "the deal ended before move " << words;
        if (beforeMove) beforeMove(i);
        const bool failedBefore = ::testing::Test::HasFatalFailure();
        const std::string why = PlaySolverMove(view, driver, line[i], homeByDoubleClick);
        if (!why.empty()) return ::testing::AssertionFailure() << "move " << words << ": " << why;
        if (!failedBefore && ::testing::Test::HasFatalFailure())
            return ::testing::AssertionFailure() << "the driver could not make move " << words;
        solver::Apply(expected, line[i]);
        PaintTable(view);
        const solver::Position found = SolverPosition(view);
        if (found != expected)
            return ::testing::AssertionFailure() << "move " << words << " left the table\n"
                                                 << PositionText(found) << "where the solver has\n"
                                                 << PositionText(expected);
    }
    return ::testing::AssertionSuccess();
}

// Deals seeds 1, 2, ... up to maxSeed on the view (beforeDeal first, to answer what a deal asks)
// until the solver wins one within 'millis'; returns that seed with its line in *line, or 0.
template <class View>
unsigned FirstSolvedSeed(View& view, unsigned maxSeed, std::int64_t millis, std::vector<solver::Move>* line,
                         const std::function<void()>& beforeDeal = {})
{
    solver::Budget budget;
    budget.maxMillis = millis;
    budget.maxTableBytes = 64u << 20;
    for (unsigned seed = 1; seed <= maxSeed; ++seed) {
        if (beforeDeal) beforeDeal();
        CPile::SeedShufflesFrom(seed);
        view.OnNewGame();
        solver::Result result = solver::Solve(SolverPosition(view), budget);
        if (result.verdict == solver::Verdict::Winnable) {
            *line = std::move(result.line);
            return seed;
        }
    }
    return 0;
}

// How many moves of the line are of the kind.
inline int CountMoves(const std::vector<solver::Move>& line, solver::MoveKind kind)
{
    int n = 0;
    for (const solver::Move& move : line) n += move.kind == kind;
    return n;
}

}  // namespace gamestest
