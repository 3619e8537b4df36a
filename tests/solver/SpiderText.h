#pragma once
// Spider positions from text for the solver's tests: the stock, the completed row and the ten
// columns, each bottom first in the table tests' card notation ('*' face down).
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "solver/Move.h"
#include "tests/solver/SolverText.h"

namespace spidertest {

// Columns not given are empty.
inline solver::Position SpiderOf(std::string_view stock, std::string_view completed,
                                 std::initializer_list<std::string_view> columns, bool autoFlip = true)
{
    using solver::PlaceKind;
    solver::Position p;
    p.game = solver::Game::Spider;
    p.autoFlip = autoFlip;
    p.piles.push_back(solvertest::PileOf(PlaceKind::Stock, stock));
    p.piles.push_back(solvertest::PileOf(PlaceKind::Completed, completed));
    for (std::string_view column : columns) p.piles.push_back(solvertest::PileOf(PlaceKind::Column, column));
    while (p.piles.size() < 12) p.piles.push_back({PlaceKind::Column, {}});
    return p;
}

// The position's piles as text, one per line, for readable failures.
inline std::string TextOf(const solver::Position& p)
{
    std::string text;
    for (std::size_t i = 0; i < p.piles.size(); ++i)
        text += solver::PlaceName(p, static_cast<int>(i)) + ": " + solvertest::TextOf(p.piles[i]) + "\n";
    return text;
}

}  // namespace spidertest
