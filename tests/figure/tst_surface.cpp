/*
 * Draws into a forms::RasterSurface off screen and checks both the picture and the record of what
 * was drawn. Each test gets its surface from surface(), sets a scale that maps user units to the
 * surface's size, draws, and then reads Whole(), Snapshot() or the record. Checks on place and
 * size go through inked(), which reduces a picture to the rectangle that differs from the
 * background set by surface(), so an empty rectangle means that nothing was drawn. Where a test
 * has rows, its _data function fills them and the test fetches them by column name.
 */
#include <QTest>
#include <limits>

#include "figure/raster_surface.h"

namespace {

// qRgb sets alpha to 255, and inked() compares the whole value, alpha included. Something drawn in
// exactly this grey would go unnoticed, so the tests draw in red, blue and black.
const QRgb kBackground = qRgb(240, 240, 240);

// The rectangle of pixels of the picture that differ from the background.
QRect inked(const QImage& image) {
    // A default QRect is null, and uniting it with a pixel's rectangle gives just that pixel. With
    // no differing pixel the box stays null, so isEmpty() is true.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kBackground) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

forms::RasterSurface surface(QSize size, qreal dpr = 1.0) {
    forms::RasterSurface s;
    s.SetBackground(QColor(kBackground));
    s.Resize(size, dpr);
    return s;
}

}  // namespace

class SurfaceTest : public QObject {
    Q_OBJECT
private slots:
    void scaleMapsToPixels_data();
    void scaleMapsToPixels();
    void dotsAreAsWideAsThePen_data();
    void dotsAreAsWideAsThePen();
    void recordsWhatItWasGiven();
    void positionsNarrowToSingle();
    void unrepresentablePositionsAreNotDrawn_data();
    void unrepresentablePositionsAreNotDrawn();
    void linesAndClearing();
    void linesTakeTheirColour();
    void laterDrawingCovers_data();
    void laterDrawingCovers();
    void keepsDrawingWhenResized();
    void linesLandAndErase_data();
    void linesLandAndErase();
    void pictureBoundedByMaximum_data();
    void pictureBoundedByMaximum();
    void newRatioRendersTheRecordAgain();
    void recordIsCompact();
};

void SurfaceTest::scaleMapsToPixels_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scaleWidth");
    QTest::addColumn<double>("scaleHeight");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QPoint>("pixel");

    QTest::newRow("origin") << QSize(1920, 1061) << 200.0 << 106.0 << 0.0 << 0.0 << QPoint(0, 0);
    // 110 / 200 of 1920 pixels is 1056, and 53 / 106 of 1061 is 530.5, given here as 530.
    QTest::newRow("drawing centre")
        << QSize(1920, 1061) << 200.0 << 106.0 << 110.0 << 53.0 << QPoint(1056, 530);
    QTest::newRow("calibration centre") << QSize(1920, 1061) << 146367.359375 << 74647.353
                                        << 93183.6796875 << 37323.677 << QPoint(1222, 530);
    QTest::newRow("bottom right") << QSize(800, 600) << 200.0 << 100.0 << 199.0 << 99.0
                                  << QPoint(796, 594);
}

void SurfaceTest::scaleMapsToPixels() {
    QFETCH(QSize, size);
    QFETCH(double, scaleWidth);
    QFETCH(double, scaleHeight);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QPoint, pixel);
    auto s = surface(size);
    s.SetScale(scaleWidth, scaleHeight);
    s.PenWidth(1);
    s.PlotPoint(x, y, Qt::red);
    const QRect box = inked(s.Whole());
    QCOMPARE(box.size(), QSize(1, 1));
    // manhattanLength() adds the offsets in x and y, so the dot may lie one pixel off in both
    // directions or two in one. This leaves room for how a half pixel such as 530.5 is rounded.
    QVERIFY2((box.topLeft() - pixel).manhattanLength() <= 2,
             qPrintable(QStringLiteral("dot at %1,%2").arg(box.x()).arg(box.y())));
    QCOMPARE(s.Whole().pixelColor(box.topLeft()), QColor(Qt::red));
}

void SurfaceTest::dotsAreAsWideAsThePen_data() {
    QTest::addColumn<int>("pen");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<int>("devicePixels");

    QTest::newRow("pen 1") << 1 << 1.0 << 1;
    QTest::newRow("pen 2") << 2 << 1.0 << 2;
    // The pen counts in logical pixels, so a dot's side is pen times ratio: at ratio 2, pen 1
    // gives 2 device pixels and pen 2 gives 4.
    QTest::newRow("pen 1 at ratio 2") << 1 << 2.0 << 2;
    QTest::newRow("pen 2 at ratio 2") << 2 << 2.0 << 4;
}

void SurfaceTest::dotsAreAsWideAsThePen() {
    QFETCH(int, pen);
    QFETCH(double, dpr);
    QFETCH(int, devicePixels);
    auto s = surface(QSize(200, 100), dpr);
    s.SetScale(200, 100);
    s.PenWidth(pen);
    s.PlotPoint(50.5, 50.5);
    QCOMPARE(s.Whole().size(), QSize(200, 100) * dpr);
    const QRect box = inked(s.Whole());
    // A sharp square of solid black, at the device's own resolution.
    QCOMPARE(box.size(), QSize(devicePixels, devicePixels));
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            QCOMPARE(s.Whole().pixel(x, y), qRgb(0, 0, 0));
        }
    }
    // The box is in device pixels, and dividing by the ratio brings it back to logical ones. At
    // ratio 2 the dot belongs near 50.5 * 2 = 101, and a centre of 100 gives 50, within the
    // tolerance.
    QVERIFY(qAbs(box.center().x() / dpr - 50.5) <= 1.0);
}

void SurfaceTest::recordsWhatItWasGiven() {
    auto s = surface(QSize(200, 100));
    s.SetScale(200, 100);
    s.PlotPoint(1, 2);
    s.ClearSurface();  // the record starts again at every erase
    s.PenWidth(2);
    s.DrawLine(110, 0, 110, 53);
    s.PenWidth(1);
    s.PlotPoint(3, 4, Qt::blue);
    s.PlotPoint(5, 6);
    s.AddCaption(QStringLiteral("Curva 1"), Qt::blue);
    const auto r = s.Recorded();
    QCOMPARE(r.size(), std::size_t{3});
    QCOMPARE(r[0].kind, forms::Primitive::Kind::Line);
    QCOMPARE(r[0].x1, 110.0F);
    QCOMPARE(r[0].y2, 53.0F);
    // An entry keeps the pen it was drawn with: the line still has 2, although the pen was set to
    // 1 right after it.
    QCOMPARE(r[0].penWidth, 2);
    QCOMPARE(r[1].kind, forms::Primitive::Kind::Point);
    QCOMPARE(r[1].colour, QColor(Qt::blue));
    QCOMPARE(r[1].penWidth, 1);
    QCOMPARE(r[2].colour, QColor(Qt::black));
    QCOMPARE(s.Captions().size(), std::size_t{1});
    s.ClearSurface();
    QVERIFY(s.Recorded().empty());
    QVERIFY(s.Captions().empty());
}

void SurfaceTest::positionsNarrowToSingle() {
    auto s = surface(QSize(200, 100));
    s.SetScale(146367.36, 74647.35);
    // Near 146367 neighbouring singles lie 1/64 apart, so 146367.36 becomes 146367.359375, which
    // is 23/64 past the whole number.
    QCOMPARE(s.ScaleWidth(), 146367.359375F);
    s.PlotPoint(0.1, 1.0 / 3.0);
    QCOMPARE(s.Recorded()[0].x1, 0.1F);
    QCOMPARE(s.Recorded()[0].y1, static_cast<float>(1.0 / 3.0));
}

void SurfaceTest::unrepresentablePositionsAreNotDrawn_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    const double inf = std::numeric_limits<double>::infinity();
    // The largest finite single is about 3.4e38, so 1e39 and -1e300 are finite as doubles but not
    // as singles.
    QTest::newRow("beyond single") << 1e39 << 10.0;
    QTest::newRow("beyond single, negative") << 10.0 << -1e300;
    QTest::newRow("infinite") << inf << 10.0;
    QTest::newRow("not a number") << 10.0 << std::numeric_limits<double>::quiet_NaN();
    // 3e38 still fits a single, so this row is about a position that converts but lies far off the
    // picture.
    QTest::newRow("far outside the window") << 3e38 << -3e38;
}

void SurfaceTest::unrepresentablePositionsAreNotDrawn() {
    QFETCH(double, x);
    QFETCH(double, y);
    auto s = surface(QSize(200, 100));
    s.SetScale(200, 100);
    s.PenWidth(2);
    s.PlotPoint(x, y, Qt::red);
    s.DrawLine(x, y, x, y);
    QVERIFY(inked(s.Whole()).isEmpty());
}

void SurfaceTest::linesAndClearing() {
    auto s = surface(QSize(200, 106));
    s.SetScale(200, 106);
    s.PenWidth(2);
    s.DrawLine(110, 0, 110, 53);
    const QRect line = inked(s.Whole());
    QCOMPARE(line.width(), 2);
    QVERIFY(qAbs(line.center().x() - 110) <= 1);
    QVERIFY(line.top() <= 0);
    QVERIFY(qAbs(line.bottom() - 53) <= 1);
    s.ClearSurface();
    QVERIFY(inked(s.Whole()).isEmpty());
}

namespace {
// One thing drawn in laterDrawingCovers, on a 100 x 100 surface at scale 100.
enum class Draw { RedDot, BlueDot, BlackLine, ManyDots, Clear };
}  // namespace

// A line is black unless it is given a colour; the record keeps the colour it was drawn in.
void SurfaceTest::linesTakeTheirColour() {
    auto s = surface(QSize(200, 100));
    s.SetScale(200, 100);
    s.PenWidth(2);
    s.DrawLine(10, 20, 190, 20);
    s.DrawLine(10, 60, 190, 60, Qt::blue);
    const std::vector<forms::Primitive> drawn = s.Recorded();
    QCOMPARE(drawn.size(), std::size_t{2});
    QCOMPARE(drawn[0].colour, QColor(Qt::black));
    QCOMPARE(drawn[1].colour, QColor(Qt::blue));
    QCOMPARE(s.Whole().pixel(100, 20), qRgb(0, 0, 0));
    QCOMPARE(s.Whole().pixel(100, 60), QColor(Qt::blue).rgb());
}

void SurfaceTest::laterDrawingCovers_data() {
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QRgb>("atCrossing");  // the pixel at (50, 50) after them
    const auto steps = [](std::initializer_list<Draw> list) {
        QList<int> out;
        for (Draw d : list) out << static_cast<int>(d);
        return out;
    };
    using enum Draw;
    const QRgb black = qRgb(0, 0, 0);
    QTest::newRow("a line over a dot") << steps({RedDot, BlackLine}) << black;
    QTest::newRow("a dot over a line") << steps({BlackLine, RedDot}) << qRgb(255, 0, 0);
    QTest::newRow("a dot over a line over a dot")
        << steps({RedDot, BlackLine, BlueDot}) << qRgb(0, 0, 255);
    // If dots were held back and painted after the line, the crossing would come out red instead
    // of black.
    QTest::newRow("a line over more dots than are drawn together")
        << steps({ManyDots, BlackLine}) << black;
    QTest::newRow("an erase after dots") << steps({RedDot, ManyDots, Clear}) << kBackground;
    QTest::newRow("a dot after an erase") << steps({BlackLine, Clear, BlueDot}) << qRgb(0, 0, 255);
}

// Whatever is drawn later covers what was drawn before, dots and lines alike.
void SurfaceTest::laterDrawingCovers() {
    QFETCH(QList<int>, steps);
    QFETCH(QRgb, atCrossing);
    auto s = surface(QSize(100, 100));
    s.SetScale(100, 100);
    for (int step : steps) {
        switch (static_cast<Draw>(step)) {
            case Draw::RedDot:
                s.PlotPoint(50, 50, Qt::red);
                break;
            case Draw::BlueDot:
                s.PlotPoint(50, 50, Qt::blue);
                break;
            case Draw::BlackLine:
                s.DrawLine(0, 50, 100, 50);
                break;
            // i % 40 gives columns 50 to 89 and i / 1000 gives rows 50 to 59, so the dots run from
            // (50, 50) to (89, 59), where i is 9999.
            case Draw::ManyDots:
                // The first of them on the crossing, the last off the line.
                for (int i = 0; i < 10000; ++i) s.PlotPoint(50 + i % 40, 50 + i / 1000, Qt::red);
                break;
            case Draw::Clear:
                s.ClearSurface();
                break;
        }
    }
    const QImage picture = s.Whole();
    QCOMPARE(picture.pixel(50, 50), atCrossing);
    const bool manyDotsStay = steps.contains(static_cast<int>(Draw::ManyDots)) &&
                              !steps.contains(static_cast<int>(Draw::Clear));
    // (60, 59) is the place of dots from the last thousand, for instance i = 9010, well away from
    // the line in row 50. Red there shows that the end of the long run was painted too.
    if (manyDotsStay) QCOMPARE(picture.pixel(60, 59), qRgb(255, 0, 0));
}

void SurfaceTest::keepsDrawingWhenResized() {
    auto s = surface(QSize(100, 100));
    s.SetScale(100, 100);
    s.PlotPoint(10, 10);
    const QImage before = s.Snapshot();
    s.Resize(QSize(50, 40), 1.0);  // restored smaller: nothing is lost
    s.Resize(QSize(300, 200), 1.0);
    // The drawing keeps its pixels and is not stretched: the dot stays near (10, 10), although 10
    // / 100 of the new size would be (30, 20).
    QCOMPARE(s.Snapshot().copy(0, 0, 100, 100), before);
    QCOMPARE(s.LogicalSize(), QSize(300, 200));
}

void SurfaceTest::linesLandAndErase_data() {
    QTest::addColumn<double>("dpr");
    QTest::addColumn<int>("pen");
    QTest::addColumn<QLineF>("line");
    QTest::newRow("axis at ratio 1") << 1.0 << 2 << QLineF(110, 0, 110, 53);
    QTest::newRow("axis at ratio 0.5") << 0.5 << 2 << QLineF(110, 0, 110, 53);
    // The pen is 1 * 0.75 device pixels wide, less than one, yet the line must still leave ink.
    QTest::newRow("axis at ratio 0.75") << 0.75 << 1 << QLineF(110, 0, 110, 53);
    QTest::newRow("diagonal at ratio 0.5") << 0.5 << 2 << QLineF(20, 10, 150, 90);
    QTest::newRow("no length, pen 2, ratio 3") << 3.0 << 2 << QLineF(50.3, 50.7, 50.3, 50.7);
    QTest::newRow("no length, pen 2, ratio 1.5") << 1.5 << 2 << QLineF(33, 17, 33, 17);
    // With so wide a pen the expected rectangle below is the whole picture. What this row checks
    // is that something is drawn, that its box holds the line's centre, and that the erase clears
    // it.
    QTest::newRow("pen of 1e9") << 1.0 << 1000000000 << QLineF(10, 10, 10, 10);
    QTest::newRow("pen of 1e9 at ratio 3") << 3.0 << 1000000000 << QLineF(10, 10, 190, 90);
}

// A line covers the pixels of its place at every device pixel ratio, whatever the pen, and an
// erase takes all of it away again.
void SurfaceTest::linesLandAndErase() {
    QFETCH(double, dpr);
    QFETCH(int, pen);
    QFETCH(QLineF, line);
    const QSize area(400, 212);
    auto s = surface(area, dpr);
    s.SetScale(200, 106);
    s.PenWidth(pen);
    s.DrawLine(line.x1(), line.y1(), line.x2(), line.y2());
    const QRect box = inked(s.Whole());
    const double toDevice = 2.0 * dpr;  // user units to device pixels
    // Half the pen in device pixels, plus one pixel for rounding. For the axis at ratio 1 this is
    // 2 / 2 + 1 = 2, so around 110 * 2 = 220 the ink must stay within 218 to 222.
    const double reach = std::min(double(pen), 1000.0) * dpr / 2.0 + 1.0;
    const QRectF expected = QRectF(QPointF(std::min(line.x1(), line.x2()) * toDevice - reach,
                                           std::min(line.y1(), line.y2()) * toDevice - reach),
                                   QPointF(std::max(line.x1(), line.x2()) * toDevice + reach,
                                           std::max(line.y1(), line.y2()) * toDevice + reach))
                                .intersected(QRectF(QPointF(0, 0), QSizeF(s.Whole().size())));
    QVERIFY(!box.isEmpty());
    QVERIFY2(expected.contains(QRectF(box)), qPrintable(QStringLiteral("drawn at %1,%2 %3x%4")
                                                            .arg(box.x())
                                                            .arg(box.y())
                                                            .arg(box.width())
                                                            .arg(box.height())));
    // At least the pen's width across, the middle of the line included.
    QVERIFY(box.contains((line.center() * toDevice).toPoint()));
    s.ClearSurface();
    QVERIFY(inked(s.Whole()).isEmpty());
}

void SurfaceTest::pictureBoundedByMaximum_data() {
    QTest::addColumn<double>("dpr");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
    QTest::newRow("ratio 0.5") << 0.5;
}

void SurfaceTest::pictureBoundedByMaximum() {
    QFETCH(double, dpr);
    auto s = surface(QSize(200, 100), dpr);
    s.SetMaximumSize(QSize(300, 200));
    s.SetScale(200, 100);
    s.PlotPoint(10, 10);
    // At ratio 2 an unbounded picture would be 65534 pixels square, about 17 GB at four bytes a
    // pixel. The maximum, in logical pixels, keeps it to 600 x 400, while LogicalSize() still
    // reports the size asked for.
    s.Resize(QSize(32767, 32767), dpr);
    QCOMPARE(s.LogicalSize(), QSize(32767, 32767));
    QVERIFY(s.Whole().width() <= std::ceil(300 * dpr));
    QVERIFY(s.Whole().height() <= std::ceil(200 * dpr));
    QVERIFY(s.Snapshot().width() <= std::ceil(300 * dpr));
    s.Resize(QSize(200, 100), dpr);
    QVERIFY(!inked(s.Whole()).isEmpty());  // the dot drawn before is still there
}

void SurfaceTest::newRatioRendersTheRecordAgain() {
    // The pen changes between the line and the dot, so drawing the record again with one pen for
    // both would not match the direct picture.
    const auto draw = [](forms::RasterSurface& s) {
        s.SetScale(200, 106);
        s.PenWidth(2);
        s.DrawLine(110, 0, 110, 53);
        s.PenWidth(1);
        s.PlotPoint(30, 40, Qt::blue);
    };
    auto moved = surface(QSize(400, 212), 1.0);
    draw(moved);
    // The size stays the same and the ratio alone changes. The picture needs four times the
    // pixels, and they have to equal those of a surface that had ratio 2 from the start.
    moved.Resize(QSize(400, 212), 2.0);
    auto direct = surface(QSize(400, 212), 2.0);
    draw(direct);
    QCOMPARE(moved.Whole(), direct.Whole());
}

void SurfaceTest::recordIsCompact() {
    auto s = surface(QSize(200, 100));
    s.SetScale(200, 100);
    s.PenWidth(2);
    s.DrawLine(110, 0, 110, 53);
    for (int i = 0; i < 1000; ++i) s.PlotPoint(i % 200, i % 100, Qt::blue);
    s.PenWidth(1);
    for (int i = 0; i < 1000; ++i) s.PlotPoint(i % 200, i % 100);
    QCOMPARE(s.RecordedCount(), std::size_t{2001});
    // The line and two runs of 1000 dots make 2001 entries, so the bound is 32016 bytes, whatever
    // the record counts for colours and pens included.
    QVERIFY(s.Record().Bytes() <= 16 * s.RecordedCount());
    s.ClearSurface();
    QCOMPARE(s.Record().Bytes(), std::size_t{0});
}

// No application object is made, so these tests have to keep to images; a test with widgets or
// pixmaps needs QTEST_MAIN.
QTEST_APPLESS_MAIN(SurfaceTest)
#include "tst_surface.moc"
