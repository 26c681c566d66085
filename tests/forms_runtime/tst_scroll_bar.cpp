// The scroll bar looks as Qt's own scroll bar looks in the same state, in whatever order it goes
// through its states and however often it comes back to one, and shows the keyboard focus only
// while it has it.
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "forms_runtime/controls.h"

namespace {

using Change = std::function<void(QScrollBar&)>;

QImage shown(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Both bars side by side on one window, as the calibration screen has its bar, in one style.
struct Bars {
    explicit Bars(const QString& styleName) : style(QStyleFactory::create(styleName)) {
        window.resize(460, 120);
        ours = new forms::HScrollBar(&window);
        qts = new QScrollBar(Qt::Horizontal, &window);
        for (QScrollBar* bar : {static_cast<QScrollBar*>(ours), qts}) {
            bar->setStyle(style.get());
            bar->setRange(1, 30);
            bar->setSingleStep(1);
            bar->setPageStep(1);
            bar->setValue(1);
            bar->setGeometry(20, 20, 393, 17);
        }
        qts->move(20, 60);
        // Only the test on the focus gives it the focus.
        ours->setFocusPolicy(Qt::NoFocus);
    }
    void Apply(const Change& change) {
        change(*ours);
        change(*qts);
    }
    std::unique_ptr<QStyle> style;
    QWidget window;
    forms::HScrollBar* ours = nullptr;
    QScrollBar* qts = nullptr;
};

QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(40, 40, 40));
    palette.setColor(QPalette::Button, QColor(60, 60, 60));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    return palette;
}

}  // namespace

class ScrollBarTest : public QObject {
    Q_OBJECT
private slots:
    void looksAsQtsOwnBar_data();
    void looksAsQtsOwnBar();
    void showsTheFocusOnlyWhileItHasIt();
    void looksAsQtsOwnBarUnderTheMouse();
};

void ScrollBarTest::looksAsQtsOwnBar_data() {
    QTest::addColumn<QString>("style");
    // Each change is made to both bars, and ours is painted after each.
    QTest::addColumn<std::vector<Change>>("changes");
    const Change toValue15 = [](QScrollBar& b) { b.setValue(15); };
    const Change toValue1 = [](QScrollBar& b) { b.setValue(1); };
    const Change toMaximum = [](QScrollBar& b) { b.setValue(b.maximum()); };
    const std::vector<std::pair<const char*, std::vector<Change>>> rows = {
        {"as made", {}},
        {"a new value", {toValue15}},
        {"back to a value painted before", {toValue15, toValue1}},
        {"to the end and back", {toMaximum, toValue15, toMaximum}},
        {"a wider range", {toValue15, [](QScrollBar& b) { b.setRange(1, 60); }}},
        {"a larger thumb", {[](QScrollBar& b) { b.setPageStep(10); }}},
        {"disabled", {[](QScrollBar& b) { b.setEnabled(false); }}},
        {"disabled and back",
         {[](QScrollBar& b) { b.setEnabled(false); }, [](QScrollBar& b) { b.setEnabled(true); }}},
        {"a dark palette", {[](QScrollBar& b) { b.setPalette(darkPalette()); }}},
        {"resized", {[](QScrollBar& b) { b.resize(300, 25); }}},
        {"right to left", {[](QScrollBar& b) { b.setLayoutDirection(Qt::RightToLeft); }}},
        {"inverted", {toValue15, [](QScrollBar& b) { b.setInvertedAppearance(true); }}},
    };
    for (const auto& [name, changes] : rows) {
        QTest::addRow("Fusion, %s", name) << QStringLiteral("Fusion") << changes;
    }
    // A style that lays its patterns out from the window's corner.
    QTest::newRow("Windows, disabled")
        << QStringLiteral("Windows")
        << std::vector<Change>{[](QScrollBar& b) { b.setEnabled(false); }};
}

void ScrollBarTest::looksAsQtsOwnBar() {
    QFETCH(QString, style);
    QFETCH(std::vector<Change>, changes);
    Bars bars(style);
    bars.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bars.window));
    shown(*bars.ours);
    for (const Change& change : changes) {
        bars.Apply(change);
        shown(*bars.ours);
    }
    QCOMPARE(shown(*bars.ours), shown(*bars.qts));
}

void ScrollBarTest::showsTheFocusOnlyWhileItHasIt() {
    Bars bars(QStringLiteral("Fusion"));
    bars.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&bars.window));
    bars.ours->setFocusPolicy(Qt::StrongFocus);
    const QImage unfocused = shown(*bars.qts);
    QCOMPARE(shown(*bars.ours), unfocused);

    bars.ours->setFocus();
    QTRY_VERIFY(bars.ours->hasFocus());
    const QImage focused = shown(*bars.ours);
    // The mark runs along the edges, in the highlight colour, and nothing else changes.
    const QRgb highlight = bars.ours->palette().color(QPalette::Highlight).rgb();
    // Two pixels wide, and the half pixel a pen may spread over at a larger scale.
    const int side = static_cast<int>(std::ceil(2.5 * focused.devicePixelRatio()));
    int marked = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            const bool edge =
                x < side || y < side || x >= focused.width() - side || y >= focused.height() - side;
            if (!edge) QCOMPARE(focused.pixel(x, y), unfocused.pixel(x, y));
            if (edge && focused.pixel(x, y) == highlight) ++marked;
        }
    }
    QVERIFY2(marked > focused.width(), "no focus mark along the edges");

    // A step with the focus, and the focus gone: the bar looks as Qt's own again.
    bars.Apply([](QScrollBar& b) { b.setValue(2); });
    QVERIFY(shown(*bars.ours) != shown(*bars.qts));
    bars.ours->clearFocus();
    QTRY_VERIFY(!bars.ours->hasFocus());
    QCOMPARE(shown(*bars.ours), shown(*bars.qts));
}

void ScrollBarTest::looksAsQtsOwnBarUnderTheMouse() {
    Bars bars(QStringLiteral("Fusion"));
    bars.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&bars.window));
    const QImage away = shown(*bars.qts);
    // Over the right arrow, on each bar in turn: the style shows what the mouse is over.
    const QPoint overTheArrow(bars.ours->width() - 5, bars.ours->height() / 2);
    QImage hovered[2];
    int i = 0;
    for (QScrollBar* bar : {static_cast<QScrollBar*>(bars.ours), bars.qts}) {
        QTest::mouseMove(bar, overTheArrow);
        QTRY_VERIFY(bar->underMouse());
        hovered[i++] = shown(*bar);
    }
    QVERIFY2(hovered[1] != away, "the style shows no hover here");
    QCOMPARE(hovered[0], hovered[1]);
}

QTEST_MAIN(ScrollBarTest)
#include "tst_scroll_bar.moc"
