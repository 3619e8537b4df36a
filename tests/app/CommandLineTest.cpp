// The built program's command line: exit codes, standard output and standard error.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "app/MainFrame.h"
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
    std::vector<QStringList> bad = {{"--bogus"}, {"--seed", "many"}, {"--game", "poker"}, {"--game"}};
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
