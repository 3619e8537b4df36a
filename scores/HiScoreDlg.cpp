#include "scores/HiScoreDlg.h"

#include <cstdio>

#include "app/Brevanto.h"
#include "platform/App.h"
#include "platform/Archive.h"
#include "res/resource.h"
#include "scores/HiScoreNameDlg.h"
#include "scores/ScoreFile.h"

BEGIN_MESSAGE_MAP(CHiScoreDlg, CDialog)
    ON_COMMAND(IDC_RESET, OnReset)
END_MESSAGE_MAP()

namespace {

// The list's styles: report view, single selection, selection shown without focus, label editing.
constexpr DWORD kListStyles = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS;  // 0x20D
constexpr DWORD kListExStyles = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;                        // 0x21

std::string FormatInt(const char* format, int value)
{
    // Room for the longest text given here with any int.
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string FormatTime(int seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

}  // namespace

CHiScoreDlg::CHiScoreDlg() : CDialog(IDD_HISCORES) {}

CHiScoreDlg::~CHiScoreDlg() = default;

void CHiScoreDlg::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreTableRecord(ar, m_lastName, m_entries);
    else
        LoadTableRecord(ar, m_lastName, m_entries);
}

void CHiScoreDlg::DeleteEntries()
{
    m_entries.clear();
}

int CHiScoreDlg::AddScore(int seconds, int score)
{
    // The new entry goes below every entry with an equal or higher score.
    const int place = ScorePlace(m_entries, score);
    if (place >= kMaxScoreEntries) return 0;

    auto entry = std::make_unique<CHiScoreEntry>(m_lastName, score, seconds);

    CHiScoreNameDlg prompt;
    prompt.m_name = m_lastName;
    prompt.m_prompt = FormatInt("Je staat op plaats %d in de HiScore lijst!!\nGeef je naam:", place + 1);
    // Escape and the close box leave m_name as it was, so the previous name is kept.
    prompt.DoModal();
    entry->m_name = prompt.m_name;
    m_lastName = prompt.m_name;

    const CHiScoreEntry added = *entry;
    RankEntry(m_entries, std::move(entry));
    m_unsaved.push_back(added);

    // The save ranks the entry into the table as the file holds it now, where another copy of
    // the program may have added scores since this one started; the row shown selected is the
    // entry's place there. It is the lowest entry of its score, as every later entry of an equal
    // score goes below it; an entry that no longer made the ten is not shown.
    theApp.SaveScores();
    m_newPos = -1;
    int row = 0;
    for (const auto& e : m_entries) {
        if (e->m_score == added.m_score && e->m_name == added.m_name && e->m_seconds == added.m_seconds)
            m_newPos = row;
        ++row;
    }
    DoModal();
    return 1;
}

void CHiScoreDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SCORE_LIST, m_list);
}

BOOL CHiScoreDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.ModifyStyle(0, kListStyles);
    m_list.SetExtendedStyle(kListExStyles);
    m_list.InsertColumn(0, "Pos", LVCFMT_LEFT, 30);
    m_list.InsertColumn(1, "Name       ", LVCFMT_LEFT, 95);
    m_list.InsertColumn(2, "Time", LVCFMT_LEFT, 50);
    m_list.InsertColumn(3, "Score", LVCFMT_LEFT, 50);
    FillList();
    SetWindowText(m_title);
    return TRUE;
}

void CHiScoreDlg::FillList()
{
    m_list.DeleteAllItems();
    int row = 0;
    for (const auto& entry : m_entries) {
        m_list.InsertItem(row, FormatInt("%d", row + 1));
        if (row == m_newPos) m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        m_list.SetItemText(row, 1, entry->m_name);
        m_list.SetItemText(row, 2, FormatTime(entry->m_seconds));
        m_list.SetItemText(row, 3, FormatInt("%d", entry->m_score));
        ++row;
    }
}

void CHiScoreDlg::OnReset()
{
    // The file keeps the old entries until the next new hi score of the run is saved.
    if (AfxMessageBox("Reset Hi scores??", MB_YESNO) != IDYES) return;
    for (const auto& entry : m_entries) m_resetEntries.push_back(*entry);
    DeleteEntries();
    m_unsaved.clear();
    m_bResetUnsaved = true;
    m_list.DeleteAllItems();
}
