#pragma once
// Solver positions from text, in the table tests' card notation: "Kh Qs* Jd" lists a pile bottom
// first, '*' marking a face-down card.
#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "solver/Move.h"
#include "solver/Position.h"
#include "support/PileText.h"

namespace solvertest {

// The moves in the command line's words ("column 2 -> home 1: 10s"), sorted, so that a table of
// cases can list them in any order the game offers them.
inline std::vector<std::string> Described(const solver::Position& p, const std::vector<solver::Move>& moves)
{
    std::vector<std::string> out;
    for (const solver::Move& m : moves) out.push_back(solver::DescribeMove(p, m));
    std::sort(out.begin(), out.end());
    return out;
}

inline solver::Pile PileOf(solver::PlaceKind kind, std::string_view text)
{
    solver::Pile pile;
    pile.kind = kind;
    std::istringstream words{std::string(text)};
    std::string word;
    while (words >> word) {
        const bool down = word.back() == '*';
        if (down) word.pop_back();
        pile.cards.push_back({static_cast<std::uint8_t>(testsupport::CardValue(word)), down});
    }
    return pile;
}

// The pile's cards in the same notation.
inline std::string TextOf(const solver::Pile& pile)
{
    std::string text;
    for (const auto& card : pile.cards) {
        if (!text.empty()) text += ' ';
        text += testsupport::CardText(card.value);
        if (card.faceDown) text += '*';
    }
    return text;
}

}  // namespace solvertest
