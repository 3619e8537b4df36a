#include "games/Solitaire.h"

#include "app/Brevanto.h"
#include "res/resource.h"
#include "table/Layout.h"
#include "table/Rules.h"

BEGIN_MESSAGE_MAP(CSolitaire, CCardgame)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_COMMAND(ID_GAME_NEW, OnNewGame)
    ON_COMMAND(ID_GAME_UNDO, OnUndo)
    ON_UPDATE_COMMAND_UI(ID_GAME_UNDO, OnUpdateUndo)
    ON_COMMAND(ID_VIEW_HISCORES, OnHiScores)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSolitaire)

namespace {
// How many of the waste's top cards a turn shows fanned.
constexpr int kTurnCount = 3;
// Points for a card onto a home, as CanDrop gives them (result minus 1).
constexpr int kHomeDrop = 11;
constexpr int kColumnDrop = 1;
}  // namespace

CSolitaire::CSolitaire()
{
    m_gameName = "Klondike";
    m_bkColor = RGB(0, 127, 0);
    m_hiScores = &theApp.m_hiScoreTables[0];

    // Table order is part of the rules: drops try the piles in it, and the homes stand together
    // at the end so that the home walks start at m_firstHome.
    m_stock = AddPile(PILE_STOCK);
    m_waste = AddPile(PILE_ROW);
    for (CPile*& column : m_columns) column = AddPile(PILE_COLUMN);
    for (CPile*& home : m_homes) home = AddPile(PILE_SINGLE);
    m_firstHome = CPilePos(std::prev(m_piles.end(), 4));

    OnNewGame();
}

void CSolitaire::LayoutTable()
{
    if (CDocument* doc = GetDocument()) doc->SetTitle(m_gameName);

    CRect client;
    GetClientRect(&client);
    const int cw = theApp.m_cardWidth;
    const int ch = theApp.m_cardHeight;

    const auto [step, left, gap] = SevenColumnGrid(client.Width(), cw, ch);

    m_stock->m_rect = CRect(left, gap, left + cw, gap + ch);
    const int wasteLeft = left + step;
    m_waste->m_rect = CRect(wasteLeft, gap, wasteLeft + cw + kTurnCount * m_waste->m_upOffset, gap + ch);
    for (int i = 0; i < 4; ++i) {
        const int x = left + (3 + i) * step;
        m_homes[i]->m_rect = CRect(x, gap, x + cw, gap + ch);
    }
    for (int i = 0; i < 7; ++i) {
        const int x = left + i * step;
        m_columns[i]->m_rect = CRect(x, ch + 2 * gap, x + cw, client.bottom);
    }
}

void CSolitaire::OnSize(UINT, int, int)
{
    LayoutTable();
}

void CSolitaire::OnNewGame()
{
    ClearTable();
    m_stock->Fill(1, 15, -1);
    m_stock->Shuffle();
    // Row by row, as a dealer lays the cards out; the deal is not on the undo list.
    for (int r = 0; r < 7; ++r) {
        for (int c = r; c < 7; ++c) m_stock->DealTo(m_columns[c], c == r, 1);
    }
    ResetGame();
}

void CSolitaire::TurnStock()
{
    if (!m_stock->IsEmpty()) {
        // Older waste cards are stacked under the new ones, so only this turn's cards fan out.
        m_waste->SetAllFlags(CARD_FACEDOWN);
        AddUndo(m_stock->DealTo(m_waste, TRUE, kTurnCount));
    } else {
        // The pass back: one card at a time, top first, so the next pass keeps the same order.
        AddUndo(m_waste->DealTo(m_stock, TRUE, m_waste->GetCount()));
    }
    InvalidateRect(&m_stock->m_rect, TRUE);
    InvalidateRect(&m_waste->m_rect, TRUE);
}

int CSolitaire::CanDrop(const CCard* card, int count, const CPile* target) const
{
    const CCard* top = target->GetTop();
    switch (target->m_kind) {
    case PILE_COLUMN:
        if (!top) return card->IsKing() ? kColumnDrop : 0;
        return IsAlternateColourOneLower(card, top) ? kColumnDrop : 0;
    case PILE_SINGLE:
        // A home takes single cards only: a run would bury a card of another suit.
        return count == 1 && IsNextOnHome(card, top) ? kHomeDrop : 0;
    default:
        return 0;
    }
}

BOOL CSolitaire::CheckWin()
{
    if (!AllHomesFull(m_firstHome)) return FALSE;
    if (EndGame()) OnNewGame();
    return TRUE;
}

void CSolitaire::OnLButtonDown(UINT, CPoint point)
{
    // A menu opened from the keyboard while the button was held took the release: that drag
    // ends where it lies, before the pick is overwritten and its cards stay lifted for good.
    CancelDrag();
    CPile* pile = FindPile(&point, nullptr);
    if (!pile) return;
    StartClock();

    switch (pile->m_kind) {
    case PILE_STOCK:
        TurnStock();
        break;
    case PILE_COLUMN:
        if (!m_pick.m_card) break;
        if (m_pick.m_card->IsFaceDown()) TurnPickedFaceUp();
        else LiftPicked(point);
        break;
    case PILE_ROW:
    case PILE_SINGLE:
        if (m_pick.m_count && m_pick.m_card) LiftPicked(point);
        break;
    }
}

void CSolitaire::OnLButtonUp(UINT, CPoint point)
{
    if (!m_dragging) return;
    CPile* source = m_pick.m_pile;
    CCard* card = m_pick.m_card;
    const int count = m_pick.m_count;

    CPile* target = DropLifted(point, [this, count](CPile*, CCard* lowest, CPile* candidate) {
        return CanDrop(lowest, count, candidate);
    });
    if (!target) return;
    // The stacking mark only means something on the waste; elsewhere it would show the back.
    if (source == m_waste) card->m_flags &= ~CARD_FACEDOWN;
    CheckWin();
}

void CSolitaire::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The second press of a double-click is a press: a drag whose release never came ends first.
    CancelDrag();
    CPile* pile = FindPile(&point, nullptr);
    if (!pile) return;
    StartClock();
    // The first press of the double-click has turned once already: this is the second turn.
    if (pile == m_stock) TurnStock();
    CCardgame::OnLButtonDblClk(flags, point);
}

void CSolitaire::OnUndo()
{
    if (m_undo.empty()) return;
    const CCardMove& last = *m_undo.back();
    const bool touchesWaste = last.m_kind == MOVE_DEAL && (last.m_from == m_waste || last.m_to == m_waste);
    if (UndoLast() && touchesWaste) FanWasteTop();
}

// The waste after an undo shows its top three cards fanned, as after a turn.
void CSolitaire::FanWasteTop()
{
    m_waste->SetAllFlags(CARD_FACEDOWN);
    int fanned = 0;
    for (auto it = m_waste->m_cards.rbegin(); it != m_waste->m_cards.rend() && fanned < kTurnCount; ++it, ++fanned) {
        (*it)->m_flags = 0;
    }
    Invalidate(TRUE);
}
