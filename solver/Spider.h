#pragma once
// Spider's rules and search over plain positions.
#include <vector>

#include "solver/Solver.h"

namespace solver::spider {

std::vector<Move> LegalMoves(const Position& position);
void Apply(Position& position, const Move& move);
bool IsWon(const Position& position);
Result Solve(const Position& position, const Budget& budget);

}  // namespace solver::spider
