#pragma once
// A game view's table as the solvers read it: every pile in table order with its cards and their
// face-down marks, the pile kinds named for what they are in that game.
#include <optional>

#include "solver/Position.h"

class CCardgame;

// The game a view plays, or nullopt for a view that is none of the five.
std::optional<solver::Game> SolverGameOf(const CCardgame& view);
// The view's piles as a position in the normal form (Auto flip as the application has it now).
// The view must be one of the five games.
solver::Position SolverPosition(const CCardgame& view);
