// Placeholder bodies so that the tree links while the hi scores are built.
#include "scores/HiScoreDlg.h"
#include "res/resource.h"
BEGIN_MESSAGE_MAP(CHiScoreDlg, CDialog)
END_MESSAGE_MAP()
CHiScoreDlg::CHiScoreDlg() : CDialog(IDD_HISCORES) {}
CHiScoreDlg::~CHiScoreDlg() = default;
void CHiScoreDlg::Serialize(CArchive&) {}
void CHiScoreDlg::DoDataExchange(CDataExchange*) {}
BOOL CHiScoreDlg::OnInitDialog() { return TRUE; }
int CHiScoreDlg::AddScore(int, int) { return 0; }
void CHiScoreDlg::FillList() {}
void CHiScoreDlg::OnReset() {}
void CHiScoreDlg::DeleteEntries() { m_entries.clear(); }
