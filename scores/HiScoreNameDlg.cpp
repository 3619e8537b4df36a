/*
 * Moves the name and the prompt text between members and controls; the caller sets both before
 * DoModal and reads m_name after it.
 */
#include "scores/HiScoreNameDlg.h"

#include "res/resource.h"

BEGIN_MESSAGE_MAP(CHiScoreNameDlg, CDialog)
END_MESSAGE_MAP()

CHiScoreNameDlg::CHiScoreNameDlg(CWnd* parent) : CDialog(IDD_HISCORE_NAME, parent) {}

CHiScoreNameDlg::~CHiScoreNameDlg() = default;

void CHiScoreNameDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_NAME, m_name);
    DDX_Text(dx, IDC_NAME_PROMPT, m_prompt);
}

void CHiScoreNameDlg::OnOK()
{
    UpdateData(TRUE);
    CDialog::OnOK();
}
