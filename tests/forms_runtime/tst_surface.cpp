/*
 * Draws dots and lines on raster surfaces and checks them in two ways: by reading back the pixels
 * of the picture and by reading the list of primitives the surface recorded. A helper makes a
 * fresh surface with a known background, so any pixel of another colour must come from the
 * drawing. A test then sets the scale, which gives the width and height in user units that span
 * the whole picture, and draws in those units. Positions are narrowed to single precision on the
 * way, and those that cannot be shown must leave the picture untouched.
 */
#include <QTest>
#include <limits>

#include "forms_runtime/surface.h"

namespace {

// An opaque QRgb, so it compares directly with QImage::pixel(). A dot drawn in this very grey
// would go unseen by inked().
const QRgb kBackground = qRgb(240, 240, 240);

// The rectangle of pixels of the picture that differ from the background.
QRect inked(const QImage& image) {
    // Starts as a null rectangle, which a union ignores, so the box grows from the first differing
    // pixel: (3, 4) and (5, 4) give a box 3 wide and 1 high. A picture of pure background returns
    // it still null, and isEmpty() then holds.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kBackground) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The size is in logical pixels: 200 by 100 at a dpr of 2 makes a picture of 400 by 200.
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
    void keepsDrawingWhenResized();
};

void SurfaceTest::scaleMapsToPixels_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scaleWidth");
    QTest::addColumn<double>("scaleHeight");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QPoint>("pixel");

    // The expected pixel is position / scale * size. For the drawing centre, 110 / 200 * 1920 =
    // 1056 and 53 / 106 * 1061 = 530.5, written as 530.
    QTest::newRow("origin") << QSize(1920, 1061) << 200.0 << 106.0 << 0.0 << 0.0 << QPoint(0, 0);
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
    const QRect box = inked(s.Picture());
    // With a box of exactly one pixel, its top left corner is the dot itself, which the checks
    // below rely on.
    QCOMPARE(box.size(), QSize(1, 1));
    // The two offsets together may reach 2 pixels, which leaves room for rounding such as that of
    // 530.5.
    QVERIFY2((box.topLeft() - pixel).manhattanLength() <= 2,
             qPrintable(QStringLiteral("dot at %1,%2").arg(box.x()).arg(box.y())));
    // Pure red shows that the dot is not blended with the grey around it.
    QCOMPARE(s.Picture().pixelColor(box.topLeft()), QColor(Qt::red));
}

// The expected width is pen * dpr, so pen 2 at ratio 2 covers 4 device pixels.
void SurfaceTest::dotsAreAsWideAsThePen_data() {
    QTest::addColumn<int>("pen");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<int>("devicePixels");

    QTest::newRow("pen 1") << 1 << 1.0 << 1;
    QTest::newRow("pen 2") << 2 << 1.0 << 2;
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
    QCOMPARE(s.Picture().size(), QSize(200, 100) * dpr);
    const QRect box = inked(s.Picture());
    // A sharp square of solid black, at the device's own resolution.
    QCOMPARE(box.size(), QSize(devicePixels, devicePixels));
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            QCOMPARE(s.Picture().pixel(x, y), qRgb(0, 0, 0));
        }
    }
    // The box is in device pixels, so its centre is divided by the ratio before it is compared
    // with the logical 50.5.
    QVERIFY(qAbs(box.center().x() / dpr - 50.5) <= 1.0);
}

void SurfaceTest::recordsWhatItWasGiven() {
    auto s = surface(QSize(200, 100));
    s.SetScale(200, 100);
    s.PlotPoint(1, 2);
    s.ClearSurface();  // the record starts again at every erase
    s.PenWidth(2);
    s.DrawLine(110, 0, 110, 53);
    // Each primitive keeps the pen width in force when it was drawn: the line stays at 2 although
    // the pen is 1 from here on.
    s.PenWidth(1);
    s.PlotPoint(3, 4, Qt::blue);
    s.PlotPoint(5, 6);
    s.AddCaption(QStringLiteral("Curva 1"), Qt::blue);
    const auto r = s.Recorded();
    QCOMPARE(r.size(), std::size_t{3});
    QCOMPARE(r[0].kind, forms::Primitive::Kind::Line);
    QCOMPARE(r[0].x1, 110.0F);
    QCOMPARE(r[0].y2, 53.0F);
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

// Near 146367 neighbouring floats lie 1/64 apart, so 146367.36 becomes 146367.359375.
void SurfaceTest::positionsNarrowToSingle() {
    auto s = surface(QSize(200, 100));
    s.SetScale(146367.36, 74647.35);
    QCOMPARE(s.ScaleWidth(), 146367.359375F);
    s.PlotPoint(0.1, 1.0 / 3.0);
    QCOMPARE(s.Recorded()[0].x1, 0.1F);
    QCOMPARE(s.Recorded()[0].y1, static_cast<float>(1.0 / 3.0));
}

void SurfaceTest::unrepresentablePositionsAreNotDrawn_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    const double inf = std::numeric_limits<double>::infinity();
    // The largest float is about 3.4e38, so 1e39 and -1e300 have no finite single value. The last
    // row's 3e38 does fit a float, but is far beyond what an int pixel coordinate can hold.
    QTest::newRow("beyond single") << 1e39 << 10.0;
    QTest::newRow("beyond single, negative") << 10.0 << -1e300;
    QTest::newRow("infinite") << inf << 10.0;
    QTest::newRow("not a number") << 10.0 << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("far outside the window") << 3e38 << -3e38;
}

void SurfaceTest::unrepresentablePositionsAreNotDrawn() {
    QFETCH(double, x);
    QFETCH(double, y);
    auto s = surface(QSize(200, 100));
    s.SetScale(200, 100);
    s.PenWidth(2);
    s.PlotPoint(x, y, Qt::red);
    // A line from the point to itself puts the same position through DrawLine() as well.
    s.DrawLine(x, y, x, y);
    QVERIFY(inked(s.Picture()).isEmpty());
}

void SurfaceTest::linesAndClearing() {
    auto s = surface(QSize(200, 106));
    s.SetScale(200, 106);
    s.PenWidth(2);
    s.DrawLine(110, 0, 110, 53);
    const QRect line = inked(s.Picture());
    QCOMPARE(line.width(), 2);
    QVERIFY(qAbs(line.center().x() - 110) <= 1);
    // A picture has no negative rows, so this means row 0. An empty box would pass here too, but
    // the width check above has ruled it out.
    QVERIFY(line.top() <= 0);
    QVERIFY(qAbs(line.bottom() - 53) <= 1);
    s.ClearSurface();
    QVERIFY(inked(s.Picture()).isEmpty());
}

void SurfaceTest::keepsDrawingWhenResized() {
    auto s = surface(QSize(100, 100));
    s.SetScale(100, 100);
    s.PlotPoint(10, 10);
    const QImage before = s.Snapshot();
    s.Resize(QSize(50, 40), 1.0);  // restored smaller: nothing is lost
    s.Resize(QSize(300, 200), 1.0);
    // The drawing keeps its pixels and is not stretched: a picture scaled to 300 by 200 would have
    // the dot near (30, 20) instead of (10, 10).
    QCOMPARE(s.Snapshot().copy(0, 0, 100, 100), before);
    QCOMPARE(s.LogicalSize(), QSize(300, 200));
}

// No application object exists here, so the surface has to work without one.
QTEST_APPLESS_MAIN(SurfaceTest)
#include "tst_surface.moc"
