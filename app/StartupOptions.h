#pragma once
// The program's own command-line options and the folder of the score file. Pure functions over
// plain values: main.cpp hands the arguments that Qt left over, the application object takes the
// result.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

struct StartupOptions {
    enum class Action { Run, Help, Version, UsageError, Stats };
    Action m_action = Action::Run;
    std::string m_error;                  // why the command line was refused (UsageError)
    std::optional<unsigned> m_seed;       // --seed N: the first shuffle's seed
    std::optional<std::string> m_scoresDir;  // --scores-dir DIR
    UINT m_firstGame = 0;                 // --game: its View command id; 0 when not given
    bool m_bWinnable = false;             // --winnable: deals proven winnable only
    std::string m_fileName;               // a document file to open, the framework's one argument

    // --solve: the first deal of the seed is solved and the verdict printed; no window is opened.
    bool m_solve = false;
    std::optional<int> m_suits;           // --suits 1|2|4: Spider's suits for --solve
    std::optional<unsigned> m_budgetMs;   // --budget MS: the time budget of one search, 0 no limit
    std::optional<unsigned> m_deals;      // --deals K: the deals seeded N ... N+K-1 and a summary
};

// The View command id of a game's command-line name ("klondike" ... "freecell"), or 0.
UINT GameIdFromName(const std::string& name);
// The command-line name of a View game command id, or "".
std::string GameNameFromId(UINT id);

// Parses the arguments after the program name. isPlayable tells whether a game's view exists in
// this build; a game that is not is refused like an unknown name.
StartupOptions ParseStartupOptions(const std::vector<std::string>& args,
                                   const std::function<bool(UINT)>& isPlayable);

// The usage text, listing the games that isPlayable accepts.
std::string UsageText(const std::function<bool(UINT)>& isPlayable);
inline constexpr const char* kVersionText = "Brevanto 1.0";

// The folder of the score file for a program at programPath ("/" separators): the program's own
// folder, or the folder above the first build folder named "/Debug/" or "/Release/" (exact case)
// anywhere in the path. The result ends in "/".
std::string ScoreFolderForProgram(const std::string& programPath);

// Where the scores live: DIR of --scores-dir when given (with a "/" added when missing); else
// the program's score folder when canWrite accepts it; else the user's data folder,
// $XDG_DATA_HOME/brevanto/ or, when that variable is unset or empty, $HOME/.local/share/brevanto/.
// A copy built for a system-wide installation (m_bUserDataOnly) passes over its own folder
// without trying it: system program folders are no place for a player's files, also when the
// program happens to run with the rights to write there.
struct DataDirSources {
    std::optional<std::string> m_scoresDir;
    std::string m_programPath;
    bool m_bUserDataOnly = false;
    std::string m_xdgDataHome;  // the environment's values, "" when unset
    std::string m_home;
};
std::string ChooseDataDir(const DataDirSources& sources, const std::function<bool(const std::string&)>& canWrite);

// True when a file can be created in folder (tried with a short-lived probe file).
bool FolderIsWritable(const std::string& folder);
