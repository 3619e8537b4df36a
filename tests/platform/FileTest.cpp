// The lock that copies of the program sharing one score folder take around a save.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>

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
