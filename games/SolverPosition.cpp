/*
 * Turns a live game view into the position the solvers read: the view's class settles the game,
 * the game settles what each pile kind means, and the piles are then copied in table order.
 */
#include "games/SolverPosition.h"

#include "app/Brevanto.h"
#include "games/Cruel.h"
#include "games/Freecell.h"
#include "games/Golf.h"
#include "games/Solitaire.h"
#include "games/Spider.h"

std::optional<solver::Game> SolverGameOf(const CCardgame& view)
{
    if (dynamic_cast<const CSolitaire*>(&view)) return solver::Game::Klondike;
    if (dynamic_cast<const CCruel*>(&view)) return solver::Game::Cruel;
    if (dynamic_cast<const CGolf*>(&view)) return solver::Game::Golf;
    if (dynamic_cast<const CSpider*>(&view)) return solver::Game::Spider;
    if (dynamic_cast<const CFreecell*>(&view)) return solver::Game::Freecell;
    return std::nullopt;
}

namespace {

solver::PlaceKind KindOf(solver::Game game, const CCardgame& view, const CPile& pile)
{
    using solver::PlaceKind;
    switch (pile.m_kind) {
    // Cruel's stock pile is only the place to press for a redeal and is empty during play, so it
    // is not reported as a stock.
    case PILE_STOCK: return game == solver::Game::Cruel ? PlaceKind::DealPlace : PlaceKind::Stock;
    case PILE_COLUMN: return PlaceKind::Column;
    case PILE_SINGLE: return PlaceKind::Home;
    case PILE_ROW:
        if (game == solver::Game::Freecell) return PlaceKind::Cell;
        // The cast holds because the game is Spider only when the view's dynamic_cast to CSpider
        // succeeded.
        if (game == solver::Game::Spider && &pile == static_cast<const CSpider&>(view).m_completed)
            return PlaceKind::Completed;
        return PlaceKind::Waste;
    }
    return PlaceKind::Column;
}

}  // namespace

solver::Position SolverPosition(const CCardgame& view)
{
    solver::Position position;
    // Dereferencing an empty optional is undefined, so the view must be one of the five games.
    position.game = *SolverGameOf(view);
    position.autoFlip = theApp.m_bAutoFlip;
    for (const auto& pile : view.m_piles) {
        solver::Pile out;
        out.kind = KindOf(position.game, view, *pile);
        // Face-down marks are copied as they stand; on Klondike's waste they mean stacked, so
        // after two turns of three the lower three cards carry them.
        for (const auto& card : pile->m_cards)
            out.cards.push_back({static_cast<std::uint8_t>(card->m_value), card->IsFaceDown()});
        position.piles.push_back(std::move(out));
    }
    solver::Normalize(position);
    return position;
}
