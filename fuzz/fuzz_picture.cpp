// Pictures of arbitrary figures: the SVG is well-formed XML with one rectangle a dot and the
// legend's lines in its description, the PNG reads back at the client area's device size with
// the legend in its text, and the PDF is a PDF.
#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <optional>

#include "figure/cycloid.h"
#include "figure/picture.h"
#include "fuzz_main.h"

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
    const int figures = in.Byte() % 4;
    for (int i = 0; i < figures; ++i) {
        cycloid.DrawFigure();
        pm = in.Number();
        aa = in.Number();
    }
    std::size_t dots = 0;
    surface.Record().ForEach([&](const forms::Primitive& p, const forms::DrawingFrame&) {
        dots += p.kind == forms::Primitive::Kind::Point;
    });

    const QByteArray svg = picture::Svg(surface);
    QXmlStreamReader xml(svg);
    std::size_t rects = 0;
    bool inDrawing = false;
    QString desc;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("g") &&
                xml.attributes().value(QLatin1String("class")) == QLatin1String("drawing")) {
                inDrawing = true;
            }
            if (xml.name() == QLatin1String("g") &&
                xml.attributes().value(QLatin1String("class")) == QLatin1String("legend")) {
                inDrawing = false;
            }
            if (inDrawing && xml.name() == QLatin1String("rect")) ++rects;
            if (xml.name() == QLatin1String("desc")) desc = xml.readElementText();
        }
    }
    if (xml.hasError()) fuzz::Fail("the SVG is not well-formed");
    if (rects != dots) fuzz::Fail("the SVG has not one rectangle a dot");
    QStringList captions;
    for (const auto& c : surface.Captions()) captions << c.text;
    if (desc != captions.join(QLatin1Char('\n'))) fuzz::Fail("the SVG's description");

    const QByteArray png = picture::Png(surface);
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "PNG");
    const QImage back = reader.read();
    const QSize device = surface.Snapshot().size();
    if (back.size() != device) fuzz::Fail("the PNG is not at the client area's device size");
    if (back.text(QStringLiteral("Description")) != captions.join(QLatin1Char('\n'))) {
        fuzz::Fail("the PNG's description");
    }

    if (!picture::Pdf(surface).startsWith("%PDF")) fuzz::Fail("the PDF");
    return 0;
}
