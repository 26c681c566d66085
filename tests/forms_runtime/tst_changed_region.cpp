// What a drawing surface reports as changed, and what its window repaints: every pixel that
// changed, and not much more.
#include <QPaintEvent>
#include <QTest>
#include <cmath>
#include <memory>

#include "figure/changed_tiles.h"
#include "figure/raster_surface.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"

namespace {

const QRgb kBackground = qRgb(240, 240, 240);

enum class Before { Nothing, Figure, FigureThenGrow };
enum class Action { Dot, WideDot, Diagonal, Axes, Ellipse, Clear, ClearThenEllipse };

// A ring of 3600 points, as the calibration screen traces, on a scale of 100 x 100.
void ellipse(forms::RasterSurface& s, double radius) {
    for (int i = 0; i < 3600; ++i) {
        const double a = i * M_PI / 1800.0;
        s.PlotPoint(60 + radius * std::cos(a), 50 + radius * std::sin(a), Qt::red);
    }
}

void draw(forms::RasterSurface& s, Action action) {
    switch (action) {
        case Action::Dot:
            s.PlotPoint(10, 10, Qt::red);
            break;
        case Action::WideDot:
            s.PenWidth(2);
            s.PlotPoint(99.9, 99.9, Qt::blue);
            break;
        case Action::Diagonal:
            s.DrawLine(5, 5, 95, 95);
            break;
        case Action::Axes:
            s.DrawLine(60, 0, 60, 100);
            s.DrawLine(0, 50, 100, 50);
            break;
        case Action::Ellipse:
            ellipse(s, 20);
            break;
        case Action::Clear:
            s.ClearSurface();
            break;
        case Action::ClearThenEllipse:
            s.ClearSurface();
            ellipse(s, 15);
            break;
    }
}

// The share of the picture's pixels that the region covers.
double share(const QRegion& region, QSize size) {
    double area = 0;
    for (const QRect& r : region) area += static_cast<double>(r.width()) * r.height();
    return area / (static_cast<double>(size.width()) * size.height());
}

// A screen with a drawing surface that notes the regions its drawing repaints.
class PaintNotingScreen : public forms::Screen {
public:
    explicit PaintNotingScreen(forms::Runtime& runtime)
        : forms::Screen(runtime, QStringLiteral("Noting"), 15000, 12000, State::Normal,
                        Drawing::Surface) {
        AccessibleDrawing()->installEventFilter(this);
    }
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == AccessibleDrawing() && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return forms::Screen::eventFilter(watched, event);
    }
};

}  // namespace

Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Action)

class ChangedRegionTest : public QObject {
    Q_OBJECT
private slots:
    void coversEveryChangedPixel_data();
    void coversEveryChangedPixel();
    void nothingDrawnNothingChanged();
    void drawingOverItselfChangesNothing();
    void tilesClipToThePicture();
    void drawingAfterAnErase_data();
    void drawingAfterAnErase();
    void eraseRepaintsOnlyWhatHeldInk();
    void windowRepaintsOnlyWhatChanged();
    void windowShowsThePicture();
};

void ChangedRegionTest::coversEveryChangedPixel_data() {
    QTest::addColumn<Before>("before");
    QTest::addColumn<Action>("action");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<double>("atMost");  // share of the picture the region may cover

    QTest::newRow("dot") << Before::Nothing << Action::Dot << 1.0 << 0.02;
    QTest::newRow("wide dot at the corner, dpr 2")
        << Before::Nothing << Action::WideDot << 2.0 << 0.02;
    QTest::newRow("diagonal line") << Before::Nothing << Action::Diagonal << 1.0 << 1.0;
    QTest::newRow("axes") << Before::Nothing << Action::Axes << 1.0 << 0.25;
    QTest::newRow("ellipse over a figure") << Before::Figure << Action::Ellipse << 1.0 << 0.45;
    QTest::newRow("clear after a figure") << Before::Figure << Action::Clear << 1.0 << 0.45;
    QTest::newRow("clear after a figure, dpr 2") << Before::Figure << Action::Clear << 2.0 << 0.45;
    QTest::newRow("clear and ellipse") << Before::Figure << Action::ClearThenEllipse << 1.0 << 0.45;
    QTest::newRow("clear after the picture grew")
        << Before::FigureThenGrow << Action::Clear << 1.0 << 0.45;
}

void ChangedRegionTest::coversEveryChangedPixel() {
    QFETCH(Before, before);
    QFETCH(Action, action);
    QFETCH(qreal, dpr);
    QFETCH(double, atMost);

    forms::RasterSurface s;
    s.SetBackground(QColor(kBackground));
    s.Resize(QSize(640, 480), dpr);
    s.SetScale(100, 100);
    if (before != Before::Nothing) {
        draw(s, Action::Axes);
        ellipse(s, 30);
    }
    if (before == Before::FigureThenGrow) {
        s.Resize(QSize(800, 600), dpr);
        s.Resize(QSize(640, 480), dpr);
    }
    s.TakeChangedRegion();
    const QImage was = s.Whole();

    draw(s, action);
    const QRegion region = s.TakeChangedRegion();
    const QImage now = s.Whole();

    int changed = 0;
    for (int y = 0; y < now.height(); ++y) {
        for (int x = 0; x < now.width(); ++x) {
            if (now.pixel(x, y) == was.pixel(x, y)) continue;
            ++changed;
            if (!region.contains(QPoint(x, y)))
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1, %2 changed outside the region").arg(x).arg(y)));
        }
    }
    QVERIFY(changed > 0);
    QVERIFY2(share(region, now.size()) <= atMost,
             qPrintable(QString::number(share(region, now.size()))));
}

void ChangedRegionTest::nothingDrawnNothingChanged() {
    forms::RasterSurface s;
    s.Resize(QSize(200, 100), 1.0);
    s.SetScale(100, 100);
    s.TakeChangedRegion();
    QVERIFY(s.TakeChangedRegion().isEmpty());
    s.PlotPoint(50, 50, Qt::red);
    QVERIFY(!s.TakeChangedRegion().isEmpty());
    QVERIFY(s.TakeChangedRegion().isEmpty());
    // Points outside the picture change nothing.
    s.PlotPoint(-500, 50, Qt::red);
    s.PlotPoint(50, 1e6, Qt::red);
    QVERIFY(s.TakeChangedRegion().isEmpty());
}

void ChangedRegionTest::drawingOverItselfChangesNothing() {
    forms::RasterSurface s;
    s.Resize(QSize(640, 480), 1.0);
    s.SetScale(100, 100);
    draw(s, Action::Axes);
    ellipse(s, 30);
    s.TakeChangedRegion();
    // The calibration screen redraws its axes and figures over themselves: only the tiles where
    // an axis went over the figure's dots, and the dots back over the axis, change meanwhile.
    draw(s, Action::Axes);
    ellipse(s, 30);
    const QRegion region = s.TakeChangedRegion();
    // Four crossings, each within a square of two tiles by two.
    constexpr double tile = forms::ChangedTiles::kTileWidth * forms::ChangedTiles::kTileHeight;
    QVERIFY2(share(region, QSize(640, 480)) <= 4 * 4 * tile / (640 * 480),
             qPrintable(QString::number(share(region, QSize(640, 480)))));
    ellipse(s, 30);
    QVERIFY(s.TakeChangedRegion().isEmpty());
    // Erased and drawn again the same, as the calibration screen does when the ratio goes back.
    s.ClearSurface();
    draw(s, Action::Axes);
    ellipse(s, 30);
    QVERIFY(s.TakeChangedRegion().isEmpty());
    // A dot of another colour on the ring is a change.
    s.PlotPoint(90, 50, Qt::blue);
    QVERIFY(s.TakeChangedRegion().contains(QPoint(576, 240)));
}

void ChangedRegionTest::tilesClipToThePicture() {
    constexpr int w = forms::ChangedTiles::kTileWidth, h = forms::ChangedTiles::kTileHeight;
    // Three columns of tiles, the last 6 pixels wide; two rows, the last 8 pixels high.
    forms::ChangedTiles tiles;
    tiles.Reset(QSize(2 * w + 6, h + 8));
    tiles.Add(-10, -10, 0, 1000);
    tiles.Add(2 * w + 6, 0, 1000, h);
    QVERIFY(tiles.IsEmpty());
    tiles.Add(2 * w + 1, h + 3, 1000, 1000);
    QCOMPARE(tiles.Region(), QRegion(2 * w + 1, h + 3, 5, 5));
    // Two tiles side by side make one rectangle, from where the first changed to where the
    // second did, as high as both.
    tiles.Add(3, 10, 4, 11);
    tiles.Add(w + 1, 20, w + 2, 21);
    QCOMPARE(tiles.Region(), QRegion(2 * w + 1, h + 3, 5, 5) + QRegion(3, 10, w - 1, 11));
    tiles.AddAll();
    // A band of rectangles for each row of tiles: the same area as one rectangle.
    QVERIFY(tiles.Region().xored(QRegion(0, 0, 2 * w + 6, h + 8)).isEmpty());
}

namespace {

// What is drawn in one of the steps of drawingAfterAnErase.
enum class Step {
    Axes,
    Ring30,
    Ring15,
    Clear,
    Read,        // the picture is read in between
    Grow,        // the client area grows
    CutDown,     // a smaller maximum size cuts the picture through a row of tiles
    Background,  // another background
    Stripes,     // thick lines across the whole picture
    Shifted,     // the same, half a gap lower
};

void apply(forms::RasterSurface& s, Step step) {
    switch (step) {
        case Step::Axes:
            draw(s, Action::Axes);
            break;
        case Step::Ring30:
            ellipse(s, 30);
            break;
        case Step::Ring15:
            ellipse(s, 15);
            break;
        case Step::Clear:
            s.ClearSurface();
            break;
        case Step::Read:
            (void)s.Whole();
            break;
        case Step::Grow:
            s.Resize(QSize(800, 600), s.DevicePixelRatio());
            break;
        case Step::CutDown:
            s.SetMaximumSize(QSize(640, 450));
            break;
        case Step::Background:
            s.SetBackground(QColor(200, 220, 255));
            break;
        case Step::Stripes:
            s.PenWidth(3);
            for (double y = 0.5; y < 100; y += 2) s.DrawLine(0, y, 100, y);
            s.PenWidth(1);
            break;
        case Step::Shifted:
            s.PenWidth(3);
            for (double y = 1.5; y < 100; y += 2) s.DrawLine(0, y, 100, y);
            s.PenWidth(1);
            break;
    }
}

}  // namespace

void ChangedRegionTest::drawingAfterAnErase_data() {
    QTest::addColumn<QList<int>>("before");  // drawn, then the changes are taken
    QTest::addColumn<QList<int>>("after");   // the steps after; the last erase among them...
    QTest::addColumn<QList<int>>("afresh");  // ...leaves the picture as these alone draw it
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<QSize>("size");
    const auto steps = [](std::initializer_list<Step> list) {
        QList<int> out;
        for (Step step : list) out << static_cast<int>(step);
        return out;
    };
    using enum Step;
    QTest::newRow("nothing drawn again")
        << steps({Axes, Ring30}) << steps({Clear}) << steps({}) << 1.0 << QSize(640, 480);
    QTest::newRow("the same again, and a smaller ring")
        << steps({Axes, Ring30}) << steps({Clear, Axes, Ring30, Ring15})
        << steps({Axes, Ring30, Ring15}) << 1.0 << QSize(640, 480);
    QTest::newRow("another ring, dpr 2") << steps({Axes, Ring30}) << steps({Clear, Axes, Ring15})
                                         << steps({Axes, Ring15}) << 2.0 << QSize(640, 480);
    QTest::newRow("read between") << steps({Axes, Ring30}) << steps({Clear, Axes, Read, Ring15})
                                  << steps({Axes, Ring15}) << 1.0 << QSize(640, 480);
    QTest::newRow("two erases before the picture is read")
        << steps({Axes, Ring30}) << steps({Clear, Ring15, Clear, Axes}) << steps({Axes}) << 1.0
        << QSize(640, 480);
    QTest::newRow("erased, then the client area grows")
        << steps({Axes, Ring30}) << steps({Clear, Ring15, Grow}) << steps({Ring15, Grow}) << 1.0
        << QSize(640, 480);
    QTest::newRow("erased after the picture was cut down")
        << steps({Stripes}) << steps({CutDown, Clear, Ring15}) << steps({CutDown, Ring15}) << 1.0
        << QSize(640, 480);
    QTest::newRow("erased, then another background")
        << steps({Axes, Ring30}) << steps({Clear, Ring15, Background})
        << steps({Background, Ring15}) << 1.0 << QSize(640, 480);
    QTest::newRow("a large picture drawn again")
        << steps({Stripes, Ring30}) << steps({Clear, Stripes, Ring15}) << steps({Stripes, Ring15})
        << 1.0 << QSize(1600, 1200);
    QTest::newRow("more pixels changed on the tiles drawn again than are noted")
        << steps({Stripes}) << steps({Clear, Shifted}) << steps({Shifted}) << 1.0
        << QSize(1600, 1200);
}

// After an erase, what is drawn leaves the picture as if drawn on a blank one, and every pixel
// that changed meanwhile is in the changed region.
void ChangedRegionTest::drawingAfterAnErase() {
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(QList<int>, afresh);
    QFETCH(qreal, dpr);
    QFETCH(QSize, size);
    const auto start = [dpr, size] {
        auto s = std::make_unique<forms::RasterSurface>();
        s->SetBackground(QColor(kBackground));
        s->SetMaximumSize(QSize(2000, 2000));
        s->Resize(size, dpr);
        s->SetScale(100, 100);
        return s;
    };
    const auto s = start();
    for (int step : before) apply(*s, static_cast<Step>(step));
    s->TakeChangedRegion();
    const QImage was = s->Whole();
    for (int step : after) apply(*s, static_cast<Step>(step));
    const QRegion region = s->TakeChangedRegion();
    const QImage now = s->Whole();

    const auto blank = start();
    for (int step : afresh) apply(*blank, static_cast<Step>(step));
    QCOMPARE(now, blank->Whole());

    if (now.size() != was.size()) return;  // a new picture is repainted whole
    for (int y = 0; y < now.height(); ++y) {
        for (int x = 0; x < now.width(); ++x) {
            if (now.pixel(x, y) != was.pixel(x, y) && !region.contains(QPoint(x, y)))
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1, %2 changed outside the region").arg(x).arg(y)));
        }
    }
}

// An erase repaints the box of the ink it removes, however the tile was drawn on in earlier
// rounds of erasing and drawing again.
void ChangedRegionTest::eraseRepaintsOnlyWhatHeldInk() {
    forms::RasterSurface s;
    s.SetBackground(QColor(kBackground));
    s.Resize(QSize(640, 480), 1.0);
    s.SetScale(640, 480);
    const auto dotAt = [&s](double x) { s.PlotPoint(x + 0.5, 10.5, Qt::red); };
    s.DrawLine(0.5, 10.5, 31.5, 10.5);  // across the whole first tile
    s.TakeChangedRegion();
    s.ClearSurface();
    dotAt(5);  // the tile drawn on again, and kept
    s.TakeChangedRegion();
    s.ClearSurface();
    s.TakeChangedRegion();
    dotAt(20);
    s.TakeChangedRegion();
    s.ClearSurface();
    const QRegion region = s.TakeChangedRegion();
    QVERIFY2(region.xored(QRegion(20, 10, 1, 1)).isEmpty(),
             qPrintable(QStringLiteral("%1 rectangles, bounding %2,%3 %4x%5")
                            .arg(region.rectCount())
                            .arg(region.boundingRect().x())
                            .arg(region.boundingRect().y())
                            .arg(region.boundingRect().width())
                            .arg(region.boundingRect().height())));
}

void ChangedRegionTest::windowRepaintsOnlyWhatChanged() {
    forms::Runtime runtime;
    PaintNotingScreen screen(runtime);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTRY_VERIFY(!screen.painted.isEmpty());
    forms::RasterSurface& s = screen.DrawingSurface();
    s.SetScale(100, 100);
    // The first paint showed the new picture whole: the first drawing after it repaints only
    // what it changed, as every later one.
    screen.painted = QRegion();
    s.PlotPoint(10, 10, Qt::blue);
    QTRY_VERIFY(!screen.painted.isEmpty());
    QVERIFY2(share(screen.painted, screen.size()) < 0.05,
             qPrintable(QString::number(share(screen.painted, screen.size()))));
    screen.painted = QRegion();
    s.PlotPoint(50, 50, Qt::red);
    s.PlotPoint(50.5, 50.5, Qt::red);
    screen.painted = QRegion();
    QTRY_VERIFY(!screen.painted.isEmpty());
    const QPoint dot(screen.width() / 2, screen.height() / 2);
    QVERIFY(screen.painted.contains(dot));
    QVERIFY2(share(screen.painted, screen.size()) < 0.05,
             qPrintable(QString::number(share(screen.painted, screen.size()))));
    QCOMPARE(screen.grab().toImage().pixelColor(dot), QColor(Qt::red));
}

// The window shows the surface's picture pixel for pixel, after drawing, an erase and drawing
// again, and the background beyond the largest client area the picture keeps.
void ChangedRegionTest::windowShowsThePicture() {
    forms::Runtime runtime;
    PaintNotingScreen screen(runtime);
    forms::RasterSurface& s = screen.DrawingSurface();
    s.SetMaximumSize(QSize(700, 500));
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    s.SetScale(100, 100);
    draw(s, Action::Axes);
    ellipse(s, 30);
    s.ClearSurface();
    draw(s, Action::Axes);
    ellipse(s, 20);
    screen.painted = QRegion();
    QTRY_VERIFY(!screen.painted.isEmpty());
    const QImage shown = screen.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = s.Snapshot();
    QCOMPARE(shown.size(), screen.size() * screen.devicePixelRatioF());
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb expected =
                picture.rect().contains(x, y) ? picture.pixel(x, y) : s.Background().rgb();
            if (shown.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 differs").arg(x).arg(y)));
        }
    }
}

QTEST_MAIN(ChangedRegionTest)
#include "tst_changed_region.moc"
