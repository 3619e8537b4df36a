// "Scores.dat" byte for byte, through LoadScores and SaveScores, and how reading meets damaged
// files and writing meets failures.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "ScoresFixture.h"
#include "platform/Archive.h"
#include "scores/ScoreFile.h"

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

void Fill(CHiScoreDlg& dlg, const Table& t)
{
    dlg.m_lastName = t.lastName;
    for (const auto& [name, score, seconds] : t.entries)
        dlg.m_entries.push_back(std::make_unique<CHiScoreEntry>(name, score, seconds));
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

// A write that fails half-way (here the process may not write more than a few bytes to any file,
// which holds for root as well) leaves the old file whole and no temporary beside it.
TEST_F(ScoresTest, ASaveInterruptedMidWayLeavesTheOldFileWhole)
{
    Fill(theApp.m_hiScoreTables[0], kSample[0]);
    theApp.SaveScores();
    const auto before = ReadScoreFile();
    ASSERT_GT(before.size(), 29u);

    Fill(theApp.m_hiScoreTables[4], kSample[4]);
    platform::testing::AnswerMessageBox(IDOK);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    theApp.SaveScores();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"can't write scores!"});
    EXPECT_EQ(ReadScoreFile(), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"Scores.dat"});
}
