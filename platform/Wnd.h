#pragma once
// Windows, views, documents and the main frame, on Qt widgets.
//
// Event rules the system relies on:
// - A paint fills the invalidated area with the window class's background brush (whether or not
//   the invalidation asked for erasing), then calls OnDraw with a surface clipped to that area.
// - Points are client coordinates: (0, 0) is the top-left pixel inside the window's edge.
// - With CS_DBLCLKS in the window class, the second press of a quick double-click arrives as a
//   double-click event instead of a second press; without it, as a press.
// - A posted command runs after the current event has been handled.
// - Timers deliver timer events with their id until KillTimer or the window's end.
#include <memory>
#include <string>
#include <vector>

#include "platform/CmdTarget.h"
#include "platform/Gdi.h"

class QWidget;
class CWnd;
class CView;
class CDocument;
class CFrameWnd;
class CCreateContext;

// ---- Dynamic creation by class --------------------------------------------------------------

struct CRuntimeClass {
    const char* m_lpszClassName;
    CCmdTarget* (*m_pfnCreateObject)();
    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define DECLARE_DYNCREATE(theClass) \
public:                             \
    static const CRuntimeClass classInfo;

#define IMPLEMENT_DYNCREATE(theClass) \
    const CRuntimeClass theClass::classInfo{#theClass, []() -> CCmdTarget* { return new theClass; }};

#define RUNTIME_CLASS(theClass) (&theClass::classInfo)

// ---- Window creation ------------------------------------------------------------------------

// Window styles and class styles that the program sets.
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr int IDC_ARROW = 32512;

// Key and button state passed with mouse events.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;

// Virtual keys that reach a window's OnKeyDown (letters and digits are their upper-case ASCII codes).
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_OEM_PERIOD = 0xBE;  // the full stop, also on the keypad
// The modifier keys held with a key, in OnKeyDown's flags.
inline constexpr UINT KF_SHIFT = 0x0001;
inline constexpr UINT KF_CONTROL = 0x0002;
inline constexpr UINT KF_ALT = 0x0004;

inline constexpr UINT SIZE_RESTORED = 0;

inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;  // 59393

// Control bar styles of the status bar (accepted; the status bar always sits at the bottom).
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | 0x0100;

struct CREATESTRUCT {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    DWORD dwExStyle = 0;
    std::string lpszClass;  // a class name from AfxRegisterWndClass; empty: the default class
};

// Registers a window class: its class styles, cursor, background brush and icon. Returns the
// class name to put into CREATESTRUCT::lpszClass.
std::string AfxRegisterWndClass(UINT classStyle, int cursor = IDC_ARROW, const CBrush* background = nullptr,
                                int icon = 0);

// The window that holds the mouse between a left press on it and the release (platform use).
void AfxSetMouseHolder(CWnd* wnd);
// A modal window or a menu is about to open: the window holding the mouse gets OnCancelMode and
// lets it go. Message boxes, dialogs, file dialogs and menus call it before they show.
void AfxCancelMouseHolder();

// ---- CWnd -----------------------------------------------------------------------------------

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    // Creates the window as a child of parent (or top level with no parent), calling
    // PreCreateWindow first; FALSE when that fails. The window receives its first size event
    // before Create returns.
    BOOL Create(CWnd* parent, const CRect& rect, UINT id);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    BOOL DestroyWindow();
    bool IsWindow() const { return m_widget != nullptr; }
    // The window's own visibility (WS_VISIBLE), whether or not its parent is shown.
    bool IsWindowVisible() const { return m_widget != nullptr && (m_style & WS_VISIBLE) != 0; }

    void GetClientRect(CRect* rect) const;
    void MoveWindow(const CRect& rect);
    void ShowWindow(BOOL show);
    void InvalidateRect(const CRect* rect, BOOL erase = TRUE);  // null: the whole client area
    void Invalidate(BOOL erase = TRUE) { InvalidateRect(nullptr, erase); }
    void UpdateWindow();  // paints the invalidated area now
    // The area invalidated since the last paint (its bounding rectangle); FALSE when nothing is.
    BOOL GetUpdateRect(CRect* rect) const;
    // Each rectangle invalidated since the last paint, in order, with its erase flag.
    struct Invalidation { CRect rect; BOOL erase; };
    const std::vector<Invalidation>& PendingInvalidations() const { return m_pending; }

    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    BOOL KillTimer(UINT_PTR id);
    bool HasTimer(UINT_PTR id) const;

    // Only WM_COMMAND with the command id in wParam is supported: it is queued behind the current
    // event and then routed like a menu command.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    UINT GetDlgCtrlID() const { return m_id; }
    void SetDlgCtrlID(UINT id) { m_id = id; }
    CWnd* GetParent() const { return m_parent; }
    void SetFocus();

    // Events from the platform: through the message map, then the window's own behaviour.
    virtual void OnPaint(CDC* dc);  // called with a surface clipped to the area being painted
    virtual void OnNcDestroy() {}   // the window is gone; a view deletes itself here
    // The window holds the mouse (the left button went down on it and has not come up) and a
    // modal window or a menu takes the mouse away: the release will never reach this window.
    virtual void OnCancelMode() {}
    // The player pressed a key or a mouse button on the window, before any handler sees it:
    // TRUE takes the event whole (no handler sees it, nor the release of that press).
    virtual BOOL OnPlayerInput() { return FALSE; }

    // What assistive technology reads of the window; an empty name leaves the widget's own.
    virtual std::string GetAccessibleName() const { return {}; }
    virtual std::string GetAccessibleDescription() const { return {}; }
    // The places inside the window that assistive technology reads as items of their own (a
    // table's piles), in reading order: each with its name, what lies there, its area in client
    // coordinates and how many things it holds.
    struct AccessibleItem {
        std::string name;
        std::string description;
        CRect rect;
        int size = 0;
    };
    virtual std::vector<AccessibleItem> GetAccessibleItems() const { return {}; }
    // The item the keyboard stands on; -1 for none (the window itself has the keyboard).
    virtual int GetAccessibleFocusItem() const { return -1; }
    // Platform use: tells assistive technology what changed since it was last told: the item
    // under the keyboard (a focus change), what lies on the items, the window's own words.
    void AnnounceAccessibleChanges();

    QWidget* GetWidget() const { return m_widget; }
    COLORREF GetBackgroundColour() const { return m_background; }
    bool ReceivesDoubleClicks() const { return (m_classStyle & CS_DBLCLKS) != 0; }

    // Platform use: the paint and event entry points of the widget.
    void PaintArea(CDC* dc, const CRect& area);
    void ClearPendingInvalidations() { m_pending.clear(); }
    void WidgetDestroyed();
    // Platform use: sends the size event when the client size differs from the last one sent.
    void NotifyClientSize();
    // The frame this window is a child of; null for a top-level window.
    CFrameWnd* GetParentFrame() const;
    // The outermost widget of the window (the edge around the client, or the frame's top-level
    // window); the client widget itself when the window has no edge.
    QWidget* GetWindowWidget() const;

protected:
    virtual QWidget* CreateWidget(QWidget* parentWidget);  // the widget that holds this window
    QWidget* m_widget = nullptr;
    CWnd* m_parent = nullptr;
    UINT m_id = 0;
    UINT m_classStyle = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    COLORREF m_background = RGB(255, 255, 255);
    std::vector<Invalidation> m_pending;
    struct Timers;
    std::unique_ptr<Timers> m_timers;
    struct WindowState;
    std::unique_ptr<WindowState> m_state;

    // Places the window: the whole window for a child, the client area for a top-level window.
    void PlaceWindow(const CRect& rect);
    void ReleaseWidget(bool deleteIt);
    // Creation in two steps, so that a frame can add its menu between them: BeginCreate runs
    // PreCreateWindow and makes the widgets; EndCreate places them, runs OnCreate and sends the
    // first size event.
    BOOL BeginCreate(CWnd* parent, UINT id, CREATESTRUCT& cs);
    BOOL EndCreate(const CRect& rect);
    void RouteCommand(UINT id);
};

// ---- Document and view -------------------------------------------------------------------------

class CArchive;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    virtual BOOL OnNewDocument();
    virtual void Serialize(CArchive& ar);

    void SetTitle(const std::string& title);  // the frame shows it in its caption
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path);  // the title becomes the file's name
    BOOL IsModified() const { return FALSE; }

    // The framework's file commands: Save asks for a file name while the document has none,
    // then writes what Serialize stores; Open asks for a file and makes it the document's file.
    void OnFileSave();
    void OnFileOpen();

    void AddView(CView* view);
    void RemoveView(CView* view);
    CView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    CFrameWnd* GetFrame() const { return m_frame; }
    void SetFrame(CFrameWnd* frame) { m_frame = frame; }

    BOOL OnCmdMsg(UINT id, CCmdUI* ui) override;

    DECLARE_MESSAGE_MAP()

private:
    std::string m_title;
    std::string m_pathName;
    std::vector<CView*> m_views;
    CFrameWnd* m_frame = nullptr;
};

class CView : public CWnd {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_document; }
    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnInitialUpdate();  // default: repaint the whole view

    void OnPaint(CDC* dc) override;
    void OnNcDestroy() override;  // removes itself from its document and deletes itself
    // Commands go to the view's own handlers first, then to its document.
    BOOL OnCmdMsg(UINT id, CCmdUI* ui) override;

    void SetDocument(CDocument* doc) { m_document = doc; }

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    CDocument* m_document = nullptr;
};

class CCreateContext {
public:
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
};

// ---- Status bar -------------------------------------------------------------------------------

inline constexpr UINT ID_SEPARATOR = 0;
inline constexpr UINT ID_INDICATOR_CAPS = 0xE701;  // 59137
inline constexpr UINT ID_INDICATOR_NUM = 0xE702;   // 59138
inline constexpr UINT ID_INDICATOR_SCRL = 0xE703;  // 59139

class CStatusBar : public CWnd {
public:
    CStatusBar();
    ~CStatusBar() override;
    BOOL Create(CFrameWnd* parent, DWORD style, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id; pane 0 (ID_SEPARATOR) takes the remaining width; an indicator pane shows
    // its string while its lock is on.
    BOOL SetIndicators(const UINT* ids, int count);
    BOOL SetPaneText(int index, const std::string& text, BOOL update = TRUE);
    std::string GetPaneText(int index) const;
    int GetCount() const;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;

private:
    struct Panes;
    std::unique_ptr<Panes> m_panes;
};

// ---- Frame window -----------------------------------------------------------------------------

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the top-level window with the menu, accelerators and icon of resource id, and the
    // caption "<document title> - <title>". Runs OnCreate through the message map.
    BOOL LoadFrame(UINT resourceId, CCreateContext* context);

    // Creates a view of context->m_pNewViewClass as a child with the given id, attached to
    // context->m_pCurrentDoc. Null when the class makes no view or its window cannot be created.
    CView* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    CView* GetActiveView() const { return m_activeView; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    CDocument* GetActiveDocument() const;
    // Lays out the status bar (when shown) at the bottom and the child with AFX_IDW_PANE_FIRST
    // filling the rest.
    void RecalcLayout();
    // The smallest client area the view pane may be given. The window's own minimum follows from
    // it, the menu bar, the status bar while shown and the pane's edge, so that the player cannot
    // make the pane smaller.
    void SetMinimumViewSize(const CSize& size);
    CSize GetMinimumViewSize() const;
    // Caption from the active document's title and the frame's title.
    void OnUpdateFrameTitle();
    void SetTitle(const std::string& title) { m_strTitle = title; }

    // Routes a command: active view (and its document), this frame, then the application.
    // A command whose update handler disables it does not run.
    BOOL OnCmdMsg(UINT id, CCmdUI* ui) override;
    // Runs a menu or accelerator command through the route; TRUE when a handler ran.
    BOOL OnCommand(UINT id);
    // The base creation step that a frame's own OnCreate calls first; the first view is made by
    // LoadFrame after OnCreate has succeeded.
    int OnCreate() { return 0; }
    // The close box, Alt+F4 or Exit: ends the message loop when this is the main window.
    virtual void OnClose();
    void OnAppExit();
    void OnNcDestroy() override;  // a frame deletes itself when its window is gone
    // Brings the menu items' enabled and checked states up to date through the command route, as
    // before a menu opens.
    void UpdateMenuItems();

    // The framework's own frame commands (status bar toggle, exit).
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI* ui);

    // The text pane 0 shows while idle, and the prompt of a highlighted menu item.
    void SetMessageText(const std::string& text);
    // A menu of the frame is open: pane 0 shows the highlighted item's prompt.
    bool InMenu() const;
    // The last open menu of the frame has closed and pane 0 shows the idle text again.
    virtual void OnExitMenuLoop() {}

    void RegisterChild(CWnd* child);
    void UnregisterChild(CWnd* child);
    // Platform use: the frame or one of its windows has painted; the first time, the window's
    // icon is drawn and set once the paint has reached the screen.
    void OnFirstPaint();

    DECLARE_MESSAGE_MAP()

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;

    std::string m_strTitle;
    CView* m_activeView = nullptr;
    std::vector<CWnd*> m_children;
    CStatusBar* FindStatusBar() const;
    void ApplyMinimumSize();
    struct FrameParts;
    std::unique_ptr<FrameParts> m_parts;
};
