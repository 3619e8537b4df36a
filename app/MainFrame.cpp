// The main frame: its status line and the switch between the games.
#include "app/MainFrame.h"

#include <iterator>

#include "app/Brevanto.h"
#include "app/TableSize.h"
#include "games/Cruel.h"
#include "games/Freecell.h"
#include "games/Golf.h"
#include "games/Solitaire.h"
#include "games/Spider.h"
#include "platform/App.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(ID_VIEW_KLONDIKE, ID_VIEW_FREECELL, OnViewGame)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_KLONDIKE, ID_VIEW_FREECELL, OnUpdateViewGame)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CMainFrame)

namespace {

// The status line's panes: the message pane, then the three lock indicators.
constexpr UINT indicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

struct GameEntry {
    UINT id;
    const CRuntimeClass* viewClass;  // null: the game has no view yet
};

// In View menu order.
const GameEntry kGames[] = {
    {ID_VIEW_KLONDIKE, RUNTIME_CLASS(CSolitaire)},
    {ID_VIEW_CRUEL, RUNTIME_CLASS(CCruel)},
    {ID_VIEW_GOLF, RUNTIME_CLASS(CGolf)},
    {ID_VIEW_SPIDER, RUNTIME_CLASS(CSpider)},
    {ID_VIEW_FREECELL, RUNTIME_CLASS(CFreecell)},
};

}  // namespace

const CRuntimeClass* GameViewClass(UINT gameId)
{
    for (const auto& g : kGames)
        if (g.id == gameId) return g.viewClass;
    return nullptr;
}

UINT GameIdOfViewClass(const CRuntimeClass* viewClass)
{
    for (const auto& g : kGames)
        if (viewClass && g.viewClass == viewClass) return g.id;
    return 0;
}

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

int CMainFrame::OnCreate()
{
    if (CFrameWnd::OnCreate() == -1) return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) return -1;
    if (!m_wndStatusBar.SetIndicators(indicators, static_cast<int>(std::size(indicators)))) return -1;

    // No game's pile may lie outside the window, where no click reaches it.
    SetMinimumViewSize(MinimumTableSize({theApp.m_cardWidth, theApp.m_cardHeight, theApp.m_stepFaceUp,
                                         theApp.m_stepFaceDown, theApp.m_stepRow}));

    // The game of the template's first view: Klondike, unless the command line chose another.
    m_nCurrentGame = ID_VIEW_KLONDIKE;
    if (CWinApp* app = AfxGetApp(); app && app->GetDocTemplate())
        if (UINT first = GameIdOfViewClass(app->GetDocTemplate()->m_pViewClass)) m_nCurrentGame = first;
    return 0;
}

void CMainFrame::OnViewGame(UINT nID)
{
    // Choosing the game already shown does not restart it.
    if (nID == m_nCurrentGame) return;

    CView* oldView = GetActiveView();
    // The pane id goes to the new view; the old one keeps a private id until it is destroyed.
    if (oldView) oldView->SetDlgCtrlID(m_nCurrentGame);
    auto restoreOldView = [&] {
        if (oldView) oldView->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    };

    const CRuntimeClass* viewClass = GameViewClass(nID);
    if (!viewClass) {
        restoreOldView();
        return;
    }

    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = GetActiveDocument();
    CView* newView = CreateView(&context, AFX_IDW_PANE_FIRST);
    if (!newView) {
        // The old view stays the game shown, so it keeps filling the frame at the next layout.
        restoreOldView();
        return;
    }

    newView->ShowWindow(TRUE);
    newView->OnInitialUpdate();
    SetActiveView(newView, TRUE);
    RecalcLayout();
    m_nCurrentGame = nID;

    // The old game's deal, score, clock and undo records end with its view.
    if (oldView) oldView->DestroyWindow();
}

void CMainFrame::OnUpdateViewGame(CCmdUI* ui)
{
    ui->SetCheck(ui->m_nID == m_nCurrentGame ? 1 : 0);
    ui->Enable(TRUE);
}

void CMainFrame::OnExitMenuLoop()
{
    if (auto* table = dynamic_cast<CCardgame*>(GetActiveView())) table->ShowNotes();
}
