#pragma once
// Cruel: the four aces start on the homes, the other 48 cards lie in twelve piles of four with
// only the top card shown. Cards move one at a time, down in suit onto another pile (a king alone
// into an empty one) or up in suit onto the homes; a press on the deal place gathers the piles
// and deals them out again in order, four to a pile, as often as the player likes.
#include "table/Cardgame.h"

class CCruel : public CCardgame {
    DECLARE_DYNCREATE(CCruel)

public:
    CCruel();

    CPile* m_stock = nullptr;     // the deal place: empty during play, shows the deal image
    CPile* m_columns[12] = {};    // six in the upper row, then six in the lower row, left to right
    CPile* m_homes[4] = {};

    void LayoutTable();
    // Gathers the columns and deals them out again, four to a column from the first on.
    void Redeal();
    // Whether the dragged card may go onto 'target': 0 no, 1 onto a column, 11 onto a home (the
    // score rises by the result minus 1).
    int CanDrop(const CCard* card, const CPile* target) const;
    BOOL CheckWin();

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnSize(UINT type, int cx, int cy);
    void OnNewGame();

    DECLARE_MESSAGE_MAP()
};
