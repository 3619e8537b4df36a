// The Qt widgets behind windows, views, the main frame and the status bar.
#include "platform/Widgets_p.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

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
    case Qt::Key_S: vk = 'S'; break;  // the statistics
    case Qt::Key_H: vk = 'H'; break;  // a hint
    case Qt::Key_V: vk = 'V'; break;  // the verdict as you play
    case Qt::Key_W: vk = 'W'; break;  // winnable deals only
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
        if (owner && t == QAccessible::Description) {
            const std::string description = owner->GetAccessibleDescription();
            if (!description.empty()) return QString::fromStdString(description);
        }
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
    // The window manager keeps a window at its minimum size; without one, another program may
    // still make it smaller, and the window grows back.
    const QSize minimum = minimumSize();
    if (width() < minimum.width() || height() < minimum.height()) resize(size().expandedTo(minimum));
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_owner) m_owner->OnClose();
}

// ---- Menu style ---------------------------------------------------------------------------------

namespace {

class MenuProxyStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Menus draw their check column with the check box indicator.
        if (element == PE_IndicatorCheckBox && qobject_cast<const QMenu*>(widget)) {
            if (option->state & State_On) DrawCheckMark(option, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // Under the keyboard (a lone Alt) the menu bar has the focus and a highlighted title but
        // no open menu; the desktop style would draw that title as if nothing were highlighted.
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem lit(*item);
                lit.state |= State_Sunken;
                QProxyStyle::drawControl(element, &lit, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static void DrawCheckMark(const QStyleOption* option, QPainter* painter)
    {
        const QRectF r = QRectF(option->rect).adjusted(1, 1, -1, -1);
        const qreal side = std::min(r.width(), r.height());
        const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        const QColor ink = option->palette.color(
            (option->state & State_Enabled) ? QPalette::Active : QPalette::Disabled,
            (option->state & State_Selected) ? QPalette::HighlightedText : QPalette::Text);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(ink, std::max<qreal>(1.5, side / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        const QPointF tick[] = {
            {box.left() + side * 0.18, box.top() + side * 0.52},
            {box.left() + side * 0.42, box.top() + side * 0.76},
            {box.left() + side * 0.84, box.top() + side * 0.24},
        };
        painter->drawPolyline(tick, 3);
        painter->restore();
    }
};

}  // namespace

namespace {

// An icon of the style fetched the first time it is drawn or measured. Asking the style for
// some icons loads every image-format plugin; the menu bar asks for its overflow button's icon
// when it is made, and shows that button only in a window too narrow for its menus.
class DeferredStyleIcon : public QIconEngine {
public:
    DeferredStyleIcon(const QStyle* style, QStyle::StandardPixmap which) : m_style(style), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("DeferredStyleIcon"); }
    QIconEngine* clone() const override { return new DeferredStyleIcon(*this); }
    bool isNull() override { return false; }

private:
    const QIcon& Icon()
    {
        if (!m_fetched) {
            m_fetched = true;
            if (m_style) m_icon = m_style->standardIcon(m_which);
        }
        return m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    bool m_fetched = false;
    QIcon m_icon;
};

// The desktop style, with the menu bar's overflow icons fetched when first needed.
class ApplicationStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStyleIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

}  // namespace

QStyle* MenuStyle()
{
    // Owned by the application, so that it outlives every menu that uses it.
    static QPointer<QStyle> style;
    if (!style) {
        style = new MenuProxyStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

void InstallApplicationStyle()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QApplication::setStyle(new ApplicationStyle);
}

// ---- FrameMenu ----------------------------------------------------------------------------------

FrameMenu::FrameMenu(const QString& title, QWidget* parent) : QMenu(title, parent)
{
    setStyle(MenuStyle());
    connect(this, &QMenu::hovered, this, [this] { Sync(); });
    // A menu opens with nothing highlighted.
    connect(this, &QMenu::aboutToShow, this, [this] {
        m_highlighted = nullptr;
        if (m_onHighlight) m_onHighlight(nullptr);
    });
}

bool FrameMenu::event(QEvent* event)
{
    const bool handled = QMenu::event(event);
    // Pointer moves, keys and leaving the menu change the highlight inside QMenu's handlers.
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::Leave:
    case QEvent::Enter:
    case QEvent::MouseButtonRelease:
        Sync();
        break;
    default:
        break;
    }
    return handled;
}

void FrameMenu::Sync()
{
    QAction* now = activeAction();
    if (now && now->isSeparator()) now = nullptr;
    if (now == m_highlighted || !isVisible()) return;
    m_highlighted = now;
    if (m_onHighlight) m_onHighlight(now);
}

// ---- StatusBarWidget ----------------------------------------------------------------------------

namespace {

// One pane of the status line: a sunken edge all round, drawn here because the desktop styles
// draw a sunken panel as a single line or not at all, and the text inside it.
class StatusPane : public QLabel {
public:
    explicit StatusPane(QWidget* parent) : QLabel(parent)
    {
        setFrameStyle(QFrame::NoFrame);
        setTextFormat(Qt::PlainText);
        // The edge, then a little room on either side of the text.
        setContentsMargins(kEdge + 3, kEdge, kEdge + 3, kEdge);
    }
    static constexpr int kEdge = 1;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        qDrawShadePanel(&painter, rect(), palette(), true, kEdge);
    }
};

}  // namespace

StatusBarWidget::StatusBarWidget(QWidget* parent) : QWidget(parent)
{
    // Each pane reads out as its text; the row itself is named for what it is.
    setAccessibleName(QStringLiteral("Status line"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 3, 2, 2);
    layout->setSpacing(2);
}

void StatusBarWidget::SetPanes(const std::vector<QString>& longestTexts)
{
    for (QLabel* l : m_panes) delete l;
    m_panes.clear();
    auto* box = static_cast<QHBoxLayout*>(layout());
    const int count = static_cast<int>(longestTexts.size());
    for (int i = 0; i < count; ++i) {
        auto* label = new StatusPane(this);
        // A pane is as wide as its longest text needs, lit or not, so it never jumps.
        const QString& longest = longestTexts[static_cast<size_t>(i)];
        if (i > 0 && !longest.isEmpty()) {
            label->setText(longest);
            label->setMinimumWidth(label->sizeHint().width());
            label->clear();
        }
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

}  // namespace platform
