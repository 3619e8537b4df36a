// The hi-score dialogs: the list with its Reset button, and the name prompt; and the statistics
// of every game, a list with a Reset button of its own.
#include "platform/Dialog.h"
#include "platform/Wnd.h"
#include "res/ResourceParts.h"
#include "res/resource.h"

using namespace platform;

void AddHiScoreResources(ResourceScript& script)
{
    // The caption is replaced by the table's own at every opening.
    script.dialogs.push_back({IDD_HISCORES, "Hi Scores", 186, 138, "MS Sans Serif", 8,
                              {
                                  {ControlKind::ListView, IDC_SCORE_LIST, "", 7, 7, 172, 102,
                                   WS_BORDER | WS_TABSTOP | LVS_REPORT},
                                  {ControlKind::DefPushButton, IDOK, "OK", 118, 117, 50, 14,
                                   BS_DEFPUSHBUTTON | WS_TABSTOP},
                                  {ControlKind::PushButton, IDC_RESET, "Reset", 25, 117, 50, 14, WS_TABSTOP},
                              }});

    // The edit field comes first in tab order, so it has the focus and Enter confirms the name.
    script.dialogs.push_back({IDD_HISCORE_NAME, "Hi score !", 186, 69, "MS Sans Serif", 8,
                              {
                                  {ControlKind::Edit, IDC_NAME, "", 24, 28, 138, 14,
                                   WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
                                  {ControlKind::Static, IDC_NAME_PROMPT, "Geef je naam ", 7, 7, 172, 19,
                                   SS_CENTER | WS_GROUP},
                                  {ControlKind::DefPushButton, IDOK, "OK", 67, 48, 50, 14,
                                   BS_DEFPUSHBUTTON | WS_TABSTOP},
                              }});

    // One row a game, Spider by suit count; the list comes first in tab order, so the arrow keys
    // move through the rows as soon as it opens.
    script.dialogs.push_back({IDD_STATS, "Statistics", 404, 112, "MS Sans Serif", 8,
                              {
                                  {ControlKind::ListView, IDC_STATS_LIST, "", 7, 7, 390, 76,
                                   WS_BORDER | WS_TABSTOP | LVS_REPORT},
                                  {ControlKind::DefPushButton, IDOK, "OK", 347, 91, 50, 14,
                                   BS_DEFPUSHBUTTON | WS_TABSTOP},
                                  {ControlKind::PushButton, IDC_RESET, "Reset", 7, 91, 50, 14, WS_TABSTOP},
                              }});
}
