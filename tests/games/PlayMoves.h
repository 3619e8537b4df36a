#pragma once
// The three things a player does to a table, made either with the mouse (presses, drags and
// double-clicks at the cards' places) or with the keyboard alone (the cursor keys into the view's
// widget), so that one search or player can play a deal both ways.
#include <QTest>

#include <gtest/gtest.h>

#include "table/TableCursor.h"
#include "tests/games/TableDriver.h"

namespace gamestest {

class CPlayMoves {
public:
    virtual ~CPlayMoves() = default;
    // A click on the pile's top card, or on its place when it is empty.
    virtual void Click(CPile* pile) = 0;
    // A double-click on the pile's top card.
    virtual void DoubleClick(CPile* pile) = 0;
    // The cards from 'lowest' up carried from 'from' and let go over 'to'.
    virtual void Drag(CPile* from, const CCard* lowest, CPile* to) = 0;
};

template <class View>
class CMouseMoves : public CPlayMoves {
public:
    explicit CMouseMoves(View& view) : m_view(view) {}
    void Click(CPile* pile) override { gamestest::Click(m_view, TopPoint(m_view, pile)); }
    void DoubleClick(CPile* pile) override { gamestest::DoubleClick(m_view, TopPoint(m_view, pile)); }
    // Lets go with the cards lying exactly over the target's top card (or its empty place), so that
    // the drag area meets no other pile.
    void Drag(CPile*, const CCard* lowest, CPile* to) override
    {
        LayoutAll(m_view);
        const CPoint start = CardPoint(lowest);
        const CRect place = to->IsEmpty() ? to->m_rect : to->GetTop()->m_rect;
        gamestest::Drag(m_view, start, start + (place.TopLeft() - lowest->m_rect.TopLeft()));
    }

private:
    View& m_view;
};

// Real key events into the view's widget, the cursor walked to each card by the arrow keys.
class CKeyMoves : public CPlayMoves {
public:
    explicit CKeyMoves(CCardgame& view) : m_view(view) {}

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(m_view.GetWidget(), key, mods);
        ++m_keys;
    }
    // Walks the cursor with Tab and Up/Down until it stands on the card (null: the top card) of
    // the pile; a failure when it never gets there.
    void GoTo(CPile* pile, const CCard* card = nullptr)
    {
        CTableCursor& cursor = m_view.Cursor();
        if (!cursor.IsShown()) Key(Qt::Key_Tab);
        const int piles = static_cast<int>(m_view.m_piles.size());
        for (int i = 0; i <= piles && cursor.GetPile() != pile; ++i) Key(Qt::Key_Tab);
        ASSERT_EQ(cursor.GetPile(), pile) << "Tab never reaches the pile";
        if (!card) card = pile->GetTop();
        for (int i = 0; i <= pile->GetCount() && cursor.GetCard() != card; ++i) Key(Qt::Key_Up);
        ASSERT_EQ(cursor.GetCard(), card) << "Up never reaches the card";
    }
    void Click(CPile* pile) override
    {
        GoTo(pile);
        Key(Qt::Key_Space);
    }
    void DoubleClick(CPile* pile) override
    {
        GoTo(pile);
        Key(Qt::Key_Period);
    }
    void Drag(CPile* from, const CCard* lowest, CPile* to) override
    {
        GoTo(from, lowest);
        Key(Qt::Key_Space);
        ASSERT_TRUE(m_view.Cursor().IsHolding()) << "Space picked nothing up";
        GoTo(to);
        Key(Qt::Key_Return);
    }
    int KeyCount() const { return m_keys; }

private:
    CCardgame& m_view;
    int m_keys = 0;
};

}  // namespace gamestest
