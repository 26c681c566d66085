#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <utility>
#include <vector>

#include "changed_tiles.h"

namespace forms {

// What a drawing surface was given, in user coordinates as narrowed to single precision.
struct Primitive {
    enum class Kind { Point, Line, Clear };
    Kind kind = Kind::Point;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a point uses x1, y1
    QColor colour;
    int penWidth = 1;
};

// The drawing operations a screen uses. User coordinates run from (0, 0) at the top-left corner
// of the client area to (ScaleWidth(), ScaleHeight()) at its bottom-right corner, y downwards.
// Positions are narrowed to single precision; one that is not finite in single precision is not
// drawn.
class Surface {
public:
    virtual ~Surface() = default;

    virtual void SetScale(double width, double height) = 0;
    virtual float ScaleWidth() const = 0;
    virtual float ScaleHeight() const = 0;
    virtual void PenWidth(int pixels) = 0;
    virtual int PenWidth() const = 0;
    virtual void PlotPoint(double x, double y) = 0;  // in the foreground colour
    virtual void PlotPoint(double x, double y, const QColor& colour) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void ClearSurface() = 0;
};

// A surface that renders every primitive at once into a retained picture of the client area, at
// the device pixel ratio of the window: repainting it, and the memory it holds, do not depend on
// how much has been drawn. Tests can also ask it to record what it was given.
class RasterSurface : public Surface {
public:
    RasterSurface();

    // The client area the user scale maps to, in logical pixels, and its device pixel ratio.
    // What is drawn is kept: the picture grows to the largest size seen and never shrinks.
    void Resize(QSize logicalSize, qreal devicePixelRatio);
    QSize LogicalSize() const { return logical_; }
    void SetBackground(const QColor& colour);

    void SetScale(double width, double height) override;
    float ScaleWidth() const override { return scaleWidth_; }
    float ScaleHeight() const override { return scaleHeight_; }
    void PenWidth(int pixels) override;
    int PenWidth() const override { return penWidth_; }
    void PlotPoint(double x, double y) override;
    void PlotPoint(double x, double y, const QColor& colour) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void ClearSurface() override;

    // The picture, at the device pixel ratio (its devicePixelRatio() is set).
    const QImage& Picture() const { return image_; }
    // The picture cut to the current client area.
    QImage Snapshot() const;

    // The part of the picture, in its pixels, that changed since the last call: what a window
    // showing the surface has to repaint.
    QRegion TakeChangedRegion();

    // Recording is off unless a test turns it on; it is the only thing that grows with drawing.
    void SetRecording(bool on);
    const std::vector<Primitive>& Recorded() const { return recorded_; }
    void ClearRecorded() { recorded_.clear(); }

private:
    bool toDevice(float x, float y, double& dx, double& dy) const;
    void dot(double dx, double dy, QRgb rgb);
    void markInked(int x0, int y0, int x1, int y1);
    void resetChanges();
    QImage pictureBeforeLine(const QRect& box) const;
    void noteLineChanges(const QRect& box, const QImage& before);
    void noteClear();

    // For each row of the picture, the columns [first, last) drawn on since it was last filled
    // with the background: a clear repaints only those, not the whole picture.
    std::vector<std::pair<int, int>> inked_;
    std::vector<QRgb> blankRow_;
    // The tiles whose pixels changed since TakeChangedRegion(), and those drawn on since the last
    // clear.
    ChangedTiles changed_;
    ChangedTiles inkedTiles_;

    QImage image_;
    QSize logical_;
    qreal dpr_ = 1.0;
    QColor background_ = Qt::white;
    float scaleWidth_ = 1.0F;
    float scaleHeight_ = 1.0F;
    int penWidth_ = 1;
    bool recording_ = false;
    std::vector<Primitive> recorded_;
};

// The value of a double as the single-precision number a surface works with, or false when it
// is not finite in single precision.
bool NarrowToSingle(double value, float& out);

}  // namespace forms
