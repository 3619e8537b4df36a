#pragma once
// The search for a winning Spider line, over a compact table of its own.
#include "solver/Solver.h"

namespace solver::spider {

// How the search goes about it: the first pass prunes hard to find a win fast, the exact pass
// leaves out only moves that cannot matter. Tests set the split to see each pass on its own.
struct SearchPlan {
    double firstPassShare = 0.6;  // of the budget's time and positions; 0 skips the first pass
};

Result Search(const Position& position, const Budget& budget, const SearchPlan& plan = {});

}  // namespace solver::spider
