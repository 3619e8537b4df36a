// The statistics in the whole program: theApp's start-up opens them in the score folder, the
// tables count their deals however they end, and S shows the dialog without disturbing the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

#include "app/Brevanto.h"
#include "app/MainFrame.h"
#include "games/Freecell.h"
#include "games/Spider.h"
#include "platform/File.h"
#include "platform/Modal.h"
#include "platform/Ticks.h"
#include "res/resource.h"
#include "scores/StatsDlg.h"
#include "table/Cardgame.h"
#include "table/TableCursor.h"

namespace {

namespace pt = platform::testing;

constexpr int kGolfRow = 2;
constexpr int kCruelRow = 1;

class StatsShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scores.isValid());
        pt::InstallModalScript();
        pt::SetTickCount(1'000'000);
    }

    void TearDown() override
    {
        CloseProgram();
        EXPECT_EQ(pt::PendingAnswerCount(), 0) << "scripted answers left unused";
        pt::RemoveModalScript();
        pt::ClearShownModals();
        pt::UseRealTickCount();
        theApp.SetStartupOptions(StartupOptions());
    }

    void StartProgram()
    {
        StartupOptions options;
        options.m_scoresDir = m_folder;
        options.m_seed = 4711;
        options.m_firstGame = ID_VIEW_GOLF;
        CPile::SeedShufflesFrom(4711);
        theApp.SetStartupOptions(options);
        ASSERT_TRUE(theApp.InitInstance());
        m_closed = false;
        m_frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        m_window = m_frame->GetWindowWidget();
        m_window->resize(800, 600);
        QApplication::setActiveWindow(m_window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        QApplication::processEvents();
    }

    void CloseProgram()
    {
        if (m_closed) return;
        m_closed = true;
        if (theApp.m_pMainWnd) {
            if (QWidget* window = theApp.m_pMainWnd->GetWindowWidget()) window->close();
            QApplication::processEvents();
        }
        theApp.ExitInstance();
    }

    CCardgame* Game() const { return dynamic_cast<CCardgame*>(m_frame->GetActiveView()); }

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : m_window;
        QTest::keyClick(focus, key, mods);
        QApplication::processEvents();
    }

    // A click on the stock: the first click of a deal starts its clock.
    void ClickStock()
    {
        CPile* stock = nullptr;
        for (const auto& pile : Game()->m_piles)
            if (pile->m_kind == PILE_STOCK) stock = pile.get();
        ASSERT_NE(stock, nullptr);
        const CRect& r = stock->m_rect;
        QTest::mouseClick(Game()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        ASSERT_NE(Game()->m_startTick, 0u);
    }

    CStatsFile InTheFolder() const
    {
        CStatsFile shown;
        EXPECT_TRUE(CStatsKeeper::Peek(m_folder + "/", shown));
        return shown;
    }

    std::size_t DealsInProgress() const
    {
        std::vector<unsigned char> bytes;
        CStatsFile file;
        EXPECT_EQ(platform::ReadFileBytes(m_folder + "/Stats.dat", &bytes), platform::ReadStatus::Read);
        EXPECT_TRUE(ReadStatsFile(bytes, file));
        return file.m_deals.size();
    }

    // The name prompt and the list of a win that enters the hi scores.
    static void AnswerTheHiScore()
    {
        pt::AnswerDialog([](CDialog& dlg) { dlg.ClickButton(IDOK); });
        pt::AnswerDialog([](CDialog& dlg) { dlg.ClickButton(IDOK); });
    }

    QTemporaryDir m_scores;
    std::string m_folder = m_scores.path().toStdString();  // the score folder of the program
    CMainFrame* m_frame = nullptr;
    QWidget* m_window = nullptr;
    bool m_closed = true;
};

TEST_F(StatsShellTest, EachWayADealEndsCountsItOnce)
{
    struct Case {
        const char* what;
        std::function<void()> end;
        std::int64_t won;
    };
    const Case cases[] = {
        {"won",
         [this] {
             AnswerTheHiScore();
             EXPECT_FALSE(Game()->EndGame());
         },
         1},
        {"a new deal", [this] { Key(Qt::Key_N, Qt::ControlModifier); }, 0},
        {"another game", [this] { m_frame->OnViewGame(ID_VIEW_CRUEL); }, 0},
        {"the program's end", [this] { CloseProgram(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder = m_scores.path().toStdString() + "/" + c.what;
        StartProgram();
        ClickStock();
        ClickStock();
        EXPECT_EQ(theApp.m_stats.Shown().m_rows[kGolfRow].m_played, 1);
        c.end();
        // Counted as the deal ends, in the file at once, and no longer in progress.
        EXPECT_EQ(DealsInProgress(), 0u);
        EXPECT_EQ(InTheFolder().m_rows[kGolfRow].m_played, 1);
        EXPECT_EQ(InTheFolder().m_rows[kGolfRow].m_won, c.won);
        // Nothing after the end counts the deal again: a new deal, the end of the program.
        if (!m_closed) Key(Qt::Key_N, Qt::ControlModifier);
        CloseProgram();
        const CStatsFile shown = InTheFolder();
        EXPECT_EQ(shown.m_rows[kGolfRow].m_played, 1);
        EXPECT_EQ(shown.m_rows[kGolfRow].m_won, c.won);
        EXPECT_EQ(shown.m_rows[kGolfRow].m_longest, c.won);
        EXPECT_EQ(shown.m_rows[kCruelRow].m_played, 0);  // Cruel's fresh deals were never clicked
        StartProgram();
        EXPECT_EQ(theApp.m_stats.Shown(), shown);
        CloseProgram();
    }
}

TEST_F(StatsShellTest, ResetThroughTheDialogInTheMiddleOfADealCountsTheDealAfterwards)
{
    StartProgram();
    ClickStock();
    Key(Qt::Key_N, Qt::ControlModifier);
    ClickStock();
    ASSERT_EQ(theApp.m_stats.Shown().m_rows[kGolfRow].m_played, 2);
    pt::AnswerDialog([](CDialog& dlg) {
        auto& stats = dynamic_cast<CStatsDlg&>(dlg);
        EXPECT_EQ(stats.m_list.GetItemText(kGolfRow, 1), "2");
        dlg.ClickButton(IDC_RESET);
        EXPECT_EQ(stats.m_list.GetItemText(kGolfRow, 1), "1");  // the deal in progress
        dlg.ClickButton(IDOK);
    });
    pt::AnswerMessageBox(IDYES);
    Key(Qt::Key_S);
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(InTheFolder().m_rows[kGolfRow].m_played, 1);
    EXPECT_EQ(InTheFolder().m_rows[kGolfRow].m_streak, 0);
}

TEST_F(StatsShellTest, SShowsEveryGameAndLeavesTheCursorWhereItWas)
{
    StartProgram();
    ClickStock();
    Key(Qt::Key_N, Qt::ControlModifier);
    Key(Qt::Key_Right);  // shows the cursor
    Key(Qt::Key_Right);
    ASSERT_TRUE(Game()->m_cursor && Game()->m_cursor->IsShown());
    CPile* place = Game()->m_cursor->GetPile();

    std::vector<std::string> rows;
    std::vector<std::string> headings;
    pt::AnswerDialog([&](CDialog& dlg) {
        auto& stats = dynamic_cast<CStatsDlg&>(dlg);
        for (int r = 0; r < stats.m_list.GetItemCount(); ++r) {
            std::string row;
            for (int c = 0; c < stats.m_list.GetColumnCount(); ++c) row += stats.m_list.GetItemText(r, c) + "|";
            rows.push_back(row);
        }
        for (int c = 0; c < stats.m_list.GetColumnCount(); ++c) headings.push_back(stats.m_list.GetColumnHeading(c));
        dlg.ClickButton(IDOK);
    });
    Key(Qt::Key_S);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "Klondike|0|0|-|0|0|0|-|-|-|");
    EXPECT_EQ(rows[kGolfRow], "Golf|1|0|0%|0|0|0|-|-|-|");
    EXPECT_EQ(rows[4], "Spider (2 suits)|0|0|-|0|0|0|-|-|-|");
    EXPECT_EQ(headings, (std::vector<std::string>{"Game", "Played", "Won", "Won %", "Assisted", "Streak", "Longest",
                                                  "Fastest", "Average", "Best score"}));
    EXPECT_EQ(Game()->m_cursor->GetPile(), place);
    EXPECT_EQ(Game()->m_startTick, 0u);  // S is no click on the table
    Key(Qt::Key_Left);
    EXPECT_NE(Game()->m_cursor->GetPile(), place);
}

// The real dialog: closed by Escape, by a click on OK and by the close box, the keyboard reaches
// each control on the way, and the table has the keys again afterwards.
TEST_F(StatsShellTest, TheDialogClosesByEscapeTheMouseAndTheCloseBoxAndTheKeysWorkAfterwards)
{
    StartProgram();
    pt::RemoveModalScript();
    for (const std::string how : {"Escape", "mouse", "close box"}) {
        SCOPED_TRACE(how);
        bool closed = false;
        std::vector<QString> focused;
        // Waits for the dialog to open and take the keyboard; after two seconds it gives up and
        // closes whatever is open, and the test fails on `closed`.
        QTimer poll;
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Open, and holding the keyboard.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isAncestorOf(QApplication::focusWidget())) {
                if (++tries <= 200) return;
                poll.stop();
                if (dialog) dialog->reject();
                return;
            }
            poll.stop();
            for (int i = 0; i < 3; ++i) {
                QWidget* focus = QApplication::focusWidget();
                auto* button = qobject_cast<QPushButton*>(focus);
                focused.push_back(button ? button->text() : qobject_cast<QTreeWidget*>(focus) ? "list" : "?");
                QTest::keyClick(focus ? focus : dialog, Qt::Key_Tab);
            }
            if (how == "mouse") {
                for (QPushButton* button : dialog->findChildren<QPushButton*>())
                    if (button->text() == "OK") QTest::mouseClick(button, Qt::LeftButton);
            } else if (how == "Escape") {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
            } else {
                dialog->close();  // what the window manager's close box asks for
            }
            closed = !dialog->isVisible();
            if (!closed) dialog->reject();  // never left open for the next test
        });
        poll.start(10);
        Key(Qt::Key_S);
        ASSERT_TRUE(closed);
        EXPECT_EQ(focused, (std::vector<QString>{"list", "OK", "Reset"}));
        QApplication::processEvents();

        QWindow* keyboard = QGuiApplication::focusWindow();
        ASSERT_NE(keyboard, nullptr);
        QTest::keyClick(keyboard, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_TRUE(Game()->m_cursor && Game()->m_cursor->IsShown()) << "the table took no key";
        Game()->m_cursor->Hide();
    }
    pt::InstallModalScript();
}

// A Spider deal counts in the row of the suits it was dealt with; each game in its own row.
TEST_F(StatsShellTest, ADealCountsInItsGamesRow)
{
    const std::pair<int, int> spiders[] = {{IDC_ONE_SUIT, 3}, {IDC_TWO_SUITS, 4}, {IDC_FOUR_SUITS, 5}};
    for (const auto& [button, row] : spiders) {
        pt::AnswerDialog([button = button](CDialog& dlg) {
            dlg.ClickButton(button);
            dlg.ClickButton(IDOK);
        });
        CSpider spider;
        EXPECT_EQ(CBrevantoApp::StatsRowOfTable(spider), row) << button;
    }
    CFreecell freecell;
    EXPECT_EQ(CBrevantoApp::StatsRowOfTable(freecell), 6);
}

TEST_F(StatsShellTest, AStatsFileThatCannotBeReadIsSaidInTheStatusLine)
{
    const std::string path = m_folder + "/Stats.dat";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("Brevanto statistics 1\nGolf played", f);
    std::fclose(f);
    StartProgram();
    EXPECT_EQ(m_frame->m_wndStatusBar.GetPaneText(0), CStatsKeeper::kUnreadable);
    EXPECT_TRUE(pt::ShownModals().empty());
    EXPECT_EQ(theApp.m_stats.Shown(), CStatsFile());
    ClickStock();  // play goes on
}

}  // namespace
