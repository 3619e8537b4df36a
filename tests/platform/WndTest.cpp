// Windows and views on Qt: creation, size events, the message map, mouse input, painting,
// timers and posted commands.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/Wnd.h"

namespace {

constexpr UINT ID_PROBE_A = 40001;
// No message map in these tests binds this id, so sending it shows what happens to a command
// without a handler.
constexpr UINT ID_PROBE_B = 40002;
// The range entry includes both ends: 40010 to 40014 all reach OnRange, and 40015 must stay
// unbound because a test expects it to be refused.
constexpr UINT ID_RANGE_FIRST = 40010;
constexpr UINT ID_RANGE_LAST = 40014;

// What the probe windows saw, in order; outlives views that delete themselves.
std::vector<std::string>& Log()
{
    // Built on first use and shared by every test in the process, so entries stay until somebody
    // clears them.
    static std::vector<std::string> log;
    return log;
}

std::string At(const char* what, CPoint p) { return std::string(what) + "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

// Runs the event loop in 5 ms steps until done() holds. The limit adds up the requested waits, not
// measured time, so a busy machine may take longer than ms. The call after the loop gives the
// condition one last chance after the final wait.
bool WaitFor(const std::function<bool()>& done, int ms = 2000)
{
    for (int waited = 0; waited < ms; waited += 5) {
        if (done()) return true;
        QTest::qWait(5);
    }
    return done();
}

// Set the plain members before Create: PreCreateWindow and OnCreate read them while the window is
// being made. Most handlers write to Log(), but sizes and paint clips go to vectors of their own,
// so that they do not disturb comparisons of the whole log.
class ProbeView : public CView {
public:
    UINT m_wndClassStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    COLORREF m_bk = RGB(0, 127, 0);
    bool m_failPreCreate = false;
    int m_createResult = 0;
    // PreCreateWindow passes this brush's address to the window class, so it has to be a member: a
    // local's address would dangle once that function returned.
    CBrush m_brush;
    std::vector<CSize> m_sizes;
    std::vector<CRect> m_drawClips;
    bool m_fillLeftHalf = false;
    DWORD m_addExStyle = WS_EX_CLIENTEDGE;
    bool m_keepBorder = false;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        if (m_failPreCreate) return FALSE;
        m_brush.CreateSolidBrush(m_bk);
        cs.dwExStyle |= m_addExStyle;
        // WS_BORDER is taken out unless a test keeps it, so that by default only the extended
        // style decides the edge.
        if (!m_keepBorder) cs.style &= ~WS_BORDER;
        cs.lpszClass = AfxRegisterWndClass(m_wndClassStyle, IDC_ARROW, &m_brush, 0);
        return TRUE;
    }
    void OnDraw(CDC* dc) override
    {
        CRect clip;
        dc->GetClipBox(&clip);
        // Recorded before anything is drawn, one entry per paint, so the vector's size also counts
        // the paints.
        m_drawClips.push_back(clip);
        if (m_fillLeftHalf) {
            CRect client;
            GetClientRect(&client);
            // With a client 200 wide this fills x 0 to 99 and leaves 100 to 199 showing the
            // background.
            dc->FillSolidRect(CRect(0, 0, client.Width() / 2, client.Height()), RGB(255, 0, 0));
        }
    }
    // The entry is logged even when the result is -1 and makes Create fail.
    int OnCreate() { Log().push_back("create"); return m_createResult; }
    void OnSize(UINT, int cx, int cy) { m_sizes.emplace_back(cx, cy); }
    void OnLButtonDown(UINT, CPoint p) { Log().push_back(At("down", p)); }
    void OnLButtonUp(UINT, CPoint p) { Log().push_back(At("up", p)); }
    void OnLButtonDblClk(UINT, CPoint p) { Log().push_back(At("dbl", p)); }
    // The button flag alone tells a drag from a plain move.
    void OnMouseMove(UINT flags, CPoint p) { Log().push_back(At((flags & MK_LBUTTON) ? "drag" : "move", p)); }
    void OnTimer(UINT_PTR id) { Log().push_back("timer" + std::to_string(id)); }
    void OnProbeA() { Log().push_back("viewA"); }
    void OnRange(UINT id) { Log().push_back("range" + std::to_string(id)); }

    DECLARE_MESSAGE_MAP()
    DECLARE_DYNCREATE(ProbeView)
};

// The handlers are not declared virtual here, so a derived class that redefines one must also list
// it in its own map; otherwise the entry here goes on calling ProbeView's version.
BEGIN_MESSAGE_MAP(ProbeView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_COMMAND(ID_PROBE_A, OnProbeA)
    ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
END_MESSAGE_MAP()
IMPLEMENT_DYNCREATE(ProbeView)

// A view that lists only some events: its own press handler comes before the base's, its other
// events fall through to the base map, and what neither binds does nothing.
class DerivedView : public ProbeView {
public:
    void OnLButtonDown(UINT, CPoint p) { Log().push_back(At("derived-down", p)); }
    void OnProbeA() { Log().push_back("derivedA"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedView, ProbeView)
    ON_WM_LBUTTONDOWN()
    ON_COMMAND(ID_PROBE_A, OnProbeA)
END_MESSAGE_MAP()

class PlainView : public CView {
public:
    // This view adds no message map, so it serves to show what happens to events that nothing
    // binds.
    void OnDraw(CDC*) override {}
};

class WndTest : public ::testing::Test {
protected:
    // The log outlives each test, so without this a test would see the entries of the one before
    // it.
    void SetUp() override { Log().clear(); }
};

TEST_F(WndTest, CreateSendsCreateThenSizeAndGivesTheClientSize)
{
    ProbeView view;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 800, 600), AFX_IDW_PANE_FIRST));
    EXPECT_TRUE(view.IsWindow());
    EXPECT_EQ(Log(), std::vector<std::string>{"create"});
    // Exactly one size event comes out of Create, and it carries the client size, not the larger
    // size of the window with its edge.
    ASSERT_EQ(view.m_sizes.size(), 1u);
    EXPECT_EQ(view.m_sizes[0], CSize(800, 600));
    CRect client;
    view.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 800, 600));
    EXPECT_EQ(view.GetDocument(), nullptr);
    EXPECT_EQ(view.GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_TRUE(view.ReceivesDoubleClicks());
    EXPECT_EQ(view.GetBackgroundColour(), RGB(0, 127, 0));
    // The sunken edge lies outside the client area.
    EXPECT_GT(view.GetWindowWidget()->width(), 800);

    // As in Create, the rectangle gives the client size: 640 by 480 is asked for and the same
    // numbers come back in the size event.
    view.MoveWindow(CRect(0, 0, 640, 480));
    ASSERT_EQ(view.m_sizes.size(), 2u);
    EXPECT_EQ(view.m_sizes[1], CSize(640, 480));
    view.MoveWindow(CRect(10, 10, 650, 490));  // same size: no new size event
    EXPECT_EQ(view.m_sizes.size(), 2u);
}

TEST_F(WndTest, ClientAreaStartsInsideTheEdge)
{
    struct Case {
        DWORD exStyle;
        bool border;
        int edge;
    };
    // The sunken edge is 2 pixels wide, the plain border 1. For the sunken one the outer widget
    // must therefore be 120 + 4 by 80 + 4, with the client at (2,2).
    const Case cases[] = {{WS_EX_CLIENTEDGE, false, 2}, {0, true, 1}, {0, false, 0}};
    for (const Case& c : cases) {
        ProbeView view;
        view.m_addExStyle = c.exStyle;
        view.m_keepBorder = c.border;
        ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 120, 80), 1));
        EXPECT_EQ(view.GetWidget()->mapTo(view.GetWindowWidget(), QPoint(0, 0)), QPoint(c.edge, c.edge)) << c.edge;
        EXPECT_EQ(view.GetWindowWidget()->size(), QSize(120 + 2 * c.edge, 80 + 2 * c.edge)) << c.edge;
        Log().clear();
        QTest::mouseClick(view.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 2));
        // The point is the same for every edge width because it counts from the client corner;
        // counted from the outer corner, the sunken case would give (3,4).
        EXPECT_EQ(Log(), (std::vector<std::string>{"down(1,2)", "up(1,2)"})) << c.edge;
    }
}

TEST_F(WndTest, FailedCreationLeavesNoWindow)
{
    ProbeView refused;
    refused.m_failPreCreate = true;
    EXPECT_FALSE(refused.Create(nullptr, CRect(0, 0, 100, 100), 1));
    EXPECT_FALSE(refused.IsWindow());
    // A refusal in PreCreateWindow comes before the create event, so OnCreate never ran.
    EXPECT_TRUE(Log().empty());

    ProbeView failing;
    failing.m_createResult = -1;
    EXPECT_FALSE(failing.Create(nullptr, CRect(0, 0, 100, 100), 1));
    EXPECT_FALSE(failing.IsWindow());
    // OnCreate ran and returned -1; no size event may follow, since the size is sent only after a
    // successful create.
    EXPECT_TRUE(failing.m_sizes.empty());
}

TEST_F(WndTest, MessageMapPrefersOwnEntriesThenBaseAndIgnoresUnbound)
{
    DerivedView view;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 200, 100), 1));
    Log().clear();
    // The Dispatch calls go to the message map without any Qt event, and their result tells
    // whether an entry was found.
    EXPECT_TRUE(view.DispatchPoint(MsgKind::LButtonDown, 0, CPoint(3, 4)));
    EXPECT_TRUE(view.DispatchPoint(MsgKind::LButtonUp, 0, CPoint(5, 6)));  // from the base map
    EXPECT_TRUE(view.OnCmdMsg(ID_PROBE_A, nullptr));
    // 40010 + 2 lies inside the base map's range, and the handler receives the id itself, hence
    // "range40012" in the log.
    EXPECT_TRUE(view.OnCmdMsg(ID_RANGE_FIRST + 2, nullptr));
    EXPECT_FALSE(view.OnCmdMsg(ID_RANGE_LAST + 1, nullptr));
    EXPECT_FALSE(view.OnCmdMsg(ID_PROBE_B, nullptr));
    EXPECT_EQ(Log(), (std::vector<std::string>{"derived-down(3,4)", "up(5,6)", "derivedA", "range40012"}));

    PlainView plain;
    ASSERT_TRUE(plain.Create(nullptr, CRect(0, 0, 50, 50), 1));
    EXPECT_FALSE(plain.DispatchPoint(MsgKind::LButtonDown, 0, CPoint(1, 1)));
    EXPECT_FALSE(plain.DispatchTimer(7));
    // Starts at a value other than 0 to show that an unbound create event leaves the result
    // untouched.
    int result = 5;
    EXPECT_FALSE(plain.DispatchCreate(&result));
    EXPECT_EQ(result, 5);
    CCmdUI ui;
    EXPECT_FALSE(plain.OnCmdMsg(ID_PROBE_A, &ui));
}

TEST_F(WndTest, MouseInputArrivesInClientCoordinates)
{
    ProbeView view;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 300, 200), 1));
    QWidget* w = view.GetWidget();
    Log().clear();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    // The left button is still down, so this move counts as a drag; the one after the release does
    // not.
    QTest::mouseMove(w, QPoint(30, 40));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QTest::mouseMove(w, QPoint(50, 60));
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));  // not a left button: nothing
    const std::vector<std::string> expected{"down(10,20)", "drag(30,40)", "up(30,40)", "move(50,60)"};
    EXPECT_EQ(Log(), expected);
}

struct DblCase {
    UINT classStyle;
    std::vector<std::string> expected;
};

class DoubleClickTest : public WndTest, public ::testing::WithParamInterface<DblCase> {};

TEST_P(DoubleClickTest, SecondPressOfAQuickDoubleClick)
{
    ProbeView view;
    view.m_wndClassStyle = GetParam().classStyle;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 300, 200), 1));
    QWidget* w = view.GetWidget();
    // The double-click below is sent to the native window, which has to exist and be exposed
    // first.
    w->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->window()));
    Log().clear();
    // Through the window, so that Qt itself recognises the double-click from the timing.
    QWindow* win = w->window()->windowHandle();
    // Events sent to the window need window coordinates; the view must turn them back into (12,34)
    // in its client area.
    const QPoint at = w->mapTo(w->window(), QPoint(12, 34));
    QTest::mouseDClick(win, Qt::LeftButton, Qt::NoModifier, at);
    // Plain moves that accompany the clicks are left out, as only presses and releases matter
    // here. rfind with position 0 matches only at the start of the entry.
    std::vector<std::string> presses;
    for (const auto& e : Log())
        if (e.rfind("move", 0) != 0) presses.push_back(e);
    EXPECT_EQ(presses, GetParam().expected);
}

// With CS_DBLCLKS the second press arrives as a double-click in place of a button-down; without
// it, as a second ordinary press. The releases are the same in both.
INSTANTIATE_TEST_SUITE_P(
    ClassStyles, DoubleClickTest,
    ::testing::Values(DblCase{CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, {"down(12,34)", "up(12,34)", "dbl(12,34)", "up(12,34)"}},
                      DblCase{CS_HREDRAW | CS_VREDRAW, {"down(12,34)", "up(12,34)", "down(12,34)", "up(12,34)"}}));

TEST_F(WndTest, PaintFillsTheAreaWithTheBackgroundThenDrawsClipped)
{
    ProbeView view;
    view.m_bk = RGB(0, 0, 127);
    view.m_fillLeftHalf = true;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 200, 100), 1));
    QWidget* w = view.GetWidget();

    QImage image(200, 100, QImage::Format_RGB32);
    // Magenta is neither the background nor the drawn colour, so a pixel that still has it was not
    // painted at all.
    image.fill(QColor(255, 0, 255));
    const QRect area(60, 20, 80, 40);  // straddles the middle at x = 100
    // render() puts the region's corner at the target offset.
    w->render(&image, area.topLeft(), QRegion(area), QWidget::RenderFlags());

    ASSERT_FALSE(view.m_drawClips.empty());
    // The QRect is given by position and size, the CRect by its edges: 60 + 80 = 140 and 20 + 40 =
    // 60.
    EXPECT_EQ(view.m_drawClips.back(), CRect(60, 20, 140, 60));
    EXPECT_EQ(image.pixelColor(70, 30), QColor(255, 0, 0));    // drawn by OnDraw
    EXPECT_EQ(image.pixelColor(120, 30), QColor(0, 0, 127));   // background, OnDraw left it
    EXPECT_EQ(image.pixelColor(30, 30), QColor(255, 0, 255));  // outside the area: untouched
    EXPECT_EQ(image.pixelColor(170, 30), QColor(255, 0, 255));
    EXPECT_EQ(image.pixelColor(120, 80), QColor(255, 0, 255));
}

TEST_F(WndTest, InvalidationIsRecordedUntilThePaint)
{
    ProbeView view;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 200, 100), 1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.GetWindowWidget()));
    // Lets paints left over from the creation finish, so that both records start empty and the
    // counts below belong to this test alone.
    QTest::qWait(20);
    view.ClearPendingInvalidations();
    view.m_drawClips.clear();

    CRect none;
    EXPECT_FALSE(view.GetUpdateRect(&none));
    const CRect a(10, 10, 30, 30), b(50, 40, 70, 60);
    view.InvalidateRect(&a, FALSE);
    view.InvalidateRect(&b, TRUE);
    ASSERT_EQ(view.PendingInvalidations().size(), 2u);
    EXPECT_EQ(view.PendingInvalidations()[0].rect, a);
    EXPECT_FALSE(view.PendingInvalidations()[0].erase);
    EXPECT_TRUE(view.PendingInvalidations()[1].erase);
    CRect bounds;
    EXPECT_TRUE(view.GetUpdateRect(&bounds));
    // The bounds are the smallest rectangle around both, so they also cover ground that lies in
    // neither a nor b.
    EXPECT_EQ(bounds, CRect(10, 10, 70, 60));

    view.UpdateWindow();  // paints now
    ASSERT_EQ(view.m_drawClips.size(), 1u);
    // Two invalidations lead to a single paint, clipped to their common bounds.
    EXPECT_EQ(view.m_drawClips[0], CRect(10, 10, 70, 60));
    EXPECT_TRUE(view.PendingInvalidations().empty());

    view.Invalidate();
    EXPECT_EQ(view.PendingInvalidations().back().rect, CRect(0, 0, 200, 100));
    // Without UpdateWindow the paint waits for the event loop, which WaitFor keeps running.
    EXPECT_TRUE(WaitFor([&] { return view.m_drawClips.size() == 2; }));
    EXPECT_EQ(view.m_drawClips[1], CRect(0, 0, 200, 100));
    EXPECT_TRUE(view.PendingInvalidations().empty());
}

TEST_F(WndTest, TimersByIdRestartAndKill)
{
    ProbeView view;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 50, 50), 1));
    Log().clear();
    EXPECT_EQ(view.SetTimer(1234, 10), 1234u);
    // A period far beyond the waits in this test: timer 7 must stay silent until it is restarted
    // below.
    EXPECT_EQ(view.SetTimer(7, 100000), 7u);
    EXPECT_TRUE(view.HasTimer(1234));
    // Two entries rather than one show that the timer repeats.
    EXPECT_TRUE(WaitFor([] { return Log().size() >= 2; }));
    for (const auto& e : Log()) EXPECT_EQ(e, "timer1234");

    // Setting a running timer again restarts it with the new period.
    view.SetTimer(7, 10);
    // The wait ends after about two seconds, so a tick of timer 7 can only come from the new 10 ms
    // period.
    EXPECT_TRUE(WaitFor([] { return std::find(Log().begin(), Log().end(), "timer7") != Log().end(); }));

    EXPECT_TRUE(view.KillTimer(1234));
    EXPECT_TRUE(view.KillTimer(7));
    // KillTimer reports whether the timer was running: 7 has just been stopped and 99 was never
    // set.
    EXPECT_FALSE(view.KillTimer(7));
    EXPECT_FALSE(view.KillTimer(99));
    EXPECT_FALSE(view.HasTimer(1234));
    Log().clear();
    // Four periods of the 10 ms timers, long enough for a surviving one to show itself.
    QTest::qWait(40);
    EXPECT_TRUE(Log().empty());
}

TEST_F(WndTest, TimersEndWithTheWindow)
{
    // On the heap because DestroyWindow deletes the view; the pointer must not be used after that
    // call.
    auto* view = new ProbeView;
    ASSERT_TRUE(view->Create(nullptr, CRect(0, 0, 50, 50), 1));
    view->SetTimer(1, 5);
    view->DestroyWindow();  // deletes the heap view
    Log().clear();
    QTest::qWait(30);
    EXPECT_TRUE(Log().empty());
}

// A timer's ticks against the real clock: the game clock counts whole seconds, so a tick that
// came early would show the previous second and push every penalty one second late.
class TickTimesView : public ProbeView {
public:
    using Clock = std::chrono::steady_clock;
    std::map<UINT_PTR, Clock::time_point> m_started;
    std::map<UINT_PTR, std::vector<Clock::time_point>> m_ticks;
    void Start(UINT_PTR id, UINT ms)
    {
        // The time is taken before SetTimer. The other way round, the measured span would be
        // shorter than the real one and a punctual tick could look early.
        m_started[id] = Clock::now();
        SetTimer(id, ms);
    }
    void OnTimer(UINT_PTR id) { m_ticks[id].push_back(Clock::now()); }
    DECLARE_MESSAGE_MAP()
};

// This entry is what brings the ticks to the OnTimer above; without it the base map would send
// them to the log and m_ticks would stay empty.
BEGIN_MESSAGE_MAP(TickTimesView, ProbeView)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(WndTest, NoTimerTickComesBeforeItsWholePeriod)
{
    TickTimesView view;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 50, 50), 1));
    // Timers started at eight points of the second: a timer that rounds its ticks to a coarse
    // boundary brings some of them early, whichever part of the second the test starts in.
    constexpr int kTimers = 8;
    // The second tick is checked too, so that a timer that is right once but then runs fast is
    // also caught.
    constexpr int kTicks = 2;
    for (UINT_PTR id = 1; id <= kTimers; ++id) {
        view.Start(id, 1000);
        // 1000 / 8 = 125 ms between starts, which spreads them over roughly 0 to 875 ms.
        QTest::qWait(1000 / kTimers);
    }
    ASSERT_TRUE(WaitFor(
        [&] {
            // Indexing the map creates an empty list for a timer that has not ticked yet, which
            // simply counts as too few.
            for (UINT_PTR id = 1; id <= kTimers; ++id)
                if (view.m_ticks[id].size() < kTicks) return false;
            return true;
        },
        6000));
    for (UINT_PTR id = 1; id <= kTimers; ++id) view.KillTimer(id);
    using std::chrono::milliseconds;
    for (UINT_PTR id = 1; id <= kTimers; ++id)
        for (int n = 1; n <= kTicks; ++n) {
            const auto after = std::chrono::duration_cast<std::chrono::microseconds>(
                view.m_ticks[id][static_cast<size_t>(n - 1)] - view.m_started[id]);
            // Measured from the start, not from the previous tick: tick 2 must come 2000 ms or
            // more after it. Lateness is not checked, since a busy machine may delay any tick.
            EXPECT_GE(after, milliseconds(1000 * n)) << "timer " << id << ", tick " << n;
        }
}

// Posts a command from inside a press, as a game does when a deal is won.
class PostingView : public ProbeView {
public:
    // The post comes before the log entry on purpose: a command that ran at once would put "viewA"
    // ahead of "posted".
    void OnLButtonDown(UINT, CPoint) { PostMessage(WM_COMMAND, ID_PROBE_A); Log().push_back("posted"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PostingView, ProbeView)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(WndTest, PostedCommandRunsAfterTheCurrentEvent)
{
    PostingView view;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 100, 100), 1));
    Log().clear();
    QTest::mousePress(view.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Log().push_back("event done");
    // The press has been handled completely, yet the command is still waiting for the event loop.
    EXPECT_EQ(Log(), (std::vector<std::string>{"posted", "event done"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(Log(), (std::vector<std::string>{"posted", "event done", "viewA"}));
    // Only WM_COMMAND can be posted; another message number is refused.
    EXPECT_FALSE(view.PostMessage(WM_COMMAND + 1, ID_PROBE_A));
}

TEST_F(WndTest, PostedCommandIsDroppedWhenTheWindowIsGone)
{
    auto* view = new ProbeView;
    ASSERT_TRUE(view->Create(nullptr, CRect(0, 0, 100, 100), 1));
    Log().clear();
    // Accepted, because the window still exists at this point. The view is deleted before the
    // event loop runs, so delivering the command later would reach a dead object.
    EXPECT_TRUE(view->PostMessage(WM_COMMAND, ID_PROBE_A));
    view->DestroyWindow();
    QCoreApplication::processEvents();
    QTest::qWait(10);
    EXPECT_TRUE(Log().empty());

    ProbeView never;
    EXPECT_FALSE(never.PostMessage(WM_COMMAND, ID_PROBE_A));  // no window yet
}

TEST_F(WndTest, DestroyWindowOfAViewRemovesItFromItsDocument)
{
    CDocument doc;
    auto* view = new ProbeView;
    // AddView links both ways, so the view knows its document even before it has a window.
    doc.AddView(view);
    EXPECT_EQ(view->GetDocument(), &doc);
    ASSERT_TRUE(view->Create(nullptr, CRect(0, 0, 100, 100), 1));
    EXPECT_EQ(doc.GetFirstView(), view);
    EXPECT_TRUE(view->DestroyWindow());
    EXPECT_EQ(doc.GetFirstView(), nullptr);  // and the view is deleted (ASan would see a leak)
}

}  // namespace
