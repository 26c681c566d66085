// Pictures of arbitrary figures: the figure and the legend lie in the picture apart, the SVG is
// well-formed XML with the legend's lines in its description, the PNG reads back with them in its
// text, and the PDF is a PDF.
#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <optional>

#include "figure/cycloid.h"
#include "figure/picture.h"
#include "fuzz_main.h"

// One input's bytes choose a surface and up to three figures; the record they leave is then laid
// out and written as SVG, PNG and PDF, and any check that does not hold aborts through Fail. The
// Qt application is started once here, before the first input, because fonts need it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    forms::RasterSurface surface;
    surface.SetBackground(QColor(240, 240, 240));
    surface.SetMaximumSize(QSize(320, 240));
    const double ratios[] = {1.0, 0.5, 2.0, 1.5};
    surface.Resize(QSize(in.Between(1, 400), in.Between(1, 300)), ratios[in.Byte() % 4]);
    double incr = in.Number();
    std::optional<double> pq = in.Number(), pm = in.Number(), aa = in.Number(), ab = in.Number();
    std::int16_t miocolor = in.Raw<std::int16_t>();
    Cycloid cycloid(surface, {incr, pq, pm, aa, ab, miocolor});
    // From 0 to 3 figures: a byte of 7 gives 3. An input that has run out gives 0, so the empty
    // record is also laid out and written.
    const int figures = in.Byte() % 4;
    for (int i = 0; i < figures; ++i) {
        cycloid.DrawFigure();
        pm = in.Number();
        aa = in.Number();
    }
    const forms::DrawingRecord& record = surface.Record();
    QStringList captions;
    for (const auto& c : surface.Captions()) captions << c.text;

    // The figure and the legend lie in the picture, apart.
    const picture::Layout layout = picture::LayOut(record);
    const QRectF whole(QPointF(0, 0), layout.size);
    // The picture is widened by a millionth on each side, so that rounding in the layout does not
    // count as leaving it.
    if (!whole.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(layout.figure)) {
        fuzz::Fail("the figure outside the picture");
    }
    if (!layout.legend.isEmpty() &&
        (layout.legend.intersects(layout.figure.adjusted(1e-6, 1e-6, -1e-6, -1e-6)))) {
        fuzz::Fail("the legend over the figure");
    }

    const picture::Options screen{picture::Colours::BlackAndWhite, picture::Pixels::OfTheScreen,
                                  1.0};
    const QByteArray svg = picture::Svg(record, screen);
    QXmlStreamReader xml(svg);
    QString desc;
    // atEnd() also turns true on a parse error, so malformed XML ends the loop and hasError()
    // tells the two apart afterwards.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("desc")) {
            desc = xml.readElementText();
        }
    }
    if (xml.hasError()) fuzz::Fail("the SVG is not well-formed");
    // With no captions the join is empty and matches a description that is absent or empty.
    if (desc != captions.join(QLatin1Char('\n'))) fuzz::Fail("the SVG's description");

    const QByteArray png = picture::Png(record, screen);
    QBuffer buffer;
    buffer.setData(png);
    // The reader opens the buffer itself.
    QImageReader reader(&buffer, "PNG");
    const QImage back = reader.read();
    if (back.isNull()) fuzz::Fail("the PNG does not read back");
    if (back.text(QStringLiteral("Description")) != captions.join(QLatin1Char('\n'))) {
        fuzz::Fail("the PNG's description");
    }

    if (!picture::Pdf(record).startsWith("%PDF")) fuzz::Fail("the PDF");
    return 0;
}
