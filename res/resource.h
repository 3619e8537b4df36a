#pragma once
// Resource and command identifiers of the program.

// Menu, accelerators, icon and document template string.
#define IDR_MAINFRAME 128
#define IDS_SOCKETS_INIT_FAILED 104

// Dialogs.
#define IDD_ABOUTBOX 100
#define IDD_HISCORES 130
#define IDD_HISCORE_NAME 131
#define IDD_SPIDER_SETTINGS 132
#define IDD_STATS 133

// Controls.
#define IDC_ABOUT_WEB 1005
#define IDC_SCORE_LIST 1000
#define IDC_RESET 1001
#define IDC_NAME 1002
#define IDC_NAME_PROMPT 1003
#define IDC_ONE_SUIT 1006
#define IDC_TWO_SUITS 1007
#define IDC_FOUR_SUITS 1008
#define IDC_STATS_LIST 1009

// Commands of the View menu, in game table order.
#define ID_VIEW_KLONDIKE 32771
#define ID_VIEW_CRUEL 32772
#define ID_VIEW_GOLF 32773
#define ID_VIEW_SPIDER 32774
#define ID_VIEW_FREECELL 32775
#define ID_GAME_NEW 32780
#define ID_GAME_UNDO 32781
#define ID_VIEW_HISCORES 32784
#define ID_GAME_AUTOFLIP 32785

// The framework's edit and pane commands that the accelerator table names but nothing handles.
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637
#define ID_EDIT_UNDO 57643
#define ID_NEXT_PANE 57680
#define ID_PREV_PANE 57681
