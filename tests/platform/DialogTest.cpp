// Dialogs from templates: building, data exchange both ways, the ways a dialog ends, commands of
// its own buttons, modals opened from inside it, and the real modal loop under the offscreen
// platform.
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

#include "platform/App.h"
#include "platform/Dialog.h"
#include "platform/ImageResources.h"
#include "platform/Modal.h"
#include "platform/Resources.h"

namespace pt = platform::testing;
using platform::ControlKind;

namespace {

// DoModal finds a template by number, so AddPromptTemplate and the PromptDlg constructor have to
// use this same id.
constexpr UINT kPromptDlg = 9101;
// The three radio buttons take 2010, 2011 and 2012, and the tests reach them as kFirstRadio plus
// an index. Keep 2011 and 2012 free of other controls.
constexpr int kPrompt = 2001, kName = 2002, kReset = 2003, kFirstRadio = 2010, kPlain = 2020, kMnemonic = 2021;

// Has to run before DoModal of a PromptDlg. The DialogScript fixture calls it in SetUp; the
// RealDialog tests, which have no fixture, call it themselves.
void AddPromptTemplate()
{
    using platform::WS_GROUP, platform::WS_TABSTOP;
    platform::DialogDesc d;
    d.id = kPromptDlg;
    d.caption = "Hi score !";
    d.cx = 186;
    d.cy = 120;
    // The order of this list matters. The edit is the first tab stop and so gets the focus, the
    // prompt is the first label that findChild returns, and "&Reset && more" stands just before
    // Reset, the button its mnemonic leads to. WS_GROUP on the first radio button opens the group
    // and WS_GROUP on the static after the third ends it. BS_PUSHLIKE makes the radio buttons
    // QPushButtons, which is how the tests look them up.
    d.controls = {
        {ControlKind::Static, kPrompt, "Geef je naam ", 7, 7, 172, 19, platform::SS_CENTER | WS_GROUP},
        {ControlKind::Edit, kName, "", 24, 28, 138, 14, WS_TABSTOP | platform::ES_AUTOHSCROLL},
        {ControlKind::RadioButton, kFirstRadio, "1 Type", 24, 46, 48, 14, WS_GROUP | platform::BS_PUSHLIKE},
        {ControlKind::RadioButton, kFirstRadio + 1, "2 Types", 24, 62, 48, 14, platform::BS_PUSHLIKE},
        {ControlKind::RadioButton, kFirstRadio + 2, "4 Types", 24, 78, 48, 14, platform::BS_PUSHLIKE},
        {ControlKind::Static, kPlain, "Fish & Chips", 80, 46, 60, 8, platform::SS_NOPREFIX | WS_GROUP},
        {ControlKind::Static, kMnemonic, "&Reset && more", 80, 54, 60, 8, WS_GROUP},
        {ControlKind::PushButton, kReset, "Reset", 25, 100, 50, 14, WS_TABSTOP},
        {ControlKind::DefPushButton, IDOK, "OK", 118, 100, 50, 14, WS_GROUP | WS_TABSTOP},
    };
    pt::AddDialogTemplate(d);
}

// The members carry the data into the controls and, after OK, back out. The counters record which
// hooks ran and how often, so that a test can check this after DoModal has returned.
class PromptDlg : public CDialog {
public:
    explicit PromptDlg(CWnd* parent = nullptr) : CDialog(kPromptDlg, parent) {}
    std::string m_name;
    std::string m_prompt;
    // Index in the radio group, not a number of suits: 0 is "1 Type", 1 is "2 Types", 2 is "4
    // Types". It reads back as -1 when no button is checked.
    int m_suits = 0;
    int m_resets = 0;
    // Holds the latest answer, since each reset overwrites it; 0 means the question was never
    // answered.
    int m_resetAnswer = 0;
    // Goes up by one for each showing, not for each dialog object.
    int m_initCalls = 0;

    BOOL OnInitDialog() override
    {
        ++m_initCalls;
        return CDialog::OnInitDialog();
    }
    // One function serves both directions, and dx decides which. On opening, the members fill the
    // controls; on OK, the controls fill the members. With m_suits at 1, button 2011 opens
    // checked; if the user then picks 2012, m_suits comes back as 2.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, kName, m_name);
        DDX_Text(dx, kPrompt, m_prompt);
        DDX_Radio(dx, kFirstRadio, m_suits);
    }
    // Opens a modal from inside the dialog's own modal and does not return until the question is
    // answered. The dialog stays open afterwards.
    void OnReset()
    {
        ++m_resets;
        m_resetAnswer = AfxMessageBox("Reset Hi scores??", MB_YESNO);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PromptDlg, CDialog)
    ON_COMMAND(kReset, OnReset)
END_MESSAGE_MAP()

template <typename W>
W* Widget(CDialog& dlg, const QString& text)
{
    // Searches all descendants and returns the first match, or null. The text is compared as
    // stored, so a mnemonic label has to be asked for with its ampersands, as in "&Reset && more".
    for (W* w : dlg.GetWidget()->findChildren<W*>()) {
        // A widget type that is neither a button nor exactly QLabel drops out of both branches,
        // and the result is null for every text.
        if constexpr (std::is_base_of_v<QAbstractButton, W>) {
            if (w->text() == text) return w;
        } else if constexpr (std::is_same_v<W, QLabel>) {
            if (w->text() == text) return w;
        }
    }
    return nullptr;
}

// With the modal script installed, DoModal runs the next queued answer instead of waiting for a
// user. Answers therefore have to be queued before DoModal is called.
class DialogScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddPromptTemplate();
        pt::InstallModalScript();
    }
    void TearDown() override
    {
        // Catches answers that were queued but never used, for example because an expected modal
        // did not open. The opposite case, a modal without an answer, is counted by
        // UnansweredCount.
        EXPECT_EQ(pt::PendingAnswerCount(), 0);
        pt::RemoveModalScript();
    }
};

}  // namespace

TEST_F(DialogScript, DataGoesIntoTheControlsAndOkReadsThemBack)
{
    PromptDlg dlg;
    dlg.m_name = "Anna";
    dlg.m_prompt = "Je staat op plaats 1 in de HiScore lijst!!\nGeef je naam:";
    dlg.m_suits = 1;
    std::vector<std::string> seen;
    bool focusOnName = false;
    // The callback is stored here and runs inside DoModal below, so the locals it captures by
    // reference have to live until then.
    pt::AnswerDialog([&](CDialog& d) {
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.GetDlgItemText(kName), "Anna");
        EXPECT_TRUE(Widget<QPushButton>(d, "2 Types")->isChecked());
        focusOnName = d.GetWidget()->focusWidget() == d.GetWidget()->findChild<QLineEdit*>();
        // Taken before the edits below, so it holds what the members put into the controls.
        seen = d.ShownTexts();
        d.SetDlgItemText(kName, "Zoë van Dijk");
        Widget<QPushButton>(d, "4 Types")->click();
        d.ClickButton(IDOK);
        // ClickButton ends the dialog at once: it is already closed while the callback is still
        // running.
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);

    EXPECT_EQ(dlg.m_name, "Zoë van Dijk");
    EXPECT_EQ(dlg.m_suits, 2);
    EXPECT_TRUE(focusOnName) << "the first tab stop, after the static prompt, has the focus";
    // The caption comes first, then the static texts in template order; the texts of the edit and
    // the buttons are not among them. The prompt is the member's text, which has replaced the
    // template's "Geef je naam ".
    const std::vector<std::string> texts{"Hi score !", dlg.m_prompt, "Fish & Chips", "&Reset && more"};
    EXPECT_EQ(seen, texts);
    ASSERT_EQ(pt::ShownModals().size(), 1u);
    const auto& shown = pt::ShownModals()[0];
    EXPECT_EQ(shown.kind, pt::ShownModal::Kind::Dialog);
    EXPECT_EQ(shown.caption, "Hi score !");
    // The record keeps the caption in a field of its own, hence the start at the second text.
    EXPECT_EQ(shown.texts, std::vector<std::string>(texts.begin() + 1, texts.end()));
    EXPECT_EQ(shown.type, kPromptDlg);
    EXPECT_EQ(pt::UnansweredCount(), 0);
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_EQ(dlg.GetWidget(), nullptr);
    EXPECT_TRUE(dlg.ShownTexts().empty());
}

// Every way out but OK leaves the members as they were: the controls are not read.
TEST_F(DialogScript, CancelEscapeAndAnUnfinishedScriptDoNotReadTheControls)
{
    struct Case {
        const char* how;
        std::function<void(CDialog&)> close;
    };
    // The template has no IDCANCEL button, so the first case shows that ClickButton(IDCANCEL) ends
    // the dialog without one. The last case does nothing, and DoModal still has to return
    // IDCANCEL.
    const Case cases[] = {
        {"Cancel", [](CDialog& d) { d.ClickButton(IDCANCEL); }},
        {"Escape", [](CDialog& d) { QTest::keyClick(d.GetWidget()->focusWidget(), Qt::Key_Escape); }},
        {"reject", [](CDialog& d) { static_cast<QDialog*>(d.GetWidget())->reject(); }},
        {"left open", [](CDialog&) {}},
    };
    for (const Case& c : cases) {
        PromptDlg dlg;
        dlg.m_name = "Anna";
        dlg.m_suits = 0;
        bool open = false;
        pt::AnswerDialog([&](CDialog& d) {
            d.SetDlgItemText(kName, "Bert");
            Widget<QPushButton>(d, "2 Types")->click();
            c.close(d);
            // Has to be read inside the callback, because after DoModal the dialog is closed in
            // every case.
            open = d.IsOpen();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.how;
        EXPECT_EQ(dlg.m_name, "Anna") << c.how;
        EXPECT_EQ(dlg.m_suits, 0) << c.how;
        EXPECT_EQ(open, std::string(c.how) == "left open") << c.how;
    }
    EXPECT_EQ(pt::UnansweredCount(), 0);

    // A dialog with no answer in the script is counted and ends as with Escape.
    PromptDlg dlg;
    dlg.m_name = "Anna";
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(pt::UnansweredCount(), 1);
    // Even without an answer the dialog is built and initialised before it is cancelled.
    EXPECT_EQ(dlg.m_initCalls, 1);
}

TEST_F(DialogScript, OwnButtonsReachTheMessageMapAndNestedModalsTakeTheNextAnswers)
{
    PromptDlg dlg;
    pt::AnswerDialog([](CDialog& d) {
        d.ClickButton(kReset);                  // No
        Widget<QPushButton>(d, "Reset")->click();  // Yes, through the real button
        EXPECT_TRUE(d.IsOpen()) << "a command of its own does not end the dialog";
        d.ClickButton(IDOK);
    });
    // These two are used up while the dialog's callback is still running: the first click on Reset
    // takes IDNO, the second takes IDYES, so m_resetAnswer ends as IDYES.
    pt::AnswerMessageBox(IDNO);
    pt::AnswerMessageBox(IDYES);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_resets, 2);
    EXPECT_EQ(dlg.m_resetAnswer, IDYES);
    const auto& shown = pt::ShownModals();
    // Modals are recorded in the order they open, so the dialog comes before the two questions
    // asked from inside it.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, pt::ShownModal::Kind::Dialog);
    EXPECT_EQ(shown[1].kind, pt::ShownModal::Kind::MessageBox);
    EXPECT_EQ(shown[2].texts, std::vector<std::string>{"Reset Hi scores??"});
    EXPECT_EQ(pt::UnansweredCount(), 0);
}

// The dialog object is shown many times; each showing starts from the template.
TEST_F(DialogScript, EachShowingBuildsTheDialogAnew)
{
    PromptDlg dlg;
    // This callback leaves the dialog open, which ends it as a cancel. "changed" is therefore not
    // read into m_prompt, and the second showing starts from the empty member.
    pt::AnswerDialog([](CDialog& d) {
        d.SetDlgItemText(kPrompt, "changed");
        static_cast<QWidget*>(d.GetWidget())->setWindowTitle("other caption");
    });
    std::vector<std::string> second;
    pt::AnswerDialog([&](CDialog& d) { second = d.ShownTexts(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ(second[0], "Hi score !");
    EXPECT_EQ(second[1], "") << "the prompt member, empty, went into the control again";
    EXPECT_EQ(dlg.m_initCalls, 2);
}

// The hi-score list replaces its template's caption while it opens.
TEST_F(DialogScript, ACaptionSetWhileOpeningIsTheOneShownAndRecorded)
{
    struct TitledDlg : PromptDlg {
        BOOL OnInitDialog() override
        {
            PromptDlg::OnInitDialog();
            // Comes after the base call and before the dialog is shown, so both the script's
            // callback and the record have to see this caption and not the template's.
            SetWindowText("Klondike");
            return TRUE;
        }
    } dlg;
    std::string caption;
    pt::AnswerDialog([&](CDialog& d) { caption = d.GetWidget()->windowTitle().toStdString(); });
    dlg.DoModal();
    EXPECT_EQ(caption, "Klondike");
    ASSERT_EQ(pt::ShownModals().size(), 1u);
    EXPECT_EQ(pt::ShownModals()[0].caption, "Klondike");
}

TEST_F(DialogScript, ControlsArePlacedInDialogUnitsOfTheDialogFont)
{
    PromptDlg dlg;
    pt::AnswerDialog([](CDialog& d) {
        QWidget* w = d.GetWidget();
        EXPECT_EQ(w->font().pointSize(), 8);
        const QFontMetrics fm(w->font());
        // Base units: the average width of the Latin letters, and the line height.
        const int letters = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // Integer arithmetic that rounds the average of the 52 letters to the nearest pixel. A
        // width of 290 gives 290 / 26 = 11, plus 1 is 12, halved is 6; a width of 280 gives 10, 11
        // and then 5. With a base of 6 the dialog is 186 * 6 / 4 = 279 pixels wide.
        const double baseX = (letters / 26 + 1) / 2;
        const double baseY = fm.height();
        // Horizontal units are quarters of the base width and vertical ones eighths of the line
        // height. The tolerance of one pixel allows for rounding.
        EXPECT_NEAR(w->width(), 186 * baseX / 4, 1);
        EXPECT_NEAR(w->height(), 120 * baseY / 8, 1);
        EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "a template dialog has a fixed size";
        const QRect edit = w->findChild<QLineEdit*>()->geometry();
        EXPECT_NEAR(edit.x(), 24 * baseX / 4, 1);
        EXPECT_NEAR(edit.y(), 28 * baseY / 8, 1);
        EXPECT_NEAR(edit.width(), 138 * baseX / 4, 1);
        EXPECT_NEAR(edit.height(), 14 * baseY / 8, 1);
        // Controls that meet in dialog units meet in pixels.
        EXPECT_EQ(Widget<QLabel>(d, "Fish & Chips")->geometry().bottom() + 1,
                  Widget<QLabel>(d, "&Reset && more")->geometry().top());
    });
    dlg.DoModal();
}

TEST_F(DialogScript, StaticTextsShowMnemonicsUnlessTheyAreLiteral)
{
    PromptDlg dlg;
    pt::AnswerDialog([](CDialog& d) {
        QLabel* plain = Widget<QLabel>(d, "Fish & Chips");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->buddy(), nullptr) << "shown as it is";
        QLabel* mnemonic = Widget<QLabel>(d, "&Reset && more");
        ASSERT_NE(mnemonic, nullptr);
        EXPECT_EQ(mnemonic->buddy(), Widget<QPushButton>(d, "Reset")) << "its letter focuses the next control";
        // A label without a buddy draws "&" as it stands, so this one is as wide as the mnemonic
        // label should look. Font and word wrap have to match, since both affect the size hint.
        QLabel shownAs("Reset & more");
        shownAs.setFont(mnemonic->font());
        shownAs.setWordWrap(true);
        EXPECT_EQ(mnemonic->sizeHint().width(), shownAs.sizeHint().width()) << "\"&&\" shows one \"&\"";
        // The same text with its "&" swallowed, which is why it has two spaces. A plain label that
        // is wider than this must be drawing the "&".
        QLabel withoutAmpersand("Fish  Chips");
        withoutAmpersand.setFont(plain->font());
        withoutAmpersand.setWordWrap(true);
        EXPECT_GT(plain->sizeHint().width(), withoutAmpersand.sizeHint().width()) << "the \"&\" is shown";
        // Centred prompt, wrapping like the window system's static text.
        QLabel* prompt = d.GetWidget()->findChild<QLabel*>();
        EXPECT_TRUE(prompt->alignment() & Qt::AlignHCenter);
        EXPECT_TRUE(plain->alignment() & Qt::AlignLeft);
        // "\n" breaks the line.
        d.SetDlgItemText(kPrompt, "first\nsecond");
        EXPECT_EQ(d.GetDlgItemText(kPrompt), "first\nsecond");
        // More than one and a half line heights means the text takes two lines.
        EXPECT_GT(prompt->sizeHint().height(), QFontMetrics(prompt->font()).height() * 3 / 2);
    });
    dlg.DoModal();
}

TEST_F(DialogScript, RadioValueOutsideTheGroupChecksNoneAndReadsAsMinusOne)
{
    PromptDlg dlg;
    dlg.m_suits = 7;
    // Starts at a value no count can give, so a callback that never ran is not mistaken for "none
    // checked".
    int checked = -2;
    pt::AnswerDialog([&](CDialog& d) {
        checked = 0;
        for (auto* b : d.GetWidget()->findChildren<QPushButton*>())
            if (b->isChecked()) ++checked;
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(dlg.m_suits, -1);
}

// The script presses a radio button as the mouse does: it becomes the group's only choice.
TEST_F(DialogScript, ClickingARadioButtonMakesItTheGroupsChoice)
{
    PromptDlg dlg;
    std::vector<int> checked;
    pt::AnswerDialog([&](CDialog& d) {
        // The second click has to release the first button. The vector gets one entry per checked
        // button, 1 for "2 Types" and 0 for any other, so {1} means that "2 Types" alone is
        // checked.
        d.ClickButton(kFirstRadio + 2);
        d.ClickButton(kFirstRadio + 1);
        for (auto* b : d.GetWidget()->findChildren<QPushButton*>())
            if (b->isChecked()) checked.push_back(b->text() == "2 Types" ? 1 : 0);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(checked, std::vector<int>{1});
    EXPECT_EQ(dlg.m_suits, 1);
}

// The script is installed so that a dialog opened by mistake would be recorded and ended instead
// of waiting for a user.
TEST(Dialog, WithoutATemplateDoModalFails)
{
    pt::InstallModalScript();
    CDialog dlg(9999);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(pt::ShownModals().empty());
    pt::RemoveModalScript();
}

namespace {

// Runs act on the dialog once its real modal loop runs.
void OnceOpen(std::function<void(QDialog*)> act)
{
    // The timer fires once an event loop runs, which is the one inside DoModal, so OnceOpen has to
    // be called before DoModal. The action is captured by value because OnceOpen has returned by
    // then.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog open";
            // Ends the unexpected modal, as its loop would otherwise keep the test waiting.
            if (modal) modal->close();
            return;
        }
        act(dialog);
    });
}

}  // namespace

// Without a script the dialog is shown for real and its modal loop ends by keys.
TEST(RealDialog, EscapeCancelsAndEnterOnTheNameConfirmsIt)
{
    // A script left installed by an earlier test would answer the dialog, and the real loop would
    // never run.
    ASSERT_FALSE(pt::ModalScriptInstalled());
    AddPromptTemplate();
    PromptDlg dlg;
    dlg.m_name = "Anna";
    bool shown = false;
    OnceOpen([&](QDialog* d) {
        shown = d->isVisible();
        QTest::keyClicks(d->focusWidget(), "Bert");
        QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dlg.m_name, "Anna");

    // The same object is shown again. The cancel left m_name at "Anna", so the edit opens with
    // that name, and the result is exactly "Bert" because typing replaces the selection.
    OnceOpen([](QDialog* d) {
        QWidget* edit = d->focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(edit));
        EXPECT_TRUE(static_cast<QLineEdit*>(edit)->hasSelectedText()) << "the old name is selected, typing replaces it";
        QTest::keyClicks(edit, "Bert");
        QTest::keyClick(edit, Qt::Key_Return);  // the default button answers Enter
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "Bert");
    EXPECT_FALSE(dlg.IsOpen());
}

TEST(RealDialog, TheCloseBoxCancels)
{
    AddPromptTemplate();
    PromptDlg dlg;
    dlg.m_name = "Anna";
    OnceOpen([](QDialog* d) {
        QTest::keyClicks(d->focusWidget(), "Bert");
        d->close();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_name, "Anna");
}

namespace {

class OwnerView : public CView {
public:
    void OnDraw(CDC*) override {}
};

}  // namespace

// Closing a modal hands the keyboard back to the window beneath it: a question to the dialog it
// was asked from, the dialog to its owner, whose accelerators then work without a click first.
// The window system alone does this only where a window manager runs.
TEST(RealDialog, ClosingHandsTheKeyboardBackToTheWindowBeneath)
{
    AddPromptTemplate();
    OwnerView owner;
    ASSERT_TRUE(owner.Create(nullptr, CRect(0, 0, 300, 200), 1));
    owner.ShowWindow(TRUE);
    QWidget* ownerWindow = owner.GetWidget()->window();
    // The owner has to be active before the dialog opens; otherwise the check at the end would not
    // show that activation came back to it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(ownerWindow));

    PromptDlg dlg(&owner);
    bool questionShown = false;
    bool dialogActiveAgain = false;
    OnceOpen([&](QDialog* d) {
        // Queued before the click on Reset, because ClickButton does not return until the question
        // is closed. The timer fires in the message box's own loop and answers it there.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            questionShown = box != nullptr;
            if (box) box->button(QMessageBox::No)->click();
        });
        dlg.ClickButton(kReset);
        // Activation arrives through events, so it is waited for, up to a second. Escape is sent
        // after that, to end the dialog itself.
        dialogActiveAgain = QTest::qWaitForWindowActive(d, 1000);
        QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(questionShown);
    EXPECT_EQ(dlg.m_resetAnswer, IDNO);
    EXPECT_TRUE(dialogActiveAgain);
    EXPECT_TRUE(QTest::qWaitForWindowActive(ownerWindow, 1000));
    EXPECT_EQ(QApplication::activeWindow(), ownerWindow);
}

// The program's own About box: its template marks no tab stop, so the first control that can
// take the focus, OK, has it and answers Enter.
TEST(AboutBox, ShowsItsTextsAndIconAndClosesWithEnter)
{
    const platform::DialogDesc* desc = platform::FindDialog(100);  // IDD_ABOUTBOX
    ASSERT_NE(desc, nullptr);
    // Built from the template in the order ShownTexts uses: caption first, then the static texts.
    std::vector<std::string> expected{desc->caption};
    for (const auto& c : desc->controls)
        if (c.kind == ControlKind::Static) expected.push_back(c.text);

    CDialog dlg(100);
    std::vector<std::string> texts;
    bool okHasFocus = false;
    bool iconShown = false;
    OnceOpen([&](QDialog* d) {
        // Read while the dialog is open, since ShownTexts is empty once it has closed.
        texts = dlg.ShownTexts();
        auto* ok = qobject_cast<QPushButton*>(d->focusWidget());
        okHasFocus = ok && ok->text() == "OK";
        for (QLabel* l : d->findChildren<QLabel*>())
            if (!l->pixmap().isNull()) iconShown = l->pixmap().deviceIndependentSize().toSize() == QSize(32, 32);
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(texts, expected);
    // Fixes the caption itself; the comparison above takes it from the template and would follow
    // any change made there.
    EXPECT_EQ(texts.front(), "About Brevanto");
    EXPECT_TRUE(okHasFocus);
    QImage icon;
    ASSERT_TRUE(platform::LoadImageResource("IDR_MAINFRAME", &icon));
    EXPECT_TRUE(iconShown);
}
