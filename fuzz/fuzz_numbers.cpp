// Number text in a table of locales: what the writer prints is read back by the reader as the
// same number to 15 significant digits, and any text read as a number is a finite one.
#include <QLocale>
#include <QString>
#include <array>

#include "forms_runtime/numbers.h"
#include "fuzz_main.h"

namespace {
const std::array<const char*, 8> kLocales = {"it_IT", "en_US", "de_CH", "ar_EG",
                                             "fa_IR", "sv_SE", "fr_FR", "hi_IN"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    QLocale::setDefault(QLocale(QString::fromLatin1(kLocales[in.Byte() % kLocales.size()])));

    // A number, written and read back.
    const double value = in.Byte() < 128 ? in.Number() : in.Double();
    if (std::isfinite(value)) {
        const QString text = forms::NumberToText(value);
        if (!forms::IsNumericText(text)) {
            std::fprintf(stderr, "%s: %.17g written as \"%s\"\n", qPrintable(QLocale().name()),
                         value, text.toUtf8().constData());
            fuzz::Fail("the text written for a number is not read as a number");
        }
        const double back = forms::TextToDouble(text);
        if (std::fabs(back - value) > 1e-14 * std::fabs(value)) {
            std::fprintf(stderr, "%s: %.17g written as \"%s\", read as %.17g\n",
                         qPrintable(QLocale().name()), value, text.toUtf8().constData(), back);
            fuzz::Fail("the number read back is another number");
        }
    }

    // Any text: when it is a number, it is a finite one.
    std::size_t n = 0;
    const std::uint8_t* rest = in.Rest(n);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(rest), static_cast<qsizetype>(n));
    if (forms::IsNumericText(text) && !std::isfinite(forms::TextToDouble(text))) {
        fuzz::Fail("a text read as a number that is not finite");
    }
    return 0;
}
