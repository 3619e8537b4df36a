#pragma once
// Modal dialogs built from dialog templates of the resource script, data exchange with their
// controls, and the report-view list control.
#include <memory>
#include <string>
#include <vector>

#include "platform/Wnd.h"

class CDialog;
class CListCtrl;

// The direction of a data exchange: into the controls when the dialog opens, out of them on OK.
class CDataExchange {
public:
    CDataExchange(CDialog* dlg, BOOL saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;  // TRUE: controls to members
};

void DDX_Text(CDataExchange* dx, int controlId, std::string& value);
void DDX_Radio(CDataExchange* dx, int firstControlId, int& value);  // index of the checked button of a group
void DDX_Control(CDataExchange* dx, int controlId, CListCtrl& control);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the dialog from its template, runs OnInitDialog, and runs it modally; returns the
    // code passed to EndDialog (IDOK, IDCANCEL, ...). Goes through the modal test seam when a
    // test has installed one.
    virtual int DoModal();
    virtual BOOL OnInitDialog();  // runs the data exchange into the controls; TRUE: default focus
    virtual void OnOK();          // UpdateData(TRUE); on success EndDialog(IDOK)
    virtual void OnCancel();      // EndDialog(IDCANCEL)
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void EndDialog(int result);

    // Controls by id, while the dialog exists.
    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;
    // What a click on the push button with this id does: IDOK, IDCANCEL or the message map's
    // ON_COMMAND entry for it; a radio button becomes its group's choice. Used by the dialog's
    // own buttons and by the modal test seam.
    void ClickButton(int id);
    // The arrow keys in a dialog: the focus moves to the next (or previous) control of the focused
    // control's group that can take it, round within the group, and a radio button so reached
    // becomes the choice. False when the focus lies outside the controls or nothing else is there.
    bool MoveFocusInGroup(bool forward);
    bool IsOpen() const { return m_open; }
    UINT GetTemplateId() const { return m_templateId; }

    // The texts the dialog shows now: its caption, then each static control's text, in tab order.
    std::vector<std::string> ShownTexts() const;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    UINT m_templateId;
    bool m_open = false;
    int m_result = IDCANCEL;
    struct Controls;
    std::unique_ptr<Controls> m_controls;

private:
    // The controls go with the dialog's window: the list controls bound to it let go first.
    void ReleaseControls();
    // A bound list control that is destroyed before the dialog (a member of a derived dialog
    // goes before the dialog's own part) takes itself off the dialog's lists.
    void UnbindList(CListCtrl* list);
    friend class CListCtrl;
    friend void DDX_Text(CDataExchange*, int, std::string&);
    friend void DDX_Radio(CDataExchange*, int, int&);
    friend void DDX_Control(CDataExchange*, int, CListCtrl&);
};

// List view styles and item states that the program uses.
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr int LVCFMT_LEFT = 0;

// A report-view list: columns with headers and widths, rows of texts, one row selectable.
class CListCtrl {
public:
    CListCtrl();
    ~CListCtrl();
    void ModifyStyle(DWORD remove, DWORD add);
    DWORD GetStyle() const { return m_style; }
    DWORD SetExtendedStyle(DWORD exStyle);  // returns the previous extended style
    DWORD GetExtendedStyle() const { return m_exStyle; }
    int InsertColumn(int col, const std::string& heading, int format = LVCFMT_LEFT, int width = -1);
    int InsertItem(int row, const std::string& text);
    BOOL SetItemText(int row, int col, const std::string& text);
    BOOL SetItemState(int row, UINT state, UINT mask);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetColumnCount() const;
    std::string GetItemText(int row, int col) const;
    std::string GetColumnHeading(int col) const;
    int GetColumnWidth(int col) const;
    UINT GetItemState(int row, UINT mask) const;

    // Platform use: the list widget it is bound to by DDX_Control, or null while unbound.
    void Attach(QWidget* listWidget);
    void Detach();

private:
    struct Model;
    std::unique_ptr<Model> m_model;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    CDialog* m_boundTo = nullptr;  // the open dialog whose list window this one shows
    friend class CDialog;
    friend void DDX_Control(CDataExchange*, int, CListCtrl&);
};

namespace platform {
struct DialogDesc;
}
namespace platform::testing {
// Makes a dialog template known to CDialog besides the program's own resources (it replaces an
// earlier one of the same id), so that a test can build a dialog of its own.
void AddDialogTemplate(const DialogDesc& desc);
}  // namespace platform::testing
