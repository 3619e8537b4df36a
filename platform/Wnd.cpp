// Placeholder bodies so that the tree links while the window layer is built.
#include "platform/Wnd.h"

struct CWnd::Timers {};
std::string AfxRegisterWndClass(UINT, int, const CBrush*, int) { return {}; }
CWnd::CWnd() = default;
CWnd::~CWnd() = default;
BOOL CWnd::Create(CWnd*, const CRect&, UINT) { return FALSE; }
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
BOOL CWnd::DestroyWindow() { return FALSE; }
void CWnd::GetClientRect(CRect* r) const { r->SetRectEmpty(); }
void CWnd::MoveWindow(const CRect&) {}
void CWnd::ShowWindow(BOOL) {}
void CWnd::InvalidateRect(const CRect*, BOOL) {}
void CWnd::UpdateWindow() {}
BOOL CWnd::GetUpdateRect(CRect*) const { return FALSE; }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT) { return id; }
BOOL CWnd::KillTimer(UINT_PTR) { return FALSE; }
bool CWnd::HasTimer(UINT_PTR) const { return false; }
BOOL CWnd::PostMessage(UINT, WPARAM, LPARAM) { return FALSE; }
void CWnd::SetWindowText(const std::string&) {}
std::string CWnd::GetWindowText() const { return {}; }
void CWnd::SetFocus() {}
void CWnd::OnPaint(CDC*) {}
void CWnd::PaintArea(CDC*, const CRect&) {}
void CWnd::WidgetDestroyed() {}
QWidget* CWnd::CreateWidget(QWidget*) { return nullptr; }

CDocument::CDocument() = default;
CDocument::~CDocument() = default;
BOOL CDocument::OnNewDocument() { return TRUE; }
void CDocument::Serialize(CArchive&) {}
void CDocument::SetTitle(const std::string& t) { m_title = t; }
void CDocument::SetPathName(const std::string& p) { m_pathName = p; }
void CDocument::OnFileSave() {}
void CDocument::OnFileOpen() {}
void CDocument::AddView(CView*) {}
void CDocument::RemoveView(CView*) {}
BOOL CDocument::OnCmdMsg(UINT id, CCmdUI* ui) { return CCmdTarget::OnCmdMsg(id, ui); }

CView::CView() = default;
CView::~CView() = default;
void CView::OnInitialUpdate() {}
void CView::OnPaint(CDC*) {}
void CView::OnNcDestroy() {}
BOOL CView::OnCmdMsg(UINT id, CCmdUI* ui) { return CCmdTarget::OnCmdMsg(id, ui); }
QWidget* CView::CreateWidget(QWidget*) { return nullptr; }

struct CStatusBar::Panes {};
CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;
BOOL CStatusBar::Create(CFrameWnd*, DWORD, UINT) { return FALSE; }
BOOL CStatusBar::SetIndicators(const UINT*, int) { return FALSE; }
BOOL CStatusBar::SetPaneText(int, const std::string&, BOOL) { return FALSE; }
std::string CStatusBar::GetPaneText(int) const { return {}; }
int CStatusBar::GetCount() const { return 0; }
QWidget* CStatusBar::CreateWidget(QWidget*) { return nullptr; }

struct CFrameWnd::FrameParts {};
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()
CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;
BOOL CFrameWnd::LoadFrame(UINT, CCreateContext*) { return FALSE; }
CView* CFrameWnd::CreateView(CCreateContext*, UINT) { return nullptr; }
void CFrameWnd::SetActiveView(CView* v, BOOL) { m_activeView = v; }
CDocument* CFrameWnd::GetActiveDocument() const { return nullptr; }
void CFrameWnd::RecalcLayout() {}
void CFrameWnd::OnUpdateFrameTitle() {}
BOOL CFrameWnd::OnCmdMsg(UINT id, CCmdUI* ui) { return CCmdTarget::OnCmdMsg(id, ui); }
BOOL CFrameWnd::OnCommand(UINT) { return FALSE; }
void CFrameWnd::OnViewStatusBar() {}
void CFrameWnd::OnUpdateViewStatusBar(CCmdUI*) {}
void CFrameWnd::SetMessageText(const std::string&) {}
void CFrameWnd::RegisterChild(CWnd*) {}
void CFrameWnd::UnregisterChild(CWnd*) {}
QWidget* CFrameWnd::CreateWidget(QWidget*) { return nullptr; }
CStatusBar* CFrameWnd::FindStatusBar() const { return nullptr; }
