// The modal test seam and the message box: scripted answers in order, what was shown, modals that
// found no answer, and the real message box under the offscreen platform.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/Modal.h"

namespace pt = platform::testing;
using Kind = pt::ShownModal::Kind;

namespace {

class ModalScript : public ::testing::Test {
protected:
    void SetUp() override { pt::InstallModalScript(); }
    void TearDown() override { pt::RemoveModalScript(); }
};

}  // namespace

TEST_F(ModalScript, MessageBoxesTakeTheAnswersInOrderAndAreRecorded)
{
    pt::AnswerMessageBox(IDNO);
    pt::AnswerMessageBox(IDOK);
    pt::AnswerMessageBox(IDYES);
    EXPECT_EQ(pt::PendingAnswerCount(), 3);

    EXPECT_EQ(AfxMessageBox("Start new game?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("You did it!\nSecond line"), IDOK);
    EXPECT_EQ(AfxMessageBox("Reset Hi scores??", MB_YESNO), IDYES);

    EXPECT_EQ(pt::PendingAnswerCount(), 0);
    EXPECT_EQ(pt::UnansweredCount(), 0);
    const auto& shown = pt::ShownModals();
    ASSERT_EQ(shown.size(), 3u);
    struct Expected { const char* text; unsigned type; };
    const Expected expected[] = {
        {"Start new game?", MB_YESNO}, {"You did it!\nSecond line", MB_OK}, {"Reset Hi scores??", MB_YESNO}};
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].kind, Kind::MessageBox);
        EXPECT_EQ(shown[i].caption, "Brevanto");
        EXPECT_EQ(shown[i].texts, std::vector<std::string>{expected[i].text});
        EXPECT_EQ(shown[i].type, expected[i].type);
    }
    pt::ClearShownModals();
    EXPECT_TRUE(pt::ShownModals().empty());
}

// A modal that the script did not foresee still gets an answer, so the code under test goes on,
// but it is counted for the test to fail on.
TEST_F(ModalScript, ModalsWithoutAFittingAnswerAreCountedAndGetTheSafeAnswer)
{
    EXPECT_EQ(AfxMessageBox("Start new game?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("can't write scores!"), IDOK);
    EXPECT_EQ(pt::UnansweredCount(), 2);

    // An answer of another kind is left for the modal it was written for.
    pt::AnswerFileDialog("/tmp/x.brv");
    EXPECT_EQ(AfxMessageBox("Start new game?", MB_YESNO), IDNO);
    EXPECT_EQ(pt::UnansweredCount(), 3);
    EXPECT_EQ(pt::PendingAnswerCount(), 1);
    std::string path;
    EXPECT_EQ(platform::ScriptFileDialog("Save As", &path).answer, IDOK);
    EXPECT_EQ(path, "/tmp/x.brv");

    // An answer that the box has no button for is a faulty script.
    pt::AnswerMessageBox(IDYES);
    EXPECT_EQ(AfxMessageBox("OK only"), IDOK);
    pt::AnswerMessageBox(IDOK);
    EXPECT_EQ(AfxMessageBox("Yes or no", MB_YESNO), IDNO);
    EXPECT_EQ(pt::UnansweredCount(), 5);
    EXPECT_EQ(pt::ShownModals().size(), 6u);

    // Installing again starts afresh.
    pt::InstallModalScript();
    EXPECT_EQ(pt::UnansweredCount(), 0);
    EXPECT_TRUE(pt::ShownModals().empty());
}

TEST_F(ModalScript, FileDialogAnswersAPathOrCancel)
{
    pt::AnswerFileDialog("/tmp/game.brv");
    pt::AnswerFileDialog("");
    std::string path = "old";
    platform::ScriptedAnswer a = platform::ScriptFileDialog("Open", &path);
    EXPECT_TRUE(a.scripted);
    EXPECT_EQ(a.answer, IDOK);
    EXPECT_EQ(path, "/tmp/game.brv");
    a = platform::ScriptFileDialog("Save As", &path);
    EXPECT_EQ(a.answer, IDCANCEL);
    EXPECT_EQ(path, "");
    path = "old";
    a = platform::ScriptFileDialog("Open", &path);
    EXPECT_EQ(a.answer, IDCANCEL);
    EXPECT_EQ(path, "");
    EXPECT_EQ(pt::UnansweredCount(), 1);
    ASSERT_EQ(pt::ShownModals().size(), 3u);
    EXPECT_EQ(pt::ShownModals()[1].kind, Kind::FileDialog);
    EXPECT_EQ(pt::ShownModals()[1].caption, "Save As");
}

TEST(ModalSeam, WithoutAScriptNothingIsScriptedOrRecorded)
{
    ASSERT_FALSE(pt::ModalScriptInstalled());
    pt::ClearShownModals();
    EXPECT_FALSE(platform::ScriptMessageBox("Brevanto", "text", MB_OK).scripted);
    std::string path = "kept";
    EXPECT_FALSE(platform::ScriptFileDialog("Open", &path).scripted);
    EXPECT_EQ(path, "kept");
    EXPECT_TRUE(pt::ShownModals().empty());
}

namespace {

// Runs check on the message box once it is open and the modal loop runs.
void OnceOpen(std::function<void(QMessageBox*)> check)
{
    QTimer::singleShot(0, [check] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "no message box open";
            if (modal) modal->close();
            return;
        }
        check(box);
    });
}

}  // namespace

TEST(RealMessageBox, OkBoxShowsTheTextAndAnswersOk)
{
    ASSERT_FALSE(pt::ModalScriptInstalled());
    QString caption, text;
    OnceOpen([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(AfxMessageBox("You did it!\nWell done"), IDOK);
    EXPECT_EQ(caption, "Brevanto");
    EXPECT_EQ(text, "You did it!\nWell done");
}

// Every box looks like one of the desktop's own: the standard icon of its kind (a question asks,
// an OK box warns), buttons with their text only, and room for a line of text however short the
// message is.
TEST(RealMessageBox, BoxesShowTheIconOfTheirKindPlainButtonsAndAComfortableWidth)
{
    struct Case {
        const char* text;
        UINT type;
        QMessageBox::Icon icon;
        int buttons;
        int answer;
    };
    const Case cases[] = {
        {"can't write scores!", MB_OK, QMessageBox::Warning, 1, IDOK},
        {"Reset Hi scores??", MB_YESNO, QMessageBox::Question, 2, IDNO},
    };
    for (const Case& c : cases) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0, decorated = 0, width = 0, comfortable = 0;
        OnceOpen([&](QMessageBox* box) {
            icon = box->icon();
            for (QAbstractButton* b : box->buttons()) {
                ++buttons;
                if (!b->icon().isNull()) ++decorated;
            }
            width = box->width();
            comfortable = 40 * QFontMetrics(box->font()).averageCharWidth();
            (c.type == MB_YESNO ? box->button(QMessageBox::No) : box->button(QMessageBox::Ok))->click();
        });
        EXPECT_EQ(AfxMessageBox(c.text, c.type), c.answer) << c.text;
        EXPECT_EQ(icon, c.icon) << c.text;
        EXPECT_EQ(buttons, c.buttons) << c.text;
        EXPECT_EQ(decorated, 0) << c.text << ": buttons with icons";
        EXPECT_GE(width, comfortable) << c.text << ": a cramped box";
    }
}

// Yes and No are the only ways out of a question: Escape and the close request do nothing.
TEST(RealMessageBox, YesNoBoxIgnoresEscapeAndCloseAndAnswersTheButton)
{
    bool stillOpen = false;
    bool closeButton = true;
    OnceOpen([&](QMessageBox* box) {
        closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        stillOpen = box->isVisible();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(AfxMessageBox("Reset Hi scores??", MB_YESNO), IDNO);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(closeButton);

    OnceOpen([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });  // Yes is the default
    EXPECT_EQ(AfxMessageBox("Start new game?", MB_YESNO), IDYES);
}
