/*
 * Drives the calibration screen with activations, scroll bar changes, keys and mouse events, and
 * checks the ratio it shows, the figure it draws and what its buttons do. A fresh Fixture for each
 * data row builds Form2 on a Runtime whose message and end callbacks merely record, and gives OK a
 * stub screen to lead to. Results come back as the form's fields, the primitives recorded by its
 * drawing surface and pixel snapshots. The record starts again after an erase while the line count
 * runs on, so tests use one or the other. Step order matters: setting the bar to the value it
 * holds reports no change.
 */
#include <QApplication>
#include <QLocale>
#include <QStyleOptionSlider>
#include <QtTest>
#include <cmath>
#include <optional>

#include "calibration/form2.h"
#include "figure/palette.h"

namespace {

using Kind = forms::Primitive::Kind;

// Logical width, unchanged by the ratio; the height is ratio × width. At 0.51 that is about 74647,
// so the centre lies at 37324 and a radius of 36367 leaves some 956 units free above and below.
constexpr float kWidth = 146367.359375F;
constexpr float kCentreX = 93183.6796875F;
constexpr double kRadius = 36367.36328125;
// One point per tenth of a degree. With the two axis lines before them, a trace adds 3602
// primitives to the record.
constexpr int kPointsPerTrace = 3600;
const QString kRefusal = QStringLiteral("Impostare la risoluzione SCHERMO");

// Stands in for the parameter screen and counts how often it was shown.
class StubScreen : public forms::Screen {
public:
    explicit StubScreen(forms::Runtime& runtime)
        : forms::Screen(runtime, QStringLiteral("Stub"), 3000, 2000, State::Normal, Drawing::None) {
    }
    void Form_Activate() override { ++activations; }
    int activations = 0;
};

// A calibration screen whose OK leads to a stub, with the messages and the end of the program
// caught instead of shown.
struct Fixture {
    // Steps of a session: 0 is an activation, any other number a change of the bar to it.
    void run(const QList<int>& steps) {
        for (int step : steps) {
            if (step == 0) {
                form.Form_Activate();
            } else {
                // setValue() signals a change only if the value differs. The bar starts at 1, so
                // reaching 0.53 takes the steps 2, 1; a lone 1 would leave the ratio at 0.51.
                form.HScroll1->setValue(step);
            }
        }
    }

    forms::RasterSurface& surface() { return form.DrawingSurface(); }
    // Counts the traces from here on: each draws two axes.
    void markTraces() { markedLines = form.DrawingSurface().LinesDrawn(); }
    // Uses the running line count because an erase empties the record but not this count: the
    // keyboard row Right, Right, Left expects 3 although its last step erases. Six lines since the
    // mark give 3; without a mark the count runs from zero.
    int traces() const {
        return static_cast<int>(form.DrawingSurface().LinesDrawn() - markedLines) / 2;
    }
    std::uint64_t markedLines = 0;

    QStringList messages;
    // Runs while the form is still inside its call to show the message, so a test can look at the
    // screen at that moment. An empty one is skipped, since calling an empty std::function throws.
    std::function<void()> duringMessage;
    int ends = 0;
    // Declared before the two screens that take a reference to it, so it is built before them and
    // destroyed after them. The callbacks capture this, so a copied or moved Fixture would still
    // report to the old one.
    forms::Runtime runtime{{[this](const QString& text) {
                                messages << text;
                                if (duringMessage) duringMessage();
                            },
                            [this] { ++ends; }}};
    StubScreen stub{runtime};
    int asked = 0;
    // The function runs when the next screen is asked for, not during construction, and asked
    // counts those calls. That is how okButton() can tell that a refusal never reaches for the
    // screen.
    Form2 form{runtime, forms::ScreenHandle([this]() -> forms::Screen& {
                   ++asked;
                   return stub;
               })};
};

// Shows the screen as the program does and waits until its scroll bar holds the focus.
bool showFocused(Form2& form) {
    // ShowScreen() also activates the form, which draws a first trace, so tests that count traces
    // set their mark after this function. The waits below give up after a timeout and return
    // false, which the callers verify.
    form.RuntimeOf().ShowScreen(form);
    if (!QTest::qWaitForWindowExposed(&form)) return false;
    QApplication::setActiveWindow(&form);
    form.activateWindow();
    return QTest::qWaitFor([&] { return form.HScroll1->hasFocus(); });
}

// What the recorded primitives draw on a clean surface of the screen's size and background.
QImage replayed(Form2& form, const std::vector<forms::Primitive>& primitives) {
    // Size, scale and background are taken from the form, and the device ratio 1.0 must match the
    // one its surface was given, or the images differ for reasons other than the drawing. The
    // scale is the current one, so the primitives must come from the latest step; those of another
    // ratio would land elsewhere.
    forms::RasterSurface clean;
    clean.SetBackground(form.palette().color(QPalette::Window));
    clean.Resize(form.DrawingSurface().LogicalSize(), 1.0);
    clean.SetScale(form.DrawingSurface().ScaleWidth(), form.DrawingSurface().ScaleHeight());
    for (const auto& p : primitives) {
        clean.PenWidth(p.penWidth);
        if (p.kind == Kind::Line) clean.DrawLine(p.x1, p.y1, p.x2, p.y2);
        if (p.kind == Kind::Point) clean.PlotPoint(p.x1, p.y1, p.colour);
    }
    return clean.Snapshot();
}

// Works in whole hundredths, so no rounding enters the expected text. The two-digit padding
// matters above 1: for bar value 25, 101 gives 1 and 01, hence "1.01"; unpadded it would read
// "1.1".
QString ratioText(int hundredths, QChar separator) {
    return QStringLiteral("%1%2%3")
        .arg(hundredths / 100)
        .arg(separator)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Qt Test runs the private slots as tests, except init(), cleanup() and the _data slots, which
// fill the table of rows for the slot they are named after.
class TestForm2 : public QObject {
    Q_OBJECT

private slots:
    // Called before each data row, with cleanup() after it, so a locale set by
    // ratioForEveryValue() does not reach the next row. Tests that expect "0.51" rely on the
    // decimal point of en_US.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void ratioForEveryValue_data();
    void ratioForEveryValue();
    void traceGeometry_data();
    void traceGeometry();
    void clearingRule_data();
    void clearingRule();
    void okButton_data();
    void okButton();
    void otherButtons_data();
    void otherButtons();
    void returnRestartsCalibration();
    void keyboard_data();
    void keyboard();
    void tabOrder();
    void mouse_data();
    void mouse();
    void trueCircle_data();
    void trueCircle();
};

void TestForm2::ratioForEveryValue_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar('.');
    QTest::newRow("it_IT") << QLocale(QLocale::Italian, QLocale::Italy) << QChar(',');
}

void TestForm2::ratioForEveryValue() {
    QFETCH(QLocale, locale);
    QFETCH(QChar, separator);
    QLocale::setDefault(locale);
    Fixture f;
    // Until the first activation the box keeps its initial text and there is no ratio, which the
    // form marks with NaN.
    QCOMPARE(f.form.Text1->text(), QStringLiteral("Text1"));
    QVERIFY(std::isnan(f.form.Incr));

    f.run({0});
    QCOMPARE(f.form.Incr, 0.51);
    QCOMPARE(f.form.Text1->text(), ratioText(51, separator));
    // Up through every value, then back to the first one.
    QList<int> values;
    // Starts at 2 because the bar already stands at 1; 1 comes last, down from 30. The ratio is
    // 0.51 plus 0.02 per unit: 2 gives 0.55, 30 gives 1.11 and 1 gives 0.53.
    for (int v = 2; v <= 30; ++v) values << v;
    values << 1;
    for (int v : values) {
        f.run({v});
        QCOMPARE(f.form.Incr, (51 + 2 * v) / 100.0);
        QCOMPARE(f.form.Text1->text(), ratioText(51 + 2 * v, separator));
    }
}

void TestForm2::traceGeometry_data() {
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<double>("ratio");
    QTest::newRow("activation") << QList<int>{0} << 0.51;
    QTest::newRow("flattest") << QList<int>{0, 30} << 1.11;
}

void TestForm2::traceGeometry() {
    QFETCH(QList<int>, steps);
    QFETCH(double, ratio);
    Fixture f;
    f.markTraces();
    // The last step is held back so that the record can be cut where it begins. Neither row lowers
    // the bar, so nothing is erased and the entries from that point on are the last step's.
    f.run(steps.mid(0, steps.size() - 1));
    const std::size_t before = f.surface().RecordedCount();
    f.run({steps.last()});
    const auto all = f.surface().Recorded();
    QCOMPARE(all.size(), before + 2 + kPointsPerTrace);
    const std::vector<forms::Primitive> rec(all.begin() + long(before), all.end());

    const auto height = static_cast<float>(ratio * kWidth);
    QCOMPARE(f.form.P1, 0.0174532924F);
    QCOMPARE(f.surface().ScaleWidth(), kWidth);
    QCOMPARE(f.surface().ScaleHeight(), height);
    QCOMPARE(f.form.CX, kCentreX);
    QCOMPARE(f.form.CY, height / 2.0F);

    // The axes, through the centre, over the whole height and the whole width.
    QCOMPARE(rec[0].kind, Kind::Line);
    QCOMPARE(rec[0].x1, kCentreX);
    // QCOMPARE lets floats differ by about one part in 100,000, but that margin vanishes when zero
    // is expected, so the axes must start at exactly 0.
    QCOMPARE(rec[0].y1, 0.0F);
    QCOMPARE(rec[0].x2, kCentreX);
    QCOMPARE(rec[0].y2, height);
    QCOMPARE(rec[1].kind, Kind::Line);
    QCOMPARE(rec[1].x1, 0.0F);
    QCOMPARE(rec[1].y1, height / 2.0F);
    QCOMPARE(rec[1].x2, kWidth);
    QCOMPARE(rec[1].y2, height / 2.0F);
    QCOMPARE(rec[0].penWidth, 1);

    const float cy = height / 2.0F;
    for (int i = 0; i < kPointsPerTrace; ++i) {
        const auto& p = rec[2 + i];
        QCOMPARE(p.kind, Kind::Point);
        QCOMPARE(p.colour, forms::PaletteColour(4));
        QCOMPARE(p.penWidth, 1);
        const double dx = double(p.x1) - kCentreX;
        const double dy = double(p.y1) - cy;
        // The float coordinates here stay below 131072, where neighbouring values are at most
        // 1/128 apart. A tolerance of 0.05 thus absorbs the rounding but not a shifted centre or
        // another radius.
        QVERIFY2(std::fabs(std::hypot(dx, dy) - kRadius) < 0.05, qPrintable(QString::number(i)));
    }
    const auto& first = rec[2];
    QCOMPARE(first.x1, static_cast<float>(kCentreX + kRadius));
    QCOMPARE(first.y1, cy);
    // Clockwise on the screen: a quarter turn on, the point is straight below the centre.
    QVERIFY(std::fabs(rec[2 + 900].x1 - kCentreX) < 1.0F);
    // 900 points of 0.1 degree make 90 degrees. y grows down the screen, so the point lies near cy
    // + 36367.
    QVERIFY(rec[2 + 900].y1 > cy + 36000.0F);
    // The last point is a tenth of a degree short of the first; 360 degrees is never plotted.
    const auto& last = rec.back();
    // At 359.9 degrees the point is above the centre by 36367 × sin 0.1°, about 63, hence the
    // limit of 50. A point at 360 degrees would be level with the centre and fail.
    QVERIFY(last.y1 < cy);
    QVERIFY(cy - last.y1 > 50.0F);
}

void TestForm2::clearingRule_data() {
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<bool>("clears");
    // A change erases if it goes below the previous change since the activation: 2 after 3 clears,
    // 3 after 2 adds. An activation forgets the previous change, so 2 straight after 0, 5, 0 adds
    // although the bar comes down from 5, while 6 after 8 clears again.
    QTest::newRow("growing adds") << QList<int>{0, 2, 3} << false;
    QTest::newRow("shrinking clears first") << QList<int>{0, 3, 2} << true;
    QTest::newRow("back to the minimum clears") << QList<int>{0, 2, 1} << true;
    QTest::newRow("activation clears nothing") << QList<int>{0, 5, 0} << false;
    QTest::newRow("first step after a return, smaller") << QList<int>{0, 5, 0, 2} << false;
    QTest::newRow("first step after a return, larger") << QList<int>{0, 5, 0, 8} << false;
    QTest::newRow("later smaller step after a return") << QList<int>{0, 5, 0, 8, 6} << true;
}

void TestForm2::clearingRule() {
    QFETCH(QList<int>, steps);
    QFETCH(bool, clears);
    Fixture f;
    // The device ratio is the one replayed() uses. At 600 pixels high the vertical radius is 36367
    // / (ratio × 146367) × 600, about 292 pixels at 0.51 and 244 at 0.61, so a figure left over
    // from another ratio shows in the snapshot.
    f.surface().Resize(QSize(800, 600), 1.0);
    f.markTraces();
    f.run(steps.mid(0, steps.size() - 1));
    const std::size_t before = f.surface().RecordedCount();
    f.run({steps.last()});

    // The record holds what was drawn since the last erase.
    const auto all = f.surface().Recorded();
    QCOMPARE(all.size(), (clears ? 0 : before) + 2 + kPointsPerTrace);
    // Cut from the end, so the slice is the last step's whether or not that step erased what came
    // before.
    const std::vector<forms::Primitive> rec(all.end() - (2 + kPointsPerTrace), all.end());
    QCOMPARE(rec[0].kind, Kind::Line);
    QCOMPARE(rec[1].kind, Kind::Line);
    for (std::size_t i = 2; i < rec.size(); ++i) QCOMPARE(rec[i].kind, Kind::Point);

    // After a clear the picture holds the last step's drawing alone; otherwise the earlier
    // figures are still there with it.
    const QImage lastStepAlone = replayed(f.form, rec);
    QCOMPARE(f.surface().Snapshot() == lastStepAlone, clears);
}

void TestForm2::okButton_data() {
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<bool>("passes");
    // 0.51 comes from the activation alone, as the lowest bar value already means 0.53. The
    // passing rows therefore change the bar first, and the middle one leaves 1 in order to come
    // back to it.
    QTest::newRow("refused at 0.51") << QList<int>{0} << false;
    QTest::newRow("passes at 0.53") << QList<int>{0, 2, 1} << true;
    QTest::newRow("passes at 1.11") << QList<int>{0, 30} << true;
}

void TestForm2::okButton() {
    QFETCH(QList<int>, steps);
    QFETCH(bool, passes);
    Fixture f;
    f.run(steps);
    const double incr = f.form.Incr;
    const QString shown = f.form.Text1->text();
    const QImage before = f.surface().Snapshot();
    std::optional<QImage> during;
    // Called inside click(), so the locals it captures by reference are still alive. The optional
    // stays empty if no message came, which keeps a missing message apart from a changed picture.
    f.duringMessage = [&] { during = f.surface().Snapshot(); };

    f.form.Command1->click();

    QCOMPARE(f.asked, passes ? 1 : 0);
    QCOMPARE(f.stub.activations, passes ? 1 : 0);
    QCOMPARE(f.messages, passes ? QStringList() : QStringList{kRefusal});
    QCOMPARE(f.form.Incr, incr);
    QCOMPARE(f.form.Text1->text(), shown);
    QVERIFY(f.surface().Snapshot() == before);
    if (!passes) {
        QVERIFY(during.has_value());
        QVERIFY(*during == before);
    }
}

void TestForm2::otherButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("ends");
    QTest::newRow("ESCI ends the program") << QStringLiteral("Command3") << 1;
    QTest::newRow("the instruction does nothing") << QStringLiteral("Command2") << 0;
}

void TestForm2::otherButtons() {
    QFETCH(QString, button);
    QFETCH(int, ends);
    Fixture f;
    f.run({0, 4});
    f.markTraces();
    // Looked up by object name. An unknown name gives null, and the check after it ends the test
    // before the pointer is used.
    auto* control = f.form.findChild<QPushButton*>(button);
    QVERIFY(control != nullptr);
    control->click();
    QCOMPARE(f.ends, ends);
    QCOMPARE(f.traces(), 0);
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(f.asked, 0);
    QCOMPARE(f.form.Incr, 0.59);
}

void TestForm2::returnRestartsCalibration() {
    Fixture f;
    f.runtime.ShowScreen(f.form);
    QCOMPARE(f.form.Text1->text(), QStringLiteral("0.51"));
    f.form.HScroll1->setValue(7);
    f.form.Command1->click();
    QCOMPARE(f.stub.activations, 1);

    f.markTraces();
    const std::size_t before = f.surface().RecordedCount();
    f.runtime.ShowScreen(f.form);
    QCOMPARE(f.form.Incr, 0.51);
    QCOMPARE(f.form.Text1->text(), QStringLiteral("0.51"));
    // The bar keeps 7, which stood for 0.65, while the ratio is back at 0.51. After a return the
    // ratio cannot be worked out from the bar, and OK refuses again until the bar is changed.
    QCOMPARE(f.form.HScroll1->value(), 7);
    QCOMPARE(f.traces(), 1);
    // Nothing erased: the new trace is drawn over the old ones.
    QCOMPARE(f.surface().RecordedCount(), before + 2 + kPointsPerTrace);

    f.form.Command1->click();
    // One message in total, so the first click, at 0.65, gave none.
    QCOMPARE(f.messages, QStringList{kRefusal});
    QCOMPARE(f.stub.activations, 1);
}

void TestForm2::keyboard_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("traces");
    // The last column counts traces after the activation's own. Right, Right, Left takes the bar
    // through 2, 3, 2: three traces, ending at 0.55. Left at 1 is no change, so the text keeps
    // 0.51, whereas Home coming from 30 does arrive at 1 and shows 0.53.
    QTest::newRow("Right to a larger value") << QList<int>{Qt::Key_Right} << 2 << "0.55" << 1;
    QTest::newRow("Left to a smaller value")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << 2 << "0.55" << 3;
    QTest::newRow("Left at the minimum changes nothing")
        << QList<int>{Qt::Key_Left} << 1 << "0.51" << 0;
    QTest::newRow("End to the maximum") << QList<int>{Qt::Key_End} << 30 << "1.11" << 1;
    QTest::newRow("Home to the minimum")
        << QList<int>{Qt::Key_End, Qt::Key_Home} << 1 << "0.53" << 2;
}

void TestForm2::keyboard() {
    QFETCH(QList<int>, keys);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(int, traces);
    Fixture f;
    QVERIFY(showFocused(f.form));
    f.markTraces();
    for (int key : keys) QTest::keyClick(f.form.HScroll1, Qt::Key(key));
    QCOMPARE(f.form.HScroll1->value(), value);
    QCOMPARE(f.form.Text1->text(), text);
    QCOMPARE(f.traces(), traces);
}

void TestForm2::tabOrder() {
    Fixture f;
    QVERIFY(showFocused(f.form));
    // showFocused() leaves the focus on the bar, so five Tabs make a full round back to it. The
    // focused widget is read afresh for each key, as the key must go to where the last one led.
    const QList<QWidget*> order{f.form.Text1, f.form.Command1, f.form.Command2, f.form.Command3,
                                f.form.HScroll1};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
}

void TestForm2::mouse_data() {
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("value");
    // A click on the track moves the bar by one, just as the arrow does, so both rows go from 1 to
    // 2.
    QTest::newRow("arrow click") << int(QStyle::SC_ScrollBarAddLine) << 2;
    QTest::newRow("track click") << int(QStyle::SC_ScrollBarAddPage) << 2;
    QTest::newRow("thumb drag") << int(QStyle::SC_ScrollBarSlider) << 30;
}

void TestForm2::mouse() {
    QFETCH(int, part);
    QFETCH(int, value);
    Fixture f;
    QVERIFY(showFocused(f.form));
    f.markTraces();
    QScrollBar* bar = f.form.HScroll1;
    // Filled in by hand because QScrollBar::initStyleOption() is protected. The style works out
    // the place and size of the thumb from range, position and steps, so a field left out could
    // aim the click at another part.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    auto rect = [&](QStyle::SubControl sc) {
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, sc, bar);
    };
    const QPoint at = rect(QStyle::SubControl(part)).center();
    if (part == QStyle::SC_ScrollBarSlider) {
        // Dragged past the right end in small moves: the value changes once, on release.
        const int end = bar->width() + 20;
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        for (int x = at.x(); x <= end; x += 10) {
            // A move has no button of its own, so the held left button goes into the separate
            // buttons argument; without it the bar would not take the move as a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(x, at.y()),
                             bar->mapToGlobal(QPointF(x, at.y())), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
        }
        QCOMPARE(f.traces(), 0);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(end, at.y()));
    } else {
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
    }
    QCOMPARE(bar->value(), value);
    QCOMPARE(f.traces(), 1);
}

void TestForm2::trueCircle_data() {
    QTest::addColumn<QSize>("clientArea");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1280x1024") << QSize(1280, 1024);
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
    QTest::newRow("1366x1366") << QSize(1366, 1366);
}

void TestForm2::trueCircle() {
    QFETCH(QSize, clientArea);
    Fixture f;
    f.surface().SetMaximumSize(clientArea);  // larger than the test's display
    f.surface().Resize(clientArea, 1.0);
    const double areaRatio = double(clientArea.height()) / clientArea.width();
    // The bar value whose ratio is closest to the area's: 1080 / 1920 = 0.5625 gives 2.625,
    // rounded to 3, that is 0.57. The limit of 29 keeps the last step below 30; a second 30 would
    // be no change and would erase nothing.
    const int nearest = std::clamp(int(std::lround((areaRatio - 0.51) / 0.02)), 1, 29);
    // From the flattest figure down to the chosen one, which clears away the others.
    f.run({0, 30, nearest});

    const QImage shot = f.surface().Snapshot().convertToFormat(QImage::Format_RGB32);
    const QRgb red = forms::PaletteColour(4).rgb();
    // The bounds start inside out, so the first red pixel sets all four. Without red, right stays
    // at -1 and the check after the loop fails. RGB32 pixels read with full alpha, as rgb()
    // returns them, so whole values can be compared.
    int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if (line[x] != red) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    QVERIFY(right > left && bottom > top);
    const double width = right - left + 1;
    const double height = bottom - top + 1;
    // The ratio at which the figure would be exactly round lies within one step of Incr.
    const double roundAt = f.form.Incr * height / width;
    QVERIFY2(std::fabs(roundAt - f.form.Incr) <= 0.02,
             qPrintable(
                 QStringLiteral("figure %1x%2 px at %3").arg(width).arg(height).arg(f.form.Incr)));
}

// Creates the QApplication that the widgets need. The include after it is required because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
