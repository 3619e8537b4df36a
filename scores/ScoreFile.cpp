/*
 * Turns score tables into the bytes of the score file and back, and ranks entries within a table.
 * Reading goes from ReadScoreFileTables through LoadScoreTables to LoadTableRecord, with the
 * archive's failed state telling each caller of a fault; writing goes from ScoreFileBytes to
 * StoreTableRecord. Ranking relies on a table being sorted best first, which loading does not
 * check.
 */
#include "scores/ScoreFile.h"

#include <cstdint>
#include <iterator>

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
        // Leaving before the increment keeps the broken record out of the result: a fault in the
        // third record returns 2, though that table may already hold some entries.
        if (ar.IsFailed()) break;
    }
    return read;
}

int ScorePlace(const CHiScoreList& entries, int score)
{
    int place = 0;
    for (const auto& entry : entries) {
        // Only a strictly lower score stops the walk: among 90, 70, 70, 50 a new 70 gets place 3.
        if (entry->m_score < score) break;
        ++place;
    }
    return place;
}

int RankEntry(CHiScoreList& entries, std::unique_ptr<CHiScoreEntry> entry)
{
    // The place is taken while entry still owns its object; the insertion below moves it away.
    const int place = ScorePlace(entries, entry->m_score);
    if (place >= kMaxScoreEntries) return -1;
    entries.insert(std::next(entries.begin(), place), std::move(entry));
    while (entries.size() > static_cast<std::size_t>(kMaxScoreEntries)) entries.pop_back();
    return place;
}

void MergeEntries(CHiScoreList& into, const CHiScoreList& from)
{
    auto same = [](const CHiScoreEntry& a, const CHiScoreEntry& b) {
        return a.m_name == b.m_name && a.m_score == b.m_score && a.m_seconds == b.m_seconds;
    };
    auto count = [&](const CHiScoreList& list, const CHiScoreEntry& e) {
        std::size_t n = 0;
        for (const auto& x : list) n += same(*x, e) ? 1 : 0;
        return n;
    };
    std::vector<const CHiScoreEntry*> missing;
    for (const auto& e : from) {
        // The k-th copy of an entry in `from` is missing when `into` holds fewer than k copies.
        std::size_t seen = 0;
        for (const CHiScoreEntry* m : missing) seen += same(*m, *e) ? 1 : 0;
        // With one copy in `into` and three in `from`, the tests are 1+0<3, 1+1<3 and 1+2<3, so
        // two are added. Ranking them inside this loop would count each added copy twice.
        if (count(into, *e) + seen < count(from, *e)) missing.push_back(e.get());
    }
    for (const CHiScoreEntry* e : missing) RankEntry(into, std::make_unique<CHiScoreEntry>(*e));
}

bool ReadScoreFileTables(const std::vector<unsigned char>& bytes, CScoreFileTables& tables)
{
    CArchive ar(CArchive::load, bytes);
    std::int32_t count = 0;
    // LoadScoreTables does not hand back the count it read, so a second archive reads the first
    // four bytes and leaves the position of ar alone.
    if (bytes.size() >= 4) {
        CArchive peek(bytes.data(), 4);
        peek >> count;
    }
    const int read = LoadScoreTables(
        ar, [&tables](CArchive& a, int i) { LoadTableRecord(a, tables.m_lastName[i], tables.m_entries[i]); });
    // False does not mean empty tables: a count of 7 can fill all five and still fail here.
    return count == kScoreTableCount && read == kScoreTableCount && !ar.IsFailed() && ar.Remaining() == 0;
}

std::vector<unsigned char> ScoreFileBytes(const CScoreFileTables& tables)
{
    CArchive ar(CArchive::store);
    ar << static_cast<std::int32_t>(kScoreTableCount);
    for (int i = 0; i < kScoreTableCount; ++i) StoreTableRecord(ar, tables.m_lastName[i], tables.m_entries[i]);
    return ar.GetBuffer();
}
