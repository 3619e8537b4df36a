#pragma once
// Freecell: one deck dealt face up into eight columns, built down in alternating colours; four free
// cells that hold one card each; four homes built up by suit from the ace. A run of any length
// moves in one drag, and an empty column takes only a run led by a king.
#include "table/Cardgame.h"

class CFreecell : public CCardgame {
    DECLARE_DYNCREATE(CFreecell)

public:
    CFreecell();

    CPile* m_columns[8] = {};
    CPile* m_homes[4] = {};  // home 0 stands rightmost
    CPile* m_cells[4] = {};

    void LayoutTable();
    // Whether a dragged run, 'count' cards with 'card' the lowest, taken from 'source', may go onto
    // 'target', whose top card is 'targetTop' (null when it is empty): 0 no, 1 onto a column or a
    // cell, 11 onto a home (the score rises by the result minus 1).
    int CanDrop(const CPile* source, const CCard* card, int count, const CPile* target,
                const CCard* targetTop) const;
    BOOL CheckWin();

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnSize(UINT type, int cx, int cy);
    void OnNewGame();

    DECLARE_MESSAGE_MAP()
};
