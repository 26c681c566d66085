/*
 * Drives forms screens from inside the process, with Qt Test's simulated presses and Qt's own
 * activation requests, and checks when a screen's activation runs, how message boxes take and
 * return the focus, and how a button repaints around its click. The tests share a runtime and two
 * screens, a and b, which are built afresh before a test and stay hidden until it shows them.
 * Activation by ShowScreen can be counted at once, but focus changes arrive later through the
 * event loop. Tests on focus therefore wait for it, then for SwitchPending() to turn false, before
 * a final count.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"
#include "test_screen.h"

using forms::Runtime;
using forms::Screen;

namespace {

// A widget has no window handle before its native window exists, and null would then equal a
// missing focus window, so ask this of widgets already shown.
bool focused(const QWidget& w) { return QGuiApplication::focusWindow() == w.windowHandle(); }

// Counts a button's paints, and notes whether it was down at the last one.
class PaintWatcher : public QObject {
public:
    // The button is held by reference and must outlive the watcher's use; QObject's destructor
    // takes the filter off again.
    explicit PaintWatcher(QAbstractButton& button) : button_(button) {
        button.installEventFilter(this);
    }
    int paints = 0;
    bool paintedDown = false;

protected:
    // The filter runs before the button handles the event, so isDown() is the state about to be
    // painted. Returning false lets the paint go on to the button.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &button_ && event->type() == QEvent::Paint) {
            ++paints;
            paintedDown = button_.isDown();
        }
        return false;
    }

private:
    QAbstractButton& button_;
};

enum class Press { Mouse, Space, Enter };
// RunsALoop has the click handler process events before it returns, so the button can be repainted
// while its click is still being handled.
enum class Handler { Returns, RunsALoop };

}  // namespace

// Lets the enums travel through addColumn and QFETCH. The macro has to stand at global scope,
// outside the anonymous namespace.
Q_DECLARE_METATYPE(Press)
Q_DECLARE_METATYPE(Handler)

namespace {}  // namespace

class ScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for each data row of
    // those with a _data function.
    void init();
    void cleanup();

    void windowsAreTitledAndSized();
    void controlsStandAtTheirTwips_data();
    void controlsStandAtTheirTwips();
    void activationRunsOnShowAndOnSwitch();
    void activationIgnoresFocusComingBack();
    void lateFocusFromAnEarlierShowIsNoSwitch();
    void pressActivatesBeforeItIsDelivered_data();
    void pressActivatesBeforeItIsDelivered();
    void messageBoxIsModalWithOneOk();
    void messageBoxGivesTheFocusBackWithoutActivating();
    void focusOnAnotherScreenBringsTheMessageBack();
    void hooksAnswerMessagesAndEnd();
    void closingHidesAndShowBringsBack();
    void handlesCreateOnFirstUse();
    void firstControlHasTheFocus();
    void buttonGoesUpAfterItsClick_data();
    void buttonGoesUpAfterItsClick();

private:
    // Declared before the screens, which are built on it, so that it is also destroyed after them.
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<CountingScreen> a, b;
};

void ScreensTest::init() {
    runtime = std::make_unique<Runtime>();
    a = std::make_unique<CountingScreen>(*runtime, QStringLiteral("Form2"),
                                         Screen::State::Maximised, Screen::Drawing::Surface);
    b = std::make_unique<CountingScreen>(*runtime, QStringLiteral("Form3"), Screen::State::Normal);
}

void ScreensTest::cleanup() {
    // The screens go before the runtime they were constructed with.
    a.reset();
    b.reset();
    runtime.reset();
}

void ScreensTest::windowsAreTitledAndSized() {
    runtime->ShowScreen(*b);
    QVERIFY(QTest::qWaitForWindowExposed(b.get()));
    QCOMPARE(b->windowTitle(), QStringLiteral("Form3"));
    QVERIFY(!b->isMaximized());
    QCOMPARE(b->size(), QSize(657, 456));  // 9855 x 6840 twips at 96 DPI
    // In twips the button is at 3120 across and 1575 wide: 3120 / 15 = 208 and 1575 / 15 = 105.
    QCOMPARE(b->button->geometry(), QRect(208, 192, 105, 41));

    runtime->ShowScreen(*a);
    QVERIFY(QTest::qWaitForWindowExposed(a.get()));
    QVERIFY(a->isMaximized());
    // The drawing surface covers the maximised client area from the first activation on.
    QCOMPARE(a->frameGeometry().size(), a->screen()->availableGeometry().size());
    // The first recorded size must already be the final one; a screen activated before it was
    // maximised would have recorded a smaller size here.
    QCOMPARE(a->sizes.first(), a->size());
    QCOMPARE(a->DrawingSurface().LogicalSize(), a->size());
}

// An inch has 1440 twips, so at 96 DPI a pixel is 1440 / 96 = 15 twips. 601 is no multiple of 15:
// 601 / 15 is about 40.07 and gives 40.
void ScreensTest::controlsStandAtTheirTwips_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("15") << 15 << 1;
    QTest::newRow("3120") << 3120 << 208;
    QTest::newRow("1575") << 1575 << 105;
    QTest::newRow("601") << 601 << 40;
    QTest::newRow("13410") << 13410 << 894;
}

void ScreensTest::controlsStandAtTheirTwips() {
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(a->Twips(twips), pixels);
}

void ScreensTest::activationRunsOnShowAndOnSwitch() {
    runtime->ShowScreen(*a);
    // Compared without waiting, because ShowScreen must have run the activation by the time it
    // returns.
    QCOMPARE(a->activations, 1);
    runtime->ShowScreen(*b);
    QCOMPARE(b->activations, 1);
    QCOMPARE(runtime->ActiveScreen(), b.get());
    // Shown again while it exists behind the other.
    runtime->ShowScreen(*a);
    QCOMPARE(a->activations, 2);
    QCOMPARE(runtime->ActiveScreen(), a.get());
    // The window system alone moves the focus to the other window.
    QTRY_VERIFY(focused(*a));
    b->activateWindow();
    // A switch made by the window system is counted only after its focus event has been processed,
    // hence the retrying compare. Losing the focus leaves a's count alone.
    QTRY_COMPARE(b->activations, 2);
    QCOMPARE(runtime->ActiveScreen(), b.get());
    QCOMPARE(a->activations, 2);
}

void ScreensTest::activationIgnoresFocusComingBack() {
    runtime->ShowScreen(*a);
    QTRY_VERIFY(focused(*a));
    // The focus goes elsewhere (another application's window) and comes back.
    QWidget elsewhere;
    // A plain QWidget is no Screen, so a remains the active screen while this window has the
    // focus, and its return is no switch.
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
    elsewhere.activateWindow();
    QTRY_VERIFY(focused(elsewhere));
    a->activateWindow();
    QTRY_VERIFY(focused(*a));
    // And the window system hands it the focus twice more.
    a->activateWindow();
    // A wrongly counted activation could still be on its way until the pending switch settles, so
    // the count is read after this.
    QTRY_VERIFY(!runtime->SwitchPending());
    QCOMPARE(a->activations, 1);
}

void ScreensTest::lateFocusFromAnEarlierShowIsNoSwitch() {
    runtime->ShowScreen(*a);
    runtime->ShowScreen(*b);  // the focus asked for a is still on its way
    QTRY_VERIFY(focused(*b));
    QTRY_VERIFY(!runtime->SwitchPending());
    // Had the late focus for a counted as a switch, a would stand at 2 here and b might no longer
    // be the active screen.
    QCOMPARE(a->activations, 1);
    QCOMPARE(b->activations, 1);
    QCOMPARE(runtime->ActiveScreen(), b.get());
}

void ScreensTest::pressActivatesBeforeItIsDelivered_data() {
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("switchPending");
    QTest::newRow("click, the other screen active") << false << false;
    QTest::newRow("Space, the other screen active") << true << false;
    QTest::newRow("click while the window manager's switch settles") << false << true;
}

// A press on a screen that is not the active one runs its activation first, once: the click
// that brings a screen forward is not undone by the activation it causes.
void ScreensTest::pressActivatesBeforeItIsDelivered() {
    QFETCH(bool, byKey);
    QFETCH(bool, switchPending);
    runtime->ShowScreen(*a);
    runtime->ShowScreen(*b);
    QTRY_VERIFY(focused(*b));
    QTRY_VERIFY(!runtime->SwitchPending());
    if (switchPending) {
        // The window manager has just moved the focus; the switch has not counted yet.
        a->activateWindow();
        QTRY_VERIFY(focused(*a));
        // Holds the row to its premise: had the switch already counted, the press would land on a
        // screen that is active anyway.
        QVERIFY(runtime->SwitchPending());
    }
    if (byKey) {
        QTest::keyClick(a->button, Qt::Key_Space);
    } else {
        QTest::mouseClick(a->button, Qt::LeftButton);
    }
    // The show made the first activation and the press the second, so the click handler must see
    // 2. It would see 1 if the click were delivered before the activation.
    QCOMPARE(a->activationsAtClick, QList<int>{2});
    QCOMPARE(runtime->ActiveScreen(), a.get());
    QTRY_VERIFY(focused(*a));
    QTRY_VERIFY(!runtime->SwitchPending());
    // The focus that follows the press has arrived by now and must not have added a third
    // activation.
    QCOMPARE(a->activations, 2);
    // A press on the screen that is already the active one activates nothing.
    QTest::mouseClick(a->button, Qt::LeftButton);
    QCOMPARE(a->activationsAtClick, (QList<int>{2, 2}));
    QCOMPARE(b->activations, 1);
}

void ScreensTest::messageBoxIsModalWithOneOk() {
    runtime->ShowScreen(*a);
    QString title, text;
    int buttons = 0;
    bool modal = false;
    QWidget* parent = nullptr;
    // The user has to be in place before ShowMessage, which returns only once the box is answered.
    // The callback just collects values, since a failing QCOMPARE leaves only the function it
    // stands in and would not end the test from a lambda.
    BoxUser user([&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        buttons = static_cast<int>(box.buttons().size());
        modal = box.windowModality() == Qt::ApplicationModal;
        parent = box.parentWidget();
        box.button(QMessageBox::Ok)->click();
        return true;
    });
    a->ShowMessage(QStringLiteral("Impostare la risoluzione SCHERMO"));
    QCOMPARE(title, QStringLiteral("Cicloide"));
    QCOMPARE(text, QStringLiteral("Impostare la risoluzione SCHERMO"));
    QCOMPARE(buttons, 1);
    QVERIFY(modal);
    QCOMPARE(parent, a.get());
}

void ScreensTest::messageBoxGivesTheFocusBackWithoutActivating() {
    runtime->ShowScreen(*a);
    QTRY_VERIFY(focused(*a));
    BoxUser user([](QMessageBox& box) {
        // Returning false asks to be called again later. The box is answered only once it has the
        // focus, so that there is a focus to give back.
        if (!focused(box)) return false;
        box.button(QMessageBox::Ok)->click();
        return true;
    });
    a->ShowMessage(QStringLiteral("x"));
    QVERIFY(!runtime->MessageOpen());
    QTRY_VERIFY(focused(*a));
    QTRY_VERIFY(!runtime->SwitchPending());
    QCOMPARE(a->activations, 1);
}

// While a message is open, a screen that gets the focus is not activated: the box comes back in
// front with the focus, and after OK the screen that opened it is the active one again.
void ScreensTest::focusOnAnotherScreenBringsTheMessageBack() {
    runtime->ShowScreen(*b);
    runtime->ShowScreen(*a);
    QTRY_VERIFY(focused(*a));
    bool otherHadFocus = false;
    // The focus may pass through b between two calls of the callback below, so it is noted by
    // signal instead of being looked up there.
    const auto noteFocus = connect(qApp, &QGuiApplication::focusWindowChanged, this,
                                   [&](QWindow* w) { otherHadFocus |= w == b->windowHandle(); });
    bool movedAway = false;
    bool boxBack = false;
    BoxUser user([&](QMessageBox& box) {
        if (!focused(box)) return false;
        if (!movedAway) {
            b->activateWindow();  // as the window manager would on a click on the other screen
            movedAway = true;
            return false;
        }
        // Until b has really had the focus, a focused box may just be one that has not lost it
        // yet, which would pass for its return.
        if (!otherHadFocus) return false;
        boxBack = true;
        box.button(QMessageBox::Ok)->click();
        return true;
    });
    a->ShowMessage(QStringLiteral("x"));
    // The connection's lambda refers to a local variable, and its context object outlives this
    // function, so it must be cut here.
    disconnect(noteFocus);
    QVERIFY(boxBack);
    QCOMPARE(b->activations, 1);
    QCOMPARE(runtime->ActiveScreen(), a.get());
    QTRY_VERIFY(focused(*a));
    QTRY_VERIFY(!runtime->SwitchPending());
    QCOMPARE(a->activations, 1);
    QCOMPARE(b->activations, 1);
}

void ScreensTest::hooksAnswerMessagesAndEnd() {
    QStringList said;
    int ended = 0;
    // The first hook receives the message text and the second is called by EndProgram. No BoxUser
    // stands by, so a real box would leave the test waiting.
    Runtime hooked({[&](const QString& text) { said << text; }, [&]() { ++ended; }});
    CountingScreen screen(hooked, QStringLiteral("Form4"), Screen::State::Normal);
    screen.ShowMessage(QStringLiteral("uno"));
    screen.ShowMessage(QStringLiteral("due"));
    hooked.EndProgram();
    QCOMPARE(said, QStringList({QStringLiteral("uno"), QStringLiteral("due")}));
    QCOMPARE(ended, 1);
}

void ScreensTest::closingHidesAndShowBringsBack() {
    runtime->ShowScreen(*a);
    a->DrawingSurface().SetScale(100, 100);
    a->DrawingSurface().PenWidth(2);
    a->DrawingSurface().PlotPoint(50, 50, Qt::red);
    // Taken before the close, to be compared after the second activation: hiding and showing again
    // may neither clear the drawing nor change its size.
    const QImage drawn = a->DrawingSurface().Snapshot();
    QVERIFY(a->close());
    QVERIFY(!a->isVisible());
    // Closing the active screen leaves none active, but the object lives on in its unique_ptr and
    // can be shown again.
    QCOMPARE(runtime->ActiveScreen(), nullptr);
    runtime->ShowScreen(*a);
    QVERIFY(QTest::qWaitForWindowExposed(a.get()));
    QVERIFY(a->isMaximized());
    QCOMPARE(a->activations, 2);
    QCOMPARE(a->DrawingSurface().Snapshot(), drawn);
}

void ScreensTest::handlesCreateOnFirstUse() {
    // A local, so it is destroyed before cleanup() takes the runtime away.
    std::unique_ptr<CountingScreen> later;
    int created = 0;
    forms::ScreenHandle handle([&]() -> Screen& {
        if (!later) {
            ++created;
            later = std::make_unique<CountingScreen>(*runtime, QStringLiteral("Form4"),
                                                     Screen::State::Maximised);
        }
        return *later;
    });
    // Making the handle must not run the function; the first show does.
    QCOMPARE(created, 0);
    b->ShowScreen(handle);
    b->ShowScreen(handle);
    QCOMPARE(created, 1);
    // Showing a screen that is already the active one activates it again, unlike a press on it.
    QCOMPARE(later->activations, 2);
}

void ScreensTest::firstControlHasTheFocus() {
    runtime->ShowScreen(*a);
    // Nothing here sets the focus, so showing the screen must do it; hasFocus() turns true only
    // once the window is active.
    QTRY_VERIFY(a->button->hasFocus());
}

void ScreensTest::buttonGoesUpAfterItsClick_data() {
    QTest::addColumn<Press>("press");
    QTest::addColumn<Handler>("handler");
    QTest::newRow("mouse") << Press::Mouse << Handler::Returns;
    QTest::newRow("space") << Press::Space << Handler::Returns;
    QTest::newRow("enter") << Press::Enter << Handler::Returns;
    QTest::newRow("mouse, the handler runs a loop") << Press::Mouse << Handler::RunsALoop;
}

// A button is painted up again once its click has been handled, or within a loop the handler
// runs, and paints as before from then on.
void ScreensTest::buttonGoesUpAfterItsClick() {
    QFETCH(Press, press);
    QFETCH(Handler, handler);
    runtime->ShowScreen(*b);
    QVERIFY(QTest::qWaitForWindowExposed(b.get()));
    QTRY_VERIFY(b->button->hasFocus());
    PaintWatcher watcher(*b->button);
    bool downAtClick = false;
    bool upWithinTheLoop = false;
    // paintedDown tells what the last paint showed, not the button's present state, so this checks
    // that the button still looks pressed as its handler starts.
    b->onClick = [&] {
        downAtClick = watcher.paintedDown;
        if (handler != Handler::RunsALoop) return;
        const int paints = watcher.paints;
        // Bounds the wait, so that a button that is never painted up fails the test instead of
        // hanging it.
        QDeadlineTimer deadline(5000);
        // Goes on until there is a paint newer than the handler's start and it shows the button
        // up; the old count alone would not tell a fresh paint from an earlier one.
        while (!deadline.hasExpired() && (watcher.paints == paints || watcher.paintedDown))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        upWithinTheLoop = watcher.paints > paints && !watcher.paintedDown;
    };
    const QPoint centre = b->button->rect().center();
    const Qt::Key key = press == Press::Enter ? Qt::Key_Return : Qt::Key_Space;
    if (press == Press::Mouse) {
        // Press and release are sent apart, so that the pressed look can be painted in between;
        // the wait below runs the event loop for that.
        QTest::mousePress(b->button, Qt::LeftButton, {}, centre);
    } else {
        QTest::keyPress(b->button, key);
    }
    QTRY_VERIFY(watcher.paintedDown);
    if (press == Press::Mouse) {
        QTest::mouseRelease(b->button, Qt::LeftButton, {}, centre);
    } else {
        QTest::keyRelease(b->button, key);
    }
    QCOMPARE(b->activationsAtClick.size(), 1);
    QVERIFY(downAtClick);
    if (handler == Handler::RunsALoop) QVERIFY(upWithinTheLoop);
    QTRY_VERIFY(!watcher.paintedDown);
    // The button must not be left with updates switched off. The new text below then has to cause
    // a further paint, which would never come if painting were still held back.
    QVERIFY(b->button->updatesEnabled());
    const int paints = watcher.paints;
    b->button->setText(QStringLiteral("ESCI"));
    QTRY_VERIFY(watcher.paints > paints);
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cicloide"));
    // Declared after the application, so the test object and any widgets it still holds are
    // destroyed while QApplication exists.
    ScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
