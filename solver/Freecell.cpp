#include "solver/Freecell.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "solver/Search.h"

namespace solver::freecell {

namespace {

constexpr int kKing = 12;
constexpr int kDeckSize = 52;

// Where the table keeps its piles, each kind in table order.
struct Places {
    std::vector<int> columns, homes, cells;
};

Places PlacesOf(const Position& position)
{
    Places places;
    for (int i = 0; i < static_cast<int>(position.piles.size()); ++i) {
        switch (position.piles[i].kind) {
        case PlaceKind::Column: places.columns.push_back(i); break;
        case PlaceKind::Home: places.homes.push_back(i); break;
        case PlaceKind::Cell: places.cells.push_back(i); break;
        default: break;
        }
    }
    return places;
}

// 'card' goes onto 'onto' in a column: one rank lower and of the other colour.
bool Builds(int card, int onto) { return IsRed(card) != IsRed(onto) && Rank(card) + 1 == Rank(onto); }

// The first card of the longest run on top of the column (each card one rank below the one under
// it and of the other colour).
int RunStart(const std::vector<Card>& cards)
{
    int start = static_cast<int>(cards.size()) - 1;
    while (start > 0 && Builds(cards[start].value, cards[start - 1].value)) --start;
    return start;
}

bool TakesOnHome(int card, const Pile& home)
{
    if (home.cards.empty()) return Rank(card) == 0;
    const int top = home.cards.back().value;
    return Suit(card) == Suit(top) && Rank(card) == Rank(top) + 1;
}

}  // namespace

std::vector<Move> LegalMoves(const Position& position)
{
    std::vector<Move> moves;
    const Places places = PlacesOf(position);
    auto offer = [&](int from, int lowest, int count) {
        const int card = position.piles[from].cards[lowest].value;
        for (int to : places.columns) {
            if (to == from) continue;
            const auto& target = position.piles[to].cards;
            if (target.empty() ? Rank(card) == kKing : Builds(card, target.back().value))
                moves.push_back(DragMove(from, to, count));
        }
        if (count != 1) return;
        for (int to : places.cells) {
            if (to != from && position.piles[to].cards.empty()) moves.push_back(DragMove(from, to, 1));
        }
        for (int to : places.homes) {
            if (TakesOnHome(card, position.piles[to])) moves.push_back(DragMove(from, to, 1));
        }
    };
    for (int from : places.columns) {
        const auto& cards = position.piles[from].cards;
        if (cards.empty()) continue;
        const int size = static_cast<int>(cards.size());
        for (int lowest = RunStart(cards); lowest < size; ++lowest) offer(from, lowest, size - lowest);
    }
    for (int from : places.cells) {
        const auto& cards = position.piles[from].cards;
        // A cell holds one card; should it hold more, its top card is the one that moves.
        if (!cards.empty()) offer(from, static_cast<int>(cards.size()) - 1, 1);
    }
    return moves;
}

void Apply(Position& position, const Move& move)
{
    if (move.kind != MoveKind::Drag) return;
    const int piles = static_cast<int>(position.piles.size());
    if (move.from < 0 || move.from >= piles || move.to < 0 || move.to >= piles || move.from == move.to) return;
    auto& source = position.piles[move.from];
    auto& target = position.piles[move.to];
    const int count = std::min<int>(move.count, static_cast<int>(source.cards.size()));
    if (count <= 0) return;
    // The cards keep their marks, as a dragged run does; with Auto flip the column's new top shows
    // its face.
    target.cards.insert(target.cards.end(), source.cards.end() - count, source.cards.end());
    source.cards.erase(source.cards.end() - count, source.cards.end());
    if (target.kind == PlaceKind::Home) target.cards.back().faceDown = false;
    if (position.autoFlip && source.kind == PlaceKind::Column && !source.cards.empty())
        source.cards.back().faceDown = false;
}

bool IsWon(const Position& position) { return AllHomesFull(position); }

namespace {

// ---- The search ---------------------------------------------------------------------------------
//
// Every pass carries out and undoes its moves on one compact table (columns as card arrays, cells
// as four slots, homes as a count per suit, and for each column height the counts the ordering
// reads). The passes, in turn, each with a cap on the positions it expands: a greedy best-first
// pass (see BestFirst) that settles most deals in a few thousand positions; a depth-first pass (see
// DepthFirst) with a table of the positions already searched, which keeps only keys and goes deep
// fast; two best-first passes that also weigh the moves made so far, which keeps them from
// wandering down long lines, the last with no cap but the budget and its share of memory; and,
// should that share run out, the depth-first search again with the whole of it. Each pass is exact
// on its own: it meets every position it can reach before it says lost, and its table of keys
// only keeps it from meeting one twice (in the depth-first search, a position met again is either
// failed already or on the current line).
//
// Keys. A position is known by its columns as a set (their order on the table does not change what
// can follow: any column may take any run), its cells as a set (likewise), and nothing else: the
// homes hold exactly the cards that are in neither. Each column's cards are hashed, bottom up, in
// two independent 64-bit chains kept for every height, so a move rehashes only the columns it
// touches; the columns' and the cells' values are added lane by lane, which does not depend on
// their order, and an empty column adds nothing. The key is thus a 128-bit hash, not the position
// itself, since a table of 52 placed cards does not pack into 128 bits: two different positions
// share a key with a chance of about 2^-128 for each pair, under 10^-24 for a search that fills the
// largest table the memory bound allows. A shared key would make the search skip a position it has
// not seen, and so might report a winnable deal lost; at these odds that is left as it stands.
//
// Moves the search leaves out, each because it cannot lose a win:
// - A move into a cell other than the first empty one, or into an empty column other than the first,
//   and a move from a cell to a cell, or of a whole column onto an empty column: each leads to a
//   position with the same sets of columns and cells as another move (or as no move), so the same
//   key, and whatever wins from one wins from the other with the piles renamed.
// - Safe moves home, played at once and alone: a card whose home takes it, when both cards of the
//   other colour one rank below it are home already (or it is an ace). Nothing leaves a home, and
//   the only cards that could ever be laid on this one are those two: the card has no use left on
//   the table. Any winning line from the position before is still a winning line from the position
//   after, with this card's own moves left out: every other move finds its source run and its target
//   as before (no move laid a card on this one, and a run that ended with it is moved without it),
//   a freed cell or column only adds choices, and the line is shorter by at least the move home.
//   So every winnable position keeps a successor closer to the win, and the search still finds one.
class Search {
public:
    Search(const Position& position, const Budget& budget)
        : m_limits(budget),
          m_budgetBytes(budget.maxTableBytes)
    {
        const Places places = PlacesOf(position);
        std::fill(std::begin(m_where), std::end(m_where), kAtHome);
        for (auto& lowest : m_lowest) lowest[0] = 13;
        m_columnPiles = places.columns;
        m_cellPiles = places.cells;
        m_homePiles = places.homes;
        m_valid = m_columnPiles.size() <= kColumns && m_cellPiles.size() <= kCells && m_homePiles.size() == 4;
        if (!m_valid) return;
        m_columnCount = static_cast<int>(m_columnPiles.size());
        m_cellCount = static_cast<int>(m_cellPiles.size());
        int columnCards = 0;
        for (int c = 0; c < m_columnCount; ++c) {
            for (const Card& card : position.piles[m_columnPiles[c]].cards) {
                // A deck's cards at most, each once: what the packed form of a position holds.
                if (m_len[c] >= kDepth || ++columnCards > kDeckSize || card.value >= kDeckSize) {
                    m_valid = false;
                    return;
                }
                Push(c, card.value);
            }
        }
        for (int i = 0; i < kCells; ++i) m_cell[i] = kEmpty;
        for (int i = 0; i < m_cellCount; ++i) {
            const auto& cards = position.piles[m_cellPiles[i]].cards;
            if (cards.size() > 1 || (!cards.empty() && cards.back().value >= kDeckSize)) {
                m_valid = false;
                return;
            }
            if (!cards.empty()) PutCell(i, cards.back().value);
        }
        for (int s = 0; s < 4; ++s) m_homeOfSuit[s] = -1;
        for (int h = 0; h < 4; ++h) {
            const auto& cards = position.piles[m_homePiles[h]].cards;
            if (cards.empty()) continue;
            const int top = cards.back().value;
            // A home is built from the ace up in one suit.
            if (top >= kDeckSize || m_homeOfSuit[Suit(top)] >= 0 || static_cast<int>(cards.size()) != Rank(top) + 1) {
                m_valid = false;
                return;
            }
            m_homeOfSuit[Suit(top)] = h;
            m_home[Suit(top)] = static_cast<std::uint8_t>(cards.size());
        }
        int homeCards = 0;
        for (int s = 0; s < 4; ++s) homeCards += m_home[s];
        m_homeTotal = homeCards;
    }

    Result Run()
    {
        Result result;
        if (!m_valid) {
            // Not a table these rules know: nothing is claimed about it.
            m_limits.Finish(result);
            return result;
        }
        // The passes described above the class, each exact when it runs to its end.
        static constexpr Weights kGreedy{50, 8, 10, 3, 5, 0, 0};
        static constexpr Weights kSteady{50, 20, 10, 0, 0, 20, 25};
        static constexpr Weights kWide{50, 20, 10, 20, 5, 20, 0};
        Phase phase = BestFirst(kGreedy, 4000);
        if (phase == Phase::Capped) phase = DepthFirst(kGreedy, 75000);
        if (phase == Phase::Capped || phase == Phase::Full) phase = BestFirst(kSteady, 250000);
        if (phase == Phase::Capped) phase = BestFirst(kWide, 0);
        // The last pass outgrew its share of memory: the depth-first search, which keeps only
        // keys, starts afresh with the whole of it.
        if (phase == Phase::Full && !m_limits.Exhausted()) phase = DepthFirst(kGreedy, 0);
        if (phase == Phase::Won) {
            result.verdict = Verdict::Winnable;
            result.line = m_line;
        } else if (phase == Phase::Lost) {
            result.verdict = Verdict::Lost;
        }
        m_limits.Finish(result);
        return result;
    }

private:
    static constexpr int kColumns = 8;
    static constexpr int kCells = 4;
    static constexpr int kDepth = 64;
    static constexpr std::uint8_t kEmpty = 0xff;
    static constexpr std::int16_t kInCell = 1 << 12;
    static constexpr std::int16_t kAtHome = 1 << 13;

    // Internal places of a move: columns 0..7, cells 8..11, and the home as 12.
    static constexpr int kCellBase = kColumns;
    static constexpr int kHome = kColumns + kCells;

    struct Step {
        std::uint8_t from = 0, to = 0, count = 0;
        std::uint8_t extra = 0;  // a move home: the card's suit times 2, plus 1 when an ace took a home
        int score = 0;
    };

    // ---- hashing
    static std::uint64_t MixA(std::uint64_t x)
    {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    }
    static std::uint64_t MixB(std::uint64_t x)
    {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ULL;
        return x ^ (x >> 33);
    }
    static std::uint64_t CellA(int card) { return MixA(0x632be59bd9b4e019ULL + 0x9e3779b97f4a7c15ULL * (card + 1)); }
    static std::uint64_t CellB(int card) { return MixB(0x85157af5ULL * (card + 7) ^ 0xd6e8feb86659fd93ULL); }

    void Push(int c, int card)
    {
        const int n = m_len[c];
        m_keyA -= m_hashA[c][n];
        m_keyB -= m_hashB[c][n];
        m_cards[c][n] = static_cast<std::uint8_t>(card);
        m_where[card] = static_cast<std::int16_t>(c << 6 | n);
        m_breaks[c][n + 1] = m_breaks[c][n] + (n > 0 && !Builds(card, m_cards[c][n - 1]));
        m_lowest[c][n + 1] = std::min<std::uint8_t>(m_lowest[c][n], static_cast<std::uint8_t>(Rank(card)));
        m_blockers[c][n + 1] = m_blockers[c][n] + (Rank(card) > m_lowest[c][n]);
        m_hashA[c][n + 1] = MixA(m_hashA[c][n] + 0x9e3779b97f4a7c15ULL * (card + 1));
        m_hashB[c][n + 1] = MixB(m_hashB[c][n] ^ (0xc2b2ae3d27d4eb4fULL * (card + 3)));
        m_len[c] = static_cast<std::uint8_t>(n + 1);
        m_keyA += m_hashA[c][n + 1];
        m_keyB += m_hashB[c][n + 1];
    }
    int Pop(int c)
    {
        const int n = m_len[c];
        m_keyA -= m_hashA[c][n];
        m_keyB -= m_hashB[c][n];
        m_len[c] = static_cast<std::uint8_t>(n - 1);
        m_keyA += m_hashA[c][n - 1];
        m_keyB += m_hashB[c][n - 1];
        return m_cards[c][n - 1];
    }
    void PutCell(int i, int card)
    {
        m_cell[i] = static_cast<std::uint8_t>(card);
        m_where[card] = static_cast<std::int16_t>(kInCell);
        m_keyA += CellA(card);
        m_keyB += CellB(card);
    }
    int TakeCell(int i)
    {
        const int card = m_cell[i];
        m_cell[i] = kEmpty;
        m_keyA -= CellA(card);
        m_keyB -= CellB(card);
        return card;
    }

    int Top(int c) const { return m_len[c] ? m_cards[c][m_len[c] - 1] : -1; }
    bool HomeTakes(int card) const { return m_home[Suit(card)] == Rank(card); }
    // Safe to send home now: see the class comment.
    bool SafeHome(int card) const
    {
        if (!HomeTakes(card)) return false;
        const int rank = Rank(card);
        if (rank == 0) return true;
        const bool red = IsRed(card);
        // Clubs and spades are black (suits 0 and 3), diamonds and hearts red (1 and 2).
        const int a = red ? 0 : 1, b = red ? 3 : 2;
        return m_home[a] >= rank && m_home[b] >= rank;
    }

    // ---- carrying out a move, and undoing it
    int TakeFrom(int from)
    {
        return from < kCellBase ? Pop(from) : TakeCell(from - kCellBase);
    }
    void Do(Step& step)
    {
        if (step.to == kHome) {
            const int card = TakeFrom(step.from);
            const int suit = Suit(card);
            step.extra = static_cast<std::uint8_t>(suit * 2);
            if (m_home[suit] == 0) {
                // The ace takes the first empty home in table order.
                int h = 0;
                while (m_homeOfSuit[0] == h || m_homeOfSuit[1] == h || m_homeOfSuit[2] == h || m_homeOfSuit[3] == h) ++h;
                m_homeOfSuit[suit] = h;
                step.extra |= 1;
            }
            m_where[card] = kAtHome;
            ++m_home[suit];
            ++m_homeTotal;
        } else if (step.to >= kCellBase) {
            PutCell(step.to - kCellBase, TakeFrom(step.from));
        } else if (step.from >= kCellBase) {
            Push(step.to, TakeCell(step.from - kCellBase));
        } else {
            MoveRun(step.from, step.to, step.count);
        }
    }
    void Undo(const Step& step)
    {
        if (step.to == kHome) {
            const int suit = step.extra >> 1;
            --m_home[suit];
            --m_homeTotal;
            const int card = suit * 13 + m_home[suit];
            if (step.extra & 1) m_homeOfSuit[suit] = -1;
            if (step.from < kCellBase) Push(step.from, card);
            else PutCell(step.from - kCellBase, card);
        } else if (step.to >= kCellBase) {
            const int card = TakeCell(step.to - kCellBase);
            if (step.from < kCellBase) Push(step.from, card);
            else PutCell(step.from - kCellBase, card);
        } else if (step.from >= kCellBase) {
            PutCell(step.from - kCellBase, Pop(step.to));
        } else {
            MoveRun(step.to, step.from, step.count);
        }
    }
    // The top 'count' cards of column 'from' onto column 'to', in their order.
    void MoveRun(int from, int to, int count)
    {
        const int n = m_len[from];
        for (int k = n - count; k < n; ++k) Push(to, m_cards[from][k]);
        for (int k = 0; k < count; ++k) Pop(from);
    }

    // Carries out the step and writes it on the line as the table takes it.
    void Play(Step& step)
    {
        const int from = step.from < kCellBase ? m_columnPiles[step.from] : m_cellPiles[step.from - kCellBase];
        Do(step);
        int to;
        if (step.to == kHome) {
            to = m_homePiles[m_homeOfSuit[step.extra >> 1]];
        } else if (step.to >= kCellBase) {
            to = m_cellPiles[step.to - kCellBase];
        } else {
            to = m_columnPiles[step.to];
        }
        m_line.push_back(DragMove(from, to, step.count));
    }
    void Unplay(const Step& step)
    {
        m_line.pop_back();
        Undo(step);
    }

    // ---- the moves the search tries
    int FirstEmptyCell() const
    {
        for (int i = 0; i < m_cellCount; ++i)
            if (m_cell[i] == kEmpty) return i;
        return -1;
    }
    int FirstEmptyColumn() const
    {
        for (int c = 0; c < m_columnCount; ++c)
            if (!m_len[c]) return c;
        return -1;
    }
    // How welcome it is to uncover the card at height 'n - 1' of column c (none: an empty column).
    int UncoverScore(int c, int n) const
    {
        if (n == 0) return 60;
        const int card = m_cards[c][n - 1];
        const int wait = Rank(card) - m_home[Suit(card)];
        return wait <= 0 ? 80 : std::max(0, 40 - 6 * wait);
    }

    // How promising the position is, to order the moves (never to leave one out): cards home,
    // free cells and columns, few cards over the next card each home wants, few cards lying on
    // a card they do not build on.
    // What the passes weigh in a position, to order the moves (never to leave one out).
    struct Weights {
        int home, freeCell, emptyColumn, buried, breaks, depth, blockers;
    };

    // How promising the position is: cards home, free cells and columns, few cards over the next
    // card each home wants, few cards lying on a card they do not build on.
    int Eval() const
    {
        int free = 0, empty = 0, breaks = 0, buried = 0, blockers = 0;
        for (int i = 0; i < m_cellCount; ++i) free += m_cell[i] == kEmpty;
        for (int c = 0; c < m_columnCount; ++c) {
            empty += m_len[c] == 0;
            breaks += m_breaks[c][m_len[c]];
            blockers += m_blockers[c][m_len[c]];
        }
        for (int suit = 0; suit < 4; ++suit) {
            if (m_home[suit] == 13) continue;
            const int where = m_where[suit * 13 + m_home[suit]];
            if (where < kInCell) buried += m_len[where >> 6] - 1 - (where & 63);
        }
        const Weights& w = m_weights;
        return w.home * m_homeTotal + w.freeCell * free + w.emptyColumn * empty - w.buried * buried - w.breaks * breaks -
               w.blockers * blockers;
    }

    // The moves the search tries from here; ordered by the position each leads to when 'order'.
    int Generate(Step* out, bool order)
    {
        int n = 0;
        const int emptyCell = FirstEmptyCell();
        const int emptyColumn = FirstEmptyColumn();
        auto add = [&](int from, int to, int count, int score) {
            out[n].from = static_cast<std::uint8_t>(from);
            out[n].to = static_cast<std::uint8_t>(to);
            out[n].count = static_cast<std::uint8_t>(count);
            out[n].extra = 0;
            out[n].score = score;
            ++n;
        };
        // From the cells.
        for (int i = 0; i < m_cellCount; ++i) {
            const int card = m_cell[i];
            if (card == kEmpty) continue;
            if (HomeTakes(card)) add(kCellBase + i, kHome, 1, 1000);
            for (int t = 0; t < m_columnCount; ++t) {
                const int top = Top(t);
                if (top < 0 ? (Rank(card) == kKing && t == emptyColumn) : Builds(card, top))
                    add(kCellBase + i, t, 1, top < 0 ? 500 : 900);
            }
        }
        // From the columns.
        for (int c = 0; c < m_columnCount; ++c) {
            const int len = m_len[c];
            if (!len) continue;
            const std::uint8_t* cards = m_cards[c];
            const int top = cards[len - 1];
            int start = len - 1;
            while (start > 0 && Builds(cards[start], cards[start - 1])) --start;
            if (HomeTakes(top)) add(c, kHome, 1, 1000 + UncoverScore(c, len - 1));
            for (int t = 0; t < m_columnCount; ++t) {
                if (t == c) continue;
                const int onto = Top(t);
                if (onto < 0) {
                    // A king-led run, not the whole column, to the first empty column.
                    if (t == emptyColumn && start > 0 && Rank(cards[start]) == kKing)
                        add(c, t, len - start, 300 + UncoverScore(c, start));
                    continue;
                }
                // The one card of the run that would lie on 'onto'.
                const int k = start + Rank(cards[start]) - (Rank(onto) - 1);
                if (k < start || k >= len || !Builds(cards[k], onto)) continue;
                int score = 500 + UncoverScore(c, k);
                if (k == 0) score += 150;
                // Leaving a card it already lies on properly only trades one for its twin.
                else if (Builds(cards[k], cards[k - 1])) score -= 400;
                add(c, t, len - k, score);
            }
            if (emptyCell >= 0) {
                int score = 100 + UncoverScore(c, len - 1);
                if (len > 1 && Builds(top, cards[len - 2])) score -= 150;
                add(c, kCellBase + emptyCell, 1, score);
            }
        }
        if (!order) return n;
        for (int i = 0; i < n; ++i) {
            Do(out[i]);
            out[i].score += 16 * Eval();
            Undo(out[i]);
        }
        std::stable_sort(out, out + n, [](const Step& a, const Step& b) { return a.score > b.score; });
        return n;
    }

    // Plays the safe moves home; returns how many.
    int PlaySafe()
    {
        int played = 0;
        for (bool again = true; again;) {
            again = false;
            for (int c = 0; c < m_columnCount; ++c) {
                while (m_len[c] && SafeHome(Top(c))) {
                    Step step{static_cast<std::uint8_t>(c), kHome, 1, 0, 0};
                    if (m_record) Play(step);
                    else Do(step);
                    m_forced.push_back(step);
                    ++played;
                    again = true;
                }
            }
            for (int i = 0; i < m_cellCount; ++i) {
                if (m_cell[i] != kEmpty && SafeHome(m_cell[i])) {
                    Step step{static_cast<std::uint8_t>(kCellBase + i), kHome, 1, 0, 0};
                    if (m_record) Play(step);
                    else Do(step);
                    m_forced.push_back(step);
                    ++played;
                    again = true;
                }
            }
        }
        return played;
    }
    void UnplaySafe(int played)
    {
        for (; played > 0; --played) {
            if (m_record) Unplay(m_forced.back());
            else Undo(m_forced.back());
            m_forced.pop_back();
        }
    }

    // How a pass ends: won, every reachable position searched, out of memory (or budget), or at its
    // cap of positions.
    enum class Phase { Won, Lost, Full, Capped };

    struct Frame {
        int forced = 0;   // safe moves played on entering
        int first = 0;    // this position's moves in m_steps: [first, end)
        int end = 0;
        int next = 0;
    };

    // Enters the position now on the table: plays its safe moves, and either finds it won, finds
    // it searched already (false, safe moves undone), or pushes its frame (true).
    enum class Entry { Won, Seen, Pushed, Out };
    Entry Enter()
    {
        const int forced = PlaySafe();
        if (m_homeTotal == kDeckSize) return Entry::Won;
        const auto outcome = m_seen->Insert(Key128{m_keyA, m_keyB});
        if (outcome != KeyTable<Key128>::Outcome::Inserted || !m_limits.Expand()) {
            UnplaySafe(forced);
            if (outcome == KeyTable<Key128>::Outcome::Present) return Entry::Seen;
            // The table is full: without it the search could neither stop nor be sure.
            m_out = true;
            return Entry::Out;
        }
        Frame frame;
        frame.forced = forced;
        frame.first = m_stepTop;
        if (m_steps.size() < static_cast<std::size_t>(m_stepTop + kMaxSteps)) m_steps.resize(2 * m_steps.size() + kMaxSteps);
        const int n = Generate(m_steps.data() + frame.first, true);
        m_stepTop += n;
        frame.end = frame.next = frame.first;
        frame.end += n;
        m_frames.push_back(frame);
        const std::size_t bytes = m_steps.capacity() * sizeof(Step) + m_frames.capacity() * sizeof(Frame) +
                                  m_line.capacity() * sizeof(Move) +
                                  m_forced.capacity() * sizeof(Step);
        // The line and the moves still to try grow with the depth: an eighth of the bound (half of it
        // is the table's, and a table that grows holds its old slots beside the new for a moment).
        if (bytes > m_budgetBytes / 8) m_out = true;
        return Entry::Pushed;
    }

    bool Dfs()
    {
        switch (Enter()) {
        case Entry::Won: return true;
        case Entry::Seen:
        case Entry::Out: return false;
        case Entry::Pushed: break;
        }
        while (!m_frames.empty()) {
            if (m_out || m_limits.Exhausted() || (m_cap && m_limits.Positions() >= m_cap)) return false;
            Frame& frame = m_frames.back();
            if (frame.next == frame.end) {
                // Every move of this position failed: back to the one before.
                const int forced = frame.forced;
                m_stepTop = frame.first;
                m_frames.pop_back();
                UnplaySafe(forced);
                if (m_frames.empty()) return false;
                Unplay(m_steps[m_frames.back().next - 1]);
                continue;
            }
            Step& step = m_steps[frame.next++];
            Play(step);
            switch (Enter()) {
            case Entry::Won: return true;
            case Entry::Seen: Unplay(m_steps[m_frames.back().next - 1]); break;
            case Entry::Out: Unplay(m_steps[m_frames.back().next - 1]); return false;
            case Entry::Pushed: break;
            }
        }
        return false;
    }
    // Takes back every move of a depth-first search that stopped half way.
    void Unwind()
    {
        while (!m_frames.empty()) {
            const int forced = m_frames.back().forced;
            m_frames.pop_back();
            UnplaySafe(forced);
            if (!m_frames.empty()) Unplay(m_steps[m_frames.back().next - 1]);
        }
        m_stepTop = 0;
    }

    // A depth-first pass that expands at most 'cap' positions (0: no cap but the budget). Its
    // table gets half the memory bound; the line and the moves still to try an eighth (see Enter).
    Phase DepthFirst(const Weights& weights, std::uint64_t cap)
    {
        m_weights = weights;
        KeyTable<Key128> seen(m_budgetBytes / 2);
        m_seen = &seen;
        m_out = false;
        m_cap = cap ? m_limits.Positions() + cap : 0;
        Phase phase = Phase::Won;
        if (!Dfs()) {
            if (m_out || m_limits.Exhausted()) phase = Phase::Full;
            else if (m_cap && m_limits.Positions() >= m_cap) phase = Phase::Capped;
            else phase = Phase::Lost;
            Unwind();
        }
        m_seen = nullptr;
        m_cap = 0;
        return phase;
    }

    // ---- the passes: best first
    //
    // Each position met is remembered by the position it came from and the move between; the
    // positions expanded are kept whole. The most promising position not yet expanded (by Eval,
    // less a weight for each move made to reach it) is expanded next. A pass meets the same
    // positions by the same moves as the depth-first search below, only in another order, and is
    // exact too: when no position is left to expand, none of those it can reach is won. It holds
    // more for each position than the depth-first search, so it gets half the memory bound (and a
    // quarter for its table of keys); past that, the depth-first search takes over.
    struct Packed {
        std::uint8_t len[kColumns];
        std::uint8_t cards[kDeckSize];
        std::uint8_t cell[kCells];
        std::uint8_t home[4];
        std::int8_t homeOfSuit[4];
    };
    struct Met {
        std::int32_t parent;  // the expanded position it came from, or -1 for the start
        std::int32_t depth;   // moves from the start, safe ones not counted
        Step step;
    };
    struct Expanded {
        Packed packed;
        std::int32_t met;     // its entry among the positions met
    };

    void Pack(Packed& p) const
    {
        int k = 0;
        for (int c = 0; c < kColumns; ++c) {
            p.len[c] = m_len[c];
            for (int i = 0; i < m_len[c]; ++i) p.cards[k++] = m_cards[c][i];
        }
        for (int i = 0; i < kCells; ++i) p.cell[i] = m_cell[i];
        for (int s = 0; s < 4; ++s) {
            p.home[s] = m_home[s];
            p.homeOfSuit[s] = static_cast<std::int8_t>(m_homeOfSuit[s]);
        }
    }
    void Unpack(const Packed& p)
    {
        m_keyA = m_keyB = 0;
        m_homeTotal = 0;
        std::fill(std::begin(m_where), std::end(m_where), kAtHome);
        int k = 0;
        for (int c = 0; c < kColumns; ++c) {
            m_len[c] = 0;
            for (int i = 0; i < p.len[c]; ++i) Push(c, p.cards[k++]);
        }
        for (int i = 0; i < kCells; ++i) {
            m_cell[i] = kEmpty;
            if (p.cell[i] != kEmpty) PutCell(i, p.cell[i]);
        }
        for (int s = 0; s < 4; ++s) {
            m_home[s] = p.home[s];
            m_homeOfSuit[s] = p.homeOfSuit[s];
            m_homeTotal += m_home[s];
        }
    }

    // Expands at most 'cap' positions (0: no cap) ordered by 'weights'; the table is left as it
    // was, or, when won, played to the win with the line written.
    Phase BestFirst(const Weights& weights, std::uint64_t cap)
    {
        m_weights = weights;
        const std::uint64_t startPositions = m_limits.Positions();
        KeyTable<Key128> seen(m_budgetBytes / 4);
        std::vector<Met> met;
        std::vector<Expanded> expanded;
        // The most promising first; of equals, the newest.
        std::vector<std::pair<std::int64_t, std::int32_t>> open;
        const std::size_t share = m_budgetBytes / 2;
        // Whether one more entry fits in the share, counting the old and the new block of a vector
        // that has to grow for it.
        auto room = [&](const auto& v) {
            const std::size_t used = met.capacity() * sizeof(Met) + expanded.capacity() * sizeof(Expanded) +
                                     open.capacity() * sizeof(open[0]);
            return v.size() < v.capacity() || used + 2 * v.capacity() * sizeof(v[0]) + 4096 <= share;
        };
        Packed start;
        Pack(start);
        auto restore = [&](Phase phase) {
            Unpack(start);
            m_record = true;
            return phase;
        };
        auto finish = [&](std::int32_t goal) {
            // The line: from the start, each move with the safe moves after it, as the pass
            // played them.
            std::vector<std::int32_t> path;
            for (std::int32_t i = goal; met[i].parent >= 0; i = expanded[met[i].parent].met) path.push_back(i);
            Unpack(start);
            m_record = true;
            PlaySafe();
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                Step step = met[*it].step;
                Play(step);
                PlaySafe();
            }
            m_forced.clear();
            return Phase::Won;
        };

        m_record = false;
        PlaySafe();
        m_forced.clear();
        met.push_back(Met{-1, 0, Step{}});
        if (m_homeTotal == kDeckSize) return finish(0);
        seen.Insert(Key128{m_keyA, m_keyB});
        open.emplace_back(0, 0);
        Packed startAfterSafe;
        Pack(startAfterSafe);
        std::vector<Step> steps(kMaxSteps);
        while (!open.empty()) {
            std::pop_heap(open.begin(), open.end());
            const std::int32_t index = open.back().second;
            open.pop_back();
            if (cap && m_limits.Positions() - startPositions >= cap) return restore(Phase::Capped);
            if (!m_limits.Expand()) return restore(Phase::Full);
            if (!room(expanded)) return restore(Phase::Full);
            // The position: the one it came from, the move, and the safe moves after it.
            const Met entry = met[index];
            if (entry.parent < 0) {
                Unpack(startAfterSafe);
            } else {
                Unpack(expanded[entry.parent].packed);
                Step step = entry.step;
                Do(step);
                PlaySafe();
                m_forced.clear();
            }
            const auto self = static_cast<std::int32_t>(expanded.size());
            expanded.push_back(Expanded{});
            Pack(expanded.back().packed);
            expanded.back().met = index;
            const int n = Generate(steps.data(), false);
            for (int i = 0; i < n; ++i) {
                Step step = steps[i];
                Do(step);
                const int forced = PlaySafe();
                const auto outcome = seen.Insert(Key128{m_keyA, m_keyB});
                bool full = outcome == KeyTable<Key128>::Outcome::Full;
                if (outcome == KeyTable<Key128>::Outcome::Inserted) {
                    if (!room(met) || !room(open)) {
                        full = true;
                    } else {
                        const auto child = static_cast<std::int32_t>(met.size());
                        met.push_back(Met{self, entry.depth + 1, step});
                        if (m_homeTotal == kDeckSize) return finish(child);
                        const std::int64_t worth = Eval() - m_weights.depth * (entry.depth + 1);
                        open.emplace_back(worth * (std::int64_t{1} << 32) + child, child);
                        std::push_heap(open.begin(), open.end());
                    }
                }
                UnplaySafe(forced);
                m_forced.clear();
                Undo(step);
                if (full) return restore(Phase::Full);
            }
        }
        return restore(Phase::Lost);
    }

    static constexpr int kMaxSteps = 128;

    SearchLimits m_limits;
    std::size_t m_budgetBytes;
    KeyTable<Key128>* m_seen = nullptr;  // the table of the phase under way
    bool m_record = true;                 // whether moves go on the line as they are played
    bool m_out = false;                   // the depth-first pass ran out of memory
    std::uint64_t m_cap = 0;              // the count of positions that ends the depth-first pass
    Weights m_weights{};
    bool m_valid = true;
    std::vector<int> m_columnPiles, m_cellPiles, m_homePiles;
    int m_columnCount = 0, m_cellCount = 0;

    std::uint8_t m_cards[kColumns][kDepth] = {};
    std::uint8_t m_len[kColumns] = {};
    std::uint64_t m_hashA[kColumns][kDepth + 1] = {};
    std::uint64_t m_hashB[kColumns][kDepth + 1] = {};
    std::uint8_t m_cell[kCells] = {};
    std::uint8_t m_home[4] = {};     // cards home, by suit
    int m_homeOfSuit[4] = {};        // the home (0..3 in table order) each suit is built on, or -1
    int m_homeTotal = 0;
    std::uint64_t m_keyA = 0, m_keyB = 0;
    std::int16_t m_where[kDeckSize] = {};  // column << 6 | height, or kInCell, or kAtHome
    std::uint8_t m_breaks[kColumns][kDepth + 1] = {};  // cards not built on the card under them, per height
    // The lowest rank under each height (13 for none), and the cards above a lower-ranked card.
    std::uint8_t m_lowest[kColumns][kDepth + 1] = {};
    std::uint8_t m_blockers[kColumns][kDepth + 1] = {};

    std::vector<Frame> m_frames;
    std::vector<Step> m_steps;  // the moves of every position on the line, [0, m_stepTop)
    int m_stepTop = 0;
    std::vector<Step> m_forced;
    std::vector<Move> m_line;
};

}  // namespace

Result Solve(const Position& position, const Budget& budget)
{
    return Search(position, budget).Run();
}

}  // namespace solver::freecell
