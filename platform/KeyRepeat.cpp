// A held key's repeats act only in the window that took its first press.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <map>

#include "platform/Widgets_p.h"

namespace platform {

namespace {

// Watches every key event of the application. A key held down after its first press closed a
// dialog or a menu, or typed into the name prompt, keeps repeating into whatever window is
// under the keyboard next; those repeats (and the shortcuts they would trigger) are dropped.
class KeyRepeatGuard : public QObject {
public:
    explicit KeyRepeatGuard(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
        // A key event reaches the window system's window first and then its focus widget: the
        // widget's copy decides.
        if (!receiver->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* window = static_cast<QWidget*>(receiver)->window();
        // The physical key where the window system names it: Shift turns Tab into Backtab.
        const quint64 id = key->nativeScanCode() ? (quint64{1} << 32) | key->nativeScanCode()
                                                 : static_cast<quint64>(static_cast<quint32>(key->key()));
        Held& held = m_held[id];
        if (type == QEvent::KeyRelease) {
            if (!key->isAutoRepeat()) {
                held.released = true;
                held.releasedAt = key->timestamp();
            }
            return false;
        }
        // An X server repeats a key as a release and a press with one time stamp. Qt marks the
        // pair as a repeat only when it sees both at once; a busy program may read the release
        // alone, and the press then looks like a new one. The time stamp tells.
        const bool disguised = !key->isAutoRepeat() && held.released && key->timestamp() != 0 &&
                               key->timestamp() == held.releasedAt;
        if (!key->isAutoRepeat() && !disguised) {
            if (type == QEvent::KeyPress) held = Held{window, false, 0};
            return false;
        }
        const bool own = held.window && held.window == window;
        if (type == QEvent::KeyPress && disguised) held.released = false;  // the pair is complete
        if (own) return false;
        // Taking the override keeps the shortcut map from acting on the dropped key.
        if (type == QEvent::ShortcutOverride) event->accept();
        return true;
    }

private:
    struct Held {
        QPointer<QWidget> window;  // the top-level window that took the key's first press
        bool released = false;     // a release came after it...
        quint64 releasedAt = 0;    // ...with this time stamp
    };
    std::map<quint64, Held> m_held;
};

}  // namespace

void InstallKeyRepeatGuard()
{
    // The guard is the application object's child: a later application object gets its own.
    static QPointer<QObject> guard;
    auto* app = QCoreApplication::instance();
    if (!app || guard) return;
    guard = new KeyRepeatGuard(app);
    app->installEventFilter(guard);
}

}  // namespace platform
