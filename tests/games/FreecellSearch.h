#pragma once
// A best-first search that finds the moves that win a seeded Freecell deal, for the tests that play
// such a deal through the view, by mouse and by keys.
#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "games/Freecell.h"

namespace gamestest {

// A Freecell position for the search: piles by their index in table order (0-7 columns, 8-11
// homes, 12-15 cells), each a list of card values bottom first.
struct FreecellPosition {
    std::array<std::vector<int>, 16> piles;

    static constexpr int kHome = 8;
    static constexpr int kCell = 12;

    static bool Red(int v) { return v >= 13 && v <= 38; }
    static bool OnColumn(int card, int onto) { return Red(card) != Red(onto) && onto % 13 - card % 13 == 1; }
    int HomeCards() const
    {
        int n = 0;
        for (int h = kHome; h < kCell; ++h) n += static_cast<int>(piles[h].size());
        return n;
    }
    // The first home that takes the card, as the table's move to a home chooses it; -1 for none.
    int HomeFor(int card) const
    {
        for (int h = kHome; h < kCell; ++h) {
            const auto& home = piles[h];
            if (card % 13 == 0 ? home.empty() : !home.empty() && home.back() + 1 == card) return h;
        }
        return -1;
    }
    // The top card of every home of the other colour is at least one rank below this card's: the
    // card is of no more use on a column.
    bool SafeHome(int card) const
    {
        const int rank = card % 13;
        if (rank <= 1) return true;
        for (int suit = 0; suit < 4; ++suit) {
            if (Red(suit * 13) == Red(card)) continue;
            int height = 0;
            for (int h = kHome; h < kCell; ++h)
                if (!piles[h].empty() && piles[h].back() / 13 == suit) height = static_cast<int>(piles[h].size());
            if (height < rank) return false;
        }
        return true;
    }
    // Cards lying above a lower card of their column: each must move before the column sorts out.
    int Blocked() const
    {
        int n = 0;
        for (int c = 0; c < 8; ++c) {
            int lowest = 13;
            for (int v : piles[c]) {
                if (v % 13 > lowest) ++n;
                lowest = std::min(lowest, v % 13);
            }
        }
        return n;
    }
    // The same position whatever the order of the columns and of the cells.
    std::string Key() const
    {
        std::vector<std::string> columns, cells;
        for (int c = 0; c < 8; ++c) columns.emplace_back(piles[c].begin(), piles[c].end());
        for (int c = kCell; c < 16; ++c) cells.emplace_back(piles[c].begin(), piles[c].end());
        std::sort(columns.begin(), columns.end());
        std::sort(cells.begin(), cells.end());
        std::string key;
        for (const auto& s : columns) key += s + '|';
        for (const auto& s : cells) key += s + '|';
        for (int h = kHome; h < kCell; ++h) key += static_cast<char>(piles[h].empty() ? 99 : piles[h].back());
        return key;
    }
};

// One move: 'count' cards from the top of pile 'from' onto pile 'to'.
struct FreecellMove {
    int from, count, to;
};

inline std::vector<FreecellMove> LegalMoves(const FreecellPosition& pos)
{
    using P = FreecellPosition;
    std::vector<FreecellMove> moves;
    // A card that can go home safely goes first and alone: no other order can do better.
    for (int p : {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15}) {
        if (pos.piles[p].empty()) continue;
        const int card = pos.piles[p].back();
        const int home = pos.HomeFor(card);
        if (home >= 0 && pos.SafeHome(card)) return {{p, 1, home}};
        if (home >= 0) moves.push_back({p, 1, home});
    }
    for (int c = 0; c < 8; ++c) {
        const auto& column = pos.piles[c];
        const int size = static_cast<int>(column.size());
        for (int k = size - 1; k >= 0; --k) {
            if (k < size - 1 && !P::OnColumn(column[k + 1], column[k])) break;
            for (int d = 0; d < 8; ++d) {
                if (d == c) continue;
                const auto& target = pos.piles[d];
                const bool fits = target.empty() ? column[k] % 13 == 12 && k > 0 : P::OnColumn(column[k], target.back());
                if (fits) moves.push_back({c, size - k, d});
            }
        }
    }
    for (int cell = P::kCell; cell < 16; ++cell) {
        if (pos.piles[cell].empty()) continue;
        const int card = pos.piles[cell].back();
        for (int d = 0; d < 8; ++d) {
            const auto& target = pos.piles[d];
            if (target.empty() ? card % 13 == 12 : P::OnColumn(card, target.back())) moves.push_back({cell, 1, d});
        }
    }
    // Into the first empty cell only: the cells are alike.
    for (int cell = P::kCell; cell < 16; ++cell) {
        if (!pos.piles[cell].empty()) continue;
        for (int c = 0; c < 8; ++c)
            if (!pos.piles[c].empty()) moves.push_back({c, 1, cell});
        break;
    }
    return moves;
}

inline void Apply(FreecellPosition& pos, const FreecellMove& m)
{
    auto& from = pos.piles[m.from];
    auto& to = pos.piles[m.to];
    to.insert(to.end(), from.end() - m.count, from.end());
    from.erase(from.end() - m.count, from.end());
}

// Best first by the cards still out and the cards blocking their columns; false when the effort
// runs out before a win.
inline bool SolveFreecell(const FreecellPosition& start, int maxNodes, std::vector<FreecellMove>* solution)
{
    struct Node {
        FreecellPosition pos;
        int parent;
        FreecellMove move;
        int depth;
    };
    std::vector<Node> nodes;
    using Entry = std::pair<int, int>;  // cost, node index
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    std::unordered_set<std::string> seen;
    const auto cost = [](const FreecellPosition& p, int depth) {
        int cells = 0;
        for (int c = FreecellPosition::kCell; c < 16; ++c) cells += static_cast<int>(p.piles[c].size());
        return 4 * (52 - p.HomeCards()) + 3 * p.Blocked() + 2 * cells + depth / 4;
    };
    nodes.push_back({start, -1, {}, 0});
    seen.insert(start.Key());
    open.push({cost(start, 0), 0});
    while (!open.empty() && static_cast<int>(nodes.size()) < maxNodes) {
        const int index = open.top().second;
        open.pop();
        if (nodes[index].pos.HomeCards() == 52) {
            for (int i = index; nodes[i].parent >= 0; i = nodes[i].parent) solution->push_back(nodes[i].move);
            std::reverse(solution->begin(), solution->end());
            return true;
        }
        for (const FreecellMove& m : LegalMoves(nodes[index].pos)) {
            FreecellPosition next = nodes[index].pos;
            Apply(next, m);
            if (!seen.insert(next.Key()).second) continue;
            const int depth = nodes[index].depth + 1;
            nodes.push_back({std::move(next), index, m, depth});
            open.push({cost(nodes.back().pos, depth), static_cast<int>(nodes.size()) - 1});
        }
    }
    return false;
}

inline FreecellPosition PositionOf(CFreecell& view)
{
    FreecellPosition pos;
    int i = 0;
    for (auto& pile : view.m_piles) {
        for (auto& card : pile->m_cards) pos.piles[i].push_back(card->m_value);
        ++i;
    }
    return pos;
}

}  // namespace gamestest
