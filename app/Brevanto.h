#pragma once
// The application object: start-up and shut-down, the card images and metrics, the Auto flip
// setting, the five hi-score tables and the status-line call.
#include <cstdint>
#include <string>

#include "app/Assist.h"
#include "app/StartupOptions.h"
#include "platform/App.h"
#include "platform/Gdi.h"
#include "scores/HiScoreDlg.h"
#include "scores/StatsKeeper.h"

class CCardgame;

class CBrevantoApp : public CWinApp {
public:
    CBrevantoApp();
    ~CBrevantoApp() override;

    CBitmap m_bmpBack;
    CBitmap m_bmpEmpty;
    CBitmap m_bmpDeal;
    CBitmap m_bmpCards[52];
    std::int32_t m_cardWidth = 0;
    std::int32_t m_cardHeight = 0;
    std::int32_t m_stepFaceUp = 0;
    std::int32_t m_stepRow = 0;
    std::int32_t m_stepFaceDown = 0;
    CHiScoreDlg m_hiScoreTables[5];  // Klondike, Cruel, Golf, Spider, Freecell
    BOOL m_bAutoFlip = TRUE;
    std::string m_dataDir;           // the score file's folder, ending in "/"
    CStatsKeeper m_stats;            // every game's statistics, in "Stats.dat" beside the scores
    CAssist m_assist;                // the hint, on the search worker

    BOOL InitInstance() override;
    int ExitInstance() override;

    // What the command line asked for (main.cpp parses it before InitInstance).
    void SetStartupOptions(const StartupOptions& options) { m_options = options; }
    const StartupOptions& GetStartupOptions() const { return m_options; }

    void SetStatusText(const std::string& text);
    const std::string& LastStatusText() const { return m_lastStatus; }
    // A menu is open and the status line shows its prompts: the table's notes wait.
    bool MenuShowing() const;

    // Loads the card image set and sets the metrics from the back's size, and Auto flip on.
    BOOL LoadCardImages();
    // The metrics for a card back of the given size.
    void SetCardMetrics(int width, int height);

    void LoadScores();
    void SaveScores();

    // Opens the statistics in the score folder; what goes wrong with them is said in the status line.
    void LoadStats();
    // The statistics dialog (the S key on the table).
    void OnStats();
    // --stats: prints the statistics of the score folder on standard output; the exit status.
    int PrintStats();
    // The statistics row of a table's deal: its game, and Spider's by the suits dealt.
    static int StatsRowOfTable(const CCardgame& table);

    void OnAppAbout();
    void OnAutoFlip();
    void OnUpdateAutoFlip(CCmdUI* ui);

    DECLARE_MESSAGE_MAP()

private:
    // The score folder as the command line and the program's place choose it.
    std::string ChooseDataFolder() const;

    std::string m_lastStatus;
    std::string m_statsNote;  // said before the status line existed: said again once it does
    StartupOptions m_options;
};

extern CBrevantoApp theApp;
