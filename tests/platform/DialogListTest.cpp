// The report-view list control: its own model of columns and rows, and the list widget of a
// dialog that mirrors it while DDX_Control binds them.
#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

#include "platform/Dialog.h"
#include "platform/Modal.h"
#include "platform/Resources.h"

namespace pt = platform::testing;
using platform::ControlKind;

// No widget is involved here: each answer comes from the list's own columns and rows. The steps
// build on one another, so adding a row or column early on shifts the indexes expected further
// down.
TEST(ListCtrlModel, RowsGoInAtTheirIndexWithTextsAndState)
{
    CListCtrl list;
    EXPECT_EQ(list.InsertColumn(0, "Pos", LVCFMT_LEFT, 30), 0);
    EXPECT_EQ(list.InsertColumn(1, "Name", LVCFMT_LEFT, 95), 1);
    EXPECT_EQ(list.InsertColumn(7, "Score", LVCFMT_LEFT, 50), 2) << "past the end: appended";
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnHeading(1), "Name");
    EXPECT_EQ(list.GetColumnWidth(2), 50);
    EXPECT_GT(list.InsertColumn(3, "Wide heading"), 0);
    EXPECT_GT(list.GetColumnWidth(3), 0) << "no width given: wide enough for the heading";

    EXPECT_EQ(list.InsertItem(0, "b"), 0);
    // Inserting at 0 pushes "b" down to row 1. With two rows present, index 9 is past the end, so
    // "c" lands at 2, while -1 is refused and adds nothing. The loop below therefore reads a, b,
    // c.
    EXPECT_EQ(list.InsertItem(0, "a"), 0);
    EXPECT_EQ(list.InsertItem(9, "c"), 2);
    EXPECT_EQ(list.InsertItem(-1, "x"), -1);
    ASSERT_EQ(list.GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetItemText(i, 0), std::string(1, char('a' + i)));

    EXPECT_TRUE(list.SetItemText(1, 2, "100"));
    EXPECT_EQ(list.GetItemText(1, 2), "100");
    // A cell that was never set reads as empty, and so does a row that does not exist. Writing is
    // stricter: row 3 of three rows and column 4 of four are the first indexes out of range, and
    // both fail.
    EXPECT_EQ(list.GetItemText(1, 1), "");
    EXPECT_FALSE(list.SetItemText(3, 0, "no row"));
    EXPECT_FALSE(list.SetItemText(0, 4, "no column"));
    EXPECT_EQ(list.GetItemText(5, 0), "");

    // In a single-selection list the newly selected row is the only one.
    list.ModifyStyle(0, LVS_REPORT | LVS_SINGLESEL);
    // The last argument is the mask of the bits to change, the one before it their new values; a
    // value of 0 with the mask LVIS_SELECTED thus deselects.
    EXPECT_TRUE(list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_FALSE(list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(list.SetItemState(-1, 0, LVIS_SELECTED));  // every row
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), 0u);

    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetColumnCount(), 4) << "the columns stay";
}

namespace {

// The template and the ListDlg constructor must use the same id, and kList must be the control
// that DDX_Control binds.
constexpr UINT kListDlg = 9102;
constexpr int kList = 3001, kReset = 3002;

void AddListTemplate()
{
    using platform::WS_TABSTOP;
    platform::DialogDesc d;
    d.id = kListDlg;
    d.caption = "Hi Scores";
    d.cx = 186;
    d.cy = 138;
    // The order of the controls matters: the list comes first, so it is the first tab stop and has
    // the focus when the dialog opens.
    d.controls = {
        {ControlKind::ListView, kList, "", 7, 7, 172, 102, WS_TABSTOP | LVS_REPORT},
        {ControlKind::DefPushButton, IDOK, "OK", 118, 117, 50, 14, WS_TABSTOP},
        {ControlKind::PushButton, kReset, "Reset", 25, 117, 50, 14, WS_TABSTOP},
    };
    pt::AddDialogTemplate(d);
}

// The rows are built from m_names and m_newPos at every showing, so a test can change these
// between two DoModal calls and see the result in the next.
class ListDlg : public CDialog {
public:
    ListDlg() : CDialog(kListDlg) {}
    CListCtrl m_list;
    std::vector<std::string> m_names{"Anna", "Bert", "Cor"};
    // A row index counted from 0, unlike the "Pos" text, which counts from 1: the value 1 selects
    // "Bert", shown as position 2.
    int m_newPos = 1;

    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kList, m_list); }
    BOOL OnInitDialog() override
    {
        // The base call comes first, as in MFC, where it runs DoDataExchange and so binds m_list
        // before it is filled.
        CDialog::OnInitDialog();
        m_list.ModifyStyle(0, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS);
        m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        m_list.InsertColumn(0, "Pos", LVCFMT_LEFT, 30);
        m_list.InsertColumn(1, "Name       ", LVCFMT_LEFT, 95);
        m_list.InsertColumn(2, "Time", LVCFMT_LEFT, 50);
        m_list.InsertColumn(3, "Score", LVCFMT_LEFT, 50);
        // Clears rows only, so the four columns just inserted stay and the loop starts at row 0
        // whatever the list held before.
        m_list.DeleteAllItems();
        for (int i = 0; i < static_cast<int>(m_names.size()); ++i) {
            m_list.InsertItem(i, std::to_string(i + 1));
            // The row must exist before it can be selected, but its other texts may follow:
            // setting them leaves the selection alone. For i = 1 the row becomes "2", "Bert",
            // "0:59", "99".
            if (i == m_newPos) m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
            m_list.SetItemText(i, 1, m_names[i]);
            m_list.SetItemText(i, 2, "0:59");
            m_list.SetItemText(i, 3, std::to_string(100 - i));
        }
        return TRUE;
    }
    void OnReset() { m_list.DeleteAllItems(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ListDlg, CDialog)
    ON_COMMAND(kReset, OnReset)
END_MESSAGE_MAP()

class ListDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The template has to be registered before a test opens the dialog that names its id.
        AddListTemplate();
        pt::InstallModalScript();
    }
    void TearDown() override
    {
        // Both counts are read before the script is removed. An answer still pending would mean
        // that its expectations never ran.
        EXPECT_EQ(pt::UnansweredCount(), 0);
        EXPECT_EQ(pt::PendingAnswerCount(), 0);
        pt::RemoveModalScript();
    }
};

}  // namespace

TEST_F(ListDialog, TheListWidgetShowsColumnsRowsStylesAndTheSelectedRow)
{
    ListDlg dlg;
    // Queued now, run while DoModal below has the dialog open. It captures dlg by reference to
    // compare the widget with m_list, and a failed ASSERT leaves only this lambda, not the test.
    pt::AnswerDialog([&](CDialog& d) {
        auto* tree = d.GetWidget()->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(d.GetWidget()->focusWidget(), tree) << "the list is the first tab stop";
        ASSERT_EQ(tree->columnCount(), 4);
        EXPECT_FALSE(tree->isHeaderHidden());
        const char* headings[] = {"Pos", "Name       ", "Time", "Score"};
        const int widths[] = {30, 95, 50, 50};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tree->headerItem()->text(i).toStdString(), headings[i]);
            EXPECT_EQ(tree->columnWidth(i), widths[i]);
        }
        EXPECT_EQ(tree->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(tree->selectionBehavior(), QAbstractItemView::SelectRows);
        // QTreeWidget has no grid setting of its own, so the grid style is read from a dynamic
        // property.
        EXPECT_TRUE(tree->property("gridLines").toBool());
        // OnInitDialog asks for LVS_EDITLABELS, yet the widget is expected to offer no editing in
        // place.
        EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
        ASSERT_EQ(tree->topLevelItemCount(), 3);
        EXPECT_EQ(tree->topLevelItem(2)->text(1), "Cor");
        EXPECT_EQ(tree->topLevelItem(0)->text(3), "100");
        EXPECT_FALSE(tree->topLevelItem(0)->isSelected());
        EXPECT_TRUE(tree->topLevelItem(1)->isSelected());
        // Selected indexes are counted per cell: one row of four columns gives 4.
        EXPECT_EQ(tree->selectionModel()->selectedIndexes().size(), 4) << "the whole row";

        // The user's choice of row is the list's state too.
        tree->setCurrentItem(tree->topLevelItem(2));
        EXPECT_EQ(dlg.m_list.GetItemState(2, LVIS_SELECTED), LVIS_SELECTED);
        EXPECT_EQ(dlg.m_list.GetItemState(1, LVIS_SELECTED), 0u);

        // A row inserted in the middle appears there.
        dlg.m_list.InsertItem(1, "new");
        EXPECT_EQ(tree->topLevelItem(1)->text(0), "new");
        EXPECT_EQ(tree->topLevelItem(2)->text(1), "Bert");

        // The click goes through the message map to OnReset, which empties m_list; the widget must
        // follow.
        d.ClickButton(kReset);
        EXPECT_EQ(tree->topLevelItemCount(), 0);
        EXPECT_EQ(dlg.m_list.GetItemCount(), 0);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Bound no longer: the list keeps working on its own.
    dlg.m_list.InsertItem(0, "after");
    EXPECT_EQ(dlg.m_list.GetItemText(0, 0), "after");
    EXPECT_EQ(dlg.m_list.GetColumnCount(), 4);
}

// A program whose display goes away ends inside a dialog's modal loop, and the dialog object is
// destroyed with its window still open: the derived dialog's list member goes before the
// dialog's own part, takes itself off the dialog's lists, and the window goes with the dialog.
TEST_F(ListDialog, ADialogDestroyedWhileOpenOutlivesItsListMemberSafely)
{
    class OpenListDlg : public ListDlg {
    public:
        // As DoModal up to its loop.
        void Open()
        {
            // The window has to exist before OnInitDialog fills the list, or there would be no
            // widget to mirror the rows. No loop is entered, so the dialog can be destroyed while
            // still open.
            CreateWidget(nullptr);
            OnInitDialog();
        }
    };
    auto dlg = std::make_unique<OpenListDlg>();
    dlg->Open();
    // QPointer becomes null when its widget is destroyed, so it can still be asked after the
    // reset; the plain tree pointer cannot.
    QPointer<QWidget> window = dlg->GetWidget();
    ASSERT_TRUE(window);
    auto* tree = window->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 3) << "the list is bound to the window";
    dlg.reset();
    EXPECT_TRUE(window.isNull()) << "the dialog's window outlived the dialog";
}

// Each showing fills a new list window: the columns are not added twice, and the rows come from
// the data again.
TEST_F(ListDialog, EveryShowingStartsWithAnEmptyList)
{
    ListDlg dlg;
    int columns[2] = {0, 0};
    int rows[2] = {0, 0};
    // Stays -1 if the second showing has no selected row, which the final check would then catch.
    int selected = -1;
    pt::AnswerDialog([&](CDialog& d) {
        auto* tree = d.GetWidget()->findChild<QTreeWidget*>();
        columns[0] = tree->columnCount();
        rows[0] = tree->topLevelItemCount();
    });
    // Answers the second DoModal. Both lambdas only record what they see, and the checks follow
    // once the two showings are over.
    pt::AnswerDialog([&](CDialog& d) {
        auto* tree = d.GetWidget()->findChild<QTreeWidget*>();
        columns[1] = tree->columnCount();
        rows[1] = tree->topLevelItemCount();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->isSelected()) selected = i;
    });
    dlg.DoModal();
    // The fourth name gets index 3, and m_newPos moves there too, so the second showing must have
    // four rows with the last one selected.
    dlg.m_names.push_back("Dirk");
    dlg.m_newPos = 3;
    dlg.DoModal();
    EXPECT_EQ(columns[0], 4);
    EXPECT_EQ(columns[1], 4);
    EXPECT_EQ(dlg.m_list.GetColumnCount(), 4);
    EXPECT_EQ(rows[0], 3);
    EXPECT_EQ(rows[1], 4);
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(dlg.m_list.GetItemText(3, 1), "Dirk") << "readable after the dialog has closed";
}

TEST(ListCtrlStyles, WithoutFullRowOnlyTheFirstColumnIsSelected)
{
    QTreeWidget tree;
    // No dialog template makes this widget, so the test puts the report style on it itself before
    // attaching the list.
    tree.setProperty("brevantoControlStyle", qulonglong(LVS_REPORT));
    CListCtrl list;
    list.Attach(&tree);
    list.ModifyStyle(0, LVS_SINGLESEL);
    list.InsertColumn(0, "A", LVCFMT_LEFT, 40);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 40);
    list.InsertItem(0, "x");
    list.SetItemText(0, 1, "y");
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(tree.selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_FALSE(tree.property("gridLines").toBool());
    EXPECT_EQ(tree.selectionModel()->selectedIndexes().size(), 1);
    // SetExtendedStyle returns the former style, here 0. The row already selected widens from one
    // cell to both without being selected again.
    EXPECT_EQ(list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES), 0u);
    EXPECT_EQ(tree.selectionModel()->selectedIndexes().size(), 2);
    EXPECT_TRUE(tree.property("gridLines").toBool());
    EXPECT_EQ(list.SetExtendedStyle(0), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_FALSE(tree.property("gridLines").toBool());
    list.Detach();
    // After Detach the new row goes into the list alone, and the tree keeps its single row.
    list.InsertItem(1, "unbound");
    EXPECT_EQ(tree.topLevelItemCount(), 1);
}
