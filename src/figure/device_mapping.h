#pragma once

#include <QRectF>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <utility>

namespace forms {

// The user scale and the client area under which something was drawn: together they place a
// user position on the client area's pixels.
struct DrawingFrame {
    float scaleWidth = 1.0F;
    float scaleHeight = 1.0F;
    QSize logicalSize;  // logical pixels

    bool operator==(const DrawingFrame&) const = default;
    // A user position in logical pixels of the client area.
    double PixelX(float x) const {
        return static_cast<double>(x) * logicalSize.width() / scaleWidth;
    }
    double PixelY(float y) const {
        return static_cast<double>(y) * logicalSize.height() / scaleHeight;
    }
};

// From user units to device pixels: the one mapping every picture of a drawing is made with.
// The device is the client area at a device pixel ratio (1 for the logical pixels themselves):
// x runs from 0 at its left edge to the client area's width times the ratio at its right edge,
// y likewise downwards.
struct DeviceMapping {
    double perUnitX = 0.0;  // device pixels a user unit
    double perUnitY = 0.0;

    static DeviceMapping Of(const DrawingFrame& frame, double devicePixelRatio) {
        return {frame.logicalSize.width() * devicePixelRatio / frame.scaleWidth,
                frame.logicalSize.height() * devicePixelRatio / frame.scaleHeight};
    }
    // The device position of a user position, false when it is not finite there.
    bool ToDevice(float x, float y, double& dx, double& dy) const {
        dx = x * perUnitX;
        dy = y * perUnitY;
        return std::isfinite(dx) && std::isfinite(dy);
    }
};

// What a dot is: a square, centred on its position, whose side is the pen's width in logical
// pixels at the device pixel ratio, rounded to whole device pixels and at least one, whatever the
// size of the picture it is drawn on. A line is that square swept from one end to the other
// (square caps); a line of no length is a dot.
inline double DotSide(int penWidth, double devicePixelRatio) {
    return std::max(1.0, std::round(penWidth * devicePixelRatio));
}
inline QRectF DotSquare(double dx, double dy, int penWidth, double devicePixelRatio) {
    const double side = DotSide(penWidth, devicePixelRatio);
    return {dx - side / 2.0, dy - side / 2.0, side, side};
}

// On a grid of pixels, the half-open range of pixel indices whose centres lie in [from, to): the
// pixels a square or a swept square covers, row by row and column by column.
inline std::pair<double, double> PixelsWithin(double from, double to) {
    return {std::floor(from + 0.5), std::floor(to + 0.5)};
}

}  // namespace forms
