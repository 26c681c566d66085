#pragma once

#include <cstdint>
#include <optional>

#include "figure/legend.h"
#include "figure/surface.h"

// The spatial cycloid seen in axonometric projection: a circle of radius r rolls, standing
// upright, around a base circle of radius R, and the curve is the path of one of its points.
//
// The computation depends on no window: it draws on the surface it is given, from values that
// belong to the other screens and that it reads at the moment it uses them. Each figure leaves
// its caption with the drawing ("Curva 1, blu: R 30, r 2, alfa 45, beta 45").
class Cycloid {
public:
    // The other screens' values a drawing works from.
    struct Sources {
        const double& Incr;               // vertical-to-horizontal ratio of the display
        const std::optional<double>& PQ;  // R
        const std::optional<double>& PM;  // r
        const std::optional<double>& AA;  // alfa, degrees
        const std::optional<double>& AB;  // beta, degrees
        std::int16_t& Miocolor;           // palette index of the last curve drawn
    };

    Cycloid(forms::Surface& surface, Sources sources);
    Cycloid(const Cycloid&) = delete;
    Cycloid& operator=(const Cycloid&) = delete;

    float P1 = 0.0F;  // degrees to radians, in single precision
    double R1 = 0.0;  // R
    double R2 = 0.0;  // r
    double AA = 0.0;  // alfa, degrees
    double AB = 0.0;  // beta, degrees
    double CA = 0.0;
    double SA = 0.0;
    double CB = 0.0;
    double SB = 0.0;
    float CX = 0.0F;  // centre of the figure, user units
    float CY = 0.0F;
    double X = 0.0;  // spatial point being projected
    double Y = 0.0;
    double Z = 0.0;
    double M = 0.0;  // its screen offsets from (CX, CY)
    double N = 0.0;
    double AB1 = 0.0;  // rolling angle of the current curve point, radians

    // One whole figure on top of what the surface shows: copies the parameters, computes the
    // coefficients, sets the scale and the centre, draws the axis, runs CALCOLA and gives the
    // surface the figure's caption. Returns
    // false, and draws and advances nothing, when the parameters are not four numbers with r
    // not 0 (the parameter screen may hold no value, or a refused r, when the drawing screen is
    // reached by a switch of windows instead of AVANTI).
    bool DrawFigure();

    // The projection coefficients from alfa and beta.
    void COEFFICIENTI();
    // Advances the colour index, then draws the two base circles and the curve.
    void CALCOLA();
    // The two base circles about (CX, CY), a dot every 5 degrees, in black at the pen width.
    void CERCHI();
    // The curve's point at the whole angle theta of the pass: the rolling angle AB1, the spatial
    // point (X, Y, Z) and, through TRASFORM, its offsets (M, N).
    void PUNTO(int theta);
    // Projects (X, Y, Z) to the screen offsets (M, N).
    void TRASFORM();

    // What the last figure drawn was drawn with, and the ratio it was projected with; no value
    // before the first.
    struct Drawn {
        FigureValues figure;
        double Incr = 0.0;
    };
    const std::optional<Drawn>& LastDrawn() const { return lastDrawn_; }

    // The index the curve takes after `index`: one more, but an index that would leave the
    // palette 0..15 starts again at 1, blue.
    static std::int16_t NextColour(std::int16_t index);

private:
    forms::Surface* surface_;
    Sources sources_;
    std::optional<Drawn> lastDrawn_;
};
