#include "curve_facts.h"

#include <QStringList>
#include <cmath>
#include <cstdlib>

#include "forms_runtime/numbers.h"

namespace explorer {

std::optional<Fraction> SimpleFraction(double ratio) {
    if (!std::isfinite(ratio)) return std::nullopt;
    // The first denominator that fits is the smallest, so the fraction is in lowest terms.
    for (int q = 1; q <= kMaxDenominator; ++q) {
        const double p = std::round(ratio * q);
        if (std::abs(p) > 1e15) return std::nullopt;
        if (std::abs(ratio - p / q) <= kFractionTolerance) {
            return Fraction{static_cast<long long>(p), q};
        }
    }
    return std::nullopt;
}

CurveFacts FactsOf(double R, double r) {
    CurveFacts facts;
    facts.ratio = R / r;
    facts.fraction = SimpleFraction(facts.ratio);
    if (facts.fraction) {
        facts.closingTurns = facts.fraction->q;
        facts.allTurnsTraceable = facts.fraction->q > 1 && facts.fraction->q <= kMaxTracedTurns;
    }
    return facts;
}

QString ReadoutNumber(double value) {
    const double rounded = std::round(value * 1e4) / 1e4;
    // No "-0".
    return forms::NumberToText(rounded == 0.0 ? 0.0 : rounded);
}

namespace {

QString turns(double count) {
    return std::abs(count) == 1.0 ? QStringLiteral("1 giro")
                                  : ReadoutNumber(std::abs(count)) + QStringLiteral(" giri");
}

QString fractionText(const Fraction& f) {
    return f.q == 1 ? QString::number(f.p) : QStringLiteral("%1/%2").arg(f.p).arg(f.q);
}

}  // namespace

QString MeaningText(double R, double r) {
    using forms::NumberToText;
    const CurveFacts facts = FactsOf(R, r);
    QStringList paragraphs;

    QString ratio = QStringLiteral("R = %1, r = %2. R/r = ").arg(NumberToText(R), NumberToText(r));
    if (!facts.fraction) {
        ratio += ReadoutNumber(facts.ratio) + QStringLiteral(": R/r non è una frazione semplice.");
    } else if (facts.fraction->q == 1) {
        ratio += fractionText(*facts.fraction) + QLatin1Char('.');
    } else {
        ratio += fractionText(*facts.fraction) + QStringLiteral(" (") + ReadoutNumber(facts.ratio) +
                 QStringLiteral(").");
    }
    paragraphs << ratio;

    if (R == 0.0) {
        paragraphs << QStringLiteral(
                          "R = 0: la base è un solo punto e il cerchio non rotola (β₁ resta 0), "
                          "quindi tutti i punti della curva cadono nello stesso posto: X = %1, "
                          "Y = 0, Z = %2.")
                          .arg(NumberToText(r), NumberToText(2.0 * r));
    } else {
        const QString backwards = facts.ratio < 0 ? QStringLiteral(" all'indietro") : QString();
        paragraphs << QStringLiteral(
                          "Per la condizione di rotolamento r·β₁ = R·θ, mentre θ fa un giro "
                          "della base l'angolo di rotolamento β₁ = θ·R/r fa %1%2.")
                          .arg(turns(facts.ratio), backwards);
        if (!facts.closingTurns) {
            paragraphs << QStringLiteral(
                              "La curva non si chiude entro %1 giri della base: ogni giro la "
                              "sposta un poco. La figura di Form4 mostra il primo giro, θ da 0° "
                              "a 360°.")
                              .arg(kMaxDenominator);
        } else if (*facts.closingTurns == 1) {
            paragraphs << QStringLiteral(
                "La curva si chiude dopo 1 giro della base: la figura di Form4, θ da 0° a "
                "360°, la mostra intera.");
        } else {
            const int q = *facts.closingTurns;
            QString closing =
                QStringLiteral(
                    "La curva si chiude dopo %1 giri della base, quando β₁ ha fatto %2%3. La "
                    "figura di Form4 ne mostra uno, θ da 0° a 360°. ")
                    .arg(q)
                    .arg(turns(static_cast<double>(facts.fraction->p)), backwards);
            closing += facts.allTurnsTraceable
                           ? QStringLiteral("«Giri completi» li traccia tutti.")
                           : QStringLiteral("Sono più di %1: «Giri completi» non li traccia.")
                                 .arg(kMaxTracedTurns);
            paragraphs << closing;
        }
    }

    if (r < 0.0) {
        paragraphs << QStringLiteral(
            "r è negativo: Z = r·(1 + cos β₁) è zero o negativo, quindi la curva sta sotto il "
            "piano della base.");
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

}  // namespace explorer
