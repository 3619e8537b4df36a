// The command line and the folder of the score file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/StartupOptions.h"
#include "res/resource.h"

namespace {

// Klondike and Golf have views; the other three do not.
bool KlondikeAndGolf(UINT id) { return id == ID_VIEW_KLONDIKE || id == ID_VIEW_GOLF; }

// Binds the fixed view check, so "--game" accepts klondike and golf in tests that go through here.
// Tests that need Spider call ParseStartupOptions directly with their own check.
StartupOptions Parse(std::vector<std::string> args) { return ParseStartupOptions(args, KlondikeAndGolf); }

// The expected folders keep their closing slash, since callers append file or folder names to
// them. The search runs from the left and stops at the first match: "/D/Debug/x/Release/cards" is
// cut at "/Debug/", which leaves "/D/", and the later "/Release/" goes with the rest.
TEST(ScoreFolder, CutsTheFirstBuildFolderOfExactCase)
{
    struct Case {
        const char* program;
        const char* folder;
    };
    const Case cases[] = {
        {"/D/Games/Cards/cards", "/D/Games/Cards/"},
        {"/D/Work/cards/Release/cards", "/D/Work/cards/"},
        {"/D/Work/cards/Debug/cards", "/D/Work/cards/"},
        // The first "/Debug/" lies higher up: everything below it goes.
        {"/D/Debug/Games/cards", "/D/"},
        {"/D/Debug/x/Release/cards", "/D/"},
        {"/D/Release/x/Debug/cards", "/D/"},
        // Other spellings are ordinary folders.
        {"/D/Work/cards/debug/cards", "/D/Work/cards/debug/"},
        {"/D/Work/cards/RELEASE/cards", "/D/Work/cards/RELEASE/"},
        {"/D/Work/Debugging/cards", "/D/Work/Debugging/"},
        // Only the folder part counts: a program named Debug is no build folder.
        {"/D/Work/Debug", "/D/Work/"},
        // The help-file form of the program path: only its folder is used.
        {"/usr/games/brevanto.HLP", "/usr/games/"},
        // A build folder at the very start is not cut; the root folder is a folder.
        {"/Debug/cards", "/Debug/"},
        {"/brevanto", "/"},
    };
    // The program path is printed on failure, because the row of the table is otherwise not
    // visible in the message.
    for (const auto& c : cases) EXPECT_EQ(ScoreFolderForProgram(c.program), c.folder) << c.program;
}

TEST(ScoreFolder, ChoosesOptionThenProgramFolderThenUserDataFolder)
{
    // One set of sources is changed step by step, so each expectation depends on the fields set
    // above it. The lowest choices come first and the option that overrides them comes last.
    DataDirSources s;
    s.m_programPath = "/opt/cards/Release/brevanto";
    s.m_home = "/home/ann";
    // These three replace the real write test, so the choice can be checked without touching the
    // disk. The third also notes which folder it was asked about.
    auto yes = [](const std::string&) { return true; };
    auto no = [](const std::string&) { return false; };
    std::string asked;
    auto record = [&](const std::string& dir) { asked = dir; return true; };

    // The program's folder "/opt/cards/Release/" is first cut to "/opt/cards/", and that result is
    // what gets probed and returned.
    EXPECT_EQ(ChooseDataDir(s, record), "/opt/cards/");
    EXPECT_EQ(asked, "/opt/cards/");  // the folder itself is tried, not the program's
    // A refused program folder leads to the user's data folder. With no XDG data home set, that is
    // built from m_home.
    EXPECT_EQ(ChooseDataDir(s, no), "/home/ann/.local/share/brevanto/");
    s.m_xdgDataHome = "/data/ann";
    EXPECT_EQ(ChooseDataDir(s, no), "/data/ann/brevanto/");
    // A closing slash on the data home must not be doubled: both spellings give
    // "/data/ann/brevanto/".
    s.m_xdgDataHome = "/data/ann/";
    EXPECT_EQ(ChooseDataDir(s, no), "/data/ann/brevanto/");
    s.m_xdgDataHome = "relative/data";  // not absolute: not a valid data home
    EXPECT_EQ(ChooseDataDir(s, no), "/home/ann/.local/share/brevanto/");

    // The option wins even when the probe says no, so a folder the user names is not swapped for
    // another one. It gets a closing slash if it lacks one.
    s.m_scoresDir = "/tmp/scores";
    EXPECT_EQ(ChooseDataDir(s, no), "/tmp/scores/");
    s.m_scoresDir = "/tmp/scores/";
    EXPECT_EQ(ChooseDataDir(s, yes), "/tmp/scores/");
}

// A system-wide copy keeps the scores in the user's data folder even where its own folder could be
// written (run by root), and never probes that folder.
TEST(ScoreFolder, SystemWideCopyGoesStraightToTheUserDataFolder)
{
    DataDirSources s;
    s.m_programPath = "/usr/games/brevanto";
    s.m_home = "/home/ann";
    s.m_bUserDataOnly = true;
    int probes = 0;
    // Answers yes on purpose: if the program's folder were considered at all, "/usr/games/" would
    // be chosen and the first expectation would fail.
    auto writable = [&](const std::string&) { ++probes; return true; };

    EXPECT_EQ(ChooseDataDir(s, writable), "/home/ann/.local/share/brevanto/");
    s.m_xdgDataHome = "/data/ann";
    EXPECT_EQ(ChooseDataDir(s, writable), "/data/ann/brevanto/");
    s.m_scoresDir = "/tmp/scores";
    EXPECT_EQ(ChooseDataDir(s, writable), "/tmp/scores/");
    // The count runs over all three calls, so neither data folder nor the explicit option may
    // cause a probe.
    EXPECT_EQ(probes, 0);
}

TEST(ScoreFolder, WritableProbeLeavesNothingBehind)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("brevanto-probe-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The name can repeat between runs, so anything an interrupted run left is removed first.
    // Removing a path that does not exist is no error.
    fs::remove_all(dir);
    EXPECT_FALSE(FolderIsWritable(dir.string() + "/"));  // missing
    fs::create_directories(dir);
    EXPECT_TRUE(FolderIsWritable(dir.string() + "/"));
    // A probe that creates a file to test the folder must have deleted it again by now.
    EXPECT_TRUE(fs::is_empty(dir));
    // The unnamed stream is closed at the end of this statement, so the file exists on disk before
    // the next check.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(FolderIsWritable((dir / "file").string()));  // not a folder
    fs::remove_all(dir);
}

TEST(CommandLine, NoArgumentsRunsKlondikeWithTheClockSeed)
{
    StartupOptions o = Parse({});
    EXPECT_EQ(o.m_action, StartupOptions::Action::Run);
    EXPECT_FALSE(o.m_seed);
    EXPECT_FALSE(o.m_scoresDir);
    // 0 means that no game was named; GameIdFromName gives the same value for an unknown name.
    EXPECT_EQ(o.m_firstGame, 0u);
    EXPECT_TRUE(o.m_fileName.empty());
}

TEST(CommandLine, ReadsItsOptionsInBothForms)
{
    StartupOptions o = Parse({"--seed", "42", "--scores-dir", "/tmp/s", "--game", "golf"});
    // Stops the test here on a refused command line, since the values below are only worth
    // comparing after a successful parse.
    ASSERT_EQ(o.m_action, StartupOptions::Action::Run);
    EXPECT_EQ(o.m_seed, 42u);
    EXPECT_EQ(o.m_scoresDir, "/tmp/s");
    EXPECT_EQ(o.m_firstGame, static_cast<UINT>(ID_VIEW_GOLF));

    // The seed is the largest 32-bit unsigned value, 2^32 - 1. One more is refused in
    // RefusesWhatItDoesNotKnow.
    o = Parse({"--seed=4294967295", "--scores-dir=/x", "--game=klondike", "saved.brv"});
    ASSERT_EQ(o.m_action, StartupOptions::Action::Run);
    EXPECT_EQ(o.m_seed, 4294967295u);
    EXPECT_EQ(o.m_scoresDir, "/x");
    EXPECT_EQ(o.m_firstGame, static_cast<UINT>(ID_VIEW_KLONDIKE));
    EXPECT_EQ(o.m_fileName, "saved.brv");
}

TEST(CommandLine, PassesOverQtOptionsLeftInPlace)
{
    // Each of these Qt options takes the following word with it. Otherwise "800x600+0+0" would be
    // the file name and "offscreen" a second one, which is a usage error.
    StartupOptions o = Parse({"-geometry", "800x600+0+0", "-platform", "offscreen", "-display", ":5", "--seed", "7"});
    ASSERT_EQ(o.m_action, StartupOptions::Action::Run) << o.m_error;
    EXPECT_EQ(o.m_seed, 7u);
    EXPECT_TRUE(o.m_fileName.empty());  // the values are not taken for a file name
}

TEST(CommandLine, HelpAndVersion)
{
    EXPECT_EQ(Parse({"--help"}).m_action, StartupOptions::Action::Help);
    EXPECT_EQ(Parse({"--seed", "3", "--version"}).m_action, StartupOptions::Action::Version);
    EXPECT_STREQ(kVersionText, "Brevanto 1.0");
    std::string usage = UsageText(KlondikeAndGolf);
    // The line break right after "golf" proves that the list ends there: games without a view are
    // not offered.
    EXPECT_NE(usage.find("--game klondike|golf\n"), std::string::npos) << usage;
    for (const char* option : {"--seed", "--scores-dir", "--solve", "--suits", "--budget", "--deals", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(CommandLine, RefusesWhatItDoesNotKnow)
{
    // Every row needs at least one word, because the failure message below reads args[0]
    // unconditionally.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"-x"},
        {"--seed"},
        {"--seed", "abc"},
        {"--seed", "-1"},
        {"--seed", "12x"},
        {"--seed", "4294967296"},
        {"--scores-dir"},
        {"--scores-dir="},
        {"--game"},
        {"--game", "poker"},
        {"--game", "Klondike"},  // names are lower case
        {"--game", "cruel"},     // a game the stand-in gives no view
        {"--game", "spider"},
        {"--game", "freecell"},
        {"--help=yes"},
        {"a.brv", "b.brv"},
        {"-geometry"},
    };
    for (const auto& args : bad) {
        StartupOptions o = Parse(args);
        EXPECT_EQ(o.m_action, StartupOptions::Action::UsageError) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        // A refusal must carry a text that can be shown to the user.
        EXPECT_FALSE(o.m_error.empty());
    }
}

TEST(CommandLine, ReadsTheSolverOptions)
{
    // Gives every game a view, so that "--game spider" gets past the name check.
    const auto all = [](UINT) { return true; };
    StartupOptions o = ParseStartupOptions({"--game", "spider", "--seed", "9", "--solve", "--suits", "4", "--budget=250",
                                            "--deals", "12"},
                                           all);
    ASSERT_EQ(o.m_action, StartupOptions::Action::Run) << o.m_error;
    EXPECT_TRUE(o.m_solve);
    EXPECT_EQ(o.m_suits, 4);
    EXPECT_EQ(o.m_budgetMs, 250u);
    EXPECT_EQ(o.m_deals, 12u);
    EXPECT_EQ(o.m_firstGame, static_cast<UINT>(ID_VIEW_SPIDER));

    // The options may come in any order; a budget of 0 lifts the limit.
    o = ParseStartupOptions({"--budget", "0", "--solve", "--seed=3"}, all);
    ASSERT_EQ(o.m_action, StartupOptions::Action::Run) << o.m_error;
    EXPECT_TRUE(o.m_solve);
    EXPECT_EQ(o.m_budgetMs, 0u);
    EXPECT_FALSE(o.m_suits);
    EXPECT_FALSE(o.m_deals);

    EXPECT_FALSE(Parse({"--seed", "3"}).m_solve);
}

TEST(CommandLine, RefusesSolverOptionsThatDoNotFit)
{
    // With every game available, a refused row fails on the solver rules and not on a missing
    // view.
    const auto all = [](UINT) { return true; };
    // Zero is judged per option: "--deals 0" is refused here, while "--budget 0" is accepted in
    // ReadsTheSolverOptions. Likewise 3 and 0 suits are refused where 4 passes.
    const std::vector<std::vector<std::string>> bad = {
        {"--solve"},  // no seed: the deal could not be dealt again
        {"--solve", "--seed", "1", "saved.brv"},
        {"--solve=yes", "--seed", "1"},
        {"--solve", "--seed", "1", "--stats"},
        {"--game", "spider", "--seed", "1", "--solve", "--suits", "3"},
        {"--game", "spider", "--seed", "1", "--solve", "--suits", "0"},
        {"--game", "spider", "--seed", "1", "--solve", "--suits"},
        {"--game", "golf", "--seed", "1", "--solve", "--suits", "2"},  // suits are Spider's only
        {"--game", "spider", "--suits", "2"},                            // the dialog asks without --solve
        {"--seed", "1", "--deals", "5"},
        {"--seed", "1", "--budget", "100"},
        {"--seed", "1", "--solve", "--budget", "soon"},
        {"--seed", "1", "--solve", "--budget", "-5"},
        {"--seed", "1", "--solve", "--deals", "0"},
        {"--seed", "1", "--solve", "--deals", "many"},
        {"--seed", "1", "--solve", "--deals"},
    };
    for (const auto& args : bad) {
        // The whole command line goes into the message, since many rows start alike and differ
        // only in their last words.
        std::string line;
        for (const auto& a : args) line += a + " ";
        StartupOptions o = ParseStartupOptions(args, all);
        EXPECT_EQ(o.m_action, StartupOptions::Action::UsageError) << line;
        EXPECT_FALSE(o.m_error.empty()) << line;
    }
}

TEST(CommandLine, GameNamesFollowTheViewMenu)
{
    const std::pair<const char*, UINT> games[] = {{"klondike", ID_VIEW_KLONDIKE}, {"cruel", ID_VIEW_CRUEL},
                                                  {"golf", ID_VIEW_GOLF},         {"spider", ID_VIEW_SPIDER},
                                                  {"freecell", ID_VIEW_FREECELL}};
    // Checks both directions, so a name and its id cannot drift apart in one of the two functions.
    for (auto [name, id] : games) {
        EXPECT_EQ(GameIdFromName(name), id);
        EXPECT_EQ(GameNameFromId(id), name);
    }
    EXPECT_EQ(GameIdFromName("hearts"), 0u);
}

}  // namespace
