/*
 * Points the global theApp at a temporary folder for one test and gives tests helpers to write,
 * read and check the score file there. SetUp must run before the helpers, since their paths come
 * from theApp.m_dataDir, which TearDown puts back. The tables outlive a test because they hang off
 * theApp, so they are reset on both sides of it.
 */
#include "ScoresFixture.h"

#include <QFile>
#include <QFileInfo>

#include "platform/File.h"
#include "scores/ScoreFile.h"

void ScoresTest::ResetTables()
{
    for (auto& table : theApp.m_hiScoreTables) {
        table.DeleteEntries();
        table.m_lastName.clear();
        table.m_newPos = 0;
        table.m_title = "Hi Scores";
        table.m_unsaved.clear();
        table.m_bResetUnsaved = false;
        table.m_resetEntries.clear();
    }
}

void ScoresTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_savedDataDir = theApp.m_dataDir;
    // ScorePath appends the file name directly, so the slash is needed: "/tmp/x" gives
    // "/tmp/x/Scores.dat".
    theApp.m_dataDir = m_dir.path().toStdString() + "/";
    ResetTables();
    platform::testing::InstallModalScript();
}

void ScoresTest::TearDown()
{
    // EXPECT rather than ASSERT, so a failed check still lets the restoring below run.
    EXPECT_EQ(platform::testing::PendingAnswerCount(), 0) << "scripted answers left unused";
    EXPECT_EQ(platform::testing::UnansweredCount(), 0) << "a modal the test did not expect";
    platform::testing::RemoveModalScript();
    platform::testing::ClearShownModals();
    ResetTables();
    theApp.m_dataDir = m_savedDataDir;
}

void ScoresTest::WriteScoreFile(const std::vector<unsigned char>& bytes) const
{
    QFile file(QString::fromStdString(ScorePath()));
    // A failed open leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Through the program's own reader: the path is taken as bytes, whatever their encoding.
std::vector<unsigned char> ScoresTest::ReadScoreFile() const
{
    std::vector<unsigned char> bytes;
    platform::ReadFileBytes(ScorePath(), &bytes);
    return bytes;
}

bool ScoresTest::ScoreFileExists() const
{
    return QFileInfo(QString::fromStdString(ScorePath())).isFile();
}

std::vector<std::string> ScoresTest::MessageBoxTexts() const
{
    std::vector<std::string> texts;
    // Texts are flattened: one box with two texts yields two elements.
    for (const auto& shown : platform::testing::ShownModals())
        if (shown.kind == platform::testing::ShownModal::Kind::MessageBox)
            for (const auto& t : shown.texts) texts.push_back(t);
    return texts;
}

std::vector<unsigned char> Bytes(std::initializer_list<int> values)
{
    std::vector<unsigned char> bytes;
    // The cast keeps the low eight bits, so 256 becomes 0 and -1 becomes 255.
    for (int v : values) bytes.push_back(static_cast<unsigned char>(v));
    return bytes;
}

void StoreTablesAsRead()
{
    CScoreFileTables tables;
    for (int i = 0; i < kScoreTableCount; ++i) {
        tables.m_lastName[i] = theApp.m_hiScoreTables[i].m_lastName;
        // Entries are cloned, so the global tables keep their own.
        for (const auto& e : theApp.m_hiScoreTables[i].m_entries)
            tables.m_entries[i].push_back(std::make_unique<CHiScoreEntry>(*e));
    }
    const auto bytes = ScoreFileBytes(tables);
    QFile file(QString::fromStdString(theApp.m_dataDir + "Scores.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}
