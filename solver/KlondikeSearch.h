#pragma once
// The search behind klondike::Solve: a depth-first search over a compact table of its own.
#include "solver/Solver.h"

namespace solver::klondike {

Result Search(const Position& position, const Budget& budget);

}  // namespace solver::klondike
