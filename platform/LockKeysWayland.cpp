// The lock keys' lights under a Wayland compositor: the keyboard's modifiers events on Qt's own
// connection, read through the keymap the compositor sends.
#include <QCoreApplication>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/Widgets_p.h"

namespace platform {

// ---- KeymapLights -------------------------------------------------------------------------------

struct KeymapLights::Xkb {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;

    void Drop()
    {
        xkb_state_unref(state);
        xkb_keymap_unref(keymap);
        state = nullptr;
        keymap = nullptr;
    }
};

KeymapLights::KeymapLights() : m_xkb(std::make_unique<Xkb>())
{
    // A keymap from the compositor is whole: no include paths, nothing from the environment.
    m_xkb->context = xkb_context_new(
        static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
}

KeymapLights::~KeymapLights()
{
    m_xkb->Drop();
    xkb_context_unref(m_xkb->context);
}

bool KeymapLights::SetKeymap(std::string_view text)
{
    m_xkb->Drop();
    if (!m_xkb->context) return false;
    // The compositor's text may end in a terminating zero or not.
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    m_xkb->keymap = xkb_keymap_new_from_buffer(m_xkb->context, text.data(), text.size(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                               XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (m_xkb->keymap) m_xkb->state = xkb_state_new(m_xkb->keymap);
    if (!m_xkb->state) m_xkb->Drop();
    return m_xkb->state != nullptr;
}

LockState KeymapLights::Lights(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    LockState lights;
    if (!m_xkb->state) return lights;
    xkb_state_update_mask(m_xkb->state, depressed, latched, locked, 0, 0, group);
    // A keymap without the indicator has no light for it (-1 is "no such indicator").
    auto lit = [this](const char* name) { return xkb_state_led_name_is_active(m_xkb->state, name) > 0; };
    lights.caps = lit(XKB_LED_NAME_CAPS);
    lights.num = lit(XKB_LED_NAME_NUM);
    lights.scroll = lit(XKB_LED_NAME_SCROLL);
    return lights;
}

// ---- The compositor's keyboard --------------------------------------------------------------------

namespace {

// A seat and its keyboard of our own on Qt's connection and Qt's event queue: Qt reads the
// connection and dispatches our listeners on the main thread with its own events, so nothing
// here polls or wakes. A client hears the keyboard's modifiers while one of its windows has the
// keyboard, and the state at once when one gets it back.
class WaylandKeyboard : public LockKeyWatcher::Source {
public:
    WaylandKeyboard(LockKeyWatcher& watcher, wl_display* display);
    ~WaylandKeyboard() override;

private:
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void GlobalRemove(void* data, wl_registry* registry, uint32_t name);
    static void Capabilities(void* data, wl_seat* seat, uint32_t capabilities);
    static void SeatName(void*, wl_seat*, const char*) {}
    static void Keymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd, uint32_t size);
    static void Enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
    static void Leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
    static void Key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void Modifiers(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t depressed, uint32_t latched,
                          uint32_t locked, uint32_t group);
    static void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

    static const wl_registry_listener s_registryListener;
    static const wl_seat_listener s_seatListener;
    static const wl_keyboard_listener s_keyboardListener;

    void ReleaseKeyboard();
    void ReleaseSeat();
    void Show() { m_watcher.SetState(m_lights.Lights(m_mods[0], m_mods[1], m_mods[2], m_mods[3])); }

    LockKeyWatcher& m_watcher;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    uint32_t m_seatName = 0;
    wl_keyboard* m_keyboard = nullptr;
    KeymapLights m_lights;
    uint32_t m_mods[4] = {};  // depressed, latched, locked, group: the last modifiers event
};

const wl_registry_listener WaylandKeyboard::s_registryListener = {Global, GlobalRemove};
const wl_seat_listener WaylandKeyboard::s_seatListener = {Capabilities, SeatName};
const wl_keyboard_listener WaylandKeyboard::s_keyboardListener = {Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};

WaylandKeyboard::WaylandKeyboard(LockKeyWatcher& watcher, wl_display* display) : m_watcher(watcher)
{
    // The globals come with Qt's next dispatch; no round trip waits for them here.
    m_registry = wl_display_get_registry(display);
    wl_registry_add_listener(m_registry, &s_registryListener, this);
    wl_display_flush(display);
}

WaylandKeyboard::~WaylandKeyboard()
{
    // Qt's connection goes with the application object: once that is gone, so is every proxy
    // made on it, and touching one would read freed memory.
    if (!QCoreApplication::instance()) return;
    ReleaseSeat();
    if (m_registry) wl_registry_destroy(m_registry);
}

void WaylandKeyboard::ReleaseKeyboard()
{
    if (!m_keyboard) return;
    if (wl_keyboard_get_version(m_keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(m_keyboard);
    else
        wl_keyboard_destroy(m_keyboard);
    m_keyboard = nullptr;
}

void WaylandKeyboard::ReleaseSeat()
{
    ReleaseKeyboard();
    if (!m_seat) return;
    if (wl_seat_get_version(m_seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(m_seat);
    else
        wl_seat_destroy(m_seat);
    m_seat = nullptr;
}

void WaylandKeyboard::Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* self = static_cast<WaylandKeyboard*>(data);
    // The first seat's keyboard is the one the window is typed on.
    if (self->m_seat || std::strcmp(interface, wl_seat_interface.name) != 0) return;
    self->m_seatName = name;
    self->m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    wl_seat_add_listener(self->m_seat, &s_seatListener, self);
}

void WaylandKeyboard::GlobalRemove(void* data, wl_registry*, uint32_t name)
{
    auto* self = static_cast<WaylandKeyboard*>(data);
    if (!self->m_seat || name != self->m_seatName) return;
    self->ReleaseSeat();
    self->m_watcher.SetState(LockState{});
}

void WaylandKeyboard::Capabilities(void* data, wl_seat* seat, uint32_t capabilities)
{
    auto* self = static_cast<WaylandKeyboard*>(data);
    const bool has = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (has && !self->m_keyboard) {
        self->m_keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->m_keyboard, &s_keyboardListener, self);
    } else if (!has && self->m_keyboard) {
        self->ReleaseKeyboard();
        self->m_watcher.SetState(LockState{});
    }
}

void WaylandKeyboard::Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size)
{
    auto* self = static_cast<WaylandKeyboard*>(data);
    std::string_view text;
    void* map = MAP_FAILED;
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        // The compositor may share one read-only map with every client: a private map.
        map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) text = std::string_view(static_cast<const char*>(map), size);
    }
    self->m_lights.SetKeymap(text);
    if (map != MAP_FAILED) munmap(map, size);
    close(fd);
    self->Show();
}

void WaylandKeyboard::Modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                                uint32_t locked, uint32_t group)
{
    auto* self = static_cast<WaylandKeyboard*>(data);
    self->m_mods[0] = depressed;
    self->m_mods[1] = latched;
    self->m_mods[2] = locked;
    self->m_mods[3] = group;
    self->Show();
}

}  // namespace

std::unique_ptr<LockKeyWatcher::Source> WatchWaylandKeyboard(LockKeyWatcher& watcher)
{
    // "wayland" and "wayland-egl" are the same connection under two names.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display) return nullptr;
    return std::make_unique<WaylandKeyboard>(watcher, display);
}

}  // namespace platform
