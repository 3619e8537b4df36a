#include "solver/CruelSearch.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "solver/Cruel.h"
#include "solver/Search.h"

namespace solver::cruel {

// What the search relies on, and why none of it loses a win:
//
// - Face-down marks are left out. A face-down card may be built on like a face-up one, and the
//   only thing its mark forbids is lifting it; with Auto flip off a press turns it at no cost
//   (the turn takes nothing away: every move that was legal stays legal). So a line of the game
//   played with every card face up can be played on the table by turning each face-down card
//   just before it is lifted, and every line of the table is, without its turns, a line of the
//   face-up game: the two are won or lost alike. The line handed back has those turns put in.
// - The homes are known by what they hold, not by where they stand: four homes that take the
//   same cards by the same rules and count alike for the win are interchangeable, so a home is
//   a suit's height (an ace on no home is height 0 and leaves a home empty) and a move of an ace
//   from one empty home to another changes nothing the rules can see. The line names the real
//   home piles again.
// - The columns keep their order, empty ones included: the redeal reads them in table order, so
//   two tables whose columns are the same in another order are different positions.
// - A card taken back off a home is only ever played right before a redeal, after other such
//   cards or none: right after one, the search offers nothing but more of them and the redeal.
//   Such a card x can take no card but x - 1, which lies on the home under it, so it serves
//   only as a card more in the redeal's order. In a line that wins, a card x brought back and
//   left until the next redeal can be brought back just before it instead: until then its
//   column's top stays x + 1 (or the column stays empty for a king), its home's top stays x,
//   and every move in between stays legal (x + 1 on top or an empty column allows what x on
//   top did, and the home took nothing that x on the column left it); the redeal then reads the
//   same cards. A card brought back that goes home again before any redeal, or that no redeal
//   follows, is left where it was; a king brought back and then moved to another empty column
//   is brought back there. Which steps are right after such a card is part of the key.
// - Every other move of the table is searched: a lone king from one empty column to another,
//   a redeal whenever it lays the cards out differently. Depth-first
//   search with a set of every position met is plain reachability: when it ends without the
//   budget running out and without a win, no won table can be reached. The redeal's cycles end
//   there too, since a position is entered only once.
// - The set keeps 128-bit keys of a hash of the position (the cards of each column by depth, and
//   each suit's home height): a table does not pack into 128 bits without loss. Two positions
//   share a key by chance with a probability of about n^2 / 2^129 for n positions met, below
//   1e-24 for the largest searches the memory bound allows; only such a chance collision could
//   skip a position wrongly.
// - Quick passes come first and prune without proof (a card home at once, no card back off a
//   home, no lone king moved, a bound on the redeals and on the positions): a line they find is
//   a real win, but a quick pass that finds none proves nothing, so only the exact pass ever
//   says lost.
// - The search gives up, with the verdict unknown, when the position or time budget ends, when
//   the stop request comes, and when the set or the path would pass the memory bound (the set
//   takes seven eighths of it, the path of the depth-first search the rest).

namespace {

constexpr int kColumns = 12;
constexpr int kDeckSize = 52;
constexpr int kFirstColumn = 1;  // pile index of column 1 (the deal place is 0)
constexpr int kFirstHome = 13;

std::uint64_t Mix(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The key of one card at one depth of one column, or of a suit's home at one height (card 52 +
// suit, column 12).
Key128 Term(int card, int column, int depth)
{
    const std::uint64_t x = (static_cast<std::uint64_t>(card) * 13 + column) * 64 + depth + 1;
    return {Mix(x * 0x9e3779b97f4a7c15ULL), Mix((x + 0x632be59bd9b4e019ULL) * 0xd1b54a32d192ed03ULL)};
}

// The terms of every card at every depth of every column, made once.
const std::vector<Key128>& CardTerms()
{
    static const std::vector<Key128> terms = [] {
        std::vector<Key128> t(kDeckSize * kColumns * kDeckSize);
        for (int card = 0; card < kDeckSize; ++card)
            for (int column = 0; column < kColumns; ++column)
                for (int depth = 0; depth < kDeckSize; ++depth)
                    t[(card * kColumns + column) * kDeckSize + depth] = Term(card, column, depth);
        return t;
    }();
    return terms;
}

void Toggle(Key128& key, const Key128& term)
{
    key.lo ^= term.lo;
    key.hi ^= term.hi;
}

enum class Kind : std::uint8_t { ColumnToHome, ColumnToColumn, HomeToColumn, Redeal };

struct Step {
    Kind kind = Kind::Redeal;
    std::uint8_t from = 0;  // a column, or the suit of a home
    std::uint8_t to = 0;    // a column, or the suit of the card sent home
};

struct Table {
    const Key128* terms = CardTerms().data();
    std::array<std::array<std::uint8_t, kDeckSize>, kColumns> cards{};
    std::array<std::uint8_t, kColumns> height{};
    std::array<std::uint8_t, 4> home{};  // cards of each suit on the homes
    int homeCards = 0;
    Key128 key;

    std::uint8_t Top(int column) const { return cards[column][height[column] - 1]; }

    const Key128& CardTerm(int card, int column, int depth) const
    {
        return terms[(card * kColumns + column) * kDeckSize + depth];
    }

    // The moves of single cards; with Hash false the key is left alone (a step taken back
    // restores its key as it was).
    template <bool Hash = true>
    void Push(int column, int card)
    {
        if (Hash) Toggle(key, CardTerm(card, column, height[column]));
        cards[column][height[column]++] = static_cast<std::uint8_t>(card);
    }
    template <bool Hash = true>
    int Pop(int column)
    {
        const int card = cards[column][--height[column]];
        if (Hash) Toggle(key, CardTerm(card, column, height[column]));
        return card;
    }
    template <bool Hash = true>
    void PushHome(int suit)
    {
        if (Hash) Toggle(key, Term(kDeckSize + suit, kColumns, home[suit]));
        ++home[suit];
        if (Hash) Toggle(key, Term(kDeckSize + suit, kColumns, home[suit]));
        ++homeCards;
    }
    template <bool Hash = true>
    void PopHome(int suit)
    {
        if (Hash) Toggle(key, Term(kDeckSize + suit, kColumns, home[suit]));
        --home[suit];
        if (Hash) Toggle(key, Term(kDeckSize + suit, kColumns, home[suit]));
        --homeCards;
    }

    int ColumnCards() const { return kDeckSize - homeCards; }

    // The heights a redeal leaves: four to a column from the first on, the rest in the last.
    std::array<std::uint8_t, kColumns> RedealHeights() const
    {
        std::array<std::uint8_t, kColumns> heights{};
        int left = ColumnCards();
        for (int k = 0; k < kColumns - 1; ++k) {
            heights[k] = static_cast<std::uint8_t>(left < 4 ? left : 4);
            left -= heights[k];
        }
        heights[kColumns - 1] = static_cast<std::uint8_t>(left);
        return heights;
    }

    // Lays the cards, read column by column from the bottom up, out again in the same order
    // into columns of the given heights.
    template <bool Hash = true>
    void Regroup(const std::array<std::uint8_t, kColumns>& heights)
    {
        std::array<std::uint8_t, kDeckSize> order;
        int n = 0;
        for (int c = 0; c < kColumns; ++c) {
            for (int d = 0; d < height[c]; ++d) {
                if (Hash) Toggle(key, CardTerm(cards[c][d], c, d));
                order[n++] = cards[c][d];
            }
        }
        int i = 0;
        for (int c = 0; c < kColumns; ++c) {
            height[c] = heights[c];
            for (int d = 0; d < height[c]; ++d) {
                cards[c][d] = order[i++];
                if (Hash) Toggle(key, CardTerm(cards[c][d], c, d));
            }
        }
    }
};

// What a step needs to be taken back.
struct Undo {
    Key128 key;
    std::array<std::uint8_t, kColumns> height{};  // before a redeal
    bool afterBack = false;
};

void Do(Table& t, const Step& s, Undo& undo)
{
    undo.key = t.key;
    switch (s.kind) {
    case Kind::ColumnToHome: t.PushHome(Suit(t.Pop(s.from))); break;
    case Kind::ColumnToColumn: t.Push(s.to, t.Pop(s.from)); break;
    case Kind::HomeToColumn:
        t.PopHome(s.from);
        t.Push(s.to, s.from * 13 + t.home[s.from]);
        break;
    case Kind::Redeal:
        undo.height = t.height;
        t.Regroup(t.RedealHeights());
        break;
    }
}

class Search {
public:
    // A pass of the search. An exact one tries every move; a quick one plays a card home at
    // once when it can, leaves the homes' cards there and lone kings where they are, redeals at
    // most 'redeals' times and gives up after 'cap' positions: what it finds wins, but what it
    // does not find proves nothing.
    struct Pass {
        bool exact = true;
        int redeals = -1;         // -1: no limit
        std::uint64_t cap = 0;    // 0: no limit
        std::uint64_t order = 0;  // 0: the usual order of the steps; else a seed that shuffles them
    };

    Search(const Table& start, SearchLimits& limits, const Budget& budget, const Pass& pass)
        : m_exact(pass.exact),
          m_order(pass.order),
          m_redealsLeft(pass.redeals),
          m_cap(pass.cap),
          m_table(start),
          m_limits(limits),
          m_seen(budget.maxTableBytes - budget.maxTableBytes / 8),
          m_pathBytes(budget.maxTableBytes / 8)
    {
        if (m_redealsLeft >= 0) Toggle(m_table.key, Term(kDeckSize + 4, kColumns, m_redealsLeft));
    }
    // Whether the pass stopped at its own cap (the budget may still have room).
    bool Capped() const { return m_capped; }

    // Winnable: the steps in m_line. Lost: proven. Unknown: the budget ended.
    Verdict Run()
    {
        if (m_table.homeCards == kDeckSize) return Verdict::Winnable;
        if (!Enter()) return Stopped() ? Verdict::Unknown : Verdict::Lost;
        while (!m_frames.empty()) {
            const std::size_t top = m_frames.size() - 1;
            if (m_frames[top].next == m_frames[top].end) {
                m_steps.resize(m_frames[top].first);
                m_frames.pop_back();
                if (!m_frames.empty()) TakeBack(m_frames.back());
                continue;
            }
            Frame& frame = m_frames[top];
            frame.step = m_steps[frame.next++];
            DoStep(frame);
            if (m_table.homeCards == kDeckSize) {
                for (const Frame& f : m_frames) m_line.push_back(f.step);
                return Verdict::Winnable;
            }
            if (!Enter()) {
                if (Stopped()) return Verdict::Unknown;
                TakeBack(m_frames[top]);
            }
        }
        return Verdict::Lost;
    }

    const std::vector<Step>& Line() const { return m_line; }

private:
    struct Frame {
        std::size_t first = 0, end = 0, next = 0;  // this position's steps in m_steps
        Step step;                                // the one being tried
        Undo undo;
    };

    bool Stopped() const { return m_capped || m_limits.Exhausted(); }

    void DoStep(Frame& frame)
    {
        Do(m_table, frame.step, frame.undo);
        frame.undo.afterBack = m_afterBack;
        m_afterBack = frame.step.kind == Kind::HomeToColumn;
        if (m_afterBack != frame.undo.afterBack) Toggle(m_table.key, Term(kDeckSize + 5, kColumns, 0));
        if (frame.step.kind == Kind::Redeal && m_redealsLeft >= 0) {
            Toggle(m_table.key, Term(kDeckSize + 4, kColumns, m_redealsLeft));
            --m_redealsLeft;
            Toggle(m_table.key, Term(kDeckSize + 4, kColumns, m_redealsLeft));
        }
    }

    void TakeBack(const Frame& frame)
    {
        const Step& s = frame.step;
        m_afterBack = frame.undo.afterBack;
        switch (s.kind) {
        case Kind::ColumnToHome:
            m_table.PopHome<false>(s.to);
            m_table.Push<false>(s.from, s.to * 13 + m_table.home[s.to]);
            break;
        case Kind::ColumnToColumn: m_table.Push<false>(s.from, m_table.Pop<false>(s.to)); break;
        case Kind::HomeToColumn:
            m_table.Pop<false>(s.to);
            m_table.PushHome<false>(s.from);
            break;
        case Kind::Redeal:
            m_table.Regroup<false>(frame.undo.height);
            if (m_redealsLeft >= 0) ++m_redealsLeft;
            break;
        }
        m_table.key = frame.undo.key;
    }

    // Takes the position now on the table into the search: false when it was met before, or
    // when the budget ends (then Exhausted says so).
    bool Enter()
    {
        switch (m_seen.Insert(m_table.key)) {
        case KeyTable<Key128>::Outcome::Present: return false;
        case KeyTable<Key128>::Outcome::Full: m_limits.GiveUp(); return false;
        case KeyTable<Key128>::Outcome::Inserted: break;
        }
        if (!m_limits.Expand()) return false;
        if (m_cap && ++m_count > m_cap) {
            m_capped = true;
            return false;
        }
        if ((m_frames.size() + 1) * sizeof(Frame) + m_steps.capacity() * sizeof(Step) > m_pathBytes) {
            m_limits.GiveUp();
            return false;
        }
        Frame frame;
        frame.first = frame.next = m_steps.size();
        Generate();
        frame.end = m_steps.size();
        if (m_order && frame.end - frame.first > 1) {
            // The steps after a card sent home, in an order of the seed's own; the same position
            // is always shuffled alike.
            std::uint64_t x = Mix(m_table.key.lo ^ m_order);
            std::size_t lo = frame.first;
            if (m_steps[lo].kind == Kind::ColumnToHome) ++lo;
            for (std::size_t i = frame.end - 1; i > lo; --i) {
                x = Mix(x + i);
                std::swap(m_steps[i], m_steps[lo + x % (i - lo + 1)]);
            }
        }
        m_frames.push_back(frame);
        return true;
    }

    // The steps of the position on the table, in the order they are tried: cards home first,
    // then builds from column to column, the redeal, kings into empty columns, and last the cards
    // back off the homes.
    void Generate()
    {
        const Table& t = m_table;
        std::array<std::int8_t, kDeckSize> topAt;
        topAt.fill(-1);
        int empty[kColumns];
        int empties = 0;
        for (int c = 0; c < kColumns; ++c) {
            if (t.height[c]) topAt[t.Top(c)] = static_cast<std::int8_t>(c);
            else empty[empties++] = c;
        }
        const auto add = [this](Kind kind, int from, int to) {
            m_steps.push_back({kind, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)});
        };
        // Right after a card came back off a home, only more of them and the redeal.
        const int playing = m_afterBack ? 0 : kColumns;
        for (int c = 0; c < playing; ++c) {
            if (!t.height[c]) continue;
            const int card = t.Top(c);
            if (t.home[Suit(card)] == Rank(card)) {
                add(Kind::ColumnToHome, c, Suit(card));
                if (!m_exact) return;
            }
        }
        for (int c = 0; c < playing; ++c) {
            if (!t.height[c]) continue;
            const int card = t.Top(c);
            if (Rank(card) < 12 && topAt[card + 1] >= 0) add(Kind::ColumnToColumn, c, topAt[card + 1]);
        }
        if (m_redealsLeft != 0 && t.height != t.RedealHeights()) add(Kind::Redeal, 0, 0);
        for (int pass = 0; pass < (m_exact ? 2 : 1); ++pass) {
            // Kings with cards under them first, then lone kings changing columns.
            for (int c = 0; c < playing; ++c) {
                if (!t.height[c] || Rank(t.Top(c)) != 12 || (t.height[c] == 1) != (pass == 1)) continue;
                for (int e = 0; e < empties; ++e) add(Kind::ColumnToColumn, c, empty[e]);
            }
        }
        for (int suit = 0; suit < 4 && m_exact; ++suit) {
            if (!t.home[suit]) continue;
            const int card = suit * 13 + t.home[suit] - 1;
            if (Rank(card) == 12) {
                for (int e = 0; e < empties; ++e) add(Kind::HomeToColumn, suit, empty[e]);
            } else if (topAt[card + 1] >= 0) {
                add(Kind::HomeToColumn, suit, topAt[card + 1]);
            }
        }
    }

    bool m_exact;
    bool m_afterBack = false;  // the last step took a card back off a home
    std::uint64_t m_order;
    int m_redealsLeft;
    std::uint64_t m_cap;
    std::uint64_t m_count = 0;
    bool m_capped = false;
    Table m_table;
    SearchLimits& m_limits;
    KeyTable<Key128> m_seen;
    std::size_t m_pathBytes;
    std::vector<Frame> m_frames;
    std::vector<Step> m_steps;
    std::vector<Step> m_line;
};

// The table of a Cruel position, or nothing when the position is not one: seventeen piles in
// the table's order and kinds, the 52 cards once each, every home a run up from an ace.
std::optional<Table> TableOf(const Position& position)
{
    if (position.piles.size() != kFirstHome + 4) return std::nullopt;
    Table t;
    std::array<bool, kDeckSize> met{};
    int count = 0;
    for (int i = 0; i < static_cast<int>(position.piles.size()); ++i) {
        const Pile& pile = position.piles[i];
        const PlaceKind kind = i == 0 ? PlaceKind::DealPlace : i < kFirstHome ? PlaceKind::Column : PlaceKind::Home;
        if (pile.kind != kind) return std::nullopt;
        for (std::size_t d = 0; d < pile.cards.size(); ++d) {
            const int card = pile.cards[d].value;
            if (card >= kDeckSize || met[card]) return std::nullopt;
            met[card] = true;
            ++count;
            if (kind == PlaceKind::Column) {
                t.Push(i - kFirstColumn, card);
            } else if (kind == PlaceKind::Home) {
                if (Rank(card) != static_cast<int>(d) || Suit(card) != Suit(pile.cards[0].value)) return std::nullopt;
                t.PushHome(Suit(card));
            } else {
                return std::nullopt;  // the deal place holds nothing during play
            }
        }
    }
    if (count != kDeckSize) return std::nullopt;
    return t;
}

int HomeWhoseTopIs(const Position& position, int card)
{
    for (int i = kFirstHome; i < kFirstHome + 4; ++i) {
        const auto& cards = position.piles[i].cards;
        if (!cards.empty() && cards.back().value == card) return i;
    }
    return -1;
}

int EmptyHome(const Position& position)
{
    for (int i = kFirstHome; i < kFirstHome + 4; ++i) {
        if (position.piles[i].cards.empty()) return i;
    }
    return -1;
}

// The search's steps as the player's actions on the real table, played on a copy of it: the
// homes named again, and with Auto flip off a press that turns each face-down card before it is
// lifted. Empty when the line does not win there.
std::vector<Move> PlayerLine(Position position, const std::vector<Step>& steps)
{
    std::vector<Move> line;
    const auto play = [&](const Move& move) {
        line.push_back(move);
        cruel::Apply(position, move);
    };
    for (const Step& s : steps) {
        if (s.kind == Kind::Redeal) {
            play(RedealMove());
            continue;
        }
        int from = 0;
        int to = 0;
        if (s.kind == Kind::HomeToColumn) {
            from = -1;
            for (int i = kFirstHome; i < kFirstHome + 4; ++i) {
                const auto& cards = position.piles[i].cards;
                if (!cards.empty() && Suit(cards.back().value) == s.from) from = i;
            }
            to = kFirstColumn + s.to;
        } else {
            from = kFirstColumn + s.from;
            const auto& cards = position.piles[from].cards;
            if (cards.empty()) return {};
            if (cards.back().faceDown) play(TurnMove(from));
            const int card = cards.back().value;
            to = s.kind == Kind::ColumnToColumn ? kFirstColumn + s.to
                 : Rank(card) == 0             ? EmptyHome(position)
                                               : HomeWhoseTopIs(position, card - 1);
        }
        if (from < 0 || to < 0) return {};
        play(DragMove(from, to, 1));
    }
    if (!cruel::IsWon(position)) return {};
    return line;
}

}  // namespace

Result SolveCruel(const Position& position, const Budget& budget)
{
    Result result;
    const std::optional<Table> table = TableOf(position);
    if (!table) return result;
    SearchLimits limits(budget);
    // Quick passes first, with one more redeal allowed each time, then the exact search; all of
    // them again with twice the positions while the budget lasts, the quick ones trying their
    // steps in another order each round (a search that went astray in one order often finds
    // the win at once in another). A quick pass that ended without its cap has said all it can
    // and is not run again.
    constexpr int kQuickRedeals = 9;
    std::array<bool, kQuickRedeals> done{};
    constexpr std::uint64_t base = 4000;
    for (int round = 0; !limits.Exhausted(); ++round) {
        const std::uint64_t cap = base << (round < 40 ? round : 40);
        for (int r = 0; r <= kQuickRedeals; ++r) {
            const bool exact = r == kQuickRedeals;
            if (!exact && done[r]) continue;
            const Search::Pass pass = exact ? Search::Pass{true, -1, cap * 4, 0}
                                            : Search::Pass{false, r, cap, static_cast<std::uint64_t>(round)};
            Search search(*table, limits, budget, pass);
            const Verdict verdict = search.Run();
            if (verdict == Verdict::Unknown) {
                if (limits.Exhausted()) break;
                continue;
            }
            if (verdict == Verdict::Lost && !exact) {
                done[r] = true;
                continue;
            }
            result.verdict = verdict;
            if (verdict == Verdict::Winnable) {
                result.line = PlayerLine(position, search.Line());
                // A line the table would not take to the win is no proof: say nothing rather than claim it.
                if (result.line.empty() && !cruel::IsWon(position)) result.verdict = Verdict::Unknown;
            }
            limits.Finish(result);
            return result;
        }
    }
    limits.Finish(result);
    return result;
}

}  // namespace solver::cruel
