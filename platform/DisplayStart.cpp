// The start and the end of Qt's display connection: a failure to reach any display ends the
// program with a message and status 1, where Qt itself would abort; under Wayland the program
// ends without taking Qt's connection down.
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include "platform/App.h"

namespace platform {

namespace {

QtMessageHandler g_before = nullptr;

void DuringDisplayStart(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (g_before) g_before(type, context, message);
        else std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    // The one fatal error Qt meets while it opens the display: no platform plugin could start.
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::fprintf(stderr,
                 "brevanto: no display to open the window on: start it from a desktop session, with "
                 "DISPLAY naming an X server or WAYLAND_DISPLAY a Wayland compositor (under Wayland the "
                 "qt6-wayland package is needed)\n");
    std::fflush(stderr);
    // Nothing has been made yet that needs an orderly end, and Qt's half-made state must not
    // be torn down.
    std::_Exit(1);
}

}  // namespace

void BeginDisplayStart() { g_before = qInstallMessageHandler(DuringDisplayStart); }

void EndDisplayStart() { qInstallMessageHandler(g_before); }

int EndOfRun(int status)
{
    // Qt 6.4's Wayland connection can hang in its own teardown, when the application object
    // goes: its event thread waits in wl_display_read_events for a read that never comes, and
    // the program, its window already gone, never ends. Everything of ours has been shut down
    // by now; the static objects still go in order, the application object's teardown is left
    // to the process's end.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::exit(status);
    }
    return status;
}

}  // namespace platform
