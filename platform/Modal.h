#pragma once
// Modal interaction: message boxes, modal dialogs and the file dialog. A test installs a script
// to answer them in order and reads back every text that was shown; the program itself never
// uses the script.
#include <functional>
#include <string>
#include <vector>

class CDialog;
class QWidget;

namespace platform::testing {

struct ShownModal {
    enum class Kind { MessageBox, Dialog, FileDialog };
    Kind kind;
    std::string caption;             // the message box's or dialog's caption
    std::vector<std::string> texts;  // a message box: its text; a dialog: its static texts
    unsigned type = 0;               // message box: MB_OK or MB_YESNO; dialog: template id
};

// From Install on, every modal interaction takes the next scripted answer instead of waiting for
// the user. A modal with no answer left is recorded and answered IDCANCEL (for a message box: IDOK
// or IDNO), and UnansweredCount goes up, so a test can fail on it.
void InstallModalScript();
void RemoveModalScript();
bool ModalScriptInstalled();

// Answers the next message box with IDOK, IDYES or IDNO.
void AnswerMessageBox(int answer);
// Answers the next modal dialog: the action runs after OnInitDialog, on the live dialog, and
// typically sets control texts and clicks a button (dlg.SetDlgItemText, dlg.ClickButton). If the
// action leaves the dialog open, it ends as with Escape (IDCANCEL).
void AnswerDialog(std::function<void(CDialog&)> action);
// Answers the next file dialog with a path, or with "" for Cancel.
void AnswerFileDialog(const std::string& path);

const std::vector<ShownModal>& ShownModals();
void ClearShownModals();
int UnansweredCount();
int PendingAnswerCount();

}  // namespace platform::testing

namespace platform {
// Platform use: where AfxMessageBox, CDialog::DoModal and the file dialog ask the script.
struct ScriptedAnswer {
    bool scripted = false;  // false: show the real thing
    int answer = 0;
};
ScriptedAnswer ScriptMessageBox(const std::string& caption, const std::string& text, unsigned type);
bool ScriptDialog(CDialog& dlg);  // true: the script handled the dialog (the action has run)
ScriptedAnswer ScriptFileDialog(const std::string& caption, std::string* path);

// After a modal window has closed: the modal still open beneath it, or else the owner's window,
// takes the keyboard again. Only a window manager would otherwise hand it back, and without one
// the keys went nowhere (the frame's accelerators dead until the next click).
void ActivateAfterModal(QWidget* owner);

// A message box or a modal dialog of the program is open and holds the player.
bool ModalWindowOpen();
}  // namespace platform
