// The start of Qt's display connection: a failure to reach any display ends the program with a
// message and status 1, where Qt itself would abort.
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

}  // namespace platform
