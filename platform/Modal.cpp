// Modal interaction: the message box, and the script that tests install to answer message boxes,
// dialogs and the file dialog in order.
#include "platform/Modal.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QString>

#include <deque>

#include "platform/App.h"
#include "platform/Dialog.h"
#include "platform/Resources.h"

namespace {

using platform::testing::ShownModal;

struct Answer {
    ShownModal::Kind kind;
    int answer = 0;
    std::function<void(CDialog&)> action;
    std::string path;
};

struct Script {
    bool installed = false;
    std::deque<Answer> answers;
    std::vector<ShownModal> shown;
    int unanswered = 0;
};

Script& TheScript()
{
    static Script script;
    return script;
}

// The answer meant for a modal of this kind, when the next one in the script is. A mismatched
// answer stays in place for the modal it was written for.
bool TakeAnswer(ShownModal::Kind kind, Answer* out)
{
    Script& s = TheScript();
    if (s.answers.empty() || s.answers.front().kind != kind) {
        ++s.unanswered;
        return false;
    }
    *out = std::move(s.answers.front());
    s.answers.pop_front();
    return true;
}

}  // namespace

namespace platform::testing {

void InstallModalScript()
{
    Script& s = TheScript();
    s.installed = true;
    s.answers.clear();
    s.shown.clear();
    s.unanswered = 0;
}

void RemoveModalScript()
{
    Script& s = TheScript();
    s.installed = false;
    s.answers.clear();
}

bool ModalScriptInstalled() { return TheScript().installed; }

void AnswerMessageBox(int answer) { TheScript().answers.push_back({ShownModal::Kind::MessageBox, answer, {}, {}}); }

void AnswerDialog(std::function<void(CDialog&)> action)
{
    TheScript().answers.push_back({ShownModal::Kind::Dialog, 0, std::move(action), {}});
}

void AnswerFileDialog(const std::string& path)
{
    TheScript().answers.push_back({ShownModal::Kind::FileDialog, 0, {}, path});
}

const std::vector<ShownModal>& ShownModals() { return TheScript().shown; }
void ClearShownModals() { TheScript().shown.clear(); }
int UnansweredCount() { return TheScript().unanswered; }
int PendingAnswerCount() { return static_cast<int>(TheScript().answers.size()); }

}  // namespace platform::testing

namespace platform {

bool ModalWindowOpen() { return QApplication::activeModalWidget() != nullptr; }

ScriptedAnswer ScriptMessageBox(const std::string& caption, const std::string& text, unsigned type)
{
    Script& s = TheScript();
    if (!s.installed) return {};
    s.shown.push_back({ShownModal::Kind::MessageBox, caption, {text}, type});
    const int fallback = type == MB_YESNO ? IDNO : IDOK;
    Answer a;
    if (!TakeAnswer(ShownModal::Kind::MessageBox, &a)) return {true, fallback};
    // A box can only give the answers of its own buttons; anything else is a faulty script.
    const bool fits = type == MB_YESNO ? (a.answer == IDYES || a.answer == IDNO) : a.answer == IDOK;
    if (!fits) {
        ++s.unanswered;
        return {true, fallback};
    }
    return {true, a.answer};
}

bool ScriptDialog(CDialog& dlg)
{
    Script& s = TheScript();
    if (!s.installed) return false;
    std::vector<std::string> texts = dlg.ShownTexts();
    ShownModal shown{ShownModal::Kind::Dialog, {}, {}, dlg.GetTemplateId()};
    if (!texts.empty()) {
        shown.caption = texts.front();
        shown.texts.assign(texts.begin() + 1, texts.end());
    }
    s.shown.push_back(std::move(shown));
    Answer a;
    if (TakeAnswer(ShownModal::Kind::Dialog, &a) && a.action) a.action(dlg);
    // What the action left open ends as with Escape.
    if (dlg.IsOpen()) dlg.OnCancel();
    return true;
}

ScriptedAnswer ScriptFileDialog(const std::string& caption, std::string* path)
{
    Script& s = TheScript();
    if (!s.installed) return {};
    s.shown.push_back({ShownModal::Kind::FileDialog, caption, {}, 0});
    Answer a;
    std::string chosen;
    if (TakeAnswer(ShownModal::Kind::FileDialog, &a)) chosen = a.path;
    if (path) *path = chosen;
    return {true, chosen.empty() ? IDCANCEL : IDOK};
}

void ActivateAfterModal(QWidget* owner)
{
    QWidget* next = QApplication::activeModalWidget();
    if (!next && owner) next = owner->window();
    if (!next || !next->isVisible()) return;
    next->activateWindow();
    // The system's keyboard focus may be on that window already (it was moved there while the
    // modal was open): then the request changes nothing there and no focus event comes back, and
    // without an active window the accelerators stay dead. The window is taken as active here.
    QWidget* active = QApplication::activeWindow();
    if (!active || !active->isVisible()) QApplication::setActiveWindow(next);
}

}  // namespace platform

namespace {

// A Yes/No question has no way out but its two buttons: Escape and closing the window do nothing,
// and the window has no close button.
class QuestionGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Buttons carry their text only, as on the desktop (some styles give Yes and No coloured
// icons), and the box has room for a line of text however short its message, so that a one-line
// message does not come up cramped around its buttons.
void FitLook(QMessageBox& box)
{
    for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int comfortable = 40 * QFontMetrics(box.font()).averageCharWidth();
        grid->addItem(new QSpacerItem(comfortable, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
}

std::string ApplicationName()
{
    if (CWinApp* app = AfxGetApp(); app && !app->m_pszAppName.empty()) return app->m_pszAppName;
    if (const std::string* title = platform::FindString(AFX_IDS_APP_TITLE)) return *title;
    return {};
}

QWidget* MainWidget()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->GetWidget() : nullptr;
}

}  // namespace

int AfxMessageBox(const std::string& text, UINT type)
{
    const std::string caption = ApplicationName();
    AfxCancelMouseHolder();
    if (const platform::ScriptedAnswer s = platform::ScriptMessageBox(caption, text, type); s.scripted)
        return s.answer;

    QMessageBox box(MainWidget());
    box.setWindowTitle(QString::fromStdString(caption));
    box.setTextFormat(Qt::PlainText);  // "\n" breaks lines; nothing is read as markup
    box.setText(QString::fromStdString(text));
    // The framework's rule for a box that names no icon of its own: a question gets the question
    // mark, a box with only OK tells of a problem and gets the warning sign.
    box.setIcon(type == MB_YESNO ? QMessageBox::Question : QMessageBox::Warning);
    if (type == MB_YESNO) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        box.addButton(QMessageBox::No);
        box.setDefaultButton(yes);
        FitLook(box);
        box.setWindowFlags((box.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                           ~Qt::WindowCloseButtonHint);
        QuestionGuard* guard = new QuestionGuard(&box);
        box.installEventFilter(guard);
        box.exec();
        platform::ActivateAfterModal(MainWidget());
        return box.clickedButton() == yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    FitLook(box);
    box.exec();
    platform::ActivateAfterModal(MainWidget());
    return IDOK;
}
