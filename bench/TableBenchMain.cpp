// The main of the benchmarks that draw or play at a table: an offscreen Qt application (unless
// QT_QPA_PLATFORM says otherwise) with the card images loaded, then the benchmarks asked for.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "app/Brevanto.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!theApp.LoadCardImages()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
