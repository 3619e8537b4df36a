// The shell's resources: menu, accelerators, string table and the About box.
#include "platform/App.h"
#include "res/ResourceParts.h"
#include "res/resource.h"

using namespace platform;

namespace {

// The text after the tab only displays a shortcut; the key itself works through the
// MainAccelerators row with the same command id. A change to "ctrl N" or "ctrl Z" must be made in
// both places.
MenuDesc MainMenu()
{
    auto item = [](const char* text, UINT id) { return MenuItemDesc{text, id, false}; };
    const MenuItemDesc separator{"", 0, true};
    return MenuDesc{
        IDR_MAINFRAME,
        {
            {"&Game",
             {
                 item("New game\tctrl N", ID_GAME_NEW),
                 separator,
                 item("&Undo move\tctrl Z", ID_GAME_UNDO),
                 item("Auto flip", ID_GAME_AUTOFLIP),
                 separator,
                 item("E&xit\talt F4", ID_APP_EXIT),
             }},
            {"&View",
             {
                 item("Klondike", ID_VIEW_KLONDIKE),
                 item("Cruel", ID_VIEW_CRUEL),
                 item("Golf", ID_VIEW_GOLF),
                 item("Spider", ID_VIEW_SPIDER),
                 item("Freecell", ID_VIEW_FREECELL),
                 separator,
                 item("HiScores", ID_VIEW_HISCORES),
                 separator,
                 item("&Status Bar", ID_VIEW_STATUS_BAR),
             }},
            {"&Help",
             {
                 item("&About Brevanto...", ID_APP_ABOUT),
             }},
        },
    };
}

AccelTableDesc MainAccelerators()
{
    // FVIRTKEY makes the key a virtual-key code, where a letter's code is its ASCII capital. A
    // small letter would name another key: 'n' is 0x6E, the decimal point of the numeric keypad.
    constexpr UINT ctrl = FVIRTKEY | FCONTROL;
    constexpr UINT shift = FVIRTKEY | FSHIFT;
    constexpr UINT alt = FVIRTKEY | FALT;
    // Alt+Backspace sends ID_EDIT_UNDO, but Ctrl+Z sends ID_GAME_UNDO, as the menu's undo item
    // does. The table can share IDR_MAINFRAME with the menu because FindMenu and FindAccelerators
    // search separate lists.
    return AccelTableDesc{
        IDR_MAINFRAME,
        {
            {ctrl, 'C', ID_EDIT_COPY},
            {ctrl, 'N', ID_GAME_NEW},
            {ctrl, 'O', ID_FILE_OPEN},
            {ctrl, 'S', ID_FILE_SAVE},
            {ctrl, 'V', ID_EDIT_PASTE},
            {alt, VK_BACK, ID_EDIT_UNDO},
            {shift, VK_DELETE, ID_EDIT_CUT},
            {FVIRTKEY, VK_F6, ID_NEXT_PANE},
            {shift, VK_F6, ID_PREV_PANE},
            {ctrl, VK_INSERT, ID_EDIT_COPY},
            {shift, VK_INSERT, ID_EDIT_PASTE},
            {ctrl, 'X', ID_EDIT_CUT},
            {ctrl, 'Z', ID_GAME_UNDO},
        },
    };
}

// The About box, in dialog units, controls in tab order.
DialogDesc AboutBox()
{
    // Controls with id -1 cannot be told apart by id. The icon control's text is not a caption but
    // the icon's resource number in decimal, here "128".
    return DialogDesc{
        IDD_ABOUTBOX,
        "About Brevanto",
        200,
        55,
        "MS Sans Serif",
        8,
        {
            {ControlKind::Icon, -1, std::to_string(IDR_MAINFRAME), 11, 17, 21, 20, 0},
            {ControlKind::Static, -1, "Brevanto Version 1.0", 40, 10, 99, 8, SS_LEFT | SS_NOPREFIX | WS_GROUP},
            {ControlKind::Static, -1, "Copyright (C) 2026 Tolvenhal", 40, 25, 140, 8, SS_LEFT | WS_GROUP},
            {ControlKind::DefPushButton, IDOK, "OK", 143, 7, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
            {ControlKind::Static, IDC_ABOUT_WEB, "https://brevanto.invalid", 39, 40, 119, 8, SS_LEFT | WS_GROUP},
        },
    };
}

}  // namespace

// Runs once, from the initialiser of the static script in Resources(), and only appends. The Find
// functions return the first entry with a matching id, and these entries come first, so a later
// duplicate in the same list would never be found.
void AddShellResources(ResourceScript& script)
{
    script.menus.push_back(MainMenu());
    script.accelerators.push_back(MainAccelerators());

    // A command's string is kept under the command's own id: the status bar prompt, a line break,
    // then the tooltip. The IDR_MAINFRAME string has seven fields known by position, so its empty
    // fields must stay or the later ones shift.
    const StringDesc strings[] = {
        {IDS_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},
        {IDR_MAINFRAME, "Brevanto\n\nBrevan\n\n\nBrevanto.Document\nBrevan Document"},
        {AFX_IDS_APP_TITLE, "Brevanto"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
        // The window's system menu.
        {61184, "Change the window size"},
        {61185, "Change the window position"},
        {61186, "Reduce the window to an icon"},
        {61187, "Enlarge the window to full size"},
        {61188, "Switch to the next document window"},
        {61189, "Switch to the previous document window"},
        {61190, "Close the active window and prompts to save the documents"},
        {61202, "Restore the window to normal size"},
        {61203, "Activate Task List"},
    };
    for (const auto& s : strings) script.strings.push_back(s);

    script.dialogs.push_back(AboutBox());
}
