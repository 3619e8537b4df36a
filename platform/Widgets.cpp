// The Qt widgets behind windows, views, the main frame and the status bar.
#include "platform/Widgets_p.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

UINT MouseFlags(const QMouseEvent* e)
{
    UINT flags = 0;
    if (e->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

CPoint ClientPoint(const QMouseEvent* e)
{
    const QPointF p = e->position();
    return CPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

}  // namespace

// ---- ClientWidget -------------------------------------------------------------------------------

ClientWidget::ClientWidget(CWnd* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    InstallClientAccessibility();
    setMouseTracking(true);
    // Every pixel is painted by the paint event (background, then OnPaint).
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientWidget::paintEvent(QPaintEvent* event)
{
    if (!m_owner) return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    CDC dc(&painter);
    const QRect b = event->rect();
    m_owner->PaintArea(&dc, CRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height()));
    // Every move of cards repaints: what the window says may have changed with it.
    m_owner->AnnounceAccessibleChanges();
}

void ClientWidget::mousePressEvent(QMouseEvent* event)
{
    if (!m_owner || event->button() != Qt::LeftButton) return;
    AfxSetMouseHolder(m_owner);
    m_owner->DispatchPoint(MsgKind::LButtonDown, MouseFlags(event), ClientPoint(event));
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_owner || event->button() != Qt::LeftButton) return;
    // The release reaches its window: nothing to cancel if the handler opens a modal window.
    AfxSetMouseHolder(nullptr);
    m_owner->DispatchPoint(MsgKind::LButtonUp, MouseFlags(event), ClientPoint(event));
}

void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_owner || event->button() != Qt::LeftButton) return;
    // Qt delivers the second press of a double-click only as this event; a window class without
    // double-clicks sees it as an ordinary press.
    const MsgKind kind = m_owner->ReceivesDoubleClicks() ? MsgKind::LButtonDblClk : MsgKind::LButtonDown;
    AfxSetMouseHolder(m_owner);
    m_owner->DispatchPoint(kind, MouseFlags(event), ClientPoint(event));
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_owner) return;
    m_owner->DispatchPoint(MsgKind::MouseMove, MouseFlags(event), ClientPoint(event));
}

bool ClientWidget::DeliverKey(const QKeyEvent* event)
{
    if (!m_owner) return false;
    UINT vk = 0;
    UINT flags = 0;
    switch (event->key()) {
    case Qt::Key_Left: vk = VK_LEFT; break;
    case Qt::Key_Right: vk = VK_RIGHT; break;
    case Qt::Key_Up: vk = VK_UP; break;
    case Qt::Key_Down: vk = VK_DOWN; break;
    case Qt::Key_Tab: vk = VK_TAB; break;
    case Qt::Key_Backtab: vk = VK_TAB; flags |= KF_SHIFT; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: vk = VK_RETURN; break;
    case Qt::Key_Escape: vk = VK_ESCAPE; break;
    case Qt::Key_Space: vk = VK_SPACE; break;
    case Qt::Key_Period: vk = VK_OEM_PERIOD; break;
    default: return false;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier) flags |= KF_SHIFT;
    if (mods & Qt::ControlModifier) flags |= KF_CONTROL;
    if (mods & Qt::AltModifier) flags |= KF_ALT;
    CWnd* owner = m_owner;
    const bool taken = owner->DispatchKeyDown(vk, 1, flags) != FALSE;
    if (taken && m_owner) m_owner->AnnounceAccessibleChanges();
    return taken;
}

void ClientWidget::keyPressEvent(QKeyEvent* event)
{
    if (!DeliverKey(event)) QWidget::keyPressEvent(event);
}

bool ClientWidget::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && DeliverKey(key)) return true;
    }
    return QWidget::event(event);
}

namespace {

class ClientAccessible : public QAccessibleWidget {
public:
    explicit ClientAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}

    QString text(QAccessible::Text t) const override
    {
        CWnd* owner = Owner();
        if (owner && t == QAccessible::Name) {
            const std::string name = owner->GetAccessibleName();
            if (!name.empty()) return QString::fromStdString(name);
        }
        if (owner && t == QAccessible::Value) return QString::fromStdString(owner->GetAccessibleValue());
        return QAccessibleWidget::text(t);
    }

private:
    CWnd* Owner() const;
};

}  // namespace

// The owner is read from the widget each time: a widget detached from its window reads nothing.
CWnd* ClientAccessible::Owner() const
{
    auto* client = dynamic_cast<ClientWidget*>(widget());
    return client ? client->Owner() : nullptr;
}

void InstallClientAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* client = dynamic_cast<ClientWidget*>(object);
            return client ? new ClientAccessible(client) : nullptr;
        });
        return true;
    }();
    (void)installed;
}

void ClientWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_owner) m_owner->NotifyClientSize();
}

// ---- EdgeFrame ----------------------------------------------------------------------------------

EdgeFrame::EdgeFrame(QWidget* parent, bool sunken) : QFrame(parent)
{
    if (sunken) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
}

void EdgeFrame::PlaceClient()
{
    if (m_client) m_client->setGeometry(contentsRect());
}

void EdgeFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    PlaceClient();
}

// ---- FrameWindow --------------------------------------------------------------------------------

FrameWindow::FrameWindow(CFrameWnd* owner) : QWidget(nullptr), m_owner(owner) {}

void FrameWindow::Layout()
{
    int top = 0;
    if (m_menuBar) {
        const int h = m_menuBar->heightForWidth(width()) > 0 ? m_menuBar->heightForWidth(width())
                                                             : m_menuBar->sizeHint().height();
        m_menuBar->setGeometry(0, 0, width(), h);
        top = h;
    }
    if (m_client) m_client->setGeometry(0, top, width(), std::max(0, height() - top));
}

void FrameWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_owner) m_owner->OnClose();
}

// ---- StatusBarWidget ----------------------------------------------------------------------------

StatusBarWidget::StatusBarWidget(QWidget* parent) : QWidget(parent)
{
    // Each pane reads out as its text; the row itself is named for what it is.
    setAccessibleName(QStringLiteral("Status line"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 3, 2, 2);
    layout->setSpacing(2);
}

void StatusBarWidget::SetPaneCount(int count, const std::vector<int>& minWidths)
{
    for (QLabel* l : m_panes) delete l;
    m_panes.clear();
    auto* box = static_cast<QHBoxLayout*>(layout());
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(2, 0, 2, 0);
        if (i < static_cast<int>(minWidths.size()) && minWidths[i] > 0) label->setMinimumWidth(minWidths[i]);
        // Pane 0 takes the width the others leave; the text may be cut but never widens the bar.
        label->setSizePolicy(i == 0 ? QSizePolicy::Ignored : QSizePolicy::Fixed, QSizePolicy::Fixed);
        box->addWidget(label, i == 0 ? 1 : 0);
        m_panes.push_back(label);
    }
}

QLabel* StatusBarWidget::Pane(int index) const
{
    return index >= 0 && index < PaneCount() ? m_panes[static_cast<size_t>(index)] : nullptr;
}

QSize StatusBarWidget::sizeHint() const
{
    const int text = fontMetrics().height() + 4;  // a pane: text, its margins and sunken edge
    const QMargins m = layout()->contentsMargins();
    return QSize(200, text + m.top() + m.bottom());
}

// ---- Lock keys ----------------------------------------------------------------------------------

namespace {

// libX11 is loaded at run time, so that the layer runs where there is no X server (offscreen).
struct XkbLib {
    using Display = void;
    using Atom = unsigned long;
    Display* (*openDisplay)(const char*) = nullptr;
    Atom (*internAtom)(Display*, const char*, int) = nullptr;
    int (*getNamedIndicator)(Display*, Atom, int*, int*, void*, int*) = nullptr;
    Display* display = nullptr;
    Atom caps = 0, num = 0, scroll = 0;
    bool tried = false;

    bool Open()
    {
        if (tried) return display != nullptr;
        tried = true;
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (!lib) return false;
        openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
        internAtom = reinterpret_cast<Atom (*)(Display*, const char*, int)>(dlsym(lib, "XInternAtom"));
        getNamedIndicator =
            reinterpret_cast<int (*)(Display*, Atom, int*, int*, void*, int*)>(dlsym(lib, "XkbGetNamedIndicator"));
        if (!openDisplay || !internAtom || !getNamedIndicator) return false;
        display = openDisplay(nullptr);
        if (!display) return false;
        caps = internAtom(display, "Caps Lock", 0);
        num = internAtom(display, "Num Lock", 0);
        scroll = internAtom(display, "Scroll Lock", 0);
        return true;
    }

    bool State(Atom name)
    {
        int index = 0, on = 0;
        if (!getNamedIndicator(display, name, &index, &on, nullptr, nullptr)) return false;
        return on != 0;
    }
};

}  // namespace

bool ReadLockState(LockState* state)
{
    static XkbLib lib;
    if (!lib.Open()) return false;
    state->caps = lib.State(lib.caps);
    state->num = lib.State(lib.num);
    state->scroll = lib.State(lib.scroll);
    return true;
}

}  // namespace platform
