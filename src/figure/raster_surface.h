#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <vector>

#include "figure/pixel_cache.h"
#include "figure/record.h"
#include "figure/surface.h"

namespace forms {

// A surface that keeps the record of what it was given since it was last erased, and renders
// each primitive into its pixel cache as it comes: a picture of the client area at the device
// pixel ratio of the window. Repainting it does not depend on how much has been drawn.
class RasterSurface : public Surface {
public:
    // The largest client area the picture keeps, in logical pixels (see PixelCache). A surface
    // of a window takes the size of the largest display.
    void SetMaximumSize(QSize logicalSize) { cache_.SetMaximumSize(logicalSize); }
    QSize MaximumSize() const { return cache_.MaximumSize(); }
    // The client area the user scale maps to, in logical pixels, and its device pixel ratio.
    void Resize(QSize logicalSize, qreal devicePixelRatio);
    QSize LogicalSize() const { return frame_.logicalSize; }
    qreal DevicePixelRatio() const { return cache_.DevicePixelRatio(); }
    void SetBackground(const QColor& colour) { cache_.SetBackground(colour, record_); }
    QColor Background() const { return cache_.Background(); }
    // Lets go of the drawing and of the picture's memory, as an erase does; the picture comes
    // back, blank, with the next drawing.
    void Release();

    void SetScale(double width, double height) override;
    float ScaleWidth() const override { return frame_.scaleWidth; }
    float ScaleHeight() const override { return frame_.scaleHeight; }
    void PenWidth(int pixels) override;
    int PenWidth() const override { return penWidth_; }
    void PlotPoint(double x, double y) override;
    void PlotPoint(double x, double y, const QColor& colour) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawLine(double x1, double y1, double x2, double y2, const QColor& colour) override;
    void ClearSurface() override;
    void AddCaption(const QString& text, const QColor& colour) override;
    const std::vector<Caption>& Captions() const override { return record_.Captions(); }

    // The pixels, and what changed in them since they were last painted.
    const PixelCache& Cache() const { return cache_; }
    bool HasPicture() const { return cache_.HasPicture(); }
    void Paint(QPainter& painter, const QRegion& region) const { cache_.Paint(painter, region); }
    QImage Whole() const { return cache_.Whole(); }
    QImage Snapshot() const { return cache_.Snapshot(); }
    QRegion TakeChangedRegion() { return cache_.TakeChangedRegion(); }
    QRegion InkedRegion() const { return cache_.InkedRegion(); }

    // What was drawn since the last ClearSurface.
    const DrawingRecord& Record() const { return record_; }
    std::vector<Primitive> Recorded() const { return record_.Primitives(); }
    std::size_t RecordedCount() const { return record_.Count(); }
    // How many primitives, and how many of them lines, were drawn since the surface was made,
    // erased ones included.
    std::uint64_t DrawnCount() const { return drawn_; }
    std::uint64_t LinesDrawn() const { return linesDrawn_; }

private:
    DrawingFrame frame_;
    int penWidth_ = 1;
    DrawingRecord record_;
    PixelCache cache_;
    std::uint64_t drawn_ = 0;
    std::uint64_t linesDrawn_ = 0;
};

}  // namespace forms
