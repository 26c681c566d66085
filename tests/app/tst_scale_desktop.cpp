// The four screens as the display shows them at each scale factor, on a real X server with a
// window manager (run inside with-desktop.sh): every screen on the display is the picture it
// paints of itself at the scale asked, whole and in place, and the drawing screen is whole again
// after it is minimised and restored. The test re-runs itself as the child ("--child"), with
// QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS set, through the program's own start-up: it walks
// from Form1 to Form4 and reports what it saw, one "key: value" line each.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "app/form1.h"
#include "app/shell.h"
#include "calibration/form2.h"
#include "drawing/form4.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/start.h"
#include "parameters/form3.h"

namespace {

// How long the window system may take, under load, to show, minimise or bring back a window.
constexpr int kWindowSystemMs = 20000;

void report(const QString& key, const QString& value) {
    std::printf("%s: %s\n", key.toUtf8().constData(), value.toUtf8().constData());
    std::fflush(stdout);
}

// The screen as it paints itself, in the device pixels of its window: as Qt paints it into the
// window's buffer where it can, and scaled down by the painter where the window has fewer device
// pixels than logical ones.
QImage paintedPicture(forms::Screen& screen) {
    const qreal ratio = screen.devicePixelRatioF();
    QImage picture(QSize(qRound(screen.width() * ratio), qRound(screen.height() * ratio)),
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(std::max<qreal>(1.0, ratio));
    picture.fill(screen.palette().color(QPalette::Window));
    QPainter painter(&picture);
    if (ratio < 1.0) painter.scale(ratio, ratio);
    screen.render(&painter);
    painter.end();
    return picture;
}

// What the display shows of the screen's client area, in device pixels.
QImage shownPicture(forms::Screen& screen) {
    const QPoint origin = screen.mapToGlobal(QPoint(0, 0));
    return screen.screen()
        ->grabWindow(0, origin.x(), origin.y(), screen.width(), screen.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Of the pixels that hold ink (differ from the window's colour) on either picture, the share
// that differ between them, at the best of the alignments within two device pixels: the window's
// place is known in logical pixels, and rounding it to device pixels may move what is shown by up
// to one logical pixel, and show the window frame's edge in its place. The alignments are tried
// until one differs in no more than the small share.
double mismatch(const QImage& shown, const QImage& painted, QRgb background, double small) {
    constexpr int kShift = 2;
    double best = 1.0;
    for (int dy = -kShift; dy <= kShift; ++dy) {
        for (int dx = -kShift; dx <= kShift; ++dx) {
            long inked = 0;
            long differing = 0;
            // shown(x, y) against painted(x - dx, y - dy), both inside their picture, the edge
            // of the shown one left out.
            const int top = std::max(kShift, dy);
            const int bottom = std::min(shown.height() - kShift, painted.height() + dy);
            const int left = std::max(kShift, dx);
            const int right = std::min(shown.width() - kShift, painted.width() + dx);
            for (int y = top; y < bottom; ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(painted.constScanLine(y - dy));
                for (int x = left; x < right; ++x) {
                    const QRgb s = a[x];
                    const QRgb p = b[x - dx];
                    if (distance(s, background) <= 40 && distance(p, background) <= 40) continue;
                    ++inked;
                    if (distance(s, p) > 64) ++differing;
                }
            }
            if (inked > 0) best = std::min(best, static_cast<double>(differing) / inked);
            if (best <= small) return best;
        }
    }
    return best;
}

// Whether the display shows the screen as it paints itself: "ok", or the share of its ink that
// differs, with the two pictures kept for a look.
QString compareShown(forms::Screen& screen, const QString& name) {
    constexpr double kMostDiffering = 0.03;
    const QRgb background = screen.palette().color(QPalette::Window).rgb();
    double found = 1.0;
    QImage shown;
    QImage painted;
    const bool alike = QTest::qWaitFor(
        [&] {
            painted = paintedPicture(screen);
            shown = shownPicture(screen);
            found = mismatch(shown, painted, background, kMostDiffering);
            return found <= kMostDiffering;
        },
        kWindowSystemMs);
    if (alike) return QStringLiteral("ok");
    const QString stem = QDir::temp().filePath(
        QStringLiteral("tst_scale_desktop-%1-%2")
            .arg(qEnvironmentVariable("TST_SCALE_DESKTOP_ROW"), QString(name).replace(' ', '-')));
    shown.save(stem + QStringLiteral("-shown.png"));
    painted.save(stem + QStringLiteral("-painted.png"));
    return QStringLiteral("%1% of the ink differs (%2-shown.png, -painted.png)")
        .arg(found * 100.0, 0, 'f', 1)
        .arg(stem);
}

void reportScreen(forms::Screen& screen) {
    if (!QTest::qWaitForWindowActive(&screen, kWindowSystemMs))
        report(screen.Name() + QStringLiteral(" active"), QStringLiteral("no"));
    report(screen.Name() + QStringLiteral(" device pixel ratio"),
           QString::number(screen.devicePixelRatioF()));
    report(screen.Name() + QStringLiteral(" zoom"), QString::number(screen.DisplayZoom()));
    report(screen.Name() + QStringLiteral(" client in device pixels"),
           QStringLiteral("%1x%2")
               .arg(qRound(screen.width() * screen.devicePixelRatioF()))
               .arg(qRound(screen.height() * screen.devicePixelRatioF())));
    report(screen.Name(), compareShown(screen, screen.Name()));
}

// The window manager minimises the window and brings it back, as the user's clicks on its
// title bar and task bar do.
void minimiseAndRestore(forms::Screen& screen) {
    const QString window = QString::number(screen.winId());
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), window});
    if (!QTest::qWaitFor([&] { return !screen.windowHandle()->isExposed(); }, kWindowSystemMs)) {
        report(QStringLiteral("minimised"), QStringLiteral("no"));
        return;
    }
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window});
    if (!QTest::qWaitFor(
            [&] { return screen.windowHandle()->isExposed() && screen.isActiveWindow(); },
            kWindowSystemMs)) {
        report(QStringLiteral("restored"), QStringLiteral("no"));
    }
}

int runChild(int argc, char* argv[]) {
    const std::unique_ptr<QApplication> app =
        forms::OpenApplication(argc, argv, "tst_scale_desktop: no display");
    ConfigureApplication(*app);
    forms::Runtime runtime(
        forms::RuntimeHooks{[](const QString& text) { report("said", text); }, [] {}});
    Shell shell(runtime);
    shell.Start();
    Form1& form1 = shell.form1();
    if (!QTest::qWaitForWindowExposed(&form1, kWindowSystemMs)) return 1;
    report(QStringLiteral("Form1 designed client"), QStringLiteral("%1x%2")
                                                        .arg(form1.DesignedClientSize().width())
                                                        .arg(form1.DesignedClientSize().height()));
    reportScreen(form1);
    form1.Command1->click();
    reportScreen(shell.form2());
    shell.form2().HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    shell.form2().Command1->click();
    reportScreen(shell.form3());
    shell.form3().Command2->click();
    Form4* form4 = shell.existingForm4();
    if (form4 == nullptr) return 1;
    reportScreen(*form4);
    minimiseAndRestore(*form4);
    report(QStringLiteral("Form4 restored"),
           compareShown(*form4, QStringLiteral("Form4 restored")));
    return 0;
}

// What a child run with the environment's assignments reported.
QMap<QString, QString> runWith(const QStringList& environment, QByteArray& errors) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    for (const QString& assignment : environment)
        env.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
    // The name of the pictures kept of a failure.
    env.insert(QStringLiteral("TST_SCALE_DESKTOP_ROW"),
               environment.join('-').replace('=', '-').replace(';', '-'));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    QMap<QString, QString> reported;
    const bool finished = child.waitForFinished(120000);
    errors = child.readAllStandardError();
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n')) {
        if (!line.isEmpty()) reported.insert(line.section(": ", 0, 0), line.section(": ", 1));
    }
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        reported.insert(QStringLiteral("ended"), QStringLiteral("badly"));
    return reported;
}

QSize sizeOf(const QString& text) {
    return {text.section('x', 0, 0).toInt(), text.section('x', 1, 1).toInt()};
}

}  // namespace

class ScaleDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void screensShownWholeAtEveryScale_data();
    void screensShownWholeAtEveryScale();
};

void ScaleDesktopTest::screensShownWholeAtEveryScale_data() {
    QTest::addColumn<QStringList>("environment");
    // Device pixels a logical pixel of the design takes, all factors together.
    QTest::addColumn<double>("overall");
    for (const double scale : {0.5, 0.75, 0.9, 1.0, 1.5, 2.0}) {
        const QString assignment = QStringLiteral("QT_SCALE_FACTOR=%1").arg(scale);
        QTest::newRow(qPrintable(assignment)) << QStringList{assignment} << scale;
    }
    QTest::newRow("QT_SCREEN_SCALE_FACTORS=0.75")
        << QStringList{QStringLiteral("QT_SCREEN_SCALE_FACTORS=0.75")} << 0.75;
    QTest::newRow("QT_SCALE_FACTOR=2, QT_SCREEN_SCALE_FACTORS=0.5")
        << QStringList{QStringLiteral("QT_SCALE_FACTOR=2"),
                       QStringLiteral("QT_SCREEN_SCALE_FACTORS=0.5")}
        << 1.0;
}

void ScaleDesktopTest::screensShownWholeAtEveryScale() {
    QFETCH(QStringList, environment);
    QFETCH(double, overall);
    QByteArray errors;
    const QMap<QString, QString> reported = runWith(environment, errors);
    QVERIFY2(!reported.contains(QStringLiteral("ended")), errors.constData());
    QStringList faults;
    for (const char* screen : {"Form1", "Form2", "Form3", "Form4", "Form4 restored"}) {
        const QString name = QString::fromLatin1(screen);
        if (reported.value(name) != QStringLiteral("ok"))
            faults << name + QStringLiteral(": ") +
                          reported.value(name, QStringLiteral("not seen"));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    for (const char* screen : {"Form1", "Form2", "Form3", "Form4"}) {
        const QString ratio = reported.value(QString::fromLatin1(screen) + " device pixel ratio");
        QVERIFY2(ratio.toDouble() >= 1.0, qPrintable(QString::fromLatin1(screen) + ": " + ratio));
    }
    // The intro screen, a normal window that fits the display at these factors, takes them.
    if (overall <= 1.0) {
        const QSize designed = sizeOf(reported.value(QStringLiteral("Form1 designed client")));
        const QSize shown = sizeOf(reported.value(QStringLiteral("Form1 client in device pixels")));
        QVERIFY2(std::abs(shown.width() - designed.width() * overall) <= 1 &&
                     std::abs(shown.height() - designed.height() * overall) <= 1,
                 qPrintable(reported.value(QStringLiteral("Form1 client in device pixels"))));
    }
}

int main(int argc, char* argv[]) {
    if (argc >= 2 && qstrcmp(argv[1], "--child") == 0) return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    ScaleDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scale_desktop.moc"
