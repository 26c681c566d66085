/*
 * Drives the application's screens in one process, by clicking buttons, sending keys and stepping
 * a scroll bar, and checks which screen is in front, what was said and how often the program was
 * ended. A new runtime and shell are built for each test run, and the runtime's hooks write into
 * fields of the test object instead of showing a message or quitting. Screens are reached by
 * walking forward from the first one. Activation depends on the window system, so checks on the
 * active window poll rather than compare once.
 */
#include <QAction>
#include <QApplication>
#include <QLineF>
#include <QPushButton>
#include <QTest>
#include <type_traits>

#include "app/application.h"
#include "app/form1.h"
#include "app/shell.h"
#include "calibration/form2.h"
#include "drawing/form4.h"
#include "explorer/explorer.h"
#include "parameters/form3.h"

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() by name around every test function, and around every row
    // of a data-driven one, so no state passes from one row to the next.
    void init();
    void cleanup();

    void startsOnTheIntroScreenAlone();
    void sharedFieldsStartEmpty();
    void buttonsLeadForward();
    void everyEsciEndsTheProgram_data();
    void everyEsciEndsTheProgram();
    void aSecondAvantiBringsBackTheSameCalibration();
    void explorerLeavesTheScreensAsTheyWere_data();
    void explorerLeavesTheScreensAsTheyWere();
    void explorerNeedsACurveSinceTheErase();
    void explorerClosedOverAnotherScreenLeavesItInFront();

private:
    // From the start to the drawing screen with the default parameters.
    Form4& toForm4();
    // Number of times the runtime's end hook ran. The hooks write to this field and to said, so
    // both are declared before runtime and outlive it.
    int ended = 0;
    QStringList said;
    std::unique_ptr<forms::Runtime> runtime;
    std::unique_ptr<Shell> shell;
};

void ShellTest::init() {
    ended = 0;
    said.clear();
    // The first hook collects message texts, the second only counts. Neither stops the test, which
    // can therefore go on checking after a button has ended the program.
    runtime = std::make_unique<forms::Runtime>(
        forms::RuntimeHooks{[this](const QString& text) { said << text; }, [this] { ++ended; }});
    shell = std::make_unique<Shell>(*runtime);
    shell->Start();
}

void ShellTest::cleanup() {
    // The shell was built on *runtime, so it goes first; the other order would leave it with a
    // destroyed runtime.
    shell.reset();
    runtime.reset();
}

void ShellTest::startsOnTheIntroScreenAlone() {
    Form1& form1 = shell->form1();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    QCOMPARE(form1.windowTitle(), QStringLiteral("Form1"));
    QVERIFY(!form1.isMaximized());
    // At 96 dpi a pixel is 15 twips: 11670 / 15 = 778 and 8565 / 15 = 571.
    QCOMPARE(form1.size(), QSize(778, 571));  // 11670 x 8565 twips
    QCOMPARE(form1.OLE1->geometry(), QRect(54, 38, 689, 417));
    QCOMPARE(form1.Command1->geometry(), QRect(288, 416, 193, 57));
    QCOMPARE(form1.Command1->text(), QStringLiteral("AVANTI"));
    QCOMPARE(runtime->ActiveScreen(), &form1);
    // The existing...() accessors give null for a screen not created yet, so these checks show
    // that starting up creates none of the later screens.
    QVERIFY(shell->existingForm2() == nullptr);
    QVERIFY(shell->existingForm3() == nullptr);
    QVERIFY(shell->existingForm4() == nullptr);
}

void ShellTest::sharedFieldsStartEmpty() {
    Form3& form3 = shell->form3();
    QVERIFY(!form3.PQ.has_value());
    QVERIFY(!form3.PM.has_value());
    QVERIFY(!form3.AA.has_value());
    QVERIFY(!form3.AB.has_value());
    // Checked while compiling: widening the field to int would break the build even though its
    // value would still compare equal to 0.
    static_assert(std::is_same_v<decltype(form3.Miocolor), std::int16_t>);
    QCOMPARE(form3.Miocolor, std::int16_t{0});
}

void ShellTest::buttonsLeadForward() {
    shell->form1().Command1->click();
    Form2* form2 = shell->existingForm2();
    QVERIFY(form2 != nullptr);
    QCOMPARE(runtime->ActiveScreen(), form2);
    QVERIFY(form2->isMaximized());
    QCOMPARE(form2->windowTitle(), QStringLiteral("Form2"));

    form2->Command1->click();  // not calibrated yet
    // The whole list is compared, so the refusal must be said exactly once. One step of the scroll
    // bar is then enough for the same button to go on.
    QCOMPARE(said, QStringList{QStringLiteral("Impostare la risoluzione SCHERMO")});
    QVERIFY(shell->existingForm3() == nullptr);
    form2->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    form2->Command1->click();
    Form3* form3 = shell->existingForm3();
    QVERIFY(form3 != nullptr);
    QCOMPARE(runtime->ActiveScreen(), form3);
    QVERIFY(form3->isMaximized());

    form3->Command2->click();
    Form4* form4 = shell->existingForm4();
    QVERIFY(form4 != nullptr);
    QCOMPARE(runtime->ActiveScreen(), form4);
    QVERIFY(form4->isMaximized());

    form4->Command1->click();  // RIPRENDI
    QCOMPARE(runtime->ActiveScreen(), form3);
    form3->Command2->click();
    QCOMPARE(runtime->ActiveScreen(), form4);
    form4->Command2->click();  // Cancella e riprendi
    QCOMPARE(runtime->ActiveScreen(), form3);
    // Still the single message from the refused click: the rest of the walk, forward and back,
    // must say nothing.
    QCOMPARE(said.size(), 1);
    QCOMPARE(ended, 0);
}

void ShellTest::everyEsciEndsTheProgram_data() {
    QTest::addColumn<int>("screen");
    QTest::newRow("Form2") << 2;
    QTest::newRow("Form3") << 3;
    QTest::newRow("Form4") << 4;
}

// The button that ends the program differs by screen: Command3 on Form2, Command1 on Form3,
// Command3 on Form4. Row 4, for example, passes Form2 with Command1 and Form3 with Command2 before
// clicking Command3.
void ShellTest::everyEsciEndsTheProgram() {
    QFETCH(int, screen);
    shell->form1().Command1->click();
    shell->existingForm2()->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (screen == 2) shell->existingForm2()->Command3->click();
    if (screen >= 3) shell->existingForm2()->Command1->click();
    if (screen == 3) shell->existingForm3()->Command1->click();
    if (screen == 4) {
        shell->existingForm3()->Command2->click();
        shell->existingForm4()->Command3->click();
    }
    QCOMPARE(ended, 1);
    QVERIFY(said.isEmpty());
}

void ShellTest::aSecondAvantiBringsBackTheSameCalibration() {
    shell->form1().Command1->click();
    Form2* form2 = shell->existingForm2();
    form2->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(form2->Incr, 0.55);
    shell->form1().activateWindow();
    // Activation arrives later through the event loop, so the runtime is polled until it has
    // noticed the change.
    QTRY_COMPARE(runtime->ActiveScreen(), &shell->form1());
    shell->form1().Command1->click();
    QCOMPARE(shell->existingForm2(), form2);
    // The Form2 object is the same one, yet Incr is not the 0.55 that the step gave: showing the
    // screen again is expected to bring it to 0.51, with the scroll bar at 2.
    QCOMPARE(form2->Incr, 0.51);
    QCOMPARE(form2->HScroll1->value(), 2);
}

// Must be called on a freshly started shell. The scroll bar step is required, since without it
// Form2 refuses to go on and Form3 stays null; the pointers are dereferenced unchecked, so a
// broken step crashes here instead of failing a comparison.
Form4& ShellTest::toForm4() {
    shell->form1().Command1->click();
    shell->existingForm2()->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    shell->existingForm2()->Command1->click();
    shell->existingForm3()->Command2->click();
    return *shell->existingForm4();
}

namespace {

// Reduces each primitive to its two end points, in drawing order, to give a list that QCOMPARE can
// compare. Differences in anything but the four coordinates go unnoticed.
QList<QLineF> placesOf(const std::vector<forms::Primitive>& drawn) {
    QList<QLineF> places;
    for (const forms::Primitive& p : drawn) places << QLineF(p.x1, p.y1, p.x2, p.y2);
    return places;
}

}  // namespace

void ShellTest::explorerLeavesTheScreensAsTheyWere_data() {
    QTest::addColumn<QString>("close");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Chiudi") << "chiudi";
    QTest::newRow("the frame") << "frame";
}

void ShellTest::explorerLeavesTheScreensAsTheyWere() {
    QFETCH(QString, close);
    Form4& form4 = toForm4();
    Form3& form3 = *shell->existingForm3();
    QTRY_COMPARE(QApplication::activeWindow(), &form4);
    QVERIFY(form4.ExploreAction->isEnabled());
    // The count is kept beside the list of places because drawing the same curve again could leave
    // an identical list.
    const std::uint64_t drawn = form4.DrawingSurface().DrawnCount();
    const QList<QLineF> drawing = placesOf(form4.DrawingSurface().Recorded());
    const std::int16_t colour = form3.Miocolor;
    // make_tuple copies the values. Tying references to the fields instead would compare them with
    // themselves at the end.
    const auto parameters = std::make_tuple(form3.PQ, form3.PM, form3.AA, form3.AB);

    explorer::Explorer* window = nullptr;
    for (int cycle = 0; cycle < 3; ++cycle) {
        QTest::keyClick(&form4, Qt::Key_F2);
        QVERIFY(shell->existingExplorer() != nullptr);
        // One window for the program's life.
        if (window != nullptr) QCOMPARE(shell->existingExplorer(), window);
        // Null only in the first cycle, so the identity check above takes effect from the second
        // one. The pointer is used again after the loop, which relies on closing only hiding the
        // window.
        window = shell->existingExplorer();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Esplora"));
        QCOMPARE(window->Figure().R, 30.0);
        QCOMPARE(window->Figure().colour, 1);
        QCOMPARE(window->Theta(), 0);
        // The view turned, the tracing moved on: nothing of it goes back to the screens.
        QTest::keyClick(window->Drawing, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(window->Drawing, Qt::Key_End);
        // A fresh opening shows 45, as checked after the loop, so reading 46 in all three cycles
        // means the change starts over each time and does not add up.
        QCOMPARE(window->Alfa(), 46.0);
        if (close == QLatin1String("esc")) {
            QTest::keyClick(window->Drawing, Qt::Key_Escape);
        } else if (close == QLatin1String("chiudi")) {
            window->CloseButton->click();
        } else {
            window->close();
        }
        QVERIFY(!window->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &form4);
        // The runtime may settle a switch after the window has become active. Comparing before
        // that could pass on a screen about to be replaced.
        QTRY_VERIFY(!runtime->SwitchPending());
        QCOMPARE(runtime->ActiveScreen(), &form4);
    }
    // No activation drew again, and the parameters are as the user entered them.
    QCOMPARE(form4.DrawingSurface().DrawnCount(), drawn);
    QCOMPARE(placesOf(form4.DrawingSurface().Recorded()), drawing);
    QCOMPARE(form3.Miocolor, colour);
    QVERIFY(std::make_tuple(form3.PQ, form3.PM, form3.AA, form3.AB) == parameters);
    // Opened again, it starts from the curve's own angles.
    QTest::keyClick(&form4, Qt::Key_F2);
    QCOMPARE(window->Alfa(), 45.0);
    QCOMPARE(window->Theta(), 0);
    // ESCI still ends the program from the drawing screen.
    window->close();
    form4.Command3->click();
    QCOMPARE(ended, 1);
}

void ShellTest::explorerNeedsACurveSinceTheErase() {
    Form4& form4 = toForm4();
    QVERIFY(form4.ExploreAction->isEnabled());
    form4.Command2->click();  // Cancella e riprendi
    QVERIFY(!form4.ExploreAction->isEnabled());
    // Called directly, past the disabled action, to show that the method itself refuses when there
    // is no curve and does not even create the window.
    form4.Explore();
    QVERIFY(shell->existingExplorer() == nullptr);
    // The next curve can be explored: with its own values.
    shell->existingForm3()->Text1->setText(QStringLiteral("25"));
    shell->existingForm3()->Command2->click();
    QVERIFY(form4.ExploreAction->isEnabled());
    form4.Explore();
    QVERIFY(shell->existingExplorer() != nullptr);
    QCOMPARE(shell->existingExplorer()->Figure().R, 25.0);
    // The first curve of a run has colour 1, so this second one has 2: erasing does not set the
    // colour back.
    QCOMPARE(shell->existingExplorer()->Figure().colour, 2);
}

void ShellTest::explorerClosedOverAnotherScreenLeavesItInFront() {
    Form4& form4 = toForm4();
    Form3& form3 = *shell->existingForm3();
    form4.Explore();
    explorer::Explorer& window = *shell->existingExplorer();
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    // The user goes to the parameter screen while the explorer is open, then closes it.
    runtime->ShowScreen(form3);
    QTRY_COMPARE(QApplication::activeWindow(), &form3);
    // Taken once Form3 is in front, so that only drawing caused by the close would change it.
    const std::uint64_t drawn = form4.DrawingSurface().DrawnCount();
    window.close();
    // What the window system makes of it, then the runtime's wait for a switch to settle.
    QCoreApplication::processEvents();
    // This passes at once when nothing is pending, which is why events are processed first: a
    // switch set off by the close has then had a chance to register.
    QTRY_VERIFY(!runtime->SwitchPending());
    QCOMPARE(runtime->ActiveScreen(), &form3);
    QCOMPARE(QApplication::activeWindow(), &form3);
    QCOMPARE(form4.DrawingSurface().DrawnCount(), drawn);
}

// Written out instead of using QTEST_MAIN so that the program's own configuration is applied
// between creating the application and running the tests. The result of qExec becomes the exit
// code, which is nonzero when a test fails.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ConfigureApplication(app);
    ShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell.moc"
