#pragma once
// One hi-score entry: who, how many points, how long. The table owns its entries and writes
// their fields itself.
#include <list>
#include <memory>
#include <string>
#include <utility>

class CHiScoreEntry {
public:
    CHiScoreEntry() = default;
    CHiScoreEntry(std::string name, int score, int seconds)
        : m_name(std::move(name)), m_score(score), m_seconds(seconds) {}
    virtual ~CHiScoreEntry() = default;

    std::string m_name;   // UTF-8 in memory; Windows-1252 in the file
    int m_score = 0;
    int m_seconds = 0;
};

// A table's entries, best first.
using CHiScoreList = std::list<std::unique_ptr<CHiScoreEntry>>;
