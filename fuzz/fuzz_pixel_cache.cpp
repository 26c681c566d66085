// Sequences of drawing operations on a surface, with its record and its pixel cache: after each
// one, the cache's picture is what a new cache makes of the record, and every pixel that changed
// since the changes were last taken is in the changed region.
#include <QPainter>
#include <QRegion>
#include <algorithm>

#include "figure/pixel_cache.h"
#include "figure/raster_surface.h"
#include "fuzz_main.h"

namespace {

// The record drawn afresh on a blank cache of the same sizes and background.
QImage afresh(const forms::RasterSurface& s) {
    forms::PixelCache cache;
    cache.SetBackground(s.Background(), forms::DrawingRecord());
    cache.SetMaximumSize(s.MaximumSize());
    cache.Resize(s.LogicalSize(), s.DevicePixelRatio(), forms::DrawingRecord());
    s.Record().ForEach(
        [&cache](const forms::Primitive& p, const forms::DrawingFrame& f) { cache.Draw(p, f); });
    return cache.Snapshot();
}

// Whether the pictures agree in the area given, in device pixels.
bool sameIn(const QImage& a, const QImage& b, QRect area) {
    area &= a.rect() & b.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    forms::RasterSurface s;
    s.SetBackground(QColor(240, 240, 240));
    s.SetMaximumSize(QSize(in.Between(1, 200), in.Between(1, 200)));
    const double ratios[] = {1.0, 0.5, 0.75, 1.25, 2.0, 1.5, 1.0 / 3.0, in.Number()};
    s.Resize(QSize(in.Between(1, 200), in.Between(1, 200)), ratios[in.Byte() % 8]);
    s.SetScale(100, 100);
    // What a window showed when it last took the changes, and the part of the picture that
    // holds all the record drew there: drawing beyond the picture is not kept when it grows.
    QImage shown = s.Whole();
    QRect kept = shown.rect();
    for (int op = 0; op < 48 && !in.Empty(); ++op) {
        const QSize before = s.Cache().PictureSize();
        const qreal ratio = s.DevicePixelRatio();
        const QColor colours[] = {Qt::black, Qt::red, Qt::blue, QColor(240, 240, 240)};
        switch (in.Byte() % 9) {
            case 0:
                s.SetScale(in.Number(), in.Number());
                break;
            case 1:
                s.PenWidth(in.Between(-1, 12));
                break;
            case 2:
            case 3: {
                const double x = in.Number(), y = in.Number();
                s.PlotPoint(x, y, colours[in.Byte() % 4]);
                break;
            }
            case 4: {
                const double x1 = in.Number(), y1 = in.Number();
                const double x2 = in.Number(), y2 = in.Number();
                s.DrawLine(x1, y1, x2, y2);
                break;
            }
            case 5:
                s.ClearSurface();
                break;
            case 6:
                s.Resize(QSize(in.Between(1, 200), in.Between(1, 200)), ratios[in.Byte() % 8]);
                break;
            case 7:
                s.SetMaximumSize(QSize(in.Between(1, 200), in.Between(1, 200)));
                break;
            case 8: {
                const QRegion changed = s.TakeChangedRegion();
                const QImage now = s.Whole();
                if (now.size() == shown.size()) {
                    for (int y = 0; y < now.height(); ++y) {
                        for (int x = 0; x < now.width(); ++x) {
                            if (now.pixel(x, y) != shown.pixel(x, y) &&
                                !changed.contains(QPoint(x, y)))
                                fuzz::Fail("a pixel changed outside the changed region");
                        }
                    }
                } else if (!now.isNull() && !changed.xored(QRegion(now.rect())).isEmpty()) {
                    fuzz::Fail("a new picture is not to be repainted whole");
                }
                shown = now;
                break;
            }
        }
        const QSize after = s.Cache().PictureSize();
        if (s.RecordedCount() == 0 || s.DevicePixelRatio() != ratio) {
            kept = QRect(QPoint(0, 0), after);  // blank, or drawn anew from the record
        } else if (after != before) {
            kept &= QRect(QPoint(0, 0), after);
        }
        if (!s.HasPicture()) continue;
        if (!sameIn(s.Snapshot(), afresh(s), kept))
            fuzz::Fail("the picture is not what the record draws afresh");
        // A window painted whole shows the picture, as far as the client area.
        const QImage snapshot = s.Snapshot();
        QImage painted(snapshot.size(), QImage::Format_RGB32);
        painted.fill(Qt::green);
        {
            QPainter p(&painted);
            p.scale(s.DevicePixelRatio(), s.DevicePixelRatio());
            s.Paint(p, QRegion(QRect(QPoint(0, 0), s.LogicalSize().boundedTo(s.MaximumSize()))));
        }
        if (painted != snapshot) fuzz::Fail("the picture painted is not the picture");
    }
    return 0;
}
