#include <QApplication>

#include "app/Brevanto.h"

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    if (!theApp.InitInstance()) return theApp.ExitInstance();
    return theApp.Run();
}
