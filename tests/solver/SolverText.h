#pragma once
// Solver positions from text, in the table tests' card notation: "Kh Qs* Jd" lists a pile bottom
// first, '*' marking a face-down card.
#include <sstream>
#include <string>
#include <string_view>

#include "solver/Position.h"
#include "support/PileText.h"

namespace solvertest {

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
