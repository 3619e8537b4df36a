#pragma once
// A search that finds the plays and turns that win a seeded Golf deal, for the tests that play
// such a deal through the view, by mouse and by keys.
#include <array>
#include <unordered_set>
#include <vector>

#include "games/Golf.h"

namespace gamestest {

// A model of a Golf deal for the search: the columns and the stock as the view dealt them.
struct GolfPosition {
    std::array<std::vector<int>, 7> columns;  // bottom first
    std::vector<int> stock;                   // bottom first
    int waste = 0;                            // the waste's top card

    static bool Neighbours(int a, int b)
    {
        const int d = a % 13 - b % 13;
        return d == 1 || d == -1;
    }
};

// Depth first over plays and turns with a memory of positions known to be lost. The moves found
// are column indexes, or -1 for a turn of the stock. False when the effort runs out first.
class GolfSearch {
public:
    explicit GolfSearch(GolfPosition start) : m_pos(std::move(start)) {}

    bool Solve(int maxNodes)
    {
        m_budget = maxNodes;
        return Search();
    }
    std::vector<int> m_moves;

private:
    unsigned Key() const
    {
        unsigned key = static_cast<unsigned>(m_pos.stock.size());
        for (const auto& column : m_pos.columns) key = key * 6 + static_cast<unsigned>(column.size());
        return key * 52 + static_cast<unsigned>(m_pos.waste);
    }
    bool Search()
    {
        bool empty = m_pos.stock.empty();
        for (const auto& column : m_pos.columns) empty = empty && column.empty();
        if (empty) return true;
        if (--m_budget < 0 || m_lost.count(Key())) return false;

        const int waste = m_pos.waste;
        if (waste % 13 != 12) {
            for (int c = 0; c < 7; ++c) {
                auto& column = m_pos.columns[c];
                if (column.empty() || !GolfPosition::Neighbours(column.back(), waste)) continue;
                m_pos.waste = column.back();
                column.pop_back();
                m_moves.push_back(c);
                if (Search()) return true;
                m_moves.pop_back();
                column.push_back(m_pos.waste);
                m_pos.waste = waste;
            }
        }
        if (!m_pos.stock.empty()) {
            m_pos.waste = m_pos.stock.back();
            m_pos.stock.pop_back();
            m_moves.push_back(-1);
            if (Search()) return true;
            m_moves.pop_back();
            m_pos.stock.push_back(m_pos.waste);
            m_pos.waste = waste;
        }
        if (m_budget >= 0) m_lost.insert(Key());
        return false;
    }

    GolfPosition m_pos;
    int m_budget = 0;
    std::unordered_set<unsigned> m_lost;
};

inline GolfPosition PositionOf(CGolf& view)
{
    GolfPosition pos;
    for (int c = 0; c < 7; ++c)
        for (auto& card : view.m_columns[c]->m_cards) pos.columns[c].push_back(card->m_value);
    for (auto& card : view.m_stock->m_cards) pos.stock.push_back(card->m_value);
    pos.waste = view.m_waste->GetTop()->m_value;
    return pos;
}

}  // namespace gamestest
