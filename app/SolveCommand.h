#pragma once
// The command line's solve: a seeded first deal read off the game's real view and settled by the
// game's solver, printed as the verdict and the winning moves. Needs no window and no display.
#include <ostream>
#include <string>
#include <vector>

#include "app/StartupOptions.h"
#include "solver/Solver.h"

// The table of the first deal the program makes for the View game command gameId when its shuffles
// are seeded with seed, as the solvers read it. Spider deals 'suits' suits (1, 2 or 4) without its
// dialog. The application's shuffle seeds are left to follow on from seed.
solver::Position FirstDealPosition(UINT gameId, unsigned seed, int suits = 1);

// The winning line as numbered lines "1. column 3 -> home 1: 7h", each move read against the
// position it is played in.
std::string DescribeLine(const solver::Position& start, const std::vector<solver::Move>& line);

// The report of one solve: "winnable: 85 moves, 123456 positions, 31 ms" and the numbered moves,
// or "lost: ..." / "unknown: ..." alone.
std::string SolveReport(const solver::Position& start, const solver::Result& result);

// The exit status of a verdict: 0 winnable, 1 lost, 3 unknown.
int SolveExitStatus(solver::Verdict verdict);

// Runs --solve as the options ask (one deal, or --deals of them and their summary) and returns the
// program's exit status: one deal's verdict's; for --deals, 0 when every deal was settled and 3
// when some ran out of budget.
int RunSolveCommand(const StartupOptions& options, std::ostream& out);
