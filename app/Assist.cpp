/*
 * Runs the solver for a card table and turns its answers into hints, verdicts, a played-out
 * winning line and a search for winnable deals. Hint, verdict and demo requests first look the
 * position up among the kept results, and on a miss hand a search to the worker, whose finishing
 * step stores the result and then shows it. m_hintTable ties the search to its table, so that
 * TableChanged and TableGone can cancel it. TableChanged also files positions by undo depth, which
 * the messages about lost deals need. A table must call TableGone before it is destroyed, because
 * the pending callbacks hold a reference to it.
 */
#include "app/Assist.h"

#include <algorithm>
#include <iterator>

#include "app/Brevanto.h"
#include "games/SolverPosition.h"
#include "table/Cardgame.h"
#include "platform/Modal.h"
#include "platform/Ticks.h"
#include "res/resource.h"
#include "table/TableCursor.h"

namespace {

constexpr std::size_t kKnownLimit = 20000;  // verdicts kept; past this the oldest deal's go

std::string CardWords(int value)
{
    // Indexed by solver::Rank, so a rank must lie in 0 to 12, with 0 the ace.
    static const char* const ranks[] = {"ace",   "two",   "three", "four", "five",  "six",  "seven",
                                        "eight", "nine",  "ten",   "jack", "queen", "king"};
    static const char* const suits[] = {"clubs", "diamonds", "hearts", "spades"};
    return std::string(ranks[solver::Rank(value)]) + " of " + suits[solver::Suit(value) % 4];
}

// Gives the first pile of the kind in position order, or -1 when there is none; PointAt checks for
// the -1.
int PileOfKind(const solver::Position& position, solver::PlaceKind kind)
{
    for (std::size_t i = 0; i < position.piles.size(); ++i)
        if (position.piles[i].kind == kind) return static_cast<int>(i);
    return -1;
}

// When the search could not settle the position: a move that looks best by a plain order, the
// cards sent home first, then the moves between piles, then the stock.
std::optional<solver::Move> BestGuess(const solver::Position& position)
{
    const std::vector<solver::Move> moves = solver::LegalMoves(position);
    if (moves.empty()) return std::nullopt;
    const auto rank = [&position](const solver::Move& m) {
        // Lower is better: 0 for a card sent home or to a completed place and for turning up a
        // card, 1 for other drags, 2 for the stock and a redeal.
        if (m.kind == solver::MoveKind::Drag) {
            const solver::PlaceKind to = position.piles[m.to].kind;
            return to == solver::PlaceKind::Home || to == solver::PlaceKind::Completed ? 0 : 1;
        }
        return m.kind == solver::MoveKind::Turn ? 0 : 2;
    };
    // min_element returns the first of equals, so among moves of the same rank the order of
    // LegalMoves decides. The empty list was ruled out above, as dereferencing its end would be
    // undefined.
    return *std::min_element(moves.begin(), moves.end(),
                             [&rank](const solver::Move& a, const solver::Move& b) { return rank(a) < rank(b); });
}

}  // namespace

solver::Budget CAssist::HintBudget(solver::Game game)
{
    solver::Budget budget;
    // Spider gets ten seconds, the other games five.
    budget.maxMillis = game == solver::Game::Spider ? 10000 : 5000;
    return budget;
}

// Builds a byte string from all that tells two positions apart here: the game, the auto flip
// setting, and the piles in order with their cards. Both settings are in the key because the same
// cards under another rule may have another verdict.
std::string CAssist::Key(const solver::Position& position)
{
    std::string key;
    key.push_back(static_cast<char>(position.game));
    key.push_back(position.autoFlip ? 1 : 0);
    for (const solver::Pile& pile : position.piles) {
        // The high bit marks the start of a pile, while card bytes stay below 0x80 as long as card
        // values are below 64. Without the marker, a last card of one pile and a first card of the
        // next would give the same key. An empty pile still adds its marker.
        key.push_back(static_cast<char>(0x80 | static_cast<int>(pile.kind)));
        // Bit 0x40 holds the face-down state: value 5 is stored as 0x05 face up and 0x45 face
        // down.
        for (const solver::Card& card : pile.cards)
            key.push_back(static_cast<char>(card.value | (card.faceDown ? 0x40 : 0)));
    }
    return key;
}

// The pointer leads into m_known, so it holds only until Remember or ForgetVerdicts empties the
// map; callers use it at once and do not keep it.
const solver::Result* CAssist::Known(const solver::Position& position) const
{
    const auto it = m_known.find(Key(position));
    return it == m_known.end() ? nullptr : &it->second;
}

void CAssist::Remember(const solver::Position& position, const solver::Result& result)
{
    // At the limit the whole map is emptied, not just its oldest part, and the new result becomes
    // the first entry. Unknown results are kept too, so such a position is not searched again
    // while its entry lasts.
    if (m_known.size() >= kKnownLimit) m_known.clear();
    m_known[Key(position)] = result;
}

std::string CAssist::HintText(const solver::Position& position, const solver::Move& move, bool proven)
{
    std::string text = "Hint: ";
    switch (move.kind) {
    case solver::MoveKind::Drag: {
        const solver::Pile& from = position.piles[move.from];
        // A drag moves the last 'count' cards, and the hint names the first of them: with 7 cards
        // and a count of 3 that is index 4. A count below 1 is read as 1. The pile must hold at
        // least that many cards.
        const int lowest = from.cards[from.cards.size() - static_cast<std::size_t>(std::max(move.count, 1))].value;
        text += CardWords(lowest) + " from " + solver::PlaceName(position, move.from) + " to " +
                solver::PlaceName(position, move.to);
        break;
    }
    case solver::MoveKind::Stock: text += "turn the stock"; break;
    case solver::MoveKind::Redeal: text += "redeal"; break;
    case solver::MoveKind::Turn: text += "turn up the card of " + solver::PlaceName(position, move.from); break;
    }
    if (!proven) text += " (not proven)";
    return text;
}

std::string CAssist::LostText(std::optional<int> undos)
{
    if (!undos) return "No move wins this deal";
    return "No move wins from here: Ctrl+Z " + std::to_string(*undos) +
           (*undos == 1 ? " time" : " times") + " goes back to a position that can be won";
}

const char* CAssist::VerdictText(solver::Verdict verdict)
{
    switch (verdict) {
    case solver::Verdict::Winnable: return "Winnable";
    case solver::Verdict::Lost: return "Lost";
    // Unknown leaves the switch and shares the final return, so a value outside the three cases
    // also gets a text.
    case solver::Verdict::Unknown: break;
    }
    return "Not proven either way";
}

void CAssist::OnVerdictKey(CCardgame& table)
{
    m_verdictOn = !m_verdictOn;
    if (!m_verdictOn) {
        // Switching off cancels whatever search runs for this table, a hint's included, since both
        // go through the same worker and m_hintTable.
        if (m_hintTable == &table) {
            m_worker.Cancel();
            m_hintTable = nullptr;
        }
        table.SetVerdict({});
        return;
    }
    // No earlier position is passed, so switching on judges the table as it stands and blames no
    // move.
    if (SolverGameOf(table)) RunVerdict(table, std::nullopt);
}

void CAssist::RunVerdict(CCardgame& table, const std::optional<solver::Position>& movedFrom)
{
    const solver::Position position = SolverPosition(table);
    if (const solver::Result* known = Known(position)) {
        ShowVerdict(table, *known, movedFrom);
        return;
    }
    table.SetVerdict("Thinking ...");
    // movedFrom is captured by value because the callback runs after this call has returned.
    StartSolve(table, position, HintBudget(position.game),
               [this, &table, movedFrom](const solver::Result& result) { ShowVerdict(table, result, movedFrom); });
}

// The outer function runs on the worker and uses only its own copies of the position and budget.
// Members and the table are touched only in the function it returns, which runs back on the window
// system's thread.
void CAssist::StartSolve(CCardgame& table, const solver::Position& position, const solver::Budget& budget,
                         std::function<void(const solver::Result&)> then)
{
    m_hintTable = &table;
    m_worker.Start([this, position, budget, then = std::move(then)](const CSearchWorker::Stop& stop) -> CSearchWorker::Finish {
        solver::Budget limits = budget;
        limits.stopRequested = stop;
        solver::Result result = solver::Solve(position, limits);
        // A stopped search returns an empty finish, so a result that was cut short is neither kept
        // nor shown.
        if (stop()) return {};
        return [this, position, result = std::move(result), then] {
            // Cleared before 'then' runs, because 'then' may start another search (ShowVerdict and
            // ShowLost do) that sets m_hintTable again. Clearing it afterwards would leave that
            // new search without a table, and a change of the table would not cancel it.
            m_hintTable = nullptr;
            Remember(position, result);
            then(result);
        };
    });
}

void CAssist::ShowVerdict(CCardgame& table, const solver::Result& result,
                          const std::optional<solver::Position>& movedFrom)
{
    // Hint searches and winnable deals also report here, so the switch is tested at this point and
    // not only by the callers.
    if (!m_verdictOn) return;
    table.SetVerdict(VerdictText(result.verdict));
    if (result.verdict != solver::Verdict::Lost || !movedFrom) return;
    // Blames the move only if the position before it was proven winnable; if that one was lost or
    // unsettled, nothing is said. It serves both the kept result and the later search.
    const auto sayLost = [this, &table](const solver::Result& before) {
        if (m_verdictOn && before.verdict == solver::Verdict::Winnable)
            table.SetNote("That move lost the deal: Ctrl+Z takes it back");
    };
    if (const solver::Result* before = Known(*movedFrom)) {
        sayLost(*before);
        return;
    }
    // The move came before the verdict of the position it left: that one is judged now, so that
    // a quick player still hears which move lost the deal.
    StartSolve(table, *movedFrom, HintBudget(movedFrom->game), sayLost);
}

void CAssist::OnWinnableKey(CCardgame& table)
{
    m_winnableOnly = !m_winnableOnly;
    // Zero means no search has begun, so the next deal gets a full minute.
    m_winnableSince = 0;
    table.SetNote(m_winnableOnly ? "Winnable deals only, from the next deal" : "Any deal, from the next deal");
}

// Starts one round of the search for a winnable deal. A TableChanged call for the same deal has to
// come before this one, since it cancels the table's search and clears its note.
void CAssist::NewDeal(CCardgame& table)
{
    if (!m_winnableOnly || !SolverGameOf(table)) return;
    constexpr unsigned long kGiveUpMs = 60000;
    const unsigned long now = GetTickCount();
    // Set only in the first round, so the minute covers the whole run of deals and not each one.
    if (m_winnableSince == 0) m_winnableSince = now;
    // The cast keeps the difference to 32 bits, so it stays right when the tick count wraps: a
    // start at 4294967000 and a present tick of 704 give 1000 ms.
    if (static_cast<DWORD>(now - m_winnableSince) > kGiveUpMs) {
        m_winnableSince = 0;
        table.SetNote("No deal proven winnable within a minute: this one is not proven");
        return;
    }
    const solver::Position position = SolverPosition(table);
    // Finds which suits were dealt, over all piles; only a Spider deal with all four gets five
    // seconds, any other deal one.
    bool suits[4] = {};
    for (const solver::Pile& pile : position.piles)
        for (const solver::Card& card : pile.cards) suits[solver::Suit(card.value) % 4] = true;
    solver::Budget budget;
    budget.maxMillis = position.game == solver::Game::Spider && suits[0] && suits[1] && suits[2] && suits[3] ? 5000 : 1000;
    table.SetNote("Dealing a winnable deal ...");
    StartSolve(table, position, budget, [this, &table](const solver::Result& result) {
        // Only a proven win ends the run. Lost and Unknown both lead to another deal, so a deal
        // that is winnable but too slow to prove is passed over.
        if (result.verdict == solver::Verdict::Winnable) {
            m_winnableSince = 0;
            table.SetNote({});
            ShowVerdict(table, result, std::nullopt);
            return;
        }
        // Dealt again with the next seed, as this deal was asked for (Spider: the same suits).
        table.DealAgain();
    });
}

void CAssist::TableChanged(CCardgame& table, bool moved)
{
    // A change the demo did not make (an undo, a new deal) ends the demo.
    if (m_demoTable == &table && !m_demoMoving) StopDemo(table);
    // A move ends the search for a winnable deal: the player plays this one.
    if (moved) m_winnableSince = 0;
    // The running search was for the old position, so its answer would no longer fit. This comes
    // before RunVerdict below, which may start a search for the new one.
    if (m_hintTable == &table) {
        m_worker.Cancel();
        m_hintTable = nullptr;
    }
    if (table.m_cursor) table.m_cursor->ClearHint();
    table.SetNote({});
    if (!SolverGameOf(table)) return;
    // The history belongs to one table at a time; another table starts it afresh.
    if (m_historyTable != &table) {
        m_history.clear();
        m_historyTable = &table;
    }
    const std::size_t depth = table.m_undo.size();
    // The position the move was made from, as the undo list had it.
    std::optional<solver::Position> movedFrom;
    // After a move the list has one record more than before, so the position left behind is at
    // depth - 1: after the third move, m_history[2]. It is read before the resize and the store
    // below. After an undo or a new deal it stays empty.
    if (moved && depth >= 1 && depth - 1 < m_history.size()) movedFrom = m_history[depth - 1];
    // Going back by undo cuts off the positions beyond the new depth; where depths were skipped,
    // the new places are filled with nullopt, which ShowLost treats as a gap.
    m_history.resize(depth + 1);
    m_history[depth] = SolverPosition(table);
    if (m_verdictOn && !table.m_gameOver) RunVerdict(table, movedFrom);
}

void CAssist::UndoCleared(CCardgame& table)
{
    // The old positions no longer match any undo record. The next TableChanged fills the list
    // again.
    if (m_historyTable == &table) m_history.clear();
}

void CAssist::TableGone(CCardgame& table)
{
    if (m_demoTable == &table) {
        m_demoTable = nullptr;
        m_demoLine.clear();
    }
    // Cancelled here because the callbacks of a search hold the table by reference.
    if (m_hintTable == &table) {
        m_worker.Cancel();
        m_hintTable = nullptr;
    }
    if (m_historyTable == &table) {
        m_history.clear();
        m_historyTable = nullptr;
    }
}

void CAssist::OnHint(CCardgame& table)
{
    const auto game = SolverGameOf(table);
    if (!game || table.m_gameOver) return;
    const solver::Position position = SolverPosition(table);
    if (const solver::Result* known = Known(position)) {
        ShowHint(table, position, *known);
        return;
    }
    table.SetNote("Thinking ...");
    StartSolve(table, position, HintBudget(*game), [this, &table, position](const solver::Result& result) {
        // The table is the one the search was for: a change of it cancels the search.
        ShowVerdict(table, result, std::nullopt);
        ShowHint(table, position, result);
    });
}

void CAssist::ShowHint(CCardgame& table, const solver::Position& position, const solver::Result& result)
{
    std::optional<solver::Move> move;
    bool proven = false;
    // The first move of the winning line is the hint. A winnable result with an empty line offers
    // no move, and the note is then just cleared.
    if (result.verdict == solver::Verdict::Winnable && !result.line.empty()) {
        move = result.line.front();
        proven = true;
    } else if (result.verdict == solver::Verdict::Unknown) {
        // An unsettled position still gets a move, but 'proven' stays false and the hint's text
        // says so.
        move = BestGuess(position);
    }
    if (!move) {
        if (result.verdict == solver::Verdict::Lost) ShowLost(table, position);
        else table.SetNote({});
        return;
    }
    PointAt(table, position, *move);
    table.MarkAssisted();
    table.SetNote(HintText(position, *move, proven));
}

void CAssist::ShowLost(CCardgame& table, const solver::Position& position)
{
    // The positions back along the undo list, nearest first, as far as they are known.
    std::vector<solver::Position> back;
    if (m_historyTable == &table) {
        // The last history entry is the present position, so it is left out; the smaller of the
        // two counts keeps the index inside the history and the undo list.
        const std::size_t depth = std::min(table.m_undo.size(), m_history.size() ? m_history.size() - 1 : 0);
        for (std::size_t k = depth; k-- > 0;) {
            // A gap ends the walk, because the place in 'back' is the number of undos less one and
            // would be wrong beyond it.
            if (!m_history[k]) break;
            back.push_back(*m_history[k]);
        }
    }
    // What is already known answers at once.
    std::optional<int> found;
    // Stays at back.size() if the scan meets no position without a kept result.
    std::size_t unknownFrom = back.size();
    for (std::size_t i = 0; i < back.size(); ++i) {
        const solver::Result* known = Known(back[i]);
        // The scan stops at the first position not yet judged, even if a later one is known to be
        // winnable, since a nearer win may lie here and the smallest number of undos is wanted.
        if (!known) {
            unknownFrom = i;
            break;
        }
        if (known->verdict == solver::Verdict::Winnable) {
            // back[0] is one undo away, so index 2 means three undos.
            found = static_cast<int>(i) + 1;
            break;
        }
    }
    if (found || unknownFrom == back.size()) {
        table.SetNote(LostText(found));
        return;
    }
    table.SetNote("Thinking ...");
    m_hintTable = &table;
    const solver::Budget budget = HintBudget(position.game);
    m_worker.Start([this, &table, back, unknownFrom, budget](const CSearchWorker::Stop& stop) -> CSearchWorker::Finish {
        // Results are gathered here and stored by the finishing step, so m_known is touched only
        // on the window system's thread. Positions after unknownFrom are solved even if they are
        // already known.
        std::vector<std::pair<std::size_t, solver::Result>> settled;
        std::optional<int> undos;
        for (std::size_t i = unknownFrom; i < back.size() && !stop(); ++i) {
            solver::Budget limits = budget;
            limits.stopRequested = stop;
            solver::Result result = solver::Solve(back[i], limits);
            if (stop()) return {};
            // Read before the result is moved into the list.
            const bool winnable = result.verdict == solver::Verdict::Winnable;
            settled.emplace_back(i, std::move(result));
            if (winnable) {
                undos = static_cast<int>(i) + 1;
                break;
            }
        }
        return [this, &table, back, settled = std::move(settled), undos] {
            m_hintTable = nullptr;
            for (const auto& [i, result] : settled) Remember(back[i], result);
            table.SetNote(LostText(undos));
        };
    });
}

void CAssist::PointAt(CCardgame& table, const solver::Position& position, const solver::Move& move)
{
    int pileIndex = move.from;
    if (move.kind == solver::MoveKind::Stock) pileIndex = PileOfKind(position, solver::PlaceKind::Stock);
    if (move.kind == solver::MoveKind::Redeal) pileIndex = PileOfKind(position, solver::PlaceKind::DealPlace);
    // An index into the position's piles is used as an index into the table's, so both must keep
    // the same order. This also catches the -1 of PileOfKind.
    if (pileIndex < 0 || pileIndex >= static_cast<int>(table.m_piles.size())) return;
    CPile* pile = std::next(table.m_piles.begin(), pileIndex)->get();
    CCard* card = nullptr;
    // A card is pointed at only in a column; for other piles it stays null and the pile alone is
    // given. A count of 1 means the last card, 3 the third from the end.
    if (move.kind == solver::MoveKind::Drag && pile->m_kind == PILE_COLUMN && move.count >= 1 &&
        move.count <= static_cast<int>(pile->m_cards.size()))
        card = std::prev(pile->m_cards.end(), move.count)->get();
    CPile* target = nullptr;
    if (move.kind == solver::MoveKind::Drag && move.to >= 0 && move.to < static_cast<int>(table.m_piles.size()))
        target = std::next(table.m_piles.begin(), move.to)->get();
    table.Cursor().ShowHint(pile, card, target);
}

// ---- The demo ------------------------------------------------------------------------------------

void CAssist::OnDemoKey(CCardgame& table)
{
    const auto game = SolverGameOf(table);
    // Any running demo blocks a new one, on whichever table it plays.
    if (!game || table.m_gameOver || m_demoTable) return;
    const solver::Position position = SolverPosition(table);
    // One function handles both the kept result and the finished search, so the two paths give the
    // same answer.
    const auto decide = [this, &table](const solver::Result& result) {
        if (result.verdict == solver::Verdict::Winnable && !result.line.empty()) StartDemo(table, result.line);
        else if (result.verdict == solver::Verdict::Lost) table.SetNote("No demo: no move wins from here");
        else table.SetNote("No demo: this position is not proven winnable");
    };
    if (const solver::Result* known = Known(position)) {
        decide(*known);
        return;
    }
    table.SetNote("Thinking ...");
    StartSolve(table, position, HintBudget(*game), decide);
}

void CAssist::StartDemo(CCardgame& table, const std::vector<solver::Move>& line)
{
    m_demoTable = &table;
    // Copied, because the line passed in may belong to an entry of m_known, which can be emptied
    // while the demo plays.
    m_demoLine = line;
    m_demoStep = 0;
    // Its win does not enter the hi-score list.
    table.MarkAssisted();
    table.SetNote("Demo: any key or click stops it");
    if (table.IsWindow()) table.SetTimer(ID_DEMO_TIMER, 500);
}

void CAssist::StopDemo(CCardgame& table)
{
    // Does nothing for a table without the demo, so the demo of another table is left alone.
    if (m_demoTable != &table) return;
    m_demoTable = nullptr;
    m_demoLine.clear();
    m_demoStep = 0;
    if (table.IsWindow()) table.KillTimer(ID_DEMO_TIMER);
    if (table.m_cursor) table.m_cursor->ClearHint();
}

bool CAssist::StopDemoByPlayer(CCardgame& table)
{
    // While the demo makes its own move, input is not taken as the player's, so the move cannot
    // stop the demo that makes it.
    if (m_demoTable != &table || m_demoMoving) return false;
    StopDemo(table);
    table.SetNote("Demo stopped");
    return true;
}

void CAssist::DemoStep(CCardgame& table)
{
    // A tick while the demo's own move waits (the win message is open), or while a window the
    // player opened holds the table (the hi-score list, a message): nothing, the next tick goes on.
    if (m_demoMoving || platform::ModalWindowOpen()) return;
    if (m_demoTable != &table) {
        // A tick of a demo that has ended: the timer goes with it.
        if (table.IsWindow()) table.KillTimer(ID_DEMO_TIMER);
        return;
    }
    if (table.m_gameOver || m_demoStep >= m_demoLine.size()) {
        StopDemo(table);
        return;
    }
    const solver::Position position = SolverPosition(table);
    // The step is counted before the move is made, so no later tick can play the same move twice.
    const solver::Move move = m_demoLine[m_demoStep++];
    // The key and the undo count are taken before the move, to tell afterwards whether the table
    // took it.
    const std::string before = Key(position);
    const std::size_t undoBefore = table.m_undo.size();
    // The move as the keyboard makes it, through the table's own handlers: the cursor on the
    // card, a click, and for cards picked up a second click on the target.
    m_demoMoving = true;
    PointAt(table, position, move);
    table.Cursor().OnKeyDown(VK_SPACE, 0);
    if (table.m_cursor && table.m_cursor->IsHolding()) table.m_cursor->OnKeyDown(VK_SPACE, 0);
    m_demoMoving = false;
    // The table may have gone during the move, in which case TableGone has cleared m_demoTable; so
    // this test comes before the table is used again.
    if (m_demoTable != &table) return;
    // Any one sign is enough: the game ended, the undo count changed, or the position's key
    // differs. The key catches a change that leaves the undo count as it was.
    const bool moved = table.m_gameOver || table.m_undo.size() != undoBefore || Key(SolverPosition(table)) != before;
    // A refused move ends the demo, since the rest of the line assumes that it was made.
    if (table.m_gameOver || m_demoStep >= m_demoLine.size() || !moved) {
        StopDemo(table);
        if (!moved) table.SetNote("Demo stopped: the table did not take the move");
        return;
    }
    table.SetNote("Demo: move " + std::to_string(m_demoStep) + " of " + std::to_string(m_demoLine.size()) +
                  "; any key or click stops it");
}
