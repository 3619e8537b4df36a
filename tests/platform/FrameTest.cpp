// The main frame: menu and accelerators from the resources, the command route, update handlers
// before a menu opens, menu prompts in the status line, the layout of status bar and pane, the
// caption, the file commands and the application's document template and message loop.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/App.h"
#include "platform/ImageResources.h"
#include "platform/Modal.h"
#include "platform/Wnd.h"
#include "res/resource.h"

namespace {

constexpr UINT ID_ONLY_VIEW = 41001;   // the view handles it (the document and frame too)
constexpr UINT ID_DOC_FIRST = 41002;   // the document and the frame
constexpr UINT ID_FRAME_ONLY = 41003;  // the frame alone
constexpr UINT ID_DISABLED = 41004;    // the view disables it, the frame would run it

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class RouteView : public CView {
public:
    int m_initialUpdates = 0;
    int m_paints = 0;
    std::vector<CSize> m_sizes;
    void OnDraw(CDC*) override { ++m_paints; }
    void OnInitialUpdate() override { ++m_initialUpdates; CView::OnInitialUpdate(); }
    void OnSize(UINT, int cx, int cy)
    {
        m_sizes.emplace_back(cx, cy);
        if (GetDocument()) GetDocument()->SetTitle("Probe");
    }
    void OnOnlyView() { Log().push_back("view"); }
    void OnNewGame() { Log().push_back("new game"); }
    void OnCopy() { Log().push_back("copy"); }
    void OnPrevPane() { Log().push_back("prev pane"); }
    void OnGolf() { Log().push_back("golf"); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateSpider(CCmdUI* ui) { ui->SetCheck(1); }
    void OnUpdateCruel(CCmdUI* ui) { ui->SetCheck(0); }
    DECLARE_MESSAGE_MAP()
    DECLARE_DYNCREATE(RouteView)
};

BEGIN_MESSAGE_MAP(RouteView, CView)
    ON_WM_SIZE()
    ON_COMMAND(ID_ONLY_VIEW, OnOnlyView)
    ON_COMMAND(ID_GAME_NEW, OnNewGame)
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
    ON_COMMAND(ID_PREV_PANE, OnPrevPane)
    ON_COMMAND(ID_VIEW_GOLF, OnGolf)
    ON_UPDATE_COMMAND_UI(ID_VIEW_GOLF, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SPIDER, OnUpdateSpider)
    ON_UPDATE_COMMAND_UI(ID_VIEW_CRUEL, OnUpdateCruel)
END_MESSAGE_MAP()
IMPLEMENT_DYNCREATE(RouteView)

class RouteDoc : public CDocument {
public:
    void OnOnlyView() { Log().push_back("doc"); }
    void OnDocFirst() { Log().push_back("doc"); }
    DECLARE_MESSAGE_MAP()
    DECLARE_DYNCREATE(RouteDoc)
};

BEGIN_MESSAGE_MAP(RouteDoc, CDocument)
    ON_COMMAND(ID_ONLY_VIEW, OnOnlyView)
    ON_COMMAND(ID_DOC_FIRST, OnDocFirst)
END_MESSAGE_MAP()
IMPLEMENT_DYNCREATE(RouteDoc)

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

class RouteFrame : public CFrameWnd {
public:
    CStatusBar m_wndStatusBar;
    static inline bool s_failStatusBar = false;
    int OnCreate()
    {
        if (CFrameWnd::OnCreate() == -1) return -1;
        if (s_failStatusBar) return -1;
        if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) return -1;
        if (!m_wndStatusBar.SetIndicators(kIndicators, 4)) return -1;
        return 0;
    }
    void OnOnlyView() { Log().push_back("frame"); }
    void OnDocFirst() { Log().push_back("frame"); }
    void OnFrameOnly() { Log().push_back("frame"); }
    void OnDisabled() { Log().push_back("disabled ran"); }
    DECLARE_MESSAGE_MAP()
    DECLARE_DYNCREATE(RouteFrame)
};

BEGIN_MESSAGE_MAP(RouteFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_ONLY_VIEW, OnOnlyView)
    ON_COMMAND(ID_DOC_FIRST, OnDocFirst)
    ON_COMMAND(ID_FRAME_ONLY, OnFrameOnly)
    ON_COMMAND(ID_DISABLED, OnDisabled)
END_MESSAGE_MAP()
IMPLEMENT_DYNCREATE(RouteFrame)

QMenu* FindMenu(CFrameWnd* frame, const char* title)
{
    for (QAction* a : frame->GetWindowWidget()->findChild<QMenuBar*>()->actions())
        if (a->text() == QLatin1String(title)) return a->menu();
    return nullptr;
}

QAction* FindItem(QMenu* menu, const char* text)
{
    for (QAction* a : menu->actions())
        if (a->text() == QString::fromUtf8(text)) return a;
    return nullptr;
}

// A heap frame with its document and first view, as the document template makes them.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log().clear();
        m_frame = new RouteFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(RouteView);
        context.m_pCurrentDoc = &m_doc;
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, &context));
        m_view = static_cast<RouteView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override
    {
        if (m_frame) m_frame->DestroyWindow();  // deletes the frame and its views
        EXPECT_EQ(m_doc.GetFirstView(), nullptr);
        EXPECT_EQ(m_doc.GetFrame(), nullptr);  // the document outlives its frame safely
        m_doc.SetTitle("after");
        platform::testing::RemoveModalScript();
    }
    CStatusBar& StatusBar() { return m_frame->m_wndStatusBar; }

    RouteDoc m_doc;
    RouteFrame* m_frame = nullptr;
    RouteView* m_view = nullptr;
};

TEST_F(FrameTest, MenuBarHoldsTheResourceMenuWithExactTexts)
{
    QMenuBar* bar = m_frame->GetWindowWidget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&Game", "&View", "&Help"}));

    QStringList game;
    for (QAction* a : FindMenu(m_frame, "&Game")->actions()) game << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(game, (QStringList{"New game\tctrl N", "-", "&Undo move\tctrl Z", "Auto flip", "-", "E&xit\talt F4"}));
    QStringList view;
    for (QAction* a : FindMenu(m_frame, "&View")->actions()) view << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(view, (QStringList{"Klondike", "Cruel", "Golf", "Spider", "Freecell", "-", "HiScores", "-", "&Status Bar"}));

}

// The menu bar's overflow button, shown when the window is too narrow for the menu titles, gets
// its icon from the style only when it is drawn; it must then draw as the desktop style's own.
TEST_F(FrameTest, TheMenuOverflowButtonShowsTheStylesIcon)
{
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr) << "the program's style is installed by the test main as at start-up";
    QMenuBar* bar = m_frame->GetWindowWidget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    auto* overflow = bar->findChild<QToolButton*>();
    ASSERT_NE(overflow, nullptr);
    for (auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QImage expected = style->baseStyle()->standardIcon(which).pixmap(QSize(16, 16)).toImage();
        ASSERT_FALSE(expected.isNull());
        const QIcon deferred = style->standardIcon(which);
        EXPECT_FALSE(deferred.isNull());
        EXPECT_EQ(deferred.pixmap(QSize(16, 16)).toImage(), expected) << which;
        EXPECT_EQ(deferred.actualSize(QSize(16, 16)), style->baseStyle()->standardIcon(which).actualSize(QSize(16, 16)))
            << which;
    }
    const QImage shown = overflow->icon().pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(shown, style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(QSize(16, 16)).toImage());
}

static int ThreadsOfThisProcess()
{
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// Qt's threads are detached: one that has finished its work may still be leaving the kernel's
// list for a moment after the pool let it go. Waits that moment out (an idle worker would stay
// for half a minute) and gives the count then.
static int ThreadsOfThisProcessOnceSettledAt(int most)
{
    int threads = ThreadsOfThisProcess();
    for (int i = 0; i < 200 && threads > most; ++i) {
        QThread::msleep(10);
        threads = ThreadsOfThisProcess();
    }
    return threads;
}

// The icon is drawn after the first frame has been painted, not before the window shows, and the
// worker threads Qt starts for its large fills do not outlive it.
TEST_F(FrameTest, TheWindowIconFollowsTheFirstPaint)
{
    QThreadPool::globalInstance()->waitForDone();  // no idle workers left by earlier tests
    const int threadsBefore = ThreadsOfThisProcess();
    QWidget* window = m_frame->GetWindowWidget();
    EXPECT_TRUE(window->windowIcon().isNull());
    m_frame->ShowWindow(TRUE);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (int i = 0; i < 50 && m_view->m_paints == 0; ++i) QTest::qWait(10);
    ASSERT_GT(m_view->m_paints, 0);
    for (int i = 0; i < 50 && window->windowIcon().isNull(); ++i) QTest::qWait(10);
    EXPECT_LE(ThreadsOfThisProcessOnceSettledAt(threadsBefore), threadsBefore);
    QImage icon;
    ASSERT_TRUE(platform::LoadImageResource("IDR_MAINFRAME", &icon));
    const QIcon shown = window->windowIcon();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixmap(QSize(256, 256)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              icon.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(FrameTest, CommandsTakeTheRouteViewDocumentFrameApplication)
{
    struct Case {
        UINT id;
        BOOL ran;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {ID_ONLY_VIEW, TRUE, {"view"}},
        {ID_DOC_FIRST, TRUE, {"doc"}},
        {ID_FRAME_ONLY, TRUE, {"frame"}},
        {ID_DISABLED, FALSE, {}},  // the view's update handler disabled it: the frame's handler does not run
        {ID_EDIT_CUT, FALSE, {}},  // nobody handles it
    };
    for (const Case& c : cases) {
        Log().clear();
        EXPECT_EQ(m_frame->OnCommand(c.id), c.ran) << c.id;
        EXPECT_EQ(Log(), c.log) << c.id;
    }
    // The application's own map ends the route: it takes the open command.
    CCmdUI ui;
    EXPECT_TRUE(m_frame->OnCmdMsg(ID_FILE_OPEN, &ui));
    EXPECT_FALSE(m_frame->OnCmdMsg(ID_NEXT_PANE, &ui));
}

TEST_F(FrameTest, PostedCommandFromTheViewGoesTheFrameRoute)
{
    m_view->PostMessage(WM_COMMAND, ID_FRAME_ONLY);
    EXPECT_TRUE(Log().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(Log(), std::vector<std::string>{"frame"});
}

TEST_F(FrameTest, UpdateHandlersRunBeforeAMenuShows)
{
    QMenu* view = FindMenu(m_frame, "&View");
    QAction* spider = FindItem(view, "Spider");
    QAction* cruel = FindItem(view, "Cruel");
    QAction* golf = FindItem(view, "Golf");
    QAction* klondike = FindItem(view, "Klondike");
    QAction* status = FindItem(view, "&Status Bar");
    m_frame->ShowWindow(TRUE);
    view->popup(QPoint(10, 10));  // aboutToShow runs the update handlers
    EXPECT_TRUE(spider->isCheckable());
    EXPECT_TRUE(spider->isChecked());
    EXPECT_TRUE(cruel->isCheckable());
    EXPECT_FALSE(cruel->isChecked());
    EXPECT_FALSE(golf->isEnabled());      // the update handler disabled it
    EXPECT_FALSE(klondike->isEnabled());  // no handler at all
    EXPECT_FALSE(klondike->isCheckable());
    EXPECT_TRUE(status->isEnabled());
    EXPECT_TRUE(status->isChecked());
    view->hide();

    // Hiding the status bar takes the check mark off at the next opening.
    EXPECT_TRUE(m_frame->OnCommand(ID_VIEW_STATUS_BAR));
    view->popup(QPoint(10, 10));
    EXPECT_FALSE(status->isChecked());
    view->hide();

    // Choosing a disabled item runs nothing.
    Log().clear();
    golf->setEnabled(true);
    golf->trigger();
    EXPECT_TRUE(Log().empty());
    QAction* newGame = FindItem(FindMenu(m_frame, "&Game"), "New game\tctrl N");
    newGame->trigger();
    EXPECT_EQ(Log(), std::vector<std::string>{"new game"});
}

// A checkable item shows nothing in its check column while unchecked (no empty box), and a mark
// while checked. Here the view checks Spider and unchecks Cruel; the status bar is shown.
TEST_F(FrameTest, UncheckedItemsShowNoBoxAndCheckedOnesAMark)
{
    m_frame->ShowWindow(TRUE);
    QMenu* view = FindMenu(m_frame, "&View");
    view->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const QImage image = view->grab().toImage();
    // Ink in the check column: the pixels left of the item's text that differ from the menu's
    // background at the far right of the item.
    auto inkInCheckColumn = [&](const char* text) {
        QAction* item = FindItem(view, text);
        const QRect r = view->actionGeometry(item);
        const QColor background = image.pixelColor(r.right() - 3, r.center().y());
        const int column = r.left() + r.height();  // the check column is about as wide as the row is high
        int ink = 0;
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            for (int x = r.left() + 1; x < column; ++x)
                if (image.pixelColor(x, y) != background) ++ink;
        return ink;
    };
    EXPECT_EQ(inkInCheckColumn("Cruel"), 0) << "an unchecked item shows something in its check column";
    EXPECT_EQ(inkInCheckColumn("Golf"), 0);
    EXPECT_GT(inkInCheckColumn("Spider"), 8) << "the checked item shows no mark";
    EXPECT_GT(inkInCheckColumn("&Status Bar"), 8);
    view->hide();
}

TEST_F(FrameTest, HighlightedItemShowsItsPromptAndClosingShowsReady)
{
    EXPECT_EQ(StatusBar().GetPaneText(0), "Ready");
    m_frame->ShowWindow(TRUE);
    QMenu* game = FindMenu(m_frame, "&Game");
    game->popup(QPoint(10, 10));
    game->setActiveAction(FindItem(game, "E&xit\talt F4"));
    EXPECT_EQ(StatusBar().GetPaneText(0), "Quit the application; prompts to save documents");
    game->setActiveAction(FindItem(game, "New game\tctrl N"));
    EXPECT_EQ(StatusBar().GetPaneText(0), "");  // the program's own commands have no prompt
    QMenu* view = FindMenu(m_frame, "&View");
    game->hide();
    view->popup(QPoint(10, 10));
    view->setActiveAction(FindItem(view, "&Status Bar"));
    EXPECT_EQ(StatusBar().GetPaneText(0), "Show or hide the status bar");
    view->hide();
    EXPECT_EQ(StatusBar().GetPaneText(0), "Ready");
}

// The prompt follows the highlight as a player moves through a menu with the pointer and the
// arrow keys, also where nothing is highlighted: over the greyed "Undo move" (no handler here)
// and over a separator.
TEST_F(FrameTest, PromptFollowsRealMenuNavigationOverGreyedItemsAndSeparators)
{
    const std::string exitPrompt = "Quit the application; prompts to save documents";
    m_frame->ShowWindow(TRUE);
    QMenu* game = FindMenu(m_frame, "&Game");
    game->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(game));
    QAction* undo = FindItem(game, "&Undo move\tctrl Z");
    QAction* exit = FindItem(game, "E&xit\talt F4");
    QAction* separator = game->actions().at(4);
    ASSERT_TRUE(undo && exit && separator->isSeparator());
    ASSERT_FALSE(undo->isEnabled());
    EXPECT_EQ(StatusBar().GetPaneText(0), "");  // open, nothing highlighted yet

    auto pointAt = [&](QAction* a) {
        QTest::mouseMove(game, game->actionGeometry(a).center());
        QApplication::processEvents();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string prompt;
    };
    const Step steps[] = {
        {"pointer on Exit", [&] { pointAt(exit); }, exitPrompt},
        {"pointer on the greyed Undo move", [&] { pointAt(undo); }, ""},
        {"pointer back on Exit", [&] { pointAt(exit); }, exitPrompt},
        {"pointer on the separator", [&] { pointAt(separator); }, ""},
        {"Up from nothing", [&] { QTest::keyClick(game, Qt::Key_Up); }, exitPrompt},
        {"Up onto Auto flip", [&] { QTest::keyClick(game, Qt::Key_Up); }, ""},
        {"Down back onto Exit", [&] { QTest::keyClick(game, Qt::Key_Down); }, exitPrompt},
        {"pointer on the greyed Undo move again", [&] { pointAt(undo); }, ""},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(StatusBar().GetPaneText(0), step.prompt) << step.what;
        // The prompt belongs to what is highlighted.
        QAction* lit = game->activeAction();
        const bool exitLit = lit == exit;
        EXPECT_EQ(exitLit, step.prompt == exitPrompt) << step.what;
    }
    QTest::keyClick(game, Qt::Key_Escape);
    EXPECT_EQ(StatusBar().GetPaneText(0), "Ready");
}

TEST_F(FrameTest, AcceleratorsSendTheirCommandsThroughTheRoute)
{
    QWidget* window = m_frame->GetWindowWidget();
    m_frame->ShowWindow(TRUE);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::string expected;
    };
    const Case cases[] = {
        {Qt::Key_N, Qt::ControlModifier, "new game"},
        {Qt::Key_C, Qt::ControlModifier, "copy"},
        {Qt::Key_Insert, Qt::ControlModifier, "copy"},
        {Qt::Key_F6, Qt::ShiftModifier, "prev pane"},
    };
    for (const Case& c : cases) {
        Log().clear();
        QTest::keyClick(window, c.key, c.mods);
        EXPECT_EQ(Log(), std::vector<std::string>{c.expected}) << c.expected;
    }
    Log().clear();
    QTest::keyClick(window, Qt::Key_F6);  // no handler: nothing happens
    QTest::keyClick(window, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_TRUE(Log().empty());
}

// F10 opens the first menu with its first item highlighted; a lone Alt press puts the menu bar
// under the keyboard with the first menu's title highlighted, and Down then opens that menu.
TEST_F(FrameTest, F10AndALoneAltReachTheMenuBar)
{
    QWidget* window = m_frame->GetWindowWidget();
    QMenuBar* bar = window->findChild<QMenuBar*>();
    QMenu* game = FindMenu(m_frame, "&Game");
    m_frame->ShowWindow(TRUE);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* focus = m_view->GetWidget();
    ASSERT_EQ(QApplication::focusWidget(), focus);

    QTest::keyClick(focus, Qt::Key_F10);
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(bar->activeAction(), game->menuAction());
    EXPECT_EQ(game->activeAction(), FindItem(game, "New game\tctrl N"));
    QTest::keyClick(game, Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(game->isVisible());
    window->activateWindow();
    m_view->SetFocus();
    QApplication::processEvents();

    const QRect title = bar->actionGeometry(game->menuAction());
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    auto titleLit = [&] {
        const QImage image = bar->grab(title).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == highlight) return true;
        return false;
    };
    EXPECT_FALSE(titleLit());
    QTest::keyClick(focus, Qt::Key_Alt);
    EXPECT_FALSE(game->isVisible());
    EXPECT_EQ(bar->activeAction(), game->menuAction());
    EXPECT_TRUE(titleLit()) << "the highlighted title is not drawn highlighted";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(game->isVisible());
    QTest::keyClick(game, Qt::Key_Escape);
}

TEST_F(FrameTest, LayoutPutsTheStatusBarAtTheBottomAndThePaneAbove)
{
    m_frame->MoveWindow(CRect(0, 0, 700, 500));
    CRect client, pane, bar;
    m_frame->GetClientRect(&client);
    const QRect barGeo = StatusBar().GetWindowWidget()->geometry();
    EXPECT_EQ(barGeo.bottom() + 1, client.bottom);
    EXPECT_EQ(barGeo.width(), client.Width());
    EXPECT_GT(barGeo.height(), 0);
    const QRect paneGeo = m_view->GetWindowWidget()->geometry();
    EXPECT_EQ(paneGeo, QRect(0, 0, client.Width(), client.Height() - barGeo.height()));
    // The view's last size event is its client area inside the edge.
    m_view->GetClientRect(&pane);
    ASSERT_FALSE(m_view->m_sizes.empty());
    EXPECT_EQ(m_view->m_sizes.back(), CSize(pane.Width(), pane.Height()));
    EXPECT_LE(pane.Width(), client.Width());
    EXPECT_GE(pane.Width(), client.Width() - 4);

    // A second view under another id is not sized by the layout.
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(RouteView);
    context.m_pCurrentDoc = &m_doc;
    auto* other = static_cast<RouteView*>(m_frame->CreateView(&context, 77));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetDocument(), &m_doc);
    const QRect otherBefore = other->GetWindowWidget()->geometry();
    m_frame->MoveWindow(CRect(0, 0, 800, 560));
    EXPECT_EQ(other->GetWindowWidget()->geometry(), otherBefore);

    // Hidden status bar: the pane takes the whole client area.
    m_frame->OnCommand(ID_VIEW_STATUS_BAR);
    m_frame->GetClientRect(&client);
    EXPECT_FALSE(StatusBar().IsWindowVisible());
    EXPECT_EQ(m_view->GetWindowWidget()->geometry(), QRect(0, 0, client.Width(), client.Height()));
    m_frame->OnCommand(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(StatusBar().IsWindowVisible());
    EXPECT_EQ(m_view->GetWindowWidget()->geometry().height(), client.Height() - barGeo.height());
    other->DestroyWindow();
}

// The smallest view the frame allows holds with and without the status bar: the window's own
// minimum takes in the menu bar, the status bar while shown and the pane's edge.
TEST_F(FrameTest, TheViewPaneNeverGetsSmallerThanItsMinimum)
{
    QWidget* window = m_frame->GetWindowWidget();
    m_frame->ShowWindow(TRUE);
    m_frame->SetMinimumViewSize(CSize(300, 200));
    EXPECT_EQ(m_frame->GetMinimumViewSize(), CSize(300, 200));
    for (int statusBarShown = 1; statusBarShown >= 0; --statusBarShown) {
        window->resize(50, 40);
        QApplication::processEvents();
        CRect pane;
        m_view->GetClientRect(&pane);
        EXPECT_EQ(CSize(pane.Width(), pane.Height()), CSize(300, 200)) << "status bar shown: " << statusBarShown;
        ASSERT_FALSE(m_view->m_sizes.empty());
        EXPECT_EQ(m_view->m_sizes.back(), CSize(300, 200));
        if (statusBarShown) m_frame->OnCommand(ID_VIEW_STATUS_BAR);  // hidden for the second round
    }
    EXPECT_FALSE(StatusBar().IsWindowVisible());
    // Showing the status bar again grows a window at its minimum instead of shrinking the pane.
    m_frame->OnCommand(ID_VIEW_STATUS_BAR);
    QApplication::processEvents();
    EXPECT_TRUE(StatusBar().IsWindowVisible());
    CRect pane;
    m_view->GetClientRect(&pane);
    EXPECT_EQ(CSize(pane.Width(), pane.Height()), CSize(300, 200));
    // A larger window is not touched.
    window->resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(700, 500));
}

TEST_F(FrameTest, CaptionFollowsTheDocumentTitle)
{
    // The view named the document when it was first sized.
    EXPECT_EQ(m_frame->GetWindowText(), "Probe - Brevanto");
    m_doc.SetTitle("Klondike");
    EXPECT_EQ(m_frame->GetWindowWidget()->windowTitle().toStdString(), "Klondike - Brevanto");
}

TEST_F(FrameTest, StatusBarPanes)
{
    EXPECT_EQ(StatusBar().GetCount(), 4);
    EXPECT_TRUE(StatusBar().SetPaneText(0, "Time:3  Score:-2"));
    EXPECT_EQ(StatusBar().GetPaneText(0), "Time:3  Score:-2");
    auto labels = StatusBar().GetWidget()->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 4);
    EXPECT_EQ(labels[0]->text(), QString("Time:3  Score:-2"));
    EXPECT_FALSE(StatusBar().SetPaneText(4, "x"));
    EXPECT_EQ(StatusBar().GetPaneText(9), "");
    // No X server here: the lock panes stay blank.
    EXPECT_EQ(StatusBar().GetPaneText(1), "");
    // Pane 0 takes the width that the indicators leave.
    m_frame->ShowWindow(TRUE);
    m_frame->MoveWindow(CRect(0, 0, 700, 500));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame->GetWindowWidget()));
    EXPECT_GT(labels[0]->width(), labels[1]->width() + labels[2]->width() + labels[3]->width());
    EXPECT_GT(labels[3]->width(), 0);
}

// Every pane shows a sunken edge on all four sides, lit or not, and is as wide as its longest
// text needs: lighting CAP, NUM or SCRL neither cuts the text nor moves a pane.
TEST_F(FrameTest, EveryStatusPaneIsFramedAndWideEnoughForItsLongestText)
{
    m_frame->ShowWindow(TRUE);
    m_frame->MoveWindow(CRect(0, 0, 700, 500));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame->GetWindowWidget()));
    const auto labels = StatusBar().GetWidget()->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 4);
    std::vector<QRect> unlit;
    for (QLabel* pane : labels) unlit.push_back(pane->geometry());

    for (int i = 0; i < 4; ++i) {
        const QImage image = labels[i]->grab().toImage();
        const int w = image.width(), h = image.height();
        ASSERT_GT(w, 6);
        ASSERT_GT(h, 6);
        const QColor inside = image.pixelColor(w - 4, h / 2);  // right of any text
        const QPoint edges[] = {{w / 2, 0}, {w / 2, h - 1}, {0, h / 2}, {w - 1, h / 2}};
        for (const QPoint& p : edges)
            EXPECT_NE(image.pixelColor(p), inside) << "pane " << i << " has no edge at " << p.x() << "," << p.y();
    }

    const char* texts[] = {nullptr, "CAP", "NUM", "SCRL"};
    for (int i = 1; i < 4; ++i) StatusBar().SetPaneText(i, texts[i]);
    QApplication::processEvents();
    for (int i = 1; i < 4; ++i) {
        const QFontMetrics fm(labels[i]->font());
        EXPECT_GE(labels[i]->contentsRect().width(), fm.horizontalAdvance(QString(texts[i]))) << texts[i];
        EXPECT_EQ(labels[i]->geometry(), unlit[static_cast<size_t>(i)]) << texts[i] << " moved or resized its pane";
    }
}

// A handler that writes the status line between invalidating the table and moving cards must not
// get the table painted in between: the paint comes after the handler, with the cards where they
// ended up.
TEST_F(FrameTest, WritingThePaneDoesNotPaintTheViewInTheMiddleOfAHandler)
{
    m_frame->ShowWindow(TRUE);
    m_frame->MoveWindow(CRect(0, 0, 700, 500));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame->GetWindowWidget()));
    QApplication::processEvents();
    const int before = m_view->m_paints;
    m_view->Invalidate(TRUE);
    StatusBar().SetPaneText(0, "Time:1  Score:10");
    EXPECT_EQ(m_view->m_paints, before);
    EXPECT_EQ(StatusBar().GetPaneText(0), "Time:1  Score:10");
    for (int i = 0; i < 50 && m_view->m_paints == before; ++i) QTest::qWait(10);
    EXPECT_GT(m_view->m_paints, before);
}

TEST_F(FrameTest, SaveWritesAnEmptyFileAndAsksOnlyOnce)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("game.brv").toStdString();
    platform::testing::InstallModalScript();
    platform::testing::ClearShownModals();
    platform::testing::AnswerFileDialog(path);
    EXPECT_TRUE(m_frame->OnCommand(ID_FILE_SAVE));
    EXPECT_EQ(QFile(QString::fromStdString(path)).size(), 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
    EXPECT_EQ(m_doc.GetPathName(), path);
    EXPECT_EQ(m_doc.GetTitle(), "game.brv");
    EXPECT_EQ(m_frame->GetWindowText(), "game.brv - Brevanto");
    ASSERT_EQ(platform::testing::ShownModals().size(), 1u);

    m_frame->OnCommand(ID_FILE_SAVE);  // the same file, without asking
    EXPECT_EQ(platform::testing::ShownModals().size(), 1u);
    EXPECT_EQ(QFile(QString::fromStdString(path)).size(), 0);
    EXPECT_EQ(platform::testing::UnansweredCount(), 0);
}

// Open makes any readable file the document's; a save must not then empty it without asking.
// Ctrl+O on the score file followed by Ctrl+S would otherwise wipe every hi score.
TEST_F(FrameTest, SaveAsksBeforeEmptyingAFileThatHoldsData)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Scores.dat").toStdString();
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("scores");
    }
    platform::testing::InstallModalScript();
    platform::testing::ClearShownModals();
    platform::testing::AnswerFileDialog(path);
    m_doc.OnFileOpen();
    ASSERT_EQ(m_doc.GetPathName(), path);

    platform::testing::AnswerFileDialog("");  // Cancel
    m_frame->OnCommand(ID_FILE_SAVE);
    ASSERT_EQ(platform::testing::ShownModals().size(), 2u) << "saved over the opened file unasked";
    EXPECT_EQ(QFile(QString::fromStdString(path)).size(), 6);
    EXPECT_EQ(m_doc.GetPathName(), path);

    // A name chosen in the dialog is written as ever.
    const std::string other = dir.filePath("game.brv").toStdString();
    platform::testing::AnswerFileDialog(other);
    m_frame->OnCommand(ID_FILE_SAVE);
    EXPECT_EQ(QFile(QString::fromStdString(path)).size(), 6);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(other)));
    EXPECT_EQ(m_doc.GetPathName(), other);
    EXPECT_EQ(platform::testing::UnansweredCount(), 0);
}

// A document path is the file system's bytes: a name that is not UTF-8 is saved and opened under
// that very name.
TEST_F(FrameTest, DocumentPathsInBytesThatAreNotUtf8)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/spel\xe9\xff.brv";
    platform::testing::InstallModalScript();
    platform::testing::AnswerFileDialog(path);
    EXPECT_TRUE(m_frame->OnCommand(ID_FILE_SAVE));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << "not saved under its own name";
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(m_doc.GetPathName(), path);

    platform::testing::AnswerFileDialog(path);
    m_doc.OnFileOpen();
    EXPECT_EQ(m_doc.GetPathName(), path);
    EXPECT_EQ(m_doc.GetTitle(), "spel\xe9\xff.brv");
    EXPECT_TRUE(platform::testing::ShownModals().size() == 2u) << "no message: both succeeded";
    EXPECT_EQ(platform::testing::UnansweredCount(), 0);
}

TEST_F(FrameTest, SaveThatFailsOrIsCancelledChangesNothing)
{
    platform::testing::InstallModalScript();
    platform::testing::ClearShownModals();
    platform::testing::AnswerFileDialog("");  // Cancel
    m_frame->OnCommand(ID_FILE_SAVE);
    EXPECT_EQ(m_doc.GetPathName(), "");

    platform::testing::AnswerFileDialog("/nonexistent-folder/x/game.brv");
    platform::testing::AnswerMessageBox(IDOK);
    m_frame->OnCommand(ID_FILE_SAVE);
    EXPECT_EQ(m_doc.GetPathName(), "");
    EXPECT_EQ(m_doc.GetTitle(), "Probe");
    const auto& shown = platform::testing::ShownModals();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].kind, platform::testing::ShownModal::Kind::MessageBox);
    EXPECT_EQ(platform::testing::UnansweredCount(), 0);
}

TEST_F(FrameTest, OpenMakesTheFileTheDocumentsAndRepaintsTheView)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("saved.brv");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    platform::testing::InstallModalScript();
    platform::testing::AnswerFileDialog(file.toStdString());
    const int before = m_view->m_initialUpdates;
    m_doc.OnFileOpen();
    EXPECT_EQ(m_doc.GetPathName(), file.toStdString());
    EXPECT_EQ(m_doc.GetTitle(), "saved.brv");
    EXPECT_EQ(m_view->m_initialUpdates, before + 1);
}

TEST_F(FrameTest, FailedStatusBarFailsTheFrame)
{
    RouteFrame::s_failStatusBar = true;
    auto* frame = new RouteFrame;
    RouteDoc doc;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(RouteView);
    context.m_pCurrentDoc = &doc;
    EXPECT_FALSE(frame->LoadFrame(IDR_MAINFRAME, &context));
    RouteFrame::s_failStatusBar = false;
    EXPECT_FALSE(frame->IsWindow());
    EXPECT_EQ(doc.GetFirstView(), nullptr);
    delete frame;
}

TEST_F(FrameTest, DestroyingTheOldViewLeavesTheNewOneInPlace)
{
    // A game switch: the old view gives up the pane id, the new one takes it and the old one goes.
    RouteView* old = m_view;
    old->SetDlgCtrlID(ID_VIEW_KLONDIKE);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(RouteView);
    context.m_pCurrentDoc = &m_doc;
    CView* fresh = m_frame->CreateView(&context, AFX_IDW_PANE_FIRST);
    ASSERT_NE(fresh, nullptr);
    fresh->OnInitialUpdate();
    m_frame->SetActiveView(fresh);
    m_frame->RecalcLayout();
    old->DestroyWindow();
    EXPECT_EQ(m_doc.GetFirstView(), fresh);
    EXPECT_EQ(m_frame->GetActiveView(), fresh);
    m_frame->OnCommand(ID_VIEW_STATUS_BAR);
    CRect client;
    m_frame->GetClientRect(&client);
    EXPECT_EQ(fresh->GetWindowWidget()->geometry(), QRect(0, 0, client.Width(), client.Height()));
}

// The application: the template builds document, frame and view; Run ends when the main window
// closes.
TEST(AppTest, TemplateOpensTheDocumentAndRunEndsWhenTheMainWindowCloses)
{
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->m_pszAppName, "Brevanto");
    const std::string exe = QCoreApplication::applicationFilePath().toStdString();
    EXPECT_EQ(app->m_pszHelpFilePath, exe + ".HLP");

    app->AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(RouteDoc), RUNTIME_CLASS(RouteFrame),
                                               RUNTIME_CLASS(RouteView)));
    CCommandLineInfo info;
    app->ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
    ASSERT_TRUE(app->ProcessShellCommand(info));
    CFrameWnd* frame = app->m_pMainWnd;
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetWindowWidget()->isVisible());
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(static_cast<RouteView*>(view)->m_initialUpdates, 1);
    EXPECT_EQ(view->GetDocument(), app->GetDocument());
    EXPECT_EQ(frame->GetWindowText(), "Probe - Brevanto");

    Log().clear();
    QTimer::singleShot(20, [frame] { frame->OnCommand(ID_APP_EXIT); });
    app->Run();  // returns once Exit has closed the main window
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(app->GetDocument(), nullptr);
    app->AddDocTemplate(nullptr);
}

}  // namespace

namespace {

TEST(AppTest, CommandLineOpensAFileOnlyForAPlainArgument)
{
    struct Case {
        std::vector<std::string> args;
        CCommandLineInfo::Shell shell;
        std::string file;
    };
    const Case cases[] = {
        {{"brevanto"}, CCommandLineInfo::FileNew, ""},
        {{"brevanto", "--seed", "5", "--game", "golf"}, CCommandLineInfo::FileNew, ""},
        {{"brevanto", "-geometry", "500x400+30+40"}, CCommandLineInfo::FileNew, ""},
        {{"brevanto", "--scores-dir=/tmp", "saved.brv"}, CCommandLineInfo::FileOpen, "saved.brv"},
        {{"brevanto", "--seed", "5", "a.brv", "b.brv"}, CCommandLineInfo::FileOpen, "a.brv"},
    };
    for (const Case& c : cases) {
        CCommandLineInfo info;
        info.m_strFileName = "stale";
        CWinApp::ParseArguments(c.args, info);
        EXPECT_EQ(info.m_nShellCommand, c.shell) << c.args.size();
        EXPECT_EQ(info.m_strFileName, c.file) << c.args.size();
    }
}

}  // namespace
