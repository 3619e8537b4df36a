#pragma once
// Cruel's exact search: a winning line, a proof that none exists, or unknown when the budget ends.
#include "solver/Solver.h"

namespace solver::cruel {

Result SolveCruel(const Position& position, const Budget& budget);

}  // namespace solver::cruel
