#pragma once
// The table: the base of the five game views. It holds the piles, the undo list, the drag state,
// the clock, the score and the end-of-deal state, paints the table, and offers the operations
// the games build their rules on.
#include <functional>
#include <memory>
#include <string>

#include "platform/Wnd.h"
#include "table/CardMove.h"
#include "table/Pile.h"

class CHiScoreDlg;

inline constexpr UINT_PTR ID_CLOCK_TIMER = 1234;

using CPileList = COwningList<CPile>;
using CPilePos = CListPos<CPile>;
using CMoveList = COwningList<CCardMove>;

// The result of the last hit test, and the state of a running pile iteration.
class CPickInfo {
public:
    int m_count = 0;      // cards picked: for a column hit by the point, picked card to top; else 1 (0 if empty)
    CCardPos m_pos;       // the picked card's position; null for an empty pile
    CPile* m_pile = nullptr;
    CCard* m_card = nullptr;
    CPilePos m_iterPos;   // the next pile NextPile tests; null when the iteration has ended

    // Hit-tests one pile by the point, else by the rectangle (either may be null), and fills the record.
    BOOL Pick(CPile* pile, const CPoint* point, const CRect* rect);
};

class CCardgame : public CView {
public:
    CCardgame();
    ~CCardgame() override;

    // Members in declaration order.
    std::string m_gameName;
    BOOL m_gameOver = FALSE;
    BOOL m_dragging = FALSE;
    CPoint m_dragStart;
    CPoint m_dragPoint;
    DWORD m_startTick = 0;    // 0: the clock is not running
    DWORD m_penaltyTick = 0;
    CBrush m_brush;
    CMoveList m_undo;         // oldest first
    int m_score = 0;
    CPickInfo m_pick;
    CRect m_dragRect;
    CPileList m_piles;        // table order
    CPilePos m_firstHome;
    CHiScoreDlg* m_hiScores = nullptr;
    COLORREF m_bkColor = RGB(0, 0, 0);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* dc) override;

    void ClearUndo();
    void ClearTable();

    // Picking and dragging.
    CPile* FindPile(const CPoint* point, const CRect* rect);
    CPilePos FirstPile();
    CPile* NextPile(const CPoint* point, const CRect* rect, const CPile* excluded);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    int MoveToHome();

    // Undo.
    void OnUndo();
    void OnUpdateUndo(CCmdUI* ui);

    // Clock, score and end of deal.
    void StartClock();
    void OnTimer(UINT_PTR id);
    void ResetGame();
    BOOL EndGame();
    BOOL AllHomesFull(CPilePos pos);
    void OnHiScores();

    // The press and release protocol that every game's own handlers follow.
    // Appends a pile to the table (the list owns it) and returns it.
    CPile* AddPile(int kind);
    // Appends a record to the undo list when an operation returned one.
    void AddUndo(std::unique_ptr<CCardMove> move);
    // Lift: marks the picked card lifted and starts the drag at point.
    void LiftPicked(CPoint point);
    // A press on a face-down top card: turns it up for 5 points with a MOVE_TURN record.
    void TurnPickedFaceUp();
    // Release: ends the drag, offers the candidates in table order to the drop rule (0 refuses;
    // any other result accepts and adds result - 1 to the score) and moves the run onto the first
    // that accepts. Returns the target, or null when the cards stayed where they were.
    using DropRule = std::function<int(CCard* card, CPile* target)>;
    CPile* DropLifted(CPoint point, const DropRule& canDrop);
    // Ends a drag without a drop: the lifted cards are repainted where they lie.
    void CancelDrag();
};
