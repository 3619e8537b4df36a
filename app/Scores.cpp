// Reading and writing "Scores.dat" in the score folder.
#include <utility>
#include <vector>

#include "app/Brevanto.h"
#include "platform/App.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "scores/ScoreFile.h"

namespace {

// The list's caption of each table once the score file has been opened.
constexpr const char* kCaptions[kScoreTableCount] = {
    "HiScores: Solitaire", "HiScores: Cruel", "HiScores: Golf", "HiScores: Spider", "HiScores: Freecell",
};

}  // namespace

void CBrevantoApp::LoadScores()
{
    std::vector<unsigned char> bytes;
    if (!platform::ReadWholeFile(m_dataDir + "Scores.dat", &bytes)) return;

    // A damaged file keeps what was read whole before the fault; start-up goes on either way.
    CArchive ar(CArchive::load, std::move(bytes));
    LoadScoreTables(ar, [this](CArchive& archive, int table) { m_hiScoreTables[table].Serialize(archive); });

    for (int i = 0; i < kScoreTableCount; ++i) m_hiScoreTables[i].m_title = kCaptions[i];
}

void CBrevantoApp::SaveScores()
{
    CArchive ar(CArchive::store);
    ar << static_cast<std::int32_t>(kScoreTableCount);
    for (auto& table : m_hiScoreTables) table.Serialize(ar);

    // The folder may not exist yet (the user's data folder on a first save).
    if (!platform::CreateDirectories(m_dataDir) ||
        !platform::WriteFileAtomic(m_dataDir + "Scores.dat", ar.GetBuffer()))
        AfxMessageBox("can't write scores!", MB_OK);
}
