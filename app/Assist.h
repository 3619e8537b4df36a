#pragma once
// The solver at the table: the hint (H) and the verdict as you play (V). Searches run on the search worker; their verdicts are
// kept per position, so that a position met again (after an undo) needs no new search, and the
// positions of the undo list are kept so that a lost position can say how far back a win lies.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/SearchWorker.h"
#include "solver/Solver.h"

class CCardgame;

class CAssist {
public:
    // The search budget of a hint.
    static solver::Budget HintBudget(solver::Game game);

    // H on the table: shows the move towards the win, or says that none wins.
    void OnHint(CCardgame& table);
    // The table changed (a move, an undo, a new deal): an open hint ends, a search for the old
    // position stops, and the new position is kept for its place in the undo list.
    // 'moved': a move made it, not an undo or a new deal.
    void TableChanged(CCardgame& table, bool moved);
    // Winnable deals only: a new deal is dealt again, seed after seed, until the solver proves it
    // winnable within a second (Spider with four suits: five), for a minute at most.
    void SetWinnableOnly(bool on) { m_winnableOnly = on; }
    bool WinnableOnly() const { return m_winnableOnly; }
    // W on the table: winnable deals only, on or off; it holds from the next deal.
    void OnWinnableKey(CCardgame& table);
    // The table has dealt a new deal.
    void NewDeal(CCardgame& table);
    // V on the table: the verdict as you play, on or off.
    void OnVerdictKey(CCardgame& table);
    bool VerdictOn() const { return m_verdictOn; }
    static const char* VerdictText(solver::Verdict verdict);
    // D on the table: plays the solver's line for the player, a move every half second, when the
    // position is proven winnable; otherwise says so.
    void OnDemoKey(CCardgame& table);
    // The demo's timer: the next move of the line.
    void DemoStep(CCardgame& table);
    // A key or a click of the player: stops the demo of the table; false when none plays.
    bool StopDemoByPlayer(CCardgame& table);
    bool DemoPlaying(const CCardgame& table) const { return m_demoTable == &table; }
    // The table's undo list was emptied.
    void UndoCleared(CCardgame& table);
    // The table goes: nothing of it is kept or delivered to it.
    void TableGone(CCardgame& table);
    // The program ends: the worker stops.
    void Shutdown() { m_worker.Shutdown(); }

    // The verdict kept for a position, if it was settled or searched.
    const solver::Result* Known(const solver::Position& position) const;
    // The key a position is kept by.
    static std::string Key(const solver::Position& position);
    // The hint's words for a move in a position ("Hint: seven of hearts from column 3 to home 1").
    static std::string HintText(const solver::Position& position, const solver::Move& move, bool proven);
    // The words of a lost position: N is the smallest number of undos back to a winnable
    // position, nullopt when none is.
    static std::string LostText(std::optional<int> undos);

    // Forgets every verdict kept (a test's fresh start).
    void ForgetVerdicts() { m_known.clear(); }
    // For tests: whether a search is under way.
    bool Searching() const { return m_worker.Pending() != 0; }

private:
    CSearchWorker m_worker;
    std::map<std::string, solver::Result> m_known;
    // The positions of the undo list: [k] is the table with k records in the list.
    std::vector<std::optional<solver::Position>> m_history;
    const CCardgame* m_historyTable = nullptr;
    CCardgame* m_hintTable = nullptr;  // the table whose search runs
    bool m_verdictOn = false;
    bool m_winnableOnly = false;
    unsigned long m_winnableSince = 0;  // the tick the search for a winnable deal began; 0: none
    // The demo: the table it plays on, its line and the next move's place in it.
    CCardgame* m_demoTable = nullptr;
    std::vector<solver::Move> m_demoLine;
    std::size_t m_demoStep = 0;
    bool m_demoMoving = false;  // the demo's own move is being made

    // Searches the table's position for the verdict; 'movedFrom': the position a move made it
    // from (none after an undo or a new deal).
    void RunVerdict(CCardgame& table, const std::optional<solver::Position>& movedFrom);
    // Solves the position on the worker for the table. Back on the window system's thread the
    // verdict is kept and 'then' runs with it; a change of the table before that cancels both.
    void StartSolve(CCardgame& table, const solver::Position& position, const solver::Budget& budget,
                    std::function<void(const solver::Result&)> then);
    // Shows the verdict; a lost one reached by a move from a winnable position says that the
    // move lost the deal (the position moved from is judged first when its verdict is not in).
    void ShowVerdict(CCardgame& table, const solver::Result& result,
                     const std::optional<solver::Position>& movedFrom);
    void Remember(const solver::Position& position, const solver::Result& result);
    void ShowHint(CCardgame& table, const solver::Position& position, const solver::Result& result);
    // A lost position: searches the positions back along the undo list for the nearest winnable.
    void ShowLost(CCardgame& table, const solver::Position& position);
    // Points the cursor at a move's card and target, as a hint does.
    static void PointAt(CCardgame& table, const solver::Position& position, const solver::Move& move);
    void StartDemo(CCardgame& table, const std::vector<solver::Move>& line);
    void StopDemo(CCardgame& table);
};
