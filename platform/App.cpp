// Placeholder bodies so that the tree links while the application layer is built.
#include "platform/App.h"

namespace { CWinApp* g_app = nullptr; }

CSingleDocTemplate::CSingleDocTemplate(UINT id, const CRuntimeClass* d, const CRuntimeClass* f, const CRuntimeClass* v)
    : m_pDocClass(d), m_pFrameClass(f), m_pViewClass(v), m_resourceId(id) {}
BOOL CSingleDocTemplate::OpenDocumentFile(CWinApp*) { return FALSE; }

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()
CWinApp::CWinApp(const char* name) { if (name) m_pszAppName = name; g_app = this; }
CWinApp::~CWinApp() { if (g_app == this) g_app = nullptr; }
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }
int CWinApp::Run() { return ExitInstance(); }
void CWinApp::SetRegistryKey(const char* c) { m_pszRegistryKey = c; }
void CWinApp::LoadStdProfileSettings(UINT) {}
void CWinApp::AddDocTemplate(CSingleDocTemplate* t) { m_template.reset(t); }
void CWinApp::ParseCommandLine(CCommandLineInfo&) {}
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo&) { return FALSE; }
void CWinApp::OnFileNew() {}
void CWinApp::OnFileOpen() {}
CWinApp* AfxGetApp() { return g_app; }
std::string AfxLoadString(UINT) { return {}; }
