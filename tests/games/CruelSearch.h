#pragma once
// A search that finds the moves that win a seeded Cruel deal, for the tests that play such a deal
// through the view, by mouse and by keys.
#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "games/Cruel.h"

namespace gamestest {

inline constexpr int kCruelColumns = 12;

// A Cruel position for the search: the columns bottom first, and the top rank on each home.
struct CruelPosition {
    std::array<std::vector<int>, kCruelColumns> columns;
    std::array<int, 4> homeTop{};  // rank of the home's top card, 0 for the ace

    std::string Key() const
    {
        std::string key;
        for (const auto& column : columns) {
            for (int v : column) key += static_cast<char>('0' + v);
            key += '|';
        }
        return key;
    }
    bool FitsHome(int v) const { return homeTop[v / 13] + 1 == v % 13; }
    void Redeal()
    {
        std::vector<int> all;
        for (auto& column : columns) {
            all.insert(all.end(), column.begin(), column.end());
            column.clear();
        }
        for (size_t i = 0; i < all.size(); ++i) columns[std::min<size_t>(i / 4, kCruelColumns - 1)].push_back(all[i]);
    }
};

// A move the search found: a column's top card home, onto another column, or a redeal.
struct CruelMove {
    enum Kind { Home, Column, Redeal } kind;
    int from = -1;
    int to = -1;
};

// Depth first: a card that fits a home always goes there first (a card on a home is only ever
// wanted by the next of its suit, which then goes home too), otherwise column moves, and a redeal
// last. Positions already met are not searched again. False when the effort runs out first.
class CruelSearch {
public:
    explicit CruelSearch(CruelPosition start) : m_pos(std::move(start)) {}

    bool Solve(int maxNodes)
    {
        m_budget = maxNodes;
        return Search();
    }
    std::vector<CruelMove> m_moves;

private:
    bool Search()
    {
        if (std::all_of(m_pos.homeTop.begin(), m_pos.homeTop.end(), [](int r) { return r == 12; })) return true;
        if (--m_budget < 0 || !m_seen.insert(m_pos.Key() + HomesKey()).second) return false;

        for (int c = 0; c < kCruelColumns; ++c) {
            auto& column = m_pos.columns[c];
            if (column.empty() || !m_pos.FitsHome(column.back())) continue;
            const int v = column.back();
            column.pop_back();
            ++m_pos.homeTop[v / 13];
            m_moves.push_back({CruelMove::Home, c});
            if (Search()) return true;
            m_moves.pop_back();
            --m_pos.homeTop[v / 13];
            column.push_back(v);
            return false;
        }
        for (int c = 0; c < kCruelColumns; ++c) {
            auto& from = m_pos.columns[c];
            if (from.empty()) continue;
            const int v = from.back();
            for (int d = 0; d < kCruelColumns; ++d) {
                auto& to = m_pos.columns[d];
                if (d == c) continue;
                const bool fits = to.empty() ? v % 13 == 12 && from.size() > 1
                                             : to.back() / 13 == v / 13 && to.back() % 13 == v % 13 + 1;
                if (!fits) continue;
                from.pop_back();
                to.push_back(v);
                m_moves.push_back({CruelMove::Column, c, d});
                if (Search()) return true;
                m_moves.pop_back();
                to.pop_back();
                from.push_back(v);
            }
        }
        const auto saved = m_pos.columns;
        m_pos.Redeal();
        m_moves.push_back({CruelMove::Redeal});
        if (Search()) return true;
        m_moves.pop_back();
        m_pos.columns = saved;
        return false;
    }
    std::string HomesKey() const
    {
        std::string key;
        for (int r : m_pos.homeTop) key += static_cast<char>('a' + r);
        return key;
    }

    CruelPosition m_pos;
    int m_budget = 0;
    std::unordered_set<std::string> m_seen;
};

inline CruelPosition PositionOf(CCruel& view)
{
    CruelPosition pos;
    for (int c = 0; c < kCruelColumns; ++c)
        for (auto& card : view.m_columns[c]->m_cards) pos.columns[c].push_back(card->m_value);
    for (int i = 0; i < 4; ++i) pos.homeTop[i] = view.m_homes[i]->GetTop()->m_value % 13;
    return pos;
}

}  // namespace gamestest
