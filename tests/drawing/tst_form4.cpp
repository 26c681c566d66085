// The drawing screen as the user meets it: its buttons, and a figure at every activation.
#include <QtTest>
#include <memory>

#include "drawing/form4.h"
#include "forms_runtime/palette.h"

namespace {

constexpr std::size_t kFigurePrimitives = 1 + 146 + 361;

// Stands in for the parameter screen: it holds the values the drawing screen reads.
class ParameterScreen : public forms::Screen {
public:
    ParameterScreen() : forms::Screen(QStringLiteral("Form3"), 3000, 2000, State::Normal, false) {}
    std::optional<double> PQ = 30.0, PM = 2.0, AA = 45.0, AB = 45.0;
    std::int16_t Miocolor = 0;
};

// The drawing screen, bringing back a parameter screen with the default parameters entered, and
// the ratio 0.53.
struct Screens {
    double incr = 0.53;
    ParameterScreen form3;
    Form4 form4{{incr, form3.PQ, form3.PM, form3.AA, form3.AB, form3.Miocolor},
                forms::ScreenHandle([this]() -> forms::Screen& { return form3; })};

    // What the parameter screen's AVANTI does once the values are accepted.
    void avanti() {
        if (form3.Miocolor < 0 || form3.Miocolor > 6) form3.Miocolor = 0;
        forms::ShowScreen(form4);
    }
    // The user switching from the parameter screen to the drawing screen by the window system.
    void switchToForm4() {
        forms::ShowScreen(form3);
        const std::uint64_t before = form4.DrawingSurface().DrawnCount();
        form4.activateWindow();
        QTRY_VERIFY(form4.DrawingSurface().DrawnCount() > before);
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
    void cleanup();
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

void TestForm4::cleanup() {
    forms::Runtime::SetMessageHandler({});
    forms::Runtime::SetEndProgramHandler({});
}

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
    QCOMPARE(f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 3);
    forms::ShowScreen(f);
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
    forms::ShowScreen(s.form4);
    QCOMPARE(s.form4.DrawingSurface().RecordedCount(), kFigurePrimitives);
    QCOMPARE(s.form3.Miocolor, std::int16_t(1));

    const QImage drawn = s.form4.DrawingSurface().Snapshot();
    QVERIFY(countPixels(drawn, forms::PaletteColour(1)) > 361);
    QVERIFY(countPixels(drawn, Qt::black) > 146);
    // The axis runs down the column at 110 of 200 user units, from the top edge.
    const int axisX = drawn.width() * 110 / 200;
    QCOMPARE(QColor(drawn.pixel(axisX, 1)), QColor(Qt::black));

    s.form4.Command2->click();
    QCOMPARE(forms::Runtime::ActiveScreen(), &s.form3);
    QCOMPARE(s.form4.DrawingSurface().RecordedCount(), std::size_t{0});
    QVERIFY(s.form4.FigureCaptions().isEmpty());
    const QImage erased = s.form4.DrawingSurface().Snapshot();
    QCOMPARE(countPixels(erased, forms::PaletteColour(1)), 0);
    QCOMPARE(countPixels(erased, Qt::black), 0);
    QCOMPARE(s.form3.Miocolor, std::int16_t(1));
}

void TestForm4::riprendiKeepsTheDrawing() {
    Screens s;
    forms::ShowScreen(s.form4);
    const QImage first = s.form4.DrawingSurface().Snapshot();
    s.form4.Command1->click();
    QCOMPARE(forms::Runtime::ActiveScreen(), &s.form3);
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
        s.switchToForm4();
        QCOMPARE(int(s.form3.Miocolor), colour);
        QCOMPARE(s.lastCurveColour(), forms::PaletteColour(colour));
    }
    for (int i = 0; i < 6; ++i) s.switchToForm4();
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
    forms::ShowScreen(s.form4);
    QCOMPARE(s.form4.DrawingSurface().RecordedCount(), std::size_t{0});
    QCOMPARE(s.form3.Miocolor, std::int16_t(4));
    QCOMPARE(countPixels(s.form4.DrawingSurface().Snapshot(), Qt::black), 0);
}

void TestForm4::esciEndsTheProgram() {
    Screens s;
    forms::ShowScreen(s.form4);
    int ended = 0;
    forms::Runtime::SetEndProgramHandler([&] { ++ended; });
    s.form4.Command3->click();
    QCOMPARE(ended, 1);
}

QTEST_MAIN(TestForm4)
#include "tst_form4.moc"
