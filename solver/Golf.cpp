#include "solver/Golf.h"

#include <algorithm>
#include <cstdint>

#include "solver/Search.h"

namespace solver::golf {

namespace {

// Where the table keeps its piles: the first stock, the first waste, the columns in table order.
struct Places {
    int stock = -1;
    int waste = -1;
    std::vector<int> columns;
};

Places PlacesOf(const Position& position)
{
    Places places;
    for (int i = 0; i < static_cast<int>(position.piles.size()); ++i) {
        const PlaceKind kind = position.piles[i].kind;
        if (kind == PlaceKind::Stock && places.stock < 0) places.stock = i;
        if (kind == PlaceKind::Waste && places.waste < 0) places.waste = i;
        if (kind == PlaceKind::Column) places.columns.push_back(i);
    }
    return places;
}

constexpr int kDeckSize = 52;
constexpr int kKing = 12;
constexpr int kNone = -1;
constexpr std::size_t kMaxColumns = 64;

// A card plays onto the waste's top when their ranks are neighbours (the ace and the king are
// not); nothing plays onto a king, and nothing onto an empty waste.
bool Plays(int card, int wasteTop)
{
    if (wasteTop == kNone || Rank(wasteTop) == kKing) return false;
    const int diff = Rank(card) - Rank(wasteTop);
    return diff == 1 || diff == -1;
}

int TopOf(const Pile& pile) { return pile.cards.empty() ? kNone : pile.cards.back().value; }

}  // namespace

std::vector<Move> LegalMoves(const Position& position)
{
    std::vector<Move> moves;
    const Places places = PlacesOf(position);
    if (places.stock < 0 || places.waste < 0) return moves;
    if (!position.piles[places.stock].cards.empty()) moves.push_back(StockMove());
    const int wasteTop = TopOf(position.piles[places.waste]);
    for (int column : places.columns) {
        const int top = TopOf(position.piles[column]);
        if (top != kNone && Plays(top, wasteTop)) moves.push_back(DragMove(column, places.waste, 1));
    }
    return moves;
}

void Apply(Position& position, const Move& move)
{
    const Places places = PlacesOf(position);
    if (places.stock < 0 || places.waste < 0) return;
    const int from = move.kind == MoveKind::Stock ? places.stock : move.from;
    if (move.kind != MoveKind::Stock && move.kind != MoveKind::Drag) return;
    if (from < 0 || from >= static_cast<int>(position.piles.size())) return;
    Pile& source = position.piles[from];
    if (source.cards.empty()) return;
    // The card lands face up; with Auto flip the column's new top shows its face.
    Card card = source.cards.back();
    source.cards.pop_back();
    card.faceDown = false;
    position.piles[places.waste].cards.push_back(card);
    if (position.autoFlip && source.kind == PlaceKind::Column && !source.cards.empty())
        source.cards.back().faceDown = false;
}

bool IsWon(const Position& position)
{
    const Places places = PlacesOf(position);
    return places.waste >= 0 && position.piles[places.waste].cards.size() == kDeckSize;
}

namespace {

// The search sees a deal as fixed card lists that only shrink from the top: a column is its
// height, the stock its count, and the waste its top card alone (the cards under it never play
// again), of which only the rank counts for what follows. Those three pack, without loss, into one
// 64-bit key: seven heights of 6 bits, the stock's count in 6 bits and the waste top's rank plus
// one in 4 bits, 52 bits in all. Equal keys are positions with the same moves for ever after, so
// the table of positions already searched never merges two that differ in any way that matters.
//
// Depth-first search with that table. Every position in the table has been, or is being, searched
// from; one met again is either failed already or on the current line (a line through it again
// would be a longer way to the same place), so skipping it loses no win. The moves only take cards
// off the stock and the columns, so the search is finite even without the table.
//
// Every move of a position is tried; the one pruning is of positions that cannot be won, found
// by two counts that every winning line must meet (so a position cut by them has no win to lose):
// - The cards still to play (stock, columns and the waste's top) are played one after another in
//   any win, and each but the last is followed either by a column card played onto it or by a
//   stock card. A king is followed by nothing but a stock card, so there must be at least as many
//   stock cards as kings still in play, less one (the last card of the deal may be a king).
// - Each column card is played onto the card played just before it, a card of a neighbouring
//   rank that is no king and is still in play; a card is followed by one card only, so the column
//   cards must be matched each to a different such card. The ranks' neighbours form two chains
//   (even ranks with odd ones), along which filling each rank's need from the rank below first,
//   then from the rank above, finds a matching whenever one exists.
class Search {
public:
    Search(const Position& position, const Budget& budget)
        // Growing, the table holds its old slots and the new ones at once: two thirds of the bound
        // keep that moment within it. Most deals need a few thousand keys: the table starts small.
        : m_limits(budget), m_seen(budget.maxTableBytes / 3 * 2, 1u << 12)
    {
        const Places places = PlacesOf(position);
        m_stockPile = places.stock;
        m_wastePile = places.waste;
        m_columnPiles = places.columns;
        for (const Card& card : position.piles[m_stockPile].cards) {
            m_stock.push_back(card.value);
            Live(card.value, +1);
        }
        const auto& waste = position.piles[m_wastePile].cards;
        m_wasteCount = static_cast<int>(waste.size());
        m_top = waste.empty() ? kNone : waste.back().value;
        if (m_top != kNone) Live(m_top, +1);
        for (int pile : m_columnPiles) {
            std::vector<std::uint8_t> cards;
            for (const Card& card : position.piles[pile].cards) {
                cards.push_back(card.value);
                Live(card.value, +1);
                ++m_toPlay[Rank(card.value)];
            }
            m_columns.push_back(std::move(cards));
            m_heights.push_back(static_cast<int>(m_columns.back().size()));
        }
        // Seven columns of at most 63 cards and a stock of at most 63 fit the key; a table of
        // other proportions is searched without the table of positions (still exactly).
        m_packs = m_columns.size() <= 7 && m_stock.size() < 64 &&
                  std::all_of(m_columns.begin(), m_columns.end(), [](const auto& c) { return c.size() < 64; });
    }

    Result Run()
    {
        Result result;
        if (m_columns.size() > kMaxColumns) {
            // No Golf table has that many columns: nothing is claimed about it.
            m_limits.Finish(result);
            return result;
        }
        if (Dfs()) {
            result.verdict = Verdict::Winnable;
            result.line = m_line;
        } else {
            result.verdict = m_limits.Exhausted() ? Verdict::Unknown : Verdict::Lost;
        }
        m_limits.Finish(result);
        return result;
    }

private:
    std::uint64_t KeyOf() const
    {
        std::uint64_t key = 0;
        for (int h : m_heights) key = key << 6 | static_cast<std::uint64_t>(h);
        key = key << 6 | m_stock.size();
        return key << 4 | static_cast<std::uint64_t>(m_top == kNone ? 0 : Rank(m_top) + 1);
    }

    void Live(int card, int delta)
    {
        if (Rank(card) == kKing) m_kings += delta;
        else m_live[Rank(card)] += delta;
    }

    // The two counts above; false: no sequence of moves wins from here.
    bool MayWin() const
    {
        if (m_kings > static_cast<int>(m_stock.size()) + 1) return false;
        int spare[kKing + 1];
        std::copy(std::begin(m_live), std::end(m_live), spare);
        spare[kKing] = 0;
        for (int r = 0; r <= kKing; ++r) {
            int need = m_toPlay[r];
            if (r > 0) {
                const int used = std::min(need, spare[r - 1]);
                need -= used;
                spare[r - 1] -= used;
            }
            if (r < kKing) {
                const int used = std::min(need, spare[r + 1]);
                need -= used;
                spare[r + 1] -= used;
            }
            if (need > 0) return false;
        }
        return true;
    }

    // The waste's top card is covered by 'card' and plays no more.
    void Cover(int card)
    {
        if (m_top != kNone) Live(m_top, -1);
        m_top = card;
        ++m_wasteCount;
    }
    void Uncover(int previous)
    {
        --m_wasteCount;
        m_top = previous;
        if (m_top != kNone) Live(m_top, +1);
    }

    bool Dfs()
    {
        if (m_wasteCount == kDeckSize) return true;
        if (!MayWin()) return false;
        if (m_packs) {
            // A full table only costs repeated work here: the search stays exact without it.
            if (m_seen.Insert(KeyOf()) == KeyTable<std::uint64_t>::Outcome::Present) return false;
        }
        if (!m_limits.Expand()) return false;

        // Plays first, from the tallest columns (they hold the most cards still to clear), then
        // the stock; the order only decides which win is found first.
        int order[kMaxColumns];
        int plays = 0;
        for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
            if (m_heights[i] > 0 && Plays(m_columns[i][m_heights[i] - 1], m_top)) order[plays++] = i;
        }
        std::sort(order, order + plays,
                  [this](int a, int b) { return m_heights[a] > m_heights[b]; });
        for (int k = 0; k < plays; ++k) {
            const int i = order[k];
            const int previous = m_top;
            const int card = m_columns[i][--m_heights[i]];
            --m_toPlay[Rank(card)];
            Cover(card);
            m_line.push_back(DragMove(m_columnPiles[i], m_wastePile, 1));
            if (Dfs()) return true;
            m_line.pop_back();
            Uncover(previous);
            ++m_toPlay[Rank(card)];
            ++m_heights[i];
            if (m_limits.Exhausted()) return false;
        }
        if (!m_stock.empty()) {
            const int previous = m_top;
            const int card = m_stock.back();
            m_stock.pop_back();
            Cover(card);
            m_line.push_back(StockMove());
            if (Dfs()) return true;
            m_line.pop_back();
            Uncover(previous);
            m_stock.push_back(static_cast<std::uint8_t>(card));
        }
        return false;
    }

    SearchLimits m_limits;
    KeyTable<std::uint64_t> m_seen;
    int m_stockPile = -1;
    int m_wastePile = -1;
    std::vector<int> m_columnPiles;
    std::vector<std::vector<std::uint8_t>> m_columns;
    std::vector<int> m_heights;
    std::vector<std::uint8_t> m_stock;
    int m_wasteCount = 0;
    int m_top = kNone;
    int m_live[kKing] = {};          // cards still in play (stock, columns, waste top) by rank, kings apart
    int m_kings = 0;
    int m_toPlay[kKing + 1] = {};    // column cards by rank
    bool m_packs = true;
    std::vector<Move> m_line;
};

}  // namespace

Result Solve(const Position& position, const Budget& budget)
{
    const Places places = PlacesOf(position);
    if (places.stock < 0 || places.waste < 0) {
        // Not a Golf table: nothing can be played on it, and it is not won.
        Result result;
        result.verdict = Verdict::Lost;
        return result;
    }
    return Search(position, budget).Run();
}

}  // namespace solver::golf
