// Feeds arbitrary bytes to the score-file reader that LoadScores uses, and to the reader of the
// statistics file. Besides the sanitizers' findings (overflows, leaks, undefined behaviour), it
// traps when the score reader keeps more entries than the bytes could hold, when the statistics
// reader takes a file larger than it allows or keeps something of a file it refused, or when
// writing what either read and reading that again gives something else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "scores/GameStats.h"
#include "scores/ScoreFile.h"

namespace {

struct Tables {
    std::string names[kScoreTableCount];
    CHiScoreList lists[kScoreTableCount];
};

int Load(CArchive& ar, Tables& t)
{
    return LoadScoreTables(ar, [&t](CArchive& a, int i) { LoadTableRecord(a, t.names[i], t.lists[i]); });
}

bool Same(const Tables& a, const Tables& b)
{
    for (int i = 0; i < kScoreTableCount; ++i) {
        if (a.names[i] != b.names[i] || a.lists[i].size() != b.lists[i].size()) return false;
        auto x = a.lists[i].begin();
        for (auto y = b.lists[i].begin(); y != b.lists[i].end(); ++x, ++y)
            if ((*x)->m_name != (*y)->m_name || (*x)->m_score != (*y)->m_score || (*x)->m_seconds != (*y)->m_seconds)
                return false;
    }
    return true;
}

void CheckStatsReader(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> bytes(data, data + size);
    CStatsFile read;
    if (!ReadStatsFile(bytes, read)) {
        if (!(read == CStatsFile())) __builtin_trap();
        return;
    }
    if (size > kMaxStatsFileBytes) __builtin_trap();
    // What was read shows as a table, and the program's own writing of it reads back the same.
    if (StatsTableText(read).empty()) __builtin_trap();
    CStatsFile again;
    if (!ReadStatsFile(StatsFileBytes(read), again) || !(again == read)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckStatsReader(data, size);

    Tables first;
    CArchive in(data, size);
    const int read = Load(in, first);
    if (read < 0 || read > kScoreTableCount) __builtin_trap();

    // Every entry takes at least nine bytes of the file: a one-byte name prefix and two integers.
    std::size_t entries = 0;
    for (const auto& list : first.lists) entries += list.size();
    if (entries * 9 > size) __builtin_trap();

    // What was read, written as the program writes it, reads back the same.
    CArchive out(CArchive::store);
    out << static_cast<std::int32_t>(kScoreTableCount);
    for (int i = 0; i < kScoreTableCount; ++i) StoreTableRecord(out, first.names[i], first.lists[i]);
    Tables second;
    CArchive again(CArchive::load, out.GetBuffer());
    if (Load(again, second) != kScoreTableCount || again.IsFailed() || again.Remaining() != 0) __builtin_trap();
    if (!Same(first, second)) __builtin_trap();
    return 0;
}
