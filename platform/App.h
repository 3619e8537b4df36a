#pragma once
// The application object, the single-document template, the command line and message boxes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Wnd.h"

inline constexpr UINT ID_FILE_NEW = 0xE100;      // 57600
inline constexpr UINT ID_FILE_OPEN = 0xE101;     // 57601
inline constexpr UINT ID_FILE_SAVE = 0xE103;     // 57603
inline constexpr UINT ID_APP_ABOUT = 0xE140;     // 57664
inline constexpr UINT ID_APP_EXIT = 0xE141;      // 57665
inline constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;  // 59393
inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;   // 57344
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001; // 57345, "Ready"

class CWinApp;

// The one document, frame and first view of the program.
class CSingleDocTemplate {
public:
    CSingleDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                       const CRuntimeClass* viewClass);
    UINT GetResourceId() const { return m_resourceId; }
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

    // Creates the document, the frame from the resource id and the first view in it, shows the
    // frame; FALSE on failure (the framework reports it in a message box).
    BOOL OpenDocumentFile(CWinApp* app);

private:
    UINT m_resourceId;
};

class CCommandLineInfo {
public:
    enum Shell { FileNew, FileOpen, FileNothing };
    Shell m_nShellCommand = FileNew;
    std::string m_strFileName;
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);  // null: the name is string AFX_IDS_APP_TITLE
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop: returns when the main window has closed; then ExitInstance's result.
    virtual int Run();

    void SetRegistryKey(const char* company);  // the maker's name, kept as Qt's organisation name
    void LoadStdProfileSettings(UINT mruCount = 4);
    void AddDocTemplate(CSingleDocTemplate* docTemplate);  // takes ownership
    CSingleDocTemplate* GetDocTemplate() const { return m_template.get(); }
    void ParseCommandLine(CCommandLineInfo& info);  // the program's arguments, as Qt left them
    static void ParseArguments(const std::vector<std::string>& args, CCommandLineInfo& info);
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    // The program file's full path (Linux: /proc/self/exe), with the framework's help-file
    // convention: the path with its extension replaced by ".HLP".
    std::string m_pszHelpFilePath;
    std::string m_pszAppName;
    std::string m_pszRegistryKey;
    CFrameWnd* m_pMainWnd = nullptr;

    void OnFileNew();
    void OnFileOpen();
    // Platform use: the main window has been closed; the message loop ends.
    void OnMainWindowClosed();
    CDocument* GetDocument() const { return m_document.get(); }

    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CSingleDocTemplate> m_template;
    std::unique_ptr<CDocument> m_document;
    bool m_running = false;  // inside Run's message loop
    void DestroyMainWindow();
    friend class CSingleDocTemplate;
};

CWinApp* AfxGetApp();

namespace platform {
// Makes the application's style the desktop style with the menu bar's overflow icon fetched when
// first shown. Called once the Qt application exists, before the first window.
void InstallApplicationStyle();
// Around the making of the Qt application object: where no display can be reached, the program
// ends with a message saying so and status 1 instead of Qt's abort.
void BeginDisplayStart();
void EndDisplayStart();
// After the message loop and the framework's shut-down: the program's status, or under Wayland
// the end of the program with it.
int EndOfRun(int status);
// True once the program is ending in exit() from inside the message loop (Qt's answer to a
// display that went away): static objects are being destroyed with windows still open and
// parts of Qt already gone, so windows are left to the end of the process, not deleted.
bool EndingInExit();
}  // namespace platform

// Shows a message box with the application's name as caption; returns the answer (IDOK, IDYES,
// IDNO). Goes through the modal test seam when a test has installed one.
int AfxMessageBox(const std::string& text, UINT type = MB_OK);

// Queues a call to run on the window system's thread behind the events already waiting there. Safe
// from any thread: the one way work done elsewhere reaches the windows. Dropped when no
// application runs.
void AfxPostCall(std::function<void()> call);

// The text of a string resource; empty when there is none.
std::string AfxLoadString(UINT id);
