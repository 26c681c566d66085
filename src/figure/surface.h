#pragma once

#include <QColor>
#include <QString>
#include <cmath>
#include <limits>
#include <vector>

namespace forms {

// A line telling what a run of drawing shows, kept with the drawing and never painted.
struct Caption {
    QString text;
    QColor colour;
    // How many primitives the record held when the caption was given: those before it, back
    // to the previous caption, are what it tells of.
    std::size_t recorded = 0;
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
    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;  // in black
    virtual void DrawLine(double x1, double y1, double x2, double y2, const QColor& colour) = 0;
    virtual void ClearSurface() = 0;

    // A line that tells what has just been drawn, in the colour it was drawn in. It is not
    // painted; it stays with the drawing, for pictures made of it, until the next ClearSurface.
    virtual void AddCaption(const QString& text, const QColor& colour) = 0;
    virtual const std::vector<Caption>& Captions() const = 0;
};

// The value of a double as the single-precision number a surface works with, or false when it
// is not finite in single precision.
inline bool NarrowToSingle(double value, float& out) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(value);
    return std::isfinite(out);
}

}  // namespace forms
