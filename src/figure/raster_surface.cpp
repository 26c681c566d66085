/*
 * Takes drawing calls in user coordinates, records them and passes them to the pixel cache. A
 * point or line is first narrowed to single precision, then recorded and drawn from the same
 * values, pen width and frame_. Scale, pen width and client size are state that later drawing
 * calls pick up.
 */
#include "raster_surface.h"

#include <algorithm>

namespace forms {

void RasterSurface::Resize(QSize logicalSize, qreal devicePixelRatio) {
    frame_.logicalSize = logicalSize.expandedTo(QSize(1, 1));
    cache_.Resize(frame_.logicalSize, devicePixelRatio, record_);
}

void RasterSurface::Release() {
    record_.Clear();
    cache_.Release();
}

void RasterSurface::SetScale(double width, double height) {
    float w = 0, h = 0;
    // Both values must pass before either is stored, so a bad height leaves the old width too.
    // Negative scales are accepted.
    if (NarrowToSingle(width, w) && NarrowToSingle(height, h) && w != 0 && h != 0) {
        frame_.scaleWidth = w;
        frame_.scaleHeight = h;
    }
}

void RasterSurface::PenWidth(int pixels) {
    penWidth_ = std::clamp(pixels, 1, DrawingRecord::kMaxPenWidth);
}

void RasterSurface::PlotPoint(double x, double y) { PlotPoint(x, y, Qt::black); }

void RasterSurface::PlotPoint(double x, double y, const QColor& colour) {
    float fx = 0, fy = 0;
    if (!NarrowToSingle(x, fx) || !NarrowToSingle(y, fy)) return;
    const QRgb rgb = colour.rgb();
    record_.AddPoint(frame_, fx, fy, rgb, penWidth_);
    ++drawn_;
    cache_.DrawPoint(fx, fy, penWidth_, rgb, frame_);
}

void RasterSurface::DrawLine(double x1, double y1, double x2, double y2) {
    // The qualified name bypasses virtual dispatch: an override of the coloured overload is not
    // reached from here, unlike in PlotPoint.
    RasterSurface::DrawLine(x1, y1, x2, y2, Qt::black);
}

void RasterSurface::DrawLine(double x1, double y1, double x2, double y2, const QColor& colour) {
    Primitive p;
    p.kind = Primitive::Kind::Line;
    if (!NarrowToSingle(x1, p.x1) || !NarrowToSingle(y1, p.y1) || !NarrowToSingle(x2, p.x2) ||
        !NarrowToSingle(y2, p.y2)) {
        return;
    }
    // Going through rgb() drops alpha, so the primitive drawn matches the opaque colour recorded.
    p.colour = QColor::fromRgb(colour.rgb());
    p.penWidth = penWidth_;
    record_.AddLine(frame_, p.x1, p.y1, p.x2, p.y2, p.colour.rgb(), penWidth_);
    ++drawn_;
    ++linesDrawn_;
    cache_.Draw(p, frame_);
}

void RasterSurface::ClearSurface() {
    // Captions go with the record; scale, pen width and the running totals stay.
    record_.Clear();
    cache_.Erase();
}

void RasterSurface::AddCaption(const QString& text, const QColor& colour) {
    record_.AddCaption(text, colour);
}

}  // namespace forms
