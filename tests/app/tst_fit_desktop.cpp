// Every screen on the display at hand, under a window manager (run inside with-desktop.sh at the
// screen size and QT_SCALE_FACTOR of one row of the table in CMakeLists.txt): each control lies
// inside the display and inside its window, controls apart in the design stay apart, and a
// screen that fits is shown exactly as designed.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "app/application.h"
#include "app/form1.h"
#include "app/shell.h"
#include "calibration/form2.h"
#include "drawing/form4.h"
#include "parameters/form3.h"

namespace {

QRect globalRect(const QWidget& w) { return {w.mapToGlobal(QPoint(0, 0)), w.size()}; }

QString text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The controls placed on the screen, each with its designed place in pixels relative to the
// screen's client area.
struct Placed {
    QWidget* control;
    QRect designed;
};

// What is wrong with the screen as shown, or nothing.
QString faults(forms::Screen& screen) {
    const QRect available = screen.screen()->availableGeometry();
    // A window that fills the display may reach one logical pixel further when the window
    // manager's frame is an odd number of device pixels: Qt rounds it in logical pixels.
    const int rounding = screen.devicePixelRatioF() > 1 ? 1 : 0;
    const QRect filled = available.adjusted(0, 0, rounding, rounding);
    QStringList found;
    if (!filled.contains(screen.frameGeometry())) {
        found << QStringLiteral("window %1 outside %2")
                     .arg(text(screen.frameGeometry()), text(available));
    }
    for (QWidget* control : screen.findChildren<QWidget*>()) {
        // What is hidden, or of no size, shows nothing.
        if (!control->isVisibleTo(&screen) || control->size().isEmpty()) continue;
        const QRect shown = globalRect(*control);
        const QString name = control->objectName().isEmpty()
                                 ? QString::fromLatin1(control->metaObject()->className())
                                 : control->objectName();
        const bool whole = qobject_cast<forms::DrawingPicture*>(control) != nullptr;
        if (!(whole ? filled : available).contains(shown) ||
            !QRect(screen.mapToGlobal(QPoint(0, 0)), screen.size()).contains(shown)) {
            found << name + QStringLiteral(" %1 outside").arg(text(shown));
        }
    }
    return found.join(QStringLiteral("; "));
}

// Controls that do not overlap in the design do not overlap as shown either.
QString overlaps(forms::Screen& screen, double zoom) {
    QStringList found;
    const QList<QWidget*> controls = screen.findChildren<QWidget*>();
    for (QWidget* a : controls) {
        for (QWidget* b : controls) {
            if (a >= b || a->parentWidget() != b->parentWidget()) continue;
            // The drawing lies under the controls; a notice for the screen reader shows nothing.
            const auto shows = [](QWidget* w) {
                return qobject_cast<forms::DrawingPicture*>(w) == nullptr &&
                       qobject_cast<forms::Announcement*>(w) == nullptr;
            };
            if (!shows(a) || !shows(b)) continue;
            // Designed places, from the shown ones at the zoom, grown by the rounding.
            const auto designed = [&](QWidget* w) {
                const QRectF r = QRectF(w->geometry());
                return QRectF(r.topLeft() / zoom, r.size() / zoom).adjusted(1, 1, -1, -1);
            };
            const bool apartInDesign = !designed(a).intersects(designed(b));
            if (apartInDesign && a->geometry().intersects(b->geometry())) {
                found << a->objectName() + QStringLiteral("/") + b->objectName();
            }
        }
    }
    return found.join(QStringLiteral("; "));
}

bool fitsAsDesigned(forms::Screen& screen) {
    QMargins frame = screen.windowHandle()->frameMargins();
    const QSize available = screen.screen()->availableGeometry().size();
    return screen.DesignedClientSize().width() + frame.left() + frame.right() <=
               available.width() &&
           screen.DesignedClientSize().height() + frame.top() + frame.bottom() <=
               available.height();
}

}  // namespace

class FitDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyScreenLiesOnTheDisplay_data();
    void everyScreenLiesOnTheDisplay();
    void cleanupTestCase();

private:
    std::unique_ptr<forms::Runtime> runtime;
    std::unique_ptr<Shell> shell;
};

void FitDesktopTest::initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"),
             "runs under a real X server with a window manager");
    runtime = std::make_unique<forms::Runtime>(forms::RuntimeHooks{[](const QString&) {}, [] {}});
    shell = std::make_unique<Shell>(*runtime);
    shell->Start();
    // What is checked here is the window manager's frame and maximising: without one the test
    // would only measure the bare X server.
    QVERIFY(QTest::qWaitForWindowExposed(&shell->form1()));
    QTRY_VERIFY2(shell->form1().windowHandle()->frameMargins().top() > 0,
                 "a window manager frames the windows");
    qInfo("display %dx%d logical pixels, scale %g",
          QGuiApplication::primaryScreen()->size().width(),
          QGuiApplication::primaryScreen()->size().height(),
          QGuiApplication::primaryScreen()->devicePixelRatio());
}

void FitDesktopTest::everyScreenLiesOnTheDisplay_data() {
    QTest::addColumn<int>("screen");
    QTest::newRow("Form1") << 1;
    QTest::newRow("Form2") << 2;
    QTest::newRow("Form3") << 3;
    QTest::newRow("Form4") << 4;
}

void FitDesktopTest::everyScreenLiesOnTheDisplay() {
    QFETCH(int, screen);
    forms::Screen* shown = nullptr;
    switch (screen) {
        case 1:
            shown = &shell->form1();
            break;
        case 2:
            shell->form1().Command1->click();
            shown = shell->existingForm2();
            break;
        case 3:
            shell->existingForm2()->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            shell->existingForm2()->Command1->click();
            shown = shell->existingForm3();
            break;
        default:
            shell->existingForm3()->Command2->click();
            shown = shell->existingForm4();
            break;
    }
    QVERIFY(shown != nullptr);
    QCOMPARE(runtime->ActiveScreen(), shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QTRY_COMPARE(QGuiApplication::focusWindow(), shown->windowHandle());
    QTRY_VERIFY2(faults(*shown).isEmpty(), qPrintable(faults(*shown)));
    const double zoom = shown->DisplayZoom();
    qInfo("%s at zoom %.3f, client %dx%d", qPrintable(shown->Name()), zoom, shown->width(),
          shown->height());
    QVERIFY2(overlaps(*shown, zoom).isEmpty(), qPrintable(overlaps(*shown, zoom)));
    if (fitsAsDesigned(*shown)) {
        QCOMPARE(zoom, 1.0);
    } else {
        QVERIFY(zoom < 1.0);
    }
    // Drawing screens draw for the whole client area, scaled or not.
    if (shown->HasSurface()) QCOMPARE(shown->DrawingSurface().LogicalSize(), shown->size());
}

void FitDesktopTest::cleanupTestCase() {
    shell.reset();
    runtime.reset();
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ConfigureApplication(app);
    FitDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fit_desktop.moc"
