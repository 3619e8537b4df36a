#pragma once
// The main window: menu, accelerators, icon, status line, and the switch between the games.
#include "platform/Wnd.h"

// The view class of a View game command (ID_VIEW_KLONDIKE ... ID_VIEW_FREECELL); null for an id
// outside the game table and for a game whose view this build does not have.
const CRuntimeClass* GameViewClass(UINT gameId);
// The View game command of a view class; 0 when the class is no game's.
UINT GameIdOfViewClass(const CRuntimeClass* viewClass);
// True when the game has a view in this build.
inline bool GameIsPlayable(UINT gameId) { return GameViewClass(gameId) != nullptr; }

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    UINT m_nCurrentGame = 0;  // the View command of the game shown
    CStatusBar m_wndStatusBar;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int OnCreate();
    void OnViewGame(UINT nID);
    void OnUpdateViewGame(CCmdUI* ui);
    // The menu has closed: the table's notes (a hint, the verdict) show again.
    void OnExitMenuLoop() override;

    DECLARE_MESSAGE_MAP()
};
