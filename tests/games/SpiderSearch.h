#pragma once
// A search that finds the moves that win a seeded one-suit Spider deal, for the tests that play
// such a deal through the view, by mouse and by keys.
#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <string>
#include <unordered_set>
#include <vector>

#include "games/Spider.h"

namespace gamestest {

// A model of a Spider deal for the search. A card is its value, with kDown added while it lies
// face down; the stock is dealt from the back of 'stock'.
struct SpiderPosition {
    static constexpr char kDown = 64;
    std::array<std::string, 10> columns;  // bottom first
    std::string stock;                    // bottom first, as the view holds it
    int dealt = 0;                        // rows dealt so far
    int runs = 0;                         // runs that left the columns

    static int Value(char c) { return c & 63; }
    static bool Down(char c) { return (c & kDown) != 0; }

    int StockLeft() const { return static_cast<int>(stock.size()) - 10 * dealt; }

    // Where the run that may be lifted begins: the lowest face-up card from which every card
    // above lies one rank lower in the same suit.
    static size_t RunStart(const std::string& column)
    {
        size_t start = column.size() - 1;
        while (start > 0 && !Down(column[start - 1]) && Value(column[start - 1]) == Value(column[start]) + 1 &&
               Value(column[start - 1]) / 13 == Value(column[start]) / 13)
            --start;
        return start;
    }
    // A complete run on top: the ace on top, the king thirteen cards down, one suit, face up.
    static bool CompleteOnTop(const std::string& column)
    {
        if (column.size() < 13) return false;
        const size_t top = column.size() - 1;
        const int ace = Value(column[top]);
        if (ace % 13 != 0) return false;
        for (int k = 0; k < 13; ++k) {
            const char c = column[top - k];
            if (Down(c) || Value(c) != ace + k) return false;
        }
        return true;
    }
    void TurnTops()
    {
        for (auto& column : columns)
            if (!column.empty() && Down(column.back())) column.back() = static_cast<char>(Value(column.back()));
    }
    void Drop(int from, size_t start, int to)
    {
        columns[to] += columns[from].substr(start);
        columns[from].erase(start);
        for (auto& column : columns) {
            if (CompleteOnTop(column)) {
                column.erase(column.size() - 13);
                ++runs;
            }
        }
        TurnTops();
    }
    void DealRow()
    {
        for (auto& column : columns) {
            column += static_cast<char>(Value(stock[stock.size() - 1 - 10 * dealt - (&column - &columns[0])]));
        }
        ++dealt;
    }
    bool Won() const { return runs == 8; }

    // Higher is closer to a win: runs gone, cards turned, cards lying on their suit's next rank,
    // empty columns.
    int Rating() const
    {
        int rating = 1000 * runs;
        for (const auto& column : columns) {
            if (column.empty()) rating += 30;
            for (size_t i = 0; i < column.size(); ++i) {
                if (Down(column[i])) rating -= 12;
                else if (i > 0 && !Down(column[i - 1]) && Value(column[i - 1]) == Value(column[i]) + 1)
                    rating += Value(column[i - 1]) / 13 == Value(column[i]) / 13 ? 6 : 2;
            }
        }
        return rating - 3 * dealt;
    }
    std::string Key() const
    {
        std::string key;
        for (const auto& column : columns) key += column + '|';
        key += static_cast<char>('0' + dealt);
        return key;
    }
};

struct SpiderMove {
    int from = -1;  // -1: deal a row
    int start = 0;  // the lowest card moved, by its index from the bottom
    int to = 0;
};

// Best first: always expands the best rated position seen, remembering those already met.
class SpiderSearch {
public:
    bool Solve(const SpiderPosition& start, size_t maxNodes)
    {
        m_nodes.clear();
        std::unordered_set<std::string> seen{start.Key()};
        auto worse = [this](size_t a, size_t b) { return m_nodes[a].rating < m_nodes[b].rating; };
        std::priority_queue<size_t, std::vector<size_t>, decltype(worse)> open(worse);
        m_nodes.push_back({start, {}, SIZE_MAX, start.Rating()});
        open.push(0);
        while (!open.empty() && m_nodes.size() < maxNodes) {
            const size_t index = open.top();
            open.pop();
            const SpiderPosition pos = m_nodes[index].pos;
            if (pos.Won()) {
                m_moves.clear();
                for (size_t i = index; m_nodes[i].parent != SIZE_MAX; i = m_nodes[i].parent)
                    m_moves.push_back(m_nodes[i].move);
                std::reverse(m_moves.begin(), m_moves.end());
                return true;
            }
            auto add = [&](const SpiderPosition& next, SpiderMove move) {
                if (!seen.insert(next.Key()).second) return;
                m_nodes.push_back({next, move, index, next.Rating()});
                open.push(m_nodes.size() - 1);
            };
            for (int from = 0; from < 10; ++from) {
                const std::string& column = pos.columns[from];
                if (column.empty()) continue;
                for (size_t start = SpiderPosition::RunStart(column); start < column.size(); ++start) {
                    const int value = SpiderPosition::Value(column[start]);
                    for (int to = 0; to < 10; ++to) {
                        if (to == from) continue;
                        const std::string& target = pos.columns[to];
                        if (target.empty() ? start == 0 : SpiderPosition::Value(target.back()) % 13 != value % 13 + 1)
                            continue;
                        SpiderPosition next = pos;
                        next.Drop(from, start, to);
                        add(next, {from, static_cast<int>(start), to});
                    }
                }
            }
            if (pos.StockLeft() > 0) {
                SpiderPosition next = pos;
                next.DealRow();
                add(next, {});
            }
        }
        return false;
    }
    std::vector<SpiderMove> m_moves;

private:
    struct Node {
        SpiderPosition pos;
        SpiderMove move;
        size_t parent;
        int rating;
    };
    std::vector<Node> m_nodes;
};

inline SpiderPosition PositionOf(CSpider& view)
{
    SpiderPosition pos;
    for (int c = 0; c < 10; ++c)
        for (auto& card : view.m_columns[c]->m_cards)
            pos.columns[c] += static_cast<char>(card->m_value + (card->IsFaceDown() ? SpiderPosition::kDown : 0));
    for (auto& card : view.m_stock->m_cards) pos.stock += static_cast<char>(card->m_value);
    return pos;
}

}  // namespace gamestest
