#include "table/Cardgame.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/Brevanto.h"
#include "platform/App.h"
#include "platform/Ticks.h"
#include "res/resource.h"
#include "scores/HiScoreDlg.h"
#include "table/TableCursor.h"

// The base handles no event itself: each game lists in its own map the base handlers it uses.
BEGIN_MESSAGE_MAP(CCardgame, CView)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CCardgame)

namespace {
constexpr DWORD kPenaltyPeriodMs = 10000;
constexpr int kPenalty = 2;
constexpr int kHomePoints = 10;
constexpr int kTurnPoints = 5;
constexpr unsigned kBonusSeconds = 625;  // the bonus 5000 - 8 x seconds reaches 0 here

// The area the lifted cards cover when the drag has carried them by 'travel'.
CRect LiftedArea(const CPickInfo& pick, CPoint travel)
{
    CRect r = pick.m_card->m_rect;
    r.OffsetRect(travel);
    r.bottom += (pick.m_count - 1) * pick.m_pile->m_upOffset;
    return r;
}
}  // namespace

// ---- The pick record ----------------------------------------------------------------------------

void CPickInfo::Reset()
{
    m_count = 0;
    m_pos = CCardPos();
    m_pile = nullptr;
    m_card = nullptr;
}

BOOL CPickInfo::Pick(CPile* pile, const CPoint* point, const CRect* rect)
{
    Reset();
    if (point) {
        if (auto hit = pile->HitTest(*point)) {
            m_pile = pile;
            if (pile->m_kind == PILE_COLUMN) {
                m_pos = *hit;
                m_count = m_pos.IsNull()
                              ? 0
                              : static_cast<int>(std::distance(m_pos.Iter(), pile->m_cards.end()));
            } else {
                m_pos = pile->TopPos();
                m_count = pile->IsEmpty() ? 0 : 1;
            }
            m_card = m_pos.Get();
            return TRUE;
        }
    }
    CRect overlap;
    if (rect && overlap.IntersectRect(*rect, pile->m_rect)) {
        m_pile = pile;
        m_pos = pile->TopPos();
        m_card = m_pos.Get();
        m_count = pile->IsEmpty() ? 0 : 1;
        return TRUE;
    }
    return FALSE;
}

// ---- Construction, window, painting ----------------------------------------------------------

CCardgame::CCardgame() = default;

CCardgame::~CCardgame()
{
    // A deal in progress ends with its table: another game chosen, or the program's end.
    theApp.m_stats.DealEnded(this);
    theApp.m_assist.TableGone(*this);
    ClearUndo();
    while (!m_piles.empty()) m_piles.pop_front();
    m_brush.DeleteObject();
}

BOOL CCardgame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CView::PreCreateWindow(cs)) return FALSE;
    m_brush.CreateSolidBrush(m_bkColor);
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~WS_BORDER;
    // Double clicks are reported, and a size change in either direction repaints the whole table
    // in its own colour.
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW, &m_brush, 0);
    return TRUE;
}

void CCardgame::OnDraw(CDC* dc)
{
    // Card rectangles are brought up to date here, on every paint.
    for (auto& pile : m_piles) {
        pile->Layout();
        pile->Draw(dc);
    }
    if (m_dragging && m_pick.m_pile) m_pick.m_pile->DrawLifted(dc, m_dragStart - m_dragPoint);
    // Over everything, carried cards too: the cursor shows where they would go.
    if (m_cursor) m_cursor->Draw(dc);
}

CTableCursor& CCardgame::Cursor()
{
    if (!m_cursor) m_cursor = std::make_unique<CTableCursor>(*this);
    return *m_cursor;
}

void CCardgame::OnKeyDown(UINT nChar, UINT, UINT nFlags)
{
    // The table's own letters, held without Ctrl or Alt; the cursor has every other key.
    if (!(nFlags & (KF_CONTROL | KF_ALT))) {
        switch (nChar) {
        case 'S': theApp.OnStats(); return;                      // the statistics
        case 'H': theApp.m_assist.OnHint(*this); return;         // a hint, the move towards the win
        case 'W': theApp.m_assist.OnWinnableKey(*this); return;  // winnable deals only, on or off
        case 'D': theApp.m_assist.OnDemoKey(*this); return;      // the demo of the solver's line
        case 'V': theApp.m_assist.OnVerdictKey(*this); return;   // the verdict as you play, on or off
        default: break;
        }
    }
    Cursor().OnKeyDown(nChar, nFlags);
}

void CCardgame::DealAgain()
{
    m_bDealAsBefore = TRUE;
    OnCmdMsg(ID_GAME_NEW, nullptr);
    m_bDealAsBefore = FALSE;
}

BOOL CCardgame::OnPlayerInput() { return theApp.m_assist.StopDemoByPlayer(*this) ? TRUE : FALSE; }

std::string CCardgame::GetAccessibleName() const { return CTableCursor::HiddenName(*this); }

std::string CCardgame::GetAccessibleDescription() const
{
    // The solver's verdict while it is shown; otherwise how to start, while no cursor is shown.
    if (!m_verdict.empty()) return m_verdict;
    return m_cursor && m_cursor->IsShown() ? std::string() : CTableCursor::HiddenValue();
}

std::vector<CWnd::AccessibleItem> CCardgame::GetAccessibleItems() const
{
    // The words are the cursor's, whether or not it is shown yet.
    CTableCursor& cursor = const_cast<CCardgame*>(this)->Cursor();
    cursor.GetPile();  // settled on the piles as they are
    std::vector<AccessibleItem> items;
    for (CPile* pile : cursor.ReadingOrder()) {
        // The pile's place and every card of it, fanned or not.
        CRect area(pile->m_rect.left, pile->m_rect.top, pile->m_rect.left + theApp.m_cardWidth,
                   pile->m_rect.top + theApp.m_cardHeight);
        for (auto& card : pile->m_cards) area.UnionRect(area, card->m_rect);
        items.push_back({cursor.PileName(pile), cursor.PileValue(pile), area, pile->GetCount()});
    }
    return items;
}

int CCardgame::GetAccessibleFocusItem() const
{
    if (!m_cursor || !m_cursor->IsShown()) return -1;
    CPile* at = m_cursor->GetPile();
    const std::vector<CPile*> order = m_cursor->ReadingOrder();
    const auto it = std::find(order.begin(), order.end(), at);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

void CCardgame::Repaint(const CRect* rect, BOOL erase)
{
    if (IsWindow()) InvalidateRect(rect, erase);
}

void CCardgame::ClearUndo()
{
    while (!m_undo.empty()) m_undo.pop_front();
    theApp.m_assist.UndoCleared(*this);
}

void CCardgame::SetNote(const std::string& note)
{
    if (note == m_note) return;
    m_note = note;
    if (theApp.MenuShowing()) return;
    if (m_startTick != 0) OnTimer(ID_CLOCK_TIMER);
    else if (!Notes().empty()) theApp.SetStatusText(Notes());
}

void CCardgame::SetVerdict(const std::string& verdict)
{
    if (verdict == m_verdict) return;
    m_verdict = verdict;
    if (IsWindow()) AnnounceAccessibleChanges();
    if (theApp.MenuShowing()) return;
    if (m_startTick != 0) OnTimer(ID_CLOCK_TIMER);
    else theApp.SetStatusText(Notes());
}

void CCardgame::ShowNotes()
{
    if (Notes().empty() || theApp.MenuShowing()) return;
    if (m_startTick != 0) OnTimer(ID_CLOCK_TIMER);
    else theApp.SetStatusText(Notes());
}

void CCardgame::MarkAssisted()
{
    if (m_assisted) return;
    m_assisted = TRUE;
    theApp.m_stats.DealAssisted(this);
}

void CCardgame::ClearTable()
{
    // The cards are about to go: a drag in progress must not keep describing them.
    CancelDrag();
    m_pick.Reset();
    ClearUndo();
    for (auto& pile : m_piles) pile->Clear();
}

CPile* CCardgame::AddPile(int kind)
{
    m_piles.push_back(std::make_unique<CPile>(kind));
    return m_piles.back().get();
}

void CCardgame::AddUndo(std::unique_ptr<CCardMove> move)
{
    if (!move) return;
    m_undo.push_back(std::move(move));
    theApp.m_assist.TableChanged(*this, true);
}

// ---- Picking and dragging -----------------------------------------------------------------------

CPile* CCardgame::FindPile(const CPoint* point, const CRect* rect)
{
    if (m_gameOver) return nullptr;
    for (auto& pile : m_piles)
        if (m_pick.Pick(pile.get(), point, rect)) return pile.get();
    return nullptr;
}

CPilePos CCardgame::FirstPile()
{
    m_pick.m_iterPos = m_gameOver ? CPilePos() : CPilePos::Head(m_piles);
    return m_pick.m_iterPos;
}

CPile* CCardgame::NextPile(const CPoint* point, const CRect* rect, const CPile* excluded)
{
    while (!m_pick.m_iterPos.IsNull()) {
        CPile* pile = m_pick.m_iterPos.Get();
        m_pick.m_iterPos = m_pick.m_iterPos.Next(m_piles);
        if (pile == excluded) continue;
        if (m_pick.Pick(pile, point, rect)) return pile;
    }
    return nullptr;
}

void CCardgame::OnMouseMove(UINT, CPoint point)
{
    if (!m_dragging || !m_pick.m_card || !m_pick.m_pile) return;
    CRect left = LiftedArea(m_pick, m_dragPoint - m_dragStart);
    Repaint(&left, TRUE);
    m_dragPoint = point;
    m_dragRect = LiftedArea(m_pick, m_dragPoint - m_dragStart);
    Repaint(&m_dragRect, TRUE);
}

BOOL CCardgame::LiftPicked(CPoint point)
{
    if (!m_pick.m_card || !m_pick.m_pile) return FALSE;
    m_pick.m_card->m_flags |= CARD_LIFTED;
    m_dragStart = m_dragPoint = point;
    m_dragging = TRUE;
    m_dragRect = LiftedArea(m_pick, CPoint());
    return TRUE;
}

void CCardgame::TurnPickedFaceUp()
{
    if (!m_pick.m_card || !m_pick.m_pile) return;
    m_pick.m_card->m_flags = 0;
    Repaint(&m_pick.m_card->m_rect, TRUE);
    m_score += kTurnPoints;
    OnTimer(ID_CLOCK_TIMER);
    AddUndo(std::make_unique<CCardMove>(MOVE_TURN, 1, m_pick.m_pile, nullptr));
}

std::optional<CDragSource> CCardgame::EndDrag()
{
    if (!m_dragging) return std::nullopt;
    m_dragging = FALSE;
    if (!m_pick.m_pile) return std::nullopt;
    CDragSource source{m_pick.m_pile, m_pick.m_pos, m_pick.m_card, m_pick.m_count};
    if (CCard* lowest = source.m_pos.Get()) lowest->m_flags &= ~CARD_LIFTED;
    Repaint(&source.m_pile->m_rect, TRUE);
    Repaint(&m_dragRect, TRUE);
    return source;
}

void CCardgame::DropOnto(const CDragSource& source, CPile* target)
{
    Repaint(&target->m_rect, TRUE);
    AddUndo(source.m_pile->MoveRun(target, source.m_pos));
}

CPile* CCardgame::DropLifted(CPoint point, const DropRule& canDrop)
{
    return DropLifted(point, [&canDrop](CPile*, CCard* card, CPile* target) { return canDrop(card, target); });
}

CPile* CCardgame::DropLifted(CPoint point, const DropRuleFrom& canDrop)
{
    const auto source = EndDrag();
    if (!source) return nullptr;
    FirstPile();
    while (CPile* target = NextPile(&point, &m_dragRect, source->m_pile)) {
        const int result = canDrop(source->m_pile, source->m_card, target);
        if (result == 0) continue;
        m_score += result - 1;
        OnTimer(ID_CLOCK_TIMER);
        DropOnto(*source, target);
        return target;
    }
    return nullptr;
}

void CCardgame::OnCancelMode() { CancelDrag(); }

void CCardgame::CancelDrag()
{
    if (!m_dragging) return;
    EndDrag();
}

void CCardgame::OnLButtonDblClk(UINT, CPoint point)
{
    // The second press of a double-click is a press: a drag whose release never came (a menu or
    // a modal window took it) ends where it lies before the pick describes other cards.
    CancelDrag();
    CPile* pile = FindPile(&point, nullptr);
    if (!pile) return;
    StartClock();
    if ((pile->m_kind == PILE_ROW || pile->m_kind == PILE_COLUMN) && m_pick.m_count == 1 &&
        m_pick.m_card == pile->GetTop()) {
        // The new deal runs after this event, as if chosen from the menu.
        if (MoveToHome() == 2) PostMessage(WM_COMMAND, ID_GAME_NEW);
    }
}

int CCardgame::MoveToHome()
{
    CCard* card = m_pick.m_card;
    CPile* source = m_pick.m_pile;
    if (!card || !source) return 0;
    CPile* target = nullptr;
    for (CPilePos pos = m_firstHome; !pos.IsNull() && pos->m_kind == PILE_SINGLE; pos = pos.Next(m_piles)) {
        CPile* home = pos.Get();
        const bool takes = card->IsAce() ? home->IsEmpty()
                                         : !home->IsEmpty() && home->GetTop()->m_value + 1 == card->m_value;
        if (takes) {
            target = home;
            break;
        }
    }
    if (!target) return 0;
    AddUndo(source->DealTo(target, TRUE, 1));
    Repaint(&target->m_rect, FALSE);
    Repaint(&source->m_rect, TRUE);
    m_score += kHomePoints;
    OnTimer(ID_CLOCK_TIMER);
    if (AllHomesFull(m_firstHome) && EndGame()) return 2;
    return 1;
}

// ---- Undo -----------------------------------------------------------------------------------------

BOOL CCardgame::UndoLast()
{
    CancelDrag();
    if (m_undo.empty()) return FALSE;
    std::unique_ptr<CCardMove> move = std::move(m_undo.back());
    m_undo.pop_back();
    move->Undo();
    Repaint(nullptr, TRUE);
    theApp.m_assist.TableChanged(*this, false);
    return TRUE;
}

void CCardgame::OnUndo() { UndoLast(); }

void CCardgame::OnUpdateUndo(CCmdUI* ui) { ui->Enable(!m_undo.empty()); }

// ---- Clock, score and end of deal ----------------------------------------------------------------

void CCardgame::StartClock()
{
    if (m_startTick != 0) return;
    const DWORD now = GetTickCount();
    m_startTick = now;
    m_penaltyTick = now;
    if (IsWindow()) SetTimer(ID_CLOCK_TIMER, 1000);
    // From here the deal counts as played.
    theApp.m_stats.DealStarted(this, CBrevantoApp::StatsRowOfTable(*this));
}

void CCardgame::OnTimer(UINT_PTR id)
{
    if (id == ID_DEMO_TIMER) {
        theApp.m_assist.DemoStep(*this);
        return;
    }
    if (id != ID_CLOCK_TIMER || m_startTick == 0) return;
    const DWORD now = GetTickCount();
    // Unsigned differences: a wrap of the tick counter does not disturb the clock.
    if (static_cast<DWORD>(now - m_penaltyTick) >= kPenaltyPeriodMs) {
        m_score = m_score <= kPenalty ? 0 : m_score - kPenalty;
        m_penaltyTick = now;
    }
    ShowClock(static_cast<int>(static_cast<DWORD>(now - m_startTick) / 1000), m_score);
}

void CCardgame::ShowClock(int seconds, int score)
{
    char text[64];
    std::snprintf(text, sizeof text, "Time:%d  Score:%d", seconds, score);
    const std::string notes = Notes();
    theApp.SetStatusText(notes.empty() ? std::string(text) : text + std::string("    ") + notes);
}

std::string CCardgame::Notes() const
{
    if (m_verdict.empty() || m_verdict == m_note) return m_note;
    return m_note.empty() ? m_verdict : m_note + "    " + m_verdict;
}

void CCardgame::ResetGame()
{
    // The old deal's figures go with it: the clock is stopped and would not overwrite them.
    // Written first, so that what the statistics may have to say stays on the line.
    ShowClock(0, 0);
    // The deal before this one ends unfinished, unless it was won.
    theApp.m_stats.DealEnded(this);
    m_dragging = FALSE;
    // No card of the new deal may carry a lifted mark, and the pick describes none of the old
    // deal's cards.
    for (auto& pile : m_piles)
        for (auto& card : pile->m_cards) card->m_flags &= ~CARD_LIFTED;
    m_pick.Reset();
    // The keyboard cursor stays out of sight until a key of the new deal asks for it.
    if (m_cursor) m_cursor->Hide();
    m_startTick = 0;
    // Its ticks would do nothing until the next first click, which starts it again: stopped, a
    // fresh deal wakes the program for nothing.
    if (IsWindow()) KillTimer(ID_CLOCK_TIMER);
    m_gameOver = FALSE;
    m_score = 0;
    m_assisted = FALSE;
    m_note.clear();
    theApp.m_assist.TableChanged(*this, false);
    theApp.m_assist.NewDeal(*this);
    Repaint(nullptr, TRUE);
}

BOOL CCardgame::EndGame()
{
    if (m_gameOver) return FALSE;
    ClearUndo();
    m_gameOver = TRUE;
    if (IsWindow()) KillTimer(ID_CLOCK_TIMER);
    const unsigned seconds = static_cast<DWORD>(GetTickCount() - m_startTick) / 1000;
    if (seconds <= kBonusSeconds) m_score += 5000 - 8 * static_cast<int>(seconds);
    // The clock has stopped: the line shows the deal's final score, as the list and the message do.
    ShowClock(static_cast<int>(seconds), m_score);
    theApp.m_stats.DealWon(this, CBrevantoApp::StatsRowOfTable(*this), static_cast<int>(seconds), m_score);
    if (!m_assisted && m_hiScores && m_hiScores->AddScore(static_cast<int>(seconds), m_score) != 0) return FALSE;
    char text[192];
    std::snprintf(text, sizeof text, "You did it!\nin %d seconds\nScore:%d\n%s\nStart new game?",
                  static_cast<int>(seconds), m_score,
                  m_assisted ? "A hint or the demo helped: this deal does not enter the hi-score list.\n" : "");
    return AfxMessageBox(text, MB_YESNO) == IDYES ? TRUE : FALSE;
}

BOOL CCardgame::AllHomesFull(CPilePos pos)
{
    for (; !pos.IsNull() && pos->m_kind == PILE_SINGLE; pos = pos.Next(m_piles))
        if (pos->GetCount() != 13) return FALSE;
    return TRUE;
}

void CCardgame::OnHiScores()
{
    if (m_hiScores) m_hiScores->DoModal();
}
