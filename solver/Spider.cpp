#include "solver/Spider.h"

#include "solver/SpiderSearch.h"

namespace solver::spider {

namespace {

constexpr int kStock = 0;
constexpr int kCompleted = 1;
constexpr int kFirstColumn = 2;
constexpr int kColumns = 10;

bool IsColumn(int pile) { return pile >= kFirstColumn && pile < kFirstColumn + kColumns; }

// The number of cards on top of the pile that move as a whole: face up, one suit, each one rank
// below the card it lies on.
int MovableRun(const Pile& column)
{
    const auto& cards = column.cards;
    const int n = static_cast<int>(cards.size());
    if (n == 0 || cards[n - 1].faceDown) return 0;
    int k = 1;
    while (k < n) {
        const Card& under = cards[n - k - 1];
        const Card& over = cards[n - k];
        if (under.faceDown || over.value + 1 != under.value || Rank(under.value) == 0) break;
        ++k;
    }
    return k;
}

// Moves every king-to-ace run of one suit, face up on top of a column, to the completed row,
// column by column from the left, the king first.
void RemoveCompleteRuns(Position& position)
{
    Pile& completed = position.piles[kCompleted];
    for (int c = kFirstColumn; c < kFirstColumn + kColumns; ++c) {
        auto& cards = position.piles[c].cards;
        const int n = static_cast<int>(cards.size());
        if (n < 13) continue;
        const int ace = cards[n - 1].value;
        if (Rank(ace) != 0) continue;
        bool complete = true;
        for (int k = 0; k < 13 && complete; ++k) {
            const Card& card = cards[n - 1 - k];
            complete = !card.faceDown && card.value == ace + k;
        }
        if (!complete) continue;
        completed.cards.insert(completed.cards.end(), cards.end() - 13, cards.end());
        cards.resize(n - 13);
    }
}

}  // namespace

bool IsWon(const Position& position)
{
    for (int c = kFirstColumn; c < kFirstColumn + kColumns; ++c)
        if (!position.piles[c].cards.empty()) return false;
    return true;
}

std::vector<Move> LegalMoves(const Position& position)
{
    std::vector<Move> moves;
    // A won deal is over: the table takes no more presses.
    if (spider::IsWon(position)) return moves;
    if (!position.piles[kStock].cards.empty()) moves.push_back(StockMove());
    for (int from = kFirstColumn; from < kFirstColumn + kColumns; ++from) {
        const Pile& source = position.piles[from];
        if (source.cards.empty()) continue;
        // A press on a face-down top card turns it, and lifts nothing.
        if (source.cards.back().faceDown) {
            moves.push_back(TurnMove(from));
            continue;
        }
        const int run = MovableRun(source);
        const int n = static_cast<int>(source.cards.size());
        for (int count = 1; count <= run; ++count) {
            const int lowest = source.cards[n - count].value;
            for (int to = kFirstColumn; to < kFirstColumn + kColumns; ++to) {
                if (to == from) continue;
                const auto& target = position.piles[to].cards;
                // Onto a card one rank higher, of any suit and face up or not; or onto nothing.
                if (target.empty() || Rank(target.back().value) == Rank(lowest) + 1)
                    moves.push_back(DragMove(from, to, count));
            }
        }
    }
    return moves;
}

void Apply(Position& position, const Move& move)
{
    switch (move.kind) {
    case MoveKind::Stock: {
        // One card face up onto every column from the left, empty ones too, while the stock lasts.
        auto& stock = position.piles[kStock].cards;
        for (int c = kFirstColumn; c < kFirstColumn + kColumns && !stock.empty(); ++c) {
            Card card = stock.back();
            stock.pop_back();
            card.faceDown = false;
            position.piles[c].cards.push_back(card);
        }
        break;
    }
    case MoveKind::Turn:
        if (IsColumn(move.from) && !position.piles[move.from].cards.empty())
            position.piles[move.from].cards.back().faceDown = false;
        break;
    case MoveKind::Drag: {
        if (!IsColumn(move.from) || !IsColumn(move.to) || move.from == move.to) break;
        auto& source = position.piles[move.from].cards;
        auto& target = position.piles[move.to].cards;
        if (move.count <= 0 || move.count > static_cast<int>(source.size())) break;
        target.insert(target.end(), source.end() - move.count, source.end());
        source.resize(source.size() - move.count);
        // Every drop is followed by the completed runs leaving; a card uncovered by the drag is
        // still face down then (it turns when drawn), so it cannot end a run yet.
        RemoveCompleteRuns(position);
        break;
    }
    case MoveKind::Redeal: break;
    }
    Normalize(position);
}

Result Solve(const Position& position, const Budget& budget) { return Search(position, budget); }

}  // namespace solver::spider
