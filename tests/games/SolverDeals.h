#pragma once
// The games as the solver tests take them: each game's view dealt from a seed (Spider with a
// number of suits, Klondike with Auto flip on or off), the hi-score table set so that a won deal
// shows its message, and the budget the tests give a search.
#include <memory>
#include <string>

#include "app/MainFrame.h"
#include "games/Spider.h"
#include "res/resource.h"
#include "solver/Solver.h"
#include "tests/games/TableDriver.h"

namespace gamestest {

struct SolverGame {
    UINT id;
    const char* name;
    int suits;      // Spider's suits; 1 elsewhere
    bool autoFlip;  // the application's Auto flip while the deal is played
};

inline const SolverGame kSolverGames[] = {
    {ID_VIEW_KLONDIKE, "Klondike", 1, true}, {ID_VIEW_KLONDIKE, "KlondikeNoAutoFlip", 1, false},
    {ID_VIEW_CRUEL, "Cruel", 1, true},       {ID_VIEW_GOLF, "Golf", 1, true},
    {ID_VIEW_SPIDER, "Spider1", 1, true},    {ID_VIEW_SPIDER, "Spider2", 2, true},
    {ID_VIEW_SPIDER, "Spider4", 4, true},    {ID_VIEW_FREECELL, "Freecell", 1, true},
};

inline void PrintTo(const SolverGame& game, std::ostream* os) { *os << game.name; }

// The game's view with the seed's deal, made as the program makes its first view (a window of
// 800 x 600), Spider dealing its suits without the dialog.
inline std::unique_ptr<CCardgame> DealtView(const SolverGame& game, unsigned seed)
{
    CPile::SeedShufflesFrom(seed);
    CSpider::PresetSuitChoice(game.suits == 4 ? 2 : game.suits == 2 ? 1 : 0);
    std::unique_ptr<CCardgame> view(dynamic_cast<CCardgame*>(GameViewClass(game.id)->CreateObject()));
    CSpider::PresetSuitChoice(-1);
    view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
    LayoutAll(*view);
    return view;
}

inline solver::Budget TestBudget(std::int64_t millis)
{
    solver::Budget budget;
    budget.maxMillis = millis;
    budget.maxTableBytes = 64u << 20;
    return budget;
}

// The seams, the game's hi-score table (ten entries no deal beats, so a won deal asks "Start new
// game?" and saves nothing) and Auto flip, each given back afterwards.
class SolverGameGuard {
public:
    explicit SolverGameGuard(const SolverGame& game)
        : m_table(theApp.m_hiScoreTables[game.id - ID_VIEW_KLONDIKE]), m_autoFlip(theApp.m_bAutoFlip)
    {
        m_table.FillUnbeatable();
        theApp.m_bAutoFlip = game.autoFlip ? TRUE : FALSE;
    }
    ~SolverGameGuard() { theApp.m_bAutoFlip = m_autoFlip; }

private:
    SeamGuard m_seams;
    HiScoreTableGuard m_table;
    BOOL m_autoFlip;
};

}  // namespace gamestest
