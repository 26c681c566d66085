// The figure computed and plotted on a bare surface, without any window.
#include <QtTest>
#include <cmath>
#include <limits>
#include <optional>

#include "figure/cycloid.h"
#include "figure/palette.h"
#include "figure_rig.h"

using forms::Primitive;

namespace {

// Degrees to radians as the drawing forms it, in single precision.
const float kP1 = 3.1415927F / 180.0F;
// The two base circles are interleaved: 73 pairs, the even index on the first circle and the odd
// one on the second, as baseCircles reads them.
constexpr int kBlackPoints = 146;
// One dot for each degree of theta, 0 to 360 with both ends counted, hence 361 and not 360.
constexpr int kCurvePoints = 361;

// A cycloid drawing on a 1920 x 1080 surface that records what it is given, with the default
// parameters R = 30, r = 2, alfa = beta = 45 and the ratio 0.53.
struct Rig : FigureRig {
    Rig() { surface.Resize(QSize(1920, 1080), 1.0); }
    // The surface's record, decoded again only when something was drawn or erased since.
    const std::vector<Primitive>& recorded() const {
        if (decodedAt_ != surface.DrawnCount() || decoded_.size() != surface.RecordedCount()) {
            decoded_ = surface.Recorded();
            decodedAt_ = surface.DrawnCount();
        }
        // The reference, and a Primitive taken from it by reference, lasts only until a later
        // drawing makes recorded() assign the vector again. Copy a Primitive that must outlive the
        // next DrawFigure.
        return decoded_;
    }
    // Primitives of the most recent figure: the axis line, the base circles, the curve.
    const Primitive& axis() const { return recorded().at(recorded().size() - 508); }
    // The offsets count back from the end: a figure is 1 + 146 + 361 = 508 primitives, so the axis
    // stands at size - 508, black(0) at size - 507 and curve(0) at size - 361. They hold only when
    // no point of the figure was left out.
    const Primitive& black(int i) const { return recorded().at(recorded().size() - 507 + i); }
    const Primitive& curve(int theta) const {
        return recorded().at(recorded().size() - kCurvePoints + theta);
    }

private:
    mutable std::vector<Primitive> decoded_;
    // All bits set, a count that a fresh surface does not have, so the first call decodes.
    mutable std::uint64_t decodedAt_ = ~std::uint64_t{0};
};

// The first curve point, theta = 0, from the parameters: (CX - cos(alfa) (R + r),
// CY + Incr (cos(alfa) (R + r) + 2 r)).
QPointF expectedFirstPoint(double R, double r, double alfa, double incr) {
    const double ca = std::cos(static_cast<double>(kP1) * alfa);
    // Worked with the defaults and 0.53: the height 106 is rounded to single and halved to 53, cos
    // 45 times 32 is 22.6274, so x is 110 - 22.6274 = 87.3726 and y is 53 + 0.53 (22.6274 + 4) =
    // 67.1125.
    const float cy = static_cast<float>(incr * 200.0) / 2.0F;
    return {110.0 - ca * (R + r), cy + incr * (ca * (R + r) + 2.0 * r)};
}

}  // namespace

// Qt Test runs a slot once for each row its _data slot adds. A test that draws makes a Rig of its
// own, so no colour, parameter or record passes from one test or row to the next.
class TestCycloid : public QObject {
    Q_OBJECT
private slots:
    void workedValues_data();
    void workedValues();
    void firstPoint_data();
    void firstPoint();
    void figureSequence();
    void coefficients_data();
    void coefficients();
    void baseCircles_data();
    void baseCircles();
    void curveCollapsesWhenRIsZero();
    void ratioIsReadAtEveryDrawing();
    void notDrawable_data();
    void notDrawable();
    void hugeValues_data();
    void hugeValues();
    void nextColour_data();
    void nextColour();
};

void TestCycloid::workedValues_data() {
    QTest::addColumn<int>("theta");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("0") << 0 << 87.3726 << 67.1125;
    QTest::newRow("90") << 90 << 129.7990 << 64.5535;
    QTest::newRow("180") << 180 << 132.6274 << 41.0075;
    // R / r = 30 / 2 is a whole 15 turns, so the last dot falls on the first.
    QTest::newRow("360 on 0") << 360 << 87.3726 << 67.1125;
}

void TestCycloid::workedValues() {
    QFETCH(int, theta);
    QFETCH(double, x);
    QFETCH(double, y);
    Rig rig;
    QVERIFY(rig.cycloid.DrawFigure());
    const Primitive& p = rig.curve(theta);
    // Half a unit of the table's fourth decimal: a value that rounds to the table's passes.
    QVERIFY2(std::fabs(p.x1 - x) < 5e-5, qPrintable(QString::number(p.x1, 'f', 6)));
    QVERIFY2(std::fabs(p.y1 - y) < 5e-5, qPrintable(QString::number(p.y1, 'f', 6)));
}

void TestCycloid::firstPoint_data() {
    QTest::addColumn<double>("R");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("alfa");
    QTest::addColumn<double>("beta");
    QTest::addColumn<double>("incr");
    QTest::newRow("defaults, other ratio") << 30.0 << 2.0 << 45.0 << 45.0 << 0.6;
    QTest::newRow("alfa 30, beta 60") << 50.0 << 7.0 << 30.0 << 60.0 << 0.5;
    QTest::newRow("alfa 0, beta 90") << 10.0 << 3.0 << 0.0 << 90.0 << 0.75;
    QTest::newRow("alfa 90") << 30.0 << 2.0 << 90.0 << 45.0 << 0.53;
    QTest::newRow("R 0") << 0.0 << 2.0 << 45.0 << 45.0 << 0.53;
    QTest::newRow("r negative") << 30.0 << -2.0 << 45.0 << 45.0 << 0.53;
    QTest::newRow("alfa negative") << 20.0 << 5.0 << -120.0 << 10.0 << 0.55;
}

void TestCycloid::firstPoint() {
    QFETCH(double, R);
    QFETCH(double, r);
    QFETCH(double, alfa);
    QFETCH(double, beta);
    QFETCH(double, incr);
    Rig rig;
    rig.pq = R;
    rig.pm = r;
    rig.aa = alfa;
    rig.ab = beta;
    rig.incr = incr;
    QVERIFY(rig.cycloid.DrawFigure());
    // beta is not handed over: at theta = 0 the point must not depend on it, and the rows vary it
    // to show that.
    const QPointF expected = expectedFirstPoint(R, r, alfa, incr);
    const Primitive& p = rig.curve(0);
    QVERIFY2(std::fabs(p.x1 - expected.x()) < 1e-4, qPrintable(QString::number(p.x1, 'f', 6)));
    QVERIFY2(std::fabs(p.y1 - expected.y()) < 1e-4, qPrintable(QString::number(p.y1, 'f', 6)));
}

void TestCycloid::figureSequence() {
    Rig rig;
    QVERIFY(rig.cycloid.DrawFigure());
    const Cycloid& c = rig.cycloid;
    QCOMPARE(c.P1, kP1);
    QCOMPARE(c.CX, 110.0F);
    QCOMPARE(c.CY, 53.0F);
    QCOMPARE(rig.surface.ScaleWidth(), 200.0F);
    QCOMPARE(rig.surface.ScaleHeight(), static_cast<float>(0.53 * 200.0));
    // The curve is in the colour of the index as it stands after the drawing, here 1.
    QCOMPARE(rig.miocolor, std::int16_t(1));

    const auto& all = rig.recorded();
    QCOMPARE(all.size(), std::size_t(1 + kBlackPoints + kCurvePoints));
    const Primitive& axis = rig.axis();
    QCOMPARE(axis.kind, Primitive::Kind::Line);
    QCOMPARE(QLineF(axis.x1, axis.y1, axis.x2, axis.y2), QLineF(110, 0, 110, 53));
    QCOMPARE(axis.penWidth, 2);
    for (int i = 0; i < kBlackPoints; ++i) {
        const Primitive& p = rig.black(i);
        QCOMPARE(p.kind, Primitive::Kind::Point);
        QCOMPARE(p.colour, QColor(Qt::black));
        QCOMPARE(p.penWidth, 1);
    }
    // With R / r = 15 one degree of theta rolls the small circle by 15 degrees, so 360 / 15 = 24
    // dots make a turn.
    for (int theta = 0; theta < kCurvePoints; ++theta) {
        const Primitive& p = rig.curve(theta);
        QCOMPARE(p.kind, Primitive::Kind::Point);
        QCOMPARE(p.colour, forms::PaletteColour(1));
        QCOMPARE(p.penWidth, 2);
    }
    QCOMPARE(rig.surface.PenWidth(), 2);

    // The rolling angle is formed in double: 15 turns at theta = 360.
    QVERIFY(std::fabs(c.AB1 - static_cast<double>(kP1) * 5400.0) < 1e-12);
    // The consecutive dots stay apart: about 24 to a turn of the rolling circle.
    QVERIFY(QLineF(rig.curve(0).x1, rig.curve(0).y1, rig.curve(1).x1, rig.curve(1).y1).length() >
            0.1);
}

void TestCycloid::coefficients_data() {
    QTest::addColumn<double>("alfa");
    QTest::addColumn<double>("beta");
    QTest::addColumn<double>("ca");
    QTest::addColumn<double>("cb");
    QTest::newRow("45, 45") << 45.0 << 45.0 << 0.7071067854885726 << 0.7071067854885726;
    // P1 lies a little below pi/180: cos 90 is about 1.2e-8, not 0.
    QTest::newRow("90, 0") << 90.0 << 0.0 << 1.2167964475066282e-08 << 1.0;
    QTest::newRow("0, 90") << 0.0 << 90.0 << 1.0 << 1.2167964475066282e-08;
    // cos 180 comes out as -1 within the tolerance even with the low factor: the angle is short by
    // about 2.4e-8, and the cosine there is off by half the square of that, about 3e-16.
    QTest::newRow("60, 180") << 60.0 << 180.0 << 0.5000000070251776 << -1.0;
}

void TestCycloid::coefficients() {
    QFETCH(double, alfa);
    QFETCH(double, beta);
    QFETCH(double, ca);
    QFETCH(double, cb);
    Rig rig;
    rig.aa = alfa;
    rig.ab = beta;
    QVERIFY(rig.cycloid.DrawFigure());
    const Cycloid& c = rig.cycloid;
    QVERIFY2(std::fabs(c.CA - ca) <= 1e-15, qPrintable(QString::number(c.CA, 'g', 17)));
    QVERIFY2(std::fabs(c.CB - cb) <= 1e-15, qPrintable(QString::number(c.CB, 'g', 17)));
    // SA follows CA and SB follows CB in every row. The 45 row alone could not tell this from a
    // sine, as the two are nearly equal there; at alfa 60 SA must be 0.5.
    QCOMPARE(c.SA, c.CA);
    QCOMPARE(c.SB, c.CB);
}

void TestCycloid::baseCircles_data() {
    QTest::addColumn<double>("R");
    QTest::addColumn<double>("r");
    QTest::newRow("defaults") << 30.0 << 2.0;
    QTest::newRow("R 0: first circle a dot") << 0.0 << 2.0;
    // R + r = 28 puts the second centre at 138, and the circle runs from 136 to 140, where it
    // touches the first from inside.
    QTest::newRow("r negative: second circle inside") << 30.0 << -2.0;
    QTest::newRow("r larger than R") << 10.0 << 15.0;
}

void TestCycloid::baseCircles() {
    QFETCH(double, R);
    QFETCH(double, r);
    Rig rig;
    rig.pq = R;
    rig.pm = r;
    QVERIFY(rig.cycloid.DrawFigure());
    // Flat in the screen's plane and not scaled by the ratio: true circles in user units, the
    // first about the centre (110, 53), the second about (110 + R + r, 53), touching at 110 + R.
    const QPointF first(110, 53);
    const QPointF second(110 + R + r, 53);
    for (int i = 0; i < kBlackPoints; i += 2) {
        const Primitive& a = rig.black(i);
        const Primitive& b = rig.black(i + 1);
        QVERIFY(std::fabs(QLineF(first, QPointF(a.x1, a.y1)).length() - std::fabs(R)) < 1e-4);
        QVERIFY(std::fabs(QLineF(second, QPointF(b.x1, b.y1)).length() - std::fabs(r)) < 1e-4);
    }
    // The first pair lies on the line of the centres: with the defaults at x = 140 and at 142 + 2
    // = 144.
    QCOMPARE(QPointF(rig.black(0).x1, rig.black(0).y1), QPointF(110 + R, 53));
    QCOMPARE(QPointF(rig.black(1).x1, rig.black(1).y1), QPointF(110 + R + 2 * r, 53));
}

void TestCycloid::curveCollapsesWhenRIsZero() {
    Rig rig;
    rig.pq = 0.0;
    QVERIFY(rig.cycloid.DrawFigure());
    // With R = 0 the ratio R / r is 0 as well and the circle does not roll: all 361 dots must fall
    // on about (108.5858, 55.8695).
    const QPointF spot = expectedFirstPoint(0.0, 2.0, 45.0, 0.53);
    for (int theta = 0; theta < kCurvePoints; ++theta) {
        const Primitive& p = rig.curve(theta);
        QVERIFY(std::fabs(p.x1 - spot.x()) < 1e-4 && std::fabs(p.y1 - spot.y()) < 1e-4);
    }
}

void TestCycloid::ratioIsReadAtEveryDrawing() {
    Rig rig;
    QVERIFY(rig.cycloid.DrawFigure());
    // A copy, not a reference: the next drawing makes recorded() decode again and replace what a
    // reference would point to.
    const Primitive before = rig.curve(0);
    rig.incr = 0.6;
    QVERIFY(rig.cycloid.DrawFigure());
    QCOMPARE(rig.cycloid.CY, 60.0F);
    QCOMPARE(rig.surface.ScaleHeight(), 120.0F);
    QCOMPARE(QLineF(rig.axis().x1, rig.axis().y1, rig.axis().x2, rig.axis().y2),
             QLineF(110, 0, 110, 60));
    const QPointF expected = expectedFirstPoint(30, 2, 45, 0.6);
    QVERIFY(std::fabs(rig.curve(0).y1 - expected.y()) < 1e-4);
    QVERIFY(rig.curve(0).y1 != before.y1);
    QCOMPARE(rig.miocolor, std::int16_t(2));
}

void TestCycloid::notDrawable_data() {
    QTest::addColumn<std::optional<double>>("R");
    QTest::addColumn<std::optional<double>>("r");
    QTest::addColumn<std::optional<double>>("alfa");
    QTest::addColumn<std::optional<double>>("beta");
    // An empty optional is a parameter without a value, which is not the same as 0: R = 0 is
    // drawn, while r = 0 is refused.
    const std::optional<double> none;
    QTest::newRow("no R") << none << std::optional(2.0) << std::optional(45.0)
                          << std::optional(45.0);
    QTest::newRow("no r") << std::optional(30.0) << none << std::optional(45.0)
                          << std::optional(45.0);
    QTest::newRow("no alfa") << std::optional(30.0) << std::optional(2.0) << none
                             << std::optional(45.0);
    QTest::newRow("no beta") << std::optional(30.0) << std::optional(2.0) << std::optional(45.0)
                             << none;
    QTest::newRow("r 0") << std::optional(30.0) << std::optional(0.0) << std::optional(45.0)
                         << std::optional(45.0);
    // -0.0 compares equal to 0.0, so it must be refused in the same way.
    QTest::newRow("r -0") << std::optional(30.0) << std::optional(-0.0) << std::optional(45.0)
                          << std::optional(45.0);
    QTest::newRow("nothing") << none << none << none << none;
}

void TestCycloid::notDrawable() {
    QFETCH(std::optional<double>, R);
    QFETCH(std::optional<double>, r);
    QFETCH(std::optional<double>, alfa);
    QFETCH(std::optional<double>, beta);
    Rig rig;
    rig.pq = R;
    rig.pm = r;
    rig.aa = alfa;
    rig.ab = beta;
    // A value set by hand, to show that a refused drawing leaves the index where it was and the
    // next figure does not skip a colour.
    rig.miocolor = 3;
    QVERIFY(!rig.cycloid.DrawFigure());
    QVERIFY(rig.recorded().empty());
    QCOMPARE(rig.miocolor, std::int16_t(3));
    const QImage picture = rig.surface.Snapshot();
    QCOMPARE(picture.pixel(0, 0), picture.pixel(1100, 530));
}

void TestCycloid::hugeValues_data() {
    QTest::addColumn<double>("R");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("alfa");
    // The sum R + r passes the largest double, about 1.8e308, and becomes infinite.
    QTest::newRow("R, r 1e308") << 1e308 << 1e308 << 45.0;
    QTest::newRow("R 1e308, r -1e308") << 1e308 << -1e308 << 45.0;
    QTest::newRow("R -1e308") << -1e308 << 2.0 << 45.0;
    QTest::newRow("r 1e-308: R/r overflows") << 30.0 << 1e-308 << 45.0;
    QTest::newRow("R 1e308, r 1e-308") << 1e308 << 1e-308 << 45.0;
    // The largest single is about 3.4e38: 1e39 is finite in double but does not fit once narrowed.
    QTest::newRow("r beyond single") << 30.0 << 1e39 << 45.0;
    QTest::newRow("alfa 1e308") << 30.0 << 2.0 << 1e308;
}

void TestCycloid::hugeValues() {
    QFETCH(double, R);
    QFETCH(double, r);
    QFETCH(double, alfa);
    Rig rig;
    rig.pq = R;
    rig.pm = r;
    rig.aa = alfa;
    QVERIFY(rig.cycloid.DrawFigure());
    QCOMPARE(rig.miocolor, std::int16_t(1));
    // What is plotted is finite; what would not be is left out, and the axis is there.
    const auto& all = rig.recorded();
    // A range, not the exact 508, as points may be left out. For the same reason the axis is taken
    // with front() and not with axis(), which counts from the end.
    QVERIFY(!all.empty() && all.size() <= std::size_t(1 + kBlackPoints + kCurvePoints));
    QCOMPARE(all.front().kind, Primitive::Kind::Line);
    for (const Primitive& p : all) {
        QVERIFY(std::isfinite(p.x1) && std::isfinite(p.y1));
    }
}

void TestCycloid::nextColour_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("next");
    QTest::newRow("0 to blue") << 0 << 1;
    QTest::newRow("6 to light grey") << 6 << 7;
    QTest::newRow("7 to dark grey") << 7 << 8;
    QTest::newRow("14 to 15") << 14 << 15;
    // Counting up runs from 1 to 15 and back to 1, so it does not come to 0, the black of the base
    // circles.
    QTest::newRow("15 back to blue") << 15 << 1;
    // Adding 1 would not fit in 16 bits here; the result must still be 1, as after 15.
    QTest::newRow("largest 16-bit value") << 32767 << 1;
    QTest::newRow("-1 to 0") << -1 << 0;
    QTest::newRow("smallest 16-bit value") << -32768 << 1;
}

void TestCycloid::nextColour() {
    QFETCH(int, index);
    QFETCH(int, next);
    QCOMPARE(int(Cycloid::NextColour(static_cast<std::int16_t>(index))), next);
}

QTEST_GUILESS_MAIN(TestCycloid)
#include "tst_cycloid.moc"
