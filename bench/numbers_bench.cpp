// Reading a megabyte of text as a number, in the Italian number format: letters (refused at the
// first character), digits beyond the double range (refused after the whole text is read), and a
// megabyte number (read as 1).
#include <benchmark/benchmark.h>

#include <QLocale>

#include "forms_runtime/numbers.h"

namespace {

const QString kLetters(1 << 20, QLatin1Char('x'));
const QString kDigitsBeyondRange(1 << 20, QLatin1Char('9'));
const QString kLeadingZeros = QString(1 << 20, QLatin1Char('0')) + QStringLiteral(",1e1");

void read(benchmark::State& state, const QString& text) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (auto _ : state) benchmark::DoNotOptimize(forms::ReadNumber(text));
}

void BM_ReadNumberMegabyteOfLetters(benchmark::State& state) { read(state, kLetters); }
void BM_ReadNumberMegabyteBeyondRange(benchmark::State& state) { read(state, kDigitsBeyondRange); }
void BM_ReadNumberMegabyteNumber(benchmark::State& state) { read(state, kLeadingZeros); }

BENCHMARK(BM_ReadNumberMegabyteOfLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNumberMegabyteBeyondRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNumberMegabyteNumber)->Unit(benchmark::kMillisecond);

}  // namespace
