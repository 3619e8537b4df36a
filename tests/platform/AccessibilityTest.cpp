// What assistive technology reads of our windows through Qt's accessibility interfaces: a
// window's items as children of their own, the objects that a screen reader's focus events land
// on as the keyboard moves and the cards change (the events themselves reach the real
// accessibility bus only, and are checked end to end), and the roles and names of the frame, the view's edge, the status
// line, the menu items and a dialog's push-like radio buttons and list.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Modal.h"
#include "platform/Resources.h"
#include "platform/Widgets_p.h"
#include "platform/Wnd.h"
#include "res/resource.h"

namespace pt = platform::testing;
using platform::ControlKind;

namespace {

// A window with items, as a table has its piles.
class ItemsWnd : public CWnd {
public:
    std::vector<AccessibleItem> m_items;
    int m_focus = -1;
    std::string m_description = "Press a key";
    std::string GetAccessibleName() const override { return "Board"; }
    std::string GetAccessibleDescription() const override { return m_description; }
    std::vector<AccessibleItem> GetAccessibleItems() const override { return m_items; }
    int GetAccessibleFocusItem() const override { return m_focus; }
};

class AccessibleItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_wnd.m_items = {{"A", "empty", CRect(0, 0, 10, 10), 0},
                         {"B", "two cards", CRect(20, 0, 30, 10), 2},
                         {"C", "one card", CRect(40, 0, 50, 10), 1}};
        ASSERT_TRUE(m_wnd.Create(nullptr, CRect(0, 0, 100, 60), 1));
        QWidget* widget = m_wnd.GetWidget();
        widget->show();
        widget->activateWindow();
        widget->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
        ASSERT_TRUE(widget->hasFocus());
        m_table = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(m_table, nullptr);
        Announce();  // what it reads from the start
    }
    // What the window tells after its paints and keys while a screen reader listens (with none,
    // as here offscreen, the window tells nothing and works nothing out).
    void Announce() { platform::AnnounceClientChanges(static_cast<platform::ClientWidget*>(m_wnd.GetWidget())); }
    QAccessible::Id Id(int item) { return QAccessible::uniqueId(m_table->child(item)); }
    std::string Description(int item) { return m_table->child(item)->text(QAccessible::Description).toStdString(); }

    ItemsWnd m_wnd;
    QAccessibleInterface* m_table = nullptr;
};

}  // namespace

TEST_F(AccessibleItemsTest, TheItemsAreTheWindowsChildrenWithTheirWords)
{
    EXPECT_EQ(m_table->role(), QAccessible::List);
    EXPECT_EQ(m_table->text(QAccessible::Name).toStdString(), "Board");
    EXPECT_EQ(m_table->text(QAccessible::Description).toStdString(), "Press a key");
    ASSERT_EQ(m_table->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* item = m_table->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(), m_wnd.m_items[static_cast<size_t>(i)].name);
        EXPECT_EQ(item->text(QAccessible::Description).toStdString(), m_wnd.m_items[static_cast<size_t>(i)].description);
        EXPECT_EQ(item->parent(), m_table);
        EXPECT_EQ(m_table->indexOfChild(item), i);
        EXPECT_EQ(m_table->child(i), item) << "asked again, the same object";
        EXPECT_TRUE(item->state().focusable);
        EXPECT_FALSE(item->state().focused);
    }
    const QPoint origin = m_wnd.GetWidget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(m_table->child(1)->rect(), QRect(origin + QPoint(20, 0), QSize(10, 10)));
    EXPECT_EQ(m_table->childAt(origin.x() + 45, origin.y() + 5), m_table->child(2));
    EXPECT_EQ(m_table->childAt(origin.x() + 15, origin.y() + 5), nullptr);
    EXPECT_EQ(m_table->child(3), nullptr);

    // Words are read when asked for: a change shows at once.
    m_wnd.m_items[0].description = "ace of clubs";
    EXPECT_EQ(Description(0), "ace of clubs");
    m_wnd.m_focus = 2;
    EXPECT_TRUE(m_table->child(2)->state().focused);
    EXPECT_FALSE(m_table->child(0)->state().focused);
    EXPECT_EQ(m_table->focusChild(), m_table->child(2));
    // Without the keyboard, no item has the focus.
    QWidget outside;
    outside.show();
    outside.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outside));
    EXPECT_FALSE(m_table->child(2)->state().focused);
}

// A screen reader hears a focus event only on an object it has not focused: a change of what lies
// under the keyboard gives that item a new object with the new words and, where the cards went
// elsewhere, the places that gained them. The keyboard moving on, or a change elsewhere, keeps
// the objects as they are.
TEST_F(AccessibleItemsTest, AChangeUnderTheKeyboardIsANewObject)
{
    m_wnd.m_focus = 1;
    Announce();
    const QAccessible::Id a = Id(0), b = Id(1), c = Id(2);

    // Cards taken from B onto C while the keyboard stays on B.
    m_wnd.m_items[1] = {"B", "one card", CRect(20, 0, 30, 10), 1};
    m_wnd.m_items[2] = {"C", "two cards", CRect(40, 0, 50, 10), 2};
    Announce();
    EXPECT_NE(Id(1), b);
    EXPECT_EQ(QAccessible::accessibleInterface(b), nullptr) << "the former object is gone";
    EXPECT_EQ(Id(0), a);
    EXPECT_EQ(Id(2), c) << "a change elsewhere keeps the object";
    EXPECT_EQ(Description(1), "one card; C: two cards");
    EXPECT_TRUE(m_table->child(1)->state().focused);
    EXPECT_EQ(m_table->indexOfChild(m_table->child(1)), 1);
    EXPECT_EQ(m_table->child(1)->parent(), m_table);

    // Nothing changed: nothing renewed.
    const QAccessible::Id renewed = Id(1);
    Announce();
    EXPECT_EQ(Id(1), renewed);

    // The keyboard moves on: the former item reads its own words again, and no object is new.
    m_wnd.m_focus = 2;
    Announce();
    EXPECT_EQ(Description(1), "one card");
    EXPECT_EQ(Id(1), renewed);
    EXPECT_EQ(Id(2), c);

    // Cards onto the item under the keyboard: a new object with its own words only.
    m_wnd.m_items[1] = {"B", "empty", CRect(20, 0, 30, 10), 0};
    m_wnd.m_items[2] = {"C", "three cards", CRect(40, 0, 50, 10), 3};
    Announce();
    EXPECT_NE(Id(2), c);
    EXPECT_EQ(Description(2), "three cards");
    EXPECT_EQ(Id(1), renewed);

    // Without the keyboard on an item, a change renews nothing.
    m_wnd.m_focus = -1;
    Announce();
    const QAccessible::Id last = Id(2);
    m_wnd.m_items[2].description = "four cards";
    Announce();
    EXPECT_EQ(Id(2), last);
    EXPECT_EQ(Description(2), "four cards");
}

// Items that go (a window whose items become fewer) take their objects with them.
TEST_F(AccessibleItemsTest, FewerItemsFewerChildren)
{
    const QAccessible::Id c = Id(2);
    m_wnd.m_items.pop_back();
    Announce();
    EXPECT_EQ(m_table->childCount(), 2);
    EXPECT_EQ(m_table->child(2), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(c), nullptr);
    m_wnd.m_items.clear();
    Announce();
    EXPECT_EQ(m_table->role(), QAccessible::Client) << "without items, a plain client area";
    EXPECT_EQ(m_table->childCount(), 0);
}

// ---- The frame, its menus and its status line ----------------------------------------------------

namespace {

class PlainView : public CView {
public:
    void OnDraw(CDC*) override {}
    DECLARE_DYNCREATE(PlainView)
};
IMPLEMENT_DYNCREATE(PlainView)

const UINT kPanes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};

class StatusFrame : public CFrameWnd {
public:
    CStatusBar m_status;
    int OnCreate()
    {
        if (CFrameWnd::OnCreate() == -1) return -1;
        if (!m_status.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) return -1;
        return m_status.SetIndicators(kPanes, 2) ? 0 : -1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StatusFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

}  // namespace

TEST(AccessibleFrame, TheFrameTheEdgeTheStatusLineAndTheMenuItemsReadAsWhatTheyAre)
{
    CDocument doc;
    auto* frame = new StatusFrame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PlainView);
    context.m_pCurrentDoc = &doc;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, &context));
    frame->SetWindowText("Klondike - Brevanto");

    QAccessibleInterface* window = Accessible(frame->GetWindowWidget());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name).toStdString(), "Klondike - Brevanto");

    // The view's edge is part of the window.
    QWidget* view = frame->GetActiveView()->GetWidget();
    ASSERT_NE(view->parentWidget(), nullptr);
    EXPECT_EQ(Accessible(view->parentWidget())->role(), QAccessible::Pane);
    EXPECT_EQ(Accessible(view)->role(), QAccessible::Client) << "a view without items";

    QAccessibleInterface* status = Accessible(frame->m_status.GetWidget());
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    frame->m_status.SetPaneText(0, "Score: 5");
    ASSERT_GE(status->childCount(), 1);
    EXPECT_EQ(status->child(0)->text(QAccessible::Name).toStdString(), "Score: 5");

    // The Game menu: names without the shortcut, which is the key binding.
    QMenu* game = nullptr;
    for (QAction* a : frame->GetWindowWidget()->findChild<QMenuBar*>()->actions())
        if (a->text() == QLatin1String("&Game")) game = a->menu();
    ASSERT_NE(game, nullptr);
    QAccessibleInterface* menu = Accessible(game);
    struct Item {
        const char* name;
        const char* bindings;  // mnemonic;path;shortcut
    };
    const std::vector<Item> items = {
        {"New game", ";;<Control>n"}, {"", ""}, {"Undo move", "u;;<Control>z"}, {"Auto flip", ""}, {"", ""},
        {"Exit", "x;;<Alt>F4"}};
    ASSERT_EQ(menu->childCount(), static_cast<int>(items.size()));
    for (int i = 0; i < menu->childCount(); ++i) {
        const Item& want = items[static_cast<size_t>(i)];
        QAccessibleInterface* item = menu->child(i);
        EXPECT_EQ(item->role(), *want.name ? QAccessible::MenuItem : QAccessible::Separator) << want.name;
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(), want.name);
        EXPECT_EQ(item->parent(), menu);
        if (!*want.name) continue;
        QAccessibleActionInterface* action = item->actionInterface();
        ASSERT_NE(action, nullptr) << want.name;
        ASSERT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()}) << want.name;
        EXPECT_EQ(action->keyBindingsForAction(QAccessibleActionInterface::pressAction()).join(';').toStdString(),
                  want.bindings);
    }
    frame->DestroyWindow();
}

// ---- Dialogs ----------------------------------------------------------------------------------

namespace {

constexpr UINT kChoiceDlg = 9201, kListDlg = 9202;
constexpr int kFirst = 3101, kSecond = 3102, kList = 3103;

class ChoiceDlg : public CDialog {
public:
    ChoiceDlg() : CDialog(kChoiceDlg) {}
};

class ListDlg : public CDialog {
public:
    ListDlg() : CDialog(kListDlg) {}
    CListCtrl m_list;
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kList, m_list); }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetWindowText("HiScores: Solitaire");
        m_list.ModifyStyle(0, LVS_REPORT | LVS_SINGLESEL);
        m_list.InsertColumn(0, "Pos", LVCFMT_LEFT, 30);
        m_list.InsertColumn(1, "Name       ", LVCFMT_LEFT, 95);
        m_list.InsertItem(0, "1");
        m_list.SetItemText(0, 1, "abc");
        return TRUE;
    }
};

class AccessibleDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        using platform::WS_GROUP;
        using platform::WS_TABSTOP;
        platform::DialogDesc choice;
        choice.id = kChoiceDlg;
        choice.caption = "Choices";
        choice.cx = 99;
        choice.cy = 95;
        const DWORD pushLike = platform::BS_AUTORADIOBUTTON | platform::BS_PUSHLIKE;
        choice.controls = {{ControlKind::RadioButton, kFirst, "1 Type", 27, 13, 48, 14, pushLike | WS_GROUP},
                           {ControlKind::RadioButton, kSecond, "2 Types", 27, 31, 48, 14, pushLike},
                           {ControlKind::DefPushButton, IDOK, "OK", 25, 74, 50, 14, WS_TABSTOP}};
        pt::AddDialogTemplate(choice);
        platform::DialogDesc list;
        list.id = kListDlg;
        list.caption = "Hi Scores";
        list.cx = 186;
        list.cy = 138;
        list.controls = {{ControlKind::ListView, kList, "", 7, 7, 172, 102, WS_TABSTOP | LVS_REPORT},
                         {ControlKind::DefPushButton, IDOK, "OK", 118, 117, 50, 14, WS_TABSTOP}};
        pt::AddDialogTemplate(list);
        pt::InstallModalScript();
    }
    void TearDown() override
    {
        EXPECT_EQ(pt::UnansweredCount(), 0);
        pt::RemoveModalScript();
    }
};

}  // namespace

TEST_F(AccessibleDialog, PushLikeChoicesReadAsRadioButtonsOfOneGroup)
{
    ChoiceDlg dlg;
    pt::AnswerDialog([](CDialog& d) {
        std::vector<QPushButton*> choices;
        for (auto* b : d.GetWidget()->findChildren<QPushButton*>())
            if (b->isCheckable()) choices.push_back(b);
        ASSERT_EQ(choices.size(), 2u);
        choices[0]->click();
        for (QPushButton* b : choices) {
            QAccessibleInterface* iface = Accessible(b);
            EXPECT_EQ(iface->role(), QAccessible::RadioButton) << b->text().toStdString();
            EXPECT_EQ(iface->state().checked, b == choices[0]) << b->text().toStdString();
        }
        choices[1]->click();
        EXPECT_FALSE(Accessible(choices[0])->state().checked) << "one choice excludes the other";
        EXPECT_TRUE(Accessible(choices[1])->state().checked);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(AccessibleDialog, AListWithoutALabelReadsTheCaptionAndItsHeadingsUnpadded)
{
    ListDlg dlg;
    pt::AnswerDialog([](CDialog& d) {
        auto* tree = d.GetWidget()->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        tree->doItemsLayout();  // as when shown
        QAccessibleInterface* list = Accessible(tree);
        EXPECT_EQ(list->text(QAccessible::Name).toStdString(), "HiScores: Solitaire");
        ASSERT_GE(list->childCount(), 4);
        // The headings, then the cells of the first row.
        EXPECT_EQ(list->child(0)->text(QAccessible::Name).toStdString(), "Pos");
        EXPECT_EQ(list->child(1)->text(QAccessible::Name).toStdString(), "Name");
        EXPECT_EQ(list->child(3)->text(QAccessible::Name).toStdString(), "abc");
        EXPECT_EQ(tree->headerItem()->text(1).toStdString(), "Name       ") << "the heading shown stays as it is";
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}
