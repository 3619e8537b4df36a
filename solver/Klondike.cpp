#include "solver/Klondike.h"

#include "solver/KlondikeSearch.h"

namespace solver::klondike {

namespace {

// How many cards one click on the stock turns onto the waste.
constexpr int kTurnCount = 3;

bool IsKing(int value) { return Rank(value) == 12; }

// Whether a column whose top is 'top' (null: empty) takes a run whose lowest card is 'card'. The
// table looks at the top card's rank and colour only, face down or not.
bool ColumnTakes(const Card* top, int card)
{
    if (!top) return IsKing(card);
    return IsRed(card) != IsRed(top->value) && Rank(card) + 1 == Rank(top->value);
}

// Whether a home whose top is 'top' (null: empty) takes the single card 'card'.
bool HomeTakes(const Card* top, int card)
{
    if (!top) return Rank(card) == 0;
    return Rank(card) != 0 && top->value + 1 == card;
}

const Card* TopOf(const Pile& pile) { return pile.cards.empty() ? nullptr : &pile.cards.back(); }

bool Takes(const Pile& target, int card, int count)
{
    switch (target.kind) {
    case PlaceKind::Column: return ColumnTakes(TopOf(target), card);
    case PlaceKind::Home: return count == 1 && HomeTakes(TopOf(target), card);
    default: return false;
    }
}

// Adds the drags of the top 'count' cards of pile 'from' to every pile that takes them.
void AddDrags(const Position& position, int from, int count, std::vector<Move>& moves)
{
    const Pile& source = position.piles[from];
    const int card = source.cards[source.cards.size() - count].value;
    for (int to = 0; to < static_cast<int>(position.piles.size()); ++to) {
        if (to != from && Takes(position.piles[to], card, count)) moves.push_back(DragMove(from, to, count));
    }
}

}  // namespace

std::vector<Move> LegalMoves(const Position& position)
{
    std::vector<Move> moves;
    bool stockOrWasteHolds = false;
    for (int i = 0; i < static_cast<int>(position.piles.size()); ++i) {
        const Pile& pile = position.piles[i];
        const int size = static_cast<int>(pile.cards.size());
        switch (pile.kind) {
        case PlaceKind::Stock:
            stockOrWasteHolds = stockOrWasteHolds || size > 0;
            break;
        case PlaceKind::Waste:
            stockOrWasteHolds = stockOrWasteHolds || size > 0;
            // Only the waste's top card is ever picked.
            if (size > 0) AddDrags(position, i, 1, moves);
            break;
        case PlaceKind::Home:
            // A home's top card may come back onto a column (or an ace onto another empty home).
            if (size > 0) AddDrags(position, i, 1, moves);
            break;
        case PlaceKind::Column:
            if (size == 0) break;
            // A press on a face-down top card turns it; with Auto flip on there is none.
            if (pile.cards.back().faceDown) moves.push_back(TurnMove(i));
            // Any face-up card may be lifted with the cards above it.
            for (int j = 0; j < size; ++j) {
                if (!pile.cards[j].faceDown) AddDrags(position, i, size - j, moves);
            }
            break;
        default:
            break;
        }
    }
    // A click on the stock turns cards, or turns the waste back; with both empty it does nothing.
    if (stockOrWasteHolds) moves.push_back(StockMove());
    return moves;
}

void Apply(Position& position, const Move& move)
{
    switch (move.kind) {
    case MoveKind::Drag: {
        auto& from = position.piles[move.from].cards;
        auto& to = position.piles[move.to].cards;
        const auto first = from.end() - move.count;
        to.insert(to.end(), first, from.end());
        from.erase(first, from.end());
        break;
    }
    case MoveKind::Stock: {
        Pile* stock = nullptr;
        Pile* waste = nullptr;
        for (Pile& pile : position.piles) {
            if (pile.kind == PlaceKind::Stock) stock = &pile;
            if (pile.kind == PlaceKind::Waste) waste = &pile;
        }
        if (!stock || !waste) break;
        if (!stock->cards.empty()) {
            // Up to three cards, the stock's top first, each landing face up on the waste.
            for (int n = 0; n < kTurnCount && !stock->cards.empty(); ++n) {
                Card card = stock->cards.back();
                stock->cards.pop_back();
                card.faceDown = false;
                waste->cards.push_back(card);
            }
        } else {
            // The pass back, top first: the stock holds the waste reversed.
            while (!waste->cards.empty()) {
                Card card = waste->cards.back();
                waste->cards.pop_back();
                card.faceDown = false;
                stock->cards.push_back(card);
            }
        }
        break;
    }
    case MoveKind::Turn:
        if (!position.piles[move.from].cards.empty()) position.piles[move.from].cards.back().faceDown = false;
        break;
    case MoveKind::Redeal:
        break;
    }
    Normalize(position);
}

bool IsWon(const Position& position) { return AllHomesFull(position); }

Result Solve(const Position& position, const Budget& budget) { return Search(position, budget); }

}  // namespace solver::klondike
