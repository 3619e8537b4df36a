#pragma once
// A table as the solvers see it: plain data, every card known, face down or not. The piles stand
// in the table order of the game's view, so that a pile's index here is its index there.
#include <cstdint>
#include <string>
#include <vector>

namespace solver {

enum class Game { Klondike, Cruel, Golf, Spider, Freecell };

// What a pile is to the rules and to the player. Cruel's stock is its deal place.
enum class PlaceKind { Stock, Waste, Column, Home, Cell, DealPlace, Completed };

// A card value 0..51 as on the table: rank = value % 13 (0 ace .. 12 king), suit = value / 13
// (0 clubs, 1 diamonds, 2 hearts, 3 spades).
struct Card {
    std::uint8_t value = 0;
    bool faceDown = false;
    bool operator==(const Card&) const = default;
};

struct Pile {
    PlaceKind kind = PlaceKind::Column;
    std::vector<Card> cards;  // bottom first, top last
    bool operator==(const Pile&) const = default;
};

// The normal form every solver reads and writes: with autoFlip on, no column shows a face-down
// top card (the table turns an uncovered card up as it draws it); the cards of a waste are all face
// up (Klondike's waste marks only say which cards lie stacked under the fanned three).
struct Position {
    Game game = Game::Klondike;
    std::vector<Pile> piles;  // table order
    bool autoFlip = true;
    bool operator==(const Position&) const = default;
};

inline int Rank(int value) { return value % 13; }
inline int Suit(int value) { return value / 13; }
inline bool IsRed(int value) { return value >= 13 && value <= 38; }

// The win of the games that build suits on homes: the position has homes, each holding 13 cards.
inline bool AllHomesFull(const Position& position)
{
    int homes = 0;
    for (const Pile& pile : position.piles) {
        if (pile.kind != PlaceKind::Home) continue;
        if (pile.cards.size() != 13) return false;
        ++homes;
    }
    return homes > 0;
}

// Brings a position read off a table to the normal form above.
void Normalize(Position& position);

}  // namespace solver
