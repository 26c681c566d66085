/*
 * Clicks through the four screens as a user would and checks which screen is active, which ones
 * exist yet, what was said and whether the program was asked to end. Before each test or data row
 * a new runtime and shell are made, whose hooks record messages and ends in the test object
 * instead of showing or carrying them out. The forward path is fixed: the intro leads to
 * calibration, calibration needs one step of the bar before OK passes, and the parameter screen
 * leads to the drawing.
 */
#include <QApplication>
#include <QTest>
#include <type_traits>

#include "app/application.h"
#include "app/form1.h"
#include "app/shell.h"
#include "calibration/form2.h"
#include "drawing/form4.h"
#include "parameters/form3.h"

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsOnTheIntroScreenAlone();
    void sharedFieldsStartEmpty();
    void buttonsLeadForward();
    void everyEsciEndsTheProgram_data();
    void everyEsciEndsTheProgram();
    void aSecondAvantiBringsBackTheSameCalibration();

private:
    // A counter and not a flag, so that a button ending the program twice would fail the test.
    int ended = 0;
    QStringList said;
    // Declared before the shell so that it is destroyed after it.
    std::unique_ptr<forms::Runtime> runtime;
    std::unique_ptr<Shell> shell;
};

void ShellTest::init() {
    // One test object serves all the rows, so what the previous row recorded has to be cleared
    // first.
    ended = 0;
    said.clear();
    runtime = std::make_unique<forms::Runtime>(
        forms::RuntimeHooks{[this](const QString& text) { said << text; }, [this] { ++ended; }});
    shell = std::make_unique<Shell>(*runtime);
    shell->Start();
}

void ShellTest::cleanup() {
    // The shell is taken down first, because it was built on the runtime.
    shell.reset();
    runtime.reset();
}

void ShellTest::startsOnTheIntroScreenAlone() {
    Form1& form1 = shell->form1();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    QCOMPARE(form1.windowTitle(), QStringLiteral("Form1"));
    QVERIFY(!form1.isMaximized());
    // There are 15 twips to a pixel at 96 dpi: 11670 / 15 = 778 and 8565 / 15 = 571.
    QCOMPARE(form1.size(), QSize(778, 571));  // 11670 x 8565 twips
    QCOMPARE(form1.OLE1->geometry(), QRect(54, 38, 689, 417));
    QCOMPARE(form1.Command1->geometry(), QRect(288, 416, 193, 57));
    QCOMPARE(form1.Command1->text(), QStringLiteral("AVANTI"));
    QCOMPARE(runtime->ActiveScreen(), &form1);
    // The existingForm calls only look and do not create, so null proves that the later screens
    // have not been made yet.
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
    // Pins the 16-bit type at compile time, which a comparison of values alone would not do.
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

    // Coming back must activate the same Form3 object, not a new one; the pointers are compared.
    form4->Command1->click();  // RIPRENDI
    QCOMPARE(runtime->ActiveScreen(), form3);
    form3->Command2->click();
    QCOMPARE(runtime->ActiveScreen(), form4);
    form4->Command2->click();  // Cancella e riprendi
    QCOMPARE(runtime->ActiveScreen(), form3);
    // The one message is the refusal from the first OK, so none of the later clicks said anything.
    QCOMPARE(said.size(), 1);
    QCOMPARE(ended, 0);
}

void ShellTest::everyEsciEndsTheProgram_data() {
    QTest::addColumn<int>("screen");
    QTest::newRow("Form2") << 2;
    QTest::newRow("Form3") << 3;
    QTest::newRow("Form4") << 4;
}

void ShellTest::everyEsciEndsTheProgram() {
    QFETCH(int, screen);
    shell->form1().Command1->click();
    shell->existingForm2()->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (screen == 2) shell->existingForm2()->Command3->click();
    // Form3 and Form4 both lie behind the calibration's OK, so their rows share this click before
    // they part.
    if (screen >= 3) shell->existingForm2()->Command1->click();
    if (screen == 3) shell->existingForm3()->Command1->click();
    if (screen == 4) {
        shell->existingForm3()->Command2->click();
        shell->existingForm4()->Command3->click();
    }
    // The hook only counts, so the screens are still alive after ESCI and the test can check for
    // exactly one end.
    QCOMPARE(ended, 1);
    QVERIFY(said.isEmpty());
}

void ShellTest::aSecondAvantiBringsBackTheSameCalibration() {
    shell->form1().Command1->click();
    Form2* form2 = shell->existingForm2();
    form2->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(form2->Incr, 0.55);
    shell->form1().activateWindow();
    // The window system may activate the window later, so this waits for the change instead of
    // checking at once.
    QTRY_COMPARE(runtime->ActiveScreen(), &shell->form1());
    shell->form1().Command1->click();
    QCOMPARE(shell->existingForm2(), form2);
    // Each activation sets the ratio back to 0.51 but leaves the bar where it was. Bar and ratio
    // therefore disagree until the next step: at position 2 a step gives 0.55.
    QCOMPARE(form2->Incr, 0.51);
    QCOMPARE(form2->HScroll1->value(), 2);
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ConfigureApplication(app);
    ShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell.moc"
