#include "solver/SpiderSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "solver/Search.h"

// The search carries out and undoes its moves on one compact table, with a set of the positions
// it has met. It runs in two passes:
//
// - the first pass looks for a win fast, row by row: from each starting table of a row, a
//   depth-first search of the moves that make progress (whole runs onto a card one rank higher
//   where they do not lie on one already, or onto one of their suit; a whole run to an empty column
//   unless it is the whole column and no complete run waits for a drop; no row deal) keeps the
//   best-looking tables it meets, and each of those deals the next row. Rounds grow ever wider,
//   two ways of judging a table taking turns. What this pass misses proves nothing;
// - the exact pass, a depth-first search, plays every move the table accepts but for these, which
//   cannot lose a win:
//   * positions met before are not searched again (the set holds every position of the pass, so
//     a position already met has been searched, or is being searched on the current line, or was
//     cut off by the line's length, which makes the pass's end unknown);
//   * once the stock is empty the columns' order no longer matters (the moves, the runs leaving
//     and the win treat all columns alike; only the row deal tells them apart), so positions that
//     differ only in it are one position, and of several empty columns only the first is offered
//     as a target;
//   * for the same reason a whole column is not moved to an empty column once the stock is empty,
//     unless a complete run waits for a drop to leave: that only swaps two columns;
//   * the completed row is not part of a position: no move reads it.
//   A search cut short (the budget, the line's length, a full set) is unknown, never lost.
//
// The set keys are 128-bit hashes of the columns (position-dependent random words per card and
// height, mixed per column and summed) and of the stock's size, not exact encodings: 104 cards of
// ten columns do not pack into 128 bits. Two positions share a key with a chance of about n^2 / 2^129
// for n positions met (below 10^-22 for 10^8 positions); a shared key could wrongly skip a position.

namespace solver::spider {

namespace {

constexpr int kColumns = 10;
constexpr int kFirstColumn = 2;
constexpr int kMaxHeight = 112;  // at most 104 cards lie in one column
constexpr std::uint8_t kDown = 0x40;

inline int CardRank(std::uint8_t c) { return (c & 0x3f) % 13; }
inline int CardSuit(std::uint8_t c) { return (c & 0x3f) / 13; }
inline bool IsDown(std::uint8_t c) { return (c & kDown) != 0; }

// A 64-bit finalizer of shifts and odd multipliers; other constants make an unrelated mix.
template <int S1, std::uint64_t M1, int S2, std::uint64_t M2, int S3>
inline std::uint64_t Mix(std::uint64_t x)
{
    x = (x ^ (x >> S1)) * M1;
    x = (x ^ (x >> S2)) * M2;
    return x ^ (x >> S3);
}

std::uint64_t SplitMix(std::uint64_t& state)
{
    return Mix<30, 0xbf58476d1ce4e5b9ULL, 27, 0x94d049bb133111ebULL, 31>(state += 0x9e3779b97f4a7c15ULL);
}
inline std::uint64_t MixA(std::uint64_t x) { return Mix<33, 0xff51afd7ed558ccdULL, 33, 0xc4ceb9fe1a85ec53ULL, 33>(x); }
inline std::uint64_t MixB(std::uint64_t x) { return Mix<31, 0x7fb5d329728ea185ULL, 27, 0x81dadef4bc2dd44dULL, 33>(x); }

struct Zobrist {
    std::uint64_t a[kMaxHeight][128];
    std::uint64_t b[kMaxHeight][128];
    std::uint64_t saltA[kColumns], saltB[kColumns];
    std::uint64_t stockA[128], stockB[128];
    Zobrist()
    {
        std::uint64_t s = 0x5eed5eedULL;
        for (auto& row : a)
            for (auto& w : row) w = SplitMix(s);
        for (auto& row : b)
            for (auto& w : row) w = SplitMix(s);
        for (int c = 0; c < kColumns; ++c) saltA[c] = SplitMix(s), saltB[c] = SplitMix(s);
        for (int n = 0; n < 128; ++n) stockA[n] = SplitMix(s), stockB[n] = SplitMix(s);
    }
};

const Zobrist& Z()
{
    static const Zobrist z;
    return z;
}

enum : std::uint8_t { kDrag, kStock, kTurn };

// What a table's look is made of, for the first pass's choice of the tables to go on from.
struct Weights {
    int completed, empty, faceDown, suitLink, rankLink;
};

struct SMove {
    std::uint8_t kind = kDrag;
    std::int8_t from = -1, to = -1;
    std::uint8_t count = 0;
    std::int16_t score = 0;
};

struct Undo {
    std::uint8_t dealt = 0;       // a row: the cards dealt
    std::uint16_t removed = 0;    // a drag: the columns whose complete run left
    std::uint16_t flipped = 0;    // a drag: the columns whose uncovered top turned
};

class Table {
public:
    explicit Table(const Position& p) : m_autoFlip(p.autoFlip)
    {
        for (const Card& card : p.piles[0].cards) m_stock.push_back(card.value);
        m_stockLeft = static_cast<int>(m_stock.size());
        for (int c = 0; c < kColumns; ++c) {
            for (const Card& card : p.piles[kFirstColumn + c].cards)
                Push(c, static_cast<std::uint8_t>(card.value | (card.faceDown ? kDown : 0)));
        }
    }

    bool Won() const { return m_inColumns == 0; }

    Key128 Key() const
    {
        const Zobrist& z = Z();
        Key128 key;
        if (m_stockLeft == 0) {
            for (int c = 0; c < kColumns; ++c) key.lo += MixA(m_hashA[c]), key.hi += MixB(m_hashB[c]);
        } else {
            for (int c = 0; c < kColumns; ++c)
                key.lo += MixA(m_hashA[c] ^ z.saltA[c]), key.hi += MixB(m_hashB[c] ^ z.saltB[c]);
            key.lo += z.stockA[m_stockLeft & 127];
            key.hi += z.stockB[m_stockLeft & 127];
        }
        return key;
    }

    // A key that tells the columns apart whatever the stock: for positions along one line.
    Key128 OrderedKey() const
    {
        const Zobrist& z = Z();
        Key128 key;
        for (int c = 0; c < kColumns; ++c)
            key.lo += MixA(m_hashA[c] ^ z.saltA[c]), key.hi += MixB(m_hashB[c] ^ z.saltB[c]);
        key.lo += z.stockA[m_stockLeft & 127];
        key.hi += z.stockB[m_stockLeft & 127];
        return key;
    }

    // The moves of the search, best first. 'pruned': the first pass's progress moves only.
    void Moves(std::vector<SMove>& out, bool pruned, bool withStock = true) const
    {
        const std::size_t begin = out.size();
        int runs[kColumns];
        int firstEmpty = -1;
        bool waiting = false;  // a complete run lies on a column, to leave at the next drop
        unsigned onRank[14] = {};  // the columns whose top card has rank r, face up or not; [13] empty
        for (int c = 0; c < kColumns; ++c) {
            runs[c] = Run(c);
            if (m_len[c] == 0 && firstEmpty < 0) firstEmpty = c;
            waiting = waiting || CompleteOnTop(c);
            onRank[m_len[c] ? CardRank(m_cols[c][m_len[c] - 1]) : 13] |= 1u << c;
        }
        for (int s = 0; s < kColumns; ++s) {
            const int len = m_len[s];
            if (len == 0) continue;
            const std::uint8_t top = m_cols[s][len - 1];
            if (IsDown(top)) {
                out.push_back({kTurn, static_cast<std::int8_t>(s), -1, 0, 500});
                continue;
            }
            const int m = runs[s];
            for (int k = pruned ? m : 1; k <= m; ++k) {
                const std::uint8_t b = m_cols[s][len - k];
                const int r = CardRank(b);
                const bool hasUnder = len - k > 0;
                const std::uint8_t u = hasUnder ? m_cols[s][len - k - 1] : 0;
                const bool reveals = hasUnder && IsDown(u);
                const bool natural = hasUnder && !IsDown(u) && CardRank(u) == r + 1;
                const bool naturalSuit = natural && CardSuit(u) == CardSuit(b);
                int base = k;
                if (reveals) base += 60;
                if (!hasUnder) base += 40;
                if (naturalSuit) base -= 150;
                else if (natural) base -= 40;
                const unsigned targets = ((r < 12 ? onRank[r + 1] : 0u) | onRank[13]) & ~(1u << s);
                for (int t = 0; t < kColumns; ++t) {
                    if (!(targets & (1u << t))) continue;
                    int score = base;
                    if (m_len[t] == 0) {
                        if (m_stockLeft == 0 && (t != firstEmpty || (!hasUnder && !waiting))) continue;
                        if (pruned && !hasUnder && !waiting) continue;
                        score -= 60;
                    } else {
                        const std::uint8_t tt = m_cols[t][m_len[t] - 1];
                        if (CardRank(tt) != r + 1) continue;
                        const bool same = !IsDown(tt) && CardSuit(tt) == CardSuit(b);
                        if (pruned && natural && !same) continue;
                        if (same) {
                            score += 100;
                            if (CardRank(top) == 0 && runs[t] + CardRank(tt) >= 13) score += 1000;
                        }
                    }
                    out.push_back({kDrag, static_cast<std::int8_t>(s), static_cast<std::int8_t>(t),
                                   static_cast<std::uint8_t>(k), static_cast<std::int16_t>(score)});
                }
            }
        }
        if (withStock && m_stockLeft > 0) out.push_back({kStock, -1, -1, 0, -1000});
        // Best first, ties in the order made: an insertion sort, the lists being short.
        for (std::size_t i = begin + 1; i < out.size(); ++i) {
            const SMove m = out[i];
            std::size_t j = i;
            for (; j > begin && out[j - 1].score < m.score; --j) out[j] = out[j - 1];
            out[j] = m;
        }
    }

    Undo Do(const SMove& m)
    {
        Undo undo;
        switch (m.kind) {
        case kStock:
            for (int c = 0; c < kColumns && m_stockLeft > 0; ++c) {
                Push(c, m_stock[--m_stockLeft]);
                ++undo.dealt;
            }
            break;
        case kTurn: Flip(m.from); break;
        default: {
            const int s = m.from, t = m.to, k = m.count;
            for (int i = m_len[s] - k; i < m_len[s]; ++i) Push(t, m_cols[s][i]);
            for (int i = 0; i < k; ++i) Pop(s);
            for (int c = 0; c < kColumns; ++c) {
                if (!CompleteOnTop(c)) continue;
                m_removed.push_back(m_cols[c][m_len[c] - 1]);
                for (int i = 0; i < 13; ++i) Pop(c);
                undo.removed |= 1u << c;
            }
            if (m_autoFlip) {
                const unsigned touched = undo.removed | (1u << s);
                for (int c = 0; c < kColumns; ++c) {
                    if (!(touched & (1u << c)) || m_len[c] == 0 || !IsDown(m_cols[c][m_len[c] - 1])) continue;
                    Flip(c);
                    undo.flipped |= 1u << c;
                }
            }
            break;
        }
        }
        return undo;
    }

    void Undo_(const SMove& m, const Undo& undo)
    {
        switch (m.kind) {
        case kStock:
            for (int c = undo.dealt - 1; c >= 0; --c) {
                Pop(c);
                ++m_stockLeft;
            }
            break;
        case kTurn: Flip(m.from); break;
        default: {
            const int s = m.from, t = m.to, k = m.count;
            for (int c = 0; c < kColumns; ++c)
                if (undo.flipped & (1u << c)) Flip(c);
            for (int c = kColumns - 1; c >= 0; --c) {
                if (!(undo.removed & (1u << c))) continue;
                const std::uint8_t ace = m_removed.back();
                m_removed.pop_back();
                for (int i = 12; i >= 0; --i) Push(c, static_cast<std::uint8_t>(ace + i));
            }
            for (int i = m_len[t] - k; i < m_len[t]; ++i) Push(s, m_cols[t][i]);
            for (int i = 0; i < k; ++i) Pop(t);
            break;
        }
        }
    }

    int StockLeft() const { return m_stockLeft; }
    // Column c's cards as a plain pile, for comparing with the plain rules.
    std::vector<Card> Column(int c) const
    {
        std::vector<Card> cards;
        for (int i = 0; i < m_len[c]; ++i)
            cards.push_back({static_cast<std::uint8_t>(m_cols[c][i] & 0x3f), IsDown(m_cols[c][i])});
        return cards;
    }

    // How promising the table looks, higher better: runs completed, columns emptied, cards
    // face up, and cards lying on one a rank higher, best of their suit.
    int Score(const Weights& w) const
    {
        int score = w.completed * static_cast<int>(m_removed.size());
        for (int c = 0; c < kColumns; ++c) {
            const int len = m_len[c];
            if (len == 0) {
                score += w.empty;
                continue;
            }
            for (int i = 0; i < len; ++i) {
                const std::uint8_t card = m_cols[c][i];
                if (IsDown(card)) {
                    score -= w.faceDown;
                    continue;
                }
                if (i == 0) continue;
                const std::uint8_t under = m_cols[c][i - 1];
                if (IsDown(under) || CardRank(under) != CardRank(card) + 1) continue;
                score += CardSuit(under) == CardSuit(card) ? w.suitLink : w.rankLink;
            }
        }
        return score;
    }

private:
    // The cards on top of column c that move as a whole.
    int Run(int c) const
    {
        const int len = m_len[c];
        if (len == 0 || IsDown(m_cols[c][len - 1])) return 0;
        int k = 1;
        while (k < len) {
            const std::uint8_t under = m_cols[c][len - k - 1], over = m_cols[c][len - k];
            if (IsDown(under) || under != over + 1 || CardRank(under) == 0) break;
            ++k;
        }
        return k;
    }

public:
    bool CompleteOnTop(int c) const
    {
        const int len = m_len[c];
        if (len < 13) return false;
        const std::uint8_t ace = m_cols[c][len - 1];
        if (IsDown(ace) || CardRank(ace) != 0) return false;
        for (int k = 1; k < 13; ++k)
            if (m_cols[c][len - 1 - k] != ace + k) return false;
        return true;
    }

private:
    void Push(int c, std::uint8_t card)
    {
        const int h = m_len[c]++;
        m_cols[c][h] = card;
        m_hashA[c] ^= Z().a[h][card];
        m_hashB[c] ^= Z().b[h][card];
        ++m_inColumns;
    }
    void Pop(int c)
    {
        const int h = --m_len[c];
        const std::uint8_t card = m_cols[c][h];
        m_hashA[c] ^= Z().a[h][card];
        m_hashB[c] ^= Z().b[h][card];
        --m_inColumns;
    }
    void Flip(int c)
    {
        const int h = m_len[c] - 1;
        const std::uint8_t card = m_cols[c][h];
        const std::uint8_t flipped = card ^ kDown;
        m_cols[c][h] = flipped;
        m_hashA[c] ^= Z().a[h][card] ^ Z().a[h][flipped];
        m_hashB[c] ^= Z().b[h][card] ^ Z().b[h][flipped];
    }

    bool m_autoFlip;
    std::vector<std::uint8_t> m_stock;
    int m_stockLeft = 0;
    std::array<std::array<std::uint8_t, kMaxHeight>, kColumns> m_cols{};
    std::array<int, kColumns> m_len{};
    std::array<std::uint64_t, kColumns> m_hashA{}, m_hashB{};
    int m_inColumns = 0;
    std::vector<std::uint8_t> m_removed;  // the aces of the runs that left, in order
};

Move ToMove(const SMove& m)
{
    switch (m.kind) {
    case kStock: return StockMove();
    case kTurn: return TurnMove(kFirstColumn + m.from);
    default: return DragMove(kFirstColumn + m.from, kFirstColumn + m.to, m.count);
    }
}

enum class PassEnd { Won, Exhausted, OutOfBudget };

struct Frame {
    Undo undo;                     // of the move that led here, the last of the path
    std::size_t begin, next, end;  // this position's moves in the pool, the next one to try
};

// What a depth-first walk plays and how far it goes.
struct Walk {
    bool pruned = false;      // the first pass's progress moves only
    bool withStock = true;    // row deals too
    std::uint64_t cap = 0;    // at most this many new positions; 0: no bound
    std::size_t maxDepth = 0;  // the longest line searched
};

// A depth-first walk from the table as it stands, each new position put in 'seen' and shown to
// 'visit' with the moves that lead there from the start ('path'). On a win, 'path' holds the line.
// 'cut' tells that the walk left positions out (its cap, its depth).
template <class Visit>
PassEnd DepthFirst(Table& table, const Walk& walk, SearchLimits& limits, KeyTable<Key128>& seen,
                   std::vector<SMove>& path, bool& cut, Visit&& visit)
{
    const std::size_t root = path.size();
    std::vector<SMove> pool;
    std::vector<Frame> frames;
    std::uint64_t met = 0;
    table.Moves(pool, walk.pruned, walk.withStock);
    frames.push_back({Undo{}, 0, 0, pool.size()});
    while (!frames.empty()) {
        Frame& f = frames.back();
        if (f.next < f.end && walk.cap && met >= walk.cap) cut = true;
        if (f.next == f.end || (walk.cap && met >= walk.cap)) {
            pool.resize(f.begin);
            if (frames.size() > 1) {
                table.Undo_(path.back(), f.undo);
                path.pop_back();
            }
            frames.pop_back();
            continue;
        }
        const SMove m = pool[f.next++];
        const Undo undo = table.Do(m);
        path.push_back(m);
        if (table.Won()) return PassEnd::Won;
        const auto outcome = seen.Insert(table.Key());
        if (outcome == KeyTable<Key128>::Outcome::Full || !limits.Expand()) {
            if (outcome == KeyTable<Key128>::Outcome::Full) limits.GiveUp();
            return PassEnd::OutOfBudget;
        }
        if (outcome == KeyTable<Key128>::Outcome::Present || path.size() - root > walk.maxDepth) {
            if (outcome == KeyTable<Key128>::Outcome::Inserted) cut = true;
            table.Undo_(m, undo);
            path.pop_back();
            continue;
        }
        ++met;
        visit(path);
        const std::size_t begin = pool.size();
        table.Moves(pool, walk.pruned, walk.withStock);
        frames.push_back({undo, begin, begin, pool.size()});
    }
    return PassEnd::Exhausted;
}

std::vector<Move> ToMoves(const std::vector<SMove>& path)
{
    std::vector<Move> line;
    for (const SMove& m : path) line.push_back(ToMove(m));
    return line;
}

// One round of the staged search: from each of the row's starting tables, a depth-first search of
// the progress moves (no row deal) of at most 'nodes' positions, keeping the 'beam' best-looking
// tables met; each of those deals the next row and starts the next stage. The last stage, with the
// stock empty, looks for the win alone.
PassEnd StagedRound(const Position& root, int beam, std::uint64_t nodes, const Weights& weights,
                    SearchLimits& limits, KeyTable<Key128>& seen, std::vector<Move>& line, bool& capped)
{
    struct Candidate {
        int score;
        std::vector<SMove> path;
    };
    auto worse = [](const Candidate& x, const Candidate& y) { return x.score > y.score; };
    std::vector<std::vector<SMove>> starts(1);
    std::vector<SMove> path;
    capped = false;
    while (!starts.empty()) {
        std::vector<Candidate> best;  // a heap, the worst on top
        for (const std::vector<SMove>& start : starts) {
            Table table(root);
            for (const SMove& m : start) table.Do(m);
            const bool last = table.StockLeft() == 0;
            auto offer = [&](const std::vector<SMove>& way) {
                if (last) return;
                const int score = table.Score(weights);
                if (static_cast<int>(best.size()) >= beam) {
                    capped = true;
                    if (score <= best.front().score) return;
                    std::pop_heap(best.begin(), best.end(), worse);
                    best.pop_back();
                }
                best.push_back({score, way});
                std::push_heap(best.begin(), best.end(), worse);
            };
            path = start;
            offer(path);
            const Walk walk{true, false, last ? nodes * 4 : nodes, 1000};
            const PassEnd end = DepthFirst(table, walk, limits, seen, path, capped, offer);
            if (end == PassEnd::Won) line = ToMoves(path);
            if (end != PassEnd::Exhausted) return end;
        }
        starts.clear();
        std::sort(best.begin(), best.end(), [](const Candidate& x, const Candidate& y) { return x.score > y.score; });
        for (Candidate& c : best) {
            c.path.push_back(SMove{kStock, -1, -1, 0, 0});
            starts.push_back(std::move(c.path));
        }
    }
    return PassEnd::Exhausted;
}

SMove FromMove(const Move& move)
{
    SMove m;
    m.kind = move.kind == MoveKind::Stock ? kStock : move.kind == MoveKind::Turn ? kTurn : kDrag;
    m.from = static_cast<std::int8_t>(move.from - kFirstColumn);
    m.to = static_cast<std::int8_t>(move.to - kFirstColumn);
    m.count = static_cast<std::uint8_t>(move.count);
    return m;
}

// A winning line without its detours: from each position on it, the move (of all the table accepts)
// that reaches the latest position further on, or the win. The search's lines wander, each round's
// depth-first passes leaving their side trips in. The shorter line is replayed with the plain rules
// before it is taken, so that a key shared by chance cannot spoil it.
std::vector<Move> Shorten(const Position& start, const std::vector<Move>& line)
{
    Table table(start);
    std::vector<Key128> keys{table.OrderedKey()};
    for (const Move& m : line) {
        table.Do(FromMove(m));
        keys.push_back(table.OrderedKey());
    }
    std::unordered_map<std::uint64_t, std::size_t> last;  // the latest place of each key on the line
    for (std::size_t j = 0; j < keys.size(); ++j) last[keys[j].lo] = j;
    Table at(start);
    std::vector<Move> out;
    std::vector<SMove> moves;
    std::size_t i = 0;
    while (i < line.size()) {
        moves.clear();
        at.Moves(moves, false);
        std::size_t bestJ = i + 1;
        SMove best = FromMove(line[i]);
        bool won = false;
        for (const SMove& m : moves) {
            const Undo undo = at.Do(m);
            if (at.Won()) {
                best = m;
                won = true;
                at.Undo_(m, undo);
                break;
            }
            const Key128 key = at.OrderedKey();
            at.Undo_(m, undo);
            const auto found = last.find(key.lo);
            if (found != last.end() && found->second > bestJ && keys[found->second] == key) {
                bestJ = found->second;
                best = m;
            }
        }
        at.Do(best);
        out.push_back(ToMove(best));
        if (won) break;
        i = bestJ;
    }
    Position p = start;
    for (const Move& m : out) {
        const std::vector<Move> legal = LegalMoves(p);
        if (std::find(legal.begin(), legal.end(), m) == legal.end()) return line;
        Apply(p, m);
    }
    return IsWon(p) && out.size() <= line.size() ? out : line;
}

// What the table differs in from the plain position, or "" when it agrees.
std::string Differs(const Table& table, const Position& p)
{
    if (table.StockLeft() != static_cast<int>(p.piles[0].cards.size())) return "the stock";
    for (int c = 0; c < kColumns; ++c)
        if (table.Column(c) != p.piles[kFirstColumn + c].cards) return "column " + std::to_string(c + 1);
    return "";
}

}  // namespace

std::string CheckTable(const Position& start, const std::vector<Move>& line)
{
    Position p = start;
    Normalize(p);
    Table table(p);
    const Key128 startKey = table.Key();
    std::vector<std::pair<SMove, Undo>> done;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::string at = "move " + std::to_string(i + 1) + ": ";
        std::vector<SMove> moves;
        table.Moves(moves, false);
        const std::vector<Move> legal = LegalMoves(p);
        std::vector<Move> offered;
        for (const SMove& m : moves) offered.push_back(ToMove(m));
        for (const Move& m : offered)
            if (std::find(legal.begin(), legal.end(), m) == legal.end())
                return at + "the search offers " + DescribeMove(p, m) + ", which the table refuses";
        // What the search leaves out must be one of the drops onto empty columns it may leave out.
        bool waiting = false;
        int firstEmpty = -1;
        for (int c = 0; c < kColumns; ++c) {
            waiting = waiting || table.CompleteOnTop(c);
            if (p.piles[kFirstColumn + c].cards.empty() && firstEmpty < 0) firstEmpty = kFirstColumn + c;
        }
        for (const Move& m : legal) {
            if (std::find(offered.begin(), offered.end(), m) != offered.end()) continue;
            const bool mayLeave = m.kind == MoveKind::Drag && p.piles[0].cards.empty() &&
                                  p.piles[m.to].cards.empty() &&
                                  (m.to != firstEmpty ||
                                   (!waiting && m.count == static_cast<int>(p.piles[m.from].cards.size())));
            if (!mayLeave) return at + "the search leaves out " + DescribeMove(p, m);
        }
        const Move& move = line[i];
        const SMove m = FromMove(move);
        done.push_back({m, table.Do(m)});
        Apply(p, move);
        if (const std::string d = Differs(table, p); !d.empty()) return at + d + " differs after it";
        if (table.Won() != IsWon(p)) return at + "the win differs";
    }
    while (!done.empty()) {
        table.Undo_(done.back().first, done.back().second);
        done.pop_back();
    }
    Position first = start;
    Normalize(first);
    if (const std::string d = Differs(table, first); !d.empty()) return "undone: " + d + " differs";
    if (!(table.Key() == startKey)) return "undone: the key differs";
    return "";
}

Result Search(const Position& start, const Budget& budget, const SearchPlan& plan)
{
    Result result;
    Position position = start;
    Normalize(position);
    const SearchLimits clock(budget);
    // The compact table holds a Spider table's piles and at most its 104 cards, each 0..51.
    std::size_t cards = 0;
    bool fits = position.piles.size() == kFirstColumn + kColumns;
    for (std::size_t i = 0; fits && i < position.piles.size(); ++i) {
        if (i == 1) continue;
        for (const Card& card : position.piles[i].cards) fits = fits && card.value < 52;
        cards += position.piles[i].cards.size();
    }
    if (!fits || cards > 104) {
        clock.Finish(result);
        return result;
    }
    if (IsWon(position)) {
        result.verdict = Verdict::Winnable;
        clock.Finish(result);
        return result;
    }
    // The set takes three quarters of the memory bound; the lines kept by the first pass's beam
    // (at most 1024 tables, their lines a few hundred moves) and the exact pass's stack stay
    // within the rest.
    KeyTable<Key128> seen(budget.maxTableBytes / 4 * 3);
    std::uint64_t used = 0;
    auto finish = [&](Verdict verdict) {
        result.verdict = verdict;
        if (verdict == Verdict::Winnable) result.line = Shorten(position, result.line);
        else result.line.clear();
        result.positions = used;
        result.millis = clock.Millis();
        return result;
    };
    // A slice of the budget: 'share' of the whole, no more than is left; false when nothing is.
    auto slice = [&](double share, Budget& out) {
        out = budget;
        if (budget.stopRequested && budget.stopRequested()) return false;
        if (budget.maxMillis) {
            const std::int64_t left = budget.maxMillis - clock.Millis();
            if (left <= 0) return false;
            out.maxMillis = std::clamp<std::int64_t>(static_cast<std::int64_t>(budget.maxMillis * share), 1, left);
        }
        if (budget.maxPositions) {
            if (used >= budget.maxPositions) return false;
            out.maxPositions = std::clamp<std::uint64_t>(static_cast<std::uint64_t>(budget.maxPositions * share), 1,
                                                         budget.maxPositions - used);
        } else if (!budget.maxMillis && share < 1) {
            // No bound at all: the slices before the last exact pass still end.
            out.maxPositions = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(5'000'000 * share));
        }
        return true;
    };

    // The first pass in rounds ever wider, each with a fresh set, from 'round' to 'lastRound'.
    int round = 0;
    bool firstPassDone = plan.firstPassShare <= 0;
    auto firstPass = [&](int lastRound, const Budget& slice) {
        SearchLimits limits(slice);
        PassEnd end = PassEnd::Exhausted;
        for (; round <= lastRound && end != PassEnd::Won && !limits.Exhausted(); ++round) {
            const int beam = 8 << std::min(round, 7);
            const std::uint64_t nodes = 500ull << std::min(round, 12);
            seen.Clear();
            bool capped = false;
            // Two ways of looking at a table take turns: what one leaves out of its beam the other
            // often keeps, and the deals one misses the other often wins.
            static constexpr Weights kLooks[2] = {{200, 50, 10, 5, 2}, {200, 30, 15, 8, 1}};
            end = StagedRound(position, beam, nodes, kLooks[round % 2], limits, seen, result.line, capped);
            // A round that left nothing out would only be repeated by a wider one.
            if (end == PassEnd::Exhausted && !capped) firstPassDone = true;
            if (end == PassEnd::OutOfBudget || firstPassDone) break;
        }
        used += limits.Positions();
        return end == PassEnd::Won;
    };
    // The exact pass from the start, with a fresh set: Winnable, Lost, or Unknown when cut short.
    auto exactPass = [&](const Budget& slice) {
        seen.Clear();
        SearchLimits limits(slice);
        Table table(position);
        seen.Insert(table.Key());
        bool cut = false;
        std::vector<SMove> path;
        const PassEnd end = DepthFirst(table, Walk{false, true, 0, 100000}, limits, seen, path, cut,
                                       [](const std::vector<SMove>&) {});
        if (end == PassEnd::Won) result.line = ToMoves(path);
        used += limits.Positions();
        if (end == PassEnd::Won) return Verdict::Winnable;
        return end == PassEnd::Exhausted && !cut ? Verdict::Lost : Verdict::Unknown;
    };

    // Two cheap rounds settle most deals; a short exact pass settles small tables, lost ones
    // too, before the first pass takes the most of the budget; the exact pass has the rest.
    Budget b;
    if (!firstPassDone) {
        if (!slice(plan.firstPassShare, b)) return finish(Verdict::Unknown);
        if (firstPass(1, b)) return finish(Verdict::Winnable);
        if (!slice(plan.exactFirstShare, b)) return finish(Verdict::Unknown);
        if (const Verdict v = exactPass(b); v != Verdict::Unknown) return finish(v);
    }
    if (!firstPassDone) {
        if (!slice(plan.firstPassShare, b)) return finish(Verdict::Unknown);
        if (firstPass(1 << 20, b)) return finish(Verdict::Winnable);
    }
    if (!slice(1.0, b)) return finish(Verdict::Unknown);
    return finish(exactPass(b));
}

}  // namespace solver::spider
