// Activation and maximised drawing under a real window manager (run inside with-desktop.sh).
// The user's part is played with xdotool, through the X server, as a person's clicks would be.
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

#include "forms_runtime/runtime.h"
#include "test_screen.h"

using forms::Screen;

namespace {

bool xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000)) return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs xdotool in the background, so that the event loop goes on while it waits.
void click(QWidget* w) {
    const QPoint at = w->mapToGlobal(w->rect().center());
    QProcess::startDetached(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
         QStringLiteral("click"), QStringLiteral("1")});
}

// What a user's switch through the window manager does (a click on a task bar, Alt+Tab).
void switchTo(QWidget* w) {
    QProcess::startDetached(QStringLiteral("xdotool"),
                            {QStringLiteral("windowactivate"), QString::number(w->winId())});
}

bool focused(QWidget* w) { return QGuiApplication::focusWindow() == w->windowHandle(); }

}  // namespace

class DesktopScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void maximisedScreenDrawsForItsMaximisedArea();
    void switchingActivatesOnce();
    void messageBoxClosingDoesNotActivate();
    void focusBackFromAnotherApplicationDoesNotActivate();
    void lateFocusIsNoSwitch();
    void cleanupTestCase();

private:
    std::unique_ptr<CountingScreen> normal, maximised;
};

void DesktopScreensTest::initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"),
             "runs under a real X server with a window manager");
    normal = std::make_unique<CountingScreen>(QStringLiteral("Form1"), Screen::State::Normal);
    maximised =
        std::make_unique<CountingScreen>(QStringLiteral("Form2"), Screen::State::Maximised, true);
    connect(normal->button, &QPushButton::clicked, this,
            [this]() { forms::ShowScreen(*maximised); });
    connect(maximised->button, &QPushButton::clicked, this,
            []() { forms::ShowMessage(QStringLiteral("Impostare la risoluzione SCHERMO")); });
}

void DesktopScreensTest::maximisedScreenDrawsForItsMaximisedArea() {
    forms::ShowScreen(*normal);
    QVERIFY(QTest::qWaitForWindowExposed(normal.get()));
    switchTo(normal.get());
    QTRY_VERIFY(focused(normal.get()));
    click(normal->button);
    QTRY_COMPARE(maximised->activations, 1);
    QTRY_VERIFY(focused(maximised.get()));
    const QSize available = maximised->screen()->availableGeometry().size();
    QCOMPARE(maximised->frameGeometry().size(), available);
    // The first activation already saw the maximised client area.
    QCOMPARE(maximised->sizes.first(), maximised->size());
    QCOMPARE(maximised->DrawingSurface().LogicalSize(), maximised->size());
    QCOMPARE(normal->activations, 1);
    // What the screen really shows: the dot its activation drew, at the centre.
    const QPoint centre = maximised->mapToGlobal(maximised->rect().center());
    QTRY_COMPARE(
        maximised->screen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage().pixelColor(0, 0),
        QColor(Qt::red));
}

void DesktopScreensTest::switchingActivatesOnce() {
    switchTo(normal.get());
    QTRY_VERIFY(focused(normal.get()));
    QTRY_COMPARE(normal->activations, 2);
    switchTo(maximised.get());
    QTRY_VERIFY(focused(maximised.get()));
    QTRY_COMPARE(maximised->activations, 2);
    QCOMPARE(normal->activations, 2);
}

void DesktopScreensTest::messageBoxClosingDoesNotActivate() {
    // The box's own loop runs under the click; the user answers it from within.
    QString title;
    bool answered = false;
    QTimer user;
    user.setInterval(50);
    connect(&user, &QTimer::timeout, this, [&]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (answered || box == nullptr || QGuiApplication::focusWindow() != box->windowHandle()) {
            return;
        }
        title = box->windowTitle();
        click(box->button(QMessageBox::Ok));
        answered = true;
    });
    user.start();
    click(maximised->button);
    QTRY_VERIFY(answered);
    QCOMPARE(title, QStringLiteral("Cicloide"));
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QTRY_VERIFY(focused(maximised.get()));
    // A round trip through the window manager: every focus event of the closing has arrived.
    switchTo(normal.get());
    QTRY_COMPARE(normal->activations, 3);
    QCOMPARE(maximised->activations, 2);
    switchTo(maximised.get());
    QTRY_COMPARE(maximised->activations, 3);
}

void DesktopScreensTest::focusBackFromAnotherApplicationDoesNotActivate() {
    QTRY_VERIFY(focused(maximised.get()));
    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("other"),
                                             QStringLiteral("another application")});
    QVERIFY(other.waitForStarted());
    QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                     QStringLiteral("^other$"), QStringLiteral("windowactivate")}));
    QTRY_VERIFY(QGuiApplication::focusWindow() == nullptr);
    switchTo(maximised.get());
    QTRY_VERIFY(focused(maximised.get()));
    switchTo(maximised.get());  // and once more, as window managers sometimes do
    QTRY_VERIFY(focused(maximised.get()));
    QTRY_VERIFY(!forms::Runtime::SwitchPending());
    QCOMPARE(maximised->activations, 3);
    other.kill();
    other.waitForFinished();
}

void DesktopScreensTest::lateFocusIsNoSwitch() {
    // Two screens shown one right after the other, as a quick click does: the window manager's
    // answer to the first request arrives after the second screen became the active one.
    const int normalBefore = normal->activations;
    const int maximisedBefore = maximised->activations;
    forms::ShowScreen(*normal);
    forms::ShowScreen(*maximised);
    QTRY_VERIFY(focused(maximised.get()));
    // A round trip through the window manager: its answers have all arrived.
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                     QString::number(maximised->winId())}));
    QTRY_VERIFY(!forms::Runtime::SwitchPending());
    QCOMPARE(normal->activations, normalBefore + 1);
    QCOMPARE(maximised->activations, maximisedBefore + 1);
}

void DesktopScreensTest::cleanupTestCase() {
    maximised.reset();
    normal.reset();
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    DesktopScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens_desktop.moc"
