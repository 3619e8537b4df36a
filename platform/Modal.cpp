// Placeholder bodies so that the tree links while the modal seam is built.
#include "platform/Modal.h"

namespace platform::testing {
namespace { std::vector<ShownModal> g_shown; }
void InstallModalScript() {}
void RemoveModalScript() {}
bool ModalScriptInstalled() { return false; }
void AnswerMessageBox(int) {}
void AnswerDialog(std::function<void(CDialog&)>) {}
void AnswerFileDialog(const std::string&) {}
const std::vector<ShownModal>& ShownModals() { return g_shown; }
void ClearShownModals() { g_shown.clear(); }
int UnansweredCount() { return 0; }
int PendingAnswerCount() { return 0; }
}  // namespace platform::testing

namespace platform {
ScriptedAnswer ScriptMessageBox(const std::string&, const std::string&, unsigned) { return {}; }
bool ScriptDialog(CDialog&) { return false; }
ScriptedAnswer ScriptFileDialog(const std::string&, std::string*) { return {}; }
}  // namespace platform
