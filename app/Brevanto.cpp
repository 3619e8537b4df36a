// Placeholder bodies so that the tree links while the shell is built.
#include "app/Brevanto.h"
BEGIN_MESSAGE_MAP(CBrevantoApp, CWinApp)
END_MESSAGE_MAP()
CBrevantoApp theApp;
CBrevantoApp::CBrevantoApp() = default;
CBrevantoApp::~CBrevantoApp() = default;
BOOL CBrevantoApp::InitInstance() { return TRUE; }
int CBrevantoApp::ExitInstance() { return 0; }
void CBrevantoApp::SetStatusText(const std::string& t) { m_lastStatus = t; }
void CBrevantoApp::OnAppAbout() {}
void CBrevantoApp::OnAutoFlip() { m_bAutoFlip = !m_bAutoFlip; }
void CBrevantoApp::OnUpdateAutoFlip(CCmdUI* ui) { ui->SetCheck(m_bAutoFlip); }
