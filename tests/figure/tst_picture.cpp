// The drawing as a picture to keep: the SVG's dots and axis at the figure's positions, the legend
// of every figure, the PNG as the screen shows it, and a failed write that leaves no file.
#include <signal.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <optional>

#include "figure/cycloid.h"
#include "figure/palette.h"
#include "figure/picture.h"
#include "figure_rig.h"

namespace {

// Figures drawn on a 1920 x 1080 surface at the ratio 0.53, the default parameters to start.
struct Rig : FigureRig {
    explicit Rig(qreal dpr = 1.0) {
        surface.SetBackground(QColor(240, 240, 240));
        surface.SetMaximumSize(QSize(1920, 1080));
        surface.Resize(QSize(1920, 1080), dpr);
    }
};

// What an SVG holds: its dots by colour with their centres, its lines' outlines, its texts.
struct SvgContent {
    QMap<QString, QList<QPointF>> dots;  // by fill colour, in user units
    QList<QPolygonF> lines;
    QString title, desc;
    QStringList legend;
    QStringList legendColours;
    QSize size;
    bool wellFormed = false;
};

SvgContent readSvg(const QByteArray& svg) {
    SvgContent c;
    QXmlStreamReader xml(svg);
    QStringList fills;
    bool inDrawing = false, inLegend = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("g")) fills.removeLast();
        if (!xml.isStartElement()) continue;
        const auto a = xml.attributes();
        const auto name = xml.name();
        if (name == QLatin1String("svg")) {
            c.size = QSize(a.value(QLatin1String("width")).toInt(),
                           a.value(QLatin1String("height")).toInt());
        } else if (name == QLatin1String("title")) {
            c.title = xml.readElementText();
        } else if (name == QLatin1String("desc")) {
            c.desc = xml.readElementText();
        } else if (name == QLatin1String("g")) {
            const auto cls = a.value(QLatin1String("class"));
            if (cls == QLatin1String("drawing")) inDrawing = true;
            if (cls == QLatin1String("legend")) inDrawing = false, inLegend = true;
            fills << (a.hasAttribute(QLatin1String("fill"))
                          ? a.value(QLatin1String("fill")).toString()
                          : (fills.isEmpty() ? QString() : fills.last()));
        } else if (name == QLatin1String("rect") && inDrawing) {
            const double x = a.value(QLatin1String("x")).toDouble();
            const double y = a.value(QLatin1String("y")).toDouble();
            const double w = a.value(QLatin1String("width")).toDouble();
            const double h = a.value(QLatin1String("height")).toDouble();
            c.dots[fills.last()] << QPointF(x + w / 2, y + h / 2);
        } else if (name == QLatin1String("polygon") && inDrawing) {
            QPolygonF outline;
            for (const QString& pt :
                 a.value(QLatin1String("points")).toString().split(QLatin1Char(' '))) {
                const QStringList xy = pt.split(QLatin1Char(','));
                outline << QPointF(xy[0].toDouble(), xy[1].toDouble());
            }
            c.lines << outline;
        } else if (name == QLatin1String("text") && inLegend) {
            c.legendColours << a.value(QLatin1String("fill")).toString();
            c.legend << xml.readElementText();
        }
    }
    c.wellFormed = !xml.hasError();
    return c;
}

QString hex(int paletteIndex) { return forms::PaletteColour(paletteIndex).name(); }

}  // namespace

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void svgOfTheKnownFigure();
    void legendOfOverlaidFigures_data();
    void legendOfOverlaidFigures();
    void pngIsThePictureOnTheScreen_data();
    void pngIsThePictureOnTheScreen();
    void pdfIsOnePageOfTheClientArea();
    void formatOfFileName_data();
    void formatOfFileName();
    void failedWriteLeavesNoFile_data();
    void failedWriteLeavesNoFile();
    void savedFileReplacesTheOldOne();
};

void TestPicture::svgOfTheKnownFigure() {
    Rig rig;
    QVERIFY(rig.cycloid.DrawFigure());
    const SvgContent svg = readSvg(picture::Svg(rig.surface));
    QVERIFY(svg.wellFormed);
    QCOMPARE(svg.size, QSize(1920, 1080));
    QCOMPARE(svg.dots.value(hex(0)).size(), 146);
    QCOMPARE(svg.dots.value(hex(1)).size(), 361);
    QCOMPARE(svg.dots.size(), 2);

    // The curve's dots at the figure's positions, in user units: theta 0, 90 and 180.
    const QList<QPointF>& curve = svg.dots.value(hex(1));
    const QPointF expected[] = {{87.3726, 67.1125}, {129.7990, 64.5535}, {132.6274, 41.0075}};
    const int thetas[] = {0, 90, 180};
    for (int i = 0; i < 3; ++i) {
        const QPointF d = curve.at(thetas[i]) - expected[i];
        QVERIFY2(std::hypot(d.x(), d.y()) < 1e-4, qPrintable(QString::number(thetas[i])));
    }
    // The first base circle's first dot at (CX + R, CY), the second's at (CX + R + 2r, CY).
    const QPointF first = svg.dots.value(hex(0)).at(0) - QPointF(140, 53);
    const QPointF second = svg.dots.value(hex(0)).at(1) - QPointF(144, 53);
    QVERIFY(first.manhattanLength() < 1e-5 && second.manhattanLength() < 1e-5);

    // The axis: from the top edge down to the centre (110, 53), two pixels wide.
    QCOMPARE(svg.lines.size(), 1);
    const QRectF axis = svg.lines.at(0).boundingRect();
    // A pixel in user units, across and down; the pen's square reaches one pixel past each end.
    const double across = 200.0 / 1920.0, down = 106.0 / 1080.0;
    QVERIFY(std::fabs(axis.center().x() - 110.0) < 1e-5);
    QVERIFY(std::fabs(axis.width() - 2 * across) < 1e-5);
    QVERIFY(std::fabs(axis.top() + down) < 1e-5);
    QVERIFY(std::fabs(axis.bottom() - (53.0 + down)) < 1e-5);

    QCOMPARE(svg.title, QStringLiteral("Cicloide"));
    QCOMPARE(svg.desc, QStringLiteral("Curva 1, blu: R 30, r 2, alfa 45, beta 45"));
}

void TestPicture::legendOfOverlaidFigures_data() {
    QTest::addColumn<QList<double>>("r");  // one figure for each, R 30 alfa 45 beta 45
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("legend");
    QTest::newRow("three figures") << QList<double>{2, 3, 5} << "it_IT"
                                   << QStringList{"Curva 1, blu: R 30, r 2, alfa 45, beta 45",
                                                  "Curva 2, verde: R 30, r 3, alfa 45, beta 45",
                                                  "Curva 3, ciano: R 30, r 5, alfa 45, beta 45"};
    QTest::newRow("decimals in Italian")
        << QList<double>{2.5} << "it_IT"
        << QStringList{"Curva 1, blu: R 30, r 2,5, alfa 45, beta 45"};
    QTest::newRow("decimals in English")
        << QList<double>{-0.25} << "en_US"
        << QStringList{"Curva 1, blu: R 30, r -0.25, alfa 45, beta 45"};
}

void TestPicture::legendOfOverlaidFigures() {
    QFETCH(QList<double>, r);
    QFETCH(QString, locale);
    QFETCH(QStringList, legend);
    QLocale::setDefault(QLocale(locale));
    Rig rig;
    for (double value : r) {
        rig.pm = value;
        QVERIFY(rig.cycloid.DrawFigure());
    }
    const SvgContent svg = readSvg(picture::Svg(rig.surface));
    QCOMPARE(svg.legend, legend);
    QCOMPARE(svg.desc, legend.join(QLatin1Char('\n')));
    for (int i = 0; i < legend.size(); ++i) QCOMPARE(svg.legendColours.at(i), hex(i + 1));
    QCOMPARE(picture::Raster(rig.surface).text(QStringLiteral("Description")),
             legend.join(QLatin1Char('\n')));

    // Erasing starts the legend again.
    rig.surface.ClearSurface();
    rig.pm = 7.0;
    QVERIFY(rig.cycloid.DrawFigure());
    QCOMPARE(readSvg(picture::Svg(rig.surface)).legend.size(), 1);
    QVERIFY(readSvg(picture::Svg(rig.surface)).legend.at(0).startsWith("Curva 1, "));
}

void TestPicture::pngIsThePictureOnTheScreen_data() {
    QTest::addColumn<double>("dpr");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
}

void TestPicture::pngIsThePictureOnTheScreen() {
    QFETCH(double, dpr);
    Rig rig(dpr);
    for (int i = 0; i < 3; ++i) {
        rig.pm = 2.0 + i;
        QVERIFY(rig.cycloid.DrawFigure());
    }
    QImage png;
    QVERIFY(png.loadFromData(picture::Png(rig.surface), "PNG"));
    const QImage screen = rig.surface.Snapshot();
    QCOMPARE(png.size(), QSize(1920, 1080) * dpr);
    QCOMPARE(png.text(QStringLiteral("Description")).count(QLatin1Char('\n')), 2);
    // Pixel for pixel the screen's picture, but for the legend in its corner.
    const QRect legend = QRectF(picture::LegendRect(rig.surface).topLeft() * dpr,
                                picture::LegendRect(rig.surface).size() * dpr)
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1);
    QVERIFY(legend.bottom() < png.height() && legend.left() < 20 * dpr);
    int differing = 0, inLegend = 0;
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            if (png.pixel(x, y) == screen.pixel(x, y)) continue;
            if (legend.contains(x, y)) {
                ++inLegend;
            } else {
                ++differing;
            }
        }
    }
    QCOMPARE(differing, 0);
    QVERIFY(inLegend > 100);
}

void TestPicture::pdfIsOnePageOfTheClientArea() {
    Rig rig;
    QVERIFY(rig.cycloid.DrawFigure());
    const QByteArray pdf = picture::Pdf(rig.surface);
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"), 1);
    // 1920 x 1080 pixels at 96 to the inch are 1440 x 810 points.
    QVERIFY(QRegularExpression(QStringLiteral(R"(/MediaBox \[0 0 1440(\.0*)? 810(\.0*)?\])"))
                .match(QString::fromLatin1(pdf))
                .hasMatch());
}

void TestPicture::formatOfFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");  // -1: none
    QTest::newRow("png") << "a/b/figura.png" << int(picture::Format::Png);
    QTest::newRow("SVG in capitals") << "FIGURA.SVG" << int(picture::Format::Svg);
    QTest::newRow("pdf") << "figura.v2.pdf" << int(picture::Format::Pdf);
    QTest::newRow("other") << "figura.jpg" << -1;
    QTest::newRow("none") << "figura" << -1;
}

void TestPicture::formatOfFileName() {
    QFETCH(QString, name);
    QFETCH(int, format);
    const auto found = picture::FormatOfFileName(name);
    QCOMPARE(found ? int(*found) : -1, format);
}

void TestPicture::failedWriteLeavesNoFile_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("format");
    QTest::newRow("folder missing") << "missing" << int(picture::Format::Png);
    QTest::newRow("folder is a file") << "file" << int(picture::Format::Svg);
    QTest::newRow("disk full, PNG") << "full" << int(picture::Format::Png);
    QTest::newRow("disk full, PDF") << "full" << int(picture::Format::Pdf);
    QTest::newRow("disk full, SVG") << "full" << int(picture::Format::Svg);
}

void TestPicture::failedWriteLeavesNoFile() {
    QFETCH(QString, where);
    QFETCH(int, format);
    Rig rig;
    QVERIFY(rig.cycloid.DrawFigure());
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

    // A disk that fills after a few hundred bytes: writing past the limit fails as on a full
    // disk, for any user, root included.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    if (where == QLatin1String("full")) {
        rlimit small = saved;
        small.rlim_cur = 300;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    const picture::SaveResult result =
        picture::Save(rig.surface, target, static_cast<picture::Format>(format));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    QVERIFY(!result.saved);
    QVERIFY(result.error.startsWith(QStringLiteral("Impossibile salvare l'immagine")));
    QVERIFY(result.error.contains(QFileInfo(target).fileName()));
    QVERIFY(!QFileInfo::exists(target));
    // Nothing else left behind either: no partly written temporary file.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("plain"));
    QCOMPARE(left, QStringList());
}

void TestPicture::savedFileReplacesTheOldOne() {
    Rig rig;
    QVERIFY(rig.cycloid.DrawFigure());
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("figura.svg"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QVERIFY(picture::Save(rig.surface, target, picture::Format::Svg).saved);
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), picture::Svg(rig.surface));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("figura.svg")});
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
