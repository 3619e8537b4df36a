// The keyboard cursor on real tables: where the keys take it, what its action keys do through the
// game's own handlers, what a screen reader reads, and that a table never shown a cursor paints
// exactly as the piles alone paint it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QImage>
#include <QWidget>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "games/Cruel.h"
#include "games/Freecell.h"
#include "games/Golf.h"
#include "games/Solitaire.h"
#include "games/Spider.h"
#include "support/PileText.h"
#include "table/TableCursor.h"
#include "tests/games/PlayMoves.h"
#include "tests/games/TableDriver.h"

using namespace gamestest;
using testsupport::PileText;
using testsupport::SetPileText;

namespace {

class TableCursorTest : public ::testing::Test {
protected:
    static std::unique_ptr<CSolitaire> MakeView()
    {
        CPile::SeedShufflesFrom(1);
        auto view = std::make_unique<CSolitaire>();
        view->Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
        return view;
    }

    CSolitaire& V() { return *m_view; }
    CPile* Col(int i) { return m_view->m_columns[i]; }
    CTableCursor& Cursor() { return m_view->Cursor(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { m_keys.Key(key, mods); }
    // A small position: the stock and waste empty, three columns with cards.
    void SetUp() override
    {
        ClearPiles(V());
        SetPileText(*Col(0), "Kd");
        SetPileText(*Col(1), "9c* 8d 6s");
        SetPileText(*Col(2), "5c* 9s* 7h");
        LayoutAll(V());
    }
    std::string Name() { return Cursor().PlaceName(); }
    std::string Value() { return Cursor().PlaceValue(); }

    SeamGuard m_seams;
    std::unique_ptr<CSolitaire> m_view = MakeView();
    CKeyMoves m_keys{*m_view};
};

// Reading order is the layout's: the top row left to right, then the columns, and round again.
TEST_F(TableCursorTest, TabAndArrowsWalkThePilesInReadingOrder)
{
    EXPECT_FALSE(Cursor().IsShown());
    Key(Qt::Key_Right);
    EXPECT_TRUE(Cursor().IsShown());
    EXPECT_EQ(Name(), "Stock") << "the first key only shows the cursor";

    const std::vector<std::string> order = {"Waste",    "Home 1",   "Home 2",   "Home 3",   "Home 4",
                                            "Column 1", "Column 2", "Column 3", "Column 4", "Column 5",
                                            "Column 6", "Column 7", "Stock"};
    for (const std::string& expected : order) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(Name(), expected);
    }
    Key(Qt::Key_Left);
    EXPECT_EQ(Name(), "Column 7");
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Name(), "Column 6");
    Key(Qt::Key_Right);
    EXPECT_EQ(Name(), "Column 7");
}

TEST_F(TableCursorTest, UpAndDownWalkTheFaceUpCardsAndTheRows)
{
    m_keys.GoTo(Col(1));
    EXPECT_EQ(Cursor().GetCard(), Col(1)->GetTop());
    Key(Qt::Key_Up);
    EXPECT_EQ(Cursor().GetCard()->m_value, testsupport::CardValue("8d"));
    EXPECT_EQ(Value(), "eight of diamonds, 1 card above it, 1 card face down below");
    // No face-up card further up: the row above, at the pile nearest across.
    Key(Qt::Key_Up);
    EXPECT_EQ(Name(), "Waste");
    // Into a column from any side, the cursor lands on its top card.
    Key(Qt::Key_Down);
    EXPECT_EQ(Cursor().GetCard()->m_value, testsupport::CardValue("6s"));
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    EXPECT_EQ(Cursor().GetCard()->m_value, testsupport::CardValue("6s"));
    Key(Qt::Key_Down);
    EXPECT_EQ(Name(), "Column 2") << "no row below the columns";
    // From a home straight down to the column under it.
    m_keys.GoTo(V().m_homes[0]);
    Key(Qt::Key_Down);
    EXPECT_EQ(Name(), "Column 4");
}

// Space picks up, the arrows carry, Enter drops by the game's own rule and score; Escape and Space
// on the pile the cards came from put them back without a move.
TEST_F(TableCursorTest, PicksCarriesDropsAndPutsBackThroughTheGamesHandlers)
{
    m_keys.GoTo(Col(1), Col(1)->GetTop());
    Key(Qt::Key_Space);
    ASSERT_TRUE(Cursor().IsHolding());
    EXPECT_TRUE(V().m_dragging);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Cursor().IsHolding());
    EXPECT_FALSE(V().m_dragging);
    EXPECT_EQ(PileText(*Col(1)), "9c* 8d 6s");

    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    EXPECT_FALSE(V().m_dragging) << "Space on the source pile puts the cards back";
    EXPECT_EQ(PileText(*Col(1)), "9c* 8d 6s");
    EXPECT_TRUE(V().m_undo.empty());

    // The six of spades onto the seven of hearts: the lifted card follows the cursor.
    Key(Qt::Key_Space);
    Key(Qt::Key_Right);
    // It lies one fan step below the seven of hearts, where the drop would put it.
    EXPECT_EQ(V().m_dragPoint - V().m_dragStart, Col(2)->GetTop()->m_rect.TopLeft() + CPoint(0, Col(2)->m_upOffset) -
                                                     Col(1)->GetTop()->m_rect.TopLeft());
    EXPECT_EQ(Value(), "seven of hearts, on top, 2 cards face down below; holding six of spades");
    Key(Qt::Key_Return);
    EXPECT_EQ(PileText(*Col(2)), "5c* 9s* 7h 6s");
    EXPECT_EQ(PileText(*Col(1)), "9c* 8d");
    EXPECT_EQ(V().m_undo.size(), 1u);
    EXPECT_EQ(V().m_score, 0);
    EXPECT_EQ(Cursor().GetCard(), Col(2)->GetTop()) << "the cursor stays on the dropped card";

    // A drop the rule refuses leaves the cards where they were.
    m_keys.GoTo(Col(1));
    Key(Qt::Key_Space);
    m_keys.GoTo(Col(0));
    Key(Qt::Key_Return);
    EXPECT_EQ(PileText(*Col(1)), "9c* 8d");
    EXPECT_EQ(PileText(*Col(0)), "Kd");
    EXPECT_FALSE(V().m_dragging);
}

// Space turns a face-down top card, the full stop sends a card home as a double-click does, and
// the undo of the menu takes it back.
TEST_F(TableCursorTest, TurnsAndSendsHomeWithTheGamesScore)
{
    theApp.m_bAutoFlip = FALSE;
    SetPileText(*Col(3), "Ah*");
    LayoutAll(V());
    m_keys.GoTo(Col(3));
    EXPECT_EQ(Value(), "a face-down card, on top");
    Key(Qt::Key_Space);
    EXPECT_EQ(PileText(*Col(3)), "Ah");
    EXPECT_EQ(V().m_score, 5);
    Key(Qt::Key_Period);
    EXPECT_TRUE(Col(3)->IsEmpty());
    EXPECT_EQ(PileText(*V().m_homes[0]), "Ah");
    EXPECT_EQ(V().m_score, 15);
    EXPECT_EQ(Value(), "empty");
    V().OnUndo();
    EXPECT_EQ(PileText(*Col(3)), "Ah");
    EXPECT_EQ(Value(), "ace of hearts, on top");
    theApp.m_bAutoFlip = TRUE;
}

// With the button held in a drag of the mouse's own, the action keys leave it alone.
TEST_F(TableCursorTest, ActionKeysLeaveAMouseDragAlone)
{
    const CPoint from = CardPoint(Col(1)->GetTop());
    V().OnLButtonDown(MK_LBUTTON, from);
    ASSERT_TRUE(V().m_dragging);
    m_keys.GoTo(Col(2));
    Key(Qt::Key_Space);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Period);
    EXPECT_TRUE(V().m_dragging);
    EXPECT_FALSE(Cursor().IsHolding());
    const CPoint to = from + (Col(2)->GetTop()->m_rect.TopLeft() - Col(1)->GetTop()->m_rect.TopLeft());
    V().OnMouseMove(MK_LBUTTON, to);
    V().OnLButtonUp(0, to);
    EXPECT_EQ(PileText(*Col(2)), "5c* 9s* 7h 6s");
}

// Keys held with Ctrl or Alt belong to the menus and accelerators: the cursor takes none of them.
TEST_F(TableCursorTest, KeysWithCtrlOrAltAreNotTheCursors)
{
    for (Qt::KeyboardModifier mod : {Qt::ControlModifier, Qt::AltModifier})
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Space, Qt::Key_Period})
            QTest::keyClick(V().GetWidget(), key, mod);
    EXPECT_FALSE(Cursor().IsShown());
    EXPECT_EQ(Cursor().OnKeyDown('Z', 0), FALSE);
}

// What assistive technology reads of the table: the table itself by its game's name, with a hint
// while no cursor shows, and under it one list item per pile in reading order, named by its place
// with what lies there; the cursor's pile reads at the cursor's card, with the cards it holds.
TEST_F(TableCursorTest, AccessiblePilesReadTheirPlacesAndCards)
{
    QWidget* widget = V().GetWidget();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(table, nullptr);
    const auto pile = [table](const std::string& name) -> QAccessibleInterface* {
        for (int i = 0; i < table->childCount(); ++i)
            if (table->child(i)->text(QAccessible::Name).toStdString() == name) return table->child(i);
        return nullptr;
    };
    const auto description = [&pile](const std::string& name) {
        QAccessibleInterface* item = pile(name);
        return item ? item->text(QAccessible::Description).toStdString() : "(no " + name + ")";
    };
    EXPECT_EQ(table->role(), QAccessible::List);
    EXPECT_EQ(table->text(QAccessible::Name).toStdString(), "Klondike table");
    EXPECT_EQ(table->text(QAccessible::Description).toStdString(), "Press an arrow key to show the cursor");

    std::vector<std::string> names;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* item = table->child(i);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->parent(), table);
        EXPECT_EQ(table->indexOfChild(item), i);
        names.push_back(item->text(QAccessible::Name).toStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Stock", "Waste", "Home 1", "Home 2", "Home 3", "Home 4", "Column 1",
                                               "Column 2", "Column 3", "Column 4", "Column 5", "Column 6", "Column 7"}));
    // Read before the cursor shows, each at its top card.
    EXPECT_EQ(description("Column 2"), "six of spades, on top, 1 card face down below");
    EXPECT_EQ(description("Column 3"), "seven of hearts, on top, 2 cards face down below");
    EXPECT_EQ(description("Stock"), "empty");
    // The item's area is the pile's, every card of it included, on the screen.
    const QRect column3 = pile("Column 3")->rect();
    const CRect& top = Col(2)->GetTop()->m_rect;
    EXPECT_TRUE(column3.contains(widget->mapToGlobal(QPoint(top.left, top.bottom - 1))));
    EXPECT_TRUE(column3.contains(widget->mapToGlobal(QPoint(Col(2)->m_rect.left, Col(2)->m_rect.top))));
    EXPECT_EQ(table->childAt(column3.center().x(), column3.center().y()), pile("Column 3"));

    m_keys.GoTo(Col(1));
    EXPECT_EQ(table->text(QAccessible::Description).toStdString(), "");
    Key(Qt::Key_Up);
    EXPECT_EQ(description("Column 2"), "eight of diamonds, 1 card above it, 1 card face down below");
    SetPileText(*V().m_stock, "Ac 2c 3c 4c 5c 6c 7c 8c 9c Tc Jc Qc Kc Ad 2d 3d");
    EXPECT_EQ(description("Stock"), "16 cards");

    // A move of cards by the mouse: read at once, at the repaint or not.
    const CPoint from = CardPoint(Col(1)->GetTop());
    Drag(V(), from, from + (Col(2)->GetTop()->m_rect.TopLeft() - Col(1)->GetTop()->m_rect.TopLeft()));
    ASSERT_EQ(PileText(*Col(2)), "5c* 9s* 7h 6s");
    EXPECT_EQ(description("Column 3"), "six of spades, on top, 2 cards face down below");
    EXPECT_EQ(description("Column 2"), "eight of diamonds, on top, 1 card face down below");
    // Picked-up cards are read on the cursor's pile only.
    m_keys.GoTo(Col(1));
    Key(Qt::Key_Space);
    EXPECT_EQ(description("Column 2"), "eight of diamonds, on top, 1 card face down below; holding eight of diamonds");
    EXPECT_EQ(description("Column 3"), "six of spades, on top, 2 cards face down below");
    Key(Qt::Key_Escape);
    // A new deal hides the cursor, and the table says so again; the interface stays the same.
    V().OnNewGame();
    EXPECT_EQ(table->text(QAccessible::Description).toStdString(), "Press an arrow key to show the cursor");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(widget), table);
}

// The table as the piles alone paint it: the background, every pile in table order, and the
// lifted cards where the drag has carried them.
QImage PilesOnly(CCardgame& view)
{
    CRect client;
    view.GetClientRect(&client);
    CImageDC dc(client.Width(), client.Height());
    dc.FillSolidRect(client, view.m_bkColor);
    for (auto& pile : view.m_piles) {
        pile->Layout();
        pile->Draw(&dc);
    }
    if (view.m_dragging && view.m_pick.m_pile) view.m_pick.m_pile->DrawLifted(&dc, view.m_dragStart - view.m_dragPoint);
    return dc.Image().convertToFormat(QImage::Format_RGB32);
}

QImage Painted(CCardgame& view) { return view.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Mouse play with the cursor never shown paints exactly what the piles paint; once a key shows
// the cursor it is drawn, and a new deal takes it away again.
TEST(TableCursorPaint, MousePlayWithoutTheCursorPaintsExactlyThePiles)
{
    SeamGuard seams;
    CPile::SeedShufflesFrom(7);
    CSolitaire view;
    view.Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(Painted(view), PilesOnly(view));
    Click(view, TopPoint(view, view.m_stock));
    EXPECT_EQ(Painted(view), PilesOnly(view));
    const CPoint from = TopPoint(view, view.m_waste);
    view.OnLButtonDown(MK_LBUTTON, from);
    view.OnMouseMove(MK_LBUTTON, from + CPoint(120, 250));
    ASSERT_TRUE(view.m_dragging);
    EXPECT_EQ(Painted(view), PilesOnly(view));
    view.OnLButtonUp(0, from + CPoint(120, 250));

    QTest::keyClick(view.GetWidget(), Qt::Key_Down);
    EXPECT_NE(Painted(view), PilesOnly(view));
    view.OnNewGame();
    EXPECT_FALSE(view.Cursor().IsShown());
    EXPECT_EQ(Painted(view), PilesOnly(view));
}

// The cursor's frame stands out on every table: its colour is far from each game's background.
TEST(TableCursorPaint, TheFrameShowsOnEveryTableColour)
{
    SeamGuard seams;
    const auto frameOn = [](CCardgame& view) {
        view.Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
        QTest::keyClick(view.GetWidget(), Qt::Key_Right);
        const CRect frame = view.Cursor().FrameRect();
        const QImage image = Painted(view);
        const QRgb edge = image.pixel(frame.left, (frame.top + frame.bottom) / 2);
        const int distance = std::abs(qRed(edge) - GetRValue(view.m_bkColor)) +
                             std::abs(qGreen(edge) - GetGValue(view.m_bkColor)) +
                             std::abs(qBlue(edge) - GetBValue(view.m_bkColor));
        EXPECT_GT(distance, 300) << view.m_gameName;
        EXPECT_LT(qRed(edge) + qGreen(edge) + qBlue(edge), 3 * 255 - 40) << view.m_gameName << ": not the white of a card";
    };
    CSolitaire klondike;
    frameOn(klondike);
    CGolf golf;
    frameOn(golf);
    CFreecell freecell;
    frameOn(freecell);
    CCruel cruel;
    frameOn(cruel);
    CSpider spider;  // its suit dialog, unanswered, keeps the one suit
    frameOn(spider);
}

// A screen reader hears each game's own places: Spider's row of completed runs is no waste, and
// Freecell's row piles are its cells.
TEST(TableCursorNames, EachGameNamesItsOwnPlaces)
{
    SeamGuard seams;
    CSpider spider;  // its suit dialog, unanswered, keeps the one suit
    spider.Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
    CKeyMoves spiderKeys(spider);
    spiderKeys.GoTo(spider.m_completed);
    EXPECT_EQ(spider.Cursor().PlaceName(), "Completed runs");
    spiderKeys.GoTo(spider.m_stock);
    EXPECT_EQ(spider.Cursor().PlaceName(), "Stock");

    CFreecell freecell;
    freecell.Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
    CKeyMoves freecellKeys(freecell);
    freecellKeys.GoTo(freecell.m_cells[2]);
    EXPECT_EQ(freecell.Cursor().PlaceName(), "Cell 3");
    freecellKeys.GoTo(freecell.m_homes[0]);
    EXPECT_EQ(freecell.Cursor().PlaceName(), "Home 1");
}

// A hostile player: random cursor and action keys, mouse presses and drags, undos and new deals
// in any order, also with cards held by the keys or by the mouse. The table stays one whole deck,
// nothing stays lifted once no drag is on, and the cursor always stands on a card of its pile.
template <class View>
void RandomKeysAndMouse(unsigned seed)
{
    SeamGuard seams;
    CPile::SeedShufflesFrom(seed);
    View view;
    view.Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST);
    HiScoreTableGuard scores(*view.m_hiScores);
    scores.FillUnbeatable();
    const int cards = CountCards(view);
    std::mt19937 random(seed);
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,  Qt::Key_Tab,
                            Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Period};
    for (int step = 0; step < 3000; ++step) {
        // Unanswered, a won deal's question is answered No and Spider's suit dialog cancelled.
        const int what = static_cast<int>(random() % 100);
        const CPoint p(static_cast<int>(random() % 800), static_cast<int>(random() % 600));
        if (what < 80) QTest::keyClick(view.GetWidget(), keys[random() % std::size(keys)]);
        else if (what < 88) view.DispatchPoint(MsgKind::LButtonDown, MK_LBUTTON, p);
        else if (what < 94) view.DispatchPoint(MsgKind::LButtonUp, 0, p);
        else if (what < 97) view.OnCmdMsg(ID_GAME_UNDO, nullptr);
        else if (what < 98) view.OnCmdMsg(ID_GAME_NEW, nullptr);
        else view.DispatchPoint(MsgKind::MouseMove, MK_LBUTTON, p);
        view.GetWidget()->grab();

        ASSERT_EQ(CountCards(view), cards) << "step " << step;
        if (!view.m_dragging) {
            for (auto& pile : view.m_piles)
                for (auto& card : pile->m_cards) ASSERT_FALSE(card->IsLifted()) << "step " << step;
        }
        CTableCursor& cursor = view.Cursor();
        ASSERT_TRUE(!cursor.IsHolding() || view.m_dragging) << "step " << step;
        if (CCard* card = cursor.GetCard()) {
            bool inPile = false;
            for (auto& c : cursor.GetPile()->m_cards) inPile = inPile || c.get() == card;
            ASSERT_TRUE(inPile) << "step " << step;
        }
        const auto items = view.GetAccessibleItems();
        ASSERT_EQ(items.size(), view.m_piles.size()) << "step " << step;
        for (const auto& item : items) ASSERT_FALSE(item.name.empty() || item.description.empty()) << "step " << step;
        const int focus = view.GetAccessibleFocusItem();
        ASSERT_TRUE(cursor.IsShown() ? focus >= 0 && focus < static_cast<int>(items.size()) : focus == -1)
            << "step " << step;
    }
}

TEST(TableCursorRandom, KlondikeStaysWhole) { RandomKeysAndMouse<CSolitaire>(21); }
TEST(TableCursorRandom, GolfStaysWhole) { RandomKeysAndMouse<CGolf>(22); }
TEST(TableCursorRandom, FreecellStaysWhole) { RandomKeysAndMouse<CFreecell>(23); }
TEST(TableCursorRandom, CruelStaysWhole) { RandomKeysAndMouse<CCruel>(24); }
TEST(TableCursorRandom, SpiderStaysWhole) { RandomKeysAndMouse<CSpider>(25); }

}  // namespace
