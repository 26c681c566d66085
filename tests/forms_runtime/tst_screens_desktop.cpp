// Activation, maximised drawing and message boxes on a real X server (run inside
// with-desktop.sh, with or without a window manager). The user's part is played with xdotool,
// through the X server, as a person's clicks would be. Every test starts from new screens.
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

#include "forms_runtime/runtime.h"
#include "platform/window_system.h"
#include "test_screen.h"

using forms::Screen;

namespace {

bool xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(30000)) return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs a command in the background, so that the event loop goes on while it waits.
void inBackground(const QString& program, const QStringList& args) {
    QProcess::startDetached(program, args);
}

// Moves the pointer to the middle of the widget. A move with --sync waits until the pointer has
// moved, so there is none when it is there already.
QStringList pointerAt(const QWidget& w) {
    const QPoint at = w.mapToGlobal(w.rect().center());
    if (QCursor::pos() == at) return {};
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
            QString::number(at.y())};
}

void click(const QWidget& w) {
    inBackground(QStringLiteral("xdotool"),
                 pointerAt(w) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
}

// A press held for a moment, as a person's is.
void slowClick(const QWidget& w) {
    inBackground(QStringLiteral("xdotool"),
                 pointerAt(w) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1"),
                                            QStringLiteral("sleep"), QStringLiteral("0.08"),
                                            QStringLiteral("mouseup"), QStringLiteral("1")});
}

// What a user's switch through the window manager does (a click on a task bar, Alt+Tab).
void switchTo(const QWidget& w) {
    inBackground(QStringLiteral("xdotool"),
                 {QStringLiteral("windowactivate"), QString::number(w.winId())});
}

// A round trip through the window manager: once it is back, every focus event it sent for what
// came before has arrived.
bool roundTrip(const QWidget& w) {
    return xdotool(
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w.winId())});
}

bool focused(const QWidget& w) { return QGuiApplication::focusWindow() == w.windowHandle(); }

// What the window manager says: the window is the active one and the topmost of the program's.
bool inFrontAndActive(const QWidget& w) {
    QProcess p;
    p.start(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("-notype"),
             QStringLiteral("_NET_ACTIVE_WINDOW"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!p.waitForFinished(10000)) return false;
    const QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split(u'\n');
    const QString id = QStringLiteral("0x%1").arg(w.winId(), 0, 16);
    const auto lastId = [](const QString& line) { return line.section(u' ', -1).trimmed(); };
    return lines.size() >= 2 && lastId(lines[0]) == id && lastId(lines[1]) == id;
}

}  // namespace

class DesktopScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void maximisedScreenDrawsForItsMaximisedArea();
    void messageBoxGivesTheFocusBack();
    void switchingActivatesOnce();
    void pressRightAfterASwitchActivatesFirst();
    void minimisedMessageComesBackOnAClick();
    void focusBackFromAnotherApplicationDoesNotActivate();
    void lateFocusIsNoSwitch();
    void closedScreenComesBackAtItsDesignedSize();

private:
    bool windowManager = false;
    std::unique_ptr<forms::Runtime> runtime;
    std::unique_ptr<CountingScreen> normal, maximised;
};

void DesktopScreensTest::initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"),
             "runs under a real X server");
    // A desktop started without a window manager says so.
    windowManager = qEnvironmentVariable("CICLOIDE_TEST_WINDOW_MANAGER") != QStringLiteral("none");
    // The program, reading the X server, finds the same.
    if (platform::Current().ReadsNativeEvents()) {
        QCOMPARE(platform::Current().MaximisesWindows(), windowManager);
    }
    qInfo("%s", windowManager ? "with a window manager" : "without a window manager");
}

void DesktopScreensTest::init() {
    runtime = std::make_unique<forms::Runtime>();
    normal =
        std::make_unique<CountingScreen>(*runtime, QStringLiteral("Form1"), Screen::State::Normal);
    maximised = std::make_unique<CountingScreen>(
        *runtime, QStringLiteral("Form2"), Screen::State::Maximised, Screen::Drawing::Surface);
    normal->onClick = [this] { runtime->ShowScreen(*maximised); };
    maximised->onClick = [this] {
        maximised->ShowMessage(QStringLiteral("Impostare la risoluzione SCHERMO"));
    };
    runtime->ShowScreen(*normal);
    QVERIFY(QTest::qWaitForWindowExposed(normal.get()));
    QTRY_VERIFY(focused(*normal));
}

void DesktopScreensTest::cleanup() {
    maximised.reset();
    normal.reset();
    runtime.reset();
}

void DesktopScreensTest::maximisedScreenDrawsForItsMaximisedArea() {
    click(*normal->button);
    QTRY_COMPARE(maximised->activations, 1);
    // Maximised at once, whether a window manager does it or nothing does.
    const QSize available = maximised->screen()->availableGeometry().size();
    QCOMPARE(maximised->frameGeometry().size(), available);
    // The first activation already saw the maximised client area.
    QCOMPARE(maximised->sizes.first(), maximised->size());
    QCOMPARE(maximised->DrawingSurface().LogicalSize(), maximised->size());
    QCOMPARE(normal->activations, 1);
    QTRY_VERIFY(focused(*maximised));
    // What the screen really shows: the dot its activation drew, at the centre.
    const QPoint centre = maximised->mapToGlobal(maximised->rect().center());
    QTRY_COMPARE(
        maximised->screen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage().pixelColor(0, 0),
        QColor(Qt::red));
}

void DesktopScreensTest::messageBoxGivesTheFocusBack() {
    runtime->ShowScreen(*maximised);
    QTRY_VERIFY(focused(*maximised));
    QString title;
    BoxUser user([&](QMessageBox& box) {
        if (!focused(box)) return false;
        title = box.windowTitle();
        click(*box.button(QMessageBox::Ok));
        return true;
    });
    click(*maximised->button);
    QTRY_VERIFY(!title.isEmpty());
    QCOMPARE(title, QStringLiteral("Cicloide"));
    QTRY_VERIFY(!runtime->MessageOpen());
    // The keyboard reaches the screen again, with or without a window manager.
    QTRY_VERIFY(focused(*maximised));
    QTRY_VERIFY(!runtime->SwitchPending());
    QCOMPARE(maximised->activations, 1);
    QCOMPARE(normal->activations, 1);
}

void DesktopScreensTest::switchingActivatesOnce() {
    if (!windowManager) QSKIP("needs a window manager");
    runtime->ShowScreen(*maximised);
    QTRY_VERIFY(focused(*maximised));
    switchTo(*normal);
    QTRY_VERIFY(focused(*normal));
    QTRY_COMPARE(normal->activations, 2);
    switchTo(*maximised);
    QTRY_VERIFY(focused(*maximised));
    QTRY_COMPARE(maximised->activations, 2);
    QVERIFY(roundTrip(*maximised));
    QTRY_VERIFY(!runtime->SwitchPending());
    QCOMPARE(normal->activations, 2);
    QCOMPARE(maximised->activations, 2);
}

// The user switches away through the window manager, then clicks the first screen's button:
// its activation runs before the click, not after it, and only once.
void DesktopScreensTest::pressRightAfterASwitchActivatesFirst() {
    if (!windowManager) QSKIP("needs a window manager");
    runtime->ShowScreen(*maximised);
    QTRY_VERIFY(focused(*maximised));
    maximised->onClick = {};
    switchTo(*normal);
    QTRY_COMPARE(normal->activations, 2);
    // The other screen, raised by the switch, moves off the button.
    normal->move(maximised->mapToGlobal(maximised->rect().center()));
    QVERIFY(roundTrip(*normal));
    slowClick(*maximised->button);
    QTRY_COMPARE(maximised->activationsAtClick.size(), 1);
    QCOMPARE(maximised->activationsAtClick.first(), 2);
    QTRY_VERIFY(focused(*maximised));
    QVERIFY(roundTrip(*maximised));
    QTRY_VERIFY(!runtime->SwitchPending());
    QCOMPARE(maximised->activations, 2);
    QCOMPARE(normal->activations, 2);
}

// Minimised with or without its screen, the box comes back on a click on any screen, restored,
// in front and with the focus; after OK its screen is the active one again.
void DesktopScreensTest::minimisedMessageComesBackOnAClick() {
    if (!windowManager) QSKIP("needs a window manager");
    // Qt drops a press on a screen blocked by the box: only the X server's events tell of it.
    if (!platform::Current().ReadsNativeEvents()) QSKIP("built without X11's support");
    runtime->ShowScreen(*maximised);
    QTRY_VERIFY(focused(*maximised));
    enum class Step { Minimise, ClickAScreen, Answer } step = Step::Minimise;
    bool answered = false;
    BoxUser user([&](QMessageBox& box) {
        switch (step) {
            case Step::Minimise:
                if (!focused(box)) return false;
                inBackground(QStringLiteral("xdotool"),
                             {QStringLiteral("windowminimize"), QString::number(box.winId())});
                step = Step::ClickAScreen;
                return false;
            case Step::ClickAScreen:
                if (!box.isMinimized()) return false;
                // Whichever screen is still to be seen.
                click(maximised->isMinimized() ? *normal->button : *maximised->button);
                step = Step::Answer;
                return false;
            case Step::Answer:
                if (box.isMinimized() || !focused(box) || !inFrontAndActive(box)) return false;
                answered = true;
                // The key goes where the window manager has put the focus.
                inBackground(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QStringLiteral("Return")});
                return true;
        }
        return false;
    });
    click(*maximised->button);
    QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
    QTRY_VERIFY(!runtime->MessageOpen());
    QTRY_VERIFY(focused(*maximised));
    QVERIFY(!maximised->isMinimized());
    QVERIFY(roundTrip(*maximised));
    QTRY_VERIFY(!runtime->SwitchPending());
    QCOMPARE(runtime->ActiveScreen(), maximised.get());
    QCOMPARE(maximised->activations, 1);
    QCOMPARE(normal->activations, 1);
}

void DesktopScreensTest::focusBackFromAnotherApplicationDoesNotActivate() {
    if (!windowManager) QSKIP("needs a window manager");
    runtime->ShowScreen(*maximised);
    QTRY_VERIFY(focused(*maximised));
    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("other"),
                                             QStringLiteral("another application")});
    QVERIFY(other.waitForStarted());
    QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                     QStringLiteral("^other$"), QStringLiteral("windowactivate")}));
    QTRY_VERIFY(QGuiApplication::focusWindow() == nullptr);
    switchTo(*maximised);
    QTRY_VERIFY(focused(*maximised));
    QVERIFY(roundTrip(*maximised));  // and once more, as window managers sometimes do
    QTRY_VERIFY(!runtime->SwitchPending());
    QCOMPARE(maximised->activations, 1);
    other.kill();
    other.waitForFinished();
}

void DesktopScreensTest::lateFocusIsNoSwitch() {
    if (!windowManager) QSKIP("needs a window manager");
    runtime->ShowScreen(*maximised);
    QTRY_VERIFY(focused(*maximised));
    // Two screens shown one right after the other, as a quick click does: the window manager's
    // answer to the first request arrives after the second screen became the active one.
    runtime->ShowScreen(*normal);
    runtime->ShowScreen(*maximised);
    QTRY_VERIFY(focused(*maximised));
    QVERIFY(roundTrip(*maximised));
    QTRY_VERIFY(!runtime->SwitchPending());
    QCOMPARE(normal->activations, 2);
    QCOMPARE(maximised->activations, 2);
}

// Closed through its frame and shown again, a maximised screen restores to its designed size.
void DesktopScreensTest::closedScreenComesBackAtItsDesignedSize() {
    if (!windowManager) QSKIP("needs a window manager");
    runtime->ShowScreen(*maximised);
    QTRY_VERIFY(focused(*maximised));
    const QString id = QString::number(maximised->winId());
    QVERIFY(QProcess::execute(QStringLiteral("wmctrl"),
                              {QStringLiteral("-i"), QStringLiteral("-c"), id}) == 0);
    QTRY_VERIFY(!maximised->isVisible());
    runtime->ShowScreen(*maximised);
    QTRY_VERIFY(focused(*maximised));
    QCOMPARE(maximised->activations, 2);
    QVERIFY(QProcess::execute(QStringLiteral("wmctrl"),
                              {QStringLiteral("-i"), QStringLiteral("-r"),
                               QString::number(maximised->winId()), QStringLiteral("-b"),
                               QStringLiteral("remove,maximized_vert,maximized_horz")}) == 0);
    QTRY_COMPARE(maximised->size(), maximised->DesignedClientSize());
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    DesktopScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens_desktop.moc"
