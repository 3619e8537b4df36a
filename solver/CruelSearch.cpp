#include "solver/CruelSearch.h"

namespace solver::cruel {

// Not written yet: settles nothing.
Result SolveCruel(const Position&, const Budget&) { return {}; }

}  // namespace solver::cruel
