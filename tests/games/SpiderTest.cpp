// Spider through the view's own handlers: the settings dialog before every deal, presses on the
// stock and the columns, drags of runs, complete runs leaving for the completed row, and a win.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <queue>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "games/Spider.h"
#include "platform/Resources.h"
#include "res/resource.h"
#include "support/PileText.h"
#include "table/TableCursor.h"
#include "tests/games/SolverMoves.h"
#include "tests/games/TableDriver.h"

using namespace gamestest;
using testsupport::CardText;
using testsupport::PileText;
using testsupport::SetPileText;
namespace pt = platform::testing;

namespace {

constexpr DWORD kStartTick = 3000000;

// The settings dialog's answer: press the button with this id (0: none), then OK. Without a
// button the dialog is left open, so it ends as with Escape.
void AnswerSettings(int button, bool ok = true)
{
    pt::AnswerDialog([button, ok](CDialog& dlg) {
        if (button) dlg.ClickButton(button);
        if (ok) dlg.ClickButton(IDOK);
    });
}

// The index of the pressed-in button of the suit group, as the dialog's data exchange reads it.
int ChosenSuits(CDialog& dlg)
{
    int suits = -2;
    CDataExchange dx(&dlg, TRUE);
    DDX_Radio(&dx, IDC_ONE_SUIT, suits);
    return suits;
}

// A run of one suit ('c', 'd', 'h' or 's') from rank 'high' down to rank 'low' (0 the ace, 12 the
// king), bottom first: SuitRun('s', 12, 0) is "Ks Qs ... As".
std::string SuitRun(char suit, int high, int low)
{
    const int base = 13 * static_cast<int>(std::string("cdhs").find(suit));
    std::string text;
    for (int rank = high; rank >= low; --rank) {
        if (!text.empty()) text += ' ';
        text += CardText(base + rank);
    }
    return text;
}

class SpiderTest : public ::testing::Test {
protected:
    SpiderTest() : m_autoFlip(theApp.m_bAutoFlip)
    {
        // Without a paint nothing turns cards up by itself; with Auto flip off the rules alone
        // decide, as the player sees it with the setting off.
        theApp.m_bAutoFlip = FALSE;
        pt::SetTickCount(kStartTick);
        CPile::SeedShufflesFrom(1);
        AnswerSettings(0);
        m_view = std::make_unique<CSpider>();
        m_view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
        LayoutAll(*m_view);
        pt::ClearShownModals();
    }
    ~SpiderTest() override { theApp.m_bAutoFlip = m_autoFlip; }

    CSpider& V() { return *m_view; }
    CPile* Col(int i) { return m_view->m_columns[i]; }
    CPoint Top(CPile* pile) { return TopPoint(*m_view, pile); }
    void Press(CPoint p) { Click(*m_view, p); }
    // Drags the card at 'index' (from the bottom) of a column, with the cards above it, so that
    // it lands squarely on the top card of another pile (or its empty place): the drag area then
    // meets no neighbouring column.
    void DragCard(int column, int index, CPile* target)
    {
        LayoutAll(V());
        auto it = std::next(Col(column)->m_cards.begin(), index);
        const CRect onto = target->IsEmpty() ? target->m_rect : target->GetTop()->m_rect;
        Drag(V(), CardPoint(it->get()), CPoint(onto.left + 10, onto.top + 3));
        LayoutAll(V());
    }
    // Empties the table, then gives the columns their texts (column 0 first) and the stock its.
    void SetTable(std::vector<std::string> columns, const std::string& stock = "")
    {
        ClearPiles(V());
        for (size_t i = 0; i < columns.size(); ++i) SetPileText(*Col(static_cast<int>(i)), columns[i]);
        SetPileText(*V().m_stock, stock);
        LayoutAll(V());
    }
    bool UndoEnabled()
    {
        CCmdUI ui;
        ui.m_nID = ID_GAME_UNDO;
        EXPECT_TRUE(V().OnCmdMsg(ID_GAME_UNDO, &ui));
        return ui.m_bEnabled;
    }

    SeamGuard m_seams;
    BOOL m_autoFlip;
    std::unique_ptr<CSpider> m_view;
};

TEST_F(SpiderTest, TheTableItsPilesAndTheirPlaces)
{
    EXPECT_EQ(V().m_gameName, "Spider");
    EXPECT_EQ(V().m_bkColor, RGB(127, 127, 0));
    EXPECT_EQ(V().m_hiScores, &theApp.m_hiScoreTables[3]);
    EXPECT_TRUE(V().m_firstHome.IsNull());

    // Table order: the stock, the completed row, the ten columns left to right.
    std::vector<CPile*> order;
    for (auto& pile : V().m_piles) order.push_back(pile.get());
    ASSERT_EQ(order.size(), 12u);
    EXPECT_EQ(order[0], V().m_stock);
    EXPECT_EQ(order[1], V().m_completed);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(order[2 + i], Col(i)) << i;
    EXPECT_EQ(V().m_stock->m_kind, PILE_STOCK);
    EXPECT_EQ(V().m_completed->m_kind, PILE_ROW);
    ASSERT_EQ(theApp.m_stepRow, 15);
    EXPECT_EQ(V().m_completed->m_upOffset, 7) << "half the row step, rounded down";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Col(i)->m_kind, PILE_COLUMN);

    // 800 wide: a step of 800 * 2 / 21 = 76 centres ten columns 20 from the left. A window too
    // narrow for ten steps keeps the card width plus 2 and a margin of 2.
    struct Case { int width, height, step, left; };
    for (const Case& c : {Case{800, 600, 76, 20}, Case{500, 400, 73, 2}}) {
        V().MoveWindow(CRect(0, 0, c.width, c.height));
        V().LayoutTable();
        const int rowTop = c.height - 96 - 19;
        EXPECT_EQ(V().m_stock->m_rect, CRect(c.left, rowTop, c.left + 71, rowTop + 96)) << c.width;
        EXPECT_EQ(V().m_completed->m_rect, CRect(c.left + c.step, rowTop, c.width, rowTop + 96)) << c.width;
        for (int i = 0; i < 10; ++i) {
            const int x = c.left + i * c.step;
            EXPECT_EQ(Col(i)->m_rect, CRect(x, 19, x + 71, rowTop)) << c.width << " column " << i;
        }
    }

    CDocument doc;
    V().SetDocument(&doc);
    V().OnSize(0, 500, 400);
    EXPECT_EQ(doc.GetTitle(), "Spider");
    V().SetDocument(nullptr);
}

TEST_F(SpiderTest, TheSettingsTemplateControlByControl)
{
    const platform::DialogDesc* desc = platform::FindDialog(IDD_SPIDER_SETTINGS);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->caption, "Spider settings");
    EXPECT_EQ(desc->cx, 99);
    EXPECT_EQ(desc->cy, 95);
    EXPECT_EQ(desc->font, "MS Sans Serif");
    EXPECT_EQ(desc->pointSize, 8);
    using platform::ControlKind;
    struct Control {
        ControlKind kind;
        int id;
        const char* text;
        int x, y, cx, cy;
        DWORD style;
    };
    const DWORD pushLikeRadio = platform::BS_AUTORADIOBUTTON | platform::BS_PUSHLIKE;
    const Control expected[] = {
        {ControlKind::RadioButton, IDC_ONE_SUIT, "1 Type", 27, 13, 48, 14, pushLikeRadio | platform::WS_GROUP},
        {ControlKind::RadioButton, IDC_TWO_SUITS, "2 Types", 27, 31, 48, 14, pushLikeRadio},
        {ControlKind::RadioButton, IDC_FOUR_SUITS, "4 Types", 27, 49, 48, 14, pushLikeRadio},
        {ControlKind::DefPushButton, IDOK, "OK", 25, 74, 50, 14, platform::BS_DEFPUSHBUTTON | platform::WS_TABSTOP},
    };
    ASSERT_EQ(desc->controls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const platform::ControlDesc& c = desc->controls[i];
        EXPECT_EQ(c.kind, expected[i].kind);
        EXPECT_EQ(c.id, expected[i].id);
        EXPECT_EQ(c.text, expected[i].text);
        EXPECT_EQ(c.x, expected[i].x);
        EXPECT_EQ(c.y, expected[i].y);
        EXPECT_EQ(c.cx, expected[i].cx);
        EXPECT_EQ(c.cy, expected[i].cy);
        EXPECT_EQ(c.style, expected[i].style);
    }
}

// Every deal asks first; the dialog opens on "1 Type" whatever was chosen the time before, and the
// three buttons are one group, so pressing one releases the others.
TEST_F(SpiderTest, TheDialogAsksBeforeEveryDealAndOpensOnOneType)
{
    std::vector<int> onOpen;
    std::vector<int> afterPresses;
    for (int button : {IDC_FOUR_SUITS, IDC_TWO_SUITS, 0}) {
        pt::AnswerDialog([&, button](CDialog& dlg) {
            onOpen.push_back(ChosenSuits(dlg));
            if (!button) return;  // left open: Escape
            dlg.ClickButton(IDC_FOUR_SUITS);
            dlg.ClickButton(button);
            afterPresses.push_back(ChosenSuits(dlg));
            dlg.ClickButton(IDOK);
        });
        V().OnNewGame();
    }
    EXPECT_EQ(onOpen, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(afterPresses, (std::vector<int>{2, 1}));
    ASSERT_EQ(pt::ShownModals().size(), 3u);
    for (const auto& shown : pt::ShownModals()) {
        EXPECT_EQ(shown.kind, pt::ShownModal::Kind::Dialog);
        EXPECT_EQ(shown.type, static_cast<unsigned>(IDD_SPIDER_SETTINGS));
        EXPECT_EQ(shown.caption, "Spider settings");
    }
    EXPECT_EQ(pt::UnansweredCount(), 0);
}

// A deal dealt again (the search for a winnable deal moving to the next seed) keeps the suits the
// dialog gave and does not ask; New game after it asks again.
TEST_F(SpiderTest, DealingAgainKeepsTheSuitsWithoutAsking)
{
    const auto suitsOnTable = [this] {
        std::set<int> suits;
        for (CPile* pile : V().m_columns)
            for (auto& card : pile->m_cards) suits.insert(card->m_value / 13);
        for (auto& card : V().m_stock->m_cards) suits.insert(card->m_value / 13);
        return suits;
    };
    AnswerSettings(IDC_TWO_SUITS);
    V().OnNewGame();
    const std::set<int> two = suitsOnTable();
    ASSERT_EQ(two.size(), 2u);
    ASSERT_EQ(pt::ShownModals().size(), 1u);
    std::string before = PileText(*V().m_columns[0]) + PileText(*V().m_stock);
    for (int k = 0; k < 3; ++k) {
        V().DealAgain();
        EXPECT_EQ(suitsOnTable(), two);
        EXPECT_NE(PileText(*V().m_columns[0]) + PileText(*V().m_stock), before) << "not dealt again";
        before = PileText(*V().m_columns[0]) + PileText(*V().m_stock);
    }
    EXPECT_EQ(pt::ShownModals().size(), 1u) << "dealing again asked for the suits";
    EXPECT_FALSE(V().m_bDealAsBefore);

    AnswerSettings(IDC_FOUR_SUITS);
    V().OnNewGame();
    EXPECT_EQ(pt::ShownModals().size(), 2u);
    EXPECT_EQ(suitsOnTable().size(), 4u);
    EXPECT_EQ(pt::UnansweredCount(), 0);
}

// The real dialog, not the script: a button pressed with the mouse, then Escape or the close box,
// deals one suit.
TEST_F(SpiderTest, EscapeOrTheCloseBoxOnTheShownDialogDealsOneSuit)
{
    pt::RemoveModalScript();
    const std::pair<const char*, std::function<void(QWidget*)>> closers[] = {
        {"Escape", [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
        {"close box", [](QWidget* dialog) { dialog->close(); }},
    };
    for (const auto& [name, closeDialog] : closers) {
        SCOPED_TRACE(name);
        bool sawDialog = false;
        bool fourPressedIn = false;
        QTimer::singleShot(0, [&, closeDialog = closeDialog] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            sawDialog = true;
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                if (button->text() != "4 Types") continue;
                QTest::mouseClick(button, Qt::LeftButton);
                fourPressedIn = button->isChecked();
            }
            closeDialog(dialog);
        });
        // A safety net: a dialog still open is closed here, and the checks below fail.
        QObject scope;
        QTimer::singleShot(5000, &scope, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) dialog->hide();
        });
        CPile::SeedShufflesFrom(9);
        V().OnNewGame();

        EXPECT_TRUE(sawDialog);
        EXPECT_TRUE(fourPressedIn);
        for (auto& column : V().m_columns)
            for (auto& card : column->m_cards) ASSERT_EQ(card->m_value / 13, 3) << CardText(card->m_value);
        EXPECT_EQ(V().m_stock->GetCount(), 50);
    }
    pt::InstallModalScript();
}

// The real dialog from the keyboard alone: the arrows move from OK into the group of the three
// buttons, round within it, pressing each one reached in; Return then confirms that choice.
TEST_F(SpiderTest, TheArrowKeysChooseTheSuitsOnTheShownDialog)
{
    pt::RemoveModalScript();
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;  // before Return
        std::set<int> suits;
    };
    const Case cases[] = {
        {"Up: the last button", {Qt::Key_Up}, {0, 1, 2, 3}},
        {"Up, Up", {Qt::Key_Up, Qt::Key_Up}, {2, 3}},
        {"Down: round to the first", {Qt::Key_Down}, {3}},
        {"Left, Left, Right", {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool sawDialog = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            sawDialog = true;
            // Keys go where the dialog's focus is, as the window system sends them.
            const auto focused = [dialog] { return dialog->focusWidget() ? dialog->focusWidget() : dialog; };
            for (Qt::Key key : c.keys) QTest::keyClick(focused(), key);
            QTest::keyClick(focused(), Qt::Key_Return);
        });
        QObject scope;
        QTimer::singleShot(5000, &scope, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) dialog->hide();
        });
        CPile::SeedShufflesFrom(9);
        V().OnNewGame();

        EXPECT_TRUE(sawDialog);
        std::set<int> suits;
        for (auto& column : V().m_columns)
            for (auto& card : column->m_cards) suits.insert(card->m_value / 13);
        for (auto& card : V().m_stock->m_cards) suits.insert(card->m_value / 13);
        EXPECT_EQ(suits, c.suits);
    }
    pt::InstallModalScript();
}

// Return held down on the shown dialog: its first press answers the dialog, and the repeats that
// follow while the key is still down reach the new table's widget. They play nothing there: no
// cursor, no card picked up, no clock. A first press on the table does play, its repeats too.
TEST_F(SpiderTest, AHeldReturnThatAnsweredTheDialogDoesNotPlayOnTheNewDeal)
{
    pt::RemoveModalScript();
    auto returnKey = [](QEvent::Type type, bool repeat) {
        return QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, type == QEvent::KeyPress ? QStringLiteral("\r") : QString(),
                         repeat);
    };
    auto send = [](QWidget* to, auto&& event) { QApplication::sendEvent(to, &event); };
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        sawDialog = true;
        send(dialog->focusWidget() ? dialog->focusWidget() : dialog, returnKey(QEvent::KeyPress, false));
    });
    QObject scope;
    QTimer::singleShot(5000, &scope, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->hide();
    });
    CPile::SeedShufflesFrom(9);
    V().OnNewGame();
    ASSERT_TRUE(sawDialog);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);

    QWidget* table = V().GetWidget();
    const std::string before = PileText(*V().m_columns[0]);
    for (int i = 0; i < 8; ++i) send(table, returnKey(QEvent::KeyPress, true));
    EXPECT_FALSE(V().m_cursor && V().m_cursor->IsShown());
    EXPECT_EQ(V().m_startTick, 0u) << "the clock started";
    EXPECT_EQ(PileText(*V().m_columns[0]), before);
    EXPECT_FALSE(V().m_dragging);
    // A repeat as an X server sends it, a release and a press with one time stamp, read by Qt
    // one at a time (it then marks neither as a repeat): still the dialog's key.
    for (quint64 stamp : {7000u, 7040u}) {
        QKeyEvent release = returnKey(QEvent::KeyRelease, false);
        QKeyEvent press = returnKey(QEvent::KeyPress, false);
        release.setTimestamp(stamp);
        press.setTimestamp(stamp);
        send(table, release);
        send(table, press);
    }
    EXPECT_FALSE(V().m_cursor && V().m_cursor->IsShown()) << "a repeat read in halves played";
    EXPECT_EQ(V().m_startTick, 0u) << "the clock started";
    send(table, returnKey(QEvent::KeyRelease, false));

    // Pressed on the table, the key is the table's, and so are its repeats.
    send(table, returnKey(QEvent::KeyPress, false));
    ASSERT_TRUE(V().m_cursor && V().m_cursor->IsShown());
    // The cursor's first Return showed it; the repeat is a press on its card, which lifts it.
    const std::string shown = PileText(*V().m_columns[0]);
    send(table, returnKey(QEvent::KeyPress, true));
    EXPECT_NE(PileText(*V().m_columns[0]), shown) << "the repeat of a press on the table did nothing";
    send(table, returnKey(QEvent::KeyRelease, false));
    pt::InstallModalScript();
}

// Each choice fills the stock with 104 cards of its suits; the deal takes the stock's top cards
// column by column, six to each of the first four and five to the others, only the last face up.
TEST_F(SpiderTest, DealsTheChosenSuitsIntoTenColumns)
{
    struct Case {
        const char* name;
        int button;        // 0: Escape
        int decks, mask;   // what the stock is filled with
        std::array<int, 4> perSuit;
    };
    const Case cases[] = {
        {"Escape", 0, 8, 0x8, {0, 0, 0, 104}},
        {"1 Type", IDC_ONE_SUIT, 8, 0x8, {0, 0, 0, 104}},
        {"2 Types", IDC_TWO_SUITS, 4, 0xC, {0, 0, 52, 52}},
        {"4 Types", IDC_FOUR_SUITS, 2, 0xF, {26, 26, 26, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPile shuffled(PILE_STOCK);
        CPile::SeedShufflesFrom(41);
        shuffled.Fill(c.decks, c.mask, -1);
        shuffled.Shuffle();
        std::vector<int> order;  // top first
        for (auto it = shuffled.m_cards.rbegin(); it != shuffled.m_cards.rend(); ++it) order.push_back((*it)->m_value);

        // A move and some points, so that the new deal shows it starts from nothing.
        V().m_score = 30;
        V().AddUndo(std::make_unique<CCardMove>(MOVE_TURN, 1, Col(0), nullptr));
        AnswerSettings(c.button, c.button != 0);
        CPile::SeedShufflesFrom(41);
        V().OnNewGame();

        std::array<int, 4> perSuit{};
        size_t next = 0;
        for (int b = 0; b < 10; ++b) {
            const int depth = b < 4 ? 6 : 5;
            ASSERT_EQ(Col(b)->GetCount(), depth) << "column " << b;
            int i = 0;
            for (auto& card : Col(b)->m_cards) {
                EXPECT_EQ(card->m_value, order[next++]) << "column " << b << " card " << i;
                EXPECT_EQ(card->IsFaceDown(), i < depth - 1) << "column " << b << " card " << i;
                ++perSuit[card->m_value / 13];
                ++i;
            }
        }
        ASSERT_EQ(V().m_stock->GetCount(), 50);
        EXPECT_EQ(V().m_stock->GetTop()->m_value, order[next]);
        for (auto& card : V().m_stock->m_cards) ++perSuit[card->m_value / 13];
        EXPECT_EQ(perSuit, c.perSuit);
        EXPECT_TRUE(V().m_completed->IsEmpty());
        EXPECT_TRUE(V().m_undo.empty());
        EXPECT_EQ(V().m_score, 0);
        EXPECT_EQ(V().m_startTick, 0u);
    }
    // A choice outside the three is played as one suit.
    for (int suits : {-1, 3, 99}) {
        EXPECT_EQ(SpiderFill(suits).m_decks, 8) << suits;
        EXPECT_EQ(SpiderFill(suits).m_suitMask, 0x8) << suits;
    }
    EXPECT_EQ(pt::UnansweredCount(), 0);
}

// A row goes onto every column, the empty ones too, and ends the undo history: a record undone
// after it would take back the row's cards. The score stays.
TEST_F(SpiderTest, ARowGoesOntoEveryColumnAndEndsTheUndoHistory)
{
    // The stock's top card goes to column 0.
    SetTable({"Ks", "Qs", "Js", "", "9h", "8h", "7h", "6h", "5h", "4h"},
             "Ad 2d 3d 4d 5d 6d 7d 8d 9d Td Jd");
    DragCard(2, 0, Col(1));  // Js onto Qs, something to undo
    ASSERT_EQ(V().m_undo.size(), 1u);
    V().m_score = 12;

    Press(Top(V().m_stock));
    const char* expected[] = {"Ks Jd", "Qs Js Td", "9d", "8d", "9h 7d", "8h 6d", "7h 5d", "6h 4d", "5h 3d", "4h 2d"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(PileText(*Col(i)), expected[i]) << "column " << i;
        EXPECT_FALSE(Col(i)->GetTop()->IsFaceDown());
    }
    EXPECT_EQ(PileText(*V().m_stock), "Ad");
    EXPECT_TRUE(V().m_undo.empty());
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(V().m_score, 12);
    V().OnUndo();
    EXPECT_EQ(PileText(*Col(1)), "Qs Js Td");

    // A stock with fewer cards than columns deals what it has.
    Press(Top(V().m_stock));
    EXPECT_EQ(PileText(*Col(0)), "Ks Jd Ad");
    EXPECT_EQ(PileText(*Col(1)), "Qs Js Td");
    EXPECT_TRUE(V().m_stock->IsEmpty());
}

TEST_F(SpiderTest, TheEmptyStockChangesNothingButStartsTheClock)
{
    SetTable({"Ks", "Qs"});
    DragCard(1, 0, Col(0));
    V().m_startTick = 0;
    pt::SetTickCount(kStartTick + 777);
    Press(Top(V().m_stock));
    EXPECT_EQ(PileText(*Col(0)), "Ks Qs");
    EXPECT_TRUE(Col(1)->IsEmpty());
    EXPECT_TRUE(V().m_stock->IsEmpty());
    EXPECT_EQ(V().m_undo.size(), 1u) << "an empty stock deals nothing, so the history stays";
    EXPECT_EQ(V().m_startTick, kStartTick + 777);
    EXPECT_FALSE(V().m_dragging);
}

// Through the message map: the second press of a double-click arrives as a double-click, which
// Spider leaves alone, so the stock deals once.
TEST_F(SpiderTest, ADoubleClickOnTheStockDealsOneRow)
{
    SetTable({}, SuitRun('s', 12, 0) + " " + SuitRun('s', 12, 6));  // 20 cards
    const CPoint p = Top(V().m_stock);
    EXPECT_TRUE(V().DispatchPoint(MsgKind::LButtonDown, 0, p));
    EXPECT_TRUE(V().DispatchPoint(MsgKind::LButtonUp, 0, p));
    EXPECT_FALSE(V().DispatchPoint(MsgKind::LButtonDblClk, 0, p));
    EXPECT_TRUE(V().DispatchPoint(MsgKind::LButtonUp, 0, p));
    EXPECT_EQ(V().m_stock->GetCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Col(i)->GetCount(), 1) << i;
}

// Only a run of one suit, each card one rank below the one it lies on, is lifted as a whole.
TEST_F(SpiderTest, OnlyARunOfOneSuitIsLifted)
{
    struct Case { const char* column; int index; bool lifts; };
    const Case cases[] = {
        {"8s 7h", 0, false},  // the seven changes suit
        {"8s 7h", 1, true},   // the seven alone
        {"9s 8s 7s", 0, true},
        {"9s 7s", 0, false},  // a gap in the ranks
        {"9s 8s 9s", 0, false},
        {"7s 8s", 0, false},  // rising
        {"9h 8h 7h 6s", 1, false},
        {"9h 8h 7h 6s", 3, true},
        {"Qs* Js", 1, true},
    };
    for (const Case& c : cases) {
        SetTable({c.column});
        LayoutAll(V());
        auto it = std::next(Col(0)->m_cards.begin(), c.index);
        V().OnLButtonDown(0, CardPoint(it->get()));
        EXPECT_EQ(bool(V().m_dragging), c.lifts) << c.column << " from card " << c.index;
        if (c.lifts) {
            EXPECT_TRUE((*it)->m_flags & CARD_LIFTED);
            const CRect& r = (*it)->m_rect;
            const int count = static_cast<int>(std::distance(it, Col(0)->m_cards.end()));
            EXPECT_EQ(V().m_dragRect, CRect(r.left, r.top, r.right, r.bottom + (count - 1) * Col(0)->m_upOffset));
        }
        V().OnLButtonUp(0, CardPoint(it->get()));
        EXPECT_EQ(PileText(*Col(0)), c.column) << "nothing moves";
        EXPECT_TRUE(V().m_undo.empty());
    }
}

// Any suit one rank higher, or an empty column; never the stock or the completed row.
TEST_F(SpiderTest, ARunGoesOntoACardOneRankHigherOfAnySuit)
{
    struct Case { const char* run; const char* target; bool takes; };
    const Case cases[] = {
        {"7h", "8s", true}, {"7s", "8h", true},  {"7s", "8s", true},  {"7d 6d", "8c", true},
        {"7s", "9s", false}, {"7s", "6s", false}, {"7s", "7h", false}, {"Ks", "", true},
        {"As", "2h", true},  {"Ks", "As", false},
    };
    for (const Case& c : cases) {
        SetTable({c.run, c.target});
        DragCard(0, 0, Col(1));
        const std::string together = *c.target ? std::string(c.target) + " " + c.run : c.run;
        EXPECT_EQ(PileText(*Col(1)), c.takes ? together : std::string(c.target)) << c.run << " onto " << c.target;
        EXPECT_EQ(Col(0)->IsEmpty(), c.takes) << c.run << " onto " << c.target;
        EXPECT_EQ(V().m_undo.size(), c.takes ? 1u : 0u);
        EXPECT_EQ(V().m_score, 0) << "moving a run scores nothing";
        if (c.takes) {
            EXPECT_EQ(V().m_undo.back()->m_kind, MOVE_RUN);
            EXPECT_EQ(V().m_undo.back()->m_from, Col(0));
            EXPECT_EQ(V().m_undo.back()->m_to, Col(1));
        }
        V().m_undo.clear();
    }

    for (CPile* pile : {V().m_stock, V().m_completed}) {
        SetTable({"7h"});
        DragCard(0, 0, pile);
        EXPECT_EQ(PileText(*Col(0)), "7h");
        EXPECT_TRUE(pile->IsEmpty());
    }
}

// With Auto flip off a press on a face-down top card turns it for 5 points and a record that
// Undo takes back, keeping the points.
TEST_F(SpiderTest, TurningAFaceDownCardScoresFiveAndUndoes)
{
    SetTable({"9s Ks*"});
    Press(Top(Col(0)));
    EXPECT_EQ(PileText(*Col(0)), "9s Ks");
    EXPECT_EQ(V().m_score, 5);
    ASSERT_EQ(V().m_undo.size(), 1u);
    EXPECT_EQ(V().m_undo.back()->m_kind, MOVE_TURN);
    EXPECT_FALSE(V().m_dragging) << "the press that turns a card lifts nothing";
    V().OnUndo();
    EXPECT_EQ(PileText(*Col(0)), "9s Ks*");
    EXPECT_EQ(V().m_score, 5);
}

// A run completed by a row deal stays where it is until the next drop, anywhere on the table.
TEST_F(SpiderTest, ARunCompletedByARowWaitsForTheNextDrop)
{
    // The row gives the ace of spades to column 0, the three of clubs to column 4.
    SetTable({"5h* " + SuitRun('s', 12, 1), "9h", "8c"}, "2d 2d 2d 2d 2d 3c 2d 2d 2d As");
    Press(Top(V().m_stock));
    EXPECT_EQ(Col(0)->GetCount(), 14);
    EXPECT_TRUE(V().m_completed->IsEmpty());

    DragCard(1, 1, Col(2));  // 2d onto 2d: refused, and a refused drop removes nothing
    EXPECT_EQ(Col(0)->GetCount(), 14);
    EXPECT_TRUE(V().m_completed->IsEmpty());

    DragCard(3, 0, Col(4));  // 2d onto 3c
    EXPECT_EQ(PileText(*Col(4)), "3c 2d");
    EXPECT_EQ(PileText(*Col(0)), "5h*");
    EXPECT_EQ(PileText(*V().m_completed), SuitRun('s', 12, 0));
    ASSERT_EQ(V().m_undo.size(), 2u);
    EXPECT_EQ(V().m_undo.back()->m_from, Col(0));
    EXPECT_EQ(V().m_undo.back()->m_to, V().m_completed);
    EXPECT_EQ(V().m_undo.back()->m_count, 13);
}

// A drop that completes a run makes two records: the first Undo brings the run back from the
// completed row, the second takes back the drop.
TEST_F(SpiderTest, ADropThatCompletesARunIsUndoneInTwoSteps)
{
    SetTable({"Jh* " + SuitRun('s', 12, 2), "4d* 2s As"});
    DragCard(1, 1, Col(0));
    EXPECT_EQ(PileText(*V().m_completed), SuitRun('s', 12, 0));
    EXPECT_EQ(PileText(*Col(0)), "Jh*");
    EXPECT_EQ(PileText(*Col(1)), "4d*");
    ASSERT_EQ(V().m_undo.size(), 2u);
    EXPECT_EQ(V().m_score, 0);

    V().OnUndo();
    EXPECT_EQ(PileText(*Col(0)), "Jh* " + SuitRun('s', 12, 0));
    EXPECT_TRUE(V().m_completed->IsEmpty());
    EXPECT_EQ(PileText(*Col(1)), "4d*");
    V().OnUndo();
    EXPECT_EQ(PileText(*Col(0)), "Jh* " + SuitRun('s', 12, 2));
    EXPECT_EQ(PileText(*Col(1)), "4d* 2s As");
    EXPECT_FALSE(UndoEnabled());
}

// Two columns completed at once, one by the drop and one by an earlier row, both leave.
TEST_F(SpiderTest, EveryCompleteRunLeavesAfterADrop)
{
    SetTable({SuitRun('h', 12, 1), SuitRun('s', 12, 0), "Ah", "Kd"});
    DragCard(2, 0, Col(0));
    EXPECT_TRUE(Col(0)->IsEmpty());
    EXPECT_TRUE(Col(1)->IsEmpty());
    EXPECT_EQ(PileText(*V().m_completed), SuitRun('h', 12, 0) + " " + SuitRun('s', 12, 0));
    EXPECT_EQ(V().m_undo.size(), 3u);
    EXPECT_FALSE(V().m_gameOver) << "the king of diamonds is still on the table";
}

// The deal is won as the eighth run leaves; "Start new game?" answered Yes asks the suits again
// and deals afresh, No leaves the table frozen.
TEST_F(SpiderTest, TheEighthRunLeavingWinsTheDeal)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        HiScoreTableGuard scores(theApp.m_hiScoreTables[3]);
        scores.FillUnbeatable();
        AnswerSettings(0);
        V().OnNewGame();
        std::string seven;
        for (int i = 0; i < 7; ++i) seven += (i ? " " : "") + SuitRun('s', 12, 0);
        SetTable({SuitRun('s', 12, 1), "As"});
        SetPileText(*V().m_completed, seven);
        LayoutAll(V());
        pt::SetTickCount(kStartTick);
        Press(Top(V().m_stock));  // the empty stock starts the clock
        pt::SetTickCount(kStartTick + 100000);
        pt::ClearShownModals();
        pt::AnswerMessageBox(answer);
        if (answer == IDYES) AnswerSettings(IDC_TWO_SUITS);

        DragCard(1, 0, Col(0));
        const auto& shown = pt::ShownModals();
        ASSERT_GE(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, pt::ShownModal::Kind::MessageBox);
        ASSERT_EQ(shown[0].texts.size(), 1u);
        EXPECT_EQ(shown[0].texts[0], "You did it!\nin 100 seconds\nScore:4200\n\nStart new game?");
        EXPECT_EQ(pt::UnansweredCount(), 0);
        if (answer == IDNO) {
            EXPECT_TRUE(V().m_gameOver);
            EXPECT_EQ(V().m_completed->GetCount(), 104);
            EXPECT_TRUE(V().m_undo.empty());
            Press(Top(V().m_stock));
            EXPECT_EQ(Col(0)->GetCount(), 0) << "a finished deal takes no press";
        } else {
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[1].type, static_cast<unsigned>(IDD_SPIDER_SETTINGS));
            EXPECT_FALSE(V().m_gameOver);
            EXPECT_EQ(V().m_stock->GetCount(), 50);
            EXPECT_TRUE(V().m_completed->IsEmpty());
            EXPECT_EQ(V().m_score, 0);
        }
    }
}

// Undo while the run is still lifted (the shortcut works with the button held): the drag ends
// first, and the release that follows moves nothing.
TEST_F(SpiderTest, UndoWithARunLiftedEndsTheDrag)
{
    SetTable({"9s 8s", "Kh", "9d"});
    DragCard(1, 0, Col(2));  // refused, nothing to undo from it
    DragCard(0, 1, Col(2));  // 8s onto 9d
    ASSERT_EQ(PileText(*Col(2)), "9d 8s");
    LayoutAll(V());
    const CPoint from = CardPoint(Col(0)->GetTop());
    V().OnLButtonDown(0, from);
    ASSERT_TRUE(V().m_dragging);
    ASSERT_TRUE(V().OnCmdMsg(ID_GAME_UNDO, nullptr));
    EXPECT_FALSE(V().m_dragging);
    V().OnMouseMove(0, Top(Col(1)));
    V().OnLButtonUp(0, Top(Col(1)));
    EXPECT_EQ(PileText(*Col(0)), "9s 8s");
    EXPECT_EQ(PileText(*Col(1)), "Kh");
    EXPECT_EQ(PileText(*Col(2)), "9d");
}

// A hostile player: presses, drags and releases anywhere, double-clicks, undoes, deals rows and
// new games in any order. No card is ever lost or left lifted, and undoing everything left on
// the list keeps all 104 cards.
TEST_F(SpiderTest, RandomPlayKeepsEveryCardAndLiftsNothingForGood)
{
    unsigned state = 12345;
    auto random = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
    };
    const int buttons[] = {0, IDC_ONE_SUIT, IDC_TWO_SUITS, IDC_FOUR_SUITS};
    int runs = 0, turns = 0;  // records seen on the list, summed over the steps
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        LayoutAll(V());
        const CPoint p(random(820) - 10, random(620) - 10);
        switch (random(9)) {
        case 0:
        case 1: V().OnLButtonDown(0, p); break;
        case 2: V().OnMouseMove(0, p); break;
        case 3:
        case 4: V().OnLButtonUp(0, p); break;
        case 5: V().DispatchPoint(MsgKind::LButtonDblClk, 0, p); break;
        case 6: V().OnCmdMsg(ID_GAME_UNDO, nullptr); break;
        case 7: {
            // A column card, so that drags start where there are runs to lift.
            CPile* column = Col(random(10));
            if (column->IsEmpty()) break;
            auto it = std::next(column->m_cards.begin(), random(column->GetCount()));
            Drag(V(), CardPoint(it->get()), TopPoint(V(), Col(random(10))));
            break;
        }
        case 8:
            if (random(40) == 0) {
                AnswerSettings(buttons[random(4)], random(2) == 0);
                V().OnCmdMsg(ID_GAME_NEW, nullptr);
            } else {
                Press(Top(V().m_stock));
            }
            break;
        }
        ASSERT_EQ(CountCards(V()), 104);
        for (auto& move : V().m_undo) {
            runs += move->m_kind == MOVE_RUN;
            turns += move->m_kind == MOVE_TURN;
        }
        if (!V().m_dragging) {
            for (auto& pile : V().m_piles)
                for (auto& card : pile->m_cards) ASSERT_FALSE(card->m_flags & CARD_LIFTED) << PileText(*pile);
        }
    }
    EXPECT_GT(runs, 0) << "the play moved no run";
    EXPECT_GT(turns, 0) << "the play turned no card";
    V().OnLButtonUp(0, CPoint());
    while (!V().m_undo.empty()) V().OnUndo();
    EXPECT_EQ(CountCards(V()), 104);
    EXPECT_EQ(pt::UnansweredCount(), 0);
}

// ---- A won deal -----------------------------------------------------------------------------

// Deals one-suit games until the solver wins one, then plays its line through the view's presses
// and drags, with Auto flip off a press turning each uncovered card, the table checked after each
// move. The won deal takes the time bonus and enters the Spider hi-score table under the name
// typed into the prompt.
TEST_F(SpiderTest, WinsASeededOneSuitDealAndEntersTheHiScores)
{
    // The score file is read back into all five tables: each is borrowed and given back.
    std::vector<std::unique_ptr<HiScoreTableGuard>> scores;
    for (auto& table : theApp.m_hiScoreTables) {
        scores.push_back(std::make_unique<HiScoreTableGuard>(table));
        table.m_entries.clear();
    }
    const std::filesystem::path dir = ProcessTempDir("spider-win-scores");
    std::filesystem::remove_all(dir);
    theApp.m_dataDir = dir.string() + "/";

    std::vector<solver::Move> line;
    const unsigned seed = FirstSolvedSeed(V(), 20, 3000, &line, [] { AnswerSettings(IDC_ONE_SUIT); });
    ASSERT_NE(seed, 0u) << "no deal won in the seeds tried";
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(line.size()) + " moves");

    pt::ClearShownModals();
    pt::AnswerDialog([](CDialog& prompt) {
        prompt.SetDlgItemText(IDC_NAME, "Spinner");
        prompt.ClickButton(IDOK);
    });
    pt::AnswerDialog([](CDialog& list) { list.ClickButton(IDOK); });

    pt::SetTickCount(kStartTick);
    CMouseMoves mouse(V());
    EXPECT_TRUE(PlaySolverLine(V(), mouse, line, [&](std::size_t i) {
        if (i + 1 == line.size()) pt::SetTickCount(kStartTick + 60500);
    }));
    const int turns = CountMoves(line, solver::MoveKind::Turn);

    EXPECT_TRUE(V().m_gameOver);
    EXPECT_EQ(V().m_completed->GetCount(), 104);
    EXPECT_TRUE(V().m_stock->IsEmpty());
    EXPECT_EQ(turns, 44);
    // Five points a turn; the last drop pays one penalty as it refreshes the clock 60 s on;
    // 5000 - 8 * 60 bonus.
    EXPECT_EQ(V().m_score, 5 * turns - 2 + 5000 - 8 * 60);

    const auto& entries = theApp.m_hiScoreTables[3].m_entries;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front()->m_name, "Spinner");
    EXPECT_EQ(entries.front()->m_score, V().m_score);
    EXPECT_EQ(entries.front()->m_seconds, 60);
    EXPECT_EQ(pt::UnansweredCount(), 0);
    EXPECT_EQ(pt::PendingAnswerCount(), 0);
    ASSERT_TRUE(std::filesystem::exists(dir / "Scores.dat"));
    // The file holds the entry in the Spider table, the fourth of five.
    for (auto& table : theApp.m_hiScoreTables) table.DeleteEntries();
    theApp.LoadScores();
    ASSERT_EQ(theApp.m_hiScoreTables[3].m_entries.size(), 1u);
    EXPECT_EQ(theApp.m_hiScoreTables[3].m_entries.front()->m_name, "Spinner");
    EXPECT_TRUE(theApp.m_hiScoreTables[2].m_entries.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
