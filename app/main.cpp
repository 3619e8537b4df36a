// The program's entry: the command line, the Qt application, then the framework's start-up,
// message loop and shut-down on theApp.
#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

#include "app/Brevanto.h"
#include "app/MainFrame.h"
#include "app/SolveCommand.h"
#include "app/StartupOptions.h"
#include "platform/App.h"
#include "table/Pile.h"

int main(int argc, char** argv)
{
    // Parsed before the Qt application exists, so that --help, --version and a usage error need
    // no display. Qt's own options are passed over here and taken by QApplication below.
    std::vector<std::string> args(argv + 1, argv + argc);
    const StartupOptions options = ParseStartupOptions(args, GameIsPlayable);
    switch (options.m_action) {
    case StartupOptions::Action::Help:
        std::cout << UsageText(GameIsPlayable);
        return 0;
    case StartupOptions::Action::Version:
        std::cout << kVersionText << "\n";
        return 0;
    case StartupOptions::Action::UsageError:
        std::cerr << "brevanto: " << options.m_error << "\n\n" << UsageText(GameIsPlayable);
        return 2;
    case StartupOptions::Action::Stats:
        // No window: the statistics of the score folder this run would use.
        theApp.SetStartupOptions(options);
        return theApp.PrintStats();
    case StartupOptions::Action::Run:
        break;
    }
    // A solve deals its table without a window: no Qt application is made, so it runs where no
    // display is.
    if (options.m_solve) return RunSolveCommand(options, std::cout);

    platform::BeginDisplayStart();
    QApplication qapp(argc, argv);
    platform::EndDisplayStart();
    platform::InstallApplicationStyle();
    if (options.m_seed) CPile::SeedShufflesFrom(*options.m_seed);
    theApp.SetStartupOptions(options);
    if (!theApp.InitInstance()) {
        // Start-up failed and has said why; the framework's shut-down removes any window made,
        // and the program ends with a failure status.
        theApp.ExitInstance();
        return 1;
    }
    return platform::EndOfRun(theApp.Run());
}
