/*
 * Turns ended deals into statistics and converts these to and from text. Record gathers deals into
 * a CFiguresDelta, ApplyDelta merges that into a row's figures, and StatsFileBytes writes the rows
 * in the form that ReadStatsFile accepts. One row index serves the name table, the file and the
 * display, and one figure index ties each word in the file to its field. Reading is all or
 * nothing: one unknown line or contradictory row rejects the whole file. Nothing here opens a file
 * or keeps state between calls.
 */
#include "scores/GameStats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// These names are also the keys in the file, so renaming one makes existing files unreadable.
// StatsRowOf relies on the order, with Spider at rows 3 to 5.
const char* const kStatsRowNames[kStatsRowCount] = {
    "Klondike", "Cruel", "Golf", "Spider (1 suit)", "Spider (2 suits)", "Spider (4 suits)", "Freecell",
};

const char* const kStatsColumnNames[kStatsColumnCount] = {
    "Game", "Played", "Won", "Won %", "Assisted", "Streak", "Longest", "Fastest", "Average", "Best score",
};

namespace {

constexpr const char* kVersionLine = "Brevanto statistics 1";
constexpr const char* kEndLine = "end";
// No count or time grows this large in play; a larger one is damage.
constexpr std::int64_t kMaxFigure = 1'000'000'000'000'000;

// The values index kFigureNames, so both lists must keep the same order.
enum Figure { kPlayed, kWon, kAssisted, kStreak, kLongest, kFastest, kWinTime, kBest, kFigureCount };
constexpr const char* kFigureNames[kFigureCount] = {
    "played", "won", "assisted", "streak", "longest-streak", "fastest-win", "total-win-time", "best-score",
};

// A decimal number that fits the range; a minus sign only where allowed.
bool ParseNumber(const std::string& text, bool mayBeNegative, std::int64_t* value)
{
    std::size_t i = 0;
    bool negative = false;
    if (mayBeNegative && !text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    // Refuses "" and a lone "-". At most 18 digits keep v below 10^18, so the loop cannot overflow
    // 64 bits.
    if (i == text.size() || text.size() - i > 18) return false;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    // Tested before the sign is applied, so it bounds negative values too. It also keeps the sums
    // in Consistent far from overflow.
    if (v > kMaxFigure) return false;
    *value = negative ? -v : v;
    return true;
}

// The row whose name begins the line, followed by a blank; the rest of the line after it.
int RowAtStart(const std::string& line, std::string* rest)
{
    // Row names may contain blanks, so the line cannot be split at its first one. "Golf played 12"
    // gives row 2 and the rest "played 12"; the size test keeps line[n] inside the line.
    for (int row = 0; row < kStatsRowCount; ++row) {
        const std::size_t n = std::strlen(kStatsRowNames[row]);
        if (line.size() > n && line.compare(0, n, kStatsRowNames[row]) == 0 && line[n] == ' ') {
            *rest = line.substr(n + 1);
            return row;
        }
    }
    return -1;
}

// Keeps empty words: two blanks in a row give one between them, and a final blank gives one at the
// end. ReadDeal needs this, since an empty boot id must still count as the sixth word.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t blank = text.find(' ', pos);
        const std::size_t end = blank == std::string::npos ? text.size() : blank;
        words.push_back(text.substr(pos, end - pos));
        if (blank == std::string::npos) break;
        pos = blank + 1;
    }
    return words;
}

bool IsBootId(const std::string& text)
{
    // Empty text passes. Blanks do not, as they would change the word count when the line is read
    // back.
    return text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
           });
}

bool ReadDeal(const std::string& rest, CDealInPlay* deal)
{
    std::string tail;
    const int row = RowAtStart(rest, &tail);
    if (row < 0) return false;
    const std::vector<std::string> w = Words(tail);
    std::int64_t pid = 0;
    std::int64_t start = 0;
    // The word count is tested first, so the indexing below it stays in range. The deal is
    // assigned only after every check has passed.
    if (w.size() != 6 || w[0] != "pid" || w[2] != "start" || w[4] != "boot" || !ParseNumber(w[1], false, &pid) ||
        pid == 0 || !ParseNumber(w[3], false, &start) || !IsBootId(w[5]))
        return false;
    *deal = CDealInPlay{row, pid, static_cast<std::uint64_t>(start), w[5]};
    return true;
}

// What a program that writes the file never leaves in it.
bool Consistent(const CGameFigures& f)
{
    // The order of the tests matters: anyWin guards both the division and the reading of
    // m_fastest. Rounding the average down cannot reject good figures: wins of 100 and 201 seconds
    // give 301 / 2 = 150, still no less than 100.
    const bool anyWin = f.m_won > 0;
    return f.m_won + f.m_assisted <= f.m_played && f.m_streak <= f.m_longest && f.m_longest <= f.m_won &&
           f.m_fastest.has_value() == anyWin && f.m_best.has_value() == anyWin &&
           (!anyWin || *f.m_fastest <= f.m_winSeconds / f.m_won) && (anyWin || f.m_winSeconds == 0);
}

std::string Time(std::int64_t seconds)
{
    // Minutes do not roll over into hours: 3725 seconds give "62:05".
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace

int StatsRowOf(const std::string& gameName, int suits)
{
    if (gameName == "Spider") {
        switch (suits) {
        case 1: return 3;
        case 2: return 4;
        case 4: return 5;
        default: return -1;
        }
    }
    // Only the rows whose name is the game's own name; "Spider (1 suit)" passed as a name gives
    // -1. The suit count is ignored here.
    for (int row : {0, 1, 2, 6})
        if (gameName == kStatsRowNames[row]) return row;
    return -1;
}

void CFiguresDelta::Record(DealEnd end, int seconds, int score)
{
    ++m_played;
    if (end == DealEnd::Won) {
        ++m_won;
        m_winSeconds += seconds;
        m_fastest = std::min<std::int64_t>(m_fastest.value_or(seconds), seconds);
        m_best = std::max<std::int64_t>(m_best.value_or(score), score);
        // Wins before the first break are kept apart because they may lengthen a streak already in
        // the file.
        ++(m_broken ? m_tailWins : m_leadWins);
        return;
    }
    if (end == DealEnd::Assisted) ++m_assisted;
    // An assisted win breaks the run just as a loss does. Two wins, a loss, three wins, a loss and
    // a win leave lead 2, inner longest 3 and tail 1. At the first break the lead wins are not
    // taken as an inner run.
    if (m_broken) m_innerLongest = std::max(m_innerLongest, m_tailWins);
    m_broken = true;
    m_tailWins = 0;
}

void ApplyDelta(CGameFigures& f, const CFiguresDelta& d)
{
    f.m_played += d.m_played;
    f.m_won += d.m_won;
    f.m_assisted += d.m_assisted;
    f.m_winSeconds += d.m_winSeconds;
    if (d.m_fastest) f.m_fastest = std::min(f.m_fastest.value_or(*d.m_fastest), *d.m_fastest);
    if (d.m_best) f.m_best = std::max(f.m_best.value_or(*d.m_best), *d.m_best);
    // The lead wins must join the old streak, and the longest be updated, before a break replaces
    // the streak. With streak 4 and longest 5 in the file, lead 2, inner 3 and tail 1 give 6, so
    // longest becomes 6 and streak 1.
    f.m_streak += d.m_leadWins;
    f.m_longest = std::max(f.m_longest, f.m_streak);
    if (d.m_broken) {
        f.m_longest = std::max({f.m_longest, d.m_innerLongest, d.m_tailWins});
        f.m_streak = d.m_tailWins;
    }
}

bool ReadStatsFile(const std::vector<unsigned char>& bytes, CStatsFile& out)
{
    out = CStatsFile();
    // The empty test must come before back(). A last line without its line break counts as cut
    // short.
    if (bytes.size() > kMaxStatsFileBytes || bytes.empty() || bytes.back() != '\n') return false;
    std::vector<std::string> lines;
    std::string line;
    for (unsigned char c : bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c == '\r' || c == 0) {
            return false;
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    if (lines.size() < 2 || lines.front() != kVersionLine || lines.back() != kEndLine) return false;

    CStatsFile file;
    bool seen[kStatsRowCount][kFigureCount] = {};
    // Skips the version and closing lines. An "end" anywhere between them matches no row and
    // rejects the file.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.rfind("playing ", 0) == 0) {
            CDealInPlay deal;
            if (!ReadDeal(l.substr(8), &deal)) return false;
            file.m_deals.push_back(deal);
            continue;
        }
        std::string rest;
        const int row = RowAtStart(l, &rest);
        if (row < 0) return false;
        const auto blank = rest.find(' ');
        if (blank == std::string::npos) return false;
        const std::string name = rest.substr(0, blank);
        const auto figure = std::find_if(std::begin(kFigureNames), std::end(kFigureNames),
                                         [&name](const char* n) { return name == n; });
        if (figure == std::end(kFigureNames)) return false;
        const int which = static_cast<int>(figure - std::begin(kFigureNames));
        std::int64_t value = 0;
        // A repeated figure is refused, but a missing one keeps its default and is left to
        // Consistent. Only the best score may be negative.
        if (seen[row][which] || !ParseNumber(rest.substr(blank + 1), which == kBest, &value)) return false;
        seen[row][which] = true;
        CGameFigures& f = file.m_rows[row];
        switch (which) {
        case kPlayed: f.m_played = value; break;
        case kWon: f.m_won = value; break;
        case kAssisted: f.m_assisted = value; break;
        case kStreak: f.m_streak = value; break;
        case kLongest: f.m_longest = value; break;
        case kFastest: f.m_fastest = value; break;
        case kWinTime: f.m_winSeconds = value; break;
        case kBest: f.m_best = value; break;
        }
    }
    // Waits until all lines are read, because figures may come in any order. out is filled only
    // after this, so a failure leaves it empty.
    for (const CGameFigures& f : file.m_rows)
        if (!Consistent(f)) return false;
    out = std::move(file);
    return true;
}

std::vector<unsigned char> StatsFileBytes(const CStatsFile& file)
{
    std::string text = std::string(kVersionLine) + "\n";
    auto put = [&text](int row, Figure figure, std::int64_t value) {
        text += std::string(kStatsRowNames[row]) + " " + kFigureNames[figure] + " " + std::to_string(value) + "\n";
    };
    for (int row = 0; row < kStatsRowCount; ++row) {
        const CGameFigures& f = file.m_rows[row];
        put(row, kPlayed, f.m_played);
        put(row, kWon, f.m_won);
        put(row, kAssisted, f.m_assisted);
        put(row, kStreak, f.m_streak);
        put(row, kLongest, f.m_longest);
        // An unset optional gets no line, which reads back as unset; writing 0 instead would
        // contradict a row without wins.
        if (f.m_fastest) put(row, kFastest, *f.m_fastest);
        put(row, kWinTime, f.m_winSeconds);
        if (f.m_best) put(row, kBest, *f.m_best);
    }
    for (const CDealInPlay& deal : file.m_deals)
        text += std::string("playing ") + kStatsRowNames[deal.m_row] + " pid " + std::to_string(deal.m_pid) +
                " start " + std::to_string(deal.m_start) + " boot " + deal.m_boot + "\n";
    text += std::string(kEndLine) + "\n";
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::vector<std::string> StatsRowTexts(int row, const CGameFigures& f)
{
    const std::string none = "-";
    std::string share = none;
    // Adding half the divisor rounds to the nearest percent: 5 of 12 gives (500 + 6) / 12 = 42.
    // The average below is rounded down instead.
    if (f.m_played > 0) share = std::to_string((f.m_won * 100 + f.m_played / 2) / f.m_played) + "%";
    return {
        kStatsRowNames[row],
        std::to_string(f.m_played),
        std::to_string(f.m_won),
        share,
        std::to_string(f.m_assisted),
        std::to_string(f.m_streak),
        std::to_string(f.m_longest),
        f.m_fastest ? Time(*f.m_fastest) : none,
        f.m_won > 0 ? Time(f.m_winSeconds / f.m_won) : none,
        f.m_best ? std::to_string(*f.m_best) : none,
    };
}

std::string StatsTableText(const CStatsFile& shown)
{
    std::vector<std::vector<std::string>> table;
    table.emplace_back(std::begin(kStatsColumnNames), std::end(kStatsColumnNames));
    for (int row = 0; row < kStatsRowCount; ++row) table.push_back(StatsRowTexts(row, shown.m_rows[row]));
    // Widths are taken over the header and all rows first, so the subtraction that sizes the
    // padding cannot go below zero.
    std::size_t width[kStatsColumnCount] = {};
    for (const auto& cells : table)
        for (int c = 0; c < kStatsColumnCount; ++c) width[c] = std::max(width[c], cells[c].size());
    std::string text;
    for (const auto& cells : table) {
        std::string line;
        for (int c = 0; c < kStatsColumnCount; ++c) {
            const std::string& cell = cells[c];
            const std::string pad(width[c] - cell.size(), ' ');
            // The game's name to the left, the figures to the right, two blanks between columns.
            if (c == 0) line += cell + pad;
            else line += "  " + pad + cell;
        }
        text += line + "\n";
    }
    return text;
}
