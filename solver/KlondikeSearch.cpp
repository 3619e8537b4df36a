#include "solver/KlondikeSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "solver/Klondike.h"
#include "solver/Search.h"

// The search walks the positions depth first, carrying out and undoing its moves on one compact
// table, and keeps the keys of every position it has entered in a transposition table that never
// evicts: a position met again has been searched already, or is on the current line.
//
// It runs twice. A guessing pass first prunes harder (no card back off a home, a run split only to
// send the card under it home, a column emptied only for a king that waits for one), with restarts
// in shuffled orders and a growing allowance of positions; it can only find wins, which most deals
// that can be won give up quickly. When it finds none, the exact search runs from the start.
//
// The exact search plays the moves of the table with the reductions below, none of which loses a
// win, after a check (4) that proves some tables lost before any search:
//
// 1. Stock clicks are not moves of their own. Clicks touch only the stock and the waste, and no
//    other move does except taking the waste's top card, so in a winning line the clicks can be
//    gathered in front of the next move that takes a waste card. The search's talon move is
//    "click until the waste's top is this card, then play it", one for each card that clicks
//    alone can bring up; the line spells out the clicks.
//    Between takings the stock and the waste together hold one fixed sequence (the waste bottom to
//    top, then the stock top to bottom): a turn and the pass back only move the boundary. Every
//    boundary on the cycle that starts with an empty waste can be reached from every other one by
//    clicks alone, so positions that differ only there share a key.
//
// 2. Aces and twos never leave a home, and a column's top card that is an ace, or a two whose ace
//    is home, goes home at once as the only move from that position. Why no win is lost: take any
//    winning line L and keep every ace and two that L takes off a home (or has not yet sent home
//    while we have) at home instead, calling them kept cards. In L a kept ace lies on top of a
//    column (nothing is ever built on an ace) and a kept two holds at most an ace (only an ace is
//    built on a two). Play L with these changes: a move of kept cards alone is left out; a run with
//    kept cards on top moves without them (its lowest card and the target's top card are the same
//    as in L, since nothing but kept cards lies on kept cards); an ace that L lays on a kept two
//    goes home instead (its suit has no home yet, and of four homes at most three are taken, so
//    an empty one is there) and is kept from then on; sending a kept card home is left out. Every
//    other move is L's own and stays legal: the other piles are as in L except that they lack the
//    kept cards on top, and a card a kept card uncovers is up already, which allows more, never
//    less (with Auto flip off it is turned when L turns it). The talon is untouched, since only
//    column cards are kept. The changed line is no longer than L, and shorter by one when it
//    starts with a card sent home at once; so from any position that can be won there is a line
//    that never takes an ace or a two off a home, and a forced move home shortens the shortest
//    such line, which is what lets the search play it alone.
//    The same argument, with the cards of every rank up to the lowest home's next card kept, shows
//    that no card is needed back off a home when every card of a lower rank is home: all that
//    could be built on it is home, so in L it holds only kept cards.
//    This does not hold for the waste: taking a card off it shifts which cards the three-card
//    turns bring up, so waste cards are never sent home at once. Nor does the rule "home once both
//    cards of the other colour one rank lower are home" hold alone when cards come back off the
//    homes: a line may take such a card back down and build on it.
//
// 2b. A card x of rank r (counted from 0 for the ace) is safe when both suits of the other colour
//    are home up to rank r-1 and the other suit of its own colour up to rank r-2. A safe column top
//    whose suit's home is at r goes home at once as the only move, and a safe card on top of its
//    home never comes back off it. Why no win is lost: let K be x's suit up to r, the other
//    colour's suits up to r-1 and the other suit of x's colour up to r-2. Every card of K but x
//    is home, and K is closed under building: what may lie on a card of K (the other colour, one
//    rank lower) is in K again (x's colour at r-2 or lower, the other colour at r-3 or lower). In
//    each suit K holds the cards from the ace up, so a home keeps its top card outside K as in the
//    line. Take a winning line L and keep every card of K at home, with the argument of rule 2:
//    in L cards of K lie on columns only under other cards of K, so moves of K cards alone are
//    left out, runs move without the K cards on top, and every other move is L's own. The line so
//    changed never takes a card of K off a home, is no longer than L, and when x starts on a
//    column it is shorter by one (L sends x home somewhere, and that move is left out). The sets of
//    several safe cards, and those of rule 2, joined are closed and at home in the same way. Like
//    rule 2 this is for column tops only: a waste card leaving the talon changes the turns.
//
// 3. With Auto flip off, a face-down column top is turned at once as the only move: a face-up card
//    takes every drop the face-down one takes (the table looks at its rank and colour either way)
//    and can be lifted besides, and any winning line turns it before it moves it.
//
// 4. Before the search, a table where some card can never leave its column is lost at once. Let S
//    be a set of column cards, none an ace or a king, each at or below the lowest face-up card of
//    its column, such that for every card X of S: the card one rank lower of X's suit lies in a
//    column and is in S or under a card of S, and both cards of the other colour one rank higher
//    lie in columns under cards of S. Then no card of S ever leaves its column. Suppose one does,
//    and take the first, X. Until then every card under X stayed face down, so X left as the
//    lowest card of the cards lifted: home, which needs the card below it home, but that card is
//    still in its column; onto a column top one rank higher, but both such cards still lie under
//    cards of S; or to an empty column, but X is no king. So a card of S never goes home. The
//    search finds the largest such S by striking out cards that fail the conditions until none
//    does; it is empty or the table is lost. Cards only leave the places that make S, so a table
//    the search reaches from one with S empty has S empty too: checking the start is enough.
//
// Positions that differ only in the order of the columns share a key: columns with the same cards
// (face down or not) are alike whatever their place, and empty columns are all alike. A king run
// is therefore never moved from the bottom of a column to an empty one, and of several empty
// columns only the first is offered.
//
// Keys are 128-bit hashes of that canonical form, not the form itself, which does not pack into
// 128 bits. Two different positions share a key with a chance of about n^2 / 2^128 for n stored
// positions: below 10^-22 for the table's largest size. Such a collision could prune a position
// unsearched and so report a winnable deal as lost. A line found is replayed with the reference rules
// before it is reported, so a win is never wrong.

namespace solver::klondike {

namespace {

constexpr int kColumns = 7;
constexpr int kMaxColumn = 64;
constexpr int kTurnCount = 3;
// The positions the guessing pass may expand before the exact search takes over.
constexpr std::uint64_t kGuessPositions = 10000;
constexpr int kGuessRestarts = 12;

std::uint64_t SplitMix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t Mix(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

// Zobrist numbers for a card at a height of a column, face down or up: two independent sets.
struct Zobrist {
    std::uint64_t z[2][kMaxColumn][52][2];
    Zobrist()
    {
        std::uint64_t state = 0x4b6c6f6e64696b65ULL;
        for (auto& set : z)
            for (auto& height : set)
                for (auto& card : height)
                    for (auto& side : card) side = SplitMix(state);
    }
};
const Zobrist g_zobrist;
const Zobrist& Z() { return g_zobrist; }

bool IsKing(int card) { return card % 13 == 12; }
bool Fits(int card, int onto) { return IsRed(card) != IsRed(onto) && card % 13 + 1 == onto % 13; }

struct Column {
    std::array<std::uint8_t, kMaxColumn> cards{};
    int len = 0;
    int hidden = 0;  // the bottom 'hidden' cards are face down
    std::uint64_t h1 = 0, h2 = 0;

    int Top() const { return cards[len - 1]; }
    bool TopUp() const { return len > hidden; }
    void Toggle(int at, int card, bool down)
    {
        h1 ^= Z().z[0][at][card][down];
        h2 ^= Z().z[1][at][card][down];
    }
    void Push(int card)
    {
        cards[len] = static_cast<std::uint8_t>(card);
        Toggle(len, card, false);
        ++len;
    }
    int Pop()
    {
        --len;
        const int card = cards[len];
        Toggle(len, card, len < hidden);
        return card;
    }
    // Turns the face-down top card up.
    void FlipTop()
    {
        --hidden;
        Toggle(len - 1, cards[len - 1], true);
        Toggle(len - 1, cards[len - 1], false);
    }
    void UnflipTop()
    {
        Toggle(len - 1, cards[len - 1], false);
        Toggle(len - 1, cards[len - 1], true);
        ++hidden;
    }
};

enum Kind : std::uint8_t { ColHome, ColCol, TalonHome, TalonCol, HomeCol, Turn };

struct IMove {
    Kind kind = ColHome;
    std::uint8_t from = 0;   // column, or the suit for HomeCol
    std::uint8_t to = 0;     // column
    std::uint8_t count = 0;  // cards of a column run
    std::uint8_t waste = 0;  // talon moves: the waste's size once the card to play is on top
};

struct Undo {
    bool flipped = false;
    std::uint8_t waste = 0;  // talon moves: the waste's size before
    std::uint8_t card = 0;   // the card that went home, or that left the talon
    std::uint8_t idx = 0;    // talon moves: the card's place in the first sequence
};

struct Frame {
    std::uint32_t begin, end, next;
    IMove move;  // the move that led here
    Undo undo;
};

class Searcher {
public:
    // The memory bound covers the table and the search's stack together; the table's own bound
    // counts its peak while it doubles.
    explicit Searcher(const Budget& budget)
        : m_limits(budget),
          m_table(budget.maxTableBytes - budget.maxTableBytes / 25),
          m_stackBytes(budget.maxTableBytes / 25)
    {
    }

    // Reads the position; false when it is not one the search can represent.
    bool Load(const Position& p);
    Result Run(const Position& start);

    enum class PassEnd { Won, Exhausted, Spent };
    // One depth-first search from the loaded position; 'strict' prunes on a guess, which may lose
    // wins but never claims one that is not there. Comes back to the loaded position unless won.
    PassEnd Pass(bool strict, std::uint64_t maxPositions);

private:
    bool Won() const { return m_homeCards == 52; }
    // Rule 4: whether some card can never leave its column.
    bool Stuck() const;
    // Rule 2b: whether card 'card' (on top of its home, or next for it) is safe, from the homes of
    // the other three suits.
    bool Safe(int card) const
    {
        const int suit = card / 13, rank = card % 13;
        // Clubs and spades are black, diamonds and hearts red: suit ^ 3 is the other suit of the
        // same colour, suit ^ 1 and suit ^ 2 the two of the other colour.
        return m_home[suit ^ 1] >= rank && m_home[suit ^ 2] >= rank && m_home[suit ^ 3] >= rank - 1;
    }
    Key128 KeyOf() const;
    void Generate(std::vector<IMove>& out) const;
    // The waste sizes at which clicks alone bring a card to the waste's top, in the clicks' order.
    int Reach(std::array<std::uint8_t, 64>& reach) const;
    Undo Do(const IMove& m);
    void Undo_(const IMove& m, const Undo& u);
    void AfterTake(Column& c, Undo& u)
    {
        if (m_autoFlip && c.len > 0 && c.hidden == c.len) {
            c.FlipTop();
            u.flipped = true;
        }
    }
    void RemoveTalon(int at)
    {
        m_mask &= ~(std::uint64_t{1} << m_talonIdx[at]);
        for (int i = at; i + 1 < m_talonLen; ++i) {
            m_talon[i] = m_talon[i + 1];
            m_talonIdx[i] = m_talonIdx[i + 1];
        }
        --m_talonLen;
    }
    void InsertTalon(int at, int card, int idx)
    {
        for (int i = m_talonLen; i > at; --i) {
            m_talon[i] = m_talon[i - 1];
            m_talonIdx[i] = m_talonIdx[i - 1];
        }
        m_talon[at] = static_cast<std::uint8_t>(card);
        m_talonIdx[at] = static_cast<std::uint8_t>(idx);
        m_mask |= std::uint64_t{1} << idx;
        ++m_talonLen;
    }
    std::vector<Move> LineOf(const Position& start) const;

    SearchLimits m_limits;
    KeyTable<Key128> m_table;
    std::size_t m_stackBytes;

    Column m_col[kColumns];
    int m_home[4] = {};
    int m_homeCards = 0;
    std::array<std::uint8_t, 52> m_talon{};
    std::array<std::uint8_t, 52> m_talonIdx{};  // each talon card's place in the first sequence
    int m_talonLen = 0;
    int m_waste = 0;
    std::uint64_t m_mask = 0;
    bool m_autoFlip = true;
    bool m_strict = false;
    bool m_shuffle = false;
    mutable std::uint64_t m_random = 0x853c49e6748fea9bULL;
    std::uint64_t NextRandom() const
    {
        m_random ^= m_random << 13;
        m_random ^= m_random >> 7;
        m_random ^= m_random << 17;
        return m_random;
    }

    std::vector<Frame> m_frames;
};

bool Searcher::Load(const Position& p)
{
    if (p.piles.size() != 13) return false;
    m_autoFlip = p.autoFlip;
    std::array<bool, 52> seen{};
    auto see = [&seen](int v) {
        if (v < 0 || v >= 52 || seen[v]) return false;
        return seen[v] = true;
    };
    const Pile& stock = p.piles[0];
    const Pile& waste = p.piles[1];
    if (stock.kind != PlaceKind::Stock || waste.kind != PlaceKind::Waste) return false;
    if (stock.cards.size() + waste.cards.size() > m_talon.size()) return false;
    m_talonLen = 0;
    for (const Card& c : waste.cards) m_talon[m_talonLen++] = c.value;
    for (auto it = stock.cards.rbegin(); it != stock.cards.rend(); ++it) m_talon[m_talonLen++] = it->value;
    m_waste = static_cast<int>(waste.cards.size());
    m_mask = 0;
    for (int i = 0; i < m_talonLen; ++i) {
        if (!see(m_talon[i])) return false;
        m_talonIdx[i] = static_cast<std::uint8_t>(i);
        m_mask |= std::uint64_t{1} << i;
    }
    for (int c = 0; c < kColumns; ++c) {
        const Pile& pile = p.piles[2 + c];
        if (pile.kind != PlaceKind::Column || pile.cards.size() >= kMaxColumn) return false;
        Column& col = m_col[c];
        col = Column{};
        // Face-down cards lie under the face-up ones, as on any table the game deals.
        int hidden = 0;
        while (hidden < static_cast<int>(pile.cards.size()) && pile.cards[hidden].faceDown) ++hidden;
        for (int j = hidden; j < static_cast<int>(pile.cards.size()); ++j)
            if (pile.cards[j].faceDown) return false;
        col.hidden = hidden;
        for (int j = 0; j < static_cast<int>(pile.cards.size()); ++j) {
            const int v = pile.cards[j].value;
            if (!see(v)) return false;
            col.cards[j] = static_cast<std::uint8_t>(v);
            col.Toggle(j, v, j < hidden);
        }
        col.len = static_cast<int>(pile.cards.size());
    }
    m_homeCards = 0;
    for (int h = 0; h < 4; ++h) m_home[h] = 0;
    for (int h = 0; h < 4; ++h) {
        const Pile& pile = p.piles[9 + h];
        if (pile.kind != PlaceKind::Home) return false;
        if (pile.cards.empty()) continue;
        const int suit = Suit(pile.cards[0].value);
        if (m_home[suit] != 0) return false;
        for (int j = 0; j < static_cast<int>(pile.cards.size()); ++j) {
            const int v = pile.cards[j].value;
            if (v != suit * 13 + j || !see(v)) return false;
        }
        m_home[suit] = static_cast<int>(pile.cards.size());
        m_homeCards += m_home[suit];
    }
    return true;
}

Key128 Searcher::KeyOf() const
{
    Key128 key;
    for (const Column& c : m_col) {
        key.lo += Mix(c.h1);
        key.hi += Mix(c.h2 ^ 0x5bd1e9955bd1e995ULL);
    }
    // A boundary on the cycle that starts from an empty waste is one position with all others on it.
    const int waste = (m_waste % kTurnCount == 0 || m_waste == m_talonLen) ? 0 : m_waste;
    const std::uint64_t homes = static_cast<std::uint64_t>(m_home[0] | m_home[1] << 4 | m_home[2] << 8 | m_home[3] << 12);
    key.lo += Mix(m_mask ^ (static_cast<std::uint64_t>(waste) << 56));
    key.hi += Mix((homes << 40) ^ Mix(m_mask + static_cast<std::uint64_t>(waste)));
    return key;
}

void Searcher::Generate(std::vector<IMove>& out) const
{
    // Forced moves first: a face-down top turned, an ace, a two whose ace is home, or in the exact
    // search a safe card (rule 2b) sent home. The guessing pass, which never takes a card back off
    // a home, leaves a safe card where it may take a waste card that has no other place.
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = m_col[c];
        if (col.len == 0) continue;
        if (!col.TopUp()) {
            out.push_back({Turn, static_cast<std::uint8_t>(c), 0, 0, 0});
            return;
        }
        const int top = col.Top();
        const int rank = top % 13;
        if (m_home[top / 13] == rank && (rank <= 1 || (!m_strict && Safe(top)))) {
            out.push_back({ColHome, static_cast<std::uint8_t>(c), 0, 1, 0});
            return;
        }
    }
    int firstEmpty = -1;
    for (int c = 0; c < kColumns; ++c)
        if (m_col[c].len == 0) {
            firstEmpty = c;
            break;
        }
    auto fitsColumn = [&](int card, int to) {
        const Column& t = m_col[to];
        if (t.len == 0) return to == firstEmpty && IsKing(card);
        return Fits(card, t.Top());
    };

    // Each group of moves below is tried in the order given; a restart of the guessing pass tries
    // each group in an order of its own.
    std::size_t group = out.size();
    auto endGroup = [&] {
        if (m_shuffle) {
            for (std::size_t i = out.size(); i > group + 1; --i) std::swap(out[i - 1], out[group + NextRandom() % (i - group)]);
        }
        group = out.size();
    };
    // Cards home.
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = m_col[c];
        if (col.len > 0 && col.TopUp() && m_home[col.Top() / 13] == col.Top() % 13)
            out.push_back({ColHome, static_cast<std::uint8_t>(c), 0, 1, 0});
    }
    // The cards clicks can bring to the waste's top, in the order the clicks bring them.
    std::array<std::uint8_t, 64> reach{};
    const int reached = Reach(reach);
    for (int i = 0; i < reached; ++i) {
        const int w = reach[i];
        const int card = m_talon[w - 1];
        if (m_home[card / 13] == card % 13)
            out.push_back({TalonHome, 0, 0, 1, static_cast<std::uint8_t>(w)});
    }
    endGroup();
    // Column runs that uncover a face-down card or empty their column. The guessing pass empties
    // a column only for a king that waits for one, on face-down cards or in the talon.
    bool kingWaits = !m_strict;
    for (int c = 0; c < kColumns && !kingWaits; ++c)
        kingWaits = m_col[c].hidden > 0 && m_col[c].TopUp() && IsKing(m_col[c].cards[m_col[c].hidden]);
    for (int i = 0; i < m_talonLen && !kingWaits; ++i) kingWaits = IsKing(m_talon[i]);
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = m_col[c];
        if (col.len == 0 || col.len == col.hidden) continue;
        const int i = col.hidden;
        if (i == 0 && !kingWaits) continue;
        if (i == 0 && m_col[c].len > 0 && IsKing(col.cards[0])) {
            // A king at the bottom: moving its run to an empty column changes nothing.
            for (int t = 0; t < kColumns; ++t)
                if (t != c && m_col[t].len > 0 && fitsColumn(col.cards[0], t))
                    out.push_back({ColCol, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(t),
                                   static_cast<std::uint8_t>(col.len), 0});
            continue;
        }
        for (int t = 0; t < kColumns; ++t)
            if (t != c && fitsColumn(col.cards[i], t))
                out.push_back({ColCol, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(t),
                               static_cast<std::uint8_t>(col.len - i), 0});
    }
    endGroup();
    // Waste cards onto columns.
    for (int i = 0; i < reached; ++i) {
        const int w = reach[i];
        const int card = m_talon[w - 1];
        for (int t = 0; t < kColumns; ++t)
            if (fitsColumn(card, t)) out.push_back({TalonCol, 0, static_cast<std::uint8_t>(t), 1, static_cast<std::uint8_t>(w)});
    }
    endGroup();
    // The other column runs: lifted from above the lowest face-up card. Each target's top takes
    // two cards at most, so the runs are found from the targets, by where those cards lie.
    std::array<std::int8_t, 52> column;
    std::array<std::int8_t, 52> height;
    column.fill(-1);
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = m_col[c];
        for (int i = col.hidden + 1; i < col.len; ++i) {
            // The guessing pass splits a run only to send the card it uncovers home.
            const int under = col.cards[i - 1];
            if (m_strict && m_home[under / 13] != under % 13) continue;
            column[col.cards[i]] = static_cast<std::int8_t>(c);
            height[col.cards[i]] = static_cast<std::int8_t>(i);
        }
    }
    auto offer = [&](int card, int t) {
        const int c = column[card];
        if (c < 0 || c == t) return;
        out.push_back({ColCol, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(t),
                       static_cast<std::uint8_t>(m_col[c].len - height[card]), 0});
    };
    for (int t = 0; t < kColumns; ++t) {
        const Column& target = m_col[t];
        if (target.len == 0) {
            if (t != firstEmpty) continue;
            for (int suit = 0; suit < 4; ++suit) offer(suit * 13 + 12, t);
            continue;
        }
        const int top = target.Top();
        const int rank = top % 13;
        if (rank == 0) continue;
        // The two suits of the other colour: clubs and spades under red, diamonds and hearts under black.
        const bool red = IsRed(top);
        offer((red ? 0 : 1) * 13 + rank - 1, t);
        offer((red ? 3 : 2) * 13 + rank - 1, t);
    }
    endGroup();
    // Cards back off the homes: threes and up, above the lowest home (rule 2), and not safe (rule
    // 2b); the guessing pass leaves them there.
    const int lowest = std::min({m_home[0], m_home[1], m_home[2], m_home[3]});
    for (int s = 0; s < 4 && !m_strict; ++s) {
        if (m_home[s] < 3 || m_home[s] <= lowest + 1) continue;
        const int card = s * 13 + m_home[s] - 1;
        if (Safe(card)) continue;
        for (int t = 0; t < kColumns; ++t)
            if (fitsColumn(card, t)) out.push_back({HomeCol, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(t), 1, 0});
    }
}

int Searcher::Reach(std::array<std::uint8_t, 64>& reach) const
{
    int reached = 0;
    std::array<bool, 53> seen{};
    int w = m_waste;
    while (m_talonLen > 0 && !seen[w]) {
        seen[w] = true;
        if (w > 0) reach[reached++] = static_cast<std::uint8_t>(w);
        w = w < m_talonLen ? std::min(w + kTurnCount, m_talonLen) : 0;
    }
    return reached;
}

Undo Searcher::Do(const IMove& m)
{
    Undo u;
    switch (m.kind) {
    case ColHome: {
        Column& c = m_col[m.from];
        const int card = c.Pop();
        u.card = static_cast<std::uint8_t>(card);
        ++m_home[card / 13];
        ++m_homeCards;
        AfterTake(c, u);
        break;
    }
    case ColCol: {
        Column& c = m_col[m.from];
        Column& t = m_col[m.to];
        const int base = c.len - m.count;
        for (int j = base; j < c.len; ++j) {
            const int card = c.cards[j];
            c.Toggle(j, card, false);
            t.Push(card);
        }
        c.len = base;
        AfterTake(c, u);
        break;
    }
    case TalonHome:
    case TalonCol: {
        u.waste = static_cast<std::uint8_t>(m_waste);
        const int at = m.waste - 1;
        const int card = m_talon[at];
        u.card = static_cast<std::uint8_t>(card);
        u.idx = m_talonIdx[at];
        RemoveTalon(at);
        m_waste = at;
        if (m.kind == TalonHome) {
            ++m_home[card / 13];
            ++m_homeCards;
        } else {
            m_col[m.to].Push(card);
        }
        break;
    }
    case HomeCol: {
        const int card = m.from * 13 + m_home[m.from] - 1;
        --m_home[m.from];
        --m_homeCards;
        m_col[m.to].Push(card);
        break;
    }
    case Turn:
        m_col[m.from].FlipTop();
        break;
    }
    return u;
}

void Searcher::Undo_(const IMove& m, const Undo& u)
{
    switch (m.kind) {
    case ColHome: {
        Column& c = m_col[m.from];
        if (u.flipped) c.UnflipTop();
        --m_home[u.card / 13];
        --m_homeCards;
        c.Push(u.card);
        break;
    }
    case ColCol: {
        Column& c = m_col[m.from];
        Column& t = m_col[m.to];
        if (u.flipped) c.UnflipTop();
        const int base = t.len - m.count;
        for (int j = base; j < t.len; ++j) {
            const int card = t.cards[j];
            t.Toggle(j, card, false);
            c.Push(card);
        }
        t.len = base;
        break;
    }
    case TalonHome:
    case TalonCol:
        if (m.kind == TalonHome) {
            --m_home[u.card / 13];
            --m_homeCards;
        } else {
            m_col[m.to].Pop();
        }
        InsertTalon(m.waste - 1, u.card, u.idx);
        m_waste = u.waste;
        break;
    case HomeCol: {
        m_col[m.to].Pop();
        ++m_home[m.from];
        ++m_homeCards;
        break;
    }
    case Turn:
        m_col[m.from].UnflipTop();
        break;
    }
}

// Whether every move of the line is one the table accepts and the line ends won.
bool Replays(Position p, const std::vector<Move>& line)
{
    for (const Move& m : line) {
        const auto legal = klondike::LegalMoves(p);
        if (std::find(legal.begin(), legal.end(), m) == legal.end()) return false;
        klondike::Apply(p, m);
    }
    return klondike::IsWon(p);
}

Searcher::PassEnd Searcher::Pass(bool strict, std::uint64_t maxPositions)
{
    m_strict = strict;
    m_table.Clear();
    m_frames.clear();
    std::vector<IMove> moves;
    moves.reserve(1024);
    m_table.Insert(KeyOf());
    std::uint64_t expanded = 1;
    if (!m_limits.Expand()) return PassEnd::Spent;
    Generate(moves);
    m_frames.push_back({0, static_cast<std::uint32_t>(moves.size()), 0, {}, {}});
    bool spent = false;
    while (!m_frames.empty()) {
        Frame& f = m_frames.back();
        if (f.next == f.end) {
            const IMove m = f.move;
            const Undo u = f.undo;
            moves.resize(f.begin);
            m_frames.pop_back();
            if (!m_frames.empty()) Undo_(m, u);
            continue;
        }
        const IMove m = moves[f.next++];
        const Undo u = Do(m);
        if (Won()) {
            m_frames.push_back({static_cast<std::uint32_t>(moves.size()), static_cast<std::uint32_t>(moves.size()),
                                0, m, u});
            return PassEnd::Won;
        }
        const auto outcome = m_table.Insert(KeyOf());
        if (outcome == KeyTable<Key128>::Outcome::Present) {
            Undo_(m, u);
            continue;
        }
        const std::uint32_t begin = static_cast<std::uint32_t>(moves.size());
        m_frames.push_back({begin, begin, begin, m, u});
        // A full table or stack cannot keep the exact search sound: it gives up. The guessing pass
        // only ends early.
        if (outcome == KeyTable<Key128>::Outcome::Full ||
            moves.capacity() * sizeof(IMove) + m_frames.capacity() * sizeof(Frame) > m_stackBytes) {
            if (!strict) m_limits.GiveUp();
            spent = true;
            break;
        }
        if (++expanded > maxPositions || !m_limits.Expand()) {
            spent = true;
            break;
        }
        Generate(moves);
        m_frames.back().end = static_cast<std::uint32_t>(moves.size());
    }
    if (!spent) return PassEnd::Exhausted;
    // Back to the loaded position.
    while (m_frames.size() > 1) {
        Undo_(m_frames.back().move, m_frames.back().undo);
        m_frames.pop_back();
    }
    m_frames.clear();
    return PassEnd::Spent;
}

bool Searcher::Stuck() const
{
    // Where each card lies: its column and height, or -1 for the talon and the homes.
    std::array<std::int8_t, 52> column, height;
    column.fill(-1);
    height.fill(-1);
    std::array<bool, 52> inS{};
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = m_col[c];
        for (int i = 0; i < col.len; ++i) {
            const int card = col.cards[i];
            column[card] = static_cast<std::int8_t>(c);
            height[card] = static_cast<std::int8_t>(i);
            inS[card] = i <= col.hidden && card % 13 != 0 && card % 13 != 12;
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        // The height of the highest card of S in each column: a card below it is covered.
        std::array<int, kColumns> highest;
        highest.fill(-1);
        for (int card = 0; card < 52; ++card)
            if (inS[card]) highest[column[card]] = std::max(highest[column[card]], static_cast<int>(height[card]));
        auto covered = [&](int card) { return column[card] >= 0 && height[card] < highest[column[card]]; };
        for (int card = 0; card < 52; ++card) {
            if (!inS[card]) continue;
            const int suit = card / 13, rank = card % 13;
            const int lower = card - 1;
            const bool lowerStays = column[lower] >= 0 && (inS[lower] || covered(lower));
            // The two suits of the other colour (suit ^ 1 and suit ^ 2, as in Safe).
            const bool noTarget = covered((suit ^ 1) * 13 + rank + 1) && covered((suit ^ 2) * 13 + rank + 1);
            if (!lowerStays || !noTarget) {
                inS[card] = false;
                changed = true;
            }
        }
    }
    return std::find(inS.begin(), inS.end(), true) != inS.end();
}

Result Searcher::Run(const Position& start)
{
    Result result;
    PassEnd end = PassEnd::Spent;
    if (Won()) {
        end = PassEnd::Won;
        m_frames.clear();
    } else if (Stuck()) {
        // Rule 4: no line wins; nothing to search.
        end = PassEnd::Exhausted;
        m_strict = false;
    } else {
        // First a short search that prunes on a guess: most deals that can be won are won there
        // quickly. It settles nothing when it finds no win; the exact search follows.
        // Restarts with fresh orders and growing allowances: a bad early choice in one order
        // buries the win under a subtree too big to search, and another order often avoids it.
        std::uint64_t allowance = kGuessPositions;
        for (int restart = 0; restart < kGuessRestarts && !m_limits.Exhausted(); ++restart) {
            m_shuffle = restart > 0;
            end = Pass(true, allowance);
            if (end != PassEnd::Spent) break;
            allowance += allowance / 2;
        }
        m_shuffle = false;
        if (end != PassEnd::Won && !m_limits.Exhausted()) end = Pass(false, ~std::uint64_t{0});
    }
    if (end == PassEnd::Won) {
        result.line = LineOf(start);
        result.verdict = Replays(start, result.line) ? Verdict::Winnable : Verdict::Unknown;
        if (result.verdict == Verdict::Unknown) result.line.clear();
    } else if (end == PassEnd::Exhausted && !m_strict) {
        result.verdict = Verdict::Lost;
    }
    m_limits.Finish(result);
    return result;
}

std::vector<Move> Searcher::LineOf(const Position& start) const
{
    std::vector<Move> line;
    Position p = start;
    auto homeOf = [&p](int card) {
        // The home that takes the card: the one its suit fills, or the first empty one for an ace.
        for (int h = 9; h < 13; ++h) {
            const auto& cards = p.piles[h].cards;
            if (card % 13 == 0 ? cards.empty() : !cards.empty() && cards.back().value + 1 == card) return h;
        }
        return 9;
    };
    auto play = [&](const Move& m) {
        line.push_back(m);
        klondike::Apply(p, m);
    };
    for (std::size_t i = 1; i < m_frames.size(); ++i) {
        const IMove& m = m_frames[i].move;
        switch (m.kind) {
        case ColHome: play(DragMove(2 + m.from, homeOf(p.piles[2 + m.from].cards.back().value), 1)); break;
        case ColCol: play(DragMove(2 + m.from, 2 + m.to, m.count)); break;
        case TalonHome:
        case TalonCol: {
            // Clicks until the waste holds the card on top; a whole cycle of them at most.
            for (int n = 0; n < 2 * 52 && static_cast<int>(p.piles[1].cards.size()) != m.waste; ++n) play(StockMove());
            if (p.piles[1].cards.empty()) return line;  // cannot happen: the search clicks as Apply does
            const int card = p.piles[1].cards.back().value;
            play(DragMove(1, m.kind == TalonHome ? homeOf(card) : 2 + m.to, 1));
            break;
        }
        case HomeCol: {
            const int card = m.from * 13 + [&] {
                for (int h = 9; h < 13; ++h) {
                    const auto& cards = p.piles[h].cards;
                    if (!cards.empty() && cards.back().value / 13 == m.from) return static_cast<int>(cards.size()) - 1;
                }
                return 0;
            }();
            int from = 9;
            for (int h = 9; h < 13; ++h)
                if (!p.piles[h].cards.empty() && p.piles[h].cards.back().value == card) from = h;
            play(DragMove(from, 2 + m.to, 1));
            break;
        }
        case Turn: play(TurnMove(2 + m.from)); break;
        }
    }
    return line;
}

}  // namespace

Result Search(const Position& position, const Budget& budget)
{
    Searcher searcher(budget);
    if (!searcher.Load(position)) {
        // Not a table the game can deal or reach (cards twice, face-down cards above face-up
        // ones, a home out of order): nothing is claimed.
        Result result;
        return result;
    }
    return searcher.Run(position);
}

}  // namespace solver::klondike
