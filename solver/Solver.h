#pragma once
// The solvers of the five games behind one entry point: the moves the table accepts in a position,
// what each does, whether the position is won, and a search for a winning line.
#include <cstdint>
#include <functional>
#include <vector>

#include "solver/Move.h"
#include "solver/Position.h"

namespace solver {

struct Budget {
    std::uint64_t maxPositions = 0;        // positions expanded; 0: no limit but time and memory
    std::int64_t maxMillis = 10000;        // wall time of the search; 0: no limit
    std::size_t maxTableBytes = 200u << 20;  // the transposition table's memory, whatever the deal
    // Asked now and then during the search; true ends it with the verdict unknown.
    std::function<bool()> stopRequested;
};

enum class Verdict { Winnable, Lost, Unknown };

struct Result {
    Verdict verdict = Verdict::Unknown;
    std::vector<Move> line;        // winnable: the moves that win, each one player action
    std::uint64_t positions = 0;   // positions expanded
    std::int64_t millis = 0;
};

// Every action the table accepts in this position that changes it, in no particular order: the
// reference the games are checked against, not the search's own pruned list.
std::vector<Move> LegalMoves(const Position& position);
// Carries out a move that LegalMoves offers, exactly as the table does, leaving the normal form.
void Apply(Position& position, const Move& move);
bool IsWon(const Position& position);
// Settles the position within the budget. Lost only when no sequence of moves wins.
Result Solve(const Position& position, const Budget& budget);

const char* VerdictName(Verdict verdict);  // "winnable", "lost", "unknown"

}  // namespace solver
