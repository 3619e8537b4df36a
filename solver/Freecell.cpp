#include "solver/Freecell.h"

namespace solver::freecell {

// Not written yet: offers no move and settles nothing.
std::vector<Move> LegalMoves(const Position&) { return {}; }
void Apply(Position&, const Move&) {}
bool IsWon(const Position&) { return false; }
Result Solve(const Position&, const Budget&) { return {}; }

}  // namespace solver::freecell
