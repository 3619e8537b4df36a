// The lock that copies of the program sharing one score folder take around a save.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/File.h"

TEST(FileLock, OneHolderAtATimeAndTheNextWaitsAtMostItsTimeout)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/Scores.lock";
    {
        platform::CFileLock first(path);
        ASSERT_TRUE(first.IsLocked());
        const auto start = std::chrono::steady_clock::now();
        platform::CFileLock second(path, 200);
        EXPECT_FALSE(second.IsLocked()) << "two holders at once";
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    }
    // The first holder gone, the lock is free again; the lock file stays.
    platform::CFileLock third(path, 0);
    EXPECT_TRUE(third.IsLocked());
    // A lock file that cannot be made is no lock.
    EXPECT_FALSE(platform::CFileLock(dir.path().toStdString() + "/missing/Scores.lock", 0).IsLocked());
}

// A reader with a limit holds no more of a large file than it needs to refuse it.
TEST(ReadFileBytes, ALimitStopsTheReadingJustPastIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/big";
    const std::vector<unsigned char> bytes(200000, 'x');
    ASSERT_TRUE(platform::WriteFileAtomic(path, bytes));
    struct Case {
        std::size_t limit;
        std::size_t read;
    };
    for (const Case c : {Case{10, 11}, Case{199999, 200000}, Case{200000, 200000}, Case{1 << 20, 200000}}) {
        std::vector<unsigned char> data;
        ASSERT_EQ(platform::ReadFileBytes(path, &data, c.limit), platform::ReadStatus::Read);
        EXPECT_EQ(data.size(), c.read) << "limit " << c.limit;
    }
}

// A file moved aside never takes the place of one that is there: the next free name is taken.
TEST(MoveAside, TakesTheFirstFreeName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/Stats.dat";
    for (const char* text : {"one", "two", "three"}) {
        ASSERT_TRUE(platform::WriteFileAtomic(path, std::vector<unsigned char>(text, text + std::strlen(text))));
        EXPECT_FALSE(platform::MoveAside(path, ".damaged").empty());
    }
    std::vector<unsigned char> data;
    EXPECT_EQ(platform::ReadFileBytes(path, &data), platform::ReadStatus::Missing);
    const std::pair<const char*, const char*> kept[] = {{".damaged", "one"}, {".damaged.2", "two"}, {".damaged.3", "three"}};
    for (const auto& [suffix, text] : kept) {
        ASSERT_EQ(platform::ReadFileBytes(path + suffix, &data), platform::ReadStatus::Read) << suffix;
        EXPECT_EQ(std::string(data.begin(), data.end()), text);
    }
    EXPECT_EQ(platform::MoveAside(path, ".damaged"), "");  // nothing there to move
}
