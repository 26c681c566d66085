// The drawing screen: what repainting the window, and the process's memory, cost after 1000
// figures overlaid compared with one; and saving 10 and 2000 overlaid figures as PNG, JPEG, SVG
// and PDF, and printing them to a PDF file. All offscreen: bench_desktop measures the repaint and
// the flush to a real X server.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPixmap>
#include <QPrinter>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "drawing/form4.h"
#include "figure/picture.h"
#include "forms_runtime/printing.h"

namespace {

// The drawing screen with the default parameters, its client area at a size.
struct Screens {
    forms::Runtime runtime;
    double incr;
    std::optional<double> pq = 30.0, pm = 2.0, aa = 45.0, ab = 45.0;
    std::int16_t miocolor = 0;
    Form4 form4{runtime, {incr, pq, pm, aa, ab, miocolor}, forms::ScreenHandle()};

    explicit Screens(QSize clientArea)
        : incr(static_cast<double>(clientArea.height()) / clientArea.width()) {
        // Larger than the offscreen display, which would bound the window and its picture.
        form4.setMaximumSize(clientArea);
        form4.DrawingSurface().SetMaximumSize(clientArea);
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

// Repaints the whole window after 1000 drawings and, in turn, a window after one drawing, so that
// both meet the same load on the machine. The time is the window after 1000 drawings; the
// counters give the window after one and the ratio of the two, and what the process holds after
// the 1000th drawing against after the first.
void BM_RenderOffscreenAfter1000Figures(benchmark::State& state) {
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

// Overlaid figures at 1920 x 1080, each in the next colour and with r one larger.
Screens& overlaid(int figures) {
    static std::map<int, std::unique_ptr<Screens>> made;
    auto& screens = made[figures];
    if (!screens) {
        screens = std::make_unique<Screens>(QSize(1920, 1080));
        for (int i = 0; i < figures; ++i) {
            screens->pm = 2.0 + i % 40;
            screens->form4.Form_Activate();
        }
    }
    return *screens;
}

const char* formatName(picture::Format format) {
    switch (format) {
        case picture::Format::Png:
            return "PNG, 300 dpi";
        case picture::Format::Jpeg:
            return "JPEG, 300 dpi";
        case picture::Format::Svg:
            return "SVG";
        case picture::Format::Pdf:
            return "PDF";
    }
    return "";
}

// Saving the picture of overlaid figures: made in one format and written whole to a file, as
// "Salva l'immagine..." does once the name is chosen. Arguments: the format, the figures.
void BM_SaveOverlaidFigures(benchmark::State& state) {
    const auto format = static_cast<picture::Format>(state.range(0));
    Screens& s = overlaid(static_cast<int>(state.range(1)));
    const QString fileName = QDir::temp().filePath(QStringLiteral("bench_save_picture"));
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const picture::SaveResult result =
            picture::Save(s.form4.DrawingSurface().Record(), fileName, format);
        if (!result.saved) state.SkipWithError("the picture was not saved");
        bytes = QFileInfo(fileName).size();
    }
    QFile::remove(fileName);
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetLabel(formatName(format));
}

// Printing overlaid figures to a PDF file, on A4 landscape, as "Stampa..." does once the dialog
// is accepted: the pages drawn and the file written whole. Argument: the figures.
void BM_PrintOverlaidFiguresToPdfFile(benchmark::State& state) {
    Screens& s = overlaid(static_cast<int>(state.range(0)));
    forms::SetPrintingModuleFolders({QStringLiteral(PRINTING_MODULE_FOLDER)});
    const QString fileName = QDir::temp().filePath(QStringLiteral("bench_print_picture.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
        const forms::PrintResult result =
            forms::PrintOn(printer, [&](QPagedPaintDevice& pages, forms::PrintColours colours) {
                s.form4.PrintTo(pages, colours);
            });
        if (result.outcome != forms::PrintOutcome::Printed) state.SkipWithError("not printed");
    }
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(fileName).size());
    QFile::remove(fileName);
    forms::SetPrintingModuleFolders({});
}

BENCHMARK(BM_RenderOffscreenAfter1000Figures)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveOverlaidFigures)
    ->ArgNames({"format", "figures"})
    ->Args({static_cast<int>(picture::Format::Png), 10})
    ->Args({static_cast<int>(picture::Format::Jpeg), 10})
    ->Args({static_cast<int>(picture::Format::Svg), 10})
    ->Args({static_cast<int>(picture::Format::Pdf), 10})
    ->Args({static_cast<int>(picture::Format::Svg), 2000})
    ->Args({static_cast<int>(picture::Format::Pdf), 2000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintOverlaidFiguresToPdfFile)
    ->ArgNames({"figures"})
    ->Arg(10)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
