#include "cycloid.h"

#include <cmath>

#include "figure/legend.h"
#include "figure/palette.h"

namespace {
// Width of the drawing in user units; the height follows from the display's ratio.
constexpr double kScaleWidth = 200.0;
}  // namespace

Cycloid::Cycloid(forms::Surface& surface, Sources sources)
    : surface_(&surface), sources_(sources) {}

std::int16_t Cycloid::NextColour(std::int16_t index) {
    // The parameter screen's AVANTI keeps the index within 0..6, so that drawings made through it
    // go blue, green, ... light grey and start again. Switching to the drawing screen by the
    // window system skips that reset and keeps the index growing; past 15, white, it goes
    // back to 1, blue. Computed in int: the 16-bit value never overflows.
    const int next = index + 1;
    return static_cast<std::int16_t>(next < 0 || next > 15 ? 1 : next);
}

bool Cycloid::DrawFigure() {
    P1 = 3.1415927F / 180.0F;

    const bool drawable =
        sources_.PQ && sources_.PM && sources_.AA && sources_.AB && *sources_.PM != 0.0;
    if (!drawable) return false;
    R1 = *sources_.PQ;
    R2 = *sources_.PM;
    AA = *sources_.AA;
    AB = *sources_.AB;

    COEFFICIENTI();

    forms::Surface& surface = *surface_;
    surface.PenWidth(2);

    // The width first; the height from the width as the surface keeps it, narrowed to single.
    surface.SetScale(kScaleWidth, surface.ScaleHeight());
    float height = 0.0F;
    if (forms::NarrowToSingle(sources_.Incr * static_cast<double>(surface.ScaleWidth()), height)) {
        surface.SetScale(surface.ScaleWidth(), height);
    }

    CX = surface.ScaleWidth() / 2.0F + 10.0F;
    CY = surface.ScaleHeight() / 2.0F;

    surface.DrawLine(CX, 0.0, CX, CY);

    CALCOLA();
    const int number = static_cast<int>(surface.Captions().size()) + 1;
    const FigureValues figure{number, sources_.Miocolor, R1, R2, AA, AB};
    surface.AddCaption(FigureCaption(figure), forms::PaletteColour(sources_.Miocolor));
    lastDrawn_ = Drawn{figure, sources_.Incr};
    return true;
}

void Cycloid::COEFFICIENTI() {
    // Both pairs take the cosine: the figures this program has always drawn come from them.
    CA = std::cos(P1 * AA);
    SA = std::cos(P1 * AA);
    CB = std::cos(P1 * AB);
    SB = std::cos(P1 * AB);
}

void Cycloid::CALCOLA() {
    std::int16_t& colour = sources_.Miocolor;
    colour = NextColour(colour);

    forms::Surface& surface = *surface_;
    surface.PenWidth(1);
    CERCHI();

    surface.PenWidth(2);

    // The curve, one dot a degree.
    for (int theta = 0; theta <= 360; ++theta) {
        PUNTO(theta);
        surface.PlotPoint(CX + M, CY + N, forms::PaletteColour(colour));
    }
}

void Cycloid::CERCHI() {
    // Flat in the plane of the screen and only indicative.
    for (int theta = 0; theta <= 360; theta += 5) {
        const double a = P1 * static_cast<float>(theta);  // single product, then widened
        const double cb = std::cos(a);
        const double sb = std::sin(a);
        surface_->PlotPoint(CX + R1 * cb, CY + R1 * sb);
        surface_->PlotPoint(((CX + R1) + R2) + R2 * cb, CY + R2 * sb);
    }
}

void Cycloid::PUNTO(int theta) {
    const double a = P1 * static_cast<float>(theta);
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Rolling without slipping: r times the rolling angle is R times the angle of the pass.
    const double q = R1 / R2;
    AB1 = P1 * (q * theta);
    const double c1 = std::cos(AB1);
    const double s1 = std::sin(AB1);
    X = R1 * c + R2 * c1;
    Y = R1 * s + R2 * s1;
    Z = R2 * (1.0 + c1);
    TRASFORM();
}

void Cycloid::TRASFORM() {
    M = (-X) * CA + Y * CB;
    N = ((X * SA + Y * SB) + Z) * sources_.Incr;
}
