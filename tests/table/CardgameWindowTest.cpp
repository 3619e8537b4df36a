// The table base in a window: its class and colour, repaint areas, the clock's timer, the posted
// new deal after a won double-click, and the painted table.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SolidImages.h"
#include "TestTable.h"
#include "app/Brevanto.h"
#include "platform/Modal.h"
#include "platform/Ticks.h"
#include "support/PileText.h"

using testsupport::PileText;
using namespace tabletest;
namespace pt = platform::testing;

namespace {

using Areas = std::vector<std::string>;

// "10,175,81,291 erase": a repaint area and whether it is erased first.
std::string Area(const CRect& r, BOOL erase)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + (erase ? " erase" : " keep");
}

class WindowTableTest : public SolidImages {
protected:
    void SetUp() override
    {
        SolidImages::SetUp();
        pt::SetTickCount(1'000'000);
        pt::InstallModalScript();
        pt::ClearShownModals();
        ASSERT_TRUE(t.Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST));
        QCoreApplication::processEvents();
        t.ClearPendingInvalidations();
    }
    void TearDown() override
    {
        EXPECT_EQ(pt::PendingAnswerCount(), 0);
        pt::RemoveModalScript();
        pt::UseRealTickCount();
        SolidImages::TearDown();
    }
    Areas Pending() const
    {
        Areas out;
        for (const auto& i : t.PendingInvalidations()) out.push_back(Area(i.rect, i.erase));
        return out;
    }
    CTestTable t;
};

TEST_F(WindowTableTest, TheWindowClassReportsDoubleClicksAndPaintsTheTableColour)
{
    EXPECT_TRUE(t.IsWindow());
    EXPECT_TRUE(t.ReceivesDoubleClicks());
    EXPECT_EQ(t.GetBackgroundColour(), RGB(0, 127, 0));
    CRect client;
    t.GetClientRect(&client);
    EXPECT_GT(client.Width(), 0);
}

TEST_F(WindowTableTest, DragRepaintsTheAreaTheCardsLeaveAndEnter)
{
    t.Set(t.m_col1, "Ks* Qd Jc Th");  // Jc at (10, 175), two cards lifted
    t.OnMouseMove(0, {300, 300});
    EXPECT_TRUE(Pending().empty());  // no drag, no repaint

    t.OnLButtonDown(0, {20, 180});
    ASSERT_TRUE(t.m_dragging);
    t.ClearPendingInvalidations();
    t.OnMouseMove(0, {50, 200});
    EXPECT_EQ(Pending(), (Areas{Area(CRect(10, 175, 81, 291), TRUE), Area(CRect(40, 195, 111, 311), TRUE)}));
    t.ClearPendingInvalidations();
    t.OnMouseMove(0, {60, 190});
    EXPECT_EQ(Pending(), (Areas{Area(CRect(40, 195, 111, 311), TRUE), Area(CRect(50, 185, 121, 301), TRUE)}));
    EXPECT_EQ(t.m_dragRect, CRect(50, 185, 121, 301));

    // The release repaints the source, the drag area and the target, erasing each.
    t.Set(t.m_col2, "");
    t.ClearPendingInvalidations();
    t.OnMouseMove(0, {110, 190});
    t.ClearPendingInvalidations();
    t.OnLButtonUp(0, {110, 190});
    EXPECT_EQ(PileText(*t.m_col2), "Jc Th");
    EXPECT_EQ(Pending(), (Areas{Area(t.m_col1->m_rect, TRUE), Area(CRect(100, 185, 171, 301), TRUE), Area(t.m_col2->m_rect, TRUE)}));
}

// Ctrl+S or a menu opened from the keyboard with the button held takes the mouse: the release never
// reaches the table. The drag ends as the modal window opens, so no card stays lifted and nothing
// follows the pointer afterwards; a drag whose release did come is not touched by a later modal.
TEST_F(WindowTableTest, AModalWindowOpeningDuringADragEndsIt)
{
    t.Set(t.m_col1, "Ks* Qd Jc Th");
    QTest::mousePress(t.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 180));
    ASSERT_TRUE(t.m_dragging);
    pt::AnswerMessageBox(IDOK);
    AfxMessageBox("a modal window opens");
    EXPECT_FALSE(t.m_dragging);
    EXPECT_EQ(PileText(*t.m_col1), "Ks* Qd Jc Th");  // no card marked lifted ('+')
    t.ClearPendingInvalidations();
    t.OnMouseMove(0, {300, 300});
    EXPECT_TRUE(Pending().empty());

    // Released normally: the mouse is no longer held, and a modal afterwards changes nothing.
    QTest::mousePress(t.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 180));
    ASSERT_TRUE(t.m_dragging);
    QTest::mouseRelease(t.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 180));
    EXPECT_FALSE(t.m_dragging);
    t.ClearPendingInvalidations();
    pt::AnswerMessageBox(IDOK);
    AfxMessageBox("another");
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(PileText(*t.m_col1), "Ks* Qd Jc Th");
}

TEST_F(WindowTableTest, MoveHomeRepaintsTheHomeWithoutErasingAndTheSourceErased)
{
    t.Set(t.m_col1, "Ks Ac");
    t.OnLButtonDblClk(0, {20, 200});
    EXPECT_EQ(Pending(), (Areas{Area(t.m_home1->m_rect, FALSE), Area(t.m_col1->m_rect, TRUE)}));
}

TEST_F(WindowTableTest, UndoAndANewDealRepaintTheWholeView)
{
    CRect client;
    t.GetClientRect(&client);
    t.m_undo.push_back(std::make_unique<CCardMove>(MOVE_TURN, 1, t.m_col1, nullptr));
    t.OnUndo();
    EXPECT_EQ(Pending(), (Areas{Area(client, TRUE)}));
    t.ClearPendingInvalidations();
    t.ResetGame();
    EXPECT_EQ(Pending(), (Areas{Area(client, TRUE)}));
}

TEST_F(WindowTableTest, TheClockTimerRunsFromTheFirstClickToTheEndOfTheDeal)
{
    EXPECT_FALSE(t.HasTimer(ID_CLOCK_TIMER));
    t.OnLButtonDown(0, {20, 300});  // an empty column
    EXPECT_TRUE(t.HasTimer(ID_CLOCK_TIMER));
    t.ResetGame();  // a fresh deal: the clock stands still and nothing ticks
    EXPECT_FALSE(t.HasTimer(ID_CLOCK_TIMER));
    t.StartClock();
    EXPECT_TRUE(t.HasTimer(ID_CLOCK_TIMER));
    pt::AnswerMessageBox(IDNO);
    t.EndGame();
    EXPECT_FALSE(t.HasTimer(ID_CLOCK_TIMER));
    t.OnLButtonDown(0, {20, 300});  // the finished deal: no pick, the clock stays stopped
    EXPECT_FALSE(t.HasTimer(ID_CLOCK_TIMER));
}

TEST_F(WindowTableTest, AWinningDoubleClickPostsTheNewDealOnlyOnYes)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        t.OnNewGame();
        t.m_newGames = 0;
        t.Set(t.m_home1, "Ac 2c 3c 4c 5c 6c 7c 8c 9c Tc Jc Qc Kc");
        t.Set(t.m_home2, "Ad 2d 3d 4d 5d 6d 7d 8d 9d Td Jd Qd");
        t.Set(t.m_waste, "Kd");
        pt::AnswerMessageBox(answer);
        t.OnLButtonDblClk(0, {101, 20});
        EXPECT_EQ(t.m_home2->GetCount(), 13);
        EXPECT_TRUE(t.m_gameOver);
        EXPECT_EQ(t.m_newGames, 0);  // the new deal waits until the event has been handled
        QCoreApplication::processEvents();
        EXPECT_EQ(t.m_newGames, answer == IDYES ? 1 : 0);
        EXPECT_EQ(t.m_gameOver, answer == IDYES ? FALSE : TRUE);
    }
}

TEST_F(WindowTableTest, APaintedTableShowsEachEmptyPilesMarkerOnTheTableColour)
{
    t.m_waste->m_dealMarker = TRUE;
    CImageDC dc(800, 600);
    t.PaintArea(&dc, CRect(0, 0, 800, 600));
    for (CPile* pile : {t.m_stock, t.m_home1, t.m_home2, t.m_col1, t.m_col2}) {
        EXPECT_EQ(ImageAt(dc.GetPixel(pile->m_rect.left, pile->m_rect.top)), "empty");
        EXPECT_EQ(ImageAt(dc.GetPixel(pile->m_rect.left + 70, pile->m_rect.top + 95)), "empty");
        EXPECT_EQ(ImageAt(dc.GetPixel(pile->m_rect.left + 71, pile->m_rect.top + 95)), "table");
        EXPECT_EQ(ImageAt(dc.GetPixel(pile->m_rect.left, pile->m_rect.top + 96)), "table");
    }
    EXPECT_EQ(ImageAt(dc.GetPixel(100, 10)), "deal");
    EXPECT_EQ(ImageAt(dc.GetPixel(5, 5)), "table");
    EXPECT_EQ(ImageAt(dc.GetPixel(600, 400)), "table");
}

TEST_F(WindowTableTest, TheLiftedRunIsPaintedLastOverLaterPiles)
{
    t.Set(t.m_col1, "Ks Qd");
    t.Set(t.m_col2, "5h");
    t.OnLButtonDown(0, {20, 175});  // the Qd
    t.OnMouseMove(0, {110, 175});   // carried over the 5h of col2, a later pile
    CImageDC dc(800, 600);
    t.PaintArea(&dc, CRect(0, 0, 800, 600));
    EXPECT_EQ(ImageAt(dc.GetPixel(105, 175)), "Qd");
    EXPECT_EQ(ImageAt(dc.GetPixel(105, 160)), "5h");
    EXPECT_EQ(ImageAt(dc.GetPixel(20, 175)), "Ks");  // its old place shows the card below
    EXPECT_EQ(ImageAt(dc.GetPixel(20, 245)), "Ks");
    EXPECT_EQ(ImageAt(dc.GetPixel(20, 246)), "table");
}

TEST_F(WindowTableTest, MovedCardsKeepTheirOldRectanglesUntilTheNextPaint)
{
    t.Set(t.m_col1, "Ks Qd");
    t.OnLButtonDown(0, {20, 175});
    t.OnMouseMove(0, {110, 175});
    t.OnLButtonUp(0, {110, 175});
    ASSERT_EQ(PileText(*t.m_col2), "Qd");
    EXPECT_EQ(t.m_col2->GetTop()->m_rect, CRect(10, 170, 81, 266));
    CImageDC dc(800, 600);
    t.PaintArea(&dc, CRect(0, 0, 800, 600));
    EXPECT_EQ(t.m_col2->GetTop()->m_rect, CRect(100, 150, 171, 246));
    EXPECT_EQ(ImageAt(dc.GetPixel(100, 150)), "Qd");
}

// What the window shows after painting the invalidated areas, clipped as a paint event is: the
// whole client area when 'whole' is set, else the areas invalidated since the last paint.
void PaintAsTheWindowDoes(CCardgame& view, QImage* shown, bool whole)
{
    CRect client;
    view.GetClientRect(&client);
    QRegion region;
    if (whole)
        region = QRect(0, 0, client.Width(), client.Height());
    else
        for (const auto& inv : view.PendingInvalidations())
            region += QRect(inv.rect.left, inv.rect.top, inv.rect.Width(), inv.rect.Height());
    QPainter painter(shown);
    painter.setClipRegion(region);
    CDC dc(&painter);
    const QRect b = region.boundingRect();
    view.PaintArea(&dc, CRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height()));
}

// With the real card images: a drag that repaints only the areas the lifted cards leave and enter,
// step after step, leaves the window showing what a paint of the whole table shows.
TEST(WindowTableDrag, RepaintingTheDragAreasShowsWhatAWholePaintShows)
{
    pt::SetTickCount(1'000'000);
    CTestTable t;
    ASSERT_TRUE(t.Create(nullptr, CRect(0, 0, 600, 500), AFX_IDW_PANE_FIRST));
    t.Set(t.m_col1, "Ks* Qd Jc Th 9s");
    t.Set(t.m_col2, "2h 3c");
    t.Set(t.m_waste, "Ad 5s 7h");
    t.Set(t.m_home1, "Ac");
    QImage shown(600, 500, QImage::Format_RGB32);
    shown.fill(Qt::black);
    PaintAsTheWindowDoes(t, &shown, true);
    const QImage before = shown;

    t.OnLButtonDown(0, {20, 200});  // lifts Jc, Th and 9s
    ASSERT_TRUE(t.m_dragging);
    for (int step = 1; step <= 12; ++step) {
        t.OnMouseMove(0, {20 + 9 * step, 200 + (step % 4) * 7 - 5 * step});
        ASSERT_FALSE(t.PendingInvalidations().empty());
        PaintAsTheWindowDoes(t, &shown, false);
    }
    QImage whole(600, 500, QImage::Format_RGB32);
    whole.fill(Qt::black);
    PaintAsTheWindowDoes(t, &whole, true);
    EXPECT_NE(shown, before);  // the cards did move on the screen
    EXPECT_EQ(shown, whole);

    t.OnLButtonUp(0, {20 + 9 * 12, 200});
    PaintAsTheWindowDoes(t, &shown, false);
    PaintAsTheWindowDoes(t, &whole, true);
    EXPECT_EQ(shown, whole);
    pt::UseRealTickCount();
}

}  // namespace
