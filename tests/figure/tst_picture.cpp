// The drawing as a picture for a handout: on white, cut to what was drawn, the curve's dots at the
// figure's positions in every format, the legend beside or below and never over the figure, black
// and white with a mark for each curve, the paper of the regional format, the names a picture is
// saved under, and a failed write that leaves the file as it was.
#include <QBuffer>
#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <optional>

#include "figure/cycloid.h"
#include "figure/palette.h"
#include "figure/picture.h"
#include "figure_rig.h"
#include "full_disk.h"
#include "picture_check.h"

namespace {

// Figures drawn on a 1920 x 1080 surface of a grey window, the default parameters to start.
struct Rig : FigureRig {
    // The ratio is set before the first drawing. The window's grey differs from white, so that
    // curveAtTheFigurePositionsOnWhite can tell the surface's background from the picture's.
    explicit Rig(double ratio = 0.53) {
        incr = ratio;
        surface.SetBackground(QColor(240, 240, 240));
        surface.SetMaximumSize(QSize(1920, 1080));
        surface.Resize(QSize(1920, 1080), 1.0);
    }
    void draw(int figures) {
        for (int i = 0; i < figures; ++i) {
            // r goes 2, 3, 4 and so on: never 0, which DrawFigure refuses, and different for each
            // figure, so that no two curves share a legend text.
            pm = 2.0 + i;
            // A QVERIFY in a helper returns from the helper only: the test is marked failed, but
            // the slot that called draw() goes on.
            QVERIFY(cycloid.DrawFigure());
        }
    }
    const forms::DrawingRecord& record() const { return surface.Record(); }
};

// A picture made in a format, as an image, and how its pixels stand to its points.
struct Rendered {
    QImage image;
    qreal pixelsPerPoint = 1;
};

// An SVG is drawn here by QSvgRenderer at a scale chosen below; a PNG is decoded, and its scale is
// read from the file. The names are those of the test rows: "svg", "png screen", and any other
// text gives the PNG with the default options.
Rendered render(const forms::DrawingRecord& record, const QString& format) {
    if (format == QLatin1String("svg")) {
        QSvgRenderer svg(picture::Svg(record));
        const QSizeF points = picture::LayOut(record).size;
        // Rendered at 2 pixels to a unit of the SVG, a 96th of an inch.
        QImage image((points * 96.0 / 72.0 * 2.0).toSize(), QImage::Format_RGB32);
        // Magenta is in no expected picture, so a part that the SVG leaves unpainted shows up, at
        // a corner for example, instead of passing for white.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        svg.render(&painter);
        // 96 / 72 x 2 is about 2.667 pixels to a point: 300 points come out 800 pixels wide.
        return {image, 96.0 / 72.0 * 2.0};
    }
    picture::Options options;
    if (format == QLatin1String("png screen")) options.pixels = picture::Pixels::OfTheScreen;
    QImage image;
    image.loadFromData(picture::Png(record, options), "PNG");
    // Dots to a metre times 0.0254 metres to an inch gives dots to an inch: 11811 for the paper
    // PNG is about 300, and over 72 that is 4.167 pixels to a point.
    return {image, image.dotsPerMeterX() * 0.0254 / 72.0};
}

}  // namespace

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    // Runs before every row: the legend, the SVG's title and the error sentence are compared with
    // Italian text.
    void init() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }
    // Runs after every row, a failed one too, so a default locale set by a test, as in
    // paperFromTheEnvironment, does not stay behind.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void curveAtTheFigurePositionsOnWhite_data();
    void curveAtTheFigurePositionsOnWhite();
    void cutToWhatWasDrawn();
    void nothingDrawnIsABlankPicture();
    void legendNeverOverTheFigure_data();
    void legendNeverOverTheFigure();
    void blackAndWhiteMarksEachCurve();
    void svgKeepsTitleAndDescription();
    void paperOfTheRegionalFormat_data();
    void paperOfTheRegionalFormat();
    void paperFromTheEnvironment_data();
    void paperFromTheEnvironment();
    void nameSavedUnder_data();
    void nameSavedUnder();
    void eachFormatWritesItsType_data();
    void eachFormatWritesItsType();
    void failedWriteLeavesTheFileAsItWas_data();
    void failedWriteLeavesTheFileAsItWas();
    void savedFileReplacesTheOldOne();
};

void TestPicture::curveAtTheFigurePositionsOnWhite_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<qreal>("dpi");  // 0: the SVG, at its own units
    QTest::newRow("PNG for paper") << "png" << qreal(300);
    QTest::newRow("PNG at the screen's pixels") << "png screen" << qreal(96);
    QTest::newRow("SVG") << "svg" << qreal(0);
}

void TestPicture::curveAtTheFigurePositionsOnWhite() {
    QFETCH(QString, format);
    QFETCH(qreal, dpi);
    Rig rig;
    rig.draw(3);
    const picture::Layout layout = picture::LayOut(rig.record());
    const Rendered r = render(rig.record(), format);
    QVERIFY(!r.image.isNull());
    if (dpi > 0) QVERIFY(std::fabs(r.pixelsPerPoint - dpi / 72.0) < 0.01);
    const QSizeF expected = layout.size * r.pixelsPerPoint;
    QVERIFY(std::fabs(r.image.width() - expected.width()) <= 1.0);
    QVERIFY(std::fabs(r.image.height() - expected.height()) <= 1.0);
    const DotsOnPicture dots = LastCurveOn(
        r.image, rig.record(), layout, QTransform::fromScale(r.pixelsPerPoint, r.pixelsPerPoint));
    // 361 dots are one whole curve, theta 0 to 360 with both ends; each must show its own colour
    // at the place the layout gives it.
    QCOMPARE(dots.dots, 361);
    QCOMPARE(dots.onTheirColour, dots.dots);
    // On white: not a pixel of the window's grey in the figure, the corners white.
    const QRect figure =
        QRectF(layout.figure.topLeft() * r.pixelsPerPoint, layout.figure.size() * r.pixelsPerPoint)
            .toRect() &
        r.image.rect();
    int grey = 0;
    // (A patch of it, not the edge of a smoothed dot.)
    const auto isGrey = [&](int x, int y) { return r.image.pixel(x, y) == qRgb(240, 240, 240); };
    // Blocks of 2 x 2 in steps of 2. bottom() and right() are the last row and column inside a
    // QRect, so stopping short of them keeps y + 1 and x + 1 in the image.
    for (int y = figure.top(); y < figure.bottom(); y += 2) {
        for (int x = figure.left(); x < figure.right(); x += 2) {
            grey += isGrey(x, y) && isGrey(x + 1, y) && isGrey(x, y + 1) && isGrey(x + 1, y + 1);
        }
    }
    QCOMPARE(grey, 0);
    for (const QPoint corner : {QPoint(0, 0), QPoint(r.image.width() - 1, r.image.height() - 1)}) {
        QCOMPARE(r.image.pixel(corner), qRgb(255, 255, 255));
    }
}

void TestPicture::cutToWhatWasDrawn() {
    Rig rig;
    rig.draw(1);
    // The dots' squares and the axis, from the top edge down to the centre, in logical pixels.
    QRectF expected;
    rig.record().ForEach([&](const forms::Primitive& p, const forms::DrawingFrame& f) {
        const QPointF a(f.PixelX(p.x1), f.PixelY(p.y1));
        const QPointF b =
            p.kind == forms::Primitive::Kind::Line ? QPointF(f.PixelX(p.x2), f.PixelY(p.y2)) : a;
        // A dot has a == b, a null rectangle that a union would pass over. Widened by half the pen
        // on each side it counts, 2 x 2 pixels for the curve's width of 2.
        const double h = p.penWidth / 2.0;
        expected |= QRectF(a, b).normalized().adjusted(-h, -h, h, h);
    });
    // The axis starts at y = 0, and half its pen reaches up to -1: cut to the surface, the top is
    // 0, as the first check below asks.
    expected &= QRectF(0, 0, 1920, 1080);
    const QRectF ink = picture::InkBox(rig.record());
    QVERIFY(std::fabs(ink.top()) < 1e-9);
    QVERIFY2((ink.topLeft() - expected.topLeft()).manhattanLength() < 1e-6 &&
                 (ink.bottomRight() - expected.bottomRight()).manhattanLength() < 1e-6,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(ink.left())
                            .arg(ink.top())
                            .arg(ink.right())
                            .arg(ink.bottom())));
    // Scaled the same both ways: the calibrated ratio is kept.
    const picture::Layout layout = picture::LayOut(rig.record());
    // Equal factors both ways and, in the next check, no shear: a factor of its own for x or y
    // would undo the ratio.
    QCOMPARE(layout.toPoints.m11(), layout.toPoints.m22());
    QCOMPARE(layout.toPoints.m12(), 0.0);
    QVERIFY(layout.figure.contains(layout.toPoints.mapRect(ink)));
    // The picture is the figure and its legend, not the window.
    QVERIFY(layout.size.width() < 1920 * 0.75);
    // At 96 pixels to the inch a pixel is 0.75 points, so the whole surface would be 1440 x 810
    // points.
    QVERIFY(layout.size.height() < 1080 * 0.75);
}

void TestPicture::nothingDrawnIsABlankPicture() {
    Rig rig;
    const picture::Layout l = picture::LayOut(rig.record());
    QVERIFY(l.size.width() > 0 && l.size.height() > 0);
    QVERIFY(l.legend.isEmpty());
    QVERIFY(QRectF(QPointF(0, 0), l.size).contains(l.figure));
    QImage png;
    QVERIFY(png.loadFromData(picture::Png(rig.record()), "PNG"));
    // QImage's == compares the format too, so both images are brought to the same one before the
    // pixels count.
    png = png.convertToFormat(QImage::Format_RGB32);
    QImage white(png.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QCOMPARE(png, white);
    QVERIFY(picture::Pdf(rig.record()).startsWith("%PDF"));
}

void TestPicture::legendNeverOverTheFigure_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("figures");
    QTest::addColumn<bool>("below");
    QTest::addColumn<QString>("lastLine");
    // The colours start at index 1, blue, so the third curve is cyan, with r = 2 + 2 = 4.
    QTest::newRow("wide figure: below")
        << 0.53 << 3 << true << "Curva 3, ciano: R 30, r 4, alfa 45, beta 45";
    QTest::newRow("tall figure: beside")
        << 4.0 << 1 << false << "Curva 1, blu: R 30, r 2, alfa 45, beta 45";
    // 20 curves are named and one line stands for the rest: 21 leave a single one, in the
    // singular, and 60 leave 40, in the plural.
    QTest::newRow("21 curves") << 0.53 << 21 << true << "... e un'altra curva";
    QTest::newRow("60 curves") << 0.53 << 60 << true << "... e altre 40 curve";
}

void TestPicture::legendNeverOverTheFigure() {
    QFETCH(double, ratio);
    QFETCH(int, figures);
    QFETCH(QString, lastLine);
    Rig rig(ratio);
    rig.draw(figures);
    const QStringList lines = picture::LegendLines(rig.record());
    QCOMPARE(lines.size(), std::min(figures, 20) + (figures > 20 ? 1 : 0));
    QCOMPARE(lines.last(), lastLine);
    // No area lets the picture take the size it needs. The other two are an A4 page in points,
    // upright and on its side, in which figure and legend must fit.
    for (const std::optional<QSizeF> area :
         {std::optional<QSizeF>(), std::optional<QSizeF>(QSizeF(595, 842)),
          std::optional<QSizeF>(QSizeF(842, 595))}) {
        const picture::Layout l = picture::LayOut(rig.record(), area);
        const QRectF whole(QPointF(0, 0), area.value_or(l.size));
        QVERIFY(!l.legend.isEmpty());
        QVERIFY(!l.legend.intersects(l.figure));
        QVERIFY(whole.adjusted(-0.01, -0.01, 0.01, 0.01).contains(l.legend));
        QVERIFY(whole.adjusted(-0.01, -0.01, 0.01, 0.01).contains(l.figure));
        // At least 9 points a line, whatever the paper.
        QVERIFY(l.legend.height() / lines.size() >= 9.0);
        // Below the figure or beside it.
        QVERIFY(l.legend.top() >= l.figure.bottom() || l.legend.left() >= l.figure.right());
    }

    // The text in black: the legend's ink, right of the samples, is black or grey.
    const Rendered r = render(rig.record(), QStringLiteral("png"));
    const picture::Layout l = picture::LayOut(rig.record());
    // The first 40 points are passed over: they hold the coloured samples, which would count as
    // coloured text.
    const QRect text = QRectF(QPointF(l.legend.left() + 40, l.legend.top()) * r.pixelsPerPoint,
                              QPointF(l.legend.right(), l.legend.bottom()) * r.pixelsPerPoint)
                           .toRect();
    int black = 0, coloured = 0;
    for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = text.left(); x <= text.right(); ++x) {
            const QRgb p = r.image.pixel(x, y);
            if (p == qRgb(255, 255, 255)) continue;
            // Equal red, green and blue is a grey, as smoothing leaves at the edges of letters;
            // only the dark ones, below 100, count as the text's black.
            if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) {
                black += qGray(p) < 100;
            } else {
                ++coloured;
            }
        }
    }
    // Without this lower bound an empty legend would pass, having no coloured pixel either.
    QVERIFY(black > 100);
    QCOMPARE(coloured, 0);
}

void TestPicture::blackAndWhiteMarksEachCurve() {
    Rig rig;
    rig.draw(3);
    picture::Options options;
    options.colours = picture::Colours::BlackAndWhite;
    QImage image;
    QVERIFY(image.loadFromData(picture::Png(rig.record(), options), "PNG"));
    image = image.convertToFormat(QImage::Format_RGB32);
    // Not a pixel of colour.
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            coloured += !(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
        }
    }
    QCOMPARE(coloured, 0);
    // The legend's samples: a mark of its own for each curve.
    const picture::Layout l = picture::LayOut(rig.record());
    const qreal k = image.dotsPerMeterX() * 0.0254 / 72.0;
    QList<QImage> samples;
    for (int i = 0; i < 3; ++i) {
        // Three curves share the legend's height equally, so line i starts at i thirds; the
        // samples are looked for in the first 28 points of its width.
        const QRectF sample(l.legend.left(), l.legend.top() + i * l.legend.height() / 3, 28,
                            l.legend.height() / 3);
        samples << image.copy(QRectF(sample.topLeft() * k, sample.size() * k).toRect());
        QVERIFY(samples.last() != QImage(samples.last().size(), samples.last().format()));
    }
    // All three pairs are compared: without colours the mark is what tells one curve from another.
    QVERIFY(samples[0] != samples[1] && samples[1] != samples[2] && samples[0] != samples[2]);
}

void TestPicture::svgKeepsTitleAndDescription() {
    Rig rig;
    rig.draw(2);
    QXmlStreamReader xml(picture::Svg(rig.record()));
    QString title, desc;
    // Read to the end, so that hasError() speaks for the whole document and not just for the part
    // up to the description.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("title"))
            title = xml.readElementText();
        if (xml.isStartElement() && xml.name() == QLatin1String("desc"))
            desc = xml.readElementText();
    }
    QVERIFY(!xml.hasError());
    QCOMPARE(title, QStringLiteral("Cicloide"));
    QCOMPARE(desc, QStringLiteral("Curva 1, blu: R 30, r 2, alfa 45, beta 45\n"
                                  "Curva 2, verde: R 30, r 3, alfa 45, beta 45"));
}

void TestPicture::paperOfTheRegionalFormat_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("paper");
    QTest::newRow("Italy") << "it_IT" << 0.53 << int(QPageSize::A4);
    QTest::newRow("Italy, flat circles") << "it_IT" << 4.0 << int(QPageSize::A4);
    QTest::newRow("United States") << "en_US" << 0.53 << int(QPageSize::Letter);
    QTest::newRow("Canada") << "en_CA" << 0.53 << int(QPageSize::Letter);
    QTest::newRow("United Kingdom") << "en_GB" << 0.53 << int(QPageSize::A4);
}

void TestPicture::paperOfTheRegionalFormat() {
    QFETCH(QString, locale);
    QFETCH(double, ratio);
    QFETCH(int, paper);
    Rig rig(ratio);
    rig.draw(3);
    // The locale is handed over, so neither the default set in init() nor the environment should
    // decide the paper.
    const QPageLayout page = picture::PaperFor(rig.record(), QLocale(locale));
    QCOMPARE(int(page.pageSize().id()), paper);
    QVERIFY(page.margins(QPageLayout::Millimeter).left() >= 10);
    // Turned the way the figure is the larger.
    const auto figure = [&](QPageLayout::Orientation o) {
        // A copy is turned, as page must keep the orientation under test. The layout gets the
        // paper less its margins, in points, and the orientations are judged by the figure's area.
        QPageLayout turned = page;
        turned.setOrientation(o);
        const QRectF f =
            picture::LayOut(rig.record(), turned.paintRect(QPageLayout::Point).size()).figure;
        return f.width() * f.height();
    };
    const auto other = page.orientation() == QPageLayout::Portrait ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait;
    QVERIFY(figure(page.orientation()) >= figure(other));
}

void TestPicture::paperFromTheEnvironment_data() {
    QTest::addColumn<QByteArray>("all");
    QTest::addColumn<QByteArray>("paper");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<int>("size");
    // LC_PAPER goes before LANG: the language is Italian here, the paper American.
    QTest::newRow("LC_PAPER") << QByteArray() << QByteArray("en_US.UTF-8")
                              << QByteArray("it_IT.UTF-8") << int(QPageSize::Letter);
    QTest::newRow("LANG alone") << QByteArray() << QByteArray() << QByteArray("it_IT.UTF-8")
                                << int(QPageSize::A4);
    QTest::newRow("LC_ALL first") << QByteArray("en_CA.UTF-8") << QByteArray("it_IT.UTF-8")
                                  << QByteArray("it_IT.UTF-8") << int(QPageSize::Letter);
    QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray() << int(QPageSize::A4);
}

void TestPicture::paperFromTheEnvironment() {
    QFETCH(QByteArray, all);
    QFETCH(QByteArray, paper);
    QFETCH(QByteArray, lang);
    QFETCH(int, size);
    // The program sets no default locale: the environment names the paper.
    QLocale::setDefault(QLocale::system());
    // Read before the first qputenv, to be given back below: the variables belong to the whole
    // process and would reach the tests that follow.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_PAPER"), qgetenv("LANG")};
    qputenv("LC_ALL", all);
    qputenv("LC_PAPER", paper);
    qputenv("LANG", lang);
    Rig rig;
    rig.draw(1);
    // Kept in a variable and compared last: a failed QCOMPARE returns at once and would leave the
    // environment changed.
    const int found = int(picture::PaperFor(rig.record()).pageSize().id());
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_PAPER", saved[1]);
    qputenv("LANG", saved[2]);
    QCOMPARE(found, size);
}

void TestPicture::nameSavedUnder_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("format");
    const int png = int(picture::Format::Png), svg = int(picture::Format::Svg);
    // Without an extension the chosen type's is added. A known one, in capitals too, wins over the
    // chosen type, and the name keeps its letters as typed.
    QTest::newRow("the type's extension") << "a/figura" << svg << "a/figura.svg" << svg;
    QTest::newRow("another type we write")
        << "figura.jpg" << png << "figura.jpg" << int(picture::Format::Jpeg);
    QTest::newRow("in capitals") << "FIGURA.PDF" << png << "FIGURA.PDF"
                                 << int(picture::Format::Pdf);
    // An unknown extension is kept as part of the name, with the chosen one after it; a final dot
    // is not doubled.
    QTest::newRow("a type we do not write") << "figura.docx" << png << "figura.docx.png" << png;
    QTest::newRow("a dot at the end") << "punto finale." << png << "punto finale.png" << png;
    // The blank is dropped, and then .png is recognised and wins over the chosen SVG.
    QTest::newRow("a blank at the end") << "x.png " << svg << "x.png" << png;
}

void TestPicture::nameSavedUnder() {
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    QFETCH(QString, saved);
    QFETCH(int, format);
    const picture::SaveTarget target =
        picture::TargetOf(typed, static_cast<picture::Format>(chosen));
    QCOMPARE(target.fileName, saved);
    QCOMPARE(int(target.format), format);
}

void TestPicture::eachFormatWritesItsType_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("PNG") << int(picture::Format::Png) << QByteArray("\x89PNG");
    QTest::newRow("JPEG") << int(picture::Format::Jpeg) << QByteArray("\xff\xd8\xff");
    QTest::newRow("SVG") << int(picture::Format::Svg) << QByteArray("<?xml");
    QTest::newRow("PDF") << int(picture::Format::Pdf) << QByteArray("%PDF");
}

void TestPicture::eachFormatWritesItsType() {
    QFETCH(int, format);
    QFETCH(QByteArray, starts);
    Rig rig;
    rig.draw(1);
    QVERIFY(picture::Encode(rig.record(), static_cast<picture::Format>(format)).startsWith(starts));
}

void TestPicture::failedWriteLeavesTheFileAsItWas_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("format");
    QTest::newRow("folder missing") << "missing" << int(picture::Format::Png);
    QTest::newRow("folder is a file") << "file" << int(picture::Format::Svg);
    QTest::newRow("read-only folder, old file kept") << "read-only" << int(picture::Format::Pdf);
    // The disk is filled for every value that begins with "full"; only "full, old" also puts an
    // old file there first.
    QTest::newRow("disk full, old file kept") << "full, old" << int(picture::Format::Png);
    QTest::newRow("disk full, PNG") << "full" << int(picture::Format::Png);
    QTest::newRow("disk full, PDF") << "full" << int(picture::Format::Pdf);
    QTest::newRow("disk full, SVG") << "full" << int(picture::Format::Svg);
}

void TestPicture::failedWriteLeavesTheFileAsItWas() {
    QFETCH(QString, where);
    QFETCH(int, format);
    Rig rig;
    rig.draw(1);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString target = dir.filePath(QStringLiteral("figura"));
    if (where == QLatin1String("missing")) target = dir.filePath(QStringLiteral("no/figura"));
    if (where == QLatin1String("file")) {
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        target = dir.filePath(QStringLiteral("plain/figura"));
    }
    const bool readOnly = where == QLatin1String("read-only");
    const bool old = readOnly || where == QLatin1String("full, old");
    if (old) {
        QFile before(target);
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.write("old");
        before.close();
    }
    if (readOnly) {
        // Read and enter, but no write: no file can be created in the folder. The old file itself
        // stays writable, so a save that opened it in place could succeed and lose its content.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        // Root writes anywhere: there the fixture cannot fail a write.
        QFile probe(dir.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            // Given back before QSKIP, which returns: QTemporaryDir must be able to delete the
            // folder.
            QFile::setPermissions(dir.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user writes in a read-only folder");
        }
    }

    picture::SaveResult result;
    {
        // Engaged only for the disk full rows. The block ends its life before the checks, which
        // read files in the same folder.
        std::optional<FullDisk> full;
        if (where.startsWith(QLatin1String("full"))) {
            full.emplace();
            QVERIFY(full->IsSet());
        }
        result = picture::Save(rig.record(), target, static_cast<picture::Format>(format));
    }
    // Done straight after the save and before the first check, since a failed QVERIFY returns and
    // the folder could then not be emptied.
    if (readOnly) {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QVERIFY(!result.saved);
    QVERIFY(result.error.startsWith(QStringLiteral("Impossibile salvare l'immagine")));
    QVERIFY(result.error.contains(QFileInfo(target).fileName()));
    // The system's reason under the sentence.
    const QStringList parts = result.error.split(QStringLiteral("\n\n"));
    QCOMPARE(parts.size(), 2);
    QVERIFY(!parts.at(1).trimmed().isEmpty());
    QVERIFY2(!parts.at(1).contains(QStringLiteral("Unknown")), qPrintable(parts.at(1)));
    if (old) {
        QFile after(target);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("old"));
    } else {
        QVERIFY(!QFileInfo::exists(target));
    }
    // Nothing else left behind either: no partly written temporary file.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // What the fixture put there itself is set aside: plain in the row that has it, and figura
    // only where it was before the save. A name still left came from the save.
    left.removeAll(QStringLiteral("plain"));
    if (old) left.removeAll(QStringLiteral("figura"));
    QCOMPARE(left, QStringList());
}

void TestPicture::savedFileReplacesTheOldOne() {
    Rig rig;
    rig.draw(1);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("figura.svg"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QVERIFY(picture::Save(rig.record(), target, picture::Format::Svg).saved);
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Encoded a second time and compared byte by byte, so the SVG of a record must come out the
    // same each time, without a time or a random identifier in it.
    QCOMPARE(saved.readAll(), picture::Svg(rig.record()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("figura.svg")});
}

// The legend's text needs fonts, and those need a QGuiApplication.
QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
