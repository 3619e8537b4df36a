#include "games/Freecell.h"

#include <iterator>

#include "app/Brevanto.h"
#include "res/resource.h"
#include "table/Layout.h"
#include "table/Rules.h"

BEGIN_MESSAGE_MAP(CFreecell, CCardgame)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_COMMAND(ID_GAME_NEW, OnNewGame)
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_COMMAND(ID_GAME_UNDO, OnUndo)
    ON_UPDATE_COMMAND_UI(ID_GAME_UNDO, OnUpdateUndo)
    ON_COMMAND(ID_VIEW_HISCORES, OnHiScores)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CFreecell)

namespace {
// The first four columns take seven cards, the other four six: 52 in all.
constexpr int kLongColumns = 4;
constexpr int kLongDepth = 7;
constexpr int kShortDepth = 6;
// CanDrop's results: the score rises by the result minus 1.
constexpr int kHomeDrop = 11;
constexpr int kPlainDrop = 1;

// The cards from 'pos' up to the top alternate in colour, each one rank below the card beneath it.
bool IsAlternatingRun(const CPile& pile, CCardPos pos)
{
    for (auto it = pos.Iter(); std::next(it) != pile.m_cards.end(); ++it)
        if (!IsAlternateColourOneLower(std::next(it)->get(), it->get())) return false;
    return true;
}
}  // namespace

CFreecell::CFreecell()
{
    m_gameName = "Freecell";
    m_bkColor = RGB(0, 127, 127);
    m_hiScores = &theApp.m_hiScoreTables[4];

    // Table order is the order of hit tests and drop offers: columns, then the homes together
    // (the home walks start at m_firstHome and stop at the first cell), then the cells.
    for (CPile*& column : m_columns) column = AddPile(PILE_COLUMN);
    for (CPile*& home : m_homes) home = AddPile(PILE_SINGLE);
    m_firstHome = CPilePos(std::prev(m_piles.end(), 4));
    for (CPile*& cell : m_cells) cell = AddPile(PILE_ROW);

    OnNewGame();
}

void CFreecell::LayoutTable()
{
    if (CDocument* doc = GetDocument()) doc->SetTitle(m_gameName);

    CRect client;
    GetClientRect(&client);
    const int cw = theApp.m_cardWidth;
    const int ch = theApp.m_cardHeight;
    // The client area starts at 0, 0: its width is its right edge.
    const auto [step, left, gap] = ColumnGrid(client.Width(), 8, 17, cw, ch);

    for (int i = 0; i < 8; ++i) {
        const int x = left + i * step;
        m_columns[i]->m_rect = CRect(x, ch + 2 * gap, x + cw, client.bottom);
    }
    for (int i = 0; i < 4; ++i) {
        const int x = left + i * step;
        m_cells[i]->m_rect = CRect(x, gap, x + cw, gap + ch);
    }
    // Home 0 above the last column, the others leftwards, a card and two pixels apart.
    for (int i = 0; i < 4; ++i) {
        const int x = left + 7 * step - i * (cw + 2);
        m_homes[i]->m_rect = CRect(x, gap, x + cw, gap + ch);
    }
}

void CFreecell::OnSize(UINT, int, int)
{
    LayoutTable();
}

void CFreecell::OnNewGame()
{
    ClearTable();
    // The deck is shuffled on a pile of its own: the table has no stock.
    CPile stock(PILE_STOCK);
    stock.Fill(1, 15, -1);
    stock.Shuffle();
    // Column by column from the left, each card straight from the stock's top; the deal is not on
    // the undo list.
    for (int j = 0; j < 8; ++j) {
        const int depth = j < kLongColumns ? kLongDepth : kShortDepth;
        for (int n = 0; n < depth; ++n) stock.DealTo(m_columns[j], TRUE, 1);
    }
    ResetGame();
}

int CFreecell::CanDrop(const CPile* source, const CCard* card, int count, const CPile* target,
                       const CCard* targetTop) const
{
    switch (target->m_kind) {
    case PILE_ROW:
        // A cell holds one card: the top card of its pile, dragged alone.
        return !targetTop && count == 1 && source->GetTop() == card ? kPlainDrop : 0;
    case PILE_COLUMN:
        if (!targetTop) return card->IsKing() ? kPlainDrop : 0;
        return IsAlternateColourOneLower(card, targetTop) ? kPlainDrop : 0;
    case PILE_SINGLE:
        // A home takes single cards only: a run would put cards of other suits on it.
        return count == 1 && IsNextOnHome(card, targetTop) ? kHomeDrop : 0;
    default:
        return 0;
    }
}

BOOL CFreecell::CheckWin()
{
    if (!AllHomesFull(m_firstHome)) return FALSE;
    if (EndGame()) OnNewGame();
    return TRUE;
}

void CFreecell::OnLButtonDown(UINT, CPoint point)
{
    // A menu opened from the keyboard while the button was held took the release: that drag ends
    // where it lies, before the pick is overwritten.
    CancelDrag();
    CPile* pile = FindPile(&point, nullptr);
    if (!pile) return;
    StartClock();

    switch (pile->m_kind) {
    case PILE_ROW:
        if (m_pick.m_card) LiftPicked(point);
        break;
    case PILE_COLUMN:
        // The picked card lifts with every card above it, when they form one run.
        if (m_pick.m_card && IsAlternatingRun(*pile, m_pick.m_pos)) LiftPicked(point);
        break;
    default:
        // Cards never leave a home by dragging.
        break;
    }
}

void CFreecell::OnLButtonUp(UINT, CPoint point)
{
    if (!m_dragging) return;
    const int count = m_pick.m_count;
    CPile* target = DropLifted(point, [this, count](CPile* source, CCard* lowest, CPile* candidate) {
        return CanDrop(source, lowest, count, candidate, candidate->GetTop());
    });
    if (target) CheckWin();
}
