/*
 * Builds the Italian text that describes drawn curves, for reading and for speech. Both caption
 * builders take the colour from ColourName and format values through NumberToText, so they differ
 * only in wording and number style.
 */
#include "legend.h"

#include <array>

#include "forms_runtime/numbers.h"

// Index -1 gives 15, "bianco", and 17 gives 1, "blu".
QString ColourName(int index) {
    static const std::array<const char*, 16> kNames = {
        "nero",         "blu",          "verde",         "ciano",          "rosso",
        "magenta",      "marrone",      "grigio chiaro", "grigio scuro",   "blu chiaro",
        "verde chiaro", "ciano chiaro", "rosso chiaro",  "magenta chiaro", "giallo",
        "bianco",
    };
    // The palette folds any index into 0..15; the name follows it.
    const int folded = ((index % 16) + 16) % 16;
    return QString::fromUtf8(kNames[static_cast<std::size_t>(folded)]);
}

QString FigureCaption(const FigureValues& figure) {
    using forms::NumberToText;
    // The number fills %1 first, then the multi-argument call fills %2 to %6 in one pass, so
    // argument order must follow the markers.
    return QStringLiteral("Curva %1, %2: R %3, r %4, alfa %5, beta %6")
        .arg(figure.number)
        .arg(ColourName(figure.colour), NumberToText(figure.R), NumberToText(figure.r),
             NumberToText(figure.alfa), NumberToText(figure.beta));
}

QString SpokenFigureCaption(const FigureValues& figure) {
    // Speech is derived from the regional text, not from the double, so both captions carry the
    // same rounding.
    const auto spoken = [](double value) {
        return forms::SpokenNumber(forms::NumberToText(value));
    };
    return QStringLiteral("Curva %1, %2, erre grande %3, erre piccola %4, alfa %5, beta %6")
        .arg(figure.number)
        .arg(ColourName(figure.colour), spoken(figure.R), spoken(figure.r), spoken(figure.alfa),
             spoken(figure.beta));
}

QStringList FigureCaptions(const std::vector<forms::Caption>& captions) {
    QStringList lines;
    for (const auto& caption : captions) lines << caption.text;
    return lines;
}
