#pragma once
// The Qt widgets behind windows, views, the main frame and the status bar. Private to platform/.
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/Wnd.h"

class QLabel;
class QStyle;

namespace platform {

// The client area of a window: paints, mouse events and size changes go to its CWnd.
class ClientWidget : public QWidget {
public:
    ClientWidget(CWnd* owner, QWidget* parent);
    void Detach() { m_owner = nullptr; }
    CWnd* Owner() const { return m_owner; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Tab and Shift+Tab go to the window's key handler before they move the focus.
    bool event(QEvent* event) override;

private:
    // TRUE when the key is one the window's key handler is offered and a handler took it.
    bool DeliverKey(const QKeyEvent* event);
    CWnd* m_owner;
    // A press the window took as a whole (OnPlayerInput): its release and the moves while the
    // button is held go nowhere either.
    bool m_pressTaken = false;
};

// From now on a held key's repeats reach only the top-level window that took the key's first
// press; the first press of a key goes wherever the keyboard is. Once for the application.
void InstallKeyRepeatGuard();

// What assistive technology reads of our widgets: a client widget reads its window's accessible
// name and description, with the window's items as children of their own; the edge around a view
// is a pane, the main frame a window named by its caption, the status line a status bar, a frame
// menu's item its name without the shortcut, which is its key binding.
void InstallAccessibility();
// Sends assistive technology the events for what changed in a client widget since it was last
// told: the focus on the item under the keyboard, what lies on the items, the window's own words.
void AnnounceClientChanges(ClientWidget* client);
// The widget has just taken the keyboard: the item under it is told again at the next changes.
void ForgetAccessibleFocus(ClientWidget* client);

// A window with an edge (sunken client edge or plain border): the edge is drawn by the frame,
// the client widget sits inside it, so client coordinates start inside the edge.
class EdgeFrame : public QFrame {
public:
    EdgeFrame(QWidget* parent, bool sunken);
    void SetClient(QWidget* client) { m_client = client; }
    int EdgeWidth() const { return frameWidth(); }
    void PlaceClient();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_client;
};

// The main frame's top-level window: the menu bar at the top, the frame's client area below it.
// Closing it is the frame's close.
class FrameWindow : public QWidget {
public:
    explicit FrameWindow(CFrameWnd* owner);
    void Detach() { m_owner = nullptr; }
    void SetMenuBar(QMenuBar* bar) { m_menuBar = bar; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    void SetClient(QWidget* client) { m_client = client; }
    void Layout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CFrameWnd* m_owner;
    QPointer<QMenuBar> m_menuBar;
    QPointer<QWidget> m_client;
};

// The look and keys of the frame's menu bar and menus, over the desktop style: a checkable item
// shows a check mark when checked and nothing when not (no empty box), and a lone Alt press
// puts the menu bar under the keyboard. One for the whole run.
QStyle* MenuStyle();

// A menu of the frame's menu bar that reports every change of its highlighted item, to none
// included: the pointer moving onto a greyed item or a separator highlights nothing, and Qt says
// nothing about that.
class FrameMenu : public QMenu {
public:
    FrameMenu(const QString& title, QWidget* parent);
    void SetHighlightHandler(std::function<void(QAction*)> handler) { m_onHighlight = std::move(handler); }

protected:
    bool event(QEvent* event) override;

private:
    void Sync();
    std::function<void(QAction*)> m_onHighlight;
    QPointer<QAction> m_highlighted;
};

// The status line: a row of sunken panes, pane 0 stretching.
class StatusBarWidget : public QWidget {
public:
    explicit StatusBarWidget(QWidget* parent);
    // One pane for each text: the longest text the pane will show (empty for pane 0, which
    // takes the width the others leave).
    void SetPanes(const std::vector<QString>& longestTexts);
    QLabel* Pane(int index) const;
    int PaneCount() const { return static_cast<int>(m_panes.size()); }
    QSize sizeHint() const override;

private:
    std::vector<QLabel*> m_panes;
};

// The lights of the lock keys.
struct LockState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
    bool operator==(const LockState&) const = default;
};

// Follows the lock keys' lights through the display server's own keyboard-state events on Qt's
// connection: the XKB indicator events of an X server, the keyboard's modifiers events of a
// Wayland compositor. Nothing is polled and no connection of its own is opened, so an idle
// program wakes for nothing. Where there is neither (offscreen) the lights stay off.
class LockKeyWatcher {
public:
    using Handler = std::function<void(const LockState&)>;
    // The handler hears of every change of a light after the first reading.
    explicit LockKeyWatcher(Handler handler);
    ~LockKeyWatcher();
    LockKeyWatcher(const LockKeyWatcher&) = delete;
    LockKeyWatcher& operator=(const LockKeyWatcher&) = delete;

    const LockState& State() const { return m_state; }
    bool IsWatching() const { return m_source != nullptr; }

    // What tells the watcher of the lights: one for the display server Qt runs on.
    class Source {
    public:
        virtual ~Source() = default;
    };
    // The lights now, from the source.
    void SetState(const LockState& now);

private:
    Handler m_handler;
    LockState m_state;
    std::unique_ptr<Source> m_source;
};

// Each gives nothing when Qt does not run on its kind of display server.
std::unique_ptr<LockKeyWatcher::Source> WatchXkbIndicators(LockKeyWatcher& watcher);
std::unique_ptr<LockKeyWatcher::Source> WatchWaylandKeyboard(LockKeyWatcher& watcher);

// The lights a Wayland keyboard's state shows, by the indicators its keymap names "Caps Lock",
// "Num Lock" and "Scroll Lock": what lights each one (a locked modifier, a group) is the
// keymap's own rule, as on an X server.
class KeymapLights {
public:
    KeymapLights();
    ~KeymapLights();
    KeymapLights(const KeymapLights&) = delete;
    KeymapLights& operator=(const KeymapLights&) = delete;
    // The keymap in the XKB text format; FALSE (and all lights off) when it cannot be read.
    bool SetKeymap(std::string_view text);
    // The modifier and group masks of a modifiers event.
    LockState Lights(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);

private:
    struct Xkb;
    std::unique_ptr<Xkb> m_xkb;
};

}  // namespace platform
