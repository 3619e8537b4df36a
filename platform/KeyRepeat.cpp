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
        if (!key->isAutoRepeat()) {
            if (type == QEvent::KeyPress) m_firstPress[id] = window;
            else if (type == QEvent::KeyRelease) m_firstPress.erase(id);
            return false;
        }
        const auto first = m_firstPress.find(id);
        if (first != m_firstPress.end() && first->second && first->second == window) return false;
        // Taking the override keeps the shortcut map from acting on the dropped key.
        if (type == QEvent::ShortcutOverride) event->accept();
        return true;
    }

private:
    std::map<quint64, QPointer<QWidget>> m_firstPress;  // the top-level window of each key's first press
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
