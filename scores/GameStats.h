#pragma once
// The statistics of every game: deals played and won, streaks of wins, the fastest and the
// average win and the best score, and the file "Stats.dat" that keeps them.
//
// The file is text, one line a game and figure:
//
//     Brevanto statistics 1
//     Klondike played 12
//     Klondike won 5
//     ...
//     playing Golf pid 4242 start 81723 boot 6c1d...
//     end
//
// A "playing" line is a deal in progress in a running copy of the program: when that copy is
// found gone, the deal counts as played and not won. The closing "end" tells a whole file from
// one cut short at a line's end.
//
// This is the reader the program uses and the one the fuzz target drives: it depends on the
// standard library only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rows, in the order the program names its games, Spider by suit count.
inline constexpr int kStatsRowCount = 7;
extern const char* const kStatsRowNames[kStatsRowCount];
// The row of a game by its name ("Klondike" ... "Freecell") and, for Spider, its suit count;
// -1 for a name the statistics do not know.
int StatsRowOf(const std::string& gameName, int suits);

// A file larger than this is no file the program wrote.
inline constexpr std::size_t kMaxStatsFileBytes = 64 * 1024;

// How a deal ended.
enum class DealEnd {
    Won,       // won without help
    Assisted,  // won with a hint or a demo: played, not won, and counted apart
    Lost,      // left unfinished: a new deal, another game, a reset, the program's end or death
};

// One row's figures. Times are whole seconds. A deal won with help is played and not won, so it
// ends a streak and takes no part in the times and the best score.
struct CGameFigures {
    std::int64_t m_played = 0;
    std::int64_t m_won = 0;
    std::int64_t m_assisted = 0;
    std::int64_t m_streak = 0;    // wins in a row up to the last deal ended
    std::int64_t m_longest = 0;   // the longest such run
    std::optional<std::int64_t> m_fastest;  // set once a deal is won
    std::int64_t m_winSeconds = 0;          // all wins together, for the average
    std::optional<std::int64_t> m_best;     // the best score of a win

    bool operator==(const CGameFigures&) const = default;
};

// What a copy of the program recorded of one row since it last wrote the file. Applied to the
// figures in the file as they are then, so that deals another copy wrote meanwhile stay and none
// is counted twice. Streaks follow the deals in the order their ends reach the file: the wins
// before this copy's first loss continue the file's streak, the wins after its last loss start
// the new one.
struct CFiguresDelta {
    std::int64_t m_played = 0;
    std::int64_t m_won = 0;
    std::int64_t m_assisted = 0;
    std::int64_t m_winSeconds = 0;
    std::optional<std::int64_t> m_fastest;
    std::optional<std::int64_t> m_best;
    bool m_broken = false;         // a deal ended without a win
    std::int64_t m_leadWins = 0;   // wins before the first such deal (all wins while unbroken)
    std::int64_t m_tailWins = 0;   // wins after the last such deal
    std::int64_t m_innerLongest = 0;  // the longest run between two such deals

    void Record(DealEnd end, int seconds, int score);
    bool IsEmpty() const { return m_played == 0; }
};
void ApplyDelta(CGameFigures& figures, const CFiguresDelta& delta);

// A deal in progress in a running copy.
struct CDealInPlay {
    int m_row = 0;
    std::int64_t m_pid = 0;
    std::uint64_t m_start = 0;
    std::string m_boot;  // letters, digits and "-"; may be empty

    bool operator==(const CDealInPlay&) const = default;
};

struct CStatsFile {
    CGameFigures m_rows[kStatsRowCount];
    std::vector<CDealInPlay> m_deals;

    bool operator==(const CStatsFile&) const = default;
};

// Reads a file's bytes; false when they are not a whole file this program writes (no or another
// version line, a line it does not know, a figure twice, a number out of range, figures that
// contradict each other, no closing line, too large). out is then empty.
bool ReadStatsFile(const std::vector<unsigned char>& bytes, CStatsFile& out);
std::vector<unsigned char> StatsFileBytes(const CStatsFile& file);

// The table that the dialog and the command line show: one text per column, per row.
inline constexpr int kStatsColumnCount = 10;
extern const char* const kStatsColumnNames[kStatsColumnCount];
std::vector<std::string> StatsRowTexts(int row, const CGameFigures& figures);
// The whole table as plain text in aligned columns, a header line first.
std::string StatsTableText(const CStatsFile& shown);
