// The main of the benchmarks that need a Qt application: offscreen, so that they run anywhere.
// Built twice: with widgets, and, for what links Qt Gui alone, without them.
#include <benchmark/benchmark.h>
#ifdef CICLOIDE_BENCHMARK_GUI_ONLY
#include <QGuiApplication>
using BenchmarkApplication = QGuiApplication;
#else
#include <QApplication>
using BenchmarkApplication = QApplication;
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchmarkApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
