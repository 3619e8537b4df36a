// The command line and the score folder.
#include "app/StartupOptions.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <random>

#include "res/resource.h"

namespace {

// Ties a View command to its word on the command line. Both lookups and the usage text read the
// one table, so a row added there reaches all three.
struct GameName {
    UINT id;
    const char* name;
};
// In View menu order.
constexpr GameName kGameNames[] = {
    {ID_VIEW_KLONDIKE, "klondike"}, {ID_VIEW_CRUEL, "cruel"},       {ID_VIEW_GOLF, "golf"},
    {ID_VIEW_SPIDER, "spider"},     {ID_VIEW_FREECELL, "freecell"},
};

// Options of Qt's own that QApplication leaves in place when its platform does not use them
// (-geometry and -display on the offscreen platform): passed over with their value.
constexpr const char* kQtOptionsWithValue[] = {
    "-geometry", "-display", "-platform", "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-style", "-stylesheet", "-session",
    "-title", "-name", "-bg", "-background", "-fg", "-foreground", "-btn", "-button", "-font", "-fn",
};
// These take no value, so the argument after one is read on its own.
constexpr const char* kQtFlags[] = {"-reverse", "-sync", "-nograb", "-dograb", "-widgetcount"};

// Accepts only decimal digits that fill the whole text. from_chars takes no leading space or sign
// for an unsigned number and reports a value too large, and the end test turns down "12x". That
// text has already stored 12 by then, so *out counts only when the result is true.
bool ParseUnsigned(const std::string& text, unsigned* out)
{
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out, 10);
    return ec == std::errc() && ptr == end;
}

// Starts from fresh options, so nothing parsed before the error goes out with it.
StartupOptions Refused(std::string why)
{
    StartupOptions o;
    o.m_action = StartupOptions::Action::UsageError;
    o.m_error = std::move(why);
    return o;
}

}  // namespace

// The match is exact and case-sensitive; 0 stands for an unknown name, which the parser turns into
// a refusal.
UINT GameIdFromName(const std::string& name)
{
    for (const auto& g : kGameNames)
        if (name == g.name) return g.id;
    return 0;
}

std::string GameNameFromId(UINT id)
{
    for (const auto& g : kGameNames)
        if (id == g.id) return g.name;
    return {};
}

// Reads the arguments from left to right and stops at the first error. args must not include the
// program's name, which would be taken for the file. An option given twice keeps its last value.
// Rules that join several options are tested after the loop, so their order on the command line
// does not matter.
StartupOptions ParseStartupOptions(const std::vector<std::string>& args,
                                   const std::function<bool(UINT)>& isPlayable)
{
    StartupOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;  // --name=value
        // "--seed=7" becomes the option "--seed" with the value "7", and "--seed=" has an empty
        // value, not a missing one. Arguments with a single dash are not split.
        if (arg.rfind("--", 0) == 0) {
            auto eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.erase(eq);
            }
        }
        // The value of an option that takes one, from "--name=value" or the next argument.
        auto value = [&](std::string* out) {
            if (inlineValue) {
                *out = *inlineValue;
                return true;
            }
            // Fails only at the end of the arguments. Otherwise the step below moves the outer
            // loop past the value, whatever it looks like: "--scores-dir --help" names a folder
            // "--help".
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };

        if (arg == "--help") {
            if (inlineValue) return Refused("option --help takes no value");
            // Returns at once, so arguments after --help are not looked at, not even wrong ones.
            o.m_action = StartupOptions::Action::Help;
            return o;
        }
        if (arg == "--version") {
            if (inlineValue) return Refused("option --version takes no value");
            o.m_action = StartupOptions::Action::Version;
            return o;
        }
        if (arg == "--winnable") {
            if (inlineValue) return Refused("option --winnable takes no value");
            o.m_bWinnable = true;
        } else if (arg == "--stats") {
            // The other options still count: --scores-dir says whose statistics.
            if (inlineValue) return Refused("option --stats takes no value");
            o.m_action = StartupOptions::Action::Stats;
        } else if (arg == "--seed") {
            std::string v;
            unsigned seed = 0;
            if (!value(&v)) return Refused("option --seed needs a number");
            if (!ParseUnsigned(v, &seed)) return Refused("--seed: not a number from 0 to 4294967295: " + v);
            o.m_seed = seed;
        } else if (arg == "--scores-dir") {
            std::string v;
            // The second test catches "--scores-dir=", where a value is present but empty.
            if (!value(&v) || v.empty()) return Refused("option --scores-dir needs a folder");
            o.m_scoresDir = v;
        } else if (arg == "--game") {
            std::string v;
            if (!value(&v)) return Refused("option --game needs a game");
            UINT id = GameIdFromName(v);
            // A game in the table that has no view is refused just like an unknown word.
            if (id == 0 || !isPlayable(id)) return Refused("--game: no such game: " + v);
            o.m_firstGame = id;
        } else if (arg == "--solve") {
            if (inlineValue) return Refused("option --solve takes no value");
            o.m_solve = true;
        } else if (arg == "--suits") {
            std::string v;
            unsigned suits = 0;
            if (!value(&v)) return Refused("option --suits needs 1, 2 or 4");
            if (!ParseUnsigned(v, &suits) || (suits != 1 && suits != 2 && suits != 4))
                return Refused("--suits: not 1, 2 or 4: " + v);
            o.m_suits = static_cast<int>(suits);
        } else if (arg == "--budget") {
            std::string v;
            unsigned ms = 0;
            if (!value(&v)) return Refused("option --budget needs milliseconds");
            if (!ParseUnsigned(v, &ms)) return Refused("--budget: not a number of milliseconds: " + v);
            o.m_budgetMs = ms;
        } else if (arg == "--deals") {
            std::string v;
            unsigned deals = 0;
            if (!value(&v)) return Refused("option --deals needs a number");
            // Refusing 0 means a series has at least one deal to time.
            if (!ParseUnsigned(v, &deals) || deals == 0) return Refused("--deals: not a number from 1: " + v);
            o.m_deals = deals;
        } else if (arg == "--") {
            // Everything after it is a file name.
            for (++i; i < args.size(); ++i) {
                // A file named before "--" counts too. The loop leaves i at the end, which also
                // ends the outer loop.
                if (!o.m_fileName.empty()) return Refused("more than one file given");
                o.m_fileName = args[i];
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not get here; it is taken as a file name.
            bool known = false;
            for (const char* q : kQtOptionsWithValue)
                if (arg == q) {
                    if (i + 1 >= args.size()) return Refused("option " + arg + " needs a value");
                    // Skips the value. arg is a copy, so moving i does not disturb the comparisons
                    // still to come.
                    ++i;
                    known = true;
                }
            for (const char* q : kQtFlags)
                if (arg == q) known = true;
            // Quotes the argument as typed, since arg has lost any "=value" by now.
            if (!known) return Refused("unknown option: " + args[i]);
        } else {
            if (!o.m_fileName.empty()) return Refused("more than one file given");
            o.m_fileName = arg;
        }
    }
    // The solver's options go with --solve only; a solve reads a seeded deal, never a document.
    if (!o.m_solve) {
        if (o.m_suits) return Refused("option --suits needs --solve");
        // Tests whether the option was given, not its value, so "--budget 0" without --solve is
        // refused too. In the same way "--seed 0" satisfies --solve below.
        if (o.m_budgetMs) return Refused("option --budget needs --solve");
        if (o.m_deals) return Refused("option --deals needs --solve");
    } else {
        if (o.m_action == StartupOptions::Action::Stats) return Refused("options --solve and --stats go separately");
        if (!o.m_seed) return Refused("option --solve needs --seed N");
        if (!o.m_fileName.empty()) return Refused("option --solve opens no file: " + o.m_fileName);
        // Spider must be named: --suits without --game is refused, as the solve would fall back to
        // Klondike.
        if (o.m_suits && o.m_firstGame != GameIdFromName("spider")) return Refused("option --suits is for --game spider");
    }
    return o;
}

std::string UsageText(const std::function<bool(UINT)>& isPlayable)
{
    std::string games;
    for (const auto& g : kGameNames) {
        if (!isPlayable(g.id)) continue;
        // The bar goes before each name but the first, so a game left out leaves no stray bar.
        if (!games.empty()) games += "|";
        games += g.name;
    }
    return "Usage: brevanto [options] [file]\n"
           "Patience games in one window, played with the mouse.\n"
           "\n"
           "Options:\n"
           "  --game " + games + "\n"
           "                     the game shown first (klondike when absent)\n"
           "  --seed N           seed the shuffles of this run with N, N+1, ... (reproducible deals)\n"
           "  --scores-dir DIR   the folder of Scores.dat for this run\n"
           "  --winnable         deal again until the solver proves the deal winnable (key W)\n"
           "  --stats            print the statistics of every game and exit\n"
           "  --solve            solve the first deal of --seed N, print the verdict and the winning\n"
           "                     moves, and exit: 0 winnable, 1 lost, 3 unknown (no window opens)\n"
           "  --suits 1|2|4      with --solve: Spider's suits (1 when absent)\n"
           "  --budget MS        with --solve: the time budget of one search (10000; 0 no limit)\n"
           "  --deals K          with --solve: solve the deals of seeds N ... N+K-1, one line each,\n"
           "                     then the counts and the median, 90th and 99th percentile times\n"
           "  --help             show this text and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "Qt's own options work as well, for instance -geometry 800x600+0+0 or -platform offscreen.\n";
}

// Returns a folder ending in "/", or an empty string when the path has no slash.
// "/opt/b/Release/brevanto" is cut to "/opt/b/Release/" and then to "/opt/b/".
std::string ScoreFolderForProgram(const std::string& programPath)
{
    std::string dir = programPath;
    // The program's folder. A "/" at position 0 is the root folder on this system, so it counts.
    auto slash = dir.rfind('/');
    if (slash == std::string::npos) return {};
    // Keeps the slash, without which a build folder at the very end would not match below.
    dir.erase(slash + 1);
    // A build folder anywhere in the path, the first one found: the folder above it.
    for (const char* buildFolder : {"/Debug/", "/Release/"}) {
        auto pos = dir.find(buildFolder);
        // A build folder directly under the root is left as it is. The second name is searched in
        // what the first cut left, so "/w/Release/x/Debug/" becomes "/w/Release/x/" and then
        // "/w/".
        if (pos != std::string::npos && pos > 0) dir.erase(pos + 1);
    }
    return dir;
}

// Tries the sources in order: the folder asked for, the program's own folder if it can be written,
// then the user's data folder. Except for an empty request, the result ends in "/", so a file name
// can be appended directly.
std::string ChooseDataDir(const DataDirSources& sources, const std::function<bool(const std::string&)>& canWrite)
{
    if (sources.m_scoresDir) {
        // Taken without asking canWrite, so a folder the user named is not silently swapped for
        // another.
        std::string dir = *sources.m_scoresDir;
        if (!dir.empty() && dir.back() != '/') dir += '/';
        return dir;
    }
    if (!sources.m_bUserDataOnly) {
        std::string own = ScoreFolderForProgram(sources.m_programPath);
        if (!own.empty() && canWrite(own)) return own;
    }
    std::string base = sources.m_xdgDataHome;
    // A relative XDG_DATA_HOME is invalid and is ignored, as the base-directory rules say.
    if (base.empty() || base[0] != '/') base = sources.m_home + "/.local/share";
    // base cannot be empty here, as the fallback has added its own text. "/data" gives
    // "/data/brevanto/", and an empty setting with the home "/home/u" gives
    // "/home/u/.local/share/brevanto/".
    if (base.back() != '/') base += '/';
    return base + "brevanto/";
}

// Finds out by creating a file, which also covers cases that permission bits do not show, such as
// a read-only mount.
bool FolderIsWritable(const std::string& folder)
{
    namespace fs = std::filesystem;
    // With an error code these calls do not throw for a file system error, so a folder that does
    // not exist just gives false.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    std::random_device rd;
    // The random number keeps copies probing at the same time from sharing a file, and makes it
    // unlikely that the truncating open hits an existing one.
    fs::path probe = fs::path(folder) / (".brevanto-probe-" + std::to_string(rd()));
    bool ok = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        ok = static_cast<bool>(out);
    }
    // The stream has been closed by the end of its block. A failed removal does not change the
    // answer.
    if (ok) fs::remove(probe, ec);
    return ok;
}
