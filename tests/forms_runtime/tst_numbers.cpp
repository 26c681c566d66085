#include <QLocale>
#include <QTest>

#include "forms_runtime/numbers.h"

class NumbersTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void textToNumber_data();
    void textToNumber();
    void numberToText_data();
    void numberToText();
};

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
    QTest::newRow("en inf") << "en_US"
                            << "inf" << false << 0.0;
    QTest::newRow("en nan") << "en_US"
                            << "nan" << false << 0.0;
    QTest::newRow("en beyond double range") << "en_US"
                                            << "1e400" << false << 0.0;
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
}

void NumbersTest::textToNumber() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(forms::IsNumericText(text), numeric);
    if (numeric) {
        const double converted = forms::TextToDouble(text);
        QCOMPARE(converted, value);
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
    QTest::newRow("en no group separator") << "en_US" << 1234567.0 << "1234567";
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

QTEST_APPLESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
