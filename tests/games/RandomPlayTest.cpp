// Random play that checks itself: every game of the game table is driven through its view's own
// handlers with long seeded sequences of presses, moves, releases, double-clicks, Undo, New game,
// resizes, Auto flip and clock ticks, and after every event the table is checked:
//   - every card of the deal lies in exactly one pile (the deal's cards, no more, no fewer);
//   - no card is marked lifted while no drag is on, and a drag describes a card of the table;
//   - every card lies where its pile's layout puts it, inside the window's width (a row's fan
//     apart);
//   - the score changes only by what the game pays for one action, less the clock's penalty, or
//     by the time bonus of a won deal, and a new deal starts at 0;
//   - undoing back to the point where the undo list was last emptied gives that layout again:
//     the cards exactly, and their face-up and face-down marks too where the undo restores them
//     (no Auto flip and no turn without a record since then);
//   - the solver agrees with the table: every change of the table that a press, release or
//     double-click makes is one of the moves solver::LegalMoves offers for the table before it,
//     and solver::Apply of that move gives the table after it; and at every 20th event each move
//     the solver offers, made with the mouse on a copy of the table, is taken by the copy's
//     handlers and leads where solver::Apply says.
// A failure prints the game, the seed and the shortest event list found that still fails.
//
// By default each game plays for a short bounded time. For a long soak:
//   BREVANTO_RANDOM_PLAY_EVENTS=1000000   events per game (instead of the time bound)
//   BREVANTO_RANDOM_PLAY_SECONDS=30       seconds per game
//   BREVANTO_RANDOM_PLAY_SEED=N           the first run's seed (each run takes the next)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/MainFrame.h"
#include "app/TableSize.h"
#include "games/SolverPosition.h"
#include "games/Spider.h"
#include "platform/Resources.h"
#include "res/resource.h"
#include "tests/games/SolverMoves.h"
#include "tests/games/TableDriver.h"

using namespace gamestest;

namespace {

// What a game pays, from its rules: the points one action can earn (besides 0), and whether
// every turn of a face-down card goes on the undo list, so that undoing restores the marks.
struct GameRules {
    UINT id;
    const char* name;
    std::vector<int> gains;
    bool turnsRecorded;
};

const GameRules kRules[] = {
    {ID_VIEW_KLONDIKE, "Klondike", {5, 10}, true},
    // A press on a face-down top card turns it for 5 points without an undo record.
    {ID_VIEW_CRUEL, "Cruel", {5, 10}, false},
    {ID_VIEW_GOLF, "Golf", {10}, true},
    {ID_VIEW_SPIDER, "Spider", {5}, true},
    {ID_VIEW_FREECELL, "Freecell", {10}, true},
};

void PrintTo(const GameRules& rules, std::ostream* os) { *os << rules.name; }

// The largest bonus a won deal earns (after 0 seconds).
constexpr int kMaxBonus = 5000;
// The window never lets its table become smaller than every game can be played on.
CSize SmallestTable()
{
    return MinimumTableSize({theApp.m_cardWidth, theApp.m_cardHeight, theApp.m_stepFaceUp, theApp.m_stepFaceDown,
                             theApp.m_stepRow});
}

enum class Kind { Press, Move, Release, DoubleClick, Undo, NewGame, Resize, Tick, AutoFlip, UndoAll };

struct Event {
    Kind kind;
    CPoint point;         // Press, Move, Release, DoubleClick; Resize: the new client size
    DWORD elapse = 0;     // ms that pass before the event
    unsigned choice = 0;  // the answer to a dialog the event may open
};

std::string Describe(const Event& e)
{
    std::ostringstream os;
    static const char* const names[] = {"press", "move", "release", "double-click", "undo",
                                        "new game", "resize", "tick", "auto flip", "undo all"};
    os << "+" << e.elapse << "ms " << names[static_cast<int>(e.kind)];
    switch (e.kind) {
    case Kind::Press:
    case Kind::Move:
    case Kind::Release:
    case Kind::DoubleClick:
        os << " (" << e.point.x << "," << e.point.y << ")";
        break;
    case Kind::Resize:
        os << " " << e.point.x << "x" << e.point.y;
        break;
    default:
        break;
    }
    return os.str();
}

// One card as the layout sees it.
struct CardState {
    int value;
    bool faceDown;
    bool operator==(const CardState&) const = default;
};
using Layout = std::vector<std::vector<CardState>>;  // by pile, bottom first

Layout LayoutOf(CCardgame& view)
{
    Layout layout;
    for (auto& pile : view.m_piles) {
        layout.emplace_back();
        for (auto& card : pile->m_cards) layout.back().push_back({card->m_value, card->IsFaceDown()});
    }
    return layout;
}

std::string LayoutText(const Layout& layout)
{
    std::ostringstream os;
    for (size_t p = 0; p < layout.size(); ++p) {
        os << "  pile " << p << ":";
        for (const auto& c : layout[p]) os << " " << c.value << (c.faceDown ? "*" : "");
        os << "\n";
    }
    return os.str();
}

std::multiset<int> CardsOf(CCardgame& view)
{
    std::multiset<int> cards;
    for (auto& pile : view.m_piles)
        for (auto& card : pile->m_cards) cards.insert(card->m_value);
    return cards;
}

// The clock's penalty as it may come with a status-line refresh.
int Penalised(int score) { return score <= 2 ? 0 : score - 2; }

// One game played from a seed through a list of events; Run returns the first broken invariant.
class Player {
public:
    Player(const GameRules& rules, unsigned seed) : m_rules(rules), m_seed(seed) {}

    std::optional<std::string> Run(const std::vector<Event>& events)
    {
        platform::testing::InstallModalScript();
        platform::testing::SetTickCount(m_tick);
        CPile::SeedShufflesFrom(m_seed);
        theApp.m_bAutoFlip = TRUE;
        QueueDialogAnswer(m_seed);
        std::unique_ptr<CCardgame> view(
            dynamic_cast<CCardgame*>(GameViewClass(m_rules.id)->CreateObject()));
        if (!view) return "the game's view class makes no table";
        if (!view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST)) return "the view was not created";
        m_view = view.get();
        // The copy the solver's moves are tried on, dealt without the suit dialog so that it takes
        // no answer meant for the table.
        CSpider::PresetSuitChoice(0);
        std::unique_ptr<CCardgame> copy(dynamic_cast<CCardgame*>(GameViewClass(m_rules.id)->CreateObject()));
        CSpider::PresetSuitChoice(-1);
        if (!copy->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST)) return "the copy was not created";
        m_copy = copy.get();
        Paint();
        StartSegment(true);
        std::optional<std::string> failure = Check(nullptr, m_view->m_score);
        for (size_t i = 0; i < events.size() && !failure; ++i) {
            failure = Play(events[i]);
            if (failure) *failure = "after event " + std::to_string(i + 1) + " (" + Describe(events[i]) + "): " + *failure;
        }
        m_view = nullptr;
        m_copy = nullptr;
        view.reset();
        copy.reset();
        platform::testing::RemoveModalScript();
        platform::testing::ClearShownModals();
        return failure;
    }

private:
    // A dialog that an event opens (Spider's suit choice at a deal) takes a choice of its radio
    // buttons and OK, or is left open and ends as with Escape.
    void QueueDialogAnswer(unsigned choice)
    {
        // The answer of the last event, if no dialog took it, gives way to this event's. It is
        // the only answer ever queued: message boxes pass it by and take their default (No to
        // "Start new game?").
        if (platform::testing::PendingAnswerCount() > 0) {
            platform::testing::RemoveModalScript();
            platform::testing::InstallModalScript();
        }
        platform::testing::AnswerDialog([choice](CDialog& dlg) {
            const platform::DialogDesc* desc = platform::FindDialog(dlg.GetTemplateId());
            if (!desc || choice % 5 == 0) return;
            std::vector<int> radios;
            for (const auto& c : desc->controls)
                if (c.kind == platform::ControlKind::RadioButton) radios.push_back(c.id);
            if (!radios.empty()) dlg.ClickButton(radios[choice % radios.size()]);
            dlg.ClickButton(IDOK);
        });
    }

    // What a paint does to the table: lays out every pile and draws it (Auto flip turns the
    // uncovered column cards up as they are drawn).
    void Paint()
    {
        CDC dc;
        m_view->OnDraw(&dc);
    }

    // The undo list has just been emptied, or a deal begins: its layout is where a full undo
    // has to come back to.
    void StartSegment(bool newDeal)
    {
        m_start = LayoutOf(*m_view);
        if (newDeal) m_deck = CardsOf(*m_view);
        m_marksRestorable = !theApp.m_bAutoFlip && m_rules.turnsRecorded;
    }

    void Dispatch(MsgKind kind, CPoint p) { m_view->DispatchPoint(kind, 0, p); }

    std::optional<std::string> Play(const Event& e)
    {
        m_tick += e.elapse;
        platform::testing::SetTickCount(m_tick);
        QueueDialogAnswer(e.choice);
        const int scoreBefore = m_view->m_score;
        const BOOL overBefore = m_view->m_gameOver;
        const size_t undoBefore = m_view->m_undo.size();
        const Layout before = LayoutOf(*m_view);
        const solver::Position positionBefore = SolverPosition(*m_view);
        switch (e.kind) {
        case Kind::Press:
            Dispatch(MsgKind::LButtonDown, e.point);
            break;
        case Kind::Move:
            Dispatch(MsgKind::MouseMove, e.point);
            break;
        case Kind::Release:
            Dispatch(MsgKind::LButtonUp, e.point);
            break;
        case Kind::DoubleClick:
            // The second press of a quick double-click, as the window delivers it.
            Dispatch(MsgKind::LButtonDblClk, e.point);
            break;
        case Kind::Undo:
            m_view->OnCmdMsg(ID_GAME_UNDO, nullptr);
            break;
        case Kind::NewGame:
            m_view->OnCmdMsg(ID_GAME_NEW, nullptr);
            break;
        case Kind::Resize:
            m_view->MoveWindow(CRect(0, 0, e.point.x, e.point.y));
            m_view->NotifyClientSize();
            break;
        case Kind::Tick:
            m_view->DispatchTimer(ID_CLOCK_TIMER);
            break;
        case Kind::AutoFlip:
            theApp.m_bAutoFlip = !theApp.m_bAutoFlip;
            if (theApp.m_bAutoFlip) m_marksRestorable = false;
            break;
        case Kind::UndoAll:
            // Back to where the undo list was last emptied, one Undo at a time, each checked.
            for (size_t n = m_view->m_undo.size(); n > 0 && !m_view->m_undo.empty(); --n) {
                const int score = m_view->m_score;
                m_view->OnCmdMsg(ID_GAME_UNDO, nullptr);
                Paint();
                if (auto failure = Check(&e, score)) return "undo all: " + *failure;
            }
            return CheckBackAtStart();
        }
        // A posted command (a double-click's new deal) runs after the event.
        QCoreApplication::processEvents();
        Paint();

        if (auto failure = Check(&e, scoreBefore, overBefore)) return failure;
        const bool pointer = e.kind == Kind::Press || e.kind == Kind::Move || e.kind == Kind::Release ||
                             e.kind == Kind::DoubleClick;
        if (pointer && !overBefore && CardsOf(*m_view) == m_deck)
            if (auto failure = CheckSolverMove(positionBefore)) return failure;
        if (++m_events % 20 == 0 && !m_view->m_dragging && !m_view->m_gameOver)
            if (auto failure = CheckSolverMoves()) return failure;
        if (e.kind == Kind::Undo && undoBefore > 0 && m_view->m_undo.empty()) return CheckBackAtStart();
        // A new deal, a redeal, a row deal or a won deal empties the undo list.
        const bool newDeal = e.kind == Kind::NewGame || (m_view->m_undo.empty() && CardsOf(*m_view) != m_deck);
        if (newDeal || (undoBefore > 0 && m_view->m_undo.empty()) || (m_view->m_undo.empty() && before != LayoutOf(*m_view)))
            StartSegment(newDeal);
        return std::nullopt;
    }

    // A change of the table by a pointer event is a move the solver knows, leading where it says.
    std::optional<std::string> CheckSolverMove(const solver::Position& before)
    {
        const solver::Position after = SolverPosition(*m_view);
        if (after == before) return std::nullopt;
        for (const solver::Move& move : solver::LegalMoves(before)) {
            solver::Position applied = before;
            solver::Apply(applied, move);
            if (applied == after) return std::nullopt;
        }
        return std::string("the table made a move that is none of the solver's moves, from\n") + PositionText(before) +
               "to\n" + PositionText(after);
    }

    // Every move the solver offers here, made with the mouse on a copy of the table, is taken and
    // leads where the solver says.
    std::optional<std::string> CheckSolverMoves()
    {
        const solver::Position before = SolverPosition(*m_view);
        for (const solver::Move& move : solver::LegalMoves(before)) {
            auto from = m_view->m_piles.begin();
            for (auto& pile : m_copy->m_piles) testsupport::SetPileText(*pile, testsupport::PileText(**from++));
            m_copy->ClearUndo();
            m_copy->m_gameOver = FALSE;
            PaintTable(*m_copy);
            CMouseMoves<CCardgame> mouse(*m_copy);
            const std::string why = PlaySolverMove(*m_copy, mouse, move);
            if (!why.empty()) return "the solver's move " + solver::DescribeMove(before, move) + ": " + why;
            QCoreApplication::processEvents();
            PaintTable(*m_copy);
            solver::Position expected = before;
            solver::Apply(expected, move);
            const solver::Position found = SolverPosition(*m_copy);
            if (found != expected)
                return "the solver's move " + solver::DescribeMove(before, move) + " made with the mouse from\n" +
                       PositionText(before) + "gave\n" + PositionText(found) + "where the solver has\n" +
                       PositionText(expected);
        }
        return std::nullopt;
    }

    std::optional<std::string> CheckBackAtStart()
    {
        Layout now = LayoutOf(*m_view);
        Layout start = m_start;
        if (!m_marksRestorable)
            for (Layout* l : {&now, &start})
                for (auto& pile : *l)
                    for (auto& c : pile) c.faceDown = false;
        if (now != start)
            return "undoing every move did not give back the layout where the undo list was emptied\nexpected:\n" +
                   LayoutText(m_start) + "found:\n" + LayoutText(LayoutOf(*m_view));
        return std::nullopt;
    }

    std::optional<std::string> Check(const Event* e, int scoreBefore, BOOL overBefore = FALSE)
    {
        CCardgame& v = *m_view;
        // Every card of the deal in exactly one pile.
        const std::multiset<int> cards = CardsOf(v);
        const bool newDeal = e && e->kind == Kind::NewGame;
        if (!newDeal && e && cards != m_deck) {
            // A new deal may also come from the game itself (a won deal that the player wants
            // again); its cards are a whole deck again, the size of the first.
            if (!(v.m_undo.empty() && v.m_score == 0 && cards.size() == m_deck.size()))
                return "the cards on the table are not the deal's: " + std::to_string(cards.size()) + " cards, " +
                       std::to_string(m_deck.size()) + " dealt\n" + LayoutText(LayoutOf(v));
        }
        if (newDeal && !m_deck.empty() && cards.size() != m_deck.size())
            return "a new deal holds " + std::to_string(cards.size()) + " cards, not " + std::to_string(m_deck.size());

        // Lifted marks and the drag.
        bool pickFound = false;
        for (auto& pile : v.m_piles) {
            for (auto& card : pile->m_cards) {
                if (!v.m_dragging && card->IsLifted())
                    return "card " + std::to_string(card->m_value) + " is marked lifted while no drag is on";
                if (card.get() == v.m_pick.m_card && pile.get() == v.m_pick.m_pile) pickFound = true;
            }
        }
        if (v.m_dragging && !pickFound) return "a drag is on but its card is not on its pile";

        // The layout: each card where its pile puts it, within the window's width.
        CRect client;
        v.GetClientRect(&client);
        for (auto& pile : v.m_piles) {
            if (pile->m_rect.left < 0 || pile->m_rect.top < 0)
                return "a pile lies at (" + std::to_string(pile->m_rect.left) + "," + std::to_string(pile->m_rect.top) + ")";
            for (auto& card : pile->m_cards) {
                const CRect& r = card->m_rect;
                if (r.Width() != theApp.m_cardWidth || r.Height() != theApp.m_cardHeight)
                    return "card " + std::to_string(card->m_value) + " is not card-sized";
                if (r.left < pile->m_rect.left || r.top < pile->m_rect.top)
                    return "card " + std::to_string(card->m_value) + " lies outside its pile";
                // A row's fan may run on to the right (Spider's completed runs); its place may not.
                const bool fanned = pile->m_kind == PILE_ROW && card != pile->m_cards.front();
                if (!fanned && r.right > client.right)
                    return "card " + std::to_string(card->m_value) + " reaches x " + std::to_string(r.right) +
                           " in a window " + std::to_string(client.Width()) + " wide";
            }
            if (!pile->m_cards.empty() && pile->m_cards.front()->m_rect.TopLeft() != pile->m_rect.TopLeft())
                return "a pile's first card is not at the pile's place";
        }

        // The score.
        if (e && !newDeal) {
            const int now = v.m_score;
            std::vector<int> allowed;
            auto add = [&](int s) {
                allowed.push_back(s);
                allowed.push_back(Penalised(s));
            };
            add(scoreBefore);
            for (int g : m_rules.gains) add(scoreBefore + g);
            bool ok = std::find(allowed.begin(), allowed.end(), now) != allowed.end();
            // A won deal adds the time bonus; a deal the game starts again begins at 0.
            if (!ok && v.m_gameOver && !overBefore)
                for (int s : allowed)
                    if (now >= s && now <= s + kMaxBonus) ok = true;
            if (!ok && now == 0 && v.m_undo.empty() && !v.m_gameOver) ok = true;
            if (!ok) return "the score went from " + std::to_string(scoreBefore) + " to " + std::to_string(now);
        }
        if (newDeal && v.m_score != 0 && !v.m_gameOver && CardsOf(v) != m_deck)
            return "a new deal starts with score " + std::to_string(v.m_score);
        return std::nullopt;
    }

    const GameRules& m_rules;
    unsigned m_seed;
    DWORD m_tick = 1000000;
    CCardgame* m_view = nullptr;
    CCardgame* m_copy = nullptr;
    long m_events = 0;
    Layout m_start;
    std::multiset<int> m_deck;
    bool m_marksRestorable = false;
};

// What the player does in one go: a drag, a click, a double-click (each as the window sends it),
// a stray press, move or release (a release that a menu took, a press that never got its own),
// a command, a resize, a tick.
using Action = std::vector<Event>;

std::vector<Event> Flatten(const std::vector<Action>& actions)
{
    std::vector<Event> events;
    for (const Action& a : actions) events.insert(events.end(), a.begin(), a.end());
    return events;
}

// A random sequence of at least count events. Points fall mostly on cards (the visible strip of
// a card, a pile's top, a pile's empty place) and some anywhere in or around the window.
std::vector<Action> RandomActions(const GameRules& rules, unsigned seed, size_t count)
{
    std::mt19937 rng(seed * 2654435761u + rules.id);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    // The card places are taken from a table dealt from the same seed: the places repeat from deal
    // to deal, so they stay good targets as the game goes on.
    std::vector<CPoint> targets;
    {
        platform::testing::InstallModalScript();
        CPile::SeedShufflesFrom(seed);
        std::unique_ptr<CCardgame> view(dynamic_cast<CCardgame*>(GameViewClass(rules.id)->CreateObject()));
        if (view && view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST)) {
            LayoutAll(*view);
            for (auto& pile : view->m_piles) {
                targets.push_back(TopPoint(*view, pile.get()));
                targets.push_back({pile->m_rect.left + 5, pile->m_rect.top + 5});
                for (auto& card : pile->m_cards) targets.push_back(CardPoint(card.get()));
                // Where a column grows to.
                for (int k = 1; k < 14; ++k)
                    targets.push_back({pile->m_rect.left + 20, pile->m_rect.top + 10 + k * theApp.m_stepFaceUp});
            }
        }
        platform::testing::RemoveModalScript();
        platform::testing::ClearShownModals();
    }
    CSize size(800, 600);
    auto point = [&]() -> CPoint {
        if (!targets.empty() && pick(10) < 8) {
            CPoint p = targets[static_cast<size_t>(pick(static_cast<int>(targets.size())))];
            // The table follows the window's width: scale the place with it.
            return {p.x * size.cx / 800 + pick(7) - 3, p.y + pick(7) - 3};
        }
        return {pick(size.cx + 40) - 20, pick(size.cy + 40) - 20};
    };
    auto elapse = [&] { return static_cast<DWORD>(pick(10) == 0 ? pick(12000) : pick(400)); };

    std::vector<Action> actions;
    size_t total = 0;
    while (total < count) {
        Action events;
        const int r = pick(1000);
        const unsigned choice = static_cast<unsigned>(rng());
        if (r < 300) {  // a drag
            events.push_back({Kind::Press, point(), elapse(), choice});
            const CPoint to = point();
            const int steps = 1 + pick(3);
            for (int s = 1; s <= steps; ++s) {
                const CPoint from = events.back().point;
                events.push_back({Kind::Move, {from.x + (to.x - from.x) * s / steps, from.y + (to.y - from.y) * s / steps},
                                  static_cast<DWORD>(pick(50)), choice});
            }
            if (pick(20) != 0) events.push_back({Kind::Release, to, static_cast<DWORD>(pick(50)), choice});
        } else if (r < 550) {  // a click
            const CPoint p = point();
            events.push_back({Kind::Press, p, elapse(), choice});
            events.push_back({Kind::Release, p, static_cast<DWORD>(pick(100)), choice});
        } else if (r < 680) {  // a double-click
            const CPoint p = point();
            events.push_back({Kind::Press, p, elapse(), choice});
            events.push_back({Kind::Release, p, static_cast<DWORD>(pick(100)), choice});
            events.push_back({Kind::DoubleClick, p, static_cast<DWORD>(pick(100)), choice});
            events.push_back({Kind::Release, p, static_cast<DWORD>(pick(100)), choice});
        } else if (r < 740) {  // stray events; a double-click never comes without its first click
            const Kind stray[] = {Kind::Press, Kind::Move, Kind::Release};
            events.push_back({stray[pick(3)], point(), elapse(), choice});
        } else if (r < 850) {
            events.push_back({Kind::Undo, {}, elapse(), choice});
        } else if (r < 890) {
            events.push_back({Kind::Tick, {}, static_cast<DWORD>(pick(15000)), choice});
        } else if (r < 905) {
            events.push_back({Kind::UndoAll, {}, elapse(), choice});
        } else if (r < 925) {
            events.push_back({Kind::NewGame, {}, elapse(), choice});
        } else if (r < 960) {
            const CSize smallest = SmallestTable();
            size = pick(3) == 0 ? CSize(smallest.cx + pick(70), smallest.cy + pick(60))
                                : CSize(smallest.cx + pick(700), smallest.cy + pick(700));
            events.push_back({Kind::Resize, {size.cx, size.cy}, elapse(), choice});
        } else {
            events.push_back({Kind::AutoFlip, {}, elapse(), choice});
        }
        total += events.size();
        actions.push_back(std::move(events));
    }
    return actions;
}

// The shortest list found that still fails: drops chunks of whole actions, halving the chunk size,
// so that what is left is input that the window can send.
std::vector<Action> Shrink(const GameRules& rules, unsigned seed, std::vector<Action> actions)
{
    auto fails = [&](const std::vector<Action>& list) { return Player(rules, seed).Run(Flatten(list)).has_value(); };
    for (size_t chunk = actions.size() / 2; chunk >= 1; chunk /= 2) {
        for (size_t at = 0; at < actions.size();) {
            std::vector<Action> shorter(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(at));
            const size_t end = std::min(actions.size(), at + chunk);
            shorter.insert(shorter.end(), actions.begin() + static_cast<std::ptrdiff_t>(end), actions.end());
            if (fails(shorter))
                actions = std::move(shorter);
            else
                at += chunk;
        }
    }
    return actions;
}

long EnvNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    return std::strtol(text, nullptr, 10);
}

class RandomPlay : public ::testing::TestWithParam<GameRules> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scores.isValid());
        // A won deal meets ten unbeatable entries and asks "Start new game?"; nothing is saved.
        theApp.m_dataDir = m_scores.path().toStdString() + "/";
        m_table.FillUnbeatable();
    }
    void TearDown() override { theApp.m_bAutoFlip = m_autoFlip; }

    SeamGuard m_seams;
    QTemporaryDir m_scores;
    HiScoreTableGuard m_table{theApp.m_hiScoreTables[GetParam().id - ID_VIEW_KLONDIKE]};
    BOOL m_autoFlip = theApp.m_bAutoFlip;
};

TEST_P(RandomPlay, EveryEventKeepsTheTableWhole)
{
    const GameRules& rules = GetParam();
    if (!GameViewClass(rules.id)) GTEST_SKIP() << rules.name << " is not in this build yet";

    const long wantedEvents = EnvNumber("BREVANTO_RANDOM_PLAY_EVENTS", 0);
    const long seconds = EnvNumber("BREVANTO_RANDOM_PLAY_SECONDS", 2);
    unsigned seed = static_cast<unsigned>(EnvNumber("BREVANTO_RANDOM_PLAY_SEED", 1));
    constexpr size_t kRunLength = 3000;

    const auto start = std::chrono::steady_clock::now();
    long played = 0;
    int runs = 0;
    for (;; ++seed, ++runs) {
        if (wantedEvents > 0 ? played >= wantedEvents
                             : std::chrono::steady_clock::now() - start >= std::chrono::seconds(seconds))
            break;
        const std::vector<Action> actions = RandomActions(rules, seed, kRunLength);
        const std::vector<Event> events = Flatten(actions);
        if (auto failure = Player(rules, seed).Run(events)) {
            const std::vector<Event> shortest = Flatten(Shrink(rules, seed, actions));
            std::ostringstream os;
            os << rules.name << ", seed " << seed << " (BREVANTO_RANDOM_PLAY_SEED=" << seed << "): "
               << Player(rules, seed).Run(shortest).value_or(*failure) << "\nshortest failing events ("
               << shortest.size() << " of " << events.size() << "):\n";
            for (const Event& e : shortest) os << "  " << Describe(e) << "\n";
            FAIL() << os.str();
        }
        played += static_cast<long>(events.size());
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ random play ] %s: %ld events in %d runs from seed %u, %.1f s\n", rules.name, played, runs,
                seed - runs, took);
    EXPECT_GT(played, 0);
}

INSTANTIATE_TEST_SUITE_P(Games, RandomPlay, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<GameRules>& info) { return std::string(info.param.name); });

}  // namespace
