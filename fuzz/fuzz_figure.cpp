// The figure from arbitrary parameters, ratios, client areas and device pixel ratios on a raster
// surface: whatever the values, it draws without undefined behaviour, records what it drew and
// leaves nothing behind after an erase.
#include <optional>

#include "figure/cycloid.h"
#include "fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    double incr = in.Number();
    std::optional<double> pq = in.Number(), pm = in.Number(), aa = in.Number(), ab = in.Number();
    std::int16_t miocolor = in.Raw<std::int16_t>();
    forms::RasterSurface surface;
    surface.SetBackground(QColor(240, 240, 240));
    surface.SetMaximumSize(QSize(400, 300));
    const QSize area(in.Between(1, 600), in.Between(1, 400));
    const double ratios[] = {1.0, 0.5, 0.75, 1.25, 1.5, 2.0, 3.0, in.Number()};
    surface.Resize(area, ratios[in.Byte() % 8]);
    Cycloid cycloid(surface, {incr, pq, pm, aa, ab, miocolor});

    const int figures = 1 + in.Byte() % 3;
    std::size_t drawn = 0;
    for (int i = 0; i < figures; ++i) {
        if (cycloid.DrawFigure()) {
            drawn += 1 + 146 + 361;
            if (miocolor < 0 || miocolor > 15) fuzz::Fail("the colour index left the palette");
        }
        if (in.Byte() & 1) {
            incr = in.Number();
            pm = in.Number();
        }
    }
    // Points beyond single precision are not drawn, so a figure may record fewer.
    if (surface.RecordedCount() > drawn) fuzz::Fail("more recorded than drawn");
    if (surface.Captions().size() > static_cast<std::size_t>(figures)) {
        fuzz::Fail("more captions than figures");
    }
    if (in.Byte() & 1)
        surface.Resize(QSize(in.Between(1, 600), in.Between(1, 400)), ratios[in.Byte() % 8]);
    surface.ClearSurface();
    if (!fuzz::Blank(surface)) fuzz::Fail("an erase left pixels behind");
    if (surface.RecordedCount() != 0 || !surface.Captions().empty()) {
        fuzz::Fail("an erase left the record");
    }
    return 0;
}
