// Placeholder bodies so that the tree links while the dialog layer is built.
#include "platform/Dialog.h"

void DDX_Text(CDataExchange*, int, std::string&) {}
void DDX_Radio(CDataExchange*, int, int&) {}
void DDX_Control(CDataExchange*, int, CListCtrl&) {}
struct CDialog::Controls {};
CDialog::CDialog(UINT id, CWnd* parent) : m_templateId(id) { m_parent = parent; }
CDialog::~CDialog() = default;
int CDialog::DoModal() { return IDCANCEL; }
BOOL CDialog::OnInitDialog() { return TRUE; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }
void CDialog::DoDataExchange(CDataExchange*) {}
BOOL CDialog::UpdateData(BOOL) { return TRUE; }
void CDialog::EndDialog(int r) { m_result = r; m_open = false; }
void CDialog::SetDlgItemText(int, const std::string&) {}
std::string CDialog::GetDlgItemText(int) const { return {}; }
void CDialog::ClickButton(int) {}
std::vector<std::string> CDialog::ShownTexts() const { return {}; }
QWidget* CDialog::CreateWidget(QWidget*) { return nullptr; }

struct CListCtrl::Model {};
CListCtrl::CListCtrl() = default;
CListCtrl::~CListCtrl() = default;
void CListCtrl::ModifyStyle(DWORD r, DWORD a) { m_style = (m_style & ~r) | a; }
DWORD CListCtrl::SetExtendedStyle(DWORD s) { DWORD o = m_exStyle; m_exStyle = s; return o; }
int CListCtrl::InsertColumn(int c, const std::string&, int, int) { return c; }
int CListCtrl::InsertItem(int r, const std::string&) { return r; }
BOOL CListCtrl::SetItemText(int, int, const std::string&) { return FALSE; }
BOOL CListCtrl::SetItemState(int, UINT, UINT) { return FALSE; }
BOOL CListCtrl::DeleteAllItems() { return TRUE; }
int CListCtrl::GetItemCount() const { return 0; }
int CListCtrl::GetColumnCount() const { return 0; }
std::string CListCtrl::GetItemText(int, int) const { return {}; }
std::string CListCtrl::GetColumnHeading(int) const { return {}; }
int CListCtrl::GetColumnWidth(int) const { return 0; }
UINT CListCtrl::GetItemState(int, UINT) const { return 0; }
void CListCtrl::Attach(QWidget*) {}
void CListCtrl::Detach() {}
