#pragma once
// Piles from text and back, so that a test sets up and checks a position in one readable line.
//
// A pile's text lists its cards bottom first, separated by spaces: a rank (A 2 3 4 5 6 7 8 9 T J Q K)
// and a suit (c d h s), then '*' when the card is face down and '+' when it is lifted, in that
// order: "Kh Qs* Jd" is the king of hearts at the bottom, a face-down queen of spades, and the
// jack of diamonds on top. An empty text is an empty pile. Malformed text throws
// std::invalid_argument, which fails the test that gave it.
#include <memory>
#include <string>
#include <string_view>

#include "table/Pile.h"

namespace testsupport {

// The card value of "Kh" (38); "10" is accepted for T.
int CardValue(std::string_view card);
// "Kh" for 38.
std::string CardText(int value);

// Replaces the pile's cards by those of the text (flags from the marks, rectangles all zero).
void SetPileText(CPile& pile, std::string_view text);
// A new pile of the given kind holding the text's cards.
std::unique_ptr<CPile> MakePile(int kind, std::string_view text);
// The pile's cards as text, bottom first, with the marks for face down and lifted.
std::string PileText(const CPile& pile);
// The text of the card at a position, or "-" for a null position.
std::string CardText(const CCardPos& pos);

}  // namespace testsupport
