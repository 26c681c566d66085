#pragma once

#include <cstdint>
#include <optional>

#include "figure/cycloid.h"
#include "figure/raster_surface.h"

// A figure drawn on a raster surface from values of its own, as the drawing screen hands them:
// the ratio 0.53, the default parameters R = 30, r = 2, alfa = beta = 45, and the colour index
// before the first curve.
struct FigureRig {
    double incr = 0.53;
    std::optional<double> pq = 30.0, pm = 2.0, aa = 45.0, ab = 45.0;
    std::int16_t miocolor = 0;
    forms::RasterSurface surface;
    Cycloid cycloid{surface, {incr, pq, pm, aa, ab, miocolor}};
};
