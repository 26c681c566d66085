// One change of the calibration screen's scroll bar, on a 3840x2160 client area: the clear when
// the ratio shrinks, both axes and the 3600 points of the figure, rendered onto the surface's
// picture offscreen: neither the window's repaint nor its flush to the window system, which
// bench_desktop measures on a real X server.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "calibration/form2.h"

namespace {

constexpr QSize kClientArea(3840, 2160);

Form2& screen() {
    static Form2* form = [] {
        static forms::Runtime runtime;
        auto* f = new Form2(runtime, forms::ScreenHandle{});
        // As large as the largest display, whatever the platform's screen.
        f->DrawingSurface().SetMaximumSize(kClientArea);
        f->DrawingSurface().Resize(kClientArea, 1.0);
        f->Form_Activate();
        return f;
    }();
    return *form;
}

// Each step moves the bar one place to the right: the ratio grows, nothing is cleared.
void BM_StepLargerDrawnOffscreen(benchmark::State& state) {
    Form2& form = screen();
    for (auto _ : state) {
        if (form.HScroll1->value() == form.HScroll1->maximum()) {
            state.PauseTiming();
            form.HScroll1->setValue(form.HScroll1->minimum());
            state.ResumeTiming();
        }
        form.HScroll1->setValue(form.HScroll1->value() + 1);
        benchmark::DoNotOptimize(form.Incr);
    }
}

// Each step moves the bar one place to the left: the ratio shrinks, the surface is cleared first.
void BM_StepSmallerDrawnOffscreen(benchmark::State& state) {
    Form2& form = screen();
    for (auto _ : state) {
        if (form.HScroll1->value() == form.HScroll1->minimum()) {
            state.PauseTiming();
            form.HScroll1->setValue(form.HScroll1->maximum());
            state.ResumeTiming();
        }
        form.HScroll1->setValue(form.HScroll1->value() - 1);
        benchmark::DoNotOptimize(form.Incr);
    }
}

BENCHMARK(BM_StepLargerDrawnOffscreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSmallerDrawnOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace
