// An empty Qt main window, the yardstick for the program's own memory and start-up: the same
// Qt application and main-window placement (three quarters of the screen, in from its corner),
// with nothing in it. peer-startup.sh measures it beside the program, e.g.
//   peer-startup.sh -q 'empty|^Empty$|-|build/tools/emptywindow' 'ours|^Klondike|...'
#include <QApplication>
#include <QMainWindow>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Empty");
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        window.setGeometry(avail.left() + avail.width() / 8, avail.top() + avail.height() / 8, avail.width() * 3 / 4,
                           avail.height() * 3 / 4);
    }
    window.show();
    return app.exec();
}
