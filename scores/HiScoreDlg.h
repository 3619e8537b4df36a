#pragma once
// One game's hi-score table and, at the same time, the dialog that lists it.
#include <list>
#include <memory>
#include <string>

#include "platform/Dialog.h"

class CArchive;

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

class CHiScoreDlg : public CDialog {
public:
    CHiScoreDlg();
    ~CHiScoreDlg() override;

    std::list<std::unique_ptr<CHiScoreEntry>> m_entries;  // best first
    std::string m_lastName;
    int m_newPos = 0;
    std::string m_title = "Hi Scores";
    CListCtrl m_list;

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
