// The application object, the single-document template and the command line.
#include "platform/App.h"

#include <QApplication>
#include <QStringList>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/File.h"
#include "platform/Resources.h"

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

namespace {

CWinApp* g_app = nullptr;
bool g_endingInExit = false;

// The program file's path with the help-file convention: its extension replaced by ".HLP".
std::string HelpFilePath()
{
    std::error_code ec;
    std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec || exe.empty()) return {};
    const size_t slash = exe.rfind('/');
    const size_t dot = exe.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) exe.erase(dot);
    return exe + ".HLP";
}

}  // namespace

// ---- CSingleDocTemplate -------------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT id, const CRuntimeClass* d, const CRuntimeClass* f, const CRuntimeClass* v)
    : m_pDocClass(d), m_pFrameClass(f), m_pViewClass(v), m_resourceId(id)
{
}

BOOL CSingleDocTemplate::OpenDocumentFile(CWinApp* app)
{
    CCmdTarget* docObject = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(docObject);
    if (!doc) {
        delete docObject;
        AfxMessageBox("Failed to create empty document.");
        return FALSE;
    }
    std::unique_ptr<CDocument> owned(doc);
    doc->SetTitle("Untitled");
    if (!doc->OnNewDocument()) return FALSE;

    CCmdTarget* frameObject = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(frameObject);
    if (!frame) {
        delete frameObject;
        AfxMessageBox("Failed to create empty document.");
        return FALSE;
    }
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = doc;
    app->m_document = std::move(owned);
    if (!frame->LoadFrame(m_resourceId, &context)) {
        delete frame;
        app->m_document.reset();
        AfxMessageBox("Failed to create empty document.");
        return FALSE;
    }
    app->m_pMainWnd = frame;
    frame->ShowWindow(TRUE);
    if (CView* view = frame->GetActiveView()) {
        frame->SetActiveView(view);  // the focus, now that the window is shown
        view->OnInitialUpdate();
    }
    frame->OnUpdateFrameTitle();
    return TRUE;
}

// ---- CWinApp ------------------------------------------------------------------------------------

CWinApp::CWinApp(const char* appName)
{
    // A static object: nothing of Qt exists yet.
    g_app = this;
    if (appName) m_pszAppName = appName;
    else if (const std::string* title = platform::FindString(AFX_IDS_APP_TITLE)) m_pszAppName = *title;
    m_pszHelpFilePath = HelpFilePath();
}

CWinApp::~CWinApp()
{
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::DestroyMainWindow()
{
    if (m_pMainWnd) {
        CFrameWnd* frame = m_pMainWnd;
        m_pMainWnd = nullptr;
        // The frame deletes itself, and its views with it.
        if (!frame->DestroyWindow()) delete frame;
    }
    m_document.reset();
}

int CWinApp::ExitInstance()
{
    if (QCoreApplication::instance()) DestroyMainWindow();
    return 0;
}

int CWinApp::Run()
{
    if (m_pMainWnd && m_pMainWnd->IsWindow()) {
        // Registered after Qt's start-up, so it runs before the static objects made earlier
        // (theApp among them) are destroyed.
        static const bool watching = [] {
            std::atexit(+[] {
                if (g_app && g_app->m_running) g_endingInExit = true;
            });
            return true;
        }();
        (void)watching;
        m_running = true;
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::exec();
        m_running = false;
    }
    DestroyMainWindow();
    return ExitInstance();
}

void CWinApp::OnMainWindowClosed()
{
    if (m_running) QCoreApplication::exit(0);
}

void CWinApp::SetRegistryKey(const char* company)
{
    m_pszRegistryKey = company ? company : "";
    if (m_pszAppName.empty())
        if (const std::string* title = platform::FindString(AFX_IDS_APP_TITLE)) m_pszAppName = *title;
    QCoreApplication::setOrganizationName(QString::fromStdString(m_pszRegistryKey));
    QCoreApplication::setApplicationName(QString::fromStdString(m_pszAppName));
}

void CWinApp::LoadStdProfileSettings(UINT) {}

void CWinApp::AddDocTemplate(CSingleDocTemplate* docTemplate) { m_template.reset(docTemplate); }

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    std::vector<std::string> args;
    if (QCoreApplication::instance())
        for (const QString& a : QCoreApplication::arguments()) args.push_back(a.toStdString());
    ParseArguments(args, info);
}

void CWinApp::ParseArguments(const std::vector<std::string>& args, CCommandLineInfo& info)
{
    info.m_nShellCommand = CCommandLineInfo::FileNew;
    info.m_strFileName.clear();
    // A plain argument names a file to open. Options are passed over with their values: Qt's
    // own that take one (the platforms that do not consume them leave them here), and every
    // "--name value" option of the program, which main reads itself.
    static const std::vector<std::string> qtWithValue{
        "-geometry", "-display", "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-style",
        "-stylesheet", "-session", "-name", "-title", "-qwindowgeometry", "-qwindowtitle", "-qwindowicon"};
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!a.empty() && a[0] == '-') {
            const bool takesValue = a.rfind("--", 0) == 0
                                        ? a.find('=') == std::string::npos && a.size() > 2
                                        : std::find(qtWithValue.begin(), qtWithValue.end(), a) != qtWithValue.end();
            if (takesValue) ++i;
            continue;
        }
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = a;
        return;
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNothing:
        return TRUE;
    case CCommandLineInfo::FileNew:
        if (!m_template) return FALSE;
        return m_template->OpenDocumentFile(this);
    case CCommandLineInfo::FileOpen:
        if (!m_template) return FALSE;
        // Nothing is read from the file, but one that cannot be opened fails the start-up: the
        // player is told why, and no window is made for a document that is not there.
        if (!platform::FileCanBeRead(info.m_strFileName)) {
            AfxMessageBox("Cannot open the document " + info.m_strFileName + ".");
            return FALSE;
        }
        if (!m_template->OpenDocumentFile(this)) return FALSE;
        if (m_document) m_document->SetPathName(info.m_strFileName);
        return TRUE;
    }
    return FALSE;
}

void CWinApp::OnFileNew()
{
    if (!m_document) {
        if (m_template) m_template->OpenDocumentFile(this);
        return;
    }
    // One document: a new one is the same document made new again.
    m_document->SetTitle("Untitled");
    m_document->OnNewDocument();
    if (m_pMainWnd && m_pMainWnd->GetActiveView()) m_pMainWnd->GetActiveView()->OnInitialUpdate();
}

void CWinApp::OnFileOpen()
{
    if (m_document) m_document->OnFileOpen();
}

CWinApp* AfxGetApp() { return g_app; }

bool platform::EndingInExit() { return g_endingInExit; }

std::string AfxLoadString(UINT id)
{
    const std::string* s = platform::FindString(id);
    return s ? *s : std::string();
}

void AfxPostCall(std::function<void()> call)
{
    // The application object lives on the window system's thread, so a queued call made from any
    // thread runs there.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !call) return;
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}
