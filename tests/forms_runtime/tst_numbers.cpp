/*
 * Checks the conversions between doubles and a locale's text, and the choice of the locale from
 * the environment. The functions under test take no locale, so the conversion tests set the
 * default QLocale first. One table fixes which texts are accepted, others what is written and
 * spoken, and a round trip over several locales ties writing to reading. The last test sets
 * environment variables instead and looks at the name of the locale chosen from them.
 */
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "forms_runtime/numbers.h"

class NumbersTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each row, also after a failed one, so a row's default locale does
    // not reach the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void textToNumber_data();
    void textToNumber();
    void numberToText_data();
    void numberToText();
    void spokenNumbers_data();
    void spokenNumbers();
    void writtenNumbersReadBack_data();
    void writtenNumbersReadBack();
    void regionalLocaleFollowsTheNumericCategory_data();
    void regionalLocaleFollowsTheNumericCategory();
};

// In rows that are not numeric the value is a filler that textToNumber does not look at. Group
// separators are refused, not skipped: skipping them would turn "2,5" into 25 under en_US, and
// "2.5" into 25 under it_IT.
void NumbersTest::textToNumber_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");

    QTest::newRow("en integer") << "en_US"
                                << "30" << true << 30.0;
    QTest::newRow("en decimal") << "en_US"
                                << "2.5" << true << 2.5;
    QTest::newRow("en blanks around") << "en_US"
                                      << "  45 " << true << 45.0;
    QTest::newRow("en sign and exponent") << "en_US"
                                          << "-1.5e3" << true << -1500.0;
    QTest::newRow("en plus sign") << "en_US"
                                  << "+7" << true << 7.0;
    QTest::newRow("en negative zero") << "en_US"
                                      << "-0" << true << -0.0;
    QTest::newRow("en largest") << "en_US"
                                << "1e308" << true << 1e308;
    // Already below the smallest normal double, about 2.2e-308, so it is held with reduced
    // precision.
    QTest::newRow("en tiny") << "en_US"
                             << "1e-308" << true << 1e-308;
    QTest::newRow("en comma is a group separator") << "en_US"
                                                   << "1,000" << false << 0.0;
    QTest::newRow("en comma decimal") << "en_US"
                                      << "2,5" << false << 0.0;
    QTest::newRow("en empty") << "en_US"
                              << "" << false << 0.0;
    QTest::newRow("en blanks only") << "en_US"
                                    << "   " << false << 0.0;
    QTest::newRow("en letters") << "en_US"
                                << "abc" << false << 0.0;
    QTest::newRow("en trailing letters") << "en_US"
                                         << "12abc" << false << 0.0;
    QTest::newRow("en blank inside") << "en_US"
                                     << "1 2" << false << 0.0;
    // C's strtod takes this word, and nan and 0x1p3 below as well, so a plain call to it would not
    // be enough to refuse them.
    QTest::newRow("en inf") << "en_US"
                            << "inf" << false << 0.0;
    QTest::newRow("en nan") << "en_US"
                            << "nan" << false << 0.0;
    // Too large is refused, while too small is accepted as a zero that keeps its sign, as the next
    // two rows show.
    QTest::newRow("en beyond double range") << "en_US"
                                            << "1e400" << false << 0.0;
    QTest::newRow("en too small reads as zero") << "en_US"
                                                << "1e-400" << true << 0.0;
    QTest::newRow("en too small, negative") << "en_US"
                                            << "-1e-400" << true << -0.0;
    QTest::newRow("en subnormal") << "en_US"
                                  << "1e-320" << true << 1e-320;
    // 1 << 20 gives 1048576 nines, an exponent no integer type can hold. It must not wrap round
    // while it is read: the result is zero, as for 1e-400.
    QTest::newRow("en a megabyte of exponent")
        << "en_US" << QStringLiteral("1e-") + QString(1 << 20, QLatin1Char('9')) << true << 0.0;
    // A digit on one side of the separator is enough: ".5" and "2." are numbers, the separator
    // alone is not.
    QTest::newRow("en separator first") << "en_US"
                                        << ".5" << true << 0.5;
    QTest::newRow("en separator last") << "en_US"
                                       << "2." << true << 2.0;
    QTest::newRow("en separator alone") << "en_US"
                                        << "." << false << 0.0;
    QTest::newRow("en two signs") << "en_US"
                                  << "+-5" << false << 0.0;
    QTest::newRow("en exponent without digits") << "en_US"
                                                << "1e+" << false << 0.0;
    QTest::newRow("en hexadecimal") << "en_US"
                                    << "0x1p3" << false << 0.0;
    // The Arabic-Indic digits for 30, refused under a locale that does not use them.
    QTest::newRow("en other script") << "en_US" << QString::fromUtf8("٣٠") << false << 0.0;
    QTest::newRow("it decimal comma") << "it_IT"
                                      << "2,5" << true << 2.5;
    QTest::newRow("it blanks around") << "it_IT"
                                      << " 0,57 " << true << 0.57;
    QTest::newRow("it dot is a group separator") << "it_IT"
                                                 << "2.5" << false << 0.0;
    QTest::newRow("it thousands not taken") << "it_IT"
                                            << "1.000" << false << 0.0;
    QTest::newRow("it integer") << "it_IT"
                                << "30" << true << 30.0;
    QTest::newRow("it exponent") << "it_IT"
                                 << "1,5e2" << true << 150.0;
    QTest::newRow("it inf") << "it_IT"
                            << "-inf" << false << 0.0;
    QTest::newRow("it nan") << "it_IT"
                            << "NaN" << false << 0.0;
    QTest::newRow("it exponent after the separator") << "it_IT"
                                                     << "2,e3" << true << 2000.0;
    QTest::newRow("de_CH group separator") << "de_CH" << QString::fromUtf8("1’000") << false << 0.0;
    // The minus here is U+2212; the next row shows that the ASCII hyphen is taken as well.
    QTest::newRow("sv minus sign") << "sv_SE" << QString::fromUtf8("−5") << true << -5.0;
    QTest::newRow("sv hyphen as minus") << "sv_SE"
                                        << "-5" << true << -5.0;
    // The exponent is written as ×10^ instead of e, so this is 1 times 10 to the power of minus 7.
    QTest::newRow("sv exponent") << "sv_SE" << QString::fromUtf8("1×10^−07") << true << 1e-7;
    QTest::newRow("sv no-break space is a group separator")
        << "sv_SE" << QString::fromUtf8("1\u00a0000") << false << 0.0;
    // The sign is two characters, the Arabic letter mark (U+061C) and a hyphen. The mark counts
    // only together with a sign: alone before the digit it is refused further down.
    QTest::newRow("ar digits and minus") << "ar_EG" << QString::fromUtf8("؜-٥") << true << -5.0;
    QTest::newRow("ar decimal separator") << "ar_EG" << QString::fromUtf8("٢٫٥") << true << 2.5;
    QTest::newRow("ar ASCII digits") << "ar_EG"
                                     << "-5" << true << -5.0;
    QTest::newRow("ar mark without a sign") << "ar_EG" << QString::fromUtf8("؜٥") << false << 0.0;
    QTest::newRow("fa exponent") << "fa_IR" << QString::fromUtf8("۱×۱۰^‎−۰۷") << true
                                 << 1e-7;
    // This five is U+0665, an Arabic-Indic digit. Persian has its own digits from U+06F0 on, and
    // the two sets are not interchangeable.
    QTest::newRow("fa other digits") << "fa_IR" << QString::fromUtf8("٥") << false << 0.0;
}

void NumbersTest::textToNumber() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);
    // Has to come before the calls below, which take the format from the default locale.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(forms::IsNumericText(text), numeric);
    QCOMPARE(forms::ReadNumber(text).has_value(), numeric);
    if (numeric) {
        const double converted = forms::TextToDouble(text);
        QCOMPARE(converted, value);
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own, as for "-0" and
        // "-1e-400".
        QCOMPARE(std::signbit(converted), std::signbit(value));
    }
}

void NumbersTest::numberToText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("en ratio") << "en_US" << (3 * 0.02 + 0.51) << "0.57";
    QTest::newRow("en start ratio") << "en_US" << 0.51 << "0.51";
    QTest::newRow("en whole") << "en_US" << 30.0 << "30";
    // No group separators are written, because the reader refuses them: "1,234,567" would not read
    // back.
    QTest::newRow("en no group separator") << "en_US" << 1234567.0 << "1234567";
    // As a double the sum is 0.30000000000000004; fifteen significant digits leave 0.3.
    QTest::newRow("en fifteen digits") << "en_US" << (0.1 + 0.2) << "0.3";
    QTest::newRow("en many digits") << "en_US" << 3.14159265358979 << "3.14159265358979";
    QTest::newRow("it ratio") << "it_IT" << (3 * 0.02 + 0.51) << "0,57";
    QTest::newRow("it ratio 16") << "it_IT" << (16 * 0.02 + 0.51) << "0,83";
    QTest::newRow("it no group separator") << "it_IT" << 1234567.0 << "1234567";
}

void NumbersTest::numberToText() {
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(forms::NumberToText(value), text);
    // What the program writes it can read back.
    QVERIFY(forms::IsNumericText(text));
}

void NumbersTest::spokenNumbers_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("it positive") << "it_IT" << 25.5 << "25,5";
    QTest::newRow("it negative") << "it_IT" << -2.5 << "meno 2,5";
    QTest::newRow("it small power") << "it_IT" << -1.5e-7 << "meno 1,5 per dieci alla meno 7";
    // Only the ending is given, since spokenNumbers compares with endsWith(); the 2 before it is
    // not checked.
    QTest::newRow("it large power") << "it_IT" << 2e20 << "per dieci alla 20";
    // A locale whose minus is the typographic one.
    QTest::newRow("sv negative") << "sv_SE" << -5.0 << "meno 5";
}

// What a screen reader is given for a number has no sign it would read by its name.
void NumbersTest::spokenNumbers() {
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, spoken);
    QLocale::setDefault(QLocale(locale));
    const QString said = forms::SpokenNumber(forms::NumberToText(value));
    QVERIFY2(said.endsWith(spoken), qPrintable(said));
    // Looks for both minus characters, ASCII and U+2212. An exponent letter counts only right
    // after a digit, because the Italian words contain an e themselves, as in "meno".
    QVERIFY2(!said.contains(QLatin1Char('-')) && !said.contains(QChar(0x2212)) &&
                 !said.contains(QLatin1Char('+')) &&
                 !said.contains(QRegularExpression(QStringLiteral("[0-9][eE]"))),
             qPrintable(said));
}

void NumbersTest::writtenNumbersReadBack_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");

    // Besides ordinary numbers, these are the edges: negative zero, the smallest subnormal
    // (5e-324), the smallest normal with a minus, and the largest double with either sign.
    const double values[] = {-5.0,
                             1e-7,
                             2.5,
                             3 * 0.02 + 0.51,
                             -1.5e300,
                             1234567.0,
                             1e15,
                             1e16,
                             -0.0,
                             0.1 + 0.2,
                             5e-324,
                             -2.2250738585072014e-308,
                             1e308,
                             -123.456,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max()};
    // Six locales by sixteen values make 96 rows. The row name gives 17 significant digits, enough
    // to tell any two doubles apart.
    for (const char* locale : {"it_IT", "en_US", "de_CH", "ar_EG", "fa_IR", "sv_SE"}) {
        for (const double value : values)
            QTest::addRow("%s %.17g", locale, value) << QString::fromLatin1(locale) << value;
    }
}

// Whatever the program writes, in any of these formats, it reads back as the number written:
// the value rounded to 15 significant digits, the largest doubles towards zero.
void NumbersTest::writtenNumbersReadBack() {
    QFETCH(QString, locale);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(locale));
    const QString text = forms::NumberToText(value);
    const std::optional<double> read = forms::ReadNumber(text);
    QVERIFY2(read.has_value(), qPrintable(text));
    // Room enough: the longest text, such as -1.79769313486232e+308, has 22 characters and a
    // closing null.
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.15g", value);
    // Worked out by the C library alone, so the expected value leans neither on the functions
    // under test nor on the default QLocale.
    const double expected = std::strtod(rounded, nullptr);
    // The largest double, 1.7976931348623157e308, rounds up at fifteen digits to
    // 1.79769313486232e308, which strtod turns into infinity. For it the expected value is the one
    // cut off at fifteen digits, 1.79769313486231e308, with the sign of the original.
    QCOMPARE(*read,
             std::isfinite(expected) ? expected : std::copysign(1.79769313486231e308, value));
}

// A null QByteArray() stands for a variable that is unset, QByteArray("") for one set to nothing;
// both let the next variable decide. The order is LC_ALL, LC_NUMERIC, LANG, and the first with
// content wins even if it is C: with LC_NUMERIC=C and an Italian LANG the name is "C".
void NumbersTest::regionalLocaleFollowsTheNumericCategory_data() {
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcNumeric");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("name");

    QTest::newRow("LANG alone") << QByteArray() << QByteArray() << QByteArray("it_IT.UTF-8")
                                << "it_IT";
    QTest::newRow("LC_NUMERIC before LANG")
        << QByteArray() << QByteArray("it_IT.UTF-8") << QByteArray("en_US.UTF-8") << "it_IT";
    QTest::newRow("LC_ALL before LC_NUMERIC")
        << QByteArray("de_CH.UTF-8") << QByteArray("it_IT.UTF-8") << QByteArray("en_US.UTF-8")
        << "de_CH";
    QTest::newRow("empty variables are not set")
        << QByteArray("") << QByteArray("") << QByteArray("sv_SE.UTF-8") << "sv_SE";
    QTest::newRow("the C locale") << QByteArray() << QByteArray("C") << QByteArray("it_IT.UTF-8")
                                  << "C";
    QTest::newRow("POSIX") << QByteArray("POSIX") << QByteArray() << QByteArray("it_IT.UTF-8")
                           << "C";
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << "C";
}

void NumbersTest::regionalLocaleFollowsTheNumericCategory() {
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcNumeric);
    QFETCH(QByteArray, lang);
    QFETCH(QString, name);
    const std::pair<const char*, QByteArray> variables[] = {
        {"LC_ALL", lcAll}, {"LC_NUMERIC", lcNumeric}, {"LANG", lang}};
    // Each row sets or removes all three, so neither the user's environment nor the row before
    // shows through.
    for (const auto& [variable, value] : variables) {
        if (value.isNull())
            qunsetenv(variable);
        else
            qputenv(variable, value);
    }
    // The rows expect different names within one process, so the function has to follow the
    // environment as it is at the call and not keep its first answer.
    QCOMPARE(forms::RegionalNumberLocale().name(), name);
}

// Runs without an application object, as nothing here needs an event loop or widgets.
QTEST_APPLESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
