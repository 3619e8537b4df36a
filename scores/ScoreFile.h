#pragma once
// The score file "Scores.dat": the table count, then one record per table, each the last name
// entered, the number of entries and the entries (name, score, seconds), best first. Integers are
// 32-bit little-endian; names are archive strings in Windows-1252.
//
// This is the reader the program uses and the one the fuzz target drives, so it depends on the
// archive and the standard library only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "scores/HiScoreEntry.h"

// The writer always writes all five tables: Klondike, Cruel, Golf, Spider, Freecell.
inline constexpr int kScoreTableCount = 5;
// A table keeps the ten best.
inline constexpr int kMaxScoreEntries = 10;

// Writes one table record.
void StoreTableRecord(CArchive& ar, const std::string& lastName, const CHiScoreList& entries);

// Reads one table record: replaces lastName with the name read and appends the entries read, in
// file order, to entries. At a record cut short or damaged (a negative entry count, a string
// longer than the data left) it stops with the archive failed, keeping the name and the entries
// read whole before the fault.
void LoadTableRecord(CArchive& ar, std::string& lastName, CHiScoreList& entries);

// Reads the table count and then the records it asks for, each through readTable(ar, index): a
// count of 1 to 9 reads min(count, 5) records; any other count, or a file too short to hold one,
// reads none. Stops at the first record that leaves the archive failed; later tables stay as they
// were. Returns the number of records read whole.
int LoadScoreTables(CArchive& ar, const std::function<void(CArchive&, int)>& readTable);

// The place a score earns: below every entry with an equal or higher score. A place of
// kMaxScoreEntries or more is no place.
int ScorePlace(const CHiScoreList& entries, int score);

// Puts the entry at its place and deletes what is pushed beyond the tenth. Returns the place, or
// -1 when the table is full of equal or better scores (the entry is then dropped).
int RankEntry(CHiScoreList& entries, std::unique_ptr<CHiScoreEntry> entry);

// Ranks into `into` each entry of `from` that `into` does not hold yet, equal entries counted: an
// entry that stands twice in `from` and once in `into` is added once.
void MergeEntries(CHiScoreList& into, const CHiScoreList& from);

// The five tables of a score file, apart from the dialogs that show them.
struct CScoreFileTables {
    std::string m_lastName[kScoreTableCount];
    CHiScoreList m_entries[kScoreTableCount];
};

// Reads a score file's bytes into empty tables, as LoadScoreTables does. True when the file is
// whole, as the writer leaves it: a count of 5, five records, and nothing after them.
bool ReadScoreFileTables(const std::vector<unsigned char>& bytes, CScoreFileTables& tables);
// The bytes of a score file holding the tables.
std::vector<unsigned char> ScoreFileBytes(const CScoreFileTables& tables);
