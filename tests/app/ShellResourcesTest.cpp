// The shell's resources as data: the menu's command ids, the accelerator table in its order, the
// string table and the About box, against the published numbers and texts, so that a wrong
// constant or a reordered entry cannot pass unseen.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Resources.h"

namespace {

using namespace platform;

// Each test fetches one resource by its number through a platform lookup and compares it field by
// field with a literal table written in the test. A lookup yields a pointer that must be non-null
// before it is read, and list sizes are matched before the loops index both sides in step. The
// tests share no state beyond this constant, under which both the menu and the accelerator table
// are looked up, so they can run in any order.
constexpr UINT kMainFrame = 128;

TEST(ShellResources, MenuItemsCarryTheirCommandIds)
{
    const MenuDesc* menu = FindMenu(kMainFrame);
    ASSERT_NE(menu, nullptr);
    // An empty text with id 0 stands for a separator, so separators hold an index of their own: in
    // "&Game", "Auto flip" is item 3, after the separator at 1.
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, UINT>>>> expected = {
        {"&Game", {{"New game\tctrl N", 32780}, {"", 0}, {"&Undo move\tctrl Z", 32781}, {"Auto flip", 32785},
                   {"", 0}, {"E&xit\talt F4", 57665}}},
        {"&View", {{"Klondike", 32771}, {"Cruel", 32772}, {"Golf", 32773}, {"Spider", 32774}, {"Freecell", 32775},
                   {"", 0}, {"HiScores", 32784}, {"", 0}, {"&Status Bar", 59393}}},
        {"&Help", {{"&About Brevanto...", 57664}}},
    };
    // Fatal on purpose: the loop runs over the expected popups and indexes the menu's list, so a
    // shorter menu would be read past its end.
    ASSERT_EQ(menu->popups.size(), expected.size());
    for (size_t p = 0; p < expected.size(); ++p) {
        const PopupDesc& popup = menu->popups[p];
        EXPECT_EQ(popup.text, expected[p].first);
        ASSERT_EQ(popup.items.size(), expected[p].second.size()) << popup.text;
        for (size_t i = 0; i < popup.items.size(); ++i) {
            const auto& [text, id] = expected[p].second[i];
            // The flag is derived from the text: "" at index 1 of "&Game" demands a separator,
            // while "Auto flip" demands an ordinary item.
            EXPECT_EQ(popup.items[i].separator, text.empty()) << popup.text << " " << i;
            EXPECT_EQ(popup.items[i].text, text);
            EXPECT_EQ(popup.items[i].id, id) << text;
        }
    }
}

TEST(ShellResources, AcceleratorTableHoldsItsThirteenEntriesInOrder)
{
    const AccelTableDesc* table = FindAccelerators(kMainFrame);
    ASSERT_NE(table, nullptr);
    // Bit 0x01 is part of every combination, giving ctrl 0x09, shift 0x05 and alt 0x11. Flags are
    // compared whole, so an entry that lacks 0x01 fails even with the right modifier.
    constexpr UINT ctrl = 0x01 | 0x08, shift = 0x01 | 0x04, alt = 0x01 | 0x10, plain = 0x01;
    struct Entry {
        UINT flags, key, id;
    };
    // An id may occur twice, as 57634 does under ctrl 'C' and ctrl 0x2D, so entries are matched by
    // position and not by id. 32780 and 32781 are the ids that the menu gives "New game" and "Undo
    // move".
    const Entry expected[] = {
        {ctrl, 'C', 57634},   {ctrl, 'N', 32780},    {ctrl, 'O', 57601},    {ctrl, 'S', 57603},
        {ctrl, 'V', 57637},   {alt, 0x08, 57643},    {shift, 0x2E, 57635},  {plain, 0x75, 57680},
        {shift, 0x75, 57681}, {ctrl, 0x2D, 57634},   {shift, 0x2D, 57637},  {ctrl, 'X', 57635},
        {ctrl, 'Z', 32781},
    };
    ASSERT_EQ(table->entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        // The comparisons below carry no message of their own; the trace adds the entry's index to
        // a failure.
        SCOPED_TRACE(i);
        EXPECT_EQ(table->entries[i].flags, expected[i].flags);
        EXPECT_EQ(table->entries[i].key, expected[i].key);
        EXPECT_EQ(table->entries[i].id, expected[i].id);
    }
}

TEST(ShellResources, StringTable)
{
    // Line breaks are part of the text and are compared too, including the empty fields between
    // consecutive breaks in string 128.
    const std::pair<UINT, const char*> expected[] = {
        {104, "Windows sockets initialization failed."},
        {128, "Brevanto\n\nBrevan\n\n\nBrevanto.Document\nBrevan Document"},
        {57344, "Brevanto"},
        {57345, "Ready"},
        {57665, "Quit the application; prompts to save documents\nExit"},
        {59137, "CAP"},
        {59138, "NUM"},
        {59139, "SCRL"},
        {59393, "Show or hide the status bar\nToggle StatusBar"},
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
    for (const auto& [id, text] : expected) {
        const std::string* found = FindString(id);
        // A missing string ends the whole test here, because the next line dereferences the
        // pointer.
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(*found, text) << id;
    }
    // The About command's prompt: a one-line description, short name "About".
    const std::string* about = FindString(57664);
    ASSERT_NE(about, nullptr);
    EXPECT_NE(about->find("\nAbout"), std::string::npos);
    // The last six characters are the line break and "About", so the short name must end the text;
    // the search above would also accept it in the middle.
    EXPECT_EQ(about->substr(about->size() - 6), "\nAbout");
    // The program's own commands have no prompt.
    for (UINT id : {32771u, 32772u, 32773u, 32774u, 32775u, 32780u, 32781u, 32784u, 32785u})
        EXPECT_EQ(FindString(id), nullptr) << id;
}

TEST(ShellResources, AboutBoxTemplate)
{
    const DialogDesc* about = FindDialog(100);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->caption, "About Brevanto");
    EXPECT_EQ(about->cx, 200);
    EXPECT_EQ(about->cy, 55);
    EXPECT_EQ(about->font, "MS Sans Serif");
    EXPECT_EQ(about->pointSize, 8);
    struct Control {
        ControlKind kind;
        int id;
        int x, y, cx, cy;
        DWORD style;
    };
    // Three controls share the id -1, so only their position tells them apart. The rectangles fit
    // the 200 by 55 box: the button ends at 143 + 50 = 193 across, the lowest text at 40 + 8 = 48
    // down.
    const Control expected[] = {
        {ControlKind::Icon, -1, 11, 17, 21, 20, 0},
        {ControlKind::Static, -1, 40, 10, 99, 8, SS_LEFT | SS_NOPREFIX | WS_GROUP},
        {ControlKind::Static, -1, 40, 25, 140, 8, SS_LEFT | WS_GROUP},
        {ControlKind::DefPushButton, 1, 143, 7, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {ControlKind::Static, 1005, 39, 40, 119, 8, SS_LEFT | WS_GROUP},
    };
    ASSERT_EQ(about->controls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const ControlDesc& c = about->controls[i];
        EXPECT_EQ(c.kind, expected[i].kind);
        EXPECT_EQ(c.id, expected[i].id);
        EXPECT_EQ(c.x, expected[i].x);
        EXPECT_EQ(c.y, expected[i].y);
        EXPECT_EQ(c.cx, expected[i].cx);
        EXPECT_EQ(c.cy, expected[i].cy);
        // Styles must be equal as a whole, so an additional bit fails as surely as a missing one.
        EXPECT_EQ(c.style, expected[i].style);
    }
    // Texts are checked apart from the table, by the same indexes; the icon's text is its resource
    // number written as a string.
    EXPECT_EQ(about->controls[0].text, "128");  // the program's icon
    EXPECT_EQ(about->controls[1].text, "Brevanto Version 1.0");
    EXPECT_EQ(about->controls[3].text, "OK");
}

}  // namespace
