#include "numbers.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace forms {

namespace {

// Invisible marks that some locales put before a sign to keep it beside the digits in
// right-to-left text.
bool isDirectionMark(QChar c) {
    return c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C);
}

QString withoutDirectionMarks(QString symbol) {
    symbol.removeIf(isDirectionMark);
    return symbol;
}

// The symbols of one locale's number format, taken from the locale once.
class NumberFormat {
public:
    explicit NumberFormat(const QLocale& locale)
        : locale_(locale),
          decimal_(locale.decimalPoint()),
          minus_(withoutDirectionMarks(locale.negativeSign())),
          plus_(withoutDirectionMarks(locale.positiveSign())),
          exponent_(locale.exponential()),
          zero_(locale.zeroDigit()) {
        locale_.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    }

    QString Write(double value) const {
        // At 15 digits the largest doubles round past the largest double, to a text that reads
        // as out of range: they are written as the largest 15-digit number below it.
        constexpr double kLargestWritten = 1.79769313486231e308;
        if (std::isfinite(value) && std::fabs(value) > kLargestWritten) {
            value = std::copysign(kLargestWritten, value);
        }
        return locale_.toString(value, 'g', 15);
    }
    std::optional<double> Read(QStringView text) const;

private:
    class Scanner;

    QLocale locale_;
    QString decimal_;
    QString minus_;
    QString plus_;
    QString exponent_;
    QString zero_;
};

// Walks through a text, turning what it recognises into the C library's number syntax.
class NumberFormat::Scanner {
public:
    Scanner(const NumberFormat& format, QStringView text) : format_(format), rest_(text) {
        c_.reserve(static_cast<std::size_t>(text.size()) + 1);
    }

    bool AtEnd() const { return rest_.isEmpty(); }
    const std::string& CText() const { return c_; }

    // An optional sign, with any direction marks before it.
    bool Sign() {
        bool marked = false;
        while (!rest_.isEmpty() && isDirectionMark(rest_.front())) {
            rest_ = rest_.sliced(1);
            marked = true;
        }
        if (take(format_.minus_) || take(u"-") || take(u"\u2212")) {
            c_ += '-';
            return true;
        }
        if (take(format_.plus_) || take(u"+")) return true;
        return !marked;
    }

    // Digits, the ASCII ones or the locale's own; how many were read.
    qsizetype Digits() {
        qsizetype count = 0;
        for (int digit = nextDigit(); digit >= 0; digit = nextDigit()) {
            c_ += static_cast<char>('0' + digit);
            ++count;
        }
        return count;
    }

    bool DecimalSeparator() {
        if (!take(format_.decimal_)) return false;
        c_ += '.';
        return true;
    }

    bool ExponentSymbol() {
        if (!take(format_.exponent_) && !take(u"e") && !take(u"E")) return false;
        c_ += 'e';
        return true;
    }

private:
    bool take(QStringView symbol) {
        if (symbol.isEmpty() || !rest_.startsWith(symbol)) return false;
        rest_ = rest_.sliced(symbol.size());
        return true;
    }

    // The value of the digit at the front, which is then consumed, or -1.
    int nextDigit() {
        if (rest_.isEmpty()) return -1;
        const char16_t c = rest_.front().unicode();
        if (c >= u'0' && c <= u'9') {
            rest_ = rest_.sliced(1);
            return c - u'0';
        }
        const QString& zero = format_.zero_;
        if (zero.size() == 1) {
            const int value = c - zero.front().unicode();
            if (value < 0 || value > 9) return -1;
            rest_ = rest_.sliced(1);
            return value;
        }
        // A zero digit beyond the first plane: a surrogate pair, the nine others after it.
        if (zero.size() == 2 && rest_.size() >= 2 && rest_[0] == zero[0]) {
            const int value = rest_[1].unicode() - zero[1].unicode();
            if (value < 0 || value > 9) return -1;
            rest_ = rest_.sliced(2);
            return value;
        }
        return -1;
    }

    const NumberFormat& format_;
    QStringView rest_;
    std::string c_;
};

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

std::optional<double> NumberFormat::Read(QStringView text) const {
    Scanner scan(*this, text.trimmed());
    if (!scan.Sign()) return std::nullopt;
    qsizetype digits = scan.Digits();
    if (scan.DecimalSeparator()) digits += scan.Digits();
    if (digits == 0) return std::nullopt;
    if (scan.ExponentSymbol() && (!scan.Sign() || scan.Digits() == 0)) return std::nullopt;
    if (!scan.AtEnd()) return std::nullopt;

    // The C library rounds the decimal text to the nearest double, to zero when it is too small
    // (its range error then is no error here) and to infinity when it is too large.
    const double value = strtod_l(scan.CText().c_str(), nullptr, cLocale());
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The format the conversions use, built again only when the default locale changes.
const NumberFormat& currentFormat() {
    static QLocale seen;
    static std::optional<NumberFormat> format;
    const QLocale current;
    if (!format || current != seen) {
        seen = current;
        format.emplace(current == QLocale::system() ? RegionalNumberLocale() : current);
    }
    return *format;
}

}  // namespace

std::optional<double> ReadNumber(const QString& text) { return currentFormat().Read(text); }

bool IsNumericText(const QString& text) { return ReadNumber(text).has_value(); }

double TextToDouble(const QString& text) { return ReadNumber(text).value_or(0.0); }

QString NumberToText(double value) { return currentFormat().Write(value); }

QString SpokenNumber(const QString& number) {
    const auto signed_ = [](QString digits) {
        if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QChar(0x2212))) {
            digits.replace(0, 1, QStringLiteral("meno "));
        } else if (digits.startsWith(QLatin1Char('+'))) {
            digits.remove(0, 1);
        }
        return digits;
    };
    const qsizetype e = number.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e < 0) return signed_(number);
    QString power = signed_(number.mid(e + 1));
    // "e-07": the exponent without its leading zeros.
    const qsizetype digits = power.startsWith(QStringLiteral("meno ")) ? 5 : 0;
    while (power.size() > digits + 1 && power.at(digits) == QLatin1Char('0'))
        power.remove(digits, 1);
    return signed_(number.left(e)) + QStringLiteral(" per dieci alla ") + power;
}

QLocale RegionalNumberLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty()) return QLocale(name);
    }
    return QLocale::c();
}

}  // namespace forms
