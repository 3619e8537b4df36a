#pragma once
// One action of the player, as the table takes it.
#include <string>

#include "solver/Position.h"

namespace solver {

enum class MoveKind {
    Drag,    // the top 'count' cards of pile 'from' let go over pile 'to' (a Golf play is a click on
             // the column's top card; a card sent home may also be a double-click)
    Stock,   // a click on the stock: a turn, a row dealt, a pass back
    Redeal,  // a click on Cruel's deal place
    Turn,    // a press on the face-down top card of pile 'from' (Auto flip off)
};

struct Move {
    MoveKind kind = MoveKind::Stock;
    int from = -1;
    int to = -1;
    int count = 0;
    bool operator==(const Move&) const = default;
};

inline Move DragMove(int from, int to, int count) { return {MoveKind::Drag, from, to, count}; }
inline Move StockMove() { return {MoveKind::Stock, -1, -1, 0}; }
inline Move RedealMove() { return {MoveKind::Redeal, -1, -1, 0}; }
inline Move TurnMove(int pile) { return {MoveKind::Turn, pile, -1, 0}; }

// "7h", "10s", "Qd".
std::string CardName(int value);
// What a player and a screen reader call pile 'index': "column 3", "home 1", "cell 2", "stock",
// "waste", "deal place", "completed runs"; counted from 1 per kind in table order.
std::string PlaceName(const Position& position, int index);
// The move in the command line's words, read against the position before it:
// "column 3 -> home 1: 7h", "column 2 -> column 5: Qs Jh 10s", "stock", "redeal", "turn column 4".
std::string DescribeMove(const Position& before, const Move& move);

}  // namespace solver
