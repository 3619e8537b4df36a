// Windows, views, documents, the status bar and the main frame, on Qt widgets.
#include "platform/Wnd.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QThreadPool>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <map>
#include <utility>

#include "platform/App.h"
#include "platform/CardArt.h"
#include "platform/File.h"
#include "platform/ImageResources.h"
#include "platform/Modal.h"
#include "platform/Resources.h"
#include "platform/Widgets_p.h"

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStatusBar)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The registered window classes: class styles and background colour by name.
struct WndClass {
    UINT style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    COLORREF background = RGB(255, 255, 255);
};

std::map<std::string, WndClass>& WndClasses()
{
    static std::map<std::string, WndClass> classes;
    return classes;
}

std::string StringOr(UINT id, const char* fallback)
{
    const std::string* s = platform::FindString(id);
    return s ? *s : std::string(fallback);
}

// A command's menu prompt: the part of its string before "\n".
std::string Prompt(UINT id)
{
    const std::string* s = platform::FindString(id);
    if (!s) return {};
    return s->substr(0, s->find('\n'));
}

QWidget* MainWindowWidget()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->GetWindowWidget() : nullptr;
}

}  // namespace

std::string AfxRegisterWndClass(UINT classStyle, int, const CBrush* background, int)
{
    WndClass cls;
    cls.style = classStyle;
    if (background && background->IsCreated()) cls.background = background->GetColour();
    char name[64];
    std::snprintf(name, sizeof name, "Brevanto:%x:%06x", classStyle, static_cast<unsigned>(cls.background));
    WndClasses()[name] = cls;
    return name;
}

// ---- CWnd ---------------------------------------------------------------------------------------

struct CWnd::Timers {
    // A killed timer is stopped, not deleted, so that a handler may kill its own timer.
    std::map<UINT_PTR, std::unique_ptr<QTimer>> timers;
};

struct CWnd::WindowState {
    QPointer<QWidget> window;                    // the outermost widget made for this window
    QPointer<platform::ClientWidget> client;     // set when the client is ours
    QPointer<platform::FrameWindow> frameWindow; // set for a frame
    QMetaObject::Connection destroyedConnection;
    QSize lastSize;
    bool sizeSent = false;
    bool created = false;  // OnCreate has run: size events may be sent
    std::string text;      // the text of a child window
    std::string announcedDescription;  // the window's own description, as last told
};

CWnd::CWnd() = default;

namespace {
CWnd* g_mouseHolder = nullptr;
}

void AfxSetMouseHolder(CWnd* wnd) { g_mouseHolder = wnd; }

void AfxCancelMouseHolder()
{
    CWnd* holder = g_mouseHolder;
    g_mouseHolder = nullptr;
    if (holder) holder->OnCancelMode();
}

CWnd::~CWnd()
{
    if (g_mouseHolder == this) g_mouseHolder = nullptr;
    // The widget goes with the object; OnNcDestroy is not called from here.
    ReleaseWidget(true);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(CWnd* parent, const CRect& rect, UINT id)
{
    CREATESTRUCT cs;
    if (!parent) cs.style &= ~WS_CHILD;
    if (!BeginCreate(parent, id, cs)) return FALSE;
    return EndCreate(rect);
}

BOOL CWnd::BeginCreate(CWnd* parent, UINT id, CREATESTRUCT& cs)
{
    if (m_widget) return FALSE;
    if (!PreCreateWindow(cs)) return FALSE;
    QWidget* parentClient = nullptr;
    if (parent) {
        parentClient = parent->GetWidget();
        if (!parentClient) return FALSE;
    }
    m_style = cs.style;
    m_exStyle = cs.dwExStyle;
    WndClass cls;
    if (!cs.lpszClass.empty()) {
        auto it = WndClasses().find(cs.lpszClass);
        if (it == WndClasses().end()) return FALSE;
        cls = it->second;
    }
    m_classStyle = cls.style;
    m_background = cls.background;
    m_parent = parent;
    m_id = id;

    const bool sunken = (m_exStyle & WS_EX_CLIENTEDGE) != 0;
    const bool border = !sunken && (m_style & WS_BORDER) != 0;
    platform::EdgeFrame* edge = nullptr;
    if (sunken || border) edge = new platform::EdgeFrame(parentClient, sunken);
    QWidget* client = CreateWidget(edge ? static_cast<QWidget*>(edge) : parentClient);
    if (!client) {
        delete edge;
        m_parent = nullptr;
        return FALSE;
    }
    if (edge) edge->SetClient(client);
    QWidget* window = edge ? static_cast<QWidget*>(edge) : client;
    if (!parent) window = client->window();

    m_state = std::make_unique<WindowState>();
    m_state->window = window;
    m_state->client = dynamic_cast<platform::ClientWidget*>(client);
    m_state->frameWindow = dynamic_cast<platform::FrameWindow*>(window);
    m_state->destroyedConnection = QObject::connect(window, &QObject::destroyed, [this] { WidgetDestroyed(); });
    m_widget = client;
    if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(parent)) frame->RegisterChild(this);
    return TRUE;
}

BOOL CWnd::EndCreate(const CRect& rect)
{
    PlaceWindow(rect);
    int result = 0;
    if (DispatchCreate(&result) && result == -1) {
        ReleaseWidget(true);
        return FALSE;
    }
    if (!m_state) return FALSE;  // OnCreate destroyed the window
    m_state->created = true;
    NotifyClientSize();
    if (m_widget && (m_style & WS_VISIBLE)) GetWindowWidget()->show();
    return m_widget ? TRUE : FALSE;
}

QWidget* CWnd::CreateWidget(QWidget* parentWidget) { return new platform::ClientWidget(this, parentWidget); }

QWidget* CWnd::GetWindowWidget() const
{
    if (m_state && m_state->window) return m_state->window;
    return m_widget;
}

void CWnd::PlaceWindow(const CRect& rect)
{
    QWidget* window = GetWindowWidget();
    if (!window) return;
    auto* edge = dynamic_cast<platform::EdgeFrame*>(window);
    platform::FrameWindow* frameWindow = m_state ? m_state->frameWindow.data() : nullptr;
    if (window->isWindow() && !frameWindow) {
        // A top-level window other than a frame is given by its client area.
        const int e = edge ? edge->EdgeWidth() : 0;
        window->setGeometry(rect.left, rect.top, rect.Width() + 2 * e, rect.Height() + 2 * e);
    } else {
        window->setGeometry(ToQRect(rect));
    }
    // Hidden widgets get no resize events, so the parts are placed here as well.
    if (edge) edge->PlaceClient();
    if (frameWindow) frameWindow->Layout();
    NotifyClientSize();
}

void CWnd::NotifyClientSize()
{
    if (!m_widget || !m_state || !m_state->created) return;
    const QSize size = m_widget->size();
    if (m_state->sizeSent && size == m_state->lastSize) return;
    m_state->sizeSent = true;
    m_state->lastSize = size;
    DispatchSize(SIZE_RESTORED, size.width(), size.height());
    if (auto* frame = dynamic_cast<CFrameWnd*>(this)) frame->RecalcLayout();
}

void CWnd::ReleaseWidget(bool deleteIt)
{
    if (m_timers)
        for (auto& [id, timer] : m_timers->timers) timer->stop();
    if (!m_state) {
        m_widget = nullptr;
        return;
    }
    QObject::disconnect(m_state->destroyedConnection);
    if (m_state->client) m_state->client->Detach();
    if (m_state->frameWindow) m_state->frameWindow->Detach();
    if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(m_parent)) frame->UnregisterChild(this);
    QWidget* window = m_state->window;
    m_state.reset();
    m_widget = nullptr;
    if (deleteIt) delete window;
}

void CWnd::WidgetDestroyed()
{
    if (g_mouseHolder == this) g_mouseHolder = nullptr;
    // The widget went away with its parent: the window's end, as when it is destroyed.
    ReleaseWidget(false);
    OnNcDestroy();
}

BOOL CWnd::DestroyWindow()
{
    if (!m_widget) return FALSE;
    ReleaseWidget(true);
    OnNcDestroy();
    return TRUE;
}

CFrameWnd* CWnd::GetParentFrame() const { return dynamic_cast<CFrameWnd*>(m_parent); }

void CWnd::GetClientRect(CRect* rect) const
{
    if (!m_widget) {
        rect->SetRectEmpty();
        return;
    }
    rect->SetRect(0, 0, m_widget->width(), m_widget->height());
}

void CWnd::MoveWindow(const CRect& rect) { PlaceWindow(rect); }

void CWnd::ShowWindow(BOOL show)
{
    if (show) m_style |= WS_VISIBLE;
    else m_style &= ~WS_VISIBLE;
    QWidget* w = GetWindowWidget();
    if (!w) return;
    w->setVisible(show != FALSE);
    // Showing a top-level window activates it, so that its keyboard accelerators work at once,
    // also where no window manager hands out the focus.
    if (show && w->isWindow()) {
        w->raise();
        w->activateWindow();
    }
}

void CWnd::InvalidateRect(const CRect* rect, BOOL erase)
{
    if (!m_widget) return;
    CRect area;
    GetClientRect(&area);
    if (rect) area = *rect;
    m_pending.push_back({area, erase});
    if (rect) m_widget->update(ToQRect(area));
    else m_widget->update();
}

void CWnd::UpdateWindow()
{
    if (!m_widget || m_pending.empty()) return;
    CRect bounds;
    GetUpdateRect(&bounds);
    m_widget->repaint(ToQRect(bounds));
}

BOOL CWnd::GetUpdateRect(CRect* rect) const
{
    CRect bounds;
    for (const auto& inv : m_pending) bounds.UnionRect(bounds, inv.rect);
    if (rect) *rect = bounds;
    return bounds.IsRectEmpty() ? FALSE : TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs)
{
    if (!m_timers) m_timers = std::make_unique<Timers>();
    auto& timer = m_timers->timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        // Never before the period is up: a coarse timer may fire up to 5 % early, and the game
        // clock counts whole seconds from its ticks.
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] { DispatchTimer(id); });
    }
    timer->start(static_cast<int>(elapseMs));
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    if (!m_timers) return FALSE;
    auto it = m_timers->timers.find(id);
    if (it == m_timers->timers.end() || !it->second->isActive()) return FALSE;
    it->second->stop();
    return TRUE;
}

bool CWnd::HasTimer(UINT_PTR id) const
{
    if (!m_timers) return false;
    auto it = m_timers->timers.find(id);
    return it != m_timers->timers.end() && it->second->isActive();
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND || !m_widget) return FALSE;
    const UINT id = static_cast<UINT>(wParam & 0xffff);
    // The widget is the context: when the window is gone before the queue gets there, the call
    // is dropped.
    QMetaObject::invokeMethod(m_widget, [this, id] { RouteCommand(id); }, Qt::QueuedConnection);
    return TRUE;
}

void CWnd::RouteCommand(UINT id)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(this)) {
        frame->OnCommand(id);
        return;
    }
    // A view posting to itself means the command as if chosen from the menu.
    CFrameWnd* frame = GetParentFrame();
    if (frame && frame->GetActiveView() == this) {
        frame->OnCommand(id);
        return;
    }
    CCmdUI ui;
    ui.m_nID = id;
    if (OnCmdMsg(id, &ui) && !ui.m_bEnabled) return;
    OnCmdMsg(id, nullptr);
}

void CWnd::SetWindowText(const std::string& text)
{
    QWidget* w = GetWindowWidget();
    if (w && w->isWindow()) w->setWindowTitle(QString::fromStdString(text));
    if (m_state) m_state->text = text;
}

std::string CWnd::GetWindowText() const
{
    QWidget* w = GetWindowWidget();
    if (w && w->isWindow()) return w->windowTitle().toStdString();
    return m_state ? m_state->text : std::string();
}

void CWnd::AnnounceAccessibleChanges()
{
    // Qt passes the events on only while assistive technology listens: without it, nothing is
    // worked out (a drag's paints stay as cheap as they were).
    if (!m_widget || !m_state || !m_state->client || !QAccessible::isActive()) return;
    platform::AnnounceClientChanges(m_state->client);
    // The window's own description (a table's verdict) is told when it changes.
    const std::string description = GetAccessibleDescription();
    if (description != m_state->announcedDescription) {
        m_state->announcedDescription = description;
        QAccessibleEvent described(m_widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
}

void CWnd::SetFocus()
{
    if (m_widget) m_widget->setFocus(Qt::OtherFocusReason);
}

void CWnd::OnPaint(CDC*) {}

void CWnd::PaintArea(CDC* dc, const CRect& area)
{
    // The backing store keeps no earlier pixels, so the whole area is filled every time.
    dc->FillSolidRect(area, m_background);
    OnPaint(dc);
    ClearPendingInvalidations();
    auto* frame = dynamic_cast<CFrameWnd*>(this);
    if (!frame) frame = GetParentFrame();
    if (frame) frame->OnFirstPaint();
}

// ---- CDocument ----------------------------------------------------------------------------------

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    for (CView* v : m_views) v->SetDocument(nullptr);
}

BOOL CDocument::OnNewDocument()
{
    m_pathName.clear();
    return TRUE;
}

void CDocument::Serialize(CArchive&) {}

void CDocument::SetTitle(const std::string& title)
{
    m_title = title;
    if (m_frame) m_frame->OnUpdateFrameTitle();
}

void CDocument::SetPathName(const std::string& path)
{
    m_pathName = path;
    SetTitle(platform::FileNameOf(path));
}

void CDocument::OnFileSave()
{
    std::string path = m_pathName;
    // A save writes the document's file empty. Only a file that holds nothing, the kind a save
    // leaves, is written again without asking: a file made the document's by Open may be any
    // file with content of its own (the score file, a letter), and emptying it unasked loses it.
    if (path.empty() || platform::FileHoldsData(path)) {
        path.clear();
        AfxCancelMouseHolder();
        const platform::ScriptedAnswer scripted = platform::ScriptFileDialog("Save As", &path);
        if (!scripted.scripted) {
            // The dialog's name in the file system's own bytes.
            path = QFile::encodeName(QFileDialog::getSaveFileName(MainWindowWidget(), QStringLiteral("Save As"),
                                                                  QString::fromStdString(m_title)))
                       .toStdString();
            platform::ActivateAfterModal(MainWindowWidget());
        }
        if (path.empty()) return;
    }
    // The document stores nothing: the file is written empty.
    if (!platform::WriteEmptyFile(path)) {
        AfxMessageBox("Cannot save the document to " + path + ".");
        return;
    }
    SetPathName(path);
}

void CDocument::OnFileOpen()
{
    std::string path;
    AfxCancelMouseHolder();
    const platform::ScriptedAnswer scripted = platform::ScriptFileDialog("Open", &path);
    if (!scripted.scripted) {
        path = QFile::encodeName(QFileDialog::getOpenFileName(MainWindowWidget(), QStringLiteral("Open"))).toStdString();
        platform::ActivateAfterModal(MainWindowWidget());
    }
    if (path.empty()) return;
    if (!platform::FileCanBeRead(path)) {
        AfxMessageBox("Cannot open the document " + path + ".");
        return;
    }
    // Nothing is read: the file only becomes the document's file.
    SetPathName(path);
    CView* view = m_frame ? m_frame->GetActiveView() : GetFirstView();
    if (view) view->OnInitialUpdate();
}

void CDocument::AddView(CView* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
    view->SetDocument(this);
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->SetDocument(nullptr);
}

BOOL CDocument::OnCmdMsg(UINT id, CCmdUI* ui) { return CCmdTarget::OnCmdMsg(id, ui); }

// ---- CView --------------------------------------------------------------------------------------

CView::CView() = default;

CView::~CView()
{
    if (m_document) m_document->RemoveView(this);
}

void CView::OnInitialUpdate() { Invalidate(TRUE); }

void CView::OnPaint(CDC* dc) { OnDraw(dc); }

void CView::OnNcDestroy()
{
    if (m_document) m_document->RemoveView(this);
    delete this;
}

BOOL CView::OnCmdMsg(UINT id, CCmdUI* ui)
{
    if (CCmdTarget::OnCmdMsg(id, ui)) return TRUE;
    return m_document ? m_document->OnCmdMsg(id, ui) : FALSE;
}

QWidget* CView::CreateWidget(QWidget* parentWidget)
{
    auto* w = new platform::ClientWidget(this, parentWidget);
    w->setFocusPolicy(Qt::ClickFocus);
    return w;
}

// ---- CStatusBar ---------------------------------------------------------------------------------

struct CStatusBar::Panes {
    std::vector<UINT> ids;
    std::vector<std::string> texts;
    std::unique_ptr<platform::LockKeyWatcher> locks;
    void ShowLocks(CStatusBar* bar, const platform::LockState& state);
};

void CStatusBar::Panes::ShowLocks(CStatusBar* bar, const platform::LockState& state)
{
    for (size_t i = 0; i < ids.size(); ++i) {
        const UINT pane = ids[i];
        bool on = false;
        const char* fallback = nullptr;
        if (pane == ID_INDICATOR_CAPS) { on = state.caps; fallback = "CAP"; }
        else if (pane == ID_INDICATOR_NUM) { on = state.num; fallback = "NUM"; }
        else if (pane == ID_INDICATOR_SCRL) { on = state.scroll; fallback = "SCRL"; }
        else continue;
        const std::string text = on ? StringOr(pane, fallback) : std::string();
        if (text != texts[i]) bar->SetPaneText(static_cast<int>(i), text);
    }
}

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() { ReleaseWidget(true); }

BOOL CStatusBar::Create(CFrameWnd* parent, DWORD style, UINT id)
{
    if (!parent) return FALSE;
    CREATESTRUCT cs;
    // The panes draw their own edges.
    cs.style = (style | WS_CHILD) & ~WS_BORDER;
    if (!BeginCreate(parent, id, cs)) return FALSE;
    return EndCreate(CRect(0, 0, 0, 0));
}

QWidget* CStatusBar::CreateWidget(QWidget* parentWidget) { return new platform::StatusBarWidget(parentWidget); }

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    auto* bar = dynamic_cast<platform::StatusBarWidget*>(m_widget);
    if (!bar || !ids || count <= 0) return FALSE;
    m_panes = std::make_unique<Panes>();
    std::vector<QString> longest;
    for (int i = 0; i < count; ++i) {
        m_panes->ids.push_back(ids[i]);
        m_panes->texts.emplace_back();
        const std::string sample = ids[i] == ID_INDICATOR_CAPS ? StringOr(ids[i], "CAP")
                                   : ids[i] == ID_INDICATOR_NUM  ? StringOr(ids[i], "NUM")
                                   : ids[i] == ID_INDICATOR_SCRL ? StringOr(ids[i], "SCRL")
                                                                 : std::string();
        longest.push_back(QString::fromStdString(sample));
    }
    bar->SetPanes(longest);

    // The indicator panes follow the lights from the X server's own events.
    m_panes->locks = std::make_unique<platform::LockKeyWatcher>(
        [this](const platform::LockState& state) { m_panes->ShowLocks(this, state); });
    m_panes->ShowLocks(this, m_panes->locks->State());
    return TRUE;
}

BOOL CStatusBar::SetPaneText(int index, const std::string& text, BOOL update)
{
    if (!m_panes || index < 0 || index >= GetCount()) return FALSE;
    m_panes->texts[static_cast<size_t>(index)] = text;
    auto* bar = dynamic_cast<platform::StatusBarWidget*>(m_widget);
    if (!bar) return FALSE;
    if (QLabel* label = bar->Pane(index)) {
        label->setText(QString::fromStdString(text));
        // Shown as soon as the current event has been handled. An immediate repaint would make
        // Qt paint every pending area of the window with it, the table too, in the middle of a
        // move: the status line is written between invalidating a pile and moving its cards.
        if (update) label->update();
    }
    return TRUE;
}

std::string CStatusBar::GetPaneText(int index) const
{
    if (!m_panes || index < 0 || index >= GetCount()) return {};
    return m_panes->texts[static_cast<size_t>(index)];
}

int CStatusBar::GetCount() const { return m_panes ? static_cast<int>(m_panes->ids.size()) : 0; }

// ---- CFrameWnd ----------------------------------------------------------------------------------

struct CFrameWnd::FrameParts {
    // Menu items with their command ids; the window owns the menus and the accelerators.
    std::vector<std::pair<QPointer<QAction>, UINT>> items;
    CDocument* document = nullptr;                 // the document named at creation
    CSize minViewSize;                             // the pane's smallest client area
    bool iconPending = false;                      // the window's icon waits for the first paint
    int openMenus = 0;                             // the menus shown and not yet hidden
};

CFrameWnd::CFrameWnd() = default;

bool CFrameWnd::InMenu() const { return m_parts && m_parts->openMenus > 0; }

CFrameWnd::~CFrameWnd()
{
    // The documents shown here no longer name this frame.
    std::vector<CDocument*> docs;
    if (m_parts && m_parts->document) docs.push_back(m_parts->document);
    for (CWnd* child : m_children)
        if (auto* view = dynamic_cast<CView*>(child); view && view->GetDocument()) docs.push_back(view->GetDocument());
    // Children unregister themselves while this part of the object still exists.
    ReleaseWidget(true);
    for (CDocument* doc : docs)
        if (doc->GetFrame() == this) doc->SetFrame(nullptr);
}

QWidget* CFrameWnd::CreateWidget(QWidget*)
{
    auto* window = new platform::FrameWindow(this);
    auto* client = new platform::ClientWidget(this, window);
    window->SetClient(client);
    return client;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, CCreateContext* context)
{
    if (m_widget) return FALSE;
    if (m_strTitle.empty()) {
        const std::string* s = platform::FindString(resourceId);
        m_strTitle = s ? s->substr(0, s->find('\n')) : std::string();
        if (m_strTitle.empty() && AfxGetApp()) m_strTitle = AfxGetApp()->m_pszAppName;
    }
    CREATESTRUCT cs;
    cs.style = 0;  // shown by the template once its first view is in place
    if (!BeginCreate(nullptr, 0, cs)) return FALSE;
    m_parts = std::make_unique<FrameParts>();
    if (context) m_parts->document = context->m_pCurrentDoc;
    if (m_parts->document && !m_parts->document->GetFrame()) m_parts->document->SetFrame(this);
    m_background = FromQColor(QApplication::palette().color(QPalette::Window));

    platform::FrameWindow* window = m_state->frameWindow;
    window->setWindowTitle(QString::fromStdString(m_strTitle));

    if (const platform::MenuDesc* menu = platform::FindMenu(resourceId)) {
        auto* bar = new QMenuBar(window);
        bar->setStyle(platform::MenuStyle());
        window->SetMenuBar(bar);
        for (const auto& popup : menu->popups) {
            auto* m = new platform::FrameMenu(QString::fromStdString(popup.text), bar);
            bar->addMenu(m);
            for (const auto& item : popup.items) {
                if (item.separator || item.id == 0) {
                    m->addSeparator();
                    continue;
                }
                // A "\t" in the text puts the shortcut's name at the right of the item.
                QAction* action = m->addAction(QString::fromStdString(item.text));
                const UINT id = item.id;
                action->setData(id);
                QObject::connect(action, &QAction::triggered, [this, id] { OnCommand(id); });
                m_parts->items.emplace_back(action, id);
            }
            QObject::connect(m, &QMenu::aboutToShow, [this] {
                AfxCancelMouseHolder();
                ++m_parts->openMenus;
                UpdateMenuItems();
            });
            // The prompt of the highlighted item; blank over a separator, a greyed item that is
            // passed over, or an item without one.
            m->SetHighlightHandler([this](QAction* a) { SetMessageText(a ? Prompt(a->data().toUInt()) : std::string()); });
            QObject::connect(m, &QMenu::aboutToHide, [this] {
                SetMessageText(StringOr(AFX_IDS_IDLEMESSAGE, "Ready"));
                if (m_parts->openMenus > 0 && --m_parts->openMenus == 0) OnExitMenuLoop();
            });
        }
    }

    if (const platform::AccelTableDesc* table = platform::FindAccelerators(resourceId)) {
        for (const auto& entry : table->entries) {
            Qt::KeyboardModifiers mods;
            if (entry.flags & platform::FCONTROL) mods |= Qt::ControlModifier;
            if (entry.flags & platform::FSHIFT) mods |= Qt::ShiftModifier;
            if (entry.flags & platform::FALT) mods |= Qt::AltModifier;
            Qt::Key key = Qt::Key_unknown;
            const UINT vk = entry.key;
            if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) key = static_cast<Qt::Key>(vk);
            else if (vk == platform::VK_BACK) key = Qt::Key_Backspace;
            else if (vk == platform::VK_INSERT) key = Qt::Key_Insert;
            else if (vk == platform::VK_DELETE) key = Qt::Key_Delete;
            else if (vk >= 0x70 && vk <= 0x7B) key = static_cast<Qt::Key>(Qt::Key_F1 + (vk - 0x70));
            if (key == Qt::Key_unknown) continue;
            auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(mods, key)), window);
            shortcut->setContext(Qt::WindowShortcut);
            const UINT id = entry.id;
            QObject::connect(shortcut, &QShortcut::activated, [this, id] { OnCommand(id); });
        }
    }
    // F10 opens the first menu with its first item highlighted, as on the desktop.
    if (QMenuBar* bar = window->MenuBar(); bar && !bar->actions().isEmpty()) {
        auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), window);
        menuKey->setContext(Qt::WindowShortcut);
        QObject::connect(menuKey, &QShortcut::activated, bar, [bar] {
            QAction* first = bar->actions().front();
            bar->setActiveAction(first);  // opens it, after its update handlers have run
            if (QMenu* menu = first->menu(); menu && menu->isVisible())
                for (QAction* item : menu->actions())
                    if (!item->isSeparator() && item->isEnabled()) {
                        menu->setActiveAction(item);
                        break;
                    }
        });
    }
    // Without a window manager nothing else closes the window on Alt+F4.
    auto* closeKey = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_F4)), window);
    QObject::connect(closeKey, &QShortcut::activated, window, [window] { window->close(); });

    // The icon is drawn once the first frame is on the screen (OnFirstPaint): the player waits
    // for the table, not for the icon.
    m_parts->iconPending = true;

    // The default main-window placement: three quarters of the screen, in from its corner.
    CRect rect(0, 0, 640, 480);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        rect = CRect(avail.left() + avail.width() / 8, avail.top() + avail.height() / 8,
                     avail.left() + avail.width() / 8 + avail.width() * 3 / 4,
                     avail.top() + avail.height() / 8 + avail.height() * 3 / 4);
    }
    if (!EndCreate(rect)) return FALSE;
    SetMessageText(StringOr(AFX_IDS_IDLEMESSAGE, "Ready"));

    if (context && context->m_pNewViewClass) {
        CView* view = CreateView(context, AFX_IDW_PANE_FIRST);
        if (!view) {
            ReleaseWidget(true);
            return FALSE;
        }
        SetActiveView(view);
    }
    RecalcLayout();
    OnUpdateFrameTitle();
    return TRUE;
}

void CFrameWnd::OnFirstPaint()
{
    if (!m_parts || !m_parts->iconPending || !m_state || !m_state->frameWindow) return;
    m_parts->iconPending = false;
    // Queued behind the paint, so the frame reaches the screen first.
    QWidget* window = m_state->frameWindow;
    QTimer::singleShot(0, window, [window] {
        // Drawn for the window alone and handed over whole: the window keeps the only copy.
        QImage icon;
        if (platform::RenderArt("IDR_MAINFRAME", platform::ArtDevicePixelRatio(), &icon))
            window->setWindowIcon(QIcon(QPixmap::fromImage(std::move(icon))));
        // Qt handed the icon's large fills to its pool of worker threads. Their work is done:
        // they end now rather than idle on for half a minute, each holding its stack.
        QThreadPool::globalInstance()->waitForDone();
        // Start-up is over: the memory its passing work used goes back to the system.
        malloc_trim(0);
    });
}

void CFrameWnd::RegisterChild(CWnd* child)
{
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) m_children.push_back(child);
}

void CFrameWnd::UnregisterChild(CWnd* child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
    if (m_activeView == child) m_activeView = nullptr;
}

CStatusBar* CFrameWnd::FindStatusBar() const
{
    for (CWnd* child : m_children)
        if (auto* bar = dynamic_cast<CStatusBar*>(child); bar && bar->GetDlgCtrlID() == AFX_IDW_STATUS_BAR) return bar;
    return nullptr;
}

CView* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    if (!context || !context->m_pNewViewClass || !m_widget) return nullptr;
    CCmdTarget* object = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        delete object;
        return nullptr;
    }
    if (CDocument* doc = context->m_pCurrentDoc) {
        doc->AddView(view);
        if (!doc->GetFrame()) doc->SetFrame(this);
    }
    // The pane is created at its place, so its first size is the one it keeps.
    CRect rect(0, 0, 0, 0);
    if (id == AFX_IDW_PANE_FIRST) {
        GetClientRect(&rect);
        if (CStatusBar* bar = FindStatusBar(); bar && bar->IsWindowVisible())
            rect.bottom -= bar->GetWindowWidget()->sizeHint().height();
    }
    if (!view->Create(this, rect, id)) {
        if (view->GetDocument()) view->GetDocument()->RemoveView(view);
        delete view;
        return nullptr;
    }
    return view;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    m_activeView = view;
    if (view && notify) view->SetFocus();
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    if (m_activeView && m_activeView->GetDocument()) return m_activeView->GetDocument();
    return m_parts ? m_parts->document : nullptr;
}

void CFrameWnd::RecalcLayout()
{
    if (!m_widget) return;
    CRect client;
    GetClientRect(&client);
    int bottom = client.bottom;
    CStatusBar* bar = FindStatusBar();
    if (bar && bar->IsWindowVisible()) {
        const int h = bar->GetWindowWidget()->sizeHint().height();
        bar->MoveWindow(CRect(0, bottom - h, client.right, bottom));
        bottom -= h;
    }
    // A copy: a size handler may create or destroy windows.
    const std::vector<CWnd*> children = m_children;
    for (CWnd* child : children)
        if (child != bar && child->GetDlgCtrlID() == AFX_IDW_PANE_FIRST)
            child->MoveWindow(CRect(0, 0, client.right, std::max(0, bottom)));
    // The status bar shown or hidden, or another pane: the window's minimum follows.
    ApplyMinimumSize();
}

void CFrameWnd::SetMinimumViewSize(const CSize& size)
{
    if (!m_parts) return;
    m_parts->minViewSize = size;
    ApplyMinimumSize();
}

CSize CFrameWnd::GetMinimumViewSize() const { return m_parts ? m_parts->minViewSize : CSize(); }

void CFrameWnd::ApplyMinimumSize()
{
    platform::FrameWindow* window = m_state ? m_state->frameWindow.data() : nullptr;
    if (!window || !m_parts) return;
    const CSize& view = m_parts->minViewSize;
    int edge = 0;
    for (CWnd* child : m_children)
        if (child->GetDlgCtrlID() == AFX_IDW_PANE_FIRST)
            if (auto* frame = dynamic_cast<platform::EdgeFrame*>(child->GetWindowWidget())) edge = frame->EdgeWidth();
    int height = view.cy + 2 * edge;
    if (QMenuBar* menu = window->MenuBar()) height += menu->sizeHint().height();
    if (CStatusBar* bar = FindStatusBar(); bar && bar->IsWindowVisible())
        height += bar->GetWindowWidget()->sizeHint().height();
    const QSize minimum = view.cx > 0 || view.cy > 0 ? QSize(view.cx + 2 * edge, height) : QSize(0, 0);
    // Raising the minimum of a smaller window resizes it, and that lays the frame out again.
    if (window->minimumSize() != minimum) window->setMinimumSize(minimum);
}

void CFrameWnd::OnUpdateFrameTitle()
{
    CDocument* doc = GetActiveDocument();
    std::string caption = m_strTitle;
    if (doc && !doc->GetTitle().empty()) caption = doc->GetTitle() + " - " + m_strTitle;
    SetWindowText(caption);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, CCmdUI* ui)
{
    if (m_activeView && m_activeView->OnCmdMsg(id, ui)) return TRUE;
    if (CCmdTarget::OnCmdMsg(id, ui)) return TRUE;
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id, ui)) return TRUE;
    return FALSE;
}

BOOL CFrameWnd::OnCommand(UINT id)
{
    CCmdUI ui;
    ui.m_nID = id;
    if (OnCmdMsg(id, &ui) && !ui.m_bEnabled) return FALSE;
    return OnCmdMsg(id, nullptr);
}

void CFrameWnd::UpdateMenuItems()
{
    if (!m_parts) return;
    for (auto& [action, id] : m_parts->items) {
        if (!action) continue;
        CCmdUI ui;
        ui.m_nID = id;
        // A command that nobody handles is greyed.
        const BOOL handled = OnCmdMsg(id, &ui);
        action->setEnabled(handled && ui.m_bEnabled);
        if (ui.m_bCheckChanged) {
            action->setCheckable(true);
            action->setChecked(ui.m_nCheck != 0);
        }
    }
}

void CFrameWnd::OnViewStatusBar()
{
    CStatusBar* bar = FindStatusBar();
    if (!bar) return;
    bar->ShowWindow(bar->IsWindowVisible() ? FALSE : TRUE);
    RecalcLayout();
}

void CFrameWnd::OnUpdateViewStatusBar(CCmdUI* ui)
{
    CStatusBar* bar = FindStatusBar();
    ui->Enable(bar != nullptr);
    ui->SetCheck(bar && bar->IsWindowVisible() ? 1 : 0);
}

void CFrameWnd::SetMessageText(const std::string& text)
{
    if (CStatusBar* bar = FindStatusBar()) bar->SetPaneText(0, text);
}

void CFrameWnd::OnAppExit()
{
    if (QWidget* w = GetWindowWidget()) w->close();
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) app->OnMainWindowClosed();
}

void CFrameWnd::OnNcDestroy() { delete this; }
