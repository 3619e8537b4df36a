#include "games/Cruel.h"

#include <iterator>
#include <memory>

#include "app/Brevanto.h"
#include "res/resource.h"
#include "table/Rules.h"

BEGIN_MESSAGE_MAP(CCruel, CCardgame)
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

IMPLEMENT_DYNCREATE(CCruel)

namespace {
constexpr int kColumnCount = 12;
constexpr int kColumnDepth = 4;
constexpr int kTurnPoints = 5;
// Points for a card onto a home, as CanDrop gives them (result minus 1).
constexpr int kHomeDrop = 11;
constexpr int kColumnDrop = 1;
}  // namespace

CCruel::CCruel()
{
    m_gameName = "Cruel";
    m_bkColor = RGB(127, 0, 0);
    m_hiScores = &theApp.m_hiScoreTables[1];

    // Table order is part of the rules: a drop goes to the first pile the dragged card overlaps,
    // and the homes stand together at the end so that the home walks start at m_firstHome.
    // Every card of a column or a home lies exactly on the one below it: only the top one shows,
    // and it is the one a press picks.
    m_stock = AddPile(PILE_STOCK);
    for (CPile*& column : m_columns) {
        column = AddPile(PILE_COLUMN);
        column->m_downOffset = column->m_upOffset = 0;
    }
    for (CPile*& home : m_homes) {
        home = AddPile(PILE_SINGLE);
        home->m_downOffset = home->m_upOffset = 0;
    }
    m_firstHome = CPilePos(std::prev(m_piles.end(), 4));

    OnNewGame();
}

void CCruel::LayoutTable()
{
    if (CDocument* doc = GetDocument()) doc->SetTitle(m_gameName);

    CRect client;
    GetClientRect(&client);
    const int cw = theApp.m_cardWidth;
    const int ch = theApp.m_cardHeight;

    // Six steps across, 2/13 of the width each, centred; never closer than a card and two pixels.
    int step = static_cast<int>(client.Width() * 0.15384615384615385);
    if (step < cw + 2) step = cw + 2;
    int left = (client.Width() - 6 * step) / 2;
    if (left < 2) left = 2;
    const int gap = ch / 5;
    const int pitch = ch + gap;

    const auto place = [cw, ch](CPile* pile, int x, int y) { pile->m_rect = CRect(x, y, x + cw, y + ch); };
    // The top row: the deal place, a free slot, the four homes; then two rows of six columns.
    place(m_stock, left, gap);
    for (int i = 0; i < 4; ++i) place(m_homes[i], left + (2 + i) * step, gap);
    for (int i = 0; i < 6; ++i) place(m_columns[i], left + i * step, gap + pitch);
    for (int i = 6; i < kColumnCount; ++i) place(m_columns[i], left + (i - 6) * step, gap + 2 * pitch);
}

void CCruel::OnSize(UINT, int, int)
{
    LayoutTable();
}

void CCruel::OnNewGame()
{
    ClearTable();
    m_stock->Fill(1, 15, 0);  // one deck without its aces
    m_stock->Shuffle();
    m_stock->m_dealMarker = TRUE;
    for (int i = 0; i < 4; ++i) {
        m_homes[i]->Clear();
        m_homes[i]->m_cards.push_back(std::make_unique<CCard>(13 * i));
    }
    // Four cards to each column in turn from the stock's top, only the last one face up; the
    // deal is not on the undo list.
    for (CPile* column : m_columns) {
        column->Clear();
        for (int n = 0; n < kColumnDepth; ++n) m_stock->DealTo(column, FALSE, 1);
        column->GetTop()->m_flags = 0;
    }
    ResetGame();
}

void CCruel::Redeal()
{
    // Read column by column from the bottom up, the cards are laid out again in the same order,
    // four to a column from the first column on; the columns after the last cards stay empty.
    // A column short of four takes the bottom cards of the columns after it; a column above four
    // passes its top cards, in order, to the bottom of the next. The last column has no next: it
    // keeps whatever it holds above four, so that no card is ever lost or made twice. Cards keep
    // their marks.
    bool moved = false;
    for (int k = 0; k < kColumnCount; ++k) {
        CCardList& cards = m_columns[k]->m_cards;
        int j = k + 1;
        while (static_cast<int>(cards.size()) < kColumnDepth) {
            while (j < kColumnCount - 1 && m_columns[j]->IsEmpty()) ++j;
            if (j >= kColumnCount || m_columns[j]->IsEmpty()) break;
            CCardList& from = m_columns[j]->m_cards;
            cards.splice(cards.end(), from, from.begin());
            moved = true;
        }
        while (static_cast<int>(cards.size()) > kColumnDepth && j < kColumnCount) {
            CCardList& to = m_columns[j]->m_cards;
            to.splice(to.begin(), cards, std::prev(cards.end()));
            moved = true;
        }
        InvalidateRect(&m_columns[k]->m_rect, TRUE);
    }
    // The undo records name piles and counts: after the cards have moved under them, a record
    // would take whatever card now lies on its pile and put it where it could never go. The
    // history ends here when a card changed piles; the score stays. A redeal that moved nothing
    // leaves every record true.
    if (moved) ClearUndo();
}

int CCruel::CanDrop(const CCard* card, const CPile* target) const
{
    const CCard* top = target->GetTop();
    switch (target->m_kind) {
    case PILE_COLUMN:
        if (!top) return card->IsKing() ? kColumnDrop : 0;
        return IsSameSuitOneLower(card, top) ? kColumnDrop : 0;
    case PILE_SINGLE:
        return IsNextOnHome(card, top) ? kHomeDrop : 0;
    default:
        return 0;  // the deal place takes nothing
    }
}

BOOL CCruel::CheckWin()
{
    if (!AllHomesFull(m_firstHome)) return FALSE;
    if (EndGame()) OnNewGame();
    return TRUE;
}

void CCruel::OnLButtonDown(UINT, CPoint point)
{
    // A menu opened from the keyboard while the button was held took the release: that drag
    // ends where it lies, before the pick is overwritten.
    CancelDrag();
    // Every card of a pile lies at the pile's place. Laying the piles out first lets the hit test
    // and the drag area see the cards where they now are, also when a press follows a move or a
    // redeal before the table has been painted again: the pick is then always the top card alone.
    for (auto& pile : m_piles) pile->Layout();
    CPile* pile = FindPile(&point, nullptr);
    if (!pile) return;
    StartClock();

    switch (pile->m_kind) {
    case PILE_STOCK:
        Redeal();
        break;
    case PILE_COLUMN:
        if (!m_pick.m_card) break;
        if (m_pick.m_card->IsFaceDown()) {
            // Turned by hand: points, but no undo record; the clock's next tick shows the score.
            m_pick.m_card->m_flags = 0;
            InvalidateRect(&m_pick.m_card->m_rect, TRUE);
            m_score += kTurnPoints;
        } else {
            LiftPicked(point);
        }
        break;
    case PILE_SINGLE:
        if (m_pick.m_count && m_pick.m_card) LiftPicked(point);
        break;
    }
}

void CCruel::OnLButtonUp(UINT, CPoint)
{
    const auto source = EndDrag();
    if (!source) return;
    // The dragged card's own area finds the one candidate, the first pile in table order that it
    // overlaps; where the pointer is plays no part. Its own pile there means it goes back.
    CPile* target = FindPile(nullptr, &m_dragRect);
    if (!target || target == source->m_pile) return;
    const int result = CanDrop(source->m_card, target);
    if (result == 0) return;
    m_score += result - 1;
    DropOnto(*source, target);
    CheckWin();
}
