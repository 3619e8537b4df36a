#pragma once
// One game's hi-score table and, at the same time, the dialog that lists it.
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "scores/HiScoreEntry.h"

class CArchive;

class CHiScoreDlg : public CDialog {
public:
    CHiScoreDlg();
    ~CHiScoreDlg() override;

    CHiScoreList m_entries;  // best first; equal scores in the order they were added
    std::string m_lastName;
    int m_newPos = 0;
    std::string m_title = "Hi Scores";
    CListCtrl m_list;
    // What this run changed that the score file does not hold yet: the entries added, oldest
    // first, and whether the table was reset. The next save puts them into the file as it is
    // then, so a save that failed is made good by a later one.
    std::vector<CHiScoreEntry> m_unsaved;
    bool m_bResetUnsaved = false;
    // The entries the player saw go by a reset: the save takes these out of the file's table and
    // keeps what another copy saved there meanwhile.
    std::vector<CHiScoreEntry> m_resetEntries;

    // The table's record in the score file: written when storing; when loading, the name read
    // replaces m_lastName and the entries read are appended.
    virtual void Serialize(CArchive& ar);
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // Offers a won deal; 1 when it entered the table (after the prompt and the list), else 0.
    int AddScore(int seconds, int score);
    void FillList();
    void OnReset();
    void DeleteEntries();

    DECLARE_MESSAGE_MAP()
};
