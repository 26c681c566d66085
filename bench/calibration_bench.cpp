// One change of the calibration screen's scroll bar, on a 3840x2160 client area: the clear when
// the ratio shrinks, both axes and the 3600 points of the figure, rendered onto the surface's
// picture offscreen: neither the window's repaint nor its flush to the window system, which
// bench_desktop measures on a real X server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>
#include <vector>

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

// bench_desktop's steps, between the scroll bar's values 1 and 2: to the right the figure of 0.55
// is added to that of 0.53, to the left the surface is cleared and the figure of 0.53 drawn again;
// each time the window's changed region is taken. Before each, the caches are filled with other
// data, as the window system's copying leaves them on the desktop, so that the picture's rows come
// from memory.
enum class Step { Adding, Clearing };

void stepFromColdCaches(benchmark::State& state, Step step) {
    Form2& form = screen();
    forms::RasterSurface& surface = form.DrawingSurface();
    static std::vector<unsigned char> other(std::size_t{96} << 20);
    const int from = step == Step::Adding ? 1 : 2;
    unsigned char filler = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (step == Step::Clearing && form.HScroll1->value() != 1) form.HScroll1->setValue(1);
        form.HScroll1->setValue(from);
        surface.TakeChangedRegion();
        std::memset(other.data(), ++filler, other.size());
        state.ResumeTiming();
        form.HScroll1->setValue(3 - from);
        benchmark::DoNotOptimize(surface.TakeChangedRegion());
    }
}

void BM_StepAddingFromColdCaches(benchmark::State& state) {
    stepFromColdCaches(state, Step::Adding);
}
void BM_StepClearingFromColdCaches(benchmark::State& state) {
    stepFromColdCaches(state, Step::Clearing);
}

BENCHMARK(BM_StepLargerDrawnOffscreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSmallerDrawnOffscreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAddingFromColdCaches)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepClearingFromColdCaches)->Unit(benchmark::kMicrosecond);

}  // namespace
