#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "figure/surface.h"

// What a figure was drawn with, for its caption.
struct FigureValues {
    int number = 1;  // 1 for the first figure since the drawing was last erased
    int colour = 1;  // palette index of the curve
    double R = 0.0;
    double r = 0.0;
    double alfa = 0.0;
    double beta = 0.0;
};

// The Italian name of a palette colour: "nero", "blu", ... "bianco".
QString ColourName(int index);

// The caption of one figure: "Curva 1, blu: R 30, r 2, alfa 45, beta 45", the numbers in the
// user's regional format.
QString FigureCaption(const FigureValues& figure);

// The caption of one figure as a screen reader says it, the two radii told apart: "Curva 1, blu,
// erre grande 30, erre piccola 2, alfa 45, beta 45".
QString SpokenFigureCaption(const FigureValues& figure);

// The captions of the figures a surface shows, one a figure, oldest first.
QStringList FigureCaptions(const std::vector<forms::Caption>& captions);
