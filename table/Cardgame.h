#pragma once
// The table: the base of the five game views. It holds the piles, the undo list, the drag state,
// the clock, the score and the end-of-deal state, paints the table, and offers the operations
// the games build their rules on.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Wnd.h"
#include "table/CardMove.h"
#include "table/Pile.h"

class CHiScoreDlg;
class CTableCursor;

inline constexpr UINT_PTR ID_CLOCK_TIMER = 1234;
// The demo's step, every half second while a demo plays.
inline constexpr UINT_PTR ID_DEMO_TIMER = 1235;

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
    // Describes nothing: count 0, position, pile and card null. The iteration is left as it is.
    void Reset();
};

// The source of a drag that has just ended: what the pick described while the cards were lifted.
struct CDragSource {
    CPile* m_pile = nullptr;
    CCardPos m_pos;  // the lowest lifted card
    CCard* m_card = nullptr;
    int m_count = 0;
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
    // The keyboard cursor, made by the first key that reaches the table.
    std::unique_ptr<CTableCursor> m_cursor;
    // The deal had a hint or a demo: its win does not enter the hi-score list.
    BOOL m_assisted = FALSE;
    // What the solver said of the position (a hint, a verdict), shown after the clock in the
    // status line's prompt pane until the table changes.
    std::string m_note;
    // The verdict as you play ("Winnable", "Thinking ...", ...); empty while it is off.
    std::string m_verdict;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* dc) override;
    // A modal window or a menu took the mouse in the middle of a drag: the release will not come,
    // so the drag ends here with the cards where they lie.
    void OnCancelMode() override;
    // A key or a click while a demo plays stops it and does nothing else.
    BOOL OnPlayerInput() override;

    // Keyboard play: the cursor's keys, listed in a game's map as the mouse handlers are.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    CTableCursor& Cursor();
    // What a screen reader says of the table: its own name, with a hint while no cursor is shown;
    // one item per pile, named by its place with what lies there; the cursor's pile has the focus.
    std::string GetAccessibleName() const override;
    std::string GetAccessibleDescription() const override;
    std::vector<AccessibleItem> GetAccessibleItems() const override;
    int GetAccessibleFocusItem() const override;

    // Shows a note in the status line beside the clock (empty: none).
    void SetNote(const std::string& note);
    // Shows the verdict (empty: none) after the note.
    void SetVerdict(const std::string& verdict);
    // Writes the note and the verdict into the status line, after the clock while it runs.
    // While a menu shows its prompts there, they wait: the menu's end shows them.
    void ShowNotes();
    // A hint or a demo helped with this deal.
    void MarkAssisted();
    // Deals again through the game's own New game, as the last deal was asked for and without
    // asking again (Spider keeps its suits): the search for a winnable deal moves on to the next
    // seed this way.
    void DealAgain();
    // TRUE while DealAgain deals.
    BOOL m_bDealAsBefore = FALSE;

    void ClearUndo();
    // Empties the undo list and every pile; the table keeps its piles. A drag in progress ends
    // first, so that the pick never describes deleted cards.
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
    // The status line's "Time:%d  Score:%d".
    void ShowClock(int seconds, int score);
    // The note and the verdict as the status line shows them after the clock, "" for none.
    std::string Notes() const;
    // The last step of a new deal: no drag, no lifted card, clock stopped, score 0, table live.
    void ResetGame();
    BOOL EndGame();
    BOOL AllHomesFull(CPilePos pos);
    void OnHiScores();

    // The press and release protocol that every game's own handlers follow.
    // Appends a pile to the table (the list owns it) and returns it.
    CPile* AddPile(int kind);
    // Appends a record to the undo list when an operation returned one.
    void AddUndo(std::unique_ptr<CCardMove> move);
    // Lift: marks the picked card lifted and starts the drag at point. FALSE, and no drag, when
    // the pick holds no card.
    BOOL LiftPicked(CPoint point);
    // A press on a face-down top card: turns it up for 5 points, refreshes the status line and
    // records a MOVE_TURN.
    void TurnPickedFaceUp();
    // Release, the common form: ends the drag, offers the piles other than the source that the
    // point or the drag area hits, in table order, to the drop rule (0 refuses; any other result
    // accepts and adds result - 1 to the score, and the status line is refreshed) and moves the
    // run onto the first that accepts. Returns the target, or null when the cards stayed where
    // they were. The caller runs its win test after a drop.
    // The rule sees the lowest dragged card and the candidate (m_pick describes the candidate);
    // the second form also sees the source pile.
    using DropRule = std::function<int(CCard* card, CPile* target)>;
    using DropRuleFrom = std::function<int(CPile* source, CCard* card, CPile* target)>;
    CPile* DropLifted(CPoint point, const DropRule& canDrop);
    CPile* DropLifted(CPoint point, const DropRuleFrom& canDrop);
    // Release, in parts for a game with its own search: ends the drag (the lifted mark comes
    // off, the source pile and the drag area are repainted) and returns its source; nullopt when
    // no drag was on or the pick held no pile.
    std::optional<CDragSource> EndDrag();
    // Moves the dragged run onto target with an undo record, repainting the target.
    void DropOnto(const CDragSource& source, CPile* target);
    // Ends a drag without a drop: the lifted cards are repainted where they lie. Nothing when no
    // drag is on.
    void CancelDrag();
    // The steps of OnUndo, for a game's own undo handler: ends a drag first, so that the pick
    // never describes cards that the undo moves, then takes the newest record back and repaints
    // the view. FALSE when the list was empty.
    BOOL UndoLast();

    DECLARE_MESSAGE_MAP()
    DECLARE_DYNCREATE(CCardgame)

private:
    // Invalidates while the window exists; a table without a window (a game's first deal) has
    // nothing to repaint.
    void Repaint(const CRect* rect, BOOL erase);
};
