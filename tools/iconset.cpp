// Draws the program icon at the sizes the desktop's icon theme looks for, for the package:
//   iconset DIR
// writes DIR/brevanto-N.png for N = 16, 22, 24, 32, 48, 64, 128 and 256, each drawn at its own
// size by the code that draws the window icon, not scaled down from a larger one.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <string>

#include "platform/CardArt.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: iconset DIR\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string dir = argv[1];
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        platform::PaintProgramIcon(&p, size);
        p.end();
        const std::string path = dir + "/brevanto-" + std::to_string(size) + ".png";
        if (!img.save(QString::fromStdString(path), "PNG")) {
            std::fprintf(stderr, "iconset: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
