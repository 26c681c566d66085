/*
 * Maps a colour index to an opaque colour through a fixed table.
 */
#include "palette.h"

#include <array>

namespace forms {

namespace {
// Order must match kNames in legend.cpp, or captions would name the wrong colour.
constexpr std::array<QRgb, 16> kPalette = {
    qRgb(0, 0, 0),     qRgb(0, 0, 170),    qRgb(0, 170, 0),    qRgb(0, 170, 170),
    qRgb(170, 0, 0),   qRgb(170, 0, 170),  qRgb(170, 85, 0),   qRgb(170, 170, 170),
    qRgb(85, 85, 85),  qRgb(85, 85, 255),  qRgb(85, 255, 85),  qRgb(85, 255, 255),
    qRgb(255, 85, 85), qRgb(255, 85, 255), qRgb(255, 255, 85), qRgb(255, 255, 255),
};
}  // namespace

QColor PaletteColour(int index) {
    // C++ remainders keep the sign: -3 stays -3, then becomes 13.
    const int folded = ((index % 16) + 16) % 16;
    return QColor(kPalette[static_cast<std::size_t>(folded)]);
}

}  // namespace forms
