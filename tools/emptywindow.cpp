// An empty Qt main window, the yardstick for the program's own memory and start-up: the same
// Qt application and main-window placement (three quarters of the screen, in from its corner),
// with nothing in it. peer-startup.sh measures it beside the program, e.g.
//   peer-startup.sh -q 'empty|^Empty$|-|build/tools/emptywindow' 'ours|^Klondike|...'
//
// With --text the window also has the program's menu titles and a status line saying "Ready":
// the floor for any window that draws text, since the first text loads fontconfig, FreeType,
// HarfBuzz and a font (about 4.5 MB resident on Debian 12). Its title is then "Empty text".
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool withText = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--text") == 0) withText = true;
    QMainWindow window;
    window.setWindowTitle(withText ? "Empty text" : "Empty");
    if (withText) {
        for (const char* title : {"&Game", "&View", "&Help"}) window.menuBar()->addMenu(title);
        window.statusBar()->showMessage("Ready");
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        window.setGeometry(avail.left() + avail.width() / 8, avail.top() + avail.height() / 8, avail.width() * 3 / 4,
                           avail.height() * 3 / 4);
    }
    window.show();
    return app.exec();
}
