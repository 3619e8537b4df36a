#pragma once
// A solver's line played back with the game's own rules: each move must be one LegalMoves offers,
// and the line must end won.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "solver/Solver.h"

namespace solvertest {

inline ::testing::AssertionResult ReplaysToWin(solver::Position p, const std::vector<solver::Move>& line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::vector<solver::Move> legal = solver::LegalMoves(p);
        if (std::find(legal.begin(), legal.end(), line[i]) == legal.end())
            return ::testing::AssertionFailure() << "move " << i + 1 << " is not legal: " << solver::DescribeMove(p, line[i]);
        solver::Apply(p, line[i]);
    }
    if (!solver::IsWon(p)) return ::testing::AssertionFailure() << "the line of " << line.size() << " moves ends unwon";
    return ::testing::AssertionSuccess();
}

}  // namespace solvertest
