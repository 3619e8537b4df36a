#pragma once
// A Klondike player for the tests that play a seeded deal to the win, by mouse and by keys.
#include <functional>

#include "games/Solitaire.h"
#include "tests/games/PlayMoves.h"

namespace gamestest {

// A player who always takes the first useful move: cards home, face-down cards turned, whole
// face-up runs moved where they uncover something, the waste's card onto a column, else the
// stock. It plays through the view's handlers only, by mouse or by keys; false when it is stuck.
class GreedyPlayer {
public:
    GreedyPlayer(CSolitaire& view, CPlayMoves& moves) : m_view(view), m_moves(moves) {}

    // Called before every action with the score before it.
    std::function<void(int homeCards, int score)> m_beforeAction;

    bool Play(int maxActions)
    {
        int idleTurns = 0;
        for (int n = 0; n < maxActions && !m_view.m_gameOver; ++n) {
            if (m_beforeAction) m_beforeAction(HomeCards(), m_view.m_score);
            if (Act()) {
                idleTurns = 0;
                continue;
            }
            const int turnsPerPass = (m_view.m_stock->GetCount() + m_view.m_waste->GetCount()) / 3 + 2;
            if (++idleTurns > turnsPerPass) return false;
            m_moves.Click(m_view.m_stock);
        }
        return m_view.m_gameOver;
    }

private:
    int HomeCards() const
    {
        int n = 0;
        for (CPile* home : m_view.m_homes) n += home->GetCount();
        return n;
    }
    bool FitsHome(const CCard* card) const
    {
        for (CPile* home : m_view.m_homes)
            if (m_view.CanDrop(card, 1, home)) return true;
        return false;
    }
    CPile* ColumnFor(const CCard* card, int count, const CPile* source) const
    {
        for (CPile* column : m_view.m_columns)
            if (column != source && m_view.CanDrop(card, count, column)) return column;
        return nullptr;
    }
    CPile* HomeFor(const CCard* card) const
    {
        for (CPile* home : m_view.m_homes)
            if (m_view.CanDrop(card, 1, home)) return home;
        return nullptr;
    }

    bool Act()
    {
        CSolitaire& v = m_view;
        // Home first, from the waste (by a drag) or a column (by a double-click).
        if (const CCard* top = v.m_waste->GetTop(); top && FitsHome(top)) {
            m_moves.Drag(v.m_waste, top, HomeFor(top));
            return true;
        }
        for (CPile* column : v.m_columns) {
            const CCard* top = column->GetTop();
            if (top && !top->IsFaceDown() && FitsHome(top)) {
                m_moves.DoubleClick(column);
                return true;
            }
        }
        for (CPile* column : v.m_columns) {
            if (column->GetTop() && column->GetTop()->IsFaceDown()) {
                m_moves.Click(column);
                return true;
            }
        }
        // A whole face-up run, when moving it uncovers a card or frees the column for a king.
        for (CPile* column : v.m_columns) {
            int index = 0;
            const CCard* lowest = nullptr;
            for (auto& card : column->m_cards) {
                if (!card->IsFaceDown()) { lowest = card.get(); break; }
                ++index;
            }
            if (!lowest || (index == 0 && lowest->IsKing())) continue;
            const int count = column->GetCount() - index;
            if (CPile* target = ColumnFor(lowest, count, column)) {
                m_moves.Drag(column, lowest, target);
                return true;
            }
        }
        if (const CCard* top = v.m_waste->GetTop()) {
            if (CPile* target = ColumnFor(top, 1, nullptr)) {
                m_moves.Drag(v.m_waste, top, target);
                return true;
            }
        }
        return false;
    }

    CSolitaire& m_view;
    CPlayMoves& m_moves;
};

}  // namespace gamestest
