#include "numbers.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace forms {

namespace {

QLocale numberLocale() {
    // The locale by name: the system locale itself would be asked about every character.
    QLocale locale(QLocale().name());
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return locale;
}

std::optional<double> parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = numberLocale().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

bool IsNumericText(const QString& text) { return parse(text).has_value(); }

double TextToDouble(const QString& text) { return parse(text).value_or(0.0); }

QString NumberToText(double value) { return numberLocale().toString(value, 'g', 15); }

}  // namespace forms
