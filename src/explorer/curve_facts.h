#pragma once

#include <QString>
#include <optional>

// What the numbers of a curve mean, told in Italian for the explorer: the ratio R/r as a
// fraction, the turns of the rolling angle, after how many turns of the base the curve closes,
// and the special cases of the model. Nothing here needs a window.
namespace explorer {

// A ratio as a fraction p/q in lowest terms, q > 0.
struct Fraction {
    long long p = 0;
    int q = 1;
    bool operator==(const Fraction&) const = default;
};

// The largest denominator a ratio is taken as a simple fraction with, and how close it must be.
inline constexpr int kMaxDenominator = 1000;
inline constexpr double kFractionTolerance = 1e-9;
// The most turns of the base "Giri completi" traces.
inline constexpr int kMaxTracedTurns = 50;

// The fraction with the smallest denominator, at most kMaxDenominator, within kFractionTolerance
// of the ratio; no value when there is none (or the ratio is not finite).
std::optional<Fraction> SimpleFraction(double ratio);

// The facts of a curve of radii R and r (r not 0).
struct CurveFacts {
    double ratio = 0.0;                // R/r: turns of the rolling angle while θ goes once round
    std::optional<Fraction> fraction;  // R/r, when it is a simple fraction
    // Turns of the base after which the curve closes: the fraction's denominator; no value when
    // it never closes within kMaxDenominator turns.
    std::optional<int> closingTurns;
    bool allTurnsTraceable = false;  // closes after 2 to kMaxTracedTurns turns
};
CurveFacts FactsOf(double R, double r);

// The text beside the drawing, paragraphs separated by blank lines.
QString MeaningText(double R, double r);
// The same text as a screen reader says it: the formulas in spoken Italian, R and r told apart
// ("erre grande", "erre piccola"), and no sign it would read by its name.
QString SpokenMeaningText(double R, double r);

// A number for the read-out: rounded to four decimals, in the regional format.
QString ReadoutNumber(double value);

}  // namespace explorer
