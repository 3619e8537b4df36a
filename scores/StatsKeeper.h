#pragma once
// Keeps the statistics of this copy of the program in "Stats.dat" in the score folder.
//
// Several copies may share the folder. Every write takes the lock "Stats.lock" beside the file,
// reads the file as it is now, puts onto it only what this copy recorded since its last write,
// and replaces it in one rename; so every copy's deals are counted and none twice. A deal whose
// clock has started is written as in progress ("playing", with the copy's process), and its end
// takes that away again: a copy that dies in the middle of a deal leaves the line behind, and the
// next copy to write finds the process gone and counts the deal as played and not won.
//
// A file that cannot be read is kept as "Stats.dat.damaged" and the counts start afresh; a write
// that fails keeps what it should have written for the next one. Each is said once, through the
// function given to Open.
#include <functional>
#include <optional>
#include <string>

#include "scores/GameStats.h"

class CStatsKeeper {
public:
    using Say = std::function<void(const std::string&)>;

    // Reads the statistics in folder (ending in "/") and counts the deals that copies no longer
    // running left in progress. Until then the keeper records nothing.
    void Open(const std::string& folder, Say say);
    // Forgets the folder and everything recorded.
    void Close();
    bool IsOpen() const { return m_open; }

    // The deal of a table (owner) has started: its clock runs. A deal of another table still in
    // progress ends first, not won. A row below 0 is a game the statistics do not count.
    void DealStarted(const void* owner, int row);
    // The table's deal had a hint or a demo: won, it counts as played and not won. Given before
    // the deal's clock starts, it holds for the deal that starts next at that table.
    void DealAssisted(const void* owner);
    // The table's deal is won. A deal whose start was not recorded counts in row.
    void DealWon(const void* owner, int row, int seconds, int score);
    // The table's deal ends unfinished (a new deal, another game, the program's end); nothing
    // when no deal of that table is in progress.
    void DealEnded(const void* owner);
    // Reads the file again, for what other copies wrote since.
    void Refresh();
    // Every figure of every game back to 0. Deals in progress count when they end.
    void Reset();

    // The figures as this copy knows them: the file as last read or written, what this copy has
    // not written yet, and the deals in progress, counted as played.
    CStatsFile Shown() const;

    // For a look only: the figures of the file in folder as Shown gives them, nothing written
    // or moved. False when the file is there but cannot be read (shown is then empty).
    static bool Peek(const std::string& folder, CStatsFile& shown);

    static constexpr const char* kUnreadable = "Statistics could not be read: they start afresh";
    static constexpr const char* kUnwritable = "can't write statistics!";

private:
    struct Deal {
        const void* m_owner = nullptr;
        int m_row = 0;
        bool m_bAssisted = false;
    };

    // Writes what is pending and this copy's deal in progress; reports a failure when asked to.
    bool Sync(bool reportFailure);
    // Puts a damaged file aside; false when it could not be moved (it is then never written over).
    bool KeepDamaged(const std::string& path);
    void Tell(bool* said, const char* text);

    bool m_open = false;
    std::string m_folder;
    Say m_say;
    CStatsFile m_file;  // as last read or written
    CFiguresDelta m_pending[kStatsRowCount];
    bool m_bResetPending = false;
    std::optional<Deal> m_deal;
    const void* m_assistedOwner = nullptr;
    bool m_bSaidUnreadable = false;
    bool m_bSaidUnwritable = false;
};
