/*
 * Turns the radii R and r into the facts of a curve, and those facts into Italian sentences. The
 * ratio R/r is first matched to a fraction p/q, and q then decides how many turns close the curve
 * and which sentences are chosen. One function composes both the text shown and the text spoken,
 * so the two wordings tell the same facts in the same order. No state is kept between calls.
 */
#include "curve_facts.h"

#include <QStringList>
#include <cmath>
#include <cstdlib>

#include "forms_runtime/numbers.h"

namespace explorer {

// Tries the nearest p for each q in turn. For 2.5, q = 1 gives 3, off by 0.5, and q = 2 gives 5,
// an exact fit, so the result is 5/2. A negative ratio puts its sign on p, and 0 gives 0/1.
std::optional<Fraction> SimpleFraction(double ratio) {
    if (!std::isfinite(ratio)) return std::nullopt;
    // The first denominator that fits is the smallest, so the fraction is in lowest terms.
    for (int q = 1; q <= kMaxDenominator; ++q) {
        const double p = std::round(ratio * q);
        // Keeps p well inside long long for the cast below, and small enough for a double to hold
        // whole numbers exactly. A larger q cannot bring p back under the limit, so the search
        // ends here.
        if (std::abs(p) > 1e15) return std::nullopt;
        // The tolerance is absolute, and lets a ratio like 1/3, which a double cannot hold
        // exactly, still match.
        if (std::abs(ratio - p / q) <= kFractionTolerance) {
            return Fraction{static_cast<long long>(p), q};
        }
    }
    // Pi ends here: even 355/113 is about 2.7e-7 away.
    return std::nullopt;
}

CurveFacts FactsOf(double R, double r) {
    CurveFacts facts;
    facts.ratio = R / r;
    facts.fraction = SimpleFraction(facts.ratio);
    if (facts.fraction) {
        // After q turns of the base the rolling angle has made p whole turns, so both are back
        // where they began: R = 5, r = 2 closes after 2 turns of the base and 5 of the circle.
        facts.closingTurns = facts.fraction->q;
        // False for q = 1, where a single turn is already the whole curve. Explorer::LastTheta()
        // reads closingTurns on the strength of this flag, so it must be true only when that has a
        // value.
        facts.allTurnsTraceable = facts.fraction->q > 1 && facts.fraction->q <= kMaxTracedTurns;
    }
    return facts;
}

QString ReadoutNumber(double value) {
    // -0.00004 scales to -0.4 and rounds to a negative zero, which the comparison below replaces
    // with plain 0.
    const double rounded = std::round(value * 1e4) / 1e4;
    // No "-0".
    return forms::NumberToText(rounded == 0.0 ? 0.0 : rounded);
}

namespace {

// Drops the sign; the caller says the direction in words.
QString turns(double count) {
    return std::abs(count) == 1.0 ? QStringLiteral("1 giro")
                                  : ReadoutNumber(std::abs(count)) + QStringLiteral(" giri");
}

// The text beside the drawing, as it is shown or as it is said.
enum class Wording { Shown, Spoken };

QString meaning(double R, double r, Wording wording) {
    const bool said = wording == Wording::Spoken;
    // Each sentence as it is shown, or as it is said.
    const auto pick = [said](const QString& shown, const QString& spoken) {
        // Both wordings need the same numbered places, since one list of arguments fills whichever
        // is chosen.
        return said ? spoken : shown;
    };
    const auto number = [said](const QString& shown) {
        return said ? forms::SpokenNumber(shown) : shown;
    };
    // Only p can be negative, so the sign goes through number() with it. A whole ratio is told
    // without its denominator.
    const auto fraction = [&](const Fraction& f) {
        if (f.q == 1) return number(QString::number(f.p));
        return pick(QStringLiteral("%1/%2"), QStringLiteral("%1 fratto %2"))
            .arg(number(QString::number(f.p)))
            .arg(f.q);
    };
    const QString beta1 = pick(QStringLiteral("β₁"), QStringLiteral("beta uno"));
    const QString firstTurn =
        pick(QStringLiteral("θ da 0° a 360°"), QStringLiteral("theta da 0 a 360 gradi"));
    const QString allTurns =
        pick(QStringLiteral("«Giri completi»"), QStringLiteral("Giri completi"));

    const CurveFacts facts = FactsOf(R, r);
    QStringList paragraphs;

    QString ratio = pick(QStringLiteral("R = %1, r = %2. R/r = "),
                         QStringLiteral("erre grande %1, erre piccola %2. Erre grande fratto "
                                        "erre piccola uguale "))
                        .arg(number(forms::NumberToText(R)), number(forms::NumberToText(r)));
    if (!facts.fraction) {
        ratio += number(ReadoutNumber(facts.ratio)) +
                 pick(QStringLiteral(": R/r non è una frazione semplice."),
                      QStringLiteral(", e non è una frazione semplice."));
    } else if (facts.fraction->q == 1) {
        ratio += fraction(*facts.fraction) + QLatin1Char('.');
    } else {
        // The decimals are rounded to four places, so 1/3 is followed by 0.3333 in the regional
        // format.
        ratio +=
            fraction(*facts.fraction) + pick(QStringLiteral(" (%1)."), QStringLiteral(", cioè %1."))
                                            .arg(number(ReadoutNumber(facts.ratio)));
    }
    paragraphs << ratio;

    // A ratio of 0 is the fraction 0/1, which would otherwise be told as closing after 1 turn.
    // With the rolling angle at 0, Z = r·(1 + 1): r = 3 gives X = 3, Z = 6.
    if (R == 0.0) {
        paragraphs << pick(QStringLiteral("R = 0: la base è un solo punto e il cerchio non rotola "
                                          "(β₁ resta 0), quindi tutti i punti della curva cadono "
                                          "nello stesso posto: X = %1, Y = 0, Z = %2."),
                           QStringLiteral("Erre grande è 0, la base è un solo punto e il cerchio "
                                          "non rotola, beta uno resta 0, quindi tutti i punti "
                                          "della curva cadono nello stesso posto, X %1, Y 0, "
                                          "Z %2."))
                          .arg(number(forms::NumberToText(r)),
                               number(forms::NumberToText(2.0 * r)));
    } else {
        // The ratio is negative when just one radius is.
        const QString backwards = facts.ratio < 0 ? QStringLiteral(" all'indietro") : QString();
        paragraphs << pick(QStringLiteral("Per la condizione di rotolamento r·β₁ = R·θ, mentre θ "
                                          "fa un giro della base l'angolo di rotolamento "
                                          "β₁ = θ·R/r fa %1%2."),
                           QStringLiteral("Per la condizione di rotolamento erre piccola per beta "
                                          "uno uguale erre grande per theta, mentre theta fa un "
                                          "giro della base l'angolo di rotolamento beta uno, "
                                          "uguale theta per erre grande fratto erre piccola, fa "
                                          "%1%2."))
                          .arg(turns(facts.ratio), backwards);
        // Reached also by ratios that are fractions with a larger denominator: R = 1.4142, r = 1
        // is 7071/5000, beyond the 1000 tried.
        if (!facts.closingTurns) {
            paragraphs << pick(QStringLiteral("La curva non si chiude entro %1 giri della base: "
                                              "ogni giro la sposta un poco. La figura di Form4 "
                                              "mostra il primo giro, %2."),
                               QStringLiteral("La curva non si chiude entro %1 giri della base, "
                                              "ogni giro la sposta un poco. La figura di Form4 "
                                              "mostra il primo giro, %2."))
                              .arg(kMaxDenominator)
                              .arg(firstTurn);
        } else if (*facts.closingTurns == 1) {
            paragraphs << pick(QStringLiteral("La curva si chiude dopo 1 giro della base: la "
                                              "figura di Form4, %1, la mostra intera."),
                               QStringLiteral("La curva si chiude dopo 1 giro della base, e la "
                                              "figura di Form4, %1, la mostra intera."))
                              .arg(firstTurn);
        } else {
            const int q = *facts.closingTurns;
            // The first arg() fills %1, and the next takes the lowest places left, %2 to %5. No
            // pick() is needed, as the parts that differ were chosen above.
            QString closing = QStringLiteral(
                                  "La curva si chiude dopo %1 giri della base, quando %2 ha fatto "
                                  "%3%4. La figura di Form4 ne mostra uno, %5. ")
                                  .arg(q)
                                  .arg(beta1, turns(static_cast<double>(facts.fraction->p)),
                                       backwards, firstTurn);
            // Here q is at least 2, so a false flag can only mean too many turns: 50 are traced,
            // 51 are not.
            closing += facts.allTurnsTraceable
                           ? QStringLiteral("%1 li traccia tutti.").arg(allTurns)
                           : pick(QStringLiteral("Sono più di %1: %2 non li traccia."),
                                  QStringLiteral("Sono più di %1, e %2 non li traccia."))
                                 .arg(kMaxTracedTurns)
                                 .arg(allTurns);
            paragraphs << closing;
        }
    }

    // Independent of the cases above, so it can also follow the R = 0 paragraph. As 1 + cos β₁
    // runs from 0 to 2, r = -3 keeps Z between -6 and 0.
    if (r < 0.0) {
        paragraphs << pick(QStringLiteral("r è negativo: Z = r·(1 + cos β₁) è zero o negativo, "
                                          "quindi la curva sta sotto il piano della base."),
                           QStringLiteral("Erre piccola è negativo, e Z, uguale erre piccola per "
                                          "aperta parentesi 1 più coseno di beta uno chiusa "
                                          "parentesi, è zero o negativo, quindi la curva sta "
                                          "sotto il piano della base."));
    }
    return paragraphs.join(said ? QStringLiteral("\n") : QStringLiteral("\n\n"));
}

}  // namespace

// The explorer sets this as its label's text and the spoken form as the same label's accessible
// name.
QString MeaningText(double R, double r) { return meaning(R, r, Wording::Shown); }

QString SpokenMeaningText(double R, double r) { return meaning(R, r, Wording::Spoken); }

}  // namespace explorer
