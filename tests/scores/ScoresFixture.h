#pragma once
// A private score folder per test, the five global tables restored afterwards, and the modal script
// installed so that nothing waits for a user.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/Brevanto.h"
#include "platform/Modal.h"

class ScoresTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string ScorePath() const { return theApp.m_dataDir + "Scores.dat"; }
    void WriteScoreFile(const std::vector<unsigned char>& bytes) const;
    std::vector<unsigned char> ReadScoreFile() const;
    bool ScoreFileExists() const;
    // The message boxes shown since the test began, by text.
    std::vector<std::string> MessageBoxTexts() const;
    static void ResetTables();

    QTemporaryDir m_dir;
    std::string m_savedDataDir;
};

// Writes the five tables in memory as the score file, as if they had been read from it.
void StoreTablesAsRead();

std::vector<unsigned char> Bytes(std::initializer_list<int> values);
