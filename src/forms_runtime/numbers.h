#pragma once

#include <QString>

namespace forms {

// Conversions between text and numbers in the user's regional number format (the default QLocale,
// which is the system's unless a test sets another).
//
// A text is a number when, blanks around it aside, the locale reads all of it as a finite double
// without group separators: on an Italian system "2,5" is a number, "2.5" and "1.000" are not.
// "inf", "nan" and values beyond the double range are not numbers.
bool IsNumericText(const QString& text);

// The value of a text for which IsNumericText() is true; 0 for any other text.
double TextToDouble(const QString& text);

// Display text of a double: at most 15 significant digits, no trailing zeros, no group
// separators, the locale's decimal separator.
QString NumberToText(double value);

}  // namespace forms
