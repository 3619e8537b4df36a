// The lock keys' lights, and the X server's XKB indicator events that tell them on Qt's own
// connection. The Wayland compositor's part is in LockKeysWayland.cpp.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>

#include "platform/Widgets_p.h"

namespace platform {

LockKeyWatcher::LockKeyWatcher(Handler handler) : m_handler(std::move(handler))
{
    m_source = WatchXkbIndicators(*this);
    if (!m_source) m_source = WatchWaylandKeyboard(*this);
}

LockKeyWatcher::~LockKeyWatcher() = default;

void LockKeyWatcher::SetState(const LockState& now)
{
    if (now == m_state) return;
    m_state = now;
    if (m_handler) m_handler(m_state);
}

namespace {

class XkbIndicators : public LockKeyWatcher::Source, public QAbstractNativeEventFilter {
public:
    XkbIndicators(LockKeyWatcher& watcher, xcb_connection_t* connection, unsigned xkbEvent);
    ~XkbIndicators() override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Which indicator is which, and their lights now: one round trip.
    void ReadIndicators();
    void SetState(unsigned lights);

    LockKeyWatcher& m_watcher;
    xcb_connection_t* m_connection;
    unsigned m_xkbEvent;  // the XKB extension's event code
    int m_capsBit = -1, m_numBit = -1, m_scrollBit = -1;
};

}  // namespace

std::unique_ptr<LockKeyWatcher::Source> WatchXkbIndicators(LockKeyWatcher& watcher)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    // Qt's keyboard handling has already taken the extension into use on this connection.
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!xkb || !xkb->present) return nullptr;
    return std::make_unique<XkbIndicators>(watcher, connection, xkb->first_event);
}

XkbIndicators::XkbIndicators(LockKeyWatcher& watcher, xcb_connection_t* connection, unsigned xkbEvent)
    : m_watcher(watcher), m_connection(connection), m_xkbEvent(xkbEvent)
{
    // Only the indicator events are added to what Qt has selected; its own selection stays.
    xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY, 0,
                          XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY, 0, 0, nullptr);
    ReadIndicators();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XkbIndicators::~XkbIndicators()
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void XkbIndicators::ReadIndicators()
{
    xcb_connection_t* c = m_connection;
    // Every request goes out before the first reply is awaited.
    const char* names[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    xcb_intern_atom_cookie_t atomCookies[3];
    for (int i = 0; i < 3; ++i)
        atomCookies[i] = xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    const xcb_xkb_get_names_cookie_t namesCookie =
        xcb_xkb_get_names(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_NAME_DETAIL_INDICATOR_NAMES);
    const xcb_xkb_get_indicator_state_cookie_t stateCookie = xcb_xkb_get_indicator_state(c, XCB_XKB_ID_USE_CORE_KBD);

    xcb_atom_t atoms[3] = {XCB_ATOM_NONE, XCB_ATOM_NONE, XCB_ATOM_NONE};
    for (int i = 0; i < 3; ++i)
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, atomCookies[i], nullptr)) {
            atoms[i] = reply->atom;
            std::free(reply);
        }
    int* bits[3] = {&m_capsBit, &m_numBit, &m_scrollBit};
    for (int* bit : bits) *bit = -1;
    if (xcb_xkb_get_names_reply_t* reply = xcb_xkb_get_names_reply(c, namesCookie, nullptr)) {
        xcb_xkb_get_names_value_list_t list{};
        xcb_xkb_get_names_value_list_unpack(xcb_xkb_get_names_value_list(reply), reply->nTypes, reply->indicators,
                                            reply->virtualMods, reply->groupNames, reply->nKeys, reply->nKeyAliases,
                                            reply->nRadioGroups, reply->which, &list);
        // One name for each indicator that has one, in the order of their bits.
        int named = 0;
        for (int bit = 0; bit < 32 && list.indicatorNames; ++bit) {
            if (!(reply->indicators & (1u << bit))) continue;
            const xcb_atom_t name = list.indicatorNames[named++];
            for (int i = 0; i < 3; ++i)
                if (name != XCB_ATOM_NONE && name == atoms[i]) *bits[i] = bit;
        }
        std::free(reply);
    }
    unsigned lights = 0;
    if (xcb_xkb_get_indicator_state_reply_t* reply = xcb_xkb_get_indicator_state_reply(c, stateCookie, nullptr)) {
        lights = reply->state;
        std::free(reply);
    }
    SetState(lights);
}

void XkbIndicators::SetState(unsigned lights)
{
    auto lit = [lights](int bit) { return bit >= 0 && (lights & (1u << bit)) != 0; };
    LockState now;
    now.caps = lit(m_capsBit);
    now.num = lit(m_numBit);
    now.scroll = lit(m_scrollBit);
    m_watcher.SetState(now);
}

bool XkbIndicators::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != m_xkbEvent) return false;
    // Every XKB event has its own kind in the second byte.
    const uint8_t kind = reinterpret_cast<const uint8_t*>(event)[1];
    if (kind == XCB_XKB_INDICATOR_STATE_NOTIFY) {
        SetState(reinterpret_cast<const xcb_xkb_indicator_state_notify_event_t*>(event)->state);
    } else if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY) {
        // Another keyboard or keymap may put the lights on other indicators.
        ReadIndicators();
    }
    // Qt sees every event as well.
    return false;
}

}  // namespace platform
