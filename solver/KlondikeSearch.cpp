#include "solver/KlondikeSearch.h"

namespace solver::klondike {

// Not written yet: settles nothing.
Result Search(const Position&, const Budget&) { return {}; }

}  // namespace solver::klondike
