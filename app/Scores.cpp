// Reading and writing "Scores.dat" in the score folder.
//
// Several copies of the program may share one score folder. A save therefore never writes the
// tables that this copy read at start: under an exclusive lock on the folder it reads the file as
// it is now, puts into it what this run added (and the tables this run reset), writes the result
// in one rename, and the tables in memory take it. The file's bytes are those of every other copy,
// and a copy that knows nothing of the lock reads and writes the file as before.
//
// A save that died between writing its temporary and the rename leaves "Scores.dat.XXXXXX",
// whole and holding its new score. Such a leftover that reads whole is merged: its entries that
// the file lacks are ranked into their tables, at start and at every save. A save then removes
// the leftovers that it merged or found damaged, once they are old enough that no copy can still
// be writing them.
#include <algorithm>
#include <utility>
#include <vector>

#include "app/Brevanto.h"
#include "platform/App.h"
#include "platform/File.h"
#include "scores/Cp1252.h"
#include "scores/ScoreFile.h"

namespace {

// The list's caption of each table once the score file has been opened.
constexpr const char* kCaptions[kScoreTableCount] = {
    "HiScores: Solitaire", "HiScores: Cruel", "HiScores: Golf", "HiScores: Spider", "HiScores: Freecell",
};

// A temporary younger than this may belong to a save in progress of a copy that takes no lock.
constexpr std::int64_t kLeftoverAgeNs = 10'000'000'000;

// Merges every whole leftover beside the score file into tables; a leftover newer than the file
// also gives the last names, as it was the newer save. Returns the leftovers found.
std::vector<platform::LeftoverFile> MergeLeftovers(const std::string& path, CScoreFileTables& tables)
{
    std::vector<platform::LeftoverFile> leftovers = platform::FindLeftoverTemporaries(path);
    std::int64_t newest = platform::ModifiedNs(path);
    for (const auto& leftover : leftovers) {
        std::vector<unsigned char> bytes;
        CScoreFileTables found;
        if (platform::ReadFileBytes(leftover.m_path, &bytes) != platform::ReadStatus::Read ||
            !ReadScoreFileTables(bytes, found))
            continue;
        const bool newer = leftover.m_modifiedNs > newest;
        for (int i = 0; i < kScoreTableCount; ++i) {
            MergeEntries(tables.m_entries[i], found.m_entries[i]);
            if (newer) tables.m_lastName[i] = found.m_lastName[i];
        }
        if (newer) newest = leftover.m_modifiedNs;
    }
    return leftovers;
}

}  // namespace

void CBrevantoApp::LoadScores()
{
    const std::string path = m_dataDir + "Scores.dat";
    std::vector<unsigned char> bytes;
    const platform::ReadStatus status = platform::ReadFileBytes(path, &bytes);
    // A file that is there but cannot be read is never merged with nor written over.
    if (status == platform::ReadStatus::Failed) return;

    if (status == platform::ReadStatus::Read) {
        // A damaged file keeps what was read whole before the fault; start-up goes on either way.
        CArchive ar(CArchive::load, std::move(bytes));
        LoadScoreTables(ar, [this](CArchive& archive, int table) { m_hiScoreTables[table].Serialize(archive); });
    }

    CScoreFileTables tables;
    for (int i = 0; i < kScoreTableCount; ++i) {
        tables.m_lastName[i] = m_hiScoreTables[i].m_lastName;
        tables.m_entries[i].swap(m_hiScoreTables[i].m_entries);
    }
    MergeLeftovers(path, tables);
    for (int i = 0; i < kScoreTableCount; ++i) {
        m_hiScoreTables[i].m_lastName = tables.m_lastName[i];
        m_hiScoreTables[i].m_entries.swap(tables.m_entries[i]);
    }

    if (status == platform::ReadStatus::Read)
        for (int i = 0; i < kScoreTableCount; ++i) m_hiScoreTables[i].m_title = kCaptions[i];
}

void CBrevantoApp::SaveScores()
{
    const std::string path = m_dataDir + "Scores.dat";
    auto fail = [] { AfxMessageBox("can't write scores!", MB_OK); };

    // The folder may not exist yet (the user's data folder on a first save).
    if (!platform::CreateDirectories(m_dataDir)) return fail();
    platform::CFileLock lock(m_dataDir + "Scores.lock");
    if (!lock.IsLocked()) return fail();

    CScoreFileTables tables;
    std::vector<unsigned char> bytes;
    switch (platform::ReadFileBytes(path, &bytes)) {
    case platform::ReadStatus::Read:
        // A damaged file gives what was read whole before the fault, as at start.
        ReadScoreFileTables(bytes, tables);
        break;
    case platform::ReadStatus::Missing:
        break;
    case platform::ReadStatus::Failed:
        // Scores that could not be read are never written over.
        return fail();
    }
    const std::vector<platform::LeftoverFile> leftovers = MergeLeftovers(path, tables);

    for (int i = 0; i < kScoreTableCount; ++i) {
        CHiScoreDlg& table = m_hiScoreTables[i];
        // A reset empties the table as the player saw it; a score another copy saved since
        // stays.
        // A name this run typed is compared as the file holds it, in Windows-1252.
        CHiScoreList& fileEntries = tables.m_entries[i];
        for (const CHiScoreEntry& gone : table.m_resetEntries) {
            const std::string name = Utf8FromCp1252(Cp1252FromUtf8(gone.m_name));
            const auto match = std::find_if(fileEntries.begin(), fileEntries.end(), [&](const auto& e) {
                return e->m_name == name && e->m_score == gone.m_score && e->m_seconds == gone.m_seconds;
            });
            if (match != fileEntries.end()) fileEntries.erase(match);
        }
        for (const CHiScoreEntry& entry : table.m_unsaved)
            RankEntry(tables.m_entries[i], std::make_unique<CHiScoreEntry>(entry));
        if (!table.m_unsaved.empty() || table.m_bResetUnsaved) tables.m_lastName[i] = table.m_lastName;
    }

    // On failure the tables in memory stay as they are, and what this run added waits for the
    // next save.
    if (!platform::WriteFileAtomic(path, ScoreFileBytes(tables))) return fail();

    const std::int64_t now = platform::NowNs();
    for (const auto& leftover : leftovers)
        if (now - leftover.m_modifiedNs >= kLeftoverAgeNs) platform::RemoveFile(leftover.m_path);

    for (int i = 0; i < kScoreTableCount; ++i) {
        CHiScoreDlg& table = m_hiScoreTables[i];
        table.m_entries.swap(tables.m_entries[i]);
        table.m_lastName = tables.m_lastName[i];
        table.m_unsaved.clear();
        table.m_bResetUnsaved = false;
        table.m_resetEntries.clear();
    }
}
