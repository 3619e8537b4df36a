#pragma once
// The Qt widgets behind windows, views, the main frame and the status bar. Private to platform/.
#include <QFrame>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include "platform/Wnd.h"

class QLabel;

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
    // Tab and Shift+Tab go to the window's key handler before they move the focus.
    bool event(QEvent* event) override;

private:
    // TRUE when the key is one the window's key handler is offered and a handler took it.
    bool DeliverKey(const QKeyEvent* event);
    CWnd* m_owner;
};

// What assistive technology reads of a client widget: its window's accessible name and value.
void InstallClientAccessibility();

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

// The status line: a row of sunken panes, pane 0 stretching.
class StatusBarWidget : public QWidget {
public:
    explicit StatusBarWidget(QWidget* parent);
    void SetPaneCount(int count, const std::vector<int>& minWidths);
    QLabel* Pane(int index) const;
    int PaneCount() const { return static_cast<int>(m_panes.size()); }
    QSize sizeHint() const override;

private:
    std::vector<QLabel*> m_panes;
};

// Lock key state read from the X server (Caps, Num, Scroll); false where it cannot be read.
struct LockState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};
bool ReadLockState(LockState* state);

}  // namespace platform
