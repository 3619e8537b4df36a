// The main of every test binary: a Qt application object (offscreen in ctest) with the program's
// style, the card images and metrics loaded as at start-up, then GoogleTest.
#include <QApplication>

#include <gtest/gtest.h>

#include "app/Brevanto.h"
#include "platform/App.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::InstallApplicationStyle();
    theApp.LoadCardImages();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
