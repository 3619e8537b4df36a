/*
 * Routes window messages and menu commands to the test table's handlers.
 */
#include "TestTable.h"

namespace tabletest {

// Press, release and new game reach CTestTable's own handlers; the other entries name inherited
// ones.
BEGIN_MESSAGE_MAP(CTestTable, CCardgame)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_COMMAND(ID_GAME_NEW, OnNewGame)
    ON_COMMAND(ID_GAME_UNDO, OnUndo)
    ON_UPDATE_COMMAND_UI(ID_GAME_UNDO, OnUpdateUndo)
    ON_COMMAND(ID_VIEW_HISCORES, OnHiScores)
END_MESSAGE_MAP()

}  // namespace tabletest
