// The lock lights a Wayland keyboard's modifiers show, read through the compositor's keymap.
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <string>

#include "platform/Widgets_p.h"

namespace {

// A keymap as a compositor sends it: the text of one compiled from the usual names.
struct Keymap {
    std::string text;
    uint32_t caps = 0, num = 0, shift = 0;  // modifier masks
};

Keymap CompileKeymap(const char* layout)
{
    Keymap result;
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                         xkb_context_unref);
    const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS), xkb_keymap_unref);
    if (!keymap) return result;
    char* text = xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
    result.text = text;
    free(text);
    result.caps = 1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_CAPS);
    result.num = 1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_NUM);
    result.shift = 1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_SHIFT);
    return result;
}

TEST(KeymapLights, LockedModifiersLightTheirIndicators)
{
    const Keymap keymap = CompileKeymap("us");
    ASSERT_FALSE(keymap.text.empty()) << "no keyboard layouts installed";
    ASSERT_NE(keymap.caps, keymap.num);
    platform::KeymapLights lights;
    ASSERT_TRUE(lights.SetKeymap(keymap.text));

    struct Case {
        const char* what;
        uint32_t depressed, latched, locked;
        platform::LockState want;
    };
    const Case cases[] = {
        {"nothing locked", 0, 0, 0, {}},
        {"Caps Lock locked", 0, 0, keymap.caps, {true, false, false}},
        {"Num Lock locked", 0, 0, keymap.num, {false, true, false}},
        {"both locked, Shift held", keymap.shift, 0, keymap.caps | keymap.num, {true, true, false}},
        // The Caps Lock key held down before its release locks it: held alone lights nothing.
        {"Caps Lock only held", keymap.caps, 0, 0, {}},
        {"Shift latched", 0, keymap.shift, 0, {}},
    };
    for (const Case& c : cases) {
        const platform::LockState got = lights.Lights(c.depressed, c.latched, c.locked, 0);
        EXPECT_EQ(got, c.want) << c.what << ": caps " << got.caps << " num " << got.num << " scroll " << got.scroll;
    }
    // The state follows each event, not the first one seen.
    EXPECT_TRUE(lights.Lights(0, 0, keymap.caps, 0).caps);
    EXPECT_FALSE(lights.Lights(0, 0, 0, 0).caps);
}

TEST(KeymapLights, KeymapTextWithItsTerminatingZero)
{
    const Keymap keymap = CompileKeymap("de");
    ASSERT_FALSE(keymap.text.empty()) << "no keyboard layouts installed";
    platform::KeymapLights lights;
    // Compositors send the text with its C string's zero, and the size counts it.
    ASSERT_TRUE(lights.SetKeymap(std::string_view(keymap.text.c_str(), keymap.text.size() + 1)));
    EXPECT_TRUE(lights.Lights(0, 0, keymap.num, 0).num);
}

TEST(KeymapLights, AnUnreadableKeymapLeavesTheLightsOff)
{
    const Keymap keymap = CompileKeymap("us");
    ASSERT_FALSE(keymap.text.empty()) << "no keyboard layouts installed";
    platform::KeymapLights lights;
    ASSERT_TRUE(lights.SetKeymap(keymap.text));
    ASSERT_TRUE(lights.Lights(0, 0, keymap.caps, 0).caps);
    // A broken keymap replaces the good one: no light from a keymap that could not be read.
    EXPECT_FALSE(lights.SetKeymap("xkb_keymap { this is not a keymap"));
    EXPECT_EQ(lights.Lights(0, 0, keymap.caps | keymap.num, 0), platform::LockState{});
    EXPECT_FALSE(lights.SetKeymap(""));
    EXPECT_EQ(lights.Lights(0, 0, keymap.caps, 0), platform::LockState{});
}

}  // namespace
