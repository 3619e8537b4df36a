#pragma once
// A small table for the base's tests: a stock, a waste row, two homes and two columns at fixed
// places, with press and release handlers that follow the drag protocol the games use.
//
//   stock (10,10)   waste (100,10)..250   home1 (300,10)   home2 (400,10)
//   col1 (10,150)..600                    col2 (100,150)..600
//
// Table order: stock, waste, home1, home2, col1, col2; the homes stop at col1.
#include <functional>

#include "res/resource.h"
#include "support/PileText.h"
#include "table/Cardgame.h"

namespace tabletest {

class CTestTable : public CCardgame {
public:
    CTestTable()
    {
        m_gameName = "Test";
        m_bkColor = RGB(0, 127, 0);
        m_stock = AddPile(PILE_STOCK);
        m_waste = AddPile(PILE_ROW);
        m_home1 = AddPile(PILE_SINGLE);
        m_firstHome = CPilePos::Tail(m_piles);
        m_home2 = AddPile(PILE_SINGLE);
        m_col1 = AddPile(PILE_COLUMN);
        m_col2 = AddPile(PILE_COLUMN);
        m_stock->m_rect = CRect(10, 10, 81, 106);
        m_waste->m_rect = CRect(100, 10, 250, 106);
        m_home1->m_rect = CRect(300, 10, 371, 106);
        m_home2->m_rect = CRect(400, 10, 471, 106);
        m_col1->m_rect = CRect(10, 150, 81, 600);
        m_col2->m_rect = CRect(100, 150, 171, 600);
        ResetGame();
    }

    // Sets the piles' cards from text and lays them out, as a paint would.
    void Set(CPile* pile, const char* text)
    {
        testsupport::SetPileText(*pile, text);
        pile->Layout();
    }
    void LayoutAll()
    {
        for (auto& pile : m_piles) pile->Layout();
    }

    // A game's press: the stock deals one card to the waste, a face-down column top turns up,
    // any other card is lifted with the cards above it.
    void OnLButtonDown(UINT, CPoint point)
    {
        CPile* pile = FindPile(&point, nullptr);
        if (!pile) return;
        StartClock();
        if (pile == m_stock) {
            AddUndo(m_stock->DealTo(m_waste, TRUE, 1));
            return;
        }
        if (!m_pick.m_card) return;
        if (pile->m_kind == PILE_COLUMN && m_pick.m_card->IsFaceDown()) {
            TurnPickedFaceUp();
            return;
        }
        LiftPicked(point);
    }
    void OnLButtonUp(UINT, CPoint point)
    {
        if (DropLifted(point, m_rule) && AllHomesFull(m_firstHome) && EndGame()) OnNewGame();
    }
    // The same release with a rule that does not look at the source.
    void ReleaseWith(CPoint point, const DropRule& rule)
    {
        DropLifted(point, rule);
    }
    void OnNewGame()
    {
        ++m_newGames;
        ClearTable();
        ResetGame();
    }

    // The drop rule of the test table: any card onto a column (no points); a home takes an ace
    // when empty, else the next card of its suit, for 10 points.
    static int DefaultRule(CPile*, CCard* card, CPile* target)
    {
        if (target->m_kind == PILE_COLUMN) return 1;
        if (target->m_kind != PILE_SINGLE) return 0;
        CCard* top = target->GetTop();
        if (card->IsAce()) return top ? 0 : 11;
        return top && top->m_value + 1 == card->m_value ? 11 : 0;
    }

    CPile* m_stock;
    CPile* m_waste;
    CPile* m_home1;
    CPile* m_home2;
    CPile* m_col1;
    CPile* m_col2;
    DropRuleFrom m_rule = DefaultRule;
    int m_newGames = 0;

    DECLARE_MESSAGE_MAP()
};

}  // namespace tabletest
