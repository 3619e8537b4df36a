#pragma once
// A Klondike position from text: the stock, the waste, seven columns and four homes, each pile in
// the notation of SolverText.h. Piles left out are empty.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "solver/Position.h"
#include "tests/solver/SolverText.h"

namespace solvertest {

struct KlondikeText {
    std::string stock;
    std::string waste;
    std::array<std::string, 7> columns;
    std::array<std::string, 4> homes;

    KlondikeText& Stock(std::string text) { return stock = std::move(text), *this; }
    KlondikeText& Waste(std::string text) { return waste = std::move(text), *this; }
    // Columns from the first, in order.
    KlondikeText& Columns(std::initializer_list<std::string> texts)
    {
        std::copy(texts.begin(), texts.end(), columns.begin());
        return *this;
    }
    KlondikeText& Homes(std::initializer_list<std::string> texts)
    {
        std::copy(texts.begin(), texts.end(), homes.begin());
        return *this;
    }
};

inline solver::Position KlondikeOf(const KlondikeText& text, bool autoFlip)
{
    using solver::PlaceKind;
    solver::Position p;
    p.game = solver::Game::Klondike;
    p.autoFlip = autoFlip;
    p.piles.push_back(PileOf(PlaceKind::Stock, text.stock));
    p.piles.push_back(PileOf(PlaceKind::Waste, text.waste));
    for (const auto& column : text.columns) p.piles.push_back(PileOf(PlaceKind::Column, column));
    for (const auto& home : text.homes) p.piles.push_back(PileOf(PlaceKind::Home, home));
    solver::Normalize(p);
    return p;
}

}  // namespace solvertest
