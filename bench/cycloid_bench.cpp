// The figure alone, on a bare surface: copying the parameters, the coefficients, the axis and
// the 146 + 361 points rendered onto the retained picture, at two display sizes; and what the
// record of 1000 overlaid figures holds against that of one.
#include <benchmark/benchmark.h>

#include <optional>

#include "figure/cycloid.h"
#include "figure/raster_surface.h"

namespace {

struct Figure {
    double incr;
    std::optional<double> pq = 30.0, pm = 2.0, aa = 45.0, ab = 45.0;
    std::int16_t miocolor = 0;
    forms::RasterSurface surface;
    Cycloid cycloid{surface, {incr, pq, pm, aa, ab, miocolor}};

    explicit Figure(QSize clientArea)
        : incr(static_cast<double>(clientArea.height()) / clientArea.width()) {
        surface.SetMaximumSize(clientArea);
        surface.Resize(clientArea, 1.0);
    }
};

void BM_FigureOnRasterSurface(benchmark::State& state) {
    Figure f(QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    for (auto _ : state) {
        f.cycloid.DrawFigure();
        benchmark::DoNotOptimize(f.surface.RecordedCount());
    }
}

// The record's bytes after one figure and after 1000, and the bytes a primitive takes.
void BM_RecordOf1000Figures(benchmark::State& state) {
    double afterOne = 0, afterAll = 0, perPrimitive = 0;
    for (auto _ : state) {
        Figure f(QSize(1920, 1080));
        f.cycloid.DrawFigure();
        afterOne = static_cast<double>(f.surface.Record().Bytes());
        for (int i = 1; i < 1000; ++i) f.cycloid.DrawFigure();
        afterAll = static_cast<double>(f.surface.Record().Bytes());
        perPrimitive = afterAll / static_cast<double>(f.surface.Record().Count());
    }
    state.counters["record_bytes_after_one"] = afterOne;
    state.counters["record_bytes_after_1000"] = afterAll;
    state.counters["bytes_per_primitive"] = perPrimitive;
}

BENCHMARK(BM_FigureOnRasterSurface)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordOf1000Figures)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
