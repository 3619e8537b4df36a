#include "games/Spider.h"

#include <iterator>

#include "app/Brevanto.h"
#include "res/resource.h"
#include "table/Layout.h"
#include "table/Rules.h"

// No double-click entry: the second press of a quick double-click picks nothing, so a double-click
// on the stock deals one row.
BEGIN_MESSAGE_MAP(CSpider, CCardgame)
    ON_WM_LBUTTONDOWN()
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

IMPLEMENT_DYNCREATE(CSpider)

// ---- The settings dialog ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSpiderSettingsDlg, CDialog)
END_MESSAGE_MAP()

CSpiderSettingsDlg::CSpiderSettingsDlg(CWnd* parent) : CDialog(IDD_SPIDER_SETTINGS, parent) {}

CSpiderSettingsDlg::~CSpiderSettingsDlg() = default;

void CSpiderSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, IDC_ONE_SUIT, m_suits);
}

void CSpiderSettingsDlg::OnOK()
{
    UpdateData(TRUE);
    CDialog::OnOK();
}

CSpiderFill SpiderFill(int suits)
{
    switch (suits) {
    case 1: return {4, 0xC};  // hearts and spades, one suit of each colour
    case 2: return {2, 0xF};
    default: return {8, 0x8};  // spades
    }
}

// ---- The game -------------------------------------------------------------------------------------

namespace {
constexpr int kColumns = 10;
constexpr int kTallColumns = 4;  // the first four columns take one card more
constexpr int kTallDepth = 6;
constexpr int kDepth = 5;
int g_presetSuitChoice = -1;
}  // namespace

void CSpider::PresetSuitChoice(int choice) { g_presetSuitChoice = choice; }

CSpider::CSpider()
{
    m_gameName = "Spider";
    m_bkColor = RGB(127, 127, 0);
    m_hiScores = &theApp.m_hiScoreTables[3];

    m_stock = AddPile(PILE_STOCK);
    m_completed = AddPile(PILE_ROW);
    // Up to eight runs of thirteen lie in the row: half the row step keeps them on the table.
    m_completed->m_upOffset /= 2;
    m_completed->m_placeName = "Completed runs";
    for (CPile*& column : m_columns) column = AddPile(PILE_COLUMN);
    m_firstHome = CPilePos();

    OnNewGame();
}

void CSpider::LayoutTable()
{
    if (CDocument* doc = GetDocument()) doc->SetTitle(m_gameName);

    CRect client;
    GetClientRect(&client);
    const int cw = theApp.m_cardWidth;
    const int ch = theApp.m_cardHeight;
    // The client area starts at 0, 0: its width is its right edge.
    const auto [step, left, gap] = ColumnGrid(client.Width(), kColumns, 21, cw, ch);

    // The stock and the completed row lie along the bottom; the columns hang from the top down to
    // them.
    const int rowTop = client.bottom - (ch + gap);
    m_stock->m_rect = CRect(left, rowTop, left + cw, rowTop + ch);
    m_completed->m_rect = CRect(left + step, rowTop, client.right, rowTop + ch);
    for (int i = 0; i < kColumns; ++i) {
        const int x = left + i * step;
        m_columns[i]->m_rect = CRect(x, gap, x + cw, rowTop);
    }
}

void CSpider::OnSize(UINT, int, int)
{
    LayoutTable();
}

void CSpider::OnNewGame()
{
    // The suits are asked for before every deal (unless a choice was preset, or the deal is dealt
    // again as the last one was); Escape or the close box leave the choice at one suit.
    int choice = g_presetSuitChoice;
    if (choice < 0 && m_bDealAsBefore) choice = m_suitChoice;
    if (choice < 0) {
        CSpiderSettingsDlg dlg;
        dlg.DoModal();
        choice = dlg.m_suits;
    }
    m_suitChoice = choice;
    const CSpiderFill fill = SpiderFill(choice);

    ClearTable();
    m_stock->Fill(fill.m_decks, fill.m_suitMask, -1);
    m_stock->Shuffle();
    // Column by column from the left, the last card of each face up; the deal is not on the undo
    // list.
    for (int b = 0; b < kColumns; ++b) {
        const int depth = b < kTallColumns ? kTallDepth : kDepth;
        for (int k = 0; k < depth; ++k) m_stock->DealTo(m_columns[b], k == depth - 1, 1);
    }
    ResetGame();
}

void CSpider::DealRow()
{
    bool moved = false;
    for (CPile* column : m_columns) {
        if (auto deal = m_stock->DealTo(column, TRUE, 1); deal && deal->m_count > 0) moved = true;
        if (IsWindow()) InvalidateRect(&column->m_rect, TRUE);
    }
    if (IsWindow()) {
        InvalidateRect(&m_stock->m_rect, TRUE);
        InvalidateRect(&m_completed->m_rect, TRUE);
    }
    // The row is not recorded, and the records name piles and counts: a move undone after it
    // would take back the row's cards instead. The row ends the undo history; the score stays.
    if (moved) ClearUndo();
}

int CSpider::CanDrop(const CPile*, const CCard* card, const CPile* target, const CCard* targetTop) const
{
    if (target->m_kind != PILE_COLUMN) return 0;
    return !targetTop || IsOneRankLower(card, targetTop) ? 1 : 0;
}

void CSpider::RemoveCompleteRuns()
{
    for (CPile* column : m_columns) {
        const CCardPos king = column->FindCompleteRun();
        if (king.IsNull()) continue;
        AddUndo(column->MoveRun(m_completed, king));
        if (IsWindow()) {
            InvalidateRect(&column->m_rect, TRUE);
            InvalidateRect(&m_completed->m_rect, TRUE);
        }
    }
    for (CPile* column : m_columns)
        if (!column->IsEmpty()) return;
    if (EndGame()) OnNewGame();
}

void CSpider::OnLButtonDown(UINT, CPoint point)
{
    // A menu opened from the keyboard while the button was held took the release: that drag
    // ends where it lies, before the pick is overwritten and its cards stay lifted for good.
    CancelDrag();
    CPile* pile = FindPile(&point, nullptr);
    if (!pile) return;
    StartClock();

    switch (pile->m_kind) {
    case PILE_STOCK:
        DealRow();
        break;
    case PILE_COLUMN: {
        CCard* card = m_pick.m_card;
        if (!card) break;
        if (card->IsFaceDown()) {
            TurnPickedFaceUp();
            break;
        }
        // Only a run of one suit, each card one rank below the one it lies on, moves as a whole.
        for (auto below = m_pick.m_pos.Iter(), above = std::next(below); above != pile->m_cards.end();
             ++below, ++above) {
            if (!IsSameSuitOneLower(above->get(), below->get())) return;
        }
        if (LiftPicked(point) && IsWindow()) InvalidateRect(&m_dragRect, TRUE);
        break;
    }
    default:
        break;
    }
}

void CSpider::OnLButtonUp(UINT, CPoint point)
{
    if (!m_dragging) return;
    const CPile* target = DropLifted(point, [this](CPile* source, CCard* card, CPile* candidate) {
        return CanDrop(source, card, candidate, candidate->GetTop());
    });
    if (target) RemoveCompleteRuns();
}
