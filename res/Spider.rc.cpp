// Spider's settings dialog: how many suits the next deal is played with.
#include "platform/Wnd.h"
#include "res/ResourceParts.h"
#include "res/resource.h"

using namespace platform;

void AddSpiderResources(ResourceScript& script)
{
    // Three radio buttons drawn as push buttons, one group; the one pressed in is the choice.
    constexpr DWORD kSuitButton = BS_AUTORADIOBUTTON | BS_PUSHLIKE;
    script.dialogs.push_back({IDD_SPIDER_SETTINGS, "Spider settings", 99, 95, "MS Sans Serif", 8,
                              {
                                  {ControlKind::RadioButton, IDC_ONE_SUIT, "1 Type", 27, 13, 48, 14,
                                   kSuitButton | WS_GROUP},
                                  {ControlKind::RadioButton, IDC_TWO_SUITS, "2 Types", 27, 31, 48, 14, kSuitButton},
                                  {ControlKind::RadioButton, IDC_FOUR_SUITS, "4 Types", 27, 49, 48, 14, kSuitButton},
                                  {ControlKind::DefPushButton, IDOK, "OK", 25, 74, 50, 14,
                                   BS_DEFPUSHBUTTON | WS_TABSTOP},
                              }});
}
