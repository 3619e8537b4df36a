// The statistics: the figures and their streaks, the file "Stats.dat", and the keeper that merges
// what several copies of the program record, counts killed deals once and survives bad files.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/File.h"
#include "platform/Process.h"
#include "scores/GameStats.h"
#include "scores/StatsKeeper.h"
#include "tests/scores/Copies.h"

namespace {

constexpr int kGolf = 2;
constexpr int kKlondike = 0;

// Deals as letters: W won, A won with help, L left unfinished.
DealEnd EndOf(char c) { return c == 'W' ? DealEnd::Won : c == 'A' ? DealEnd::Assisted : DealEnd::Lost; }

// The figures after the deals, written to the file in the groups given: "WW|LW" is two writes.
CGameFigures Play(CGameFigures figures, const std::string& deals)
{
    CFiguresDelta delta;
    for (char c : deals) {
        if (c == '|') {
            ApplyDelta(figures, delta);
            delta = CFiguresDelta();
            continue;
        }
        delta.Record(EndOf(c), 60, 100);
    }
    ApplyDelta(figures, delta);
    return figures;
}

std::vector<unsigned char> Text(const std::string& s) { return {s.begin(), s.end()}; }

// Lines of deals in progress, at least size bytes of them.
std::string DealLines(std::size_t size)
{
    std::string lines;
    while (lines.size() < size) lines += "playing Golf pid 1 start 2 boot b\n";
    return lines;
}

TEST(StatsFigures, StreaksFollowTheDealsInOrder)
{
    struct Case {
        const char* deals;
        std::int64_t streak, longest;
    };
    // From a file whose streak is 2 and whose longest is 3.
    const Case cases[] = {
        {"", 2, 3},        {"W", 3, 3},      {"WW", 4, 4},        {"L", 0, 3},
        {"A", 0, 3},       {"LW", 1, 3},     {"WLWWWWL", 0, 4},   {"LWWWWW", 5, 5},
        {"WLWLW", 1, 3},   {"LWWWWLW", 1, 4}, {"WWLWWWLWW", 2, 4}, {"WAW", 1, 3},
    };
    CGameFigures start;
    start.m_played = start.m_won = 5;
    start.m_streak = 2;
    start.m_longest = 3;
    start.m_fastest = 60;
    start.m_winSeconds = 300;
    start.m_best = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deals);
        const CGameFigures after = Play(start, c.deals);
        EXPECT_EQ(after.m_streak, c.streak);
        EXPECT_EQ(after.m_longest, c.longest);
    }
}

// However a copy's deals are split into writes, the file ends the same: the deltas that copies
// put onto the file make the same figures as one deal at a time.
TEST(StatsFigures, HowDealsAreGroupedIntoWritesChangesNoFigure)
{
    const char letters[] = {'W', 'A', 'L'};
    CGameFigures start;
    start.m_played = start.m_won = 3;
    start.m_streak = start.m_longest = 3;
    start.m_fastest = 10;
    start.m_winSeconds = 90;
    start.m_best = 50;
    for (int length = 1; length <= 6; ++length) {
        int combinations = 1;
        for (int i = 0; i < length; ++i) combinations *= 3;
        for (int n = 0; n < combinations; ++n) {
            std::string deals;
            for (int i = 0, k = n; i < length; ++i, k /= 3) deals += letters[k % 3];
            std::string oneByOne;
            for (char c : deals) oneByOne += std::string(oneByOne.empty() ? "" : "|") + c;
            const CGameFigures expected = Play(start, oneByOne);
            for (std::size_t cut = 0; cut <= deals.size(); ++cut) {
                SCOPED_TRACE(deals + " cut at " + std::to_string(cut));
                EXPECT_EQ(Play(start, deals.substr(0, cut) + "|" + deals.substr(cut)), expected);
            }
        }
    }
}

TEST(StatsFigures, TheTableShowsEachFigure)
{
    CFiguresDelta delta;
    delta.Record(DealEnd::Won, 95, 4000);
    delta.Record(DealEnd::Won, 30, 4700);
    delta.Record(DealEnd::Lost, 0, 0);
    delta.Record(DealEnd::Assisted, 5, 9000);  // no part in the times and the score
    CGameFigures golf;
    ApplyDelta(golf, delta);
    EXPECT_EQ(StatsRowTexts(kGolf, golf), (std::vector<std::string>{"Golf", "4", "2", "50%", "1", "0", "2", "0:30",
                                                                     "1:02", "4700"}));
    // A share rounds to the nearest whole per cent; nothing won shows no times.
    CGameFigures two;
    ApplyDelta(two, [] {
        CFiguresDelta d;
        d.Record(DealEnd::Won, 3725, -5);
        d.Record(DealEnd::Won, 3725, -7);
        d.Record(DealEnd::Lost, 0, 0);
        return d;
    }());
    EXPECT_EQ(StatsRowTexts(5, two),
              (std::vector<std::string>{"Spider (4 suits)", "3", "2", "67%", "0", "0", "2", "62:05", "62:05", "-5"}));
    EXPECT_EQ(StatsRowTexts(6, CGameFigures()),
              (std::vector<std::string>{"Freecell", "0", "0", "-", "0", "0", "0", "-", "-", "-"}));

    CStatsFile file;
    file.m_rows[kGolf] = golf;
    const std::string table = StatsTableText(file);
    EXPECT_EQ(table.substr(0, table.find('\n')),
              "Game              Played  Won  Won %  Assisted  Streak  Longest  Fastest  Average  Best score");
    EXPECT_NE(table.find("\nGolf                   4    2    50%         1       0        2     0:30     1:02        4700\n"),
              std::string::npos)
        << table;
}

TEST(StatsFigures, RowsAreTheGamesAndSpiderBySuits)
{
    EXPECT_EQ(StatsRowOf("Klondike", 4), 0);
    EXPECT_EQ(StatsRowOf("Cruel", 4), 1);
    EXPECT_EQ(StatsRowOf("Golf", 4), 2);
    EXPECT_EQ(StatsRowOf("Spider", 1), 3);
    EXPECT_EQ(StatsRowOf("Spider", 2), 4);
    EXPECT_EQ(StatsRowOf("Spider", 4), 5);
    EXPECT_EQ(StatsRowOf("Freecell", 4), 6);
    EXPECT_EQ(StatsRowOf("Spider", 3), -1);
    EXPECT_EQ(StatsRowOf("Test", 4), -1);
}

// A file with figures in every row, two deals in progress, and a win of a negative score.
CStatsFile FullFile()
{
    CStatsFile file;
    for (int row = 0; row < kStatsRowCount; ++row) {
        CFiguresDelta d;
        for (int i = 0; i <= row; ++i) d.Record(i % 3 == 2 ? DealEnd::Lost : DealEnd::Won, 40 + i, 1000 * i - 500);
        d.Record(DealEnd::Assisted, 1, 1);
        ApplyDelta(file.m_rows[row], d);
    }
    file.m_deals.push_back({kGolf, 4242, 81723, "6c1d9f2e-0b7a-4e55-9a2d-1f0e3c4b5a69"});
    file.m_deals.push_back({4, 17, 5, ""});
    return file;
}

TEST(StatsFile, ReadsBackWhatItWrote)
{
    const CStatsFile file = FullFile();
    const std::vector<unsigned char> bytes = StatsFileBytes(file);
    CStatsFile read;
    ASSERT_TRUE(ReadStatsFile(bytes, read));
    EXPECT_EQ(read, file);
    // One line a game and figure, readable as it stands.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.rfind("Brevanto statistics 1\nKlondike played 2\nKlondike won 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nSpider (2 suits) fastest-win 40\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nplaying Golf pid 4242 start 81723 boot 6c1d9f2e-0b7a-4e55-9a2d-1f0e3c4b5a69\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "end\n");

    CStatsFile empty;
    ASSERT_TRUE(ReadStatsFile(StatsFileBytes(CStatsFile()), empty));
    EXPECT_EQ(empty, CStatsFile());
}

TEST(StatsFile, DamagedFilesAreRefused)
{
    const std::string good(reinterpret_cast<const char*>(StatsFileBytes(FullFile()).data()),
                           StatsFileBytes(FullFile()).size());
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"another version", replaced("statistics 1\n", "statistics 2\n")},
        {"no version line", replaced("Brevanto statistics 1\n", "")},
        {"unknown game", replaced("Cruel played", "Poker played")},
        {"unknown figure", replaced("Cruel played", "Cruel lost")},
        {"figure twice", replaced("Golf played 4\n", "Golf played 4\nGolf played 4\n")},
        {"negative count", replaced("Golf played 4", "Golf played -4")},
        {"not a number", replaced("Golf played 4", "Golf played four")},
        {"number with a sign", replaced("Golf played 4", "Golf played +4")},
        {"number too large", replaced("Golf played 4", "Golf played 99999999999999999999")},
        {"no number", replaced("Golf played 4", "Golf played ")},
        {"two blanks", replaced("Golf played 4", "Golf  played 4")},
        {"more won than played", replaced("Golf played 4", "Golf played 1")},
        {"a streak longer than the longest", replaced("Golf streak 0", "Golf streak 9")},
        {"a win without a fastest time", replaced("Golf fastest-win 40\n", "")},
        {"a fastest win slower than the average", replaced("Golf total-win-time 81", "Golf total-win-time 2")},
        {"a deal of no process", replaced("pid 4242", "pid 0")},
        {"a deal of an unknown game", replaced("playing Golf", "playing Poker")},
        {"a deal cut short", replaced(" boot 6c1d9f2e-0b7a-4e55-9a2d-1f0e3c4b5a69", "")},
        {"a boot id with a blank", replaced("boot 6c1d", "boot 6c 1d")},
        {"Windows line ends", replaced("Golf played 4\n", "Golf played 4\r\n")},
        {"a zero byte", replaced("Golf played 4", std::string("Golf played 4\0", 14))},
        {"no closing line", replaced("end\n", "")},
        {"something after the closing line", good + "Golf played 5\n"},
        {"oversized", replaced("end\n", DealLines(kMaxStatsFileBytes) + "end\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStatsFile read = FullFile();
        EXPECT_FALSE(ReadStatsFile(Text(c.text), read));
        EXPECT_EQ(read, CStatsFile());
    }
    // Deals in progress up to the size limit are read.
    CStatsFile read;
    EXPECT_TRUE(ReadStatsFile(Text(replaced("end\n", DealLines(kMaxStatsFileBytes - good.size() - 100) + "end\n")), read));
    EXPECT_GT(read.m_deals.size(), 1000u);
    // Cut anywhere, also at the end of a line, the file is no longer whole.
    for (std::size_t size = 0; size < good.size(); ++size) {
        CStatsFile read;
        EXPECT_FALSE(ReadStatsFile(Text(good.substr(0, size)), read)) << "cut at " << size;
    }
}

// ---- The keeper ---------------------------------------------------------------------------------

class StatsKeeperTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string Folder() const { return m_dir.path().toStdString() + "/"; }
    std::string StatsPath() const { return Folder() + "Stats.dat"; }

    // A keeper on the test's folder whose messages go to m_said.
    void Open(CStatsKeeper& keeper, const std::string& folder = {})
    {
        keeper.Open(folder.empty() ? Folder() : folder, [this](const std::string& text) { m_said.push_back(text); });
    }

    // What a copy started now would show.
    CStatsFile Reopened()
    {
        CStatsKeeper keeper;
        Open(keeper);
        return keeper.Shown();
    }

    CStatsFile InTheFile() const
    {
        std::vector<unsigned char> bytes;
        CStatsFile file;
        EXPECT_EQ(platform::ReadFileBytes(StatsPath(), &bytes), platform::ReadStatus::Read);
        EXPECT_TRUE(ReadStatsFile(bytes, file));
        return file;
    }

    void WriteRaw(const std::string& path, const std::string& text) const
    {
        std::vector<unsigned char> bytes(text.begin(), text.end());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    QTemporaryDir m_dir;
    std::vector<std::string> m_said;
    int m_table = 0;           // stands for a game view
    int m_otherTable = 0;
};

TEST_F(StatsKeeperTest, EachWayADealEndsCountsItOnce)
{
    struct Case {
        const char* what;
        std::function<void(CStatsKeeper&, const void* table, const void* other)> end;
        std::int64_t won;
    };
    const Case cases[] = {
        {"won", [](CStatsKeeper& k, const void* t, const void*) { k.DealWon(t, kGolf, 70, 4500); }, 1},
        {"a new deal", [](CStatsKeeper& k, const void* t, const void*) { k.DealEnded(t); }, 0},
        // Another game's first deal is made before the old table goes.
        {"another game", [](CStatsKeeper& k, const void* t, const void* o) { k.DealEnded(o); k.DealEnded(t); }, 0},
        {"the other game's deal starts",
         [](CStatsKeeper& k, const void* t, const void* o) {
             k.DealStarted(o, kKlondike);
             k.DealEnded(o);
             k.DealEnded(t);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(StatsPath());
        CStatsKeeper keeper;
        Open(keeper);
        keeper.DealStarted(&m_table, kGolf);
        EXPECT_EQ(keeper.Shown().m_rows[kGolf].m_played, 1);  // played from the start of its clock
        keeper.DealStarted(&m_table, kGolf);                   // a later click of the same deal
        c.end(keeper, &m_table, &m_otherTable);
        // Whatever comes after the end finds no deal to count.
        keeper.DealEnded(&m_table);
        keeper.DealEnded(&m_table);
        keeper.Close();
        const CStatsFile shown = Reopened();
        EXPECT_EQ(shown.m_rows[kGolf].m_played, 1);
        EXPECT_EQ(shown.m_rows[kGolf].m_won, c.won);
        EXPECT_EQ(shown.m_rows[kGolf].m_streak, c.won);
        const std::int64_t klondike = std::string(c.what) == "the other game's deal starts" ? 1 : 0;
        EXPECT_EQ(shown.m_rows[kKlondike].m_played, klondike);
        EXPECT_TRUE(shown.m_deals.empty());
    }
    EXPECT_TRUE(m_said.empty());
}

TEST_F(StatsKeeperTest, AResetInTheMiddleOfADealCountsTheDealOnceInTheNewCounts)
{
    CStatsKeeper keeper;
    Open(keeper);
    for (int i = 0; i < 3; ++i) {
        keeper.DealStarted(&m_table, kGolf);
        keeper.DealWon(&m_table, kGolf, 30, 4000);
    }
    keeper.DealStarted(&m_table, kKlondike);
    keeper.DealEnded(&m_table);
    keeper.DealStarted(&m_table, kGolf);
    keeper.Reset();
    EXPECT_EQ(keeper.Shown().m_rows[kGolf].m_played, 1);  // the deal in progress
    EXPECT_EQ(keeper.Shown().m_rows[kKlondike], CGameFigures());
    keeper.DealWon(&m_table, kGolf, 50, 4200);
    const CStatsFile shown = Reopened();
    EXPECT_EQ(shown.m_rows[kGolf].m_played, 1);
    EXPECT_EQ(shown.m_rows[kGolf].m_won, 1);
    EXPECT_EQ(shown.m_rows[kGolf].m_streak, 1);
    EXPECT_EQ(shown.m_rows[kGolf].m_longest, 1);
    EXPECT_EQ(shown.m_rows[kGolf].m_fastest, 50);
    EXPECT_EQ(shown.m_rows[kKlondike], CGameFigures());
}

TEST_F(StatsKeeperTest, StreaksGoOnAcrossRestarts)
{
    const char* runs[] = {"WW", "LWWW", "W", "L", "W"};
    for (const char* run : runs) {
        CStatsKeeper keeper;
        Open(keeper);
        for (const char* c = run; *c; ++c) {
            keeper.DealStarted(&m_table, kGolf);
            if (*c == 'W') keeper.DealWon(&m_table, kGolf, 20, 100);
            else keeper.DealEnded(&m_table);
        }
    }
    const CGameFigures golf = Reopened().m_rows[kGolf];
    EXPECT_EQ(golf.m_played, 9);
    EXPECT_EQ(golf.m_won, 7);
    EXPECT_EQ(golf.m_streak, 1);
    EXPECT_EQ(golf.m_longest, 4);
}

TEST_F(StatsKeeperTest, AWinWithHelpIsPlayedNotWonAndEndsTheStreak)
{
    CStatsKeeper keeper;
    Open(keeper);
    keeper.DealStarted(&m_table, kGolf);
    keeper.DealWon(&m_table, kGolf, 20, 100);
    // A hint during the deal.
    keeper.DealStarted(&m_table, kGolf);
    keeper.DealAssisted(&m_table);
    keeper.DealWon(&m_table, kGolf, 10, 9000);
    // A demo before the deal's first click holds for that deal, and a new deal forgets it.
    keeper.DealAssisted(&m_table);
    keeper.DealStarted(&m_table, kGolf);
    keeper.DealWon(&m_table, kGolf, 10, 9000);
    keeper.DealAssisted(&m_table);
    keeper.DealEnded(&m_table);
    keeper.DealStarted(&m_table, kGolf);
    keeper.DealWon(&m_table, kGolf, 40, 300);
    const CGameFigures golf = Reopened().m_rows[kGolf];
    EXPECT_EQ(golf.m_played, 4);
    EXPECT_EQ(golf.m_won, 2);
    EXPECT_EQ(golf.m_assisted, 2);
    EXPECT_EQ(golf.m_streak, 1);
    EXPECT_EQ(golf.m_longest, 1);
    EXPECT_EQ(golf.m_fastest, 20);
    EXPECT_EQ(golf.m_winSeconds, 60);
    EXPECT_EQ(golf.m_best, 300);
}

// A copy killed in the middle of a deal: while it runs its deal is in progress, once it is gone
// the next copy counts the deal as played and not won, once.
TEST_F(StatsKeeperTest, ADealOfAKilledCopyCountsOnceAsPlayedAndNotWon)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        ::close(ready[0]);
        CStatsKeeper keeper;
        Open(keeper);
        keeper.DealStarted(&m_table, kGolf);
        keeper.DealWon(&m_table, kGolf, 20, 100);
        keeper.DealStarted(&m_table, kGolf);
        (void)!::write(ready[1], "x", 1);
        for (;;) ::pause();
    }
    ASSERT_GT(child, 0);
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);

    {
        // The other copy still plays: its deal stays in progress, counted as played only.
        CStatsKeeper keeper;
        Open(keeper);
        keeper.DealStarted(&m_table, kKlondike);
        keeper.DealEnded(&m_table);
        const CGameFigures golf = keeper.Shown().m_rows[kGolf];
        EXPECT_EQ(golf.m_played, 2);
        EXPECT_EQ(golf.m_won, 1);
        EXPECT_EQ(golf.m_streak, 1);
        ASSERT_EQ(InTheFile().m_deals.size(), 1u);
        EXPECT_EQ(InTheFile().m_deals[0].m_pid, child);
    }

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const CStatsFile shown = Reopened();
        EXPECT_EQ(shown.m_rows[kGolf].m_played, 2);
        EXPECT_EQ(shown.m_rows[kGolf].m_won, 1);
        EXPECT_EQ(shown.m_rows[kGolf].m_streak, 0);
        EXPECT_EQ(shown.m_rows[kGolf].m_longest, 1);
        EXPECT_EQ(shown.m_rows[kKlondike].m_played, 1);
        EXPECT_TRUE(InTheFile().m_deals.empty());
    }
    EXPECT_TRUE(m_said.empty());
}

TEST_F(StatsKeeperTest, ADealLeftByAProcessIdNowInUseByAnotherProcessCounts)
{
    // This very process, but started at another time: its id was reused.
    const platform::ProcessIdentity self = platform::ThisProcess();
    ASSERT_TRUE(platform::ProcessIsRunning(self));
    CStatsFile file;
    file.m_deals.push_back({kGolf, self.m_pid, self.m_start + 1, self.m_boot});
    file.m_deals.push_back({kKlondike, self.m_pid, self.m_start, self.m_boot + "0"});
    const auto bytes = StatsFileBytes(file);
    WriteRaw(StatsPath(), std::string(bytes.begin(), bytes.end()));
    CStatsKeeper keeper;
    Open(keeper);
    EXPECT_EQ(keeper.Shown().m_rows[kGolf].m_played, 1);
    EXPECT_EQ(keeper.Shown().m_rows[kKlondike].m_played, 1);
    EXPECT_TRUE(InTheFile().m_deals.empty());
}

// Copies writing at the same moment: every copy's deals are counted, none twice.
TEST_F(StatsKeeperTest, CopiesOnOneFolderCountEveryDealOnce)
{
    constexpr int kCopies = 5;
    constexpr int kDeals = 6;
    CStatsKeeper early;  // opened before the others wrote
    Open(early);
    scorestest::RunCopiesAtOnce(kCopies, [this](int i) {
        CStatsKeeper keeper;
        Open(keeper);
        for (int d = 0; d < kDeals; ++d) {
            keeper.DealStarted(&m_table, kGolf);
            if (d % 2 == 0) keeper.DealWon(&m_table, kGolf, 10 + i, 100 * i);
            else keeper.DealEnded(&m_table);
        }
        return m_said.empty();
    });
    early.DealStarted(&m_table, kGolf);
    early.DealWon(&m_table, kGolf, 5, 7);
    const CGameFigures golf = early.Shown().m_rows[kGolf];
    EXPECT_EQ(golf.m_played, kCopies * kDeals + 1);
    EXPECT_EQ(golf.m_won, kCopies * kDeals / 2 + 1);
    EXPECT_EQ(golf.m_fastest, 5);
    EXPECT_EQ(golf.m_best, 100 * (kCopies - 1));
    EXPECT_EQ(golf.m_streak, 1);
    EXPECT_EQ(golf, Reopened().m_rows[kGolf]);
}

TEST_F(StatsKeeperTest, ADamagedFileIsKeptAsideAndTheCountsStartAfresh)
{
    CFiguresDelta d;
    d.Record(DealEnd::Won, 10, 10);
    CStatsFile file;
    ApplyDelta(file.m_rows[kGolf], d);
    const auto goodBytes = StatsFileBytes(file);
    const std::string good(goodBytes.begin(), goodBytes.end());
    struct Case {
        const char* what;
        std::string text;
        bool folder = false;  // a folder in the file's place
    };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", "\x7f" "ELF\x01\x02 not statistics at all"},
        {"oversized", good.substr(0, good.size() - 4) + DealLines(kMaxStatsFileBytes) + "end\n"},
        {"another version", "Brevanto statistics 9\nend\n"},
        {"empty", ""},
        {"unreadable: a folder of that name", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_dir.path().toStdString());
        ASSERT_TRUE(std::filesystem::create_directories(m_dir.path().toStdString()));
        if (c.folder) ASSERT_TRUE(std::filesystem::create_directory(StatsPath()));
        else WriteRaw(StatsPath(), c.text);
        m_said.clear();

        CStatsKeeper keeper;
        Open(keeper);
        EXPECT_EQ(m_said, std::vector<std::string>{CStatsKeeper::kUnreadable});
        EXPECT_EQ(keeper.Shown(), CStatsFile());
        if (c.folder) {
            EXPECT_TRUE(std::filesystem::is_directory(StatsPath() + ".damaged"));
        } else {
            std::vector<unsigned char> kept;
            ASSERT_EQ(platform::ReadFileBytes(StatsPath() + ".damaged", &kept), platform::ReadStatus::Read);
            EXPECT_EQ(std::string(kept.begin(), kept.end()), c.text);
        }
        keeper.DealStarted(&m_table, kGolf);
        keeper.DealEnded(&m_table);
        EXPECT_EQ(InTheFile().m_rows[kGolf].m_played, 1);
        EXPECT_EQ(m_said.size(), 1u);
    }
}

TEST_F(StatsKeeperTest, ADamagedFileNeverReplacesOneKeptBefore)
{
    WriteRaw(StatsPath() + ".damaged", "first");
    WriteRaw(StatsPath() + ".damaged.2", "second");
    WriteRaw(StatsPath(), "third");
    CStatsKeeper keeper;
    Open(keeper);
    std::vector<unsigned char> bytes;
    for (const auto& [name, text] : {std::pair<std::string, std::string>{".damaged", "first"},
                                     {".damaged.2", "second"}, {".damaged.3", "third"}}) {
        ASSERT_EQ(platform::ReadFileBytes(StatsPath() + name, &bytes), platform::ReadStatus::Read) << name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    }
    EXPECT_EQ(platform::ReadFileBytes(StatsPath(), &bytes), platform::ReadStatus::Missing);
}

// Damage that another copy or a person makes while this copy runs is found at the next write.
TEST_F(StatsKeeperTest, AFileDamagedDuringTheRunIsKeptAsideAtTheNextWrite)
{
    CStatsKeeper keeper;
    Open(keeper);
    keeper.DealStarted(&m_table, kGolf);
    keeper.DealWon(&m_table, kGolf, 10, 10);
    WriteRaw(StatsPath(), "Brevanto statistics 1\nGolf played 1\n");
    keeper.DealStarted(&m_table, kGolf);
    keeper.DealEnded(&m_table);
    EXPECT_EQ(m_said, std::vector<std::string>{CStatsKeeper::kUnreadable});
    EXPECT_EQ(InTheFile().m_rows[kGolf].m_played, 1);
    EXPECT_EQ(InTheFile().m_rows[kGolf].m_won, 0);
    EXPECT_TRUE(std::filesystem::exists(StatsPath() + ".damaged"));
}

TEST_F(StatsKeeperTest, AWriteThatFailsSaysSoOnceAndKeepsTheCountsForTheNext)
{
    // A regular file where the folder should be: no one can write there, root included.
    const std::string blocker = Folder() + "plain";
    WriteRaw(blocker, "x");
    const std::string folder = blocker + "/sub/";
    CStatsKeeper keeper;
    Open(keeper, folder);
    EXPECT_TRUE(m_said.empty());  // nothing to read is nothing damaged
    keeper.DealStarted(&m_table, kGolf);
    EXPECT_TRUE(m_said.empty());  // the start alone says nothing
    keeper.DealWon(&m_table, kGolf, 30, 200);
    keeper.DealStarted(&m_table, kGolf);
    keeper.DealEnded(&m_table);
    EXPECT_EQ(m_said, std::vector<std::string>{CStatsKeeper::kUnwritable});
    EXPECT_EQ(keeper.Shown().m_rows[kGolf].m_played, 2);
    EXPECT_EQ(keeper.Shown().m_rows[kGolf].m_won, 1);

    // The folder can be written again: the next write holds every deal, and a later failure is
    // news again.
    std::filesystem::remove(blocker);
    keeper.DealStarted(&m_table, kGolf);
    keeper.DealEnded(&m_table);
    CStatsFile shown;
    ASSERT_TRUE(CStatsKeeper::Peek(folder, shown));
    EXPECT_EQ(shown.m_rows[kGolf].m_played, 3);
    EXPECT_EQ(shown.m_rows[kGolf].m_won, 1);
    EXPECT_EQ(shown.m_rows[kGolf].m_longest, 1);
    std::filesystem::remove_all(blocker);
    WriteRaw(blocker, "x");
    keeper.DealStarted(&m_table, kGolf);
    keeper.DealEnded(&m_table);
    EXPECT_EQ(m_said, (std::vector<std::string>{CStatsKeeper::kUnwritable, CStatsKeeper::kUnwritable}));
}

// A write killed between its temporary and the rename leaves the temporary; the next write, under
// the same lock, takes it away. A name someone gave a copy of the file stays.
TEST_F(StatsKeeperTest, AWriteTakesAwayTheTemporaryOfAKilledWrite)
{
    WriteRaw(StatsPath() + ".Ab12Cd", "half a file");
    WriteRaw(StatsPath() + ".backup", "a copy");
    CStatsKeeper keeper;
    Open(keeper);
    keeper.DealStarted(&m_table, kGolf);
    EXPECT_FALSE(std::filesystem::exists(StatsPath() + ".Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(StatsPath() + ".backup"));
}

// What another copy wrote since shows once the file is read again, as the dialog does.
TEST_F(StatsKeeperTest, RefreshShowsWhatAnotherCopyWroteSince)
{
    CStatsKeeper shown;
    Open(shown);
    ASSERT_EQ(scorestest::RunInChild([this] {
                  CStatsKeeper other;
                  Open(other);
                  other.DealStarted(&m_table, kGolf);
                  other.DealWon(&m_table, kGolf, 44, 4600);
                  return 0;
              }),
              0);
    EXPECT_EQ(shown.Shown().m_rows[kGolf].m_won, 0);
    shown.Refresh();
    EXPECT_EQ(shown.Shown().m_rows[kGolf].m_won, 1);
    EXPECT_EQ(shown.Shown().m_rows[kGolf].m_fastest, 44);
}

TEST_F(StatsKeeperTest, NothingIsWrittenBeforeADealStartsAndAClosedKeeperRecordsNothing)
{
    CStatsKeeper closed;
    closed.DealStarted(&m_table, kGolf);
    closed.DealWon(&m_table, kGolf, 1, 1);
    closed.Reset();
    CStatsKeeper keeper;
    Open(keeper);
    keeper.DealEnded(&m_table);
    keeper.DealStarted(&m_table, -1);  // a table of no game
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.path().toStdString()));
    EXPECT_EQ(keeper.Shown(), CStatsFile());
}

}  // namespace
