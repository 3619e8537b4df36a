/*
 * Lists the keeper's figures, a row for each game, and lets the player reset them. OnInitDialog
 * makes the columns before FillList first runs, and OnReset fills the list again once the keeper
 * has been reset. The dialog stores no figures itself, and the keeper, held by reference, must
 * outlive it.
 */
#include "scores/StatsDlg.h"

#include "platform/App.h"
#include "res/resource.h"
#include "scores/GameStats.h"
#include "scores/StatsKeeper.h"

BEGIN_MESSAGE_MAP(CStatsDlg, CDialog)
    ON_COMMAND(IDC_RESET, OnReset)
END_MESSAGE_MAP()

namespace {
// Column widths in pixels, as the hi-score list gives its own: wide enough for each heading.
constexpr int kColumnWidths[kStatsColumnCount] = {110, 52, 44, 52, 60, 50, 56, 56, 58, 72};
}  // namespace

CStatsDlg::CStatsDlg(CStatsKeeper& keeper) : CDialog(IDD_STATS), m_keeper(keeper) {}

CStatsDlg::~CStatsDlg() = default;

void CStatsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_STATS_LIST, m_list);
}

BOOL CStatsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.ModifyStyle(0, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    for (int c = 0; c < kStatsColumnCount; ++c)
        m_list.InsertColumn(c, kStatsColumnNames[c], LVCFMT_LEFT, kColumnWidths[c]);
    // What other copies of the program counted since this one last wrote.
    m_keeper.Refresh();
    FillList();
    return TRUE;
}

void CStatsDlg::FillList()
{
    m_list.DeleteAllItems();
    // One copy serves the whole loop, so all rows come from the same state of the keeper.
    const CStatsFile shown = m_keeper.Shown();
    for (int row = 0; row < kStatsRowCount; ++row) {
        const std::vector<std::string> cells = StatsRowTexts(row, shown.m_rows[row]);
        // The row is created with its first cell, which is why the loop below starts at column 1.
        m_list.InsertItem(row, cells[0]);
        for (int c = 1; c < kStatsColumnCount; ++c) m_list.SetItemText(row, c, cells[c]);
    }
}

void CStatsDlg::OnReset()
{
    if (AfxMessageBox(kResetQuestion, MB_YESNO) != IDYES) return;
    m_keeper.Reset();
    FillList();
}
