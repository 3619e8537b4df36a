// The Qt widgets behind windows, views, the main frame and the status bar.
#include "platform/Widgets_p.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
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
#include <QTimer>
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
    InstallAccessibility();
    InstallKeyRepeatGuard();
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
    if (!m_owner) return;
    if (m_owner->OnPlayerInput()) {
        m_pressTaken = true;
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    AfxSetMouseHolder(m_owner);
    m_owner->DispatchPoint(MsgKind::LButtonDown, MouseFlags(event), ClientPoint(event));
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressTaken && !(event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) {
        m_pressTaken = false;
        return;
    }
    if (!m_owner || event->button() != Qt::LeftButton) return;
    // The release reaches its window: nothing to cancel if the handler opens a modal window.
    AfxSetMouseHolder(nullptr);
    m_owner->DispatchPoint(MsgKind::LButtonUp, MouseFlags(event), ClientPoint(event));
}

void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_owner) return;
    if (m_owner->OnPlayerInput()) {
        m_pressTaken = true;
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // Qt delivers the second press of a double-click only as this event; a window class without
    // double-clicks sees it as an ordinary press.
    const MsgKind kind = m_owner->ReceivesDoubleClicks() ? MsgKind::LButtonDblClk : MsgKind::LButtonDown;
    AfxSetMouseHolder(m_owner);
    m_owner->DispatchPoint(kind, MouseFlags(event), ClientPoint(event));
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_owner || m_pressTaken) return;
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
    case Qt::Key_D: vk = 'D'; break;  // the demo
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
        // Any key the window takes as a whole goes no further.
        if (m_owner && m_owner->OnPlayerInput()) return true;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && DeliverKey(key)) return true;
    }
    return QWidget::event(event);
}

void ClientWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!m_owner || !QAccessible::isActive()) return;
    // Qt tells of the focus on the widget itself; the item under the keyboard is told right after.
    ForgetAccessibleFocus(this);
    QTimer::singleShot(0, this, [this] {
        if (m_owner && hasFocus()) m_owner->AnnounceAccessibleChanges();
    });
}

namespace {

// An accessible object with nothing inside it, whose texts are read only.
class LeafAccessible : public QAccessibleInterface {
public:
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
};

// One item of a window (a pile of a table): a child of the window's accessible interface, with
// no widget of its own. Its words are read from the window each time they are asked for.
class ItemAccessible : public LeafAccessible {
public:
    ItemAccessible(ClientWidget* client, int index) : m_client(client), m_index(index) {}

    bool isValid() const override { return Owner() && m_index < static_cast<int>(Items().size()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_client ? m_client->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_client ? QAccessible::queryAccessibleInterface(m_client.data()) : nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        const auto items = Items();
        if (m_index >= static_cast<int>(items.size())) return {};
        const CWnd::AccessibleItem& item = items[static_cast<size_t>(m_index)];
        if (t == QAccessible::Name) return QString::fromStdString(item.name);
        if (t == QAccessible::Description) return QString::fromStdString(item.description + m_note);
        return {};
    }

    QRect rect() const override
    {
        const auto items = Items();
        if (!m_client || m_index >= static_cast<int>(items.size())) return {};
        const CRect& r = items[static_cast<size_t>(m_index)].rect;
        return QRect(m_client->mapToGlobal(QPoint(r.left, r.top)), QSize(r.Width(), r.Height()));
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.focusable = true;
        st.selectable = true;
        if (!m_client || !m_client->isVisible()) st.invisible = true;
        if (HasFocus()) {
            st.focused = true;
            st.selected = true;
        }
        return st;
    }

    int Index() const { return m_index; }
    // What else a move of cards changed, read after the item's own words while the keyboard
    // stays on it.
    void SetNote(std::string note) { m_note = std::move(note); }

private:
    CWnd* Owner() const { return m_client ? m_client->Owner() : nullptr; }
    std::vector<CWnd::AccessibleItem> Items() const
    {
        CWnd* owner = Owner();
        return owner ? owner->GetAccessibleItems() : std::vector<CWnd::AccessibleItem>();
    }
    bool HasFocus() const;

    QPointer<ClientWidget> m_client;
    int m_index;
    std::string m_note;
};

class ClientAccessible : public QAccessibleWidget {
public:
    explicit ClientAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}
    ~ClientAccessible() override
    {
        for (QAccessible::Id id : m_ids)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::Role role() const override { return ItemCount() > 0 ? QAccessible::List : QAccessible::Client; }

    QString text(QAccessible::Text t) const override
    {
        CWnd* owner = Owner();
        if (owner && t == QAccessible::Name) {
            const std::string name = owner->GetAccessibleName();
            if (!name.empty()) return QString::fromStdString(name);
        }
        if (owner && t == QAccessible::Description) return QString::fromStdString(owner->GetAccessibleDescription());
        return QAccessibleWidget::text(t);
    }

    // A window with items (a table) holds no widgets of its own: the items are its children.
    // Any other (the frame's client area) has its child windows as children.
    int childCount() const override
    {
        const int items = ItemCount();
        return items > 0 ? items : QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override
    {
        if (ItemCount() == 0) return QAccessibleWidget::child(index);
        if (index < 0 || index >= ItemCount()) return nullptr;
        auto* self = const_cast<ClientAccessible*>(this);
        if (static_cast<int>(m_ids.size()) <= index) self->m_ids.resize(static_cast<size_t>(index) + 1, 0);
        QAccessible::Id& id = self->m_ids[static_cast<size_t>(index)];
        if (!id || !QAccessible::accessibleInterface(id))
            id = QAccessible::registerAccessibleInterface(new ItemAccessible(Client(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (ItemCount() == 0) return QAccessibleWidget::indexOfChild(child);
        for (size_t i = 0; i < m_ids.size(); ++i)
            if (m_ids[i] && QAccessible::accessibleInterface(m_ids[i]) == child) return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (ItemCount() == 0) return QAccessibleWidget::childAt(x, y);
        for (int i = 0; i < ItemCount(); ++i)
            if (QAccessibleInterface* item = child(i); item && item->rect().contains(x, y)) return item;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        CWnd* owner = Owner();
        const int focus = owner && widget()->hasFocus() ? owner->GetAccessibleFocusItem() : -1;
        if (focus >= 0 && focus < ItemCount()) return child(focus);
        return QAccessibleWidget::focusChild();
    }

    void ForgetFocus() { m_toldFocus = -1; }
    void Announce();

private:
    CWnd* Owner() const { return Client() ? Client()->Owner() : nullptr; }
    ClientWidget* Client() const { return dynamic_cast<ClientWidget*>(widget()); }
    int ItemCount() const
    {
        CWnd* owner = Owner();
        return owner ? static_cast<int>(owner->GetAccessibleItems().size()) : 0;
    }
    ItemAccessible* Item(int index) const { return static_cast<ItemAccessible*>(child(index)); }
    // The item gets a new identity: the same words on an object the screen reader has not
    // focused yet, so that a focus event on it is heard.
    ItemAccessible* Renew(int index);
    void Send(QAccessibleInterface* iface, QAccessible::Event kind)
    {
        QAccessibleEvent event(iface, kind);
        QAccessible::updateAccessibility(&event);
    }

    std::vector<QAccessible::Id> m_ids;  // by item index; 0 while not asked for
    std::vector<CWnd::AccessibleItem> m_told;
    int m_toldFocus = -1;
    std::string m_toldName;
    std::string m_toldDescription;
};

bool ItemAccessible::HasFocus() const
{
    CWnd* owner = Owner();
    if (!owner || !m_client->hasFocus() || owner->GetAccessibleFocusItem() != m_index) return false;
    // A renewed item's former self has given the focus up.
    auto* table = dynamic_cast<ClientAccessible*>(parent());
    return table && table->child(m_index) == this;
}

ItemAccessible* ClientAccessible::Renew(int index)
{
    QAccessible::Id& id = m_ids[static_cast<size_t>(index)];
    if (id) {
        if (QAccessibleInterface* old = QAccessible::accessibleInterface(id)) Send(old, QAccessible::ObjectDestroyed);
        QAccessible::deleteAccessibleInterface(id);
        id = 0;
    }
    ItemAccessible* item = Item(index);
    Send(item, QAccessible::ObjectCreated);
    return item;
}

void ClientAccessible::Announce()
{
    CWnd* owner = Owner();
    if (!owner) return;
    const std::string name = owner->GetAccessibleName();
    const std::string description = owner->GetAccessibleDescription();
    if (name != m_toldName) Send(this, QAccessible::NameChanged);
    if (description != m_toldDescription) Send(this, QAccessible::DescriptionChanged);
    m_toldName = name;
    m_toldDescription = description;

    const std::vector<CWnd::AccessibleItem> items = owner->GetAccessibleItems();
    const int count = static_cast<int>(items.size());
    if (count != static_cast<int>(m_told.size())) {
        for (size_t i = static_cast<size_t>(count); i < m_ids.size(); ++i)
            if (m_ids[i]) QAccessible::deleteAccessibleInterface(m_ids[i]);
        if (m_ids.size() > static_cast<size_t>(count)) m_ids.resize(static_cast<size_t>(count));
        m_told.assign(items.size(), {});
        m_toldFocus = -1;
        Send(this, QAccessible::ObjectReorder);
    }
    const auto said = [](const CWnd::AccessibleItem& a, const CWnd::AccessibleItem& b) {
        return a.name == b.name && a.description == b.description;
    };
    const int focus = widget()->hasFocus() ? owner->GetAccessibleFocusItem() : -1;
    const bool moved = focus != m_toldFocus;
    // A former focus item reads its own words again.
    if (moved && m_toldFocus >= 0 && m_toldFocus < count && m_toldFocus < static_cast<int>(m_ids.size()) &&
        m_ids[static_cast<size_t>(m_toldFocus)])
        Item(m_toldFocus)->SetNote({});
    for (int i = 0; i < count; ++i) {
        const auto& now = items[static_cast<size_t>(i)];
        const auto& before = m_told[static_cast<size_t>(i)];
        if (i == focus || said(now, before)) continue;
        // Only items that have been asked for are known to anyone listening.
        if (static_cast<size_t>(i) >= m_ids.size() || !m_ids[static_cast<size_t>(i)]) continue;
        if (now.name != before.name) Send(Item(i), QAccessible::NameChanged);
        Send(Item(i), QAccessible::DescriptionChanged);
    }
    if (focus >= 0 && focus < count) {
        const auto& now = items[static_cast<size_t>(focus)];
        const auto& before = m_told[static_cast<size_t>(focus)];
        if (moved) {
            Send(Item(focus), QAccessible::Focus);
        } else if (!said(now, before)) {
            // The cards under the keyboard changed. Where they went elsewhere (a stock turned, a
            // card sent home, a move taken back), the places that gained cards are read too.
            std::string note;
            for (int i = 0; i < count; ++i) {
                const auto& other = items[static_cast<size_t>(i)];
                const auto& was = m_told[static_cast<size_t>(i)];
                if (i != focus && !said(other, was) && other.size > was.size && now.size <= before.size)
                    note += "; " + other.name + ": " + other.description;
            }
            ItemAccessible* renewed = Renew(focus);
            renewed->SetNote(note);
            Send(renewed, QAccessible::DescriptionChanged);
            Send(renewed, QAccessible::Focus);
        }
    } else if (moved && m_toldFocus >= 0 && widget()->hasFocus()) {
        // The cursor is gone (a new deal): the keyboard is on the table itself.
        Send(this, QAccessible::Focus);
    }
    m_told = items;
    m_toldFocus = focus;
}

// An item of a frame menu. Its text holds the shortcut's name after a tab ("New game\tctrl N"):
// the name read out is the part before it, and the shortcut is the item's key binding.
class MenuItemAccessible : public LeafAccessible, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* action) : m_menu(menu), m_action(action) {}

    bool isValid() const override { return m_menu && m_action; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_menu ? QAccessible::queryAccessibleInterface(m_menu.data()) : nullptr;
    }
    QAccessible::Role role() const override
    {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!m_action || m_action->isSeparator()) return {};
        if (t == QAccessible::Name) return Label();
        if (t == QAccessible::Accelerator) return Shortcut();
        return {};
    }

    QRect rect() const override
    {
        if (!m_menu || !m_action || !m_menu->isVisible()) return {};
        const QRect r = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!m_action || !m_menu) {
            st.invalid = true;
            return st;
        }
        if (!m_action->isEnabled()) st.disabled = true;
        if (!m_menu->isVisible() || !m_action->isVisible()) st.invisible = true;
        if (m_action->isCheckable()) {
            st.checkable = true;
            st.checked = m_action->isChecked();
        }
        if (!m_action->isSeparator()) {
            st.focusable = true;
            if (m_menu->activeAction() == m_action) {
                st.focused = true;
                st.hotTracked = true;
            }
        }
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // A greyed item keeps its action, so that its key binding is still read.
        if (!m_action || m_action->isSeparator()) return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && m_action && m_action->isEnabled()) m_action->trigger();
    }
    // As the desktop's toolkits give it: the mnemonic, the path of keys (none), the shortcut.
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name != pressAction() || !m_action) return {};
        const QString mnemonic = Mnemonic();
        const QString shortcut = Shortcut();
        if (mnemonic.isEmpty() && shortcut.isEmpty()) return {};
        return {mnemonic, QString(), shortcut};
    }

private:
    // The text before the tab, without the mnemonic's ampersand.
    QString Label() const
    {
        QString label = m_action->text().section(QLatin1Char('\t'), 0, 0);
        label.replace(QLatin1String("&&"), QString(QChar(0xFFFF)));
        label.remove(QLatin1Char('&'));
        label.replace(QChar(0xFFFF), QLatin1Char('&'));
        return label;
    }
    QString Mnemonic() const
    {
        const QString text = m_action->text().section(QLatin1Char('\t'), 0, 0);
        for (int i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&')) continue;
            if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
            ++i;
        }
        return {};
    }
    // "ctrl N" as the desktop writes a shortcut: "<Control>n".
    QString Shortcut() const
    {
        const QString written = m_action->text().section(QLatin1Char('\t'), 1).trimmed();
        if (written.isEmpty()) return {};
        QString keys;
        const QStringList words = written.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < words.size(); ++i) {
            const QString word = words[i].toLower();
            if (i + 1 < words.size() && (word == QLatin1String("ctrl") || word == QLatin1String("control")))
                keys += QLatin1String("<Control>");
            else if (i + 1 < words.size() && word == QLatin1String("alt"))
                keys += QLatin1String("<Alt>");
            else if (i + 1 < words.size() && word == QLatin1String("shift"))
                keys += QLatin1String("<Shift>");
            else
                keys += words[i].size() == 1 ? words[i].toLower() : words[i];
        }
        return keys;
    }

    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

}  // namespace

void AnnounceClientChanges(ClientWidget* client)
{
    if (auto* table = dynamic_cast<ClientAccessible*>(QAccessible::queryAccessibleInterface(client))) table->Announce();
}

void ForgetAccessibleFocus(ClientWidget* client)
{
    if (auto* table = dynamic_cast<ClientAccessible*>(QAccessible::queryAccessibleInterface(client))) table->ForgetFocus();
}

// The owner is read from the widget each time: a widget detached from its window reads nothing.
void InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            if (auto* client = dynamic_cast<ClientWidget*>(object)) return new ClientAccessible(client);
            // The edge around a view is part of the window, not a window of its own.
            if (auto* edge = dynamic_cast<EdgeFrame*>(object)) return new QAccessibleWidget(edge, QAccessible::Pane);
            // The main frame is the program's window, named by its caption.
            if (auto* frame = dynamic_cast<FrameWindow*>(object)) return new QAccessibleWidget(frame, QAccessible::Window);
            if (auto* bar = dynamic_cast<StatusBarWidget*>(object)) return new QAccessibleWidget(bar, QAccessible::StatusBar);
            if (auto* action = qobject_cast<QAction*>(object); action && !action->menu()) {
                for (QObject* holder : action->associatedObjects())
                    if (auto* menu = dynamic_cast<FrameMenu*>(holder)) return new MenuItemAccessible(menu, action);
            }
            return nullptr;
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
    InstallAccessibility();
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

FrameWindow::FrameWindow(CFrameWnd* owner) : QWidget(nullptr), m_owner(owner) { InstallAccessibility(); }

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
    InstallAccessibility();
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
