/*
 * Routes each call to the namespace of the game held in position.game, so a caller can list moves,
 * apply them, test for a win or solve without a switch of its own. Nothing is kept between calls.
 * The switches on the game have no default case, so a compiler that warns about unhandled
 * enumerators points at each one when a game is added.
 */
#include "solver/Solver.h"

#include "solver/Cruel.h"
#include "solver/Freecell.h"
#include "solver/Golf.h"
#include "solver/Klondike.h"
#include "solver/Spider.h"

namespace solver {

std::vector<Move> LegalMoves(const Position& position)
{
    switch (position.game) {
    case Game::Klondike: return klondike::LegalMoves(position);
    case Game::Cruel: return cruel::LegalMoves(position);
    case Game::Golf: return golf::LegalMoves(position);
    case Game::Spider: return spider::LegalMoves(position);
    case Game::Freecell: return freecell::LegalMoves(position);
    }
    // Reached only when game holds a value outside the enumerators; the caller then gets an empty
    // list.
    return {};
}

// Changes the position in place; a game value outside the enumerators leaves it as it was.
void Apply(Position& position, const Move& move)
{
    switch (position.game) {
    case Game::Klondike: klondike::Apply(position, move); break;
    case Game::Cruel: cruel::Apply(position, move); break;
    case Game::Golf: golf::Apply(position, move); break;
    case Game::Spider: spider::Apply(position, move); break;
    case Game::Freecell: freecell::Apply(position, move); break;
    }
}

bool IsWon(const Position& position)
{
    switch (position.game) {
    case Game::Klondike: return klondike::IsWon(position);
    case Game::Cruel: return cruel::IsWon(position);
    case Game::Golf: return golf::IsWon(position);
    case Game::Spider: return spider::IsWon(position);
    case Game::Freecell: return freecell::IsWon(position);
    }
    return false;
}

Result Solve(const Position& position, const Budget& budget)
{
    switch (position.game) {
    case Game::Klondike: return klondike::Solve(position, budget);
    case Game::Cruel: return cruel::Solve(position, budget);
    case Game::Golf: return golf::Solve(position, budget);
    case Game::Spider: return spider::Solve(position, budget);
    case Game::Freecell: return freecell::Solve(position, budget);
    }
    return {};
}

const char* VerdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Winnable: return "winnable";
    case Verdict::Lost: return "lost";
    case Verdict::Unknown: break;
    }
    // Verdict::Unknown and any value outside the enumerators both end here.
    return "unknown";
}

}  // namespace solver
