#include "scores/ScoreFile.h"

#include <cstdint>

#include "scores/Cp1252.h"

void StoreTableRecord(CArchive& ar, const std::string& lastName, const CHiScoreList& entries)
{
    ar << Cp1252FromUtf8(lastName);
    ar << static_cast<std::int32_t>(entries.size());
    for (const auto& entry : entries) {
        ar << Cp1252FromUtf8(entry->m_name);
        ar << static_cast<std::int32_t>(entry->m_score);
        ar << static_cast<std::int32_t>(entry->m_seconds);
    }
}

void LoadTableRecord(CArchive& ar, std::string& lastName, CHiScoreList& entries)
{
    std::string name;
    ar >> name;
    if (ar.IsFailed()) return;
    lastName = Utf8FromCp1252(name);

    std::int32_t count = 0;
    ar >> count;
    if (ar.IsFailed()) return;
    if (count < 0) {
        ar.SetFailed();
        return;
    }
    // No room is made from the count: each entry is read before it is added, so a count larger
    // than the data runs into the end of the file after as many entries as the file holds.
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t score = 0;
        std::int32_t seconds = 0;
        ar >> name >> score >> seconds;
        if (ar.IsFailed()) return;
        entries.push_back(std::make_unique<CHiScoreEntry>(Utf8FromCp1252(name), score, seconds));
    }
}

int LoadScoreTables(CArchive& ar, const std::function<void(CArchive&, int)>& readTable)
{
    std::int32_t count = 0;
    ar >> count;
    if (ar.IsFailed() || count < 1 || count > 9) return 0;
    const int tables = count < kScoreTableCount ? count : kScoreTableCount;
    int read = 0;
    for (; read < tables; ++read) {
        readTable(ar, read);
        if (ar.IsFailed()) break;
    }
    return read;
}
