// "Scores.dat" byte for byte, through LoadScores and SaveScores, and how reading meets damaged
// files and writing meets failures.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScoresFixture.h"
#include "res/resource.h"
#include "platform/Archive.h"
#include "scores/ScoreFile.h"
#include "tests/scores/Copies.h"

namespace {

using Entry = std::tuple<std::string, int, int>;  // name, score, seconds
struct Table {
    std::string lastName;
    std::vector<Entry> entries;
};

const char* const kCaptions[5] = {"HiScores: Solitaire", "HiScores: Cruel", "HiScores: Golf", "HiScores: Spider",
                                  "HiScores: Freecell"};

// Builds score files by hand, for names shorter than 255 bytes, and notes where things end.
struct FileBuilder {
    std::vector<unsigned char> bytes;
    void Int(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i)));
    }
    void Str(const std::string& s)
    {
        bytes.push_back(static_cast<unsigned char>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void Record(const Table& t)
    {
        Str(t.lastName);
        Int(static_cast<std::int32_t>(t.entries.size()));
        for (const auto& [name, score, seconds] : t.entries) {
            Str(name);
            Int(score);
            Int(seconds);
        }
    }
};

Table TableOf(const CHiScoreDlg& dlg)
{
    Table t{dlg.m_lastName, {}};
    for (const auto& e : dlg.m_entries) t.entries.emplace_back(e->m_name, e->m_score, e->m_seconds);
    return t;
}

// Fills a table as this run's new entries do: in memory and waiting for the next save.
void Fill(CHiScoreDlg& dlg, const Table& t)
{
    dlg.m_lastName = t.lastName;
    for (const auto& [name, score, seconds] : t.entries) {
        dlg.m_entries.push_back(std::make_unique<CHiScoreEntry>(name, score, seconds));
        dlg.m_unsaved.emplace_back(name, score, seconds);
    }
}

bool operator==(const Table& a, const Table& b) { return a.lastName == b.lastName && a.entries == b.entries; }

void PrintTo(const Table& t, std::ostream* os)
{
    *os << "{\"" << t.lastName << "\":";
    for (const auto& [n, s, sec] : t.entries) *os << " (" << n << "," << s << "," << sec << ")";
    *os << "}";
}

std::vector<unsigned char> StoredRecord(const CHiScoreDlg& dlg)
{
    CArchive ar(CArchive::store);
    const_cast<CHiScoreDlg&>(dlg).Serialize(ar);
    return ar.GetBuffer();
}

const std::vector<Table> kSample = {
    {"ann", {{"ann", 900, 60}, {"bob", 800, 70}}},
    {"", {}},
    {"cy", {{"cy", 5, 5}}},
    {"", {}},
    {"dd", {{"dd", 1, 2}, {"ee", 0, 3}, {"ff", -4, 3725}}},
};

}  // namespace

TEST_F(ScoresTest, EmptyTablesAreWrittenAs29Bytes)
{
    theApp.SaveScores();
    std::vector<unsigned char> expected = {0x05, 0, 0, 0};
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {0, 0, 0, 0, 0});
    EXPECT_EQ(ReadScoreFile(), expected);
    EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(ScoresTest, TableRecordBytesAndBack)
{
    CHiScoreDlg table;
    Fill(table, {"abc", {{"abc", 321, 85}}});
    const auto expected = Bytes({0x03, 0x61, 0x62, 0x63, 0x01, 0x00, 0x00, 0x00, 0x03, 0x61, 0x62, 0x63,
                                 0x41, 0x01, 0x00, 0x00, 0x55, 0x00, 0x00, 0x00});
    EXPECT_EQ(StoredRecord(table), expected);

    CHiScoreDlg back;
    CArchive in(CArchive::load, expected);
    back.Serialize(in);
    EXPECT_FALSE(in.IsFailed());
    EXPECT_EQ(TableOf(back), (Table{"abc", {{"abc", 321, 85}}}));
}

TEST_F(ScoresTest, SaveThenLoadGivesTheSameTablesAndSetsTheCaptions)
{
    for (int i = 0; i < 5; ++i) Fill(theApp.m_hiScoreTables[i], kSample[i]);
    theApp.SaveScores();
    ResetTables();
    theApp.LoadScores();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TableOf(theApp.m_hiScoreTables[i]), kSample[i]);
        EXPECT_EQ(theApp.m_hiScoreTables[i].m_title, kCaptions[i]);
    }
    // The file is the tables in order, nothing else.
    FileBuilder b;
    b.Int(5);
    for (const auto& t : kSample) b.Record(t);
    EXPECT_EQ(ReadScoreFile(), b.bytes);
}

TEST_F(ScoresTest, NamesAreWindows1252InTheFile)
{
    struct Case {
        std::string name;                 // UTF-8, as typed
        std::vector<unsigned char> file;  // the name's bytes in the file
        std::string readBack;
    };
    const Case cases[] = {
        {"Zo\xC3\xAB", {'Z', 'o', 0xEB}, "Zo\xC3\xAB"},                        // ë
        {"\xE2\x82\xAC" "5 \xC3\xA9t\xC3\xA9", {0x80, '5', ' ', 0xE9, 't', 0xE9}, "\xE2\x82\xAC" "5 \xC3\xA9t\xC3\xA9"},
        {"\xC5\x92\xE2\x80\x9Cx\xE2\x80\x9D", {0x8C, 0x93, 'x', 0x94}, "\xC5\x92\xE2\x80\x9Cx\xE2\x80\x9D"},  // Œ“x”
        {"\xE5\x90\x8D\xE5\x89\x8D", {'?', '?'}, "??"},                          // two CJK characters
        {"a\xF0\x9F\x98\x80" "b", {'a', '?', 'b'}, "a?b"},                       // an emoji
        {"\xC4\x8C" "apek", {'?', 'a', 'p', 'e', 'k'}, "?apek"},                  // Č is not in the code page
        {"\xC2\x81", {0x81}, "\xC2\x81"},                                        // an undefined byte round-trips
        {"bad\xFF" "x\xC3", {'b', 'a', 'd', '?', 'x', '?'}, "bad?x?"},           // malformed UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readBack);
        CHiScoreDlg table;
        Fill(table, {c.name, {{c.name, 1, 2}}});
        const auto stored = StoredRecord(table);

        FileBuilder expected;
        expected.Str(std::string(c.file.begin(), c.file.end()));
        expected.Int(1);
        expected.Str(std::string(c.file.begin(), c.file.end()));
        expected.Int(1);
        expected.Int(2);
        EXPECT_EQ(stored, expected.bytes);

        CHiScoreDlg back;
        CArchive in(CArchive::load, stored);
        back.Serialize(in);
        EXPECT_EQ(TableOf(back), (Table{c.readBack, {{c.readBack, 1, 2}}}));
    }
}

TEST_F(ScoresTest, EveryHighByteOfANameReadsAndIsWrittenBackUnchanged)
{
    std::string high;
    for (int b = 0x80; b < 0x100; ++b) high += static_cast<char>(b);
    FileBuilder file;
    file.Int(5);
    file.Record({high, {{high, 3, 4}}});
    for (int i = 1; i < 5; ++i) file.Record({});
    WriteScoreFile(file.bytes);
    theApp.LoadScores();
    const auto& name = theApp.m_hiScoreTables[0].m_lastName;
    EXPECT_EQ(name.substr(0, 5), "\xE2\x82\xAC\xC2\x81");  // euro sign, then the C1 control U+0081
    EXPECT_EQ(name.substr(name.size() - 4), "\xC3\xBE\xC3\xBF");  // thorn, y with diaeresis
    theApp.SaveScores();
    EXPECT_EQ(ReadScoreFile(), file.bytes);
}

TEST_F(ScoresTest, TableCountDecidesWhichTablesAreRead)
{
    struct Case {
        std::int32_t count;
        int tablesRead;
    };
    const Case cases[] = {{1, 1}, {3, 3}, {5, 5}, {7, 5}, {9, 5}, {0, 0}, {-1, 0}, {10, 0}, {12, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        ResetTables();
        FileBuilder b;
        b.Int(c.count);
        for (int i = 0; i < 6; ++i) b.Record({"p" + std::to_string(i), {{"n" + std::to_string(i), 10 * i, i}}});
        WriteScoreFile(b.bytes);
        theApp.LoadScores();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const auto& table = theApp.m_hiScoreTables[i];
            EXPECT_EQ(table.m_entries.size(), i < c.tablesRead ? 1u : 0u);
            EXPECT_EQ(table.m_lastName, i < c.tablesRead ? "p" + std::to_string(i) : "");
            EXPECT_EQ(table.m_title, kCaptions[i]);
        }
    }
}

TEST_F(ScoresTest, EntriesAreReadAsTheFileGivesThemNeitherSortedNorCut)
{
    Table many{"x", {}};
    for (int i = 0; i < 12; ++i) many.entries.emplace_back("e" + std::to_string(i), i * 7 % 5, i);
    FileBuilder b;
    b.Int(1);
    b.Record(many);
    WriteScoreFile(b.bytes);
    theApp.LoadScores();
    EXPECT_EQ(TableOf(theApp.m_hiScoreTables[0]), many);
}

TEST_F(ScoresTest, NoFileLeavesTheCaptionsButAnEmptyFileSetsThem)
{
    theApp.LoadScores();  // no file
    for (const auto& table : theApp.m_hiScoreTables) {
        EXPECT_EQ(table.m_title, "Hi Scores");
        EXPECT_TRUE(table.m_entries.empty());
    }

    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(ScorePath())));  // a folder of that name is no file
    theApp.LoadScores();
    for (const auto& table : theApp.m_hiScoreTables) EXPECT_EQ(table.m_title, "Hi Scores");
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(ScorePath())));

    WriteScoreFile({});
    theApp.LoadScores();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(theApp.m_hiScoreTables[i].m_title, kCaptions[i]);
        EXPECT_TRUE(theApp.m_hiScoreTables[i].m_entries.empty());
    }
    EXPECT_TRUE(MessageBoxTexts().empty());
}

// Whatever byte a file ends at, the tables hold exactly the names and entries that lie whole before
// it, and nothing after: one to three bytes, a record cut short, a string whose length points past
// the end.
TEST_F(ScoresTest, AFileCutAnywhereKeepsWhatWasReadWhole)
{
    FileBuilder b;
    b.Int(5);
    struct Mark {
        std::size_t end;
        int table;
        int entry;  // -1: the last name
    };
    std::vector<Mark> marks;
    for (int t = 0; t < 5; ++t) {
        b.Str(kSample[t].lastName);
        marks.push_back({b.bytes.size(), t, -1});
        b.Int(static_cast<std::int32_t>(kSample[t].entries.size()));
        for (std::size_t e = 0; e < kSample[t].entries.size(); ++e) {
            const auto& [name, score, seconds] = kSample[t].entries[e];
            b.Str(name);
            b.Int(score);
            b.Int(seconds);
            marks.push_back({b.bytes.size(), t, static_cast<int>(e)});
        }
    }
    for (std::size_t cut = 0; cut <= b.bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        ResetTables();
        WriteScoreFile({b.bytes.begin(), b.bytes.begin() + static_cast<std::ptrdiff_t>(cut)});
        theApp.LoadScores();
        std::vector<Table> expected(5);
        for (const auto& m : marks) {
            if (m.end > cut) continue;
            if (m.entry < 0)
                expected[m.table].lastName = kSample[m.table].lastName;
            else
                expected[m.table].entries.push_back(kSample[m.table].entries[m.entry]);
        }
        for (int t = 0; t < 5; ++t) {
            EXPECT_EQ(TableOf(theApp.m_hiScoreTables[t]), expected[t]) << "table " << t;
            EXPECT_EQ(theApp.m_hiScoreTables[t].m_title, kCaptions[t]);
        }
    }
}

TEST_F(ScoresTest, DamagedCountsAndLengthsStopTheReadingCleanly)
{
    const Table first{"ann", {{"ann", 900, 60}}};
    struct Case {
        const char* what;
        std::function<void(FileBuilder&)> secondRecord;
        Table secondExpected;
        bool lastInFile = false;
    };
    const Case cases[] = {
        {"negative entry count",
         [](FileBuilder& b) {
             b.Str("bo");
             b.Int(-1);
             b.Str("x");
             b.Int(1);
             b.Int(1);
         },
         {"bo", {}}},
        {"huge entry count",
         [](FileBuilder& b) {
             b.Str("bo");
             b.Int(0x7FFFFFFF);
             b.Str("x");
             b.Int(3);
             b.Int(4);
             b.Str("y");
             b.Int(5);
         },
         {"bo", {{"x", 3, 4}}},
         true},
        {"name length past the end",
         [](FileBuilder& b) {
             b.Str("bo");
             b.Int(2);
             b.Str("x");
             b.Int(3);
             b.Int(4);
             b.bytes.insert(b.bytes.end(), {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'y', 'z'});
             b.Int(5);
             b.Int(6);
         },
         {"bo", {{"x", 3, 4}}}},
        {"last name length past the end",
         [](FileBuilder& b) { b.bytes.insert(b.bytes.end(), {0xFF, 0x00, 0x01, 'q'}); },
         {"", {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTables();
        FileBuilder b;
        b.Int(5);
        b.Record(first);
        c.secondRecord(b);
        if (!c.lastInFile) b.Record({"later", {{"z", 1, 1}}});  // never reached: the rest is dropped
        WriteScoreFile(b.bytes);
        theApp.LoadScores();
        EXPECT_EQ(TableOf(theApp.m_hiScoreTables[0]), first);
        EXPECT_EQ(TableOf(theApp.m_hiScoreTables[1]), c.secondExpected);
        for (int t = 2; t < 5; ++t) EXPECT_EQ(TableOf(theApp.m_hiScoreTables[t]), (Table{}));
        for (int t = 0; t < 5; ++t) EXPECT_EQ(theApp.m_hiScoreTables[t].m_title, kCaptions[t]);
    }
}

TEST_F(ScoresTest, SaveCreatesAMissingScoreFolder)
{
    theApp.m_dataDir = m_dir.path().toStdString() + "/data/brevanto/";
    Fill(theApp.m_hiScoreTables[2], {"g", {{"g", 10, 20}}});
    theApp.SaveScores();
    EXPECT_TRUE(MessageBoxTexts().empty());
    ResetTables();
    theApp.LoadScores();
    EXPECT_EQ(TableOf(theApp.m_hiScoreTables[2]), (Table{"g", {{"g", 10, 20}}}));
}

TEST_F(ScoresTest, ASaveThatCannotWriteSaysSoAndKeepsTheTables)
{
    // Failures that hold for root as well: a regular file where a folder should be, and a folder
    // where the score file should be.
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"folder below a regular file",
         [this] {
             const std::string file = theApp.m_dataDir + "plain";
             QFile f(QString::fromStdString(file));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             theApp.m_dataDir = file + "/sub/";
         }},
        {"score file is a folder",
         [this] { ASSERT_TRUE(QDir().mkdir(QString::fromStdString(ScorePath()))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTables();
        theApp.m_dataDir = m_dir.path().toStdString() + "/" + c.what + "/";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(theApp.m_dataDir)));
        c.arrange();
        Fill(theApp.m_hiScoreTables[1], {"c", {{"c", 7, 8}}});
        platform::testing::ClearShownModals();
        platform::testing::AnswerMessageBox(IDOK);
        theApp.SaveScores();
        ASSERT_EQ(platform::testing::ShownModals().size(), 1u);
        EXPECT_EQ(platform::testing::ShownModals()[0].texts, std::vector<std::string>{"can't write scores!"});
        EXPECT_EQ(platform::testing::ShownModals()[0].type, MB_OK);
        EXPECT_EQ(TableOf(theApp.m_hiScoreTables[1]), (Table{"c", {{"c", 7, 8}}}));
        EXPECT_FALSE(ScoreFileExists());
    }
}

// The files in a folder, by name, the lock file left out (it stays between saves).
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename() != "Scores.lock") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes bytes to a file with the system's calls, the path taken as bytes.
void WriteRaw(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

std::vector<unsigned char> FileOf(const std::vector<Table>& tables)
{
    FileBuilder b;
    b.Int(5);
    for (const auto& t : tables) b.Record(t);
    return b.bytes;
}

// A player wins in this run: the entry goes into the table in memory and waits for the save.
void Win(CHiScoreDlg& table, const std::string& name, int score, int seconds)
{
    table.m_lastName = name;
    RankEntry(table.m_entries, std::make_unique<CHiScoreEntry>(name, score, seconds));
    table.m_unsaved.emplace_back(name, score, seconds);
}

// The player presses Reset in the table's list and answers Yes.
void ResetThroughTheList(CHiScoreDlg& table)
{
    platform::testing::AnswerDialog([](CDialog& dlg) {
        dlg.ClickButton(IDC_RESET);
        dlg.ClickButton(IDOK);
    });
    platform::testing::AnswerMessageBox(IDYES);
    table.DoModal();
}

// Several copies of the program on one score folder, each winning a deal and saving at the same
// moment: every score is kept, whatever order the saves run in.
TEST_F(ScoresTest, CopiesSavingAtOnceKeepEveryScore)
{
    WriteScoreFile(FileOf({{"old", {{"old", 500, 1}}}, {}, {}, {}, {}}));
    theApp.LoadScores();
    constexpr int kCopies = 6;
    scorestest::RunCopiesAtOnce(kCopies, [this](int i) {
        Win(theApp.m_hiScoreTables[0], "p" + std::to_string(i), 100 + i, i);
        theApp.SaveScores();
        return MessageBoxTexts().empty();
    });

    ResetTables();
    theApp.LoadScores();
    std::vector<Entry> expected{{"old", 500, 1}};
    for (int i = kCopies - 1; i >= 0; --i) expected.emplace_back("p" + std::to_string(i), 100 + i, i);
    EXPECT_EQ(TableOf(theApp.m_hiScoreTables[0]).entries, expected);
    EXPECT_EQ(FilesIn(m_dir.path().toStdString()), std::vector<std::string>{"Scores.dat"});
}

// Another copy saved since this one read the file: the save keeps its scores and ranks this run's
// entry among them, the tables in memory take the result, and the list selects the entry's row.
TEST_F(ScoresTest, ASaveMergesWithTheFileAsItIsNow)
{
    WriteScoreFile(FileOf({{"ann", {{"ann", 300, 10}}}, {}, {"gil", {{"gil", 50, 5}}}, {}, {}}));
    theApp.LoadScores();
    // Meanwhile: another copy added bob to Klondike and a Golf entry, and Freecell's name.
    WriteScoreFile(FileOf({{"bob", {{"ann", 300, 10}, {"bob", 200, 20}}},
                           {},
                           {"gil", {{"gil", 50, 5}, {"hal", 40, 4}}},
                           {},
                           {"fay", {}}}));

    platform::testing::AnswerDialog([](CDialog& dlg) {
        dlg.SetDlgItemText(IDC_NAME, "cy");
        dlg.ClickButton(IDOK);
    });
    int selected = -2;
    platform::testing::AnswerDialog([&selected](CDialog& dlg) {
        auto& list = dynamic_cast<CHiScoreDlg&>(dlg).m_list;
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemState(row, LVIS_SELECTED)) selected = row;
        dlg.ClickButton(IDOK);
    });
    // In this copy's table 250 is second; in the file it is second as well, above bob.
    EXPECT_EQ(theApp.m_hiScoreTables[0].AddScore(25, 250), 1);

    const std::vector<Table> expected = {{"cy", {{"ann", 300, 10}, {"cy", 250, 25}, {"bob", 200, 20}}},
                                         {},
                                         {"gil", {{"gil", 50, 5}, {"hal", 40, 4}}},
                                         {},
                                         {"fay", {}}};
    EXPECT_EQ(ReadScoreFile(), FileOf(expected));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TableOf(theApp.m_hiScoreTables[i]), expected[i]) << i;
    EXPECT_EQ(theApp.m_hiScoreTables[0].m_newPos, 1);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(MessageBoxTexts().empty());

    // A table reset in this run reaches the file at the next save, emptied as the player saw it;
    // the other tables stay as the file has them.
    WriteScoreFile(FileOf({expected[0], {}, {"gil", {{"gil", 50, 5}, {"ida", 45, 3}, {"hal", 40, 4}}}, {}, {}}));
    ResetThroughTheList(theApp.m_hiScoreTables[0]);
    Win(theApp.m_hiScoreTables[1], "cruel", 7, 70);
    theApp.SaveScores();
    EXPECT_EQ(ReadScoreFile(), FileOf({{"cy", {}},
                                       {"cruel", {{"cruel", 7, 70}}},
                                       {"gil", {{"gil", 50, 5}, {"ida", 45, 3}, {"hal", 40, 4}}},
                                       {},
                                       {}}));
}

// Two copies on one folder: one resets a table, and the other saves a new score there before the
// first one's next save. The reset takes away what its player saw, not the other copy's score.
TEST_F(ScoresTest, AResetKeepsAScoreAnotherCopySavedSince)
{
    WriteScoreFile(FileOf({{"ann", {{"ann", 300, 10}, {"bob", 200, 20}}}, {}, {}, {}, {}}));
    theApp.LoadScores();
    CHiScoreDlg& klondike = theApp.m_hiScoreTables[0];
    ResetThroughTheList(klondike);
    ASSERT_TRUE(klondike.m_entries.empty());

    // The other copy, started with the same file, wins Klondike and saves.
    WriteScoreFile(FileOf({{"cy", {{"ann", 300, 10}, {"cy", 250, 25}, {"bob", 200, 20}}}, {}, {}, {}, {}}));
    // This copy's next save comes from a Golf win.
    Win(theApp.m_hiScoreTables[2], "gil", 50, 5);
    theApp.SaveScores();

    const std::vector<Table> expected = {{"ann", {{"cy", 250, 25}}}, {}, {"gil", {{"gil", 50, 5}}}, {}, {}};
    EXPECT_EQ(ReadScoreFile(), FileOf(expected));
    EXPECT_EQ(TableOf(klondike), expected[0]);
    EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"Reset Hi scores??"});

    // The reset is done with: a later save leaves the table as the file has it.
    WriteScoreFile(FileOf({{"ann", {{"ann", 300, 10}, {"cy", 250, 25}}}, {}, {}, {}, {}}));
    Win(theApp.m_hiScoreTables[2], "gil", 40, 4);
    theApp.SaveScores();
    EXPECT_EQ(TableOf(klondike), (Table{"ann", {{"ann", 300, 10}, {"cy", 250, 25}}}));

    // An entry of this run whose name the file holds in Windows-1252 ("?" for a character it
    // lacks) goes by the reset too.
    Win(klondike, "Zo\u00eb \u263a", 260, 26);
    theApp.SaveScores();
    ResetThroughTheList(klondike);
    Win(theApp.m_hiScoreTables[2], "gil", 30, 3);
    theApp.SaveScores();
    EXPECT_EQ(TableOf(klondike), (Table{"Zo\u00eb \u263a", {}}));
}

// A save beyond the process's file-size limit: the program is not ended by the limit's signal,
// it says "can't write scores!", the old file stays whole, no temporary is left, and the entry
// is saved by the next save that can write.
TEST_F(ScoresTest, ASaveBeyondTheFileSizeLimitSaysItCannotWrite)
{
    WriteScoreFile(FileOf(kSample));
    theApp.LoadScores();
    const auto before = ReadScoreFile();
    const int status = scorestest::RunInChild([this] {
        Win(theApp.m_hiScoreTables[4], "big", 99, 9);
        platform::testing::AnswerMessageBox(IDOK);
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 16;  // the default action of SIGXFSZ is in force, as in the program
        setrlimit(RLIMIT_FSIZE, &small);
        theApp.SaveScores();
        if (MessageBoxTexts() != std::vector<std::string>{"can't write scores!"}) return 1;
        // The limit lifted, the next save writes what the failed one could not.
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = small.rlim_max;
        setrlimit(RLIMIT_FSIZE, &small);
        theApp.SaveScores();
        return MessageBoxTexts().size() == 1 ? 0 : 2;
    });
    ASSERT_TRUE(WIFEXITED(status)) << scorestest::StatusText(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no message for the failed save; 2: the second save failed";
    auto expected = kSample;
    expected[4] = {"big", {{"big", 99, 9}, {"dd", 1, 2}, {"ee", 0, 3}, {"ff", -4, 3725}}};
    EXPECT_EQ(ReadScoreFile(), FileOf(expected));

    // The failed save alone, seen from here: the old file whole and nothing beside it.
    WriteScoreFile(before);
    const int failedOnly = scorestest::RunInChild([] {
        Win(theApp.m_hiScoreTables[4], "big", 99, 9);
        platform::testing::AnswerMessageBox(IDOK);
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
        theApp.SaveScores();
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(failedOnly)) << scorestest::StatusText(failedOnly);
    EXPECT_EQ(ReadScoreFile(), before);
    EXPECT_EQ(FilesIn(m_dir.path().toStdString()), std::vector<std::string>{"Scores.dat"});
}

// A score file that is there but cannot be read (write permission only) is never taken for a
// missing one: the save says "can't write scores!" and the file keeps its bytes. Root reads any
// file, so as root the child runs as the unprivileged user "nobody".
TEST_F(ScoresTest, AScoreFileThatCannotBeReadIsNeverWrittenOver)
{
    const std::string folder = m_dir.path().toStdString();
    WriteScoreFile(FileOf(kSample));
    const auto before = ReadScoreFile();
    constexpr uid_t kNobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(ScorePath().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        for (std::string up = folder; up.size() > 1; up = up.substr(0, up.rfind('/')))
            if (::access(up.c_str(), X_OK) != 0) GTEST_SKIP() << "the folder is not reachable as nobody";
    }
    ASSERT_EQ(::chmod(ScorePath().c_str(), 0200), 0);

    const int status = scorestest::RunInChild([this, root] {
        if (root && (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0))
            return 3;
        if (::access(theApp.m_dataDir.c_str(), W_OK) != 0) return 4;
        theApp.LoadScores();
        // Unreadable counts as no file at start: every table empty, the captions untouched.
        for (const auto& t : theApp.m_hiScoreTables)
            if (!t.m_entries.empty() || t.m_title != "Hi Scores") return 5;
        Win(theApp.m_hiScoreTables[0], "x", 1, 1);
        platform::testing::AnswerMessageBox(IDOK);
        theApp.SaveScores();
        return MessageBoxTexts() == std::vector<std::string>{"can't write scores!"} ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << scorestest::StatusText(status);
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot become nobody here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save did not refuse; 4: folder not writable; 5: tables read";
    ASSERT_EQ(::chmod(ScorePath().c_str(), 0600), 0);
    EXPECT_EQ(ReadScoreFile(), before);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Scores.dat"});
}

// Paths are bytes: a score folder whose name is not UTF-8 is the folder read and written, and no
// other folder is made beside it.
TEST_F(ScoresTest, AScoreFolderNamedInBytesThatAreNotUtf8)
{
    const std::string parent = m_dir.path().toStdString();
    const std::string folder = parent + "/caf\xe9-\xff\xfe";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    theApp.m_dataDir = folder + "/";
    WriteRaw(ScorePath(), FileOf({{"ann", {{"ann", 300, 10}}}, {}, {}, {}, {}}));

    theApp.LoadScores();
    EXPECT_EQ(TableOf(theApp.m_hiScoreTables[0]), (Table{"ann", {{"ann", 300, 10}}}));
    EXPECT_EQ(theApp.m_hiScoreTables[0].m_title, kCaptions[0]);
    Win(theApp.m_hiScoreTables[0], "bob", 200, 20);
    theApp.SaveScores();
    EXPECT_TRUE(MessageBoxTexts().empty());

    EXPECT_EQ(ReadScoreFile(), FileOf({{"bob", {{"ann", 300, 10}, {"bob", 200, 20}}}, {}, {}, {}, {}}));
    EXPECT_EQ(FilesIn(parent), std::vector<std::string>{"caf\xe9-\xff\xfe"});

    // A folder that does not exist yet is made under its own name.
    theApp.m_dataDir = folder + "/\xff/";
    theApp.SaveScores();
    EXPECT_TRUE(MessageBoxTexts().empty());
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Scores.dat", "\xff"}));
    EXPECT_EQ(FilesIn(folder + "/\xff"), std::vector<std::string>{"Scores.dat"});
}

// A save killed between writing its temporary and the rename leaves "Scores.dat.XXXXXX" whole,
// holding the newest score. A whole leftover is merged at start and at the next save, and that
// save removes the leftovers it merged or found damaged once they are older than a save can
// take; a young one may belong to a save still running and is left in place, and a copy named by
// someone (six lower-case letters, six digits) is not one of ours.
TEST_F(ScoresTest, LeftoversOfAKilledSaveAreMergedAndRemoved)
{
    const std::string folder = m_dir.path().toStdString();
    const std::vector<Table> file = {{"ann", {{"ann", 300, 10}}}, {}, {}, {}, {}};
    std::vector<Table> killed = file;  // the save that died: ann's file and bob's new score
    killed[0] = {"bob", {{"ann", 300, 10}, {"bob", 200, 20}}};
    std::vector<Table> young = killed;  // a later save that may still be running
    young[2] = {"gil", {{"gil", 50, 5}}};
    WriteScoreFile(FileOf(file));
    WriteRaw(ScorePath() + ".a1B2c3", FileOf(killed));
    auto cut = FileOf(killed);
    cut.resize(cut.size() - 3);
    WriteRaw(ScorePath() + ".Zz9yX8", cut);
    WriteRaw(ScorePath() + ".Qq7Rr6", FileOf(young));
    WriteRaw(ScorePath() + ".note", {1, 2, 3});  // not a temporary of ours
    std::vector<Table> backup = file;             // a copy someone made, named as they liked
    backup[3] = {"sam", {{"sam", 1, 1}}};
    WriteRaw(ScorePath() + ".backup", FileOf(backup));
    WriteRaw(ScorePath() + ".201226", FileOf(backup));
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    std::filesystem::last_write_time(ScorePath(), old - std::chrono::minutes(1));
    std::filesystem::last_write_time(ScorePath() + ".a1B2c3", old);
    std::filesystem::last_write_time(ScorePath() + ".Zz9yX8", old);
    std::filesystem::last_write_time(ScorePath() + ".backup", old);
    std::filesystem::last_write_time(ScorePath() + ".201226", old);

    theApp.LoadScores();
    EXPECT_EQ(TableOf(theApp.m_hiScoreTables[0]), killed[0]);
    EXPECT_EQ(TableOf(theApp.m_hiScoreTables[2]), young[2]);

    Win(theApp.m_hiScoreTables[1], "cy", 7, 7);
    theApp.SaveScores();
    EXPECT_TRUE(MessageBoxTexts().empty());
    EXPECT_EQ(ReadScoreFile(), FileOf({killed[0], {"cy", {{"cy", 7, 7}}}, young[2], {}, {}}));
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Scores.dat", "Scores.dat.201226", "Scores.dat.Qq7Rr6",
                                                         "Scores.dat.backup", "Scores.dat.note"}));
}
