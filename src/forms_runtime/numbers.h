#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace forms {

// Conversions between text and numbers in the user's regional number format: the default
// QLocale's when the program or a test has set one, otherwise the locale that the C library
// takes for its numeric category (RegionalNumberLocale()).
//
// A text is a number when, blanks around it aside, it is a decimal number written with the
// locale's decimal separator, signs, digits and exponent symbol (the ASCII digits, signs and "e"
// are taken too), with no group separators: on an Italian system "2,5" is a number, "2.5" and
// "1.000" are not. A number too small for a double reads as zero, as the C library's conversion
// does; one too large for a double is not a number, nor are "inf" and "nan".

// The text's value, or no value when the text is not a number. The text is read once.
std::optional<double> ReadNumber(const QString& text);

// True exactly when ReadNumber() finds a value; false for empty text.
bool IsNumericText(const QString& text);

// The value of a text for which IsNumericText() is true; 0 for any other text.
double TextToDouble(const QString& text);

// Display text of a double: at most 15 significant digits, no trailing zeros, no group
// separators, the locale's decimal separator. ReadNumber() reads it back.
QString NumberToText(double value);

// A number written by NumberToText() as a screen reader should say it: a minus sign, which it
// would read as a dash, as "meno", and a power of ten in words ("1,5e-07" is "1,5 per dieci alla
// meno 7").
QString SpokenNumber(const QString& number);

// The locale named, as the C library resolves its numeric category, by the first of LC_ALL,
// LC_NUMERIC and LANG that is set and not empty; the "C" locale when none is.
QLocale RegionalNumberLocale();

}  // namespace forms
