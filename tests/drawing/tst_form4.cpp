// The drawing screen as the user meets it: its buttons, and a figure at every activation.
#include <QtTest>
#include <memory>

#include "calibration/form2.h"
#include "drawing/form4.h"
#include "forms_runtime/palette.h"
#include "parameters/form3.h"

namespace {

constexpr std::size_t kFigurePrimitives = 1 + 146 + 361;

// The three screens, Form4 bringing back this Form3, with the default parameters entered and
// the ratio 0.53.
struct Screens {
    int ended = 0;
    forms::Runtime runtime{{{}, [this] { ++ended; }}};
    Form2 form2{runtime, forms::ScreenHandle()};
    Form3 form3{runtime, forms::ScreenHandle()};
    Form4 form4{runtime, form2, form3,
                forms::ScreenHandle([this]() -> forms::Screen& { return form3; })};

    Screens() {
        form2.Incr = 0.53;
        form3.PQ = 30.0;
        form3.PM = 2.0;
        form3.AA = 45.0;
        form3.AB = 45.0;
        form4.DrawingSurface().SetRecording(true);
    }

    // What the parameter screen's AVANTI does once the values are accepted.
    void avanti() {
        if (form3.Miocolor < 0 || form3.Miocolor > 6) form3.Miocolor = 0;
        runtime.ShowScreen(form4);
    }
    // The user switching from the parameter screen to the drawing screen by the window system;
    // false if no drawing followed.
    bool switchToForm4() {
        runtime.ShowScreen(form3);
        const std::size_t before = form4.DrawingSurface().Recorded().size();
        form4.activateWindow();
        return QTest::qWaitFor([&] { return form4.DrawingSurface().Recorded().size() > before; });
    }
    QColor lastCurveColour() const { return form4.DrawingSurface().Recorded().back().colour; }
};

int countPixels(const QImage& picture, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) n += picture.pixel(x, y) == colour.rgb();
    }
    return n;
}

}  // namespace

class TestForm4 : public QObject {
    Q_OBJECT
private slots:
    void buttons_data();
    void buttons();
    void tabOrder();
    void drawsOnActivationAndErases();
    void riprendiKeepsTheDrawing();
    void coloursThroughAvanti();
    void coloursThroughWindowSwitches();
    void nothingDrawnWithoutUsableParameters_data();
    void nothingDrawnWithoutUsableParameters();
    void esciEndsTheProgram();
};

void TestForm4::buttons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::newRow("Command1") << "Command1"
                              << "RIPRENDI" << 960 << 720;
    QTest::newRow("Command2") << "Command2"
                              << "Cancella e riprendi" << 3000 << 720;
    QTest::newRow("Command3") << "Command3"
                              << "ESCI" << 960 << 1800;
}

void TestForm4::buttons() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, left);
    QFETCH(int, top);
    Screens s;
    auto* button = s.form4.findChild<forms::CommandButton*>(name);
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->geometry(), s.form4.TwipsRect(left, top, 1695, 615));
    QVERIFY(!button->isDefault() && !button->autoDefault());
}

void TestForm4::tabOrder() {
    Screens s;
    Form4& f = s.form4;
    QCOMPARE(f.windowTitle(), QStringLiteral("Form4"));
    QCOMPARE(f.WindowState(), forms::Screen::State::Maximised);
    // The three buttons over the drawing, which a screen reader knows as a picture of its own.
    QCOMPARE(f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 4);
    QCOMPARE(f.findChildren<forms::CommandButton*>(Qt::FindDirectChildrenOnly).size(), 3);
    s.runtime.ShowScreen(f);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTRY_COMPARE(QApplication::focusWidget(), f.Command3);
    // Tab goes ESCI, Cancella e riprendi, RIPRENDI and round again.
    for (QWidget* next : {static_cast<QWidget*>(f.Command2), static_cast<QWidget*>(f.Command1),
                          static_cast<QWidget*>(f.Command3)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
}

void TestForm4::drawsOnActivationAndErases() {
    Screens s;
    s.runtime.ShowScreen(s.form4);
    const auto& recorded = s.form4.DrawingSurface().Recorded();
    QCOMPARE(recorded.size(), kFigurePrimitives);
    QCOMPARE(s.form3.Miocolor, std::int16_t(1));

    const QImage drawn = s.form4.DrawingSurface().Snapshot();
    QVERIFY(countPixels(drawn, forms::PaletteColour(1)) > 361);
    QVERIFY(countPixels(drawn, Qt::black) > 146);
    // The axis runs down the column at 110 of 200 user units, from the top edge.
    const int axisX = drawn.width() * 110 / 200;
    QCOMPARE(QColor(drawn.pixel(axisX, 1)), QColor(Qt::black));

    s.form4.Command2->click();
    QCOMPARE(s.runtime.ActiveScreen(), &s.form3);
    QCOMPARE(recorded.back().kind, forms::Primitive::Kind::Clear);
    const QImage erased = s.form4.DrawingSurface().Snapshot();
    QCOMPARE(countPixels(erased, forms::PaletteColour(1)), 0);
    QCOMPARE(countPixels(erased, Qt::black), 0);
    QCOMPARE(s.form3.Miocolor, std::int16_t(1));
}

void TestForm4::riprendiKeepsTheDrawing() {
    Screens s;
    s.runtime.ShowScreen(s.form4);
    const QImage first = s.form4.DrawingSurface().Snapshot();
    s.form4.Command1->click();
    QCOMPARE(s.runtime.ActiveScreen(), &s.form3);
    QCOMPARE(s.form4.DrawingSurface().Snapshot(), first);

    // Unchanged values: the same dots on the same places, now green over the blue ones.
    s.avanti();
    const QImage second = s.form4.DrawingSurface().Snapshot();
    QCOMPARE(countPixels(second, forms::PaletteColour(2)),
             countPixels(first, forms::PaletteColour(1)));
    QCOMPARE(countPixels(second, forms::PaletteColour(1)), 0);
}

void TestForm4::coloursThroughAvanti() {
    Screens s;
    // Erasing along the way does not start the colours again.
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 1, 2};
    for (int i = 0; i < 9; ++i) {
        s.avanti();
        QCOMPARE(int(s.form3.Miocolor), expected[i]);
        QCOMPARE(s.lastCurveColour(), forms::PaletteColour(expected[i]));
        if (i == 2 || i == 6) {
            s.form4.Command2->click();
        } else {
            s.form4.Command1->click();
        }
    }
}

void TestForm4::coloursThroughWindowSwitches() {
    Screens s;
    for (int i = 0; i < 6; ++i) s.avanti();
    QCOMPARE(int(s.form3.Miocolor), 6);
    // Without AVANTI's reset the index goes on past 7 to the light colours, and past 15 back to
    // blue.
    const int expected[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2};
    for (int colour : expected) {
        QVERIFY(s.switchToForm4());
        QCOMPARE(int(s.form3.Miocolor), colour);
        QCOMPARE(s.lastCurveColour(), forms::PaletteColour(colour));
    }
    for (int i = 0; i < 6; ++i) QVERIFY(s.switchToForm4());
    QCOMPARE(int(s.form3.Miocolor), 8);
    // The next AVANTI brings it back to blue.
    s.form4.Command1->click();
    s.avanti();
    QCOMPARE(int(s.form3.Miocolor), 1);
}

void TestForm4::nothingDrawnWithoutUsableParameters_data() {
    QTest::addColumn<bool>("failedRead");
    QTest::addColumn<bool>("zeroR");
    QTest::newRow("no values yet") << false << false;
    QTest::newRow("r without a value after a failed read") << true << false;
    QTest::newRow("r refused as 0") << false << true;
}

void TestForm4::nothingDrawnWithoutUsableParameters() {
    QFETCH(bool, failedRead);
    QFETCH(bool, zeroR);
    Screens s;
    if (!failedRead && !zeroR) {
        s.form3.PQ.reset();
        s.form3.PM.reset();
        s.form3.AA.reset();
        s.form3.AB.reset();
    }
    if (failedRead) s.form3.PM.reset();
    if (zeroR) s.form3.PM = 0.0;
    s.form3.Miocolor = 4;
    s.runtime.ShowScreen(s.form4);
    QVERIFY(s.form4.DrawingSurface().Recorded().empty());
    QCOMPARE(s.form3.Miocolor, std::int16_t(4));
    QCOMPARE(countPixels(s.form4.DrawingSurface().Snapshot(), Qt::black), 0);
}

void TestForm4::esciEndsTheProgram() {
    Screens s;
    s.runtime.ShowScreen(s.form4);
    s.form4.Command3->click();
    QCOMPARE(s.ended, 1);
}

QTEST_MAIN(TestForm4)
#include "tst_form4.moc"
