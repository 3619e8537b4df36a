#include "scores/StatsKeeper.h"

#include <utility>
#include <vector>

#include "platform/File.h"
#include "platform/Process.h"

namespace {

bool IsProcess(const CDealInPlay& deal, const platform::ProcessIdentity& process)
{
    return deal.m_pid == process.m_pid && deal.m_start == process.m_start && deal.m_boot == process.m_boot;
}

platform::ProcessIdentity ProcessOf(const CDealInPlay& deal) { return {deal.m_pid, deal.m_start, deal.m_boot}; }

// The deals in progress in the file count as played, except this copy's own (self), which the
// caller counts from what it knows.
void CountDealsInPlay(CStatsFile& shown, const platform::ProcessIdentity* self)
{
    for (const CDealInPlay& deal : shown.m_deals)
        if (!self || !IsProcess(deal, *self)) ++shown.m_rows[deal.m_row].m_played;
}

}  // namespace

void CStatsKeeper::Open(const std::string& folder, Say say)
{
    Close();
    m_folder = folder;
    m_say = std::move(say);
    m_open = true;
    // No file, no deal of another copy to count: nothing is written, not even the lock.
    std::vector<unsigned char> probe;
    if (platform::ReadFileBytes(m_folder + "Stats.dat", &probe, kMaxStatsFileBytes) == platform::ReadStatus::Missing) return;
    // A folder this copy cannot write in still shows what the file holds.
    if (!Sync(false)) {
        std::vector<unsigned char> bytes;
        const platform::ReadStatus status = platform::ReadFileBytes(m_folder + "Stats.dat", &bytes, kMaxStatsFileBytes);
        // A folder that is not there (a file in the way) holds no statistics to be read.
        const bool there = platform::ModifiedNs(m_folder + "Stats.dat") != 0;
        if ((status == platform::ReadStatus::Failed && there) ||
            (status == platform::ReadStatus::Read && !ReadStatsFile(bytes, m_file)))
            Tell(&m_bSaidUnreadable, kUnreadable);
    }
}

void CStatsKeeper::Close()
{
    *this = CStatsKeeper();
}

void CStatsKeeper::DealStarted(const void* owner, int row)
{
    if (!m_open || row < 0 || row >= kStatsRowCount) return;
    if (m_deal && m_deal->m_owner == owner) return;
    if (m_deal) {
        m_pending[m_deal->m_row].Record(DealEnd::Lost, 0, 0);
        m_deal.reset();
    }
    m_deal = Deal{owner, row, m_assistedOwner == owner};
    m_assistedOwner = nullptr;
    // The deal's end reports a failure; its start alone would say it and be overwritten by the
    // clock a second later.
    Sync(false);
}

void CStatsKeeper::DealAssisted(const void* owner)
{
    if (m_deal && m_deal->m_owner == owner) m_deal->m_bAssisted = true;
    else m_assistedOwner = owner;
}

void CStatsKeeper::DealWon(const void* owner, int row, int seconds, int score)
{
    if (!m_open) return;
    bool assisted = m_assistedOwner == owner;
    if (m_deal && m_deal->m_owner == owner) {
        row = m_deal->m_row;
        assisted = m_deal->m_bAssisted;
        m_deal.reset();
    }
    m_assistedOwner = nullptr;
    if (row < 0 || row >= kStatsRowCount) return;
    m_pending[row].Record(assisted ? DealEnd::Assisted : DealEnd::Won, seconds, score);
    Sync(true);
}

void CStatsKeeper::DealEnded(const void* owner)
{
    if (m_assistedOwner == owner) m_assistedOwner = nullptr;
    if (!m_open || !m_deal || m_deal->m_owner != owner) return;
    m_pending[m_deal->m_row].Record(DealEnd::Lost, 0, 0);
    m_deal.reset();
    Sync(true);
}

void CStatsKeeper::Refresh()
{
    if (m_open) Sync(false);
}

void CStatsKeeper::Reset()
{
    if (!m_open) return;
    m_bResetPending = true;
    for (auto& pending : m_pending) pending = CFiguresDelta();
    Sync(true);
}

CStatsFile CStatsKeeper::Shown() const
{
    CStatsFile shown = m_file;
    if (m_bResetPending)
        for (auto& row : shown.m_rows) row = CGameFigures();
    for (int row = 0; row < kStatsRowCount; ++row) ApplyDelta(shown.m_rows[row], m_pending[row]);
    const platform::ProcessIdentity self = platform::ThisProcess();
    CountDealsInPlay(shown, &self);
    if (m_deal) ++shown.m_rows[m_deal->m_row].m_played;
    shown.m_deals.clear();
    return shown;
}

bool CStatsKeeper::Peek(const std::string& folder, CStatsFile& shown)
{
    shown = CStatsFile();
    std::vector<unsigned char> bytes;
    switch (platform::ReadFileBytes(folder + "Stats.dat", &bytes, kMaxStatsFileBytes)) {
    case platform::ReadStatus::Missing: return true;
    case platform::ReadStatus::Failed: return false;
    case platform::ReadStatus::Read: break;
    }
    if (!ReadStatsFile(bytes, shown)) return false;
    CountDealsInPlay(shown, nullptr);
    shown.m_deals.clear();
    return true;
}

void CStatsKeeper::Tell(bool* said, const char* text)
{
    if (*said) return;
    *said = true;
    if (m_say) m_say(text);
}

bool CStatsKeeper::KeepDamaged(const std::string& path)
{
    Tell(&m_bSaidUnreadable, kUnreadable);
    return !platform::MoveAside(path, ".damaged").empty();
}

bool CStatsKeeper::Sync(bool reportFailure)
{
    auto fail = [&] {
        if (reportFailure) Tell(&m_bSaidUnwritable, kUnwritable);
        return false;
    };
    if (!m_open) return false;
    const std::string path = m_folder + "Stats.dat";
    // The folder may not exist yet (the user's data folder before anything was saved there).
    if (!platform::CreateDirectories(m_folder)) return fail();
    platform::CFileLock lock(m_folder + "Stats.lock");
    if (!lock.IsLocked()) return fail();

    CStatsFile file;
    std::vector<unsigned char> bytes;
    bool existed = false;
    switch (platform::ReadFileBytes(path, &bytes, kMaxStatsFileBytes)) {
    case platform::ReadStatus::Read:
        existed = ReadStatsFile(bytes, file);
        if (!existed && !KeepDamaged(path)) return fail();
        break;
    case platform::ReadStatus::Missing:
        break;
    case platform::ReadStatus::Failed:
        if (!KeepDamaged(path)) return fail();
        break;
    }

    CStatsFile next = file;
    if (m_bResetPending)
        for (auto& row : next.m_rows) row = CGameFigures();
    for (int row = 0; row < kStatsRowCount; ++row) ApplyDelta(next.m_rows[row], m_pending[row]);
    // This copy's own line is written afresh; the deals of copies that are gone end here, each
    // once, as the line goes with the same write.
    const platform::ProcessIdentity self = platform::ThisProcess();
    next.m_deals.clear();
    for (const CDealInPlay& deal : file.m_deals) {
        if (IsProcess(deal, self)) continue;
        if (!platform::ProcessIsRunning(ProcessOf(deal))) {
            CFiguresDelta lost;
            lost.Record(DealEnd::Lost, 0, 0);
            ApplyDelta(next.m_rows[deal.m_row], lost);
            continue;
        }
        next.m_deals.push_back(deal);
    }
    if (m_deal) next.m_deals.push_back(CDealInPlay{m_deal->m_row, self.m_pid, self.m_start, self.m_boot});

    const std::vector<unsigned char> out = StatsFileBytes(next);
    // Nothing is written that would change nothing: no new file of zeros, no same bytes again.
    const bool unchanged = existed ? out == bytes : next == CStatsFile();
    if (!unchanged && !platform::WriteFileAtomic(path, out)) return fail();
    // Every write holds the lock: a temporary beside the file now is one that a copy killed in
    // the middle of its write left behind.
    for (const auto& leftover : platform::FindLeftoverTemporaries(path)) platform::RemoveFile(leftover.m_path);

    m_file = std::move(next);
    for (auto& pending : m_pending) pending = CFiguresDelta();
    m_bResetPending = false;
    m_bSaidUnwritable = false;
    return true;
}
