// Screens covered by a maximised screen, under a real window manager (run inside
// with-desktop.sh): they let go of their window buffer, and of their drawing unless it is
// retained, and when they come to the front again they show all they should.
#include <QApplication>
#include <QBackingStore>
#include <QScreen>
#include <QTest>
#include <memory>

#include "forms_runtime/runtime.h"
#include "platform/window_system.h"
#include "test_screen.h"

using forms::Screen;

namespace {

// The colour the display shows at a point of a screen's client area.
QRgb shownAt(const Screen& screen, QPoint at) {
    const QPoint global = screen.mapToGlobal(at);
    const QImage shot = screen.screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return shot.isNull() ? 0 : shot.pixel(0, 0) & 0xFFFFFFU;
}

}  // namespace

class CoveredScreensTest : public QObject {
    Q_OBJECT
private slots:
    void coveredScreensComeBackWhole();
    void coveredScreenPaintsOnceUncovered();
};

void CoveredScreensTest::coveredScreensComeBackWhole() {
    // The calibration screen's case: a drawing that is not kept when covered.
    forms::Runtime runtime;
    CountingScreen lost(runtime, QStringLiteral("Lost"), Screen::State::Maximised,
                        Screen::Drawing::Surface);
    // The drawing screen's case: a drawing that is.
    CountingScreen kept(runtime, QStringLiteral("Kept"), Screen::State::Maximised,
                        Screen::Drawing::Surface);
    kept.SetWhenCovered(Screen::WhenCovered::Kept);
    const QRgb red = qRgb(255, 0, 0) & 0xFFFFFFU;

    runtime.ShowScreen(kept);
    const QPoint middle = kept.rect().center();
    QTRY_COMPARE(shownAt(kept, middle), red);
    // The drawing's dot, drawn at the activation, with one more of its own to tell it apart.
    kept.DrawingSurface().PlotPoint(25, 25, Qt::blue);
    const QPoint quarter(kept.width() / 4, kept.height() / 4);
    QTRY_COMPARE(shownAt(kept, quarter), qRgb(0, 0, 255) & 0xFFFFFFU);

    runtime.ShowScreen(lost);
    QTRY_COMPARE(shownAt(lost, middle), red);
    // Covered: the retained drawing is still there, and so is what its window shows, ready to
    // be shown again at once.
    QVERIFY(kept.DrawingSurface().RecordedCount() == 2);
    QCOMPARE(kept.backingStore()->size(), kept.size());

    runtime.ShowScreen(kept);
    QTRY_COMPARE(shownAt(kept, quarter), qRgb(0, 0, 255) & 0xFFFFFFU);
    QTRY_COMPARE(shownAt(kept, middle), red);
    // The other one has gone with its window's buffer, where the window system lets the program
    // tell what is covered.
    if (platform::Current().ReleasesCoveredBuffers()) {
        QTRY_COMPARE(lost.backingStore()->size(), QSize(1, 1));
        QCOMPARE(lost.DrawingSurface().RecordedCount(), std::size_t{0});
        QVERIFY(!lost.DrawingSurface().HasPicture());
    }
    // The controls are painted too, not only the drawing: the button's frame shows.
    const QRect button = kept.button->geometry();
    const QPoint frame(button.left(), button.center().y());
    QTRY_VERIFY(shownAt(kept, frame) != shownAt(kept, QPoint(5, kept.height() - 5)));
    // Where nothing is drawn, the window system itself shows the drawing's background.
    QTRY_COMPARE(shownAt(kept, QPoint(5, kept.height() - 5)),
                 kept.DrawingSurface().Background().rgb() & 0xFFFFFFU);

    // Shown again, the screen whose drawing went draws it again at its activation.
    runtime.ShowScreen(lost);
    QTRY_COMPARE(shownAt(lost, middle), red);
    if (platform::Current().ReleasesCoveredBuffers()) {
        QCOMPARE(lost.DrawingSurface().RecordedCount(), std::size_t{1});
    }
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void CoveredScreensTest::coveredScreenPaintsOnceUncovered() {
    if (!platform::Current().ReleasesCoveredBuffers()) {
        QSKIP("built without X11's support, the program paints covered screens as Qt does");
    }
    forms::Runtime runtime;
    CountingScreen behind(runtime, QStringLiteral("Behind"), Screen::State::Maximised);
    CountingScreen front(runtime, QStringLiteral("Front"), Screen::State::Maximised,
                         Screen::Drawing::Surface);
    front.SetWhenCovered(Screen::WhenCovered::Kept);
    runtime.ShowScreen(behind);
    QTRY_VERIFY(behind.windowHandle() != nullptr && behind.windowHandle()->isExposed());
    runtime.ShowScreen(front);
    QTRY_VERIFY(front.windowHandle() != nullptr && front.windowHandle()->isExposed());
    runtime.ShowScreen(behind);
    QTRY_VERIFY(QGuiApplication::focusWindow() == behind.windowHandle());

    // Brought to the front again by the program, the drawing screen covers the other at once:
    // what changes there meanwhile is not painted.
    runtime.ShowScreen(front);
    PaintCounter counter(*behind.button);
    behind.button->setText(QStringLiteral("Avanti"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    // Uncovered, it paints it.
    runtime.ShowScreen(behind);
    QTRY_VERIFY(counter.paints > 0);
}

QTEST_MAIN(CoveredScreensTest)
#include "tst_covered_desktop.moc"
