#include "games/Golf.h"

#include "app/Brevanto.h"
#include "res/resource.h"
#include "table/Layout.h"
#include "table/Rules.h"

BEGIN_MESSAGE_MAP(CGolf, CCardgame)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_COMMAND(ID_GAME_NEW, OnNewGame)
    ON_COMMAND(ID_GAME_UNDO, OnUndo)
    ON_UPDATE_COMMAND_UI(ID_GAME_UNDO, OnUpdateUndo)
    ON_COMMAND(ID_VIEW_HISCORES, OnHiScores)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CGolf)

namespace {
constexpr int kColumnDepth = 5;
constexpr int kPlayPoints = 10;
constexpr int kDeckSize = 52;
}  // namespace

CGolf::CGolf()
{
    m_gameName = "Golf";
    m_bkColor = RGB(0, 0, 127);
    m_hiScores = &theApp.m_hiScoreTables[2];

    m_stock = AddPile(PILE_STOCK);
    m_waste = AddPile(PILE_ROW);
    // The waste keeps every card it is given, so it fans them at half the row step to fit.
    m_waste->m_upOffset /= 2;
    for (CPile*& column : m_columns) column = AddPile(PILE_COLUMN);
    m_firstHome = CPilePos();

    OnNewGame();
}

void CGolf::LayoutTable()
{
    if (CDocument* doc = GetDocument()) doc->SetTitle(m_gameName);

    CRect client;
    GetClientRect(&client);
    const int cw = theApp.m_cardWidth;
    const int ch = theApp.m_cardHeight;

    const auto [step, left, gap] = SevenColumnGrid(client.Width(), cw, ch);

    // The columns hang from the top; the lower part of their rectangles lies under the stock and
    // the waste, which come first in table order and take the presses there.
    for (int i = 0; i < 7; ++i) {
        const int x = left + i * step;
        m_columns[i]->m_rect = CRect(x, gap, x + cw, client.bottom - ch - gap);
    }
    const int rowTop = 2 * ch + 3 * gap;
    m_stock->m_rect = CRect(left, rowTop, left + cw, rowTop + ch);
    m_waste->m_rect = CRect(left + step, rowTop, client.right, rowTop + ch);
}

void CGolf::OnSize(UINT, int, int)
{
    LayoutTable();
}

void CGolf::OnNewGame()
{
    ClearTable();
    m_stock->Fill(1, 15, -1);
    m_stock->Shuffle();
    // Five cards to each column straight from the stock's top, then one to start the waste; the
    // deal is not on the undo list.
    for (CPile* column : m_columns) m_stock->DealTo(column, TRUE, kColumnDepth);
    m_stock->DealTo(m_waste, TRUE, 1);
    ResetGame();
}

void CGolf::TurnStock()
{
    // Once through: an empty stock stays empty.
    if (!m_stock->IsEmpty()) AddUndo(m_stock->DealTo(m_waste, TRUE, 1));
    InvalidateRect(&m_stock->m_rect, TRUE);
    InvalidateRect(&m_waste->m_rect, TRUE);
}

bool CGolf::CanPlay(const CCard* card) const
{
    const CCard* top = m_waste->GetTop();
    // A king on the waste ends the run of plays until the stock covers it.
    return top && !top->IsKing() && IsOneRankApart(card, top);
}

BOOL CGolf::CheckWin()
{
    if (m_waste->GetCount() != kDeckSize) return FALSE;
    if (EndGame()) OnNewGame();
    return TRUE;
}

void CGolf::OnLButtonDown(UINT flags, CPoint point)
{
    OnLButtonDblClk(flags, point);
}

// Every press lands here, the second press of a quick double-click too, so each press counts once.
void CGolf::OnLButtonDblClk(UINT, CPoint point)
{
    CPile* pile = FindPile(&point, nullptr);
    if (!pile) return;
    StartClock();

    switch (pile->m_kind) {
    case PILE_STOCK:
        TurnStock();
        CheckWin();
        break;
    case PILE_COLUMN:
        // Only the top card plays; a press below the last card picks it too.
        if (m_pick.m_count && m_pick.m_card && m_pick.m_card == pile->GetTop() && CanPlay(m_pick.m_card))
            PlayTop(pile);
        break;
    }
}

void CGolf::OnLButtonUp(UINT, CPoint)
{
    // Golf lifts nothing; a drag could only come from elsewhere, and it drops nowhere.
    if (m_dragging) CancelDrag();
}

void CGolf::PlayTop(CPile* column)
{
    AddUndo(column->DealTo(m_waste, TRUE, 1));
    InvalidateRect(&column->m_rect, TRUE);
    InvalidateRect(&m_waste->m_rect, TRUE);
    m_score += kPlayPoints;
    OnTimer(ID_CLOCK_TIMER);
    CheckWin();
}
