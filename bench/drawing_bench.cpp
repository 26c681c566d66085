// The drawing screen's activation: copying the parameters, the coefficients, the axis and the
// 146 + 361 points rendered onto the retained surface, at two display sizes; and what repainting
// the window, and the process's memory, cost after 1000 figures overlaid compared with one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QPixmap>
#include <chrono>
#include <fstream>
#include <memory>

#include "calibration/form2.h"
#include "drawing/form4.h"
#include "parameters/form3.h"

namespace {

// The three screens with the default parameters, the drawing screen's client area at a size.
struct Screens {
    forms::Runtime runtime;
    Form2 form2{runtime, forms::ScreenHandle()};
    Form3 form3{runtime, forms::ScreenHandle()};
    Form4 form4{runtime, form2, form3, forms::ScreenHandle()};

    explicit Screens(QSize clientArea) {
        form2.Incr = static_cast<double>(clientArea.height()) / clientArea.width();
        form3.PQ = 30.0;
        form3.PM = 2.0;
        form3.AA = 45.0;
        form3.AB = 45.0;
        form4.resize(clientArea);
        form4.DrawingSurface().Resize(clientArea, 1.0);
    }
};

// Resident memory of the process, in kilobytes.
double residentKB() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

double peakResidentKB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

void BM_Activation(benchmark::State& state) {
    Screens s(QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    for (auto _ : state) {
        s.form4.Form_Activate();
        benchmark::DoNotOptimize(s.form4.DrawingSurface().Picture().constBits());
    }
}

// Repaints the whole window after 1000 drawings and, in turn, a window after one drawing, so that
// both meet the same load on the machine. The time is the window after 1000 drawings; the
// counters give the window after one and the ratio of the two, and what the process holds after
// the 1000th drawing against after the first.
void BM_RepaintAfter1000Figures(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const QSize clientArea(1920, 1080);
    Screens one(clientArea);
    one.form4.Form_Activate();
    Screens many(clientArea);
    many.form4.Form_Activate();
    const double afterOne = residentKB();
    for (int i = 1; i < 1000; ++i) many.form4.Form_Activate();
    const double afterAll = residentKB();

    QPixmap windowOne(clientArea), windowMany(clientArea);
    double totalOne = 0, totalMany = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        one.form4.render(&windowOne);
        const auto t1 = Clock::now();
        many.form4.render(&windowMany);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(windowOne.cacheKey());
        benchmark::DoNotOptimize(windowMany.cacheKey());
        const double seconds = std::chrono::duration<double>(t2 - t1).count();
        totalOne += std::chrono::duration<double>(t1 - t0).count();
        totalMany += seconds;
        state.SetIterationTime(seconds);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["after_one_us"] = totalOne / n * 1e6;
    state.counters["ratio"] = totalMany / totalOne;
    state.counters["rss_growth_kB"] = afterAll - afterOne;
    state.counters["rss_kB"] = afterAll;
    state.counters["peak_rss_kB"] = peakResidentKB();
}

BENCHMARK(BM_Activation)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintAfter1000Figures)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
