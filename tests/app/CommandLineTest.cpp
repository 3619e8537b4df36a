// The built program's command line: exit codes, standard output and standard error.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "app/MainFrame.h"
#include "app/SolveCommand.h"
#include "app/StartupOptions.h"
#include "platform/File.h"
#include "res/resource.h"
#include "scores/GameStats.h"

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ProgramRun RunProgram(const QStringList& args, int timeoutMs = 10000, bool withDisplay = true)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (withDisplay) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    }
    p.setProcessEnvironment(env);
    p.start(BREVANTO_BINARY, args);
    ProgramRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(ProgramCommandLine, HelpGoesToStandardOutput)
{
    ProgramRun r = RunProgram({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Usage: brevanto")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("--scores-dir DIR"));
    EXPECT_TRUE(r.err.isEmpty());
}

TEST(ProgramCommandLine, Version)
{
    ProgramRun r = RunProgram({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Brevanto 1.0\n");
}

TEST(ProgramCommandLine, BadOptionsExitWithStatusTwoAndTheUsageOnStandardError)
{
    std::vector<QStringList> bad = {{"--bogus"}, {"--seed", "many"}, {"--game", "poker"}, {"--game"},
                                    {"--solve"}, {"--deals", "3", "--seed", "1"}, {"--seed", "1", "--solve", "x.brv"},
                                    {"--game", "spider", "--seed", "1", "--solve", "--suits", "3"},
                                    {"--seed", "1", "--solve", "--budget", "fast"}};
    // A game whose view this build does not have yet is refused like an unknown one.
    for (UINT id = ID_VIEW_KLONDIKE; id <= ID_VIEW_FREECELL; ++id)
        if (!GameIsPlayable(id)) bad.push_back({"--game", QString::fromStdString(GameNameFromId(id))});
    for (const auto& args : bad) {
        ProgramRun r = RunProgram(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Usage: brevanto")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(ProgramCommandLine, QtOptionsAreNotRefused)
{
    // Usage errors are decided before anything is shown, so a refused Qt option would show here.
    ProgramRun r = RunProgram({"-platform", "offscreen", "-geometry", "800x600+0+0", "--version"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Brevanto 1.0\n");
}

// --stats prints the statistics of the score folder and ends, with no display to show anything on,
// and leaves a file it cannot read as it is.
TEST(ProgramCommandLine, StatsPrintTheTableWithoutADisplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/Stats.dat";
    CStatsFile file;
    CFiguresDelta golf;
    golf.Record(DealEnd::Won, 95, 4240);
    golf.Record(DealEnd::Lost, 0, 0);
    ApplyDelta(file.m_rows[2], golf);
    auto write = [&path](const std::vector<unsigned char>& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    write(StatsFileBytes(file));

    ProgramRun r = RunProgram({"--scores-dir", dir.path(), "--stats"}, 10000, false);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), StatsTableText(file));
    EXPECT_TRUE(r.out.contains("\nGolf                   2    1    50%")) << r.out.toStdString();

    const std::vector<unsigned char> damaged{'B', 'r', 'e', 'v'};
    write(damaged);
    r = RunProgram({"--stats", "--scores-dir", dir.path()}, 10000, false);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "brevanto: Statistics could not be read\n");
    EXPECT_TRUE(r.out.isEmpty());
    std::vector<unsigned char> after;
    EXPECT_EQ(platform::ReadFileBytes(path, &after), platform::ReadStatus::Read);
    EXPECT_EQ(after, damaged);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/Stats.dat.damaged"));

    EXPECT_EQ(RunProgram({"--stats=yes"}).exitCode, 2);
    EXPECT_TRUE(RunProgram({"--help"}).out.contains("--stats"));
}

// The value of a Qt option that Qt leaves among the arguments is no document file: this test
// binary runs its shell test with such arguments.
TEST(ProgramCommandLine, AQtOptionsValueIsNoDocumentFile)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {"-geometry", "800x600+0+0", "--gtest_filter=ShellTest.StartsWithADocumentWithoutAFile"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
}

// ---- The solver's command line ---------------------------------------------------------------

QStringList SolveArgs(const char* game, unsigned seed, QStringList more = {})
{
    return QStringList{"--game", game, "--seed", QString::number(seed), "--solve"} + more;
}

// Replays the printed moves from the seed's first deal: each line must be the words of exactly one
// of the moves the table offers there, and the last must win the deal.
void ExpectLineWins(UINT game, unsigned seed, const QStringList& lines)
{
    solver::Position position = FirstDealPosition(game, seed);
    for (int i = 0; i < lines.size(); ++i) {
        const QString prefix = QString::number(i + 1) + ". ";
        ASSERT_TRUE(lines[i].startsWith(prefix)) << lines[i].toStdString();
        const std::string words = lines[i].mid(prefix.size()).toStdString();
        std::vector<solver::Move> matching;
        for (const solver::Move& move : solver::LegalMoves(position))
            if (solver::DescribeMove(position, move) == words &&
                std::find(matching.begin(), matching.end(), move) == matching.end())
                matching.push_back(move);
        ASSERT_EQ(matching.size(), 1u) << "line " << lines[i].toStdString();
        ASSERT_FALSE(solver::IsWon(position)) << "won before line " << lines[i].toStdString();
        solver::Apply(position, matching.front());
    }
    EXPECT_TRUE(solver::IsWon(position));
}

TEST(SolveCommandLine, PrintsTheVerdictAndTheWinningLineOfAGolfDeal)
{
    const QRegularExpression winnable("^winnable: (\\d+) moves, \\d+ positions, \\d+ ms$");
    const QRegularExpression lost("^lost: \\d+ positions, \\d+ ms\n$");
    bool sawWinnable = false, sawLost = false;
    for (unsigned seed = 1; seed <= 40 && !(sawWinnable && sawLost); ++seed) {
        SCOPED_TRACE("golf seed " + std::to_string(seed));
        const ProgramRun r = RunProgram(SolveArgs("golf", seed), 30000);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        if (r.exitCode == 0) {
            sawWinnable = true;
            ASSERT_TRUE(r.out.endsWith("\n"));
            QStringList lines = r.out.split('\n');
            lines.removeLast();
            const auto head = winnable.match(lines.front());
            ASSERT_TRUE(head.hasMatch()) << r.out.toStdString();
            lines.removeFirst();
            EXPECT_EQ(lines.size(), head.captured(1).toInt());
            ExpectLineWins(ID_VIEW_GOLF, seed, lines);
        } else {
            ASSERT_EQ(r.exitCode, 1) << r.out.toStdString();
            sawLost = true;
            EXPECT_TRUE(lost.match(r.out).hasMatch()) << r.out.toStdString();
        }
    }
    EXPECT_TRUE(sawWinnable);
    EXPECT_TRUE(sawLost);
}

TEST(SolveCommandLine, ARunOutBudgetIsUnknownWithStatusThree)
{
    // Four-suit Spider is never settled in a millisecond.
    const ProgramRun r = RunProgram(SolveArgs("spider", 1, {"--suits", "4", "--budget", "1"}));
    EXPECT_EQ(r.exitCode, 3) << r.out.toStdString();
    EXPECT_TRUE(QRegularExpression("^unknown: \\d+ positions, \\d+ ms\n$").match(r.out).hasMatch()) << r.out.toStdString();

    // A batch with deals left unknown says so in its status too.
    const ProgramRun batch = RunProgram(SolveArgs("spider", 1, {"--suits", "4", "--budget", "1", "--deals", "2"}));
    EXPECT_EQ(batch.exitCode, 3) << batch.out.toStdString();
    EXPECT_TRUE(batch.out.contains("\n2 deals: 0 winnable, 0 lost, 2 unknown\n")) << batch.out.toStdString();
}

// No display at all: the solve deals without a window (Spider without its suit dialog) and
// needs no X server.
TEST(SolveCommandLine, RunsWithoutADisplay)
{
    for (const char* game : {"klondike", "cruel", "golf", "spider", "freecell"}) {
        const ProgramRun r = RunProgram(SolveArgs(game, 5, {"--budget", "300"}), 30000, false);
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1 || r.exitCode == 3) << game << ": " << r.exitCode;
        EXPECT_TRUE(QRegularExpression("^(winnable|lost|unknown): ").match(r.out).hasMatch()) << game << ": "
                                                                                              << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << game << ": " << r.err.toStdString();
    }
}

// The time below which the share of the sorted times lies, by nearest rank.
long NearestRank(std::vector<long> times, double share)
{
    std::sort(times.begin(), times.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(times.size())));
    return times[std::max<std::size_t>(rank, 1) - 1];
}

TEST(SolveCommandLine, DealsGiveOneLineEachAndASummary)
{
    const unsigned first = 11, count = 7;
    const ProgramRun r = RunProgram(SolveArgs("golf", first, {"--deals", QString::number(count)}), 60000);
    QStringList lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), static_cast<int>(count) + 3) << r.out.toStdString();  // and the empty end
    const QRegularExpression deal("^seed (\\d+): (winnable (\\d+) moves|lost|unknown) (\\d+) ms$");
    std::map<QString, int> tally;
    std::vector<long> times;
    for (unsigned k = 0; k < count; ++k) {
        const auto m = deal.match(lines[static_cast<int>(k)]);
        ASSERT_TRUE(m.hasMatch()) << lines[static_cast<int>(k)].toStdString();
        EXPECT_EQ(m.captured(1).toUInt(), first + k);
        const QString verdict = m.captured(2).section(' ', 0, 0);
        ++tally[verdict];
        times.push_back(m.captured(4).toLong());
        // The same verdict, and the same line length, as the deal solved on its own.
        const ProgramRun one = RunProgram(SolveArgs("golf", first + k), 30000);
        EXPECT_TRUE(one.out.startsWith(verdict + ":")) << one.out.toStdString();
        if (verdict == "winnable") {
            EXPECT_TRUE(one.out.startsWith("winnable: " + m.captured(3) + " moves,")) << one.out.toStdString();
        }
    }
    EXPECT_EQ(lines[static_cast<int>(count)], QString("%1 deals: %2 winnable, %3 lost, %4 unknown")
                                                  .arg(count)
                                                  .arg(tally["winnable"])
                                                  .arg(tally["lost"])
                                                  .arg(tally["unknown"]));
    EXPECT_EQ(lines[static_cast<int>(count) + 1], QString("time: median %1 ms, 90th percentile %2 ms, 99th percentile %3 ms")
                                                      .arg(NearestRank(times, 0.5))
                                                      .arg(NearestRank(times, 0.9))
                                                      .arg(NearestRank(times, 0.99)));
    EXPECT_EQ(r.exitCode, tally["unknown"] > 0 ? 3 : 0);
}

// Spider's suits come from --suits: one suit deals spades alone, two hearts and spades, four all.
TEST(SolveCommandLine, SuitsChooseSpidersDeck)
{
    for (const int suits : {1, 2, 4}) {
        const solver::Position position = FirstDealPosition(ID_VIEW_SPIDER, 3, suits);
        std::map<int, int> bySuit;
        for (const auto& pile : position.piles)
            for (const auto& card : pile.cards) ++bySuit[solver::Suit(card.value)];
        EXPECT_EQ(static_cast<int>(bySuit.size()), suits);
        for (auto [suit, n] : bySuit) EXPECT_EQ(n, 104 / suits) << suits << " suits, suit " << suit;
    }
}

}  // namespace

// Without any display to reach, Qt cannot start its platform: the program says why and ends
// with status 1, not with an abort.
TEST(ProgramCommandLine, NoDisplayEndsWithAMessageAndStatusOne)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    p.setProcessEnvironment(env);
    p.start(BREVANTO_BINARY, {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "the program crashed or aborted";
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains("brevanto: no display to open the window on")) << err.toStdString();
}
