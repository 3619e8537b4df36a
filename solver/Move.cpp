/*
 * Puts cards, piles and moves into words for the player, and brings a position to its normal form.
 * DescribeMove builds its text from PlaceName and CardName and only reads the position. Normalize
 * is the one function here that changes it.
 */
#include "solver/Move.h"

namespace solver {

std::string CardName(int value)
{
    static const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    static const char kSuits[] = {'c', 'd', 'h', 's'};
    // Value 33 has rank 7 and suit 2, which gives "8h"; a value above 51 would index past kSuits.
    return std::string(kRanks[Rank(value)]) + kSuits[Suit(value)];
}

std::string PlaceName(const Position& position, int index)
{
    const PlaceKind kind = position.piles[index].kind;
    int number = 0;
    // Counts the piles of this kind up to and including this one, so the first column is 1
    // wherever it stands.
    for (int i = 0; i <= index; ++i) number += position.piles[i].kind == kind;
    const std::string n = std::to_string(number);
    switch (kind) {
    case PlaceKind::Stock: return "stock";
    case PlaceKind::Waste: return "waste";
    case PlaceKind::Column: return "column " + n;
    case PlaceKind::Home: return "home " + n;
    case PlaceKind::Cell: return "cell " + n;
    case PlaceKind::DealPlace: return "deal place";
    case PlaceKind::Completed: return "completed runs";
    }
    return "pile " + std::to_string(index + 1);
}

std::string DescribeMove(const Position& before, const Move& move)
{
    switch (move.kind) {
    case MoveKind::Stock: return "stock";
    case MoveKind::Redeal: return "redeal";
    case MoveKind::Turn: return "turn " + PlaceName(before, move.from);
    case MoveKind::Drag: break;
    }
    std::string text = PlaceName(before, move.from) + " -> " + PlaceName(before, move.to) + ":";
    const auto& cards = before.piles[move.from].cards;
    const int count = static_cast<int>(cards.size());
    for (int i = count - move.count; i < count; ++i) {
        // A count larger than the pile starts i below zero: 3 cards from a pile of 2 start at -1,
        // which is skipped.
        if (i >= 0) text += " " + CardName(cards[i].value);
    }
    return text;
}

void Normalize(Position& position)
{
    for (Pile& pile : position.piles) {
        if (pile.kind == PlaceKind::Waste) {
            for (Card& card : pile.cards) card.faceDown = false;
        } else if (pile.kind == PlaceKind::Column && position.autoFlip && !pile.cards.empty()) {
            pile.cards.back().faceDown = false;
        }
    }
}

}  // namespace solver
