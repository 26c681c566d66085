// The "Esplora" window on its own: what it says of the numbers, the points it traces, and the
// controls that step the tracing and turn the view.
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <cmath>
#include <map>

#include "explorer/curve_facts.h"
#include "explorer/explorer.h"
#include "figure/cycloid.h"
#include "figure/raster_surface.h"

using explorer::Explorer;

namespace {

// The default curve of the parameter screen, the first figure, blue, at the ratio 0.53.
FigureValues defaultFigure() { return {1, 1, 30.0, 2.0, 45.0, 45.0}; }

// Where the primitives of a drawing lie.
QList<QLineF> placesOf(const std::vector<forms::Primitive>& drawn) {
    // Only the end points are kept, so comparing two of these lists looks at geometry and drawing
    // order; a change of colour or pen width alone leaves them equal.
    QList<QLineF> places;
    for (const forms::Primitive& p : drawn) places << QLineF(p.x1, p.y1, p.x2, p.y2);
    return places;
}

// An explorer shown on a curve, waiting until its window is exposed.
struct Shown {
    Explorer window;
    explicit Shown(const FigureValues& figure = defaultFigure(), double incr = 0.53) {
        // Explore both hands over the curve and shows the window: there is no separate show()
        // before the wait. The wait matters because the tests go on to send keys, focus and mouse
        // events to its widgets.
        window.Explore(figure, incr);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

}  // namespace

// Qt Test runs a slot once for each row that its _data partner adds. Tests that need a window
// build their own Shown, so θ, view angles and playing state do not carry over from one row to the
// next. The default QLocale and the clipboard belong to the whole process and do outlive a test,
// so tests whose expected text depends on the number format set the locale themselves.
class TestExplorer : public QObject {
    Q_OBJECT
private slots:
    void meaningOfTheNumbers_data();
    void meaningOfTheNumbers();
    void simpleFractions_data();
    void simpleFractions();
    void tracesTheDrawingScreensCurve_data();
    void tracesTheDrawingScreensCurve();
    void allTurnsTracesTheWholeClosedCurve();
    void stepping_data();
    void stepping();
    void playRunsToTheEndAndStops();
    void turningTheView_data();
    void turningTheView();
    void form3AnglesComeBack();
    void readoutTellsThePoint();
    void screenReaderHearsWords_data();
    void screenReaderHearsWords();
    void drawingShowsTheTraceAndItsLegend();
    void copyTakesTheViewWithItsAngles();
    void closeKeysHideTheWindow_data();
    void closeKeysHideTheWindow();
};

void TestExplorer::meaningOfTheNumbers_data() {
    QTest::addColumn<double>("R");
    QTest::addColumn<double>("r");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<bool>("allTurns");  // "Giri completi" can be chosen
    QTest::newRow("R 30, r 2")
        << 30.0 << 2.0
        << QStringList{"R/r = 15.", "fa 15 giri.",
                       "si chiude dopo 1 giro della base: la figura di Form4"}
        << false;
    // 10/3 is already in lowest terms, so the curve closes after 3 turns of the base (the
    // denominator), in which β₁ makes 10 (the numerator). More than one turn but no more than 50
    // is what lets "Giri completi" be chosen.
    QTest::newRow("R 10, r 3")
        << 10.0 << 3.0
        << QStringList{"R/r = 10/3 (3.3333).", "fa 3.3333 giri.",
                       "si chiude dopo 3 giri della base, quando β₁ ha fatto 10 giri",
                       "Form4 ne mostra uno", "«Giri completi» li traccia tutti."}
        << true;
    // The closest fraction with a denominator up to 1000 is 355/113, which is off by about 2.7e-7,
    // far more than the 1e-9 that SimpleFraction allows. With no fraction there is no closing turn
    // to trace to, so the box stays disabled.
    QTest::newRow("R/r near pi") << 3.14159265358979 << 1.0
                                 << QStringList{"R/r non è una frazione semplice",
                                                "non si chiude entro 1000 giri"}
                                 << false;
    // 53/51 is a simple fraction, so the text can still name the 51 turns, but 51 is just over the
    // limit of 50 and the box must stay disabled.
    QTest::newRow("more than 50 turns to close")
        << 53.0 << 51.0 << QStringList{"R/r = 53/51", "si chiude dopo 51 giri", "Sono più di 50"}
        << false;
    // With R = 0, β₁ = θ·0/2 stays 0 for every θ, so Z = r·(1 + cos β₁) = 2·(1 + 1) = 4
    // throughout.
    QTest::newRow("R 0")
        << 0.0 << 2.0
        << QStringList{"R/r = 0.", "R = 0: la base è un solo punto",
                       "tutti i punti della curva cadono nello stesso posto: X = 2, Y = 0, Z = 4"}
        << false;
    // 1 + cos β₁ lies between 0 and 2, so with r = -2 Z runs from -4 to 0, which is why the text
    // puts the curve under the base plane. The ratio -15 is told as 15 turns backwards, without a
    // minus sign.
    QTest::newRow("negative r") << 30.0 << -2.0
                                << QStringList{"R/r = -15.", "fa 15 giri all'indietro.",
                                               "r è negativo",
                                               "la curva sta sotto il piano della base"}
                                << false;
}

void TestExplorer::meaningOfTheNumbers() {
    QFETCH(double, R);
    QFETCH(double, r);
    QFETCH(QStringList, says);
    QFETCH(bool, allTurns);
    const QLocale c(QLocale::C);
    // The expected strings have a decimal point, as in 3.3333, so the locale must be set before
    // the window writes its text.
    QLocale::setDefault(c);
    Shown s({1, 1, R, r, 45.0, 45.0});
    const QString text = s.window.Meaning->text();
    for (const QString& part : says) QVERIFY2(text.contains(part), qPrintable(text));
    QCOMPARE(s.window.AllTurnsBox->isEnabled(), allTurns);
}

void TestExplorer::simpleFractions_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<long long>("p");
    QTest::addColumn<int>("q");
    QTest::newRow("whole") << 15.0 << true << 15LL << 1;
    QTest::newRow("thirds, in lowest terms") << 20.0 / 6.0 << true << 10LL << 3;
    // The sign belongs to the numerator: -2.5 gives -5 over 2, and the denominator stays positive.
    QTest::newRow("negative") << -2.5 << true << -5LL << 2;
    QTest::newRow("denominator 1000") << 0.001 << true << 1LL << 1000;
    // The largest denominator tried is 1000. The nearest candidate here, 1/1000, misses 1/1001 by
    // about 1e-6, well outside the tolerance, so no fraction comes back.
    QTest::newRow("denominator 1001") << 1.0 / 1001.0 << false << 0LL << 0;
    // This row and the next bracket the tolerance: an offset of 5e-10 from one half is still taken
    // as 1/2, one of 1e-8 is not.
    QTest::newRow("within 1e-9") << 0.5 + 5e-10 << true << 1LL << 2;
    QTest::newRow("beyond 1e-9") << 0.5 + 1e-8 << false << 0LL << 0;
    QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << false << 0LL << 0;
}

void TestExplorer::simpleFractions() {
    QFETCH(double, ratio);
    QFETCH(bool, simple);
    QFETCH(long long, p);
    QFETCH(int, q);
    const auto fraction = explorer::SimpleFraction(ratio);
    QCOMPARE(fraction.has_value(), simple);
    // p and q count only when a fraction is expected; the zeros in the other rows are fillers that
    // are never compared.
    if (simple) QCOMPARE(*fraction, (explorer::Fraction{p, q}));
}

void TestExplorer::tracesTheDrawingScreensCurve_data() {
    QTest::addColumn<double>("R");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("alfa");
    QTest::addColumn<double>("beta");
    QTest::addColumn<double>("incr");
    QTest::newRow("defaults") << 30.0 << 2.0 << 45.0 << 45.0 << 0.53;
    QTest::newRow("thirds, turned") << 10.0 << 3.0 << 120.0 << -30.0 << 0.6;
    QTest::newRow("negative r") << 30.0 << -7.5 << 10.0 << 80.0 << 0.51;
}

void TestExplorer::tracesTheDrawingScreensCurve() {
    QFETCH(double, R);
    QFETCH(double, r);
    QFETCH(double, alfa);
    QFETCH(double, beta);
    QFETCH(double, incr);
    // The drawing screen's figure, drawn by the cycloid on a surface of its own.
    std::optional<double> pq = R, pm = r, aa = alfa, ab = beta;
    std::int16_t colour = 0;
    forms::RasterSurface surface;
    surface.Resize({800, 600}, 1.0);
    Cycloid figure(surface, {incr, pq, pm, aa, ab, colour});
    QVERIFY(figure.DrawFigure());
    const std::vector<forms::Primitive> drawn = surface.Recorded();
    // The last 361 primitives are the curve's dots, one for each whole degree from 0 to 360 with
    // both ends included. The 147 before them are not part of the curve, so the dot for θ is at
    // index 147 + θ: 147 for θ = 0, and 507, the last of 508, for θ = 360. A change in what is
    // drawn ahead of the curve shifts this offset.
    QCOMPARE(drawn.size(), std::size_t{1 + 146 + 361});

    Shown s({1, colour, R, r, alfa, beta}, incr);
    for (int theta = 0; theta <= 360; ++theta) {
        const forms::Primitive& dot = drawn[1 + 146 + static_cast<std::size_t>(theta)];
        const QPointF at = s.window.Form4Position(theta);
        // QCOMPARE on doubles allows a relative difference of only about 1e-12, so Form4Position
        // has to give the drawn coordinate itself, not merely one close to it.
        QCOMPARE(at.x(), static_cast<double>(dot.x1));
        QCOMPARE(at.y(), static_cast<double>(dot.y1));
    }
}

void TestExplorer::allTurnsTracesTheWholeClosedCurve() {
    // R/r = 10/3 closes after 3 turns, so the full trace ends at 3·360 = 1080 degrees.
    Shown s({1, 1, 10.0, 3.0, 45.0, 45.0});
    QCOMPARE(s.window.LastTheta(), 360);
    s.window.AllTurnsBox->setChecked(true);
    QCOMPARE(s.window.LastTheta(), 3 * 360);
    QCOMPARE(s.window.AngleSlider->maximum(), 3 * 360);
    s.window.GoToEnd();
    QCOMPARE(s.window.Theta(), 1080);
    // After three turns of the base the point is back where it started.
    const Explorer::Point start = s.window.PointAt(0);
    const Explorer::Point end = s.window.PointAt(1080);
    // At θ = 1080, β₁ = 1080·10/3 = 3600 degrees, ten whole turns, so both angles are back at
    // their start. The small margin takes up rounding in the sines and cosines of such large
    // angles.
    QVERIFY(std::abs(start.X - end.X) < 1e-4 && std::abs(start.Y - end.Y) < 1e-4 &&
            std::abs(start.Z - end.Z) < 1e-4);
    // Back to one turn, θ within it.
    s.window.AllTurnsBox->setChecked(false);
    // Clearing the box pulls θ from 1080 down to the new maximum instead of sending it back to 0
    // or leaving it outside the slider's range.
    QCOMPARE(s.window.Theta(), 360);
    QCOMPARE(s.window.AngleSlider->maximum(), 360);
}

void TestExplorer::stepping_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("to");
    QTest::newRow("Right") << 10 << "key Right" << 11;
    QTest::newRow("Left") << 10 << "key Left" << 9;
    // At either end a step is held, not wrapped round: 0 does not go to 360, nor 360 to 0.
    QTest::newRow("Left at the start") << 0 << "key Left" << 0;
    QTest::newRow("Right at the end") << 360 << "key Right" << 360;
    QTest::newRow("Home") << 200 << "key Home" << 0;
    QTest::newRow("End") << 20 << "key End" << 360;
    QTest::newRow("forward button") << 10 << "button forward" << 11;
    QTest::newRow("back button") << 10 << "button back" << 9;
    QTest::newRow("Inizio") << 100 << "button start" << 0;
    QTest::newRow("Fine") << 100 << "button end" << 360;
    QTest::newRow("slider") << 0 << "slider 123" << 123;
    // Here the key goes to the slider and not to the drawing. One press must move one degree, to
    // 51, even though the slider has key handling of its own as a Qt widget.
    QTest::newRow("Right on the focused slider") << 50 << "slider key Right" << 51;
}

void TestExplorer::stepping() {
    QFETCH(int, from);
    QFETCH(QString, how);
    QFETCH(int, to);
    Shown s;
    Explorer& w = s.window;
    w.SetTheta(from);
    QCOMPARE(w.Theta(), from);
    QCOMPARE(w.AngleSlider->value(), from);
    // The first word picks the control and the rest the action. "slider key Right" and "slider
    // 123" both begin with "slider", so the second word tells them apart: "key" presses a key on
    // the slider, a number is set as its value.
    const QStringList words = how.split(QLatin1Char(' '));
    const auto keyOf = [](const QString& name) {
        return name == QLatin1String("Right")  ? Qt::Key_Right
               : name == QLatin1String("Left") ? Qt::Key_Left
               : name == QLatin1String("Home") ? Qt::Key_Home
                                               : Qt::Key_End;
    };
    if (words[0] == QLatin1String("key")) {
        w.Drawing->setFocus();
        QTest::keyClick(w.Drawing, keyOf(words[1]));
    } else if (words[0] == QLatin1String("button")) {
        QPushButton* b = words[1] == QLatin1String("forward") ? w.ForwardButton
                         : words[1] == QLatin1String("back")  ? w.BackButton
                         : words[1] == QLatin1String("start") ? w.StartButton
                                                              : w.EndButton;
        b->click();
    } else if (words[1] == QLatin1String("key")) {
        w.AngleSlider->setFocus();
        QTest::keyClick(w.AngleSlider, keyOf(words[2]));
    } else {
        w.AngleSlider->setValue(words[1].toInt());
    }
    QCOMPARE(w.Theta(), to);
    QCOMPARE(w.AngleSlider->value(), to);
    // The read-out and what a screen reader hears follow.
    QVERIFY(w.Readout->text().startsWith(QStringLiteral("θ = %1°").arg(to)));
    // Only 1 takes the singular "grado"; 0 takes the plural like the other angles.
    const QString told = QStringLiteral("theta %1 %2, X ").arg(to).arg(to == 1 ? "grado" : "gradi");
    QVERIFY(w.Drawing->accessibleDescription().startsWith(told));
    // Where the step is held at an end, θ does not change, and the test makes no demand on what
    // was last announced.
    if (to != from) QVERIFY(w.LastAnnouncement().startsWith(told));
}

void TestExplorer::playRunsToTheEndAndStops() {
    Shown s;
    Explorer& w = s.window;
    w.SpeedBox->setCurrentIndex(3);  // 8×
    QCOMPARE(w.Speed(), 8);
    w.Drawing->setFocus();
    QTest::keyClick(w.Drawing, Qt::Key_Space);
    QVERIFY(w.Playing());
    QCOMPARE(w.PlayButton->text(), QStringLiteral("Pausa"));
    // While it plays, the read-out follows the point.
    QVERIFY(QTest::qWaitFor([&] { return w.Theta() > 0; }, 20000));
    // No events are handled between reading the text and reading Theta(), so the point cannot move
    // on between the two.
    QVERIFY(w.Readout->text().startsWith(QStringLiteral("θ = %1°").arg(w.Theta())));
    QVERIFY(QTest::qWaitFor([&] { return !w.Playing(); }, 20000));
    QCOMPARE(w.Theta(), 360);
    QCOMPARE(w.PlayButton->text(), QStringLiteral("Avvia"));
    // From the end, play starts again at the start; Space pauses it.
    w.SpeedBox->setCurrentIndex(0);
    QTest::keyClick(w.Drawing, Qt::Key_Space);
    QVERIFY(w.Playing());
    // θ was 360 when Space was pressed. A value below that shows that play went back to the start;
    // carrying on from 360 would have left nothing to trace.
    QVERIFY(w.Theta() < 360);
    QTest::keyClick(w.Drawing, Qt::Key_Space);
    QVERIFY(!w.Playing());
    QCOMPARE(w.PlayButton->text(), QStringLiteral("Avvia"));
}

void TestExplorer::turningTheView_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<double>("alfa");
    QTest::addColumn<double>("beta");
    QTest::addColumn<QString>("told");  // what the screen reader is told of the new view
    QTest::newRow("Ctrl+Right") << "ctrl Right" << 46.0 << 45.0 << "Vista, alfa 46, beta 45";
    QTest::newRow("Ctrl+Left") << "ctrl Left" << 44.0 << 45.0 << "Vista, alfa 44, beta 45";
    QTest::newRow("Ctrl+Up") << "ctrl Up" << 45.0 << 46.0 << "Vista, alfa 45, beta 46";
    QTest::newRow("Ctrl+Down") << "ctrl Down" << 45.0 << 44.0 << "Vista, alfa 45, beta 44";
    QTest::newRow("alfa typed") << "alfa 30.5" << 30.5 << 45.0 << "Vista, alfa 30.5, beta 45";
    QTest::newRow("beta typed") << "beta -10" << 45.0 << -10.0 << "Vista, alfa 45, beta meno 10";
    // An empty last column means that no announcement of a view is expected. The angles stay at
    // 45, and the box must show 45 again in place of the rejected text.
    QTest::newRow("not a number typed") << "alfa abc" << 45.0 << 45.0 << "";
    // Tabbing through the boxes turns nothing, and tells nothing over what the focus says.
    QTest::newRow("the same alfa typed") << "alfa 45" << 45.0 << 45.0 << "";
    QTest::newRow("a box left as it was") << "leave beta" << 45.0 << 45.0 << "";
    // The view turns half a degree for each pixel: 20 to the right gives 45 + 10 = 55 for alfa.
    // Screen y grows downwards, so -10 is a move up and gives 45 + 5 = 50 for beta.
    QTest::newRow("drag right and up")
        << "drag 20 -10" << 55.0 << 50.0 << "Vista, alfa 55, beta 50";
}

void TestExplorer::turningTheView() {
    QFETCH(QString, how);
    QFETCH(double, alfa);
    QFETCH(double, beta);
    QFETCH(QString, told);
    QLocale::setDefault(QLocale(QLocale::C));
    Shown s;
    Explorer& w = s.window;
    // At θ = 0 the point has Y = 0, which beta does not move: a quarter turn on.
    w.SetTheta(90);
    const QList<QLineF> before = placesOf(w.Surface().Recorded());
    const QStringList words = how.split(QLatin1Char(' '));
    if (words[0] == QLatin1String("ctrl")) {
        const Qt::Key key = words[1] == QLatin1String("Right")  ? Qt::Key_Right
                            : words[1] == QLatin1String("Left") ? Qt::Key_Left
                            : words[1] == QLatin1String("Up")   ? Qt::Key_Up
                                                                : Qt::Key_Down;
        w.Drawing->setFocus();
        QTest::keyClick(w.Drawing, key, Qt::ControlModifier);
    } else if (words[0] == QLatin1String("drag")) {
        const QPoint from = w.Drawing->rect().center();
        const QPoint to = from + QPoint(words[1].toInt(), words[2].toInt());
        QTest::mousePress(w.Drawing, Qt::LeftButton, {}, from);
        // The move event is built by hand so that it reports the left button as held in buttons()
        // while button() is NoButton, the form a move has in the middle of a drag.
        QMouseEvent move(QEvent::MouseMove, to, w.Drawing->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.Drawing, &move);
        QTest::mouseRelease(w.Drawing, Qt::LeftButton, {}, to);
    } else if (words[0] == QLatin1String("leave")) {
        // Giving the box focus and taking it away ends the edit with the text unchanged, which
        // must not count as a turn of the view.
        w.BetaBox->setFocus();
        w.Drawing->setFocus();
    } else {
        QLineEdit* box = words[0] == QLatin1String("alfa") ? w.AlfaBox : w.BetaBox;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, words[1]);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QCOMPARE(w.Alfa(), alfa);
    QCOMPARE(w.Beta(), beta);
    QCOMPARE(w.AlfaBox->text(), QLocale().toString(alfa));
    QCOMPARE(w.BetaBox->text(), QLocale().toString(beta));
    // The figure the window shows follows at once, in the new view; the curve's own angles stay.
    const bool turned = alfa != 45.0 || beta != 45.0;
    // The check works both ways: a turned view must move at least one end point, and a row that
    // turns nothing must leave all of them where they were.
    QCOMPARE(placesOf(w.Surface().Recorded()) != before, turned);
    QCOMPARE(w.Figure().alfa, 45.0);
    QCOMPARE(w.Figure().beta, 45.0);
    // In the rows that turn nothing, the last announcement may still be the one for the step to θ
    // = 90, so the test asks only that it is not about the view, not that it is empty.
    if (turned)
        QCOMPARE(w.LastAnnouncement(), told);
    else
        QVERIFY2(!w.LastAnnouncement().startsWith(QStringLiteral("Vista")),
                 qPrintable(w.LastAnnouncement()));
}

void TestExplorer::form3AnglesComeBack() {
    Shown s({1, 1, 30.0, 2.0, 20.0, 70.0});
    // TurnView takes changes, not new angles: 20 + 15 = 35 for alfa and 70 - 5 = 65 for beta. The
    // button then has to restore the curve's own 20 and 70; angles other than 45 show that it does
    // not fall back on a fixed default.
    s.window.TurnView(15.0, -5.0);
    QCOMPARE(s.window.Alfa(), 35.0);
    s.window.Form3AnglesButton->click();
    QCOMPARE(s.window.Alfa(), 20.0);
    QCOMPARE(s.window.Beta(), 70.0);
}

void TestExplorer::readoutTellsThePoint() {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The worked values of the default figure at the ratio 0.53, at θ = 90.
    Shown s;
    s.window.SetTheta(90);
    const QString text = s.window.Readout->text();
    // β₁ = 90·30/2 = 1350 degrees, and 1350/360 = 3.75 turns, written with the Italian decimal
    // comma. The line break after "X = 0" makes the whole value match; without it "X = 0,5" would
    // pass too.
    for (const char* part : {"θ = 90°", "β₁ = θ·R/r = 1350° (3,75 giri)", "X = 0\n", "Y = 28",
                             "Z = 2", "x = 129,799; y = 64,5535"}) {
        QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(text));
    }
    QLocale::setDefault(QLocale(QLocale::C));
}

void TestExplorer::screenReaderHearsWords_data() {
    QTest::addColumn<double>("R");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("theta");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("heard");
    // The worked values of the default figure at θ = 90, in the Italian format.
    QTest::newRow("read-out: θ and β₁")
        << 30.0 << 2.0 << 90 << "Readout"
        << "theta 90 gradi. Beta uno uguale theta per erre grande fratto erre piccola uguale "
           "1350 gradi, 3,75 giri. ";
    QTest::newRow("read-out: the point") << 30.0 << 2.0 << 90 << "Readout"
                                         << "X 0. Y 28. Z 2. Posizione su Form4, x 129,799, "
                                            "y 64,5535.";
    QTest::newRow("read-out: one degree") << 30.0 << 2.0 << 1 << "Readout"
                                          << "theta 1 grado. ";
    // At θ = 0, β₁ is 0 and Z = -2·(1 + 1) = -4; the sign has to be spoken as "meno".
    QTest::newRow("read-out: negative") << 30.0 << -2.0 << 0 << "Readout"
                                        << "Z meno 4.";
    QTest::newRow("step told") << 30.0 << 2.0 << 12 << "announcement"
                               << "theta 12 gradi, X ";
    QTest::newRow("the drawing") << 30.0 << 2.0 << 12 << "Drawing"
                                 << "theta 12 gradi, X ";
    QTest::newRow("the numbers: the radii")
        << 30.0 << 2.0 << 0 << "Meaning"
        << "erre grande 30, erre piccola 2. Erre grande fratto erre piccola uguale 15.";
    QTest::newRow("the numbers: rolling")
        << 30.0 << 2.0 << 0 << "Meaning"
        << "erre piccola per beta uno uguale erre grande per theta, mentre theta fa un giro";
    QTest::newRow("the numbers: a fraction") << 10.0 << 3.0 << 0 << "Meaning"
                                             << "uguale 10 fratto 3, cioè 3,3333.";
    QTest::newRow("the numbers: closing")
        << 10.0 << 3.0 << 0 << "Meaning"
        << "quando beta uno ha fatto 10 giri. La figura di Form4 ne mostra uno, theta da 0 a "
           "360 gradi. Giri completi li traccia tutti.";
    QTest::newRow("the numbers: negative r")
        << 30.0 << -2.0 << 0 << "Meaning"
        << "Erre piccola è negativo, e Z, uguale erre piccola per aperta parentesi 1 più coseno "
           "di beta uno chiusa parentesi, è zero o negativo";
    QTest::newRow("the numbers: R 0") << 0.0 << 2.0 << 0 << "Meaning"
                                      << "cadono nello stesso posto, X 2, Y 0, Z 4.";
    QTest::newRow("alfa's label") << 30.0 << 2.0 << 0 << "alfa label"
                                  << "alfa in gradi";
    QTest::newRow("the back button") << 30.0 << 2.0 << 0 << "BackButton"
                                     << "Un grado indietro. Tasto freccia a sinistra";
    QTest::newRow("the start button") << 30.0 << 2.0 << 0 << "StartButton"
                                      << "Inizio. All'inizio, theta 0 gradi, tasto Home";
    // The leading ". " is the separator the test puts between accessible name and description, so
    // this row looks for "1 volta" at the start of the description.
    QTest::newRow("the speed") << 30.0 << 2.0 << 0 << "SpeedBox"
                               << ". 1 volta";
    QTest::newRow("the speed chosen") << 30.0 << 2.0 << 0 << "speed 4"
                                      << "Velocità, 4 volte";
    QTest::newRow("the line width") << 30.0 << 2.0 << 0 << "LineWidthBox"
                                    << ". 2 pixel";
}

// What a screen reader is given says in words what the window shows in signs.
void TestExplorer::screenReaderHearsWords() {
    QFETCH(double, R);
    QFETCH(double, r);
    QFETCH(int, theta);
    QFETCH(QString, control);
    QFETCH(QString, heard);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Shown s({1, 1, R, r, 45.0, 45.0});
    Explorer& w = s.window;
    w.SetTheta(theta);
    const std::map<QString, QWidget*> controls = {
        {"Readout", w.Readout},       {"Meaning", w.Meaning},           {"Drawing", w.Drawing},
        {"BackButton", w.BackButton}, {"StartButton", w.StartButton},   {"alfa label", w.AlfaBox},
        {"SpeedBox", w.SpeedBox},     {"LineWidthBox", w.LineWidthBox},
    };
    // "announcement" and "speed 4" are not widgets and leave this null; their branches do not use
    // it. A control name missing from the map ends at the null check in the last branch instead of
    // being dereferenced.
    QWidget* widget = controls.count(control) != 0 ? controls.at(control) : nullptr;
    QString said;
    if (control == QLatin1String("announcement")) {
        said = w.LastAnnouncement();
    } else if (control == QLatin1String("speed 4")) {
        // The entry is found by its text, so the row does not depend on its place in the list.
        // What is then checked is the announcement set off by the change, not the box's own
        // description.
        w.SpeedBox->setCurrentIndex(w.SpeedBox->findText(QStringLiteral("4×")));
        said = w.LastAnnouncement();
    } else if (control == QLatin1String("alfa label")) {
        // The box is read by its label.
        for (const auto& [label, relation] :
             QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label)) {
            // If no label is tied to the box, the loop adds nothing and the final check fails on
            // an empty string.
            said += label->text(QAccessible::Name);
        }
    } else {
        QVERIFY(widget != nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        said = iface->text(QAccessible::Name) + QStringLiteral(". ") +
               iface->text(QAccessible::Description);
    }
    QVERIFY2(said.contains(heard), qPrintable(said));
    QLocale::setDefault(QLocale(QLocale::C));
}

void TestExplorer::drawingShowsTheTraceAndItsLegend() {
    Shown s;
    Explorer& w = s.window;
    const auto lines = [&] {
        std::size_t n = 0;
        for (const forms::Primitive& p : w.Surface().Recorded()) {
            n += p.kind == forms::Primitive::Kind::Line;
        }
        return n;
    };
    // At θ = 0: the axis and the line down to the shadow; then one more line a degree.
    QCOMPARE(lines(), std::size_t{2});
    w.SetTheta(90);
    // From 0 to 90 there are 91 points, joined by 90 segments, on top of the axis and the line to
    // the shadow.
    QCOMPARE(lines(), std::size_t{2 + 90});
    w.TurnView(10.0, 0.0);
    const std::vector<forms::Caption>& captions = w.Surface().Captions();
    QCOMPARE(captions.size(), std::size_t{1});
    // The caption gives the angles of the view as it is now turned, 45 + 10 = 55 for alfa, and not
    // the curve's own 45.
    QCOMPARE(captions.front().text, QStringLiteral("Curva 1, blu: R 30, r 2, alfa 55, beta 45"));
    // Thicker lines for a projector.
    w.LineWidthBox->setCurrentIndex(3);
    int widest = 0;
    for (const forms::Primitive& p : w.Surface().Recorded()) {
        if (p.kind == forms::Primitive::Kind::Line) widest = std::max(widest, p.penWidth);
    }
    // The fourth entry stands for 4 pixels. Only the widest line is tested, so other lines may be
    // thinner.
    QCOMPARE(widest, 4);
}

void TestExplorer::copyTakesTheViewWithItsAngles() {
    Shown s;
    s.window.SetTheta(200);
    s.window.TurnView(10.0, -15.0);
    // Emptied first, so that content left by an earlier copy cannot satisfy the checks below.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(s.window.Drawing, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QVERIFY(!data->data(QStringLiteral("image/png")).isEmpty());
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    // The SVG holds the caption as text, so the angles can be searched for in its bytes: 45 + 10 =
    // 55 and 45 - 15 = 30. For the PNG the test only asks that there is data.
    QVERIFY(svg.contains("alfa 55, beta 30"));
}

void TestExplorer::closeKeysHideTheWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Chiudi") << "chiudi";
    QTest::newRow("the frame") << "frame";
}

void TestExplorer::closeKeysHideTheWindow() {
    QFETCH(QString, how);
    Shown s;
    Explorer& w = s.window;
    // The spy must be connected before the window closes, or it would miss the signal.
    QSignalSpy closed(&w, &Explorer::Closed);
    // Playing is started so that each way of closing must also stop it; a hidden window may not go
    // on tracing.
    w.TogglePlay();
    if (how == QLatin1String("esc")) {
        QTest::keyClick(w.Drawing, Qt::Key_Escape);
    } else if (how == QLatin1String("chiudi")) {
        w.CloseButton->click();
    } else {
        w.close();
    }
    QVERIFY(!w.isVisible());
    QVERIFY(!w.Playing());
    // Exactly one signal is expected whichever way the window closes, so a path that hides the
    // window and then also runs the close handling must not emit twice.
    QCOMPARE(closed.count(), 1);
}

// This supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is declared in a .cpp file, where no header's moc output
// covers it.
QTEST_MAIN(TestExplorer)
#include "tst_explorer.moc"
