// The statistics of the application: opened with the scores, shown by the S key and by --stats.
#include <iostream>
#include <set>

#include "app/Brevanto.h"
#include "scores/GameStats.h"
#include "scores/StatsDlg.h"
#include "table/Cardgame.h"

void CBrevantoApp::LoadStats()
{
    m_stats.Open(m_dataDir, [this](const std::string& text) {
        m_statsNote = text;
        SetStatusText(text);
    });
}

void CBrevantoApp::OnStats()
{
    CStatsDlg dlg(m_stats);
    dlg.DoModal();
}

int CBrevantoApp::PrintStats()
{
    CStatsFile shown;
    if (!CStatsKeeper::Peek(ChooseDataFolder(), shown)) {
        std::cerr << "brevanto: Statistics could not be read\n";
        return 1;
    }
    std::cout << StatsTableText(shown);
    return 0;
}

int CBrevantoApp::StatsRowOfTable(const CCardgame& table)
{
    // Spider is dealt with one, two or four suits; every card is on the table when its clock
    // starts.
    std::set<int> suits;
    for (const auto& pile : table.m_piles)
        for (const auto& card : pile->m_cards) suits.insert(card->m_value / 13);
    return StatsRowOf(table.m_gameName, static_cast<int>(suits.size()));
}
