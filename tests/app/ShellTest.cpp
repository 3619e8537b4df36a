// The whole program as a player meets it: theApp's own start-up makes the frame with its menu,
// accelerators, status line and first game; the tests press keys, choose menu items and click
// on the table, answering modals through the script and setting the clock through the tick seam.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

#include "app/Brevanto.h"
#include "app/MainFrame.h"
#include "games/Golf.h"
#include "games/Solitaire.h"
#include "games/Spider.h"
#include "platform/Modal.h"
#include "platform/Ticks.h"
#include "res/resource.h"
#include "table/Cardgame.h"

namespace {

namespace pt = platform::testing;

// The cards of every pile in table order, bottom first, a "v" after a face-down card: two
// tables are the same deal in the same state exactly when these texts are equal.
std::string TableText(CCardgame* game)
{
    std::string text;
    for (const auto& pile : game->m_piles) {
        text += std::to_string(pile->m_kind) + ":";
        for (const auto& card : pile->m_cards) {
            text += std::to_string(card->m_value);
            if (card->m_flags & CARD_FACEDOWN) text += "v";
            text += " ";
        }
        text += "| ";
    }
    return text;
}

int CardCount(CCardgame* game)
{
    int n = 0;
    for (const auto& pile : game->m_piles) n += pile->GetCount();
    return n;
}

class ShellTest : public ::testing::Test {
protected:
    static constexpr unsigned kSeed = 4711;

    // The game the command line asks for; 0 for none.
    virtual UINT FirstGame() const { return 0; }

    void SetUp() override
    {
        ASSERT_TRUE(m_scores.isValid());
        StartupOptions options;
        options.m_scoresDir = m_scores.path().toStdString();
        options.m_seed = kSeed;
        options.m_firstGame = FirstGame();
        CPile::SeedShufflesFrom(kSeed);
        theApp.SetStartupOptions(options);
        pt::InstallModalScript();
        pt::SetTickCount(1'000'000);

        ASSERT_TRUE(theApp.InitInstance());
        m_frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        m_window = m_frame->GetWindowWidget();
        ASSERT_NE(m_window, nullptr);
        m_window->resize(800, 600);
        QApplication::setActiveWindow(m_window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        QApplication::processEvents();
    }

    void TearDown() override
    {
        CloseProgram();
        pt::RemoveModalScript();
        pt::UseRealTickCount();
        theApp.SetStartupOptions(StartupOptions());
    }

    // The close box: the frame goes, then the framework's shut-down.
    void CloseProgram()
    {
        if (m_closed) return;
        m_closed = true;
        if (theApp.m_pMainWnd) {
            QWidget* window = theApp.m_pMainWnd->GetWindowWidget();
            if (window) window->close();
            QApplication::processEvents();
        }
        theApp.ExitInstance();
        EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    }

    CCardgame* Game() const { return dynamic_cast<CCardgame*>(m_frame->GetActiveView()); }

    QMenuBar* MenuBar() const { return m_window->findChild<QMenuBar*>(); }

    QMenu* Popup(const QString& title) const
    {
        for (QAction* a : MenuBar()->actions())
            if (a->text() == title) return a->menu();
        return nullptr;
    }

    QAction* Item(const QString& popup, const QString& text) const
    {
        QMenu* menu = Popup(popup);
        if (!menu) return nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }

    // Opens the menu's state as the framework does before a menu shows, then chooses the item.
    void Choose(const QString& popup, const QString& text)
    {
        QAction* item = Item(popup, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        m_frame->UpdateMenuItems();
        ASSERT_TRUE(item->isEnabled()) << text.toStdString();
        item->trigger();
        QApplication::processEvents();
    }

    bool Checked(const QString& popup, const QString& text)
    {
        m_frame->UpdateMenuItems();
        QAction* item = Item(popup, text);
        return item && item->isChecked();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : m_window;
        QTest::keyClick(focus, key, mods);
        QApplication::processEvents();
    }

    QWidget* ViewWidget() const { return Game()->GetWidget(); }

    void Click(QPoint p)
    {
        QTest::mouseClick(ViewWidget(), Qt::LeftButton, Qt::NoModifier, p);
        QApplication::processEvents();
    }

    static QPoint Centre(const CRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    CPile* FirstPileOfKind(int kind) const
    {
        for (const auto& pile : Game()->m_piles)
            if (pile->m_kind == kind) return pile.get();
        return nullptr;
    }

    std::string Caption() const { return m_window->windowTitle().toStdString(); }
    std::string StatusText() const { return m_frame->m_wndStatusBar.GetPaneText(0); }

    QTemporaryDir m_scores;
    CMainFrame* m_frame = nullptr;
    QWidget* m_window = nullptr;
    bool m_closed = false;
};

TEST_F(ShellTest, MenuHoldsItsItemsInOrderWithTheirChecks)
{
    const std::vector<std::pair<QString, std::vector<QString>>> menus = {
        {"&Game", {"New game\tctrl N", "", "&Undo move\tctrl Z", "Auto flip", "", "E&xit\talt F4"}},
        {"&View", {"Klondike", "Cruel", "Golf", "Spider", "Freecell", "", "HiScores", "", "&Status Bar"}},
        {"&Help", {"&About Brevanto..."}},
    };
    QList<QAction*> popups = MenuBar()->actions();
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(menus.size()));
    for (size_t m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(popups[m]->text(), menus[m].first);
        QMenu* menu = popups[m]->menu();
        ASSERT_NE(menu, nullptr);
        QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].second.size())) << menus[m].first.toStdString();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString& want = menus[m].second[static_cast<size_t>(i)];
            EXPECT_EQ(items[i]->isSeparator(), want.isEmpty()) << want.toStdString();
            if (!want.isEmpty()) {
                EXPECT_EQ(items[i]->text(), want);
            }
        }
    }

    // At start: Klondike is the game shown, Auto flip is on, the status line is shown.
    for (const char* game : {"Klondike", "Cruel", "Golf", "Spider", "Freecell"})
        EXPECT_EQ(Checked("&View", game), std::string(game) == "Klondike") << game;
    EXPECT_TRUE(Checked("&Game", "Auto flip"));
    EXPECT_TRUE(Checked("&View", "&Status Bar"));
    EXPECT_EQ(Caption(), "Klondike - Brevanto");
    EXPECT_EQ(m_frame->m_nCurrentGame, static_cast<UINT>(ID_VIEW_KLONDIKE));
    EXPECT_NE(dynamic_cast<CSolitaire*>(Game()), nullptr);
    EXPECT_EQ(m_frame->m_wndStatusBar.GetCount(), 4);
    EXPECT_EQ(StatusText(), "Ready");
}

TEST_F(ShellTest, AutoFlipTogglesItsCheckAndNothingElse)
{
    const std::string table = TableText(Game());
    Choose("&Game", "Auto flip");
    EXPECT_FALSE(theApp.m_bAutoFlip);
    EXPECT_FALSE(Checked("&Game", "Auto flip"));
    EXPECT_EQ(TableText(Game()), table);
    Choose("&Game", "Auto flip");
    EXPECT_TRUE(theApp.m_bAutoFlip);
    EXPECT_TRUE(Checked("&Game", "Auto flip"));
}

TEST_F(ShellTest, AcceleratorsReachTheirCommands)
{
    CCardgame* game = Game();
    const std::string first = TableText(game);

    // Ctrl+N deals afresh in the same view.
    Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Game(), game);
    const std::string second = TableText(game);
    EXPECT_NE(second, first);
    EXPECT_EQ(CardCount(game), 52);

    // A turn of the stock, then Ctrl+Z takes it back.
    CPile* stock = FirstPileOfKind(PILE_STOCK);
    ASSERT_NE(stock, nullptr);
    Click(Centre(stock->m_rect));
    ASSERT_NE(TableText(game), second);
    ASSERT_EQ(game->m_undo.size(), 1u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(game->m_undo.size(), 0u);
    EXPECT_EQ(TableText(game), second);

    // The keys that the accelerator table names but nothing handles change nothing.
    Click(Centre(stock->m_rect));
    const std::string turned = TableText(game);
    const int score = game->m_score;
    const size_t undo = game->m_undo.size();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> idle[] = {
        {Qt::Key_C, Qt::ControlModifier},      {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier},      {Qt::Key_Insert, Qt::ControlModifier},
        {Qt::Key_Insert, Qt::ShiftModifier},   {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_Backspace, Qt::AltModifier},  {Qt::Key_F6, Qt::NoModifier},
        {Qt::Key_F6, Qt::ShiftModifier},
    };
    for (auto [key, mods] : idle) {
        Key(key, mods);
        EXPECT_EQ(Game(), game) << key;
        EXPECT_EQ(TableText(game), turned) << key;
        EXPECT_EQ(game->m_score, score) << key;
        EXPECT_EQ(game->m_undo.size(), undo) << key;
    }
    EXPECT_TRUE(pt::ShownModals().empty());
    EXPECT_EQ(Caption(), "Klondike - Brevanto");
}

TEST_F(ShellTest, StatusLineShowsTheClockAfterTheFirstClickAndAtOnceAfterAScoreChange)
{
    // A deal with an ace on top of a column, so that a double-click scores.
    CPile* aceColumn = nullptr;
    for (int deal = 0; deal < 40 && !aceColumn; ++deal) {
        for (const auto& pile : Game()->m_piles)
            if (pile->m_kind == PILE_COLUMN && pile->GetTop() && pile->GetTop()->IsAce()) aceColumn = pile.get();
        if (!aceColumn) Key(Qt::Key_N, Qt::ControlModifier);
    }
    ASSERT_NE(aceColumn, nullptr);
    const std::string before = StatusText();

    // The first click on a pile starts the clock; its first tick writes the line a second later.
    CPile* stock = FirstPileOfKind(PILE_STOCK);
    Click(Centre(stock->m_rect));
    EXPECT_EQ(StatusText(), before);
    pt::AdvanceTickCount(1500);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(StatusText()), QString("Time:1  Score:0"), 3000);
    EXPECT_EQ(theApp.LastStatusText(), "Time:1  Score:0");

    // The ace goes home with a double-click: 10 points, shown at once.
    pt::AdvanceTickCount(1000);
    QTest::mouseDClick(ViewWidget(), Qt::LeftButton, Qt::NoModifier, Centre(aceColumn->GetTop()->m_rect));
    QApplication::processEvents();
    EXPECT_EQ(Game()->m_score, 10);
    EXPECT_EQ(StatusText(), "Time:2  Score:10");
}

// Counts what wakes the program up on its own: timer events and socket notifications, for every
// object of the program.
class WakeUps : public QObject {
public:
    WakeUps() { QCoreApplication::instance()->installEventFilter(this); }
    ~WakeUps() override { QCoreApplication::instance()->removeEventFilter(this); }
    int m_count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer || event->type() == QEvent::SockAct || event->type() == QEvent::SockClose)
            ++m_count;
        return false;
    }
};

// While the clock stands still and the player does nothing, nothing wakes the program: no timer
// of the clock, the status line or the lock keys runs, before the first click of a deal and after
// a new deal that ended a running clock. The running clock is seen to tick, so the count works.
TEST_F(ShellTest, NothingWakesTheProgramWhileTheClockStandsStill)
{
    auto runningTimers = [&] {
        int running = 0;
        for (QTimer* timer : m_window->findChildren<QTimer*>()) running += timer->isActive() ? 1 : 0;
        for (QTimer* timer : QCoreApplication::instance()->findChildren<QTimer*>()) running += timer->isActive() ? 1 : 0;
        return running;
    };
    QApplication::processEvents();
    {
        WakeUps idle;
        QTest::qWait(1300);
        EXPECT_EQ(idle.m_count, 0) << "wake-ups before the first click";
    }
    EXPECT_FALSE(Game()->HasTimer(ID_CLOCK_TIMER));
    EXPECT_EQ(runningTimers(), 0);

    Click(Centre(FirstPileOfKind(PILE_STOCK)->m_rect));
    {
        WakeUps ticking;
        QTest::qWait(1300);
        EXPECT_GE(ticking.m_count, 1) << "the running clock did not tick";
    }

    Key(Qt::Key_N, Qt::ControlModifier);  // a new deal: the clock stands still until the next click
    {
        WakeUps idle;
        QTest::qWait(1300);
        EXPECT_EQ(idle.m_count, 0) << "wake-ups after a new deal";
    }
    EXPECT_FALSE(Game()->HasTimer(ID_CLOCK_TIMER));
    EXPECT_EQ(runningTimers(), 0);
}

// With the verdict on, the search runs on its worker and its outcome arrives; from then on
// nothing wakes the program, as with the verdict off.
TEST_F(ShellTest, NothingWakesTheProgramOnceTheVerdictIsIn)
{
    QApplication::processEvents();
    Key(Qt::Key_V);
    for (int i = 0; i < 6000 && theApp.m_assist.Searching(); ++i) QTest::qWait(20);
    ASSERT_FALSE(theApp.m_assist.Searching());
    QApplication::processEvents();
    EXPECT_FALSE(Game()->m_verdict.empty());
    EXPECT_NE(Game()->m_verdict, "Thinking ...");
    {
        WakeUps idle;
        QTest::qWait(1300);
        EXPECT_EQ(idle.m_count, 0) << "wake-ups after the verdict came in";
    }
    Key(Qt::Key_V);
    EXPECT_TRUE(Game()->m_verdict.empty());
    EXPECT_FALSE(theApp.m_assist.Searching());
}

// While a menu is open, the status line shows its prompts: a verdict or a hint that arrives
// then waits, and shows as soon as the menu has closed.
TEST_F(ShellTest, TheTablesNotesWaitWhileAMenuShowsItsPrompts)
{
    m_window->show();
    QMenu* game = Popup("&Game");
    ASSERT_NE(game, nullptr);
    game->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(game));
    game->setActiveAction(Item("&Game", "New game\tctrl N"));
    ASSERT_EQ(StatusText(), "");  // the program's own commands have no prompt
    Game()->SetVerdict("Winnable");
    Game()->SetNote("Hint: turn the stock");
    EXPECT_EQ(StatusText(), "") << "a note took the menu's place in the status line";
    EXPECT_EQ(Game()->GetAccessibleDescription(), "Winnable");
    game->hide();
    QApplication::processEvents();
    EXPECT_EQ(StatusText(), "Hint: turn the stock    Winnable");

    // Without notes the menu's end leaves the idle text, as always.
    Game()->SetNote({});
    Game()->SetVerdict({});
    game->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(game));
    game->hide();
    QApplication::processEvents();
    EXPECT_EQ(StatusText(), "Ready");
}

TEST_F(ShellTest, SwitchingGamesMakesAFreshDealOfTheGameChosen)
{
    CCardgame* klondike = Game();
    const std::string klondikeDeal = TableText(klondike);
    Click(Centre(FirstPileOfKind(PILE_STOCK)->m_rect));  // the clock runs

    QPointer<QWidget> klondikeWidget = klondike->GetWidget();
    Choose("&View", "Golf");
    CCardgame* golf = Game();
    ASSERT_NE(dynamic_cast<CGolf*>(golf), nullptr);
    EXPECT_TRUE(klondikeWidget.isNull());  // the old view is gone with its deal
    EXPECT_EQ(m_frame->m_nCurrentGame, static_cast<UINT>(ID_VIEW_GOLF));
    EXPECT_EQ(Caption(), "Golf - Brevanto");
    EXPECT_TRUE(Checked("&View", "Golf"));
    EXPECT_FALSE(Checked("&View", "Klondike"));
    EXPECT_EQ(golf->m_score, 0);
    EXPECT_EQ(golf->m_startTick, 0u);
    EXPECT_TRUE(golf->m_undo.empty());
    EXPECT_EQ(CardCount(golf), 52);
    // The one view in the pane fills the client area above the status line.
    EXPECT_EQ(golf->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    CRect frameClient, viewClient;
    m_frame->GetClientRect(&frameClient);
    golf->GetClientRect(&viewClient);
    EXPECT_GE(viewClient.Width(), frameClient.Width() - 4);
    EXPECT_GT(viewClient.Height(), frameClient.Height() / 2);

    // Choosing the game shown changes nothing, not even a running clock.
    Click(Centre(golf->m_piles.front()->m_rect));
    const DWORD started = golf->m_startTick;
    const std::string golfState = TableText(golf);
    Choose("&View", "Golf");
    EXPECT_EQ(Game(), golf);
    EXPECT_EQ(TableText(golf), golfState);
    EXPECT_EQ(golf->m_startTick, started);

    // The new view receives the keys.
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Game(), golf);
    EXPECT_NE(TableText(golf), golfState);
    EXPECT_EQ(golf->m_startTick, 0u);

    Choose("&View", "Klondike");
    CCardgame* again = Game();
    ASSERT_NE(dynamic_cast<CSolitaire*>(again), nullptr);
    EXPECT_EQ(Caption(), "Klondike - Brevanto");
    EXPECT_TRUE(Checked("&View", "Klondike"));
    EXPECT_FALSE(Checked("&View", "Golf"));
    EXPECT_NE(TableText(again), klondikeDeal);
    EXPECT_EQ(again->m_startTick, 0u);
    EXPECT_EQ(CardCount(again), 52);

    // Hiding and showing the status line lays out the new view alone.
    Choose("&View", "&Status Bar");
    EXPECT_FALSE(Checked("&View", "&Status Bar"));
    Choose("&View", "&Status Bar");
    EXPECT_TRUE(Checked("&View", "&Status Bar"));
    again->GetClientRect(&viewClient);
    m_frame->GetClientRect(&frameClient);
    EXPECT_GE(viewClient.Width(), frameClient.Width() - 4);
    EXPECT_LT(viewClient.Height(), frameClient.Height());
}

TEST_F(ShellTest, AGameWithoutAViewChangesNothing)
{
    CCardgame* game = Game();
    const std::string table = TableText(game);
    for (UINT id = ID_VIEW_KLONDIKE; id <= ID_VIEW_FREECELL; ++id) {
        if (GameIsPlayable(id)) continue;
        m_frame->OnCommand(id);
        QApplication::processEvents();
        EXPECT_EQ(Game(), game) << id;
        EXPECT_EQ(game->GetDlgCtrlID(), AFX_IDW_PANE_FIRST) << id;
        EXPECT_EQ(m_frame->m_nCurrentGame, static_cast<UINT>(ID_VIEW_KLONDIKE));
        EXPECT_TRUE(Checked("&View", "Klondike"));
        EXPECT_EQ(TableText(game), table);
    }
}

// The window cannot be made so small that a pile of any game leaves the table: at the smallest
// size, and at every size up to a little above it, each pile's place and every card of the deal
// lie inside the view, and a press on a pile's top card (or its empty place) reaches that pile.
// A window of 800 x 600 is left as it is, so the layout figures at that size do not move.
TEST_F(ShellTest, AtTheSmallestWindowEveryPileOfEveryGameIsOnTheTableAndReachable)
{
    const CSize smallest = m_frame->GetMinimumViewSize();
    ASSERT_GT(smallest.cx, 0);
    ASSERT_GT(smallest.cy, 0);
    m_window->resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(m_window->size(), QSize(800, 600));

    const int cw = theApp.m_cardWidth, ch = theApp.m_cardHeight;
    auto checkTable = [&](const char* game, const QSize& asked) {
        CCardgame* table = Game();
        CRect client;
        table->GetClientRect(&client);
        const std::string where = std::string(game) + " in a window asked to be " + std::to_string(asked.width()) +
                                  " x " + std::to_string(asked.height());
        EXPECT_GE(client.Width(), smallest.cx) << where;
        EXPECT_GE(client.Height(), smallest.cy) << where;
        int index = 0;
        for (const auto& pile : table->m_piles) {
            ++index;
            pile->Layout();
            const CRect& r = pile->m_rect;
            const CRect place(r.left, r.top, r.left + cw, r.top + ch);
            CRect inside;
            EXPECT_TRUE(inside.IntersectRect(place, client) && inside == place)
                << where << ": pile " << index << " lies outside the table";
            for (const auto& card : pile->m_cards) {
                EXPECT_TRUE(inside.IntersectRect(card->m_rect, client) && inside == card->m_rect)
                    << where << ": a card of pile " << index << " lies outside the table";
            }
            const CRect& target = pile->IsEmpty() ? place : pile->GetTop()->m_rect;
            const CPoint press((target.left + target.right) / 2, (target.top + target.bottom) / 2);
            EXPECT_EQ(table->FindPile(&press, nullptr), pile.get()) << where << ": pile " << index << " cannot be reached";
        }
    };
    struct Entry {
        UINT id;
        const char* name;
    };
    const Entry games[] = {{ID_VIEW_KLONDIKE, "Klondike"}, {ID_VIEW_CRUEL, "Cruel"}, {ID_VIEW_GOLF, "Golf"},
                          {ID_VIEW_SPIDER, "Spider"}, {ID_VIEW_FREECELL, "Freecell"}};
    for (const Entry& g : games) {
        if (!GameIsPlayable(g.id)) continue;
        m_frame->OnCommand(g.id);
        QApplication::processEvents();
        ASSERT_EQ(m_frame->m_nCurrentGame, g.id);
        // Smaller than allowed: the window stops at its minimum.
        m_window->resize(200, 150);
        QApplication::processEvents();
        CRect client;
        Game()->GetClientRect(&client);
        EXPECT_EQ(CSize(client.Width(), client.Height()), smallest) << g.name;
        checkTable(g.name, QSize(200, 150));
        for (int grow = 1; grow <= 120; ++grow) {
            const QSize asked = m_window->minimumSize() + QSize(grow, grow / 3);
            m_window->resize(asked);
            QApplication::processEvents();
            checkTable(g.name, asked);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// Where no window manager runs, only the program hands the keyboard back when a modal window
// closes. Closed by a click on its OK button, the About box and the hi-score list leave the keys
// working: Ctrl+N, sent where the system sends keys now, deals afresh. (The case where the
// system's focus already lies on the main window is the end-to-end chaos scenario's, on a real
// X server.)
TEST_F(ShellTest, KeysWorkAfterADialogClosedWithTheMouse)
{
    pt::RemoveModalScript();  // the real dialogs
    const std::pair<QString, QString> dialogs[] = {{"&Help", "&About Brevanto..."}, {"&View", "HiScores"}};
    for (const auto& [popup, item] : dialogs) {
        SCOPED_TRACE(item.toStdString());
        bool clicked = false;
        QTimer::singleShot(0, [&clicked] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == "OK") {
                    QTest::mouseClick(button, Qt::LeftButton);
                    clicked = true;
                }
        });
        Choose(popup, item);
        ASSERT_TRUE(clicked) << "no dialog with an OK button opened";
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        QApplication::processEvents();

        const std::string before = TableText(Game());
        QWindow* keyboard = QGuiApplication::focusWindow();
        ASSERT_NE(keyboard, nullptr) << "no window has the keyboard";
        QTest::keyClick(keyboard, Qt::Key_N, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_NE(TableText(Game()), before) << "Ctrl+N did nothing";
    }
    pt::InstallModalScript();
}

TEST_F(ShellTest, AboutBoxShowsItsLinesAndCloses)
{
    std::vector<std::string> shown;
    pt::AnswerDialog([&](CDialog& dlg) {
        shown = dlg.ShownTexts();
        dlg.ClickButton(IDOK);
    });
    pt::AnswerDialog([](CDialog&) {});  // left open: ends as with Escape
    Choose("&Help", "&About Brevanto...");
    Choose("&Help", "&About Brevanto...");
    EXPECT_EQ(pt::UnansweredCount(), 0);
    EXPECT_EQ(pt::PendingAnswerCount(), 0);
    ASSERT_EQ(pt::ShownModals().size(), 2u);
    for (const auto& modal : pt::ShownModals()) {
        EXPECT_EQ(modal.kind, pt::ShownModal::Kind::Dialog);
        EXPECT_EQ(modal.type, static_cast<unsigned>(IDD_ABOUTBOX));
        EXPECT_EQ(modal.caption, "About Brevanto");
    }
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "About Brevanto");
    EXPECT_EQ(shown[1], "Brevanto Version 1.0");
    EXPECT_NE(shown[2].find("Copyright"), std::string::npos);
    EXPECT_FALSE(shown[3].empty());
}

TEST_F(ShellTest, SaveWritesAnEmptyFileAndOpenLeavesTheGameAlone)
{
    CCardgame* game = Game();
    Click(Centre(FirstPileOfKind(PILE_STOCK)->m_rect));
    const std::string table = TableText(game);
    const std::string path = QDir(m_scores.path()).filePath("deal.brv").toStdString();

    pt::AnswerFileDialog(path);
    Key(Qt::Key_S, Qt::ControlModifier);
    QFileInfo saved(QString::fromStdString(path));
    ASSERT_TRUE(saved.exists());
    EXPECT_EQ(saved.size(), 0);
    EXPECT_EQ(TableText(game), table);
    // The document has its file now: the next save asks nothing.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(pt::UnansweredCount(), 0);
    EXPECT_EQ(pt::ShownModals().size(), 1u);

    pt::AnswerFileDialog(path);
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(pt::UnansweredCount(), 0);
    EXPECT_EQ(pt::PendingAnswerCount(), 0);
    EXPECT_EQ(Game(), game);
    EXPECT_EQ(TableText(game), table);
    EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), 0);
}

// Ctrl+S asks for a file until the player has given one: the document starts without a file,
// whatever Qt options the command line held (the offscreen platform leaves -geometry and its
// value among the arguments). CommandLineTest runs this test with such arguments.
TEST_F(ShellTest, StartsWithADocumentWithoutAFile)
{
    ASSERT_NE(theApp.GetDocument(), nullptr);
    EXPECT_EQ(theApp.GetDocument()->GetPathName(), "");
    EXPECT_EQ(Caption(), "Klondike - Brevanto");
}

// View > Spider asks for the suits before the table shows, and Ctrl+N asks again.
TEST_F(ShellTest, SpiderAsksForTheSuitsBeforeEveryDeal)
{
    pt::AnswerDialog([](CDialog& dlg) {
        dlg.ClickButton(IDC_FOUR_SUITS);
        dlg.ClickButton(IDOK);
    });
    Choose("&View", "Spider");
    auto* spider = dynamic_cast<CSpider*>(Game());
    ASSERT_NE(spider, nullptr);
    ASSERT_EQ(pt::ShownModals().size(), 1u);
    EXPECT_EQ(pt::ShownModals()[0].type, static_cast<unsigned>(IDD_SPIDER_SETTINGS));
    EXPECT_EQ(pt::ShownModals()[0].caption, "Spider settings");
    EXPECT_EQ(Caption(), "Spider - Brevanto");
    EXPECT_TRUE(Checked("&View", "Spider"));
    EXPECT_EQ(CardCount(spider), 104);
    std::vector<int> suits(4);
    for (const auto& pile : spider->m_piles)
        for (const auto& card : pile->m_cards) ++suits[static_cast<size_t>(card->m_value / 13)];
    EXPECT_EQ(suits, (std::vector<int>{26, 26, 26, 26}));

    // Escape on the next opening: one suit.
    pt::AnswerDialog([](CDialog&) {});
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Game(), spider);
    ASSERT_EQ(pt::ShownModals().size(), 2u);
    for (const auto& column : spider->m_columns)
        for (const auto& card : column->m_cards) EXPECT_EQ(card->m_value / 13, 3);
    EXPECT_EQ(pt::UnansweredCount(), 0);
}

TEST_F(ShellTest, ShutDownInTheMiddleOfADealWritesNoScores)
{
    Click(Centre(FirstPileOfKind(PILE_STOCK)->m_rect));
    pt::AdvanceTickCount(30'000);
    QApplication::processEvents();
    CloseProgram();
    // Only the statistics, which count the deal as played.
    EXPECT_EQ(QDir(m_scores.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{"Stats.dat", "Stats.lock"}));
    EXPECT_TRUE(pt::ShownModals().empty());
    for (const auto& table : theApp.m_hiScoreTables) EXPECT_TRUE(table.m_entries.empty());
}

// --game golf: the first view made is Golf's, and its deal is the first shuffle of the run.
class ShellStartingWithGolf : public ShellTest {
protected:
    UINT FirstGame() const override { return ID_VIEW_GOLF; }
};

TEST_F(ShellStartingWithGolf, FirstViewIsTheGameAskedForDealtWithTheFirstSeed)
{
    ASSERT_NE(dynamic_cast<CGolf*>(Game()), nullptr);
    EXPECT_EQ(m_frame->m_nCurrentGame, static_cast<UINT>(ID_VIEW_GOLF));
    EXPECT_TRUE(Checked("&View", "Golf"));
    EXPECT_FALSE(Checked("&View", "Klondike"));
    EXPECT_EQ(Caption(), "Golf - Brevanto");

    const std::string shown = TableText(Game());
    CPile::SeedShufflesFrom(kSeed);
    CGolf reference;  // deals in its constructor
    EXPECT_EQ(TableText(&reference), shown);
}

// A document named on the command line that cannot be opened fails the start-up: the player is
// told why, and no window is left (main then ends the program with a failure status).
TEST(ShellStartup, ADocumentThatCannotBeOpenedFailsTheStartUp)
{
    QTemporaryDir scores;
    ASSERT_TRUE(scores.isValid());
    const std::string unreadable[] = {scores.filePath("missing.brv").toStdString(), scores.path().toStdString()};
    for (const std::string& file : unreadable) {
        StartupOptions options;
        options.m_scoresDir = scores.path().toStdString();
        options.m_fileName = file;
        theApp.SetStartupOptions(options);
        pt::InstallModalScript();
        pt::AnswerMessageBox(IDOK);
        EXPECT_FALSE(theApp.InitInstance()) << file;
        ASSERT_EQ(pt::ShownModals().size(), 1u) << file;
        EXPECT_EQ(pt::ShownModals()[0].texts, std::vector<std::string>{"Cannot open the document " + file + "."});
        EXPECT_EQ(pt::UnansweredCount(), 0);
        EXPECT_EQ(theApp.m_pMainWnd, nullptr) << file;
        theApp.ExitInstance();
        for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << file;
        pt::RemoveModalScript();
    }
    theApp.SetStartupOptions(StartupOptions());
}

}  // namespace
