// A won deal meets the hi-score table through the table base's EndGame.
#include <gtest/gtest.h>

#include "ScoresFixture.h"
#include "platform/Ticks.h"
#include "res/resource.h"
#include "table/Cardgame.h"

using platform::testing::ShownModal;
using platform::testing::ShownModals;

namespace {

// A table with no piles whose deal is won after 62 seconds with 100 points.
class CWonTable : public CCardgame {
public:
    // The start lies 62000 ticks before the set clock, 500000 - 438000, which EndGame reports as
    // 62 seconds. The table is only pointed to, so it must outlive the game.
    explicit CWonTable(CHiScoreDlg* table)
    {
        m_hiScores = table;
        m_score = 100;
        platform::testing::SetTickCount(500000);
        m_startTick = 500000 - 62000;
        m_penaltyTick = m_startTick;
    }
};

// 100 + 5000 - 8 * 62
constexpr int kFinalScore = 4604;

class EndGameTest : public ScoresTest {
protected:
    // CWonTable sets the tick count and does not restore it, so the real one comes back here;
    // otherwise later tests would still see 500000.
    void TearDown() override
    {
        platform::testing::UseRealTickCount();
        ScoresTest::TearDown();
    }
};

}  // namespace

TEST_F(EndGameTest, AWinThatEntersTheListAsksTheNameAndShowsTheListNotTheMessage)
{
    CHiScoreDlg& table = theApp.m_hiScoreTables[1];
    CWonTable game(&table);
    // EndGame runs its dialogs modally, so both answers are queued before the call, in the order
    // the dialogs open: name prompt, then list.
    platform::testing::AnswerDialog([](CDialog& dlg) {
        dlg.SetDlgItemText(IDC_NAME, "Ann");
        dlg.ClickButton(IDOK);
    });
    platform::testing::AnswerDialog([](CDialog& dlg) { dlg.ClickButton(IDOK); });
    EXPECT_EQ(game.EndGame(), FALSE);  // no new deal

    const auto& shown = ShownModals();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].type, static_cast<unsigned>(IDD_HISCORE_NAME));
    EXPECT_EQ(shown[1].type, static_cast<unsigned>(IDD_HISCORES));
    for (const auto& s : shown) EXPECT_NE(s.kind, ShownModal::Kind::MessageBox);

    ASSERT_EQ(table.m_entries.size(), 1u);
    EXPECT_EQ(table.m_entries.front()->m_score, kFinalScore);
    EXPECT_EQ(table.m_entries.front()->m_seconds, 62);
    // Memory is emptied first, so that "Ann" can come only from the file the win has written.
    ResetTables();
    theApp.LoadScores();
    ASSERT_EQ(theApp.m_hiScoreTables[1].m_entries.size(), 1u);
    EXPECT_EQ(theApp.m_hiScoreTables[1].m_entries.front()->m_name, "Ann");
}

TEST_F(EndGameTest, AWinThatDoesNotEnterTheListSaysYouDidIt)
{
    CHiScoreDlg& table = theApp.m_hiScoreTables[1];
    // Ten entries fill the table, and 4604 does not beat their lowest score, 9000, so the win is
    // refused.
    for (int i = 0; i < 10; ++i) table.m_entries.push_back(std::make_unique<CHiScoreEntry>("p", 9000, 30));
    CWonTable game(&table);
    platform::testing::AnswerMessageBox(IDYES);
    EXPECT_EQ(game.EndGame(), TRUE);  // the player asked for a new deal

    const auto& shown = ShownModals();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ShownModal::Kind::MessageBox);
    EXPECT_EQ(shown[0].texts, std::vector<std::string>{"You did it!\nin 62 seconds\nScore:4604\n\nStart new game?"});
    EXPECT_EQ(table.m_entries.size(), 10u);
    // The ten entries were put in memory only, so a file here would mean that the refused win had
    // saved.
    EXPECT_FALSE(ScoreFileExists());
}
