// The application object: start-up, the score folder, shut-down, the Auto flip and About
// commands and the status-line call.
#include "app/Brevanto.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/AboutDlg.h"
#include "app/BrevantoDoc.h"
#include "app/MainFrame.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CBrevantoApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_GAME_AUTOFLIP, OnAutoFlip)
    ON_UPDATE_COMMAND_UI(ID_GAME_AUTOFLIP, OnUpdateAutoFlip)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

CBrevantoApp theApp;

namespace {

// The program file's own path. The framework's help-file path is the program's path with another
// extension, and only its folder is used; when the framework has not filled it in, the system's
// link to the running program gives the same folder.
std::string ProgramPath(const std::string& helpFilePath)
{
    if (!helpFilePath.empty()) return helpFilePath;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

// Nothing here touches the window system: theApp is built before main makes the Qt application.
CBrevantoApp::CBrevantoApp() = default;
CBrevantoApp::~CBrevantoApp() = default;

std::string CBrevantoApp::ChooseDataFolder() const
{
    DataDirSources sources;
    sources.m_scoresDir = m_options.m_scoresDir;
    sources.m_programPath = ProgramPath(m_pszHelpFilePath);
#ifdef BREVANTO_USER_DATA_SCORES
    sources.m_bUserDataOnly = true;
#endif
    sources.m_xdgDataHome = Env("XDG_DATA_HOME");
    sources.m_home = Env("HOME");
    return ChooseDataDir(sources, FolderIsWritable);
}

BOOL CBrevantoApp::InitInstance()
{
    // The socket layer has nothing to set up on this platform, and nothing uses sockets.
    SetRegistryKey("Tolvenhal");
    LoadStdProfileSettings(0);

    m_dataDir = ChooseDataFolder();
    m_assist.SetWinnableOnly(m_options.m_bWinnable);

    LoadScores();
    LoadStats();
    if (!LoadCardImages()) {
        AfxMessageBox("The card images could not be loaded.");
        return FALSE;
    }

    // The first view is the game asked for on the command line, Klondike when none was; the
    // frame's View menu check follows the template's view class.
    UINT firstGame = m_options.m_firstGame != 0 ? m_options.m_firstGame : ID_VIEW_KLONDIKE;
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CBrevantoDoc), RUNTIME_CLASS(CMainFrame),
                                          GameViewClass(firstGame)));

    // The file argument is the one the program's own parsing found: it knows which of Qt's
    // options take a value, so a value that Qt left in place (-geometry's on the offscreen
    // platform) never becomes the document's file.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    cmdInfo.m_nShellCommand = m_options.m_fileName.empty() ? CCommandLineInfo::FileNew : CCommandLineInfo::FileOpen;
    cmdInfo.m_strFileName = m_options.m_fileName;
    if (!ProcessShellCommand(cmdInfo)) return FALSE;

    if (m_pMainWnd) {
        m_pMainWnd->ShowWindow(TRUE);
        m_pMainWnd->UpdateWindow();
    }
    if (!m_statsNote.empty()) SetStatusText(m_statsNote);
    return TRUE;
}

int CBrevantoApp::ExitInstance()
{
    // The tables are emptied, never saved: the file is written only when a hi score is recorded.
    for (auto& table : m_hiScoreTables) table.DeleteEntries();
    // The views go with the frame here, and a deal still in progress is counted as they go.
    const int code = CWinApp::ExitInstance();
    m_assist.Shutdown();
    m_stats.Close();
    return code;
}

void CBrevantoApp::SetStatusText(const std::string& text)
{
    m_lastStatus = text;
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (frame && frame->m_wndStatusBar.IsWindow()) frame->m_wndStatusBar.SetPaneText(0, text, TRUE);
}

bool CBrevantoApp::MenuShowing() const
{
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    return frame && frame->InMenu();
}

void CBrevantoApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

// The setting takes effect the next time the table is drawn, so nothing is repainted here.
void CBrevantoApp::OnAutoFlip() { m_bAutoFlip = !m_bAutoFlip; }

void CBrevantoApp::OnUpdateAutoFlip(CCmdUI* ui) { ui->SetCheck(m_bAutoFlip); }
