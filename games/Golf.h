#pragma once
// Golf: seven columns of five face-up cards, played one at a time onto a waste, each one rank above
// or below the waste's top card; the stock turns one card at a time, once through. Played by
// clicking alone: no card is ever dragged.
#include "table/Cardgame.h"

class CGolf : public CCardgame {
    DECLARE_DYNCREATE(CGolf)

public:
    CGolf();

    CPile* m_stock = nullptr;
    CPile* m_waste = nullptr;
    CPile* m_columns[7] = {};

    void LayoutTable();
    void TurnStock();
    // Whether the card may go onto the waste now.
    bool CanPlay(const CCard* card) const;
    BOOL CheckWin();

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnSize(UINT type, int cx, int cy);
    void OnNewGame();

    DECLARE_MESSAGE_MAP()

private:
    void PlayTop(CPile* column);
};
