#include "solver/Cruel.h"

#include "solver/CruelSearch.h"

namespace solver::cruel {

namespace {

bool IsNextOnHome(const Card& card, const Pile& home)
{
    if (home.cards.empty()) return Rank(card.value) == 0;
    const int top = home.cards.back().value;
    return Suit(card.value) == Suit(top) && Rank(card.value) == Rank(top) + 1;
}

// Whether the table takes 'card' let go over 'target': a column takes the next lower card of its
// top card's suit (face down or not), or a king when empty; a home the next card of its suit, an
// ace when empty; the deal place nothing.
bool Takes(const Pile& target, const Card& card)
{
    switch (target.kind) {
    case PlaceKind::Column:
        if (target.cards.empty()) return Rank(card.value) == 12;
        return Suit(card.value) == Suit(target.cards.back().value) &&
               Rank(card.value) + 1 == Rank(target.cards.back().value);
    case PlaceKind::Home: return IsNextOnHome(card, target);
    default: return false;
    }
}

void TurnUncovered(Position& position)
{
    if (!position.autoFlip) return;
    for (Pile& pile : position.piles) {
        if (pile.kind == PlaceKind::Column && !pile.cards.empty()) pile.cards.back().faceDown = false;
    }
}

std::vector<int> Columns(const Position& position)
{
    std::vector<int> columns;
    for (int i = 0; i < static_cast<int>(position.piles.size()); ++i) {
        if (position.piles[i].kind == PlaceKind::Column) columns.push_back(i);
    }
    return columns;
}

// The table's redeal, step by step as it does it: column k, short of four, takes the bottom
// cards of the first non-empty columns after it (the search stops at the last column); a column
// above four passes its top cards, in order, to the bottom of the column it would take from. The
// last column has no next and keeps what it holds above four.
void Redeal(Position& position)
{
    const std::vector<int> columns = Columns(position);
    const int n = static_cast<int>(columns.size());
    for (int k = 0; k < n; ++k) {
        std::vector<Card>& cards = position.piles[columns[k]].cards;
        int j = k + 1;
        while (cards.size() < 4) {
            while (j < n - 1 && position.piles[columns[j]].cards.empty()) ++j;
            if (j >= n || position.piles[columns[j]].cards.empty()) break;
            std::vector<Card>& from = position.piles[columns[j]].cards;
            cards.push_back(from.front());
            from.erase(from.begin());
        }
        while (cards.size() > 4 && j < n) {
            std::vector<Card>& to = position.piles[columns[j]].cards;
            to.insert(to.begin(), cards.back());
            cards.pop_back();
        }
    }
}

}  // namespace

std::vector<Move> LegalMoves(const Position& position)
{
    std::vector<Move> moves;
    const int n = static_cast<int>(position.piles.size());
    for (int from = 0; from < n; ++from) {
        const Pile& source = position.piles[from];
        if (source.cards.empty()) continue;
        const Card& card = source.cards.back();
        if (source.kind == PlaceKind::Column) {
            // A press on a face-down top card turns it; only a face-up one is lifted.
            if (card.faceDown) {
                moves.push_back(TurnMove(from));
                continue;
            }
        } else if (source.kind != PlaceKind::Home) {
            continue;
        }
        for (int to = 0; to < n; ++to) {
            if (to != from && Takes(position.piles[to], card)) moves.push_back(DragMove(from, to, 1));
        }
    }
    // A press on the deal place is a move when it lays the cards out differently.
    Position redealt = position;
    Redeal(redealt);
    TurnUncovered(redealt);
    if (!(redealt == position)) moves.push_back(RedealMove());
    return moves;
}

void Apply(Position& position, const Move& move)
{
    switch (move.kind) {
    case MoveKind::Drag: {
        std::vector<Card>& from = position.piles[move.from].cards;
        std::vector<Card>& to = position.piles[move.to].cards;
        const int count = move.count < 1 ? 1 : move.count;
        to.insert(to.end(), from.end() - count, from.end());
        from.erase(from.end() - count, from.end());
        break;
    }
    case MoveKind::Turn: position.piles[move.from].cards.back().faceDown = false; break;
    case MoveKind::Redeal: Redeal(position); break;
    case MoveKind::Stock: break;
    }
    TurnUncovered(position);
}

bool IsWon(const Position& position) { return AllHomesFull(position); }

Result Solve(const Position& position, const Budget& budget) { return SolveCruel(position, budget); }

}  // namespace solver::cruel
