#pragma once
// The resource script as data: menus, accelerators, string tables, dialog templates and images.
// The program's resources are defined in res/ and found here by id.
#include <string>
#include <vector>

#include "platform/Types.h"

namespace platform {

struct MenuItemDesc {
    std::string text;  // "&Undo move\tctrl Z"; empty for a separator
    UINT id = 0;       // 0 for a separator
    bool separator = false;
};
struct PopupDesc {
    std::string text;  // "&Game"
    std::vector<MenuItemDesc> items;
};
struct MenuDesc {
    UINT id = 0;
    std::vector<PopupDesc> popups;
};

// Virtual keys used by the accelerator table.
enum VirtualKey : UINT {
    VK_BACK = 0x08, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F6 = 0x75,
    // letters are their upper-case ASCII codes: 'N', 'Z', ...
};
inline constexpr UINT FVIRTKEY = 0x01, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10;

struct AccelDesc {
    UINT flags = FVIRTKEY;  // FVIRTKEY | FCONTROL, FSHIFT, FALT
    UINT key = 0;
    UINT id = 0;
};
struct AccelTableDesc {
    UINT id = 0;
    std::vector<AccelDesc> entries;  // in table order
};

struct StringDesc {
    UINT id = 0;
    std::string text;
};

enum class ControlKind { Static, Edit, PushButton, DefPushButton, ListView, Icon, RadioButton, GroupBox };
struct ControlDesc {
    ControlKind kind;
    int id = -1;        // -1: no id (IDC_STATIC)
    std::string text;   // for an Icon: the icon's resource id as text
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;    // kind-specific style bits (centred text, group, tab stop, ...)
};
// Style bits of dialog controls, with the values of the resource script.
inline constexpr DWORD WS_TABSTOP = 0x00010000;  // Tab reaches the control
inline constexpr DWORD WS_GROUP = 0x00020000;    // the control starts a group (radio buttons, mnemonics)
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_NOPREFIX = 0x0080;     // "&" is shown as it is, not as a mnemonic
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_PUSHLIKE = 0x1000;     // a radio button drawn as a push button

struct DialogDesc {
    UINT id = 0;
    std::string caption;
    int cx = 0, cy = 0;  // dialog units
    std::string font = "MS Sans Serif";
    int pointSize = 8;
    std::vector<ControlDesc> controls;  // in tab order
};

struct ResourceScript {
    std::vector<MenuDesc> menus;
    std::vector<AccelTableDesc> accelerators;
    std::vector<StringDesc> strings;
    std::vector<DialogDesc> dialogs;
};

// The program's resource script (defined in res/).
const ResourceScript& Resources();

const MenuDesc* FindMenu(UINT id);
const AccelTableDesc* FindAccelerators(UINT id);
const DialogDesc* FindDialog(UINT id);
const std::string* FindString(UINT id);

}  // namespace platform
