// Sequences of surface operations with arbitrary values: no undefined behaviour, the picture
// never grows past the maximum size at its ratio, the record stays compact, and an erase or a
// release leaves nothing behind.
#include "figure/raster_surface.h"
#include "fuzz_main.h"

// Drives one surface through a walk decided by the input bytes: a background, a maximum size and a
// first resize, then up to 64 operations, each picked by a byte modulo 10 and fed from the same
// stream. Size and record length are checked after every operation, emptiness right after an erase
// or a release. The locals maximum and tagsAllowed mirror what the surface may hold, so an
// operation that changes either bound has to update them as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    forms::RasterSurface s;
    s.SetBackground(QColor(240, 240, 240));
    QSize maximum(in.Between(1, 300), in.Between(1, 300));
    s.SetMaximumSize(maximum);
    const double ratios[] = {1.0, 0.5, 0.75, 1.25, 2.0, 3.0, 1.0 / 3.0, in.Number()};
    s.Resize(QSize(in.Between(1, 400), in.Between(1, 400)), ratios[in.Byte() % 8]);
    std::size_t tagsAllowed = 1;  // the record's bytes beyond 16 a primitive
    for (int op = 0; op < 64 && !in.Empty(); ++op) {
        switch (in.Byte() % 10) {
            case 0:
                s.SetScale(in.Number(), in.Number());
                ++tagsAllowed;
                break;
            case 1: {
                // The whole array is built before one entry is picked, so the raw int is taken
                // from the input whichever width is used.
                const int pens[] = {1, 2, 3, 0, -5, 1000000000, 1 << 30, in.Raw<int>()};
                s.PenWidth(pens[in.Byte() % 8]);
                ++tagsAllowed;
                break;
            }
            case 2:
                s.PlotPoint(in.Number(), in.Number());
                break;
            case 3:
                s.PlotPoint(in.Number(), in.Number(), QColor::fromRgb(in.Raw<QRgb>()));
                ++tagsAllowed;
                break;
            case 4:
                s.DrawLine(in.Number(), in.Number(), in.Number(), in.Number());
                ++tagsAllowed;
                break;
            case 5:
                s.ClearSurface();
                if (!fuzz::Blank(s)) fuzz::Fail("an erase left pixels behind");
                if (s.RecordedCount() != 0) fuzz::Fail("an erase left the record");
                tagsAllowed = 1;
                break;
            case 6:
                s.Resize(QSize(in.Between(1, 400), in.Between(1, 400)), ratios[in.Byte() % 8]);
                ++tagsAllowed;
                break;
            case 7:
                maximum = QSize(in.Between(1, 300), in.Between(1, 300));
                s.SetMaximumSize(maximum);
                break;
            case 8:
                s.AddCaption(QStringLiteral("Curva"), Qt::blue);
                break;
            case 9:
                s.Release();
                if (s.RecordedCount() != 0 || s.HasPicture()) {
                    fuzz::Fail("a release kept the drawing");
                }
                tagsAllowed = 1;
                break;
        }
        // Read after the operation, so a resize is judged by its own ratio. Rounded up: a maximum
        // of 101 at ratio 1.25 allows 127 pixels.
        const QSize limit(static_cast<int>(std::ceil(maximum.width() * s.DevicePixelRatio())),
                          static_cast<int>(std::ceil(maximum.height() * s.DevicePixelRatio())));
        if (s.Cache().PictureSize().width() > limit.width() ||
            s.Cache().PictureSize().height() > limit.height()) {
            fuzz::Fail("the picture grew past the maximum size");
        }
        // With one primitive recorded and tagsAllowed at 3, the bound is 16 + 60 = 76 bytes. Plain
        // points add no allowance, so a run of them must stay within 16 bytes each.
        if (s.Record().Bytes() > 16 * s.RecordedCount() + 20 * tagsAllowed) {
            fuzz::Fail("the record grew by more than it should");
        }
    }
    // Repeats the erase check on whatever state the walk ended in, even when no operation ran.
    s.ClearSurface();
    if (!fuzz::Blank(s)) fuzz::Fail("the last erase left pixels behind");
    return 0;
}
