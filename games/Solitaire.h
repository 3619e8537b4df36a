#pragma once
// Klondike: one deck, seven columns built down in alternating colours, four homes built up by suit
// from the ace, and a stock turned three cards at a time onto a waste, with unlimited passes.
#include "table/Cardgame.h"

class CSolitaire : public CCardgame {
    DECLARE_DYNCREATE(CSolitaire)

public:
    CSolitaire();

    CPile* m_stock = nullptr;
    CPile* m_waste = nullptr;
    CPile* m_columns[7] = {};
    CPile* m_homes[4] = {};

    void LayoutTable();
    void TurnStock();
    // Whether dragged cards, 'count' of them with 'card' the lowest, may go onto 'target':
    // 0 no, 1 onto a column, 11 onto a home (the score rises by the result minus 1).
    int CanDrop(const CCard* card, int count, const CPile* target) const;
    BOOL CheckWin();

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnSize(UINT type, int cx, int cy);
    void OnNewGame();
    void OnUndo();

    DECLARE_MESSAGE_MAP()

private:
    void FanWasteTop();
};
