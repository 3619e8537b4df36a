#pragma once
// The search for a winning Spider line, over a compact table of its own.
#include <string>
#include <vector>

#include "solver/Solver.h"

namespace solver::spider {

// How the search goes about it: the first pass prunes hard to find a win fast, the exact pass
// leaves out only moves that cannot matter. Tests set the split to see each pass on its own.
struct SearchPlan {
    double firstPassShare = 0.8;  // of the budget's time and positions; 0 skips the first pass
    double exactFirstShare = 0.1;  // a short exact pass after the first pass's two cheapest rounds
};

Result Search(const Position& position, const Budget& budget, const SearchPlan& plan = {});

// For the tests: plays the line (legal moves) on the search's own table beside Apply, checking at
// every step that the exact search offers every move the table accepts but those it may leave out
// (drops onto an empty column that only mirror another once the stock is empty), and nothing else,
// and that both agree after the move; then undoes it all and checks the table and its key are back
// where they began. "" when all agree, else what differed first.
std::string CheckTable(const Position& start, const std::vector<Move>& line);

}  // namespace solver::spider
