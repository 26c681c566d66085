// AVANTI on the parameter screen with a megabyte of text pasted into a box: the text refused
// (read, reported, the box emptied) or, a megabyte of leading zeros, read as a number.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "forms_runtime/runtime.h"
#include "parameters/form3.h"

namespace {

const QString kLetters(1 << 20, QLatin1Char('x'));
const QString kLeadingZeros = QString(1 << 20, QLatin1Char('0')) + QLatin1Char('1');

Form3& screen() {
    static Form3* form = [] {
        static forms::Runtime runtime({[](const QString&) {}, {}});
        auto* f = new Form3(runtime, forms::ScreenHandle{});
        f->show();
        return f;
    }();
    return *form;
}

// The paste itself: the box takes the whole text and paints it.
void BM_PasteMegabyte(benchmark::State& state) {
    Form3& form = screen();
    for (auto _ : state) {
        form.Text1->setText(kLetters);
        benchmark::DoNotOptimize(form.Text1->grab());
        state.PauseTiming();
        form.Text1->setText(QStringLiteral("30"));
        state.ResumeTiming();
    }
}

// AVANTI stops at the first box: the text is refused and the box emptied.
void BM_AvantiRefusesMegabyte(benchmark::State& state) {
    Form3& form = screen();
    for (auto _ : state) {
        state.PauseTiming();
        form.Text1->setText(kLetters);
        state.ResumeTiming();
        form.Command2_Click();
        benchmark::DoNotOptimize(form.PQ);
    }
}

// AVANTI reads the megabyte as the number 1 and goes on to the other boxes; r is 0, so the
// drawing screen is not shown.
void BM_AvantiReadsMegabyteNumber(benchmark::State& state) {
    Form3& form = screen();
    form.Text2->setText(QStringLiteral("0"));
    form.Text1->setText(kLeadingZeros);
    for (auto _ : state) {
        form.Command2_Click();
        benchmark::DoNotOptimize(form.PQ);
    }
    form.Text1->setText(QStringLiteral("30"));
    form.Text2->setText(QStringLiteral("2"));
}

BENCHMARK(BM_PasteMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AvantiRefusesMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AvantiReadsMegabyteNumber)->Unit(benchmark::kMillisecond);

}  // namespace
