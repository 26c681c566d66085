/*
 * Clicks Command2 on form3 with its texts left as they start, then checks that form4 becomes
 * active with the expected curve values and points in palette colour 1.
 */
#include <QTest>

#include "app/shell.h"
#include "calibration/form2.h"
#include "drawing/form4.h"
#include "figure/palette.h"
#include "forms_runtime/runtime.h"
#include "parameters/form3.h"

// The parameter screen handing its values to the real drawing screen.
class Form3FlowTest : public QObject {
    Q_OBJECT
private slots:
    void initialTextsDrawTheFirstCurveInBlue();
};

void Form3FlowTest::initialTextsDrawTheFirstCurveInBlue() {
    // Declared before the runtime, whose callback holds a reference to it, so it is destroyed
    // last.
    QStringList messages;
    forms::Runtime runtime({[&](const QString& text) { messages << text; }, {}});
    Shell shell(runtime);
    shell.form2().Incr = 0.51;
    Form4& form4 = shell.form4();
    Form3& form3 = shell.form3();
    runtime.ShowScreen(form3);

    QTest::mouseClick(form3.Command2, Qt::LeftButton);

    QCOMPARE(messages, QStringList());
    QCOMPARE(runtime.ActiveScreen(), &form4);
    QCOMPARE(form4.Curve.R1, 30.0);
    QCOMPARE(form4.Curve.R2, 2.0);
    QCOMPARE(form4.Curve.AA, 45.0);
    QCOMPARE(form4.Curve.AB, 45.0);
    QCOMPARE(form3.Miocolor, std::int16_t{1});
    int curvePoints = 0;
    for (const forms::Primitive& p : form4.DrawingSurface().Recorded()) {
        // Black points and other primitive kinds are exempt from the colour check.
        if (p.kind != forms::Primitive::Kind::Point || p.colour == QColor(Qt::black)) continue;
        QCOMPARE(p.colour, forms::PaletteColour(1));
        ++curvePoints;
    }
    // Without this count, a surface holding no coloured points would pass the loop unchecked.
    QVERIFY(curvePoints > 0);
}

QTEST_MAIN(Form3FlowTest)
#include "tst_form3_flow.moc"
