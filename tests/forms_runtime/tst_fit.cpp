// Screens too big for the display are shown scaled down, uniformly, as one picture of the
// designed screen; screens that fit are shown exactly as designed.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <memory>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"
#include "forms_runtime/screen_fit.h"

namespace {

// A screen laid out like the parameter screen, designed width x height twips.
class BigScreen : public forms::Screen {
public:
    // The width and height set only the client area. The controls keep the same twips whatever the
    // size, so on a small screen some lie beyond its edge: at 6000 twips wide, the button at 9000
    // starts past it.
    BigScreen(forms::Runtime& runtime, int width, int height, State state,
              Drawing drawing = Drawing::None)
        : forms::Screen(runtime, QStringLiteral("Form3"), width, height, state, drawing) {
        title = Place(new forms::Label(QStringLiteral("IMPOSTARE I VALORI DELLE COSTANTI"), this),
                      6720, 360, 6135, 375);
        title->setFont(forms::SansSerifFont(13.5, true));
        frame =
            Place(new forms::Frame(QStringLiteral("Valori PROSPETTICI solo ASSONOMETRICI"), this),
                  360, 1440, 4455, 2655);
        // The label's parent is the frame, so its place counts from the frame's corner, not the
        // screen's. The tests compare its position with the plain 480 and 600 for that reason.
        label = Place(new forms::Label(QStringLiteral("Angolo (alfa) in gradi- longitudine "
                                                      "dell'osservatore "),
                                       frame),
                      480, 600, 2055, 495);
        box = Place(new forms::TextBox(QStringLiteral("45"), frame), 3240, 600, 615, 495);
        button = Place(
            new forms::CommandButton(QStringLiteral("         AVANTI           (attendere)"), this),
            9000, 4560, 1935, 735);
        document = Place(new forms::DocumentContainer(this), 330, 5850, 10815, 2175);
        SetTabOrder({box, button, document});
    }
    // Children of the screen or of its frame, deleted by Qt with their parents: the pointers hold
    // as long as the screen does.
    forms::Label* title;
    forms::Frame* frame;
    forms::Label* label;
    forms::TextBox* box;
    forms::CommandButton* button;
    forms::DocumentContainer* document;
};

// The margins the window manager puts around the window. There is no window handle before the
// native window exists, and then they count as zero, so the tests ask only once the screen is
// exposed.
QMargins frameOf(QWidget& w) {
    return w.windowHandle() != nullptr ? w.windowHandle()->frameMargins() : QMargins();
}

}  // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds, so the two
// must be renamed together.
class FitTest : public QObject {
    Q_OBJECT
private slots:
    void zoom_data();
    void zoom();
    void screenThatFitsIsAsDesigned();
    void screenTooBigIsScaledDown_data();
    void screenTooBigIsScaledDown();
    void scaleAskedBelowOne_data();
    void scaleAskedBelowOne();
};

void FitTest::zoom_data() {
    QTest::addColumn<QSize>("designed");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<double>("zoom");
    QTest::newRow("fits") << QSize(778, 571) << QSize(1920, 1080) << QMargins(1, 20, 1, 1) << 1.0;
    // The frame takes 1 + 1 across and 20 + 1 down: 778 + 2 = 780 and 571 + 21 = 592, with nothing
    // to spare.
    QTest::newRow("fits exactly") << QSize(778, 571) << QSize(780, 592) << QMargins(1, 20, 1, 1)
                                  << 1.0;
    // One row less leaves 591 - 21 = 570 pixels for a client area of 571.
    QTest::newRow("one pixel too tall")
        << QSize(778, 571) << QSize(780, 591) << QMargins(1, 20, 1, 1) << 570.0 / 571.0;
    QTest::newRow("too wide") << QSize(894, 595) << QSize(640, 1080) << QMargins() << 640.0 / 894.0;
    // The height left is 384 - 12 - 2 = 370. The width, 1366 - 2, is ample, so the height alone
    // decides.
    QTest::newRow("too tall, frame counted")
        << QSize(894, 595) << QSize(1366, 384) << QMargins(1, 12, 1, 2) << 370.0 / 595.0;
    // The width asks for 400 / 800 = 0.5 and the height for 300 / 400 = 0.75. The smaller serves
    // both directions, as the scaling is uniform.
    QTest::newRow("both, the tighter wins")
        << QSize(800, 400) << QSize(400, 300) << QMargins() << 0.5;
    // A default QSize is -1 by -1: a size that is not valid must give 1, not a ratio.
    QTest::newRow("nothing designed") << QSize() << QSize(400, 300) << QMargins() << 1.0;
}

void FitTest::zoom() {
    QFETCH(QSize, designed);
    QFETCH(QSize, available);
    QFETCH(QMargins, frame);
    QFETCH(double, zoom);
    QCOMPARE(forms::FitZoom(designed, available, frame), zoom);
}

void FitTest::screenThatFitsIsAsDesigned() {
    // 6000 x 4000 twips, 400 x 267 pixels: fits any display the tests run on.
    forms::Runtime runtime;
    BigScreen s(runtime, 6000, 4000, forms::Screen::State::Normal);
    runtime.ShowScreen(s);
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QCOMPARE(s.DisplayZoom(), 1.0);
    QCOMPARE(s.size(), s.DesignedClientSize());
    QCOMPARE(s.button->geometry(), s.TwipsRect(9000, 4560, 1935, 735));
    QCOMPARE(s.label->geometry(), s.TwipsRect(480, 600, 2055, 495));
    QCOMPARE(s.title->font().pointSizeF(), 13.5);
    QCOMPARE(s.button->font(), forms::DefaultFont());
    QCOMPARE(s.document->Zoom(), 1.0);
}

void FitTest::screenTooBigIsScaledDown_data() {
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("surface");
    QTest::newRow("normal") << false << false;
    QTest::newRow("maximised, drawing") << true << true;
}

void FitTest::screenTooBigIsScaledDown() {
    QFETCH(bool, maximised);
    QFETCH(bool, surface);
    // Twice the display in each direction.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // There are 15 twips to a pixel: a display 1920 wide gives 57600 twips, a designed width of
    // 3840.
    const int width = available.width() * 2 * 15, height = available.height() * 2 * 15;
    forms::Runtime runtime;
    BigScreen s(runtime, width, height,
                maximised ? forms::Screen::State::Maximised : forms::Screen::State::Normal,
                surface ? forms::Screen::Drawing::Surface : forms::Screen::Drawing::None);
    runtime.ShowScreen(s);
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    const double zoom = forms::FitZoom(s.DesignedClientSize(), available.size(), frameOf(s));
    // Twice the display without a frame would give exactly 0.5, so a smaller value shows that the
    // frame was counted.
    QVERIFY(zoom < 0.5);
    QTRY_COMPARE(s.DisplayZoom(), zoom);

    // The window and every control that shows anything lie on the display.
    QVERIFY(available.contains(s.frameGeometry()));
    // The search goes down through the frame too, so the label and the box inside it are checked
    // with the rest. Hence the mapping to global and to the screen's coordinates, rather than
    // plain geometry.
    for (QWidget* control : s.findChildren<QWidget*>()) {
        if (control->size().isEmpty()) continue;
        const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
        QVERIFY2(available.contains(global), qPrintable(control->metaObject()->className()));
        QVERIFY(s.rect().contains(QRect(control->mapTo(&s, QPoint(0, 0)), control->size())));
    }
    if (!maximised) {
        // The cast cuts the fraction off, so the window never comes out wider than the zoom
        // allows: 3840 at 0.499 is 1916.16, so 1916.
        QCOMPARE(s.width(), static_cast<int>(s.DesignedClientSize().width() * zoom));
        // Closed through its frame and shown again, it comes back fitted.
        s.close();
        QTRY_VERIFY(!s.isVisible());
        runtime.ShowScreen(s);
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QCOMPARE(s.width(), static_cast<int>(s.DesignedClientSize().width() * zoom));
        QVERIFY(available.contains(s.frameGeometry()));
    }
    // Places and sizes shrink by the same factor.
    const QRect button = s.button->geometry();
    const QRect designed = s.TwipsRect(9000, 4560, 1935, 735);
    // Places are whole pixels, so one pixel of rounding is allowed. The designed x is 9000 / 15 =
    // 600, about 294 at a zoom of 0.49.
    QVERIFY(std::abs(button.x() - designed.x() * zoom) <= 1);
    QVERIFY(std::abs(button.width() - designed.width() * zoom) <= 1);
    QVERIFY(std::abs(s.label->y() - s.Twips(600) * zoom) <= 1);
    // Fonts too, and a caption is never cut by its box.
    QVERIFY(s.title->font().pointSizeF() <= 13.5 * zoom + 1e-9);
    // A font may shrink more than the zoom to keep its caption within the box, but to no less than
    // half of that size. At 0.49 the title must lie between about 3.3 and 6.6 points.
    QVERIFY(s.title->font().pointSizeF() >= 13.5 * zoom * 0.5);
    QVERIFY(s.button->font().pointSizeF() <= 8 * zoom + 1e-9);
    QVERIFY(s.label->CaptionFits());
    QVERIFY(s.button->CaptionFits());
    QCOMPARE(s.document->Zoom(), zoom);
    // The caption shown keeps its blanks.
    QCOMPARE(s.button->text(), QStringLiteral("         AVANTI           (attendere)"));
    // The drawing is still made for the whole client area.
    if (surface) {
        QCOMPARE(s.DrawingSurface().LogicalSize(), s.size());
        QCOMPARE(s.AccessibleDrawing()->geometry(), s.rect());
    }
}

void FitTest::scaleAskedBelowOne_data() {
    QTest::addColumn<double>("everyDisplay");
    // For the first display in the list, by its place.
    QTest::addColumn<double>("atFirstPlace");
    // For a display by its name: this one's, or another's.
    QTest::addColumn<bool>("thisName");
    QTest::addColumn<double>("byName");
    QTest::addColumn<double>("asked");
    // The designed size, as a share of the display's in each direction.
    QTest::addColumn<double>("share");
    QTest::newRow("fits at the scale asked") << 0.5 << 1.0 << true << 1.0 << 0.5 << 0.4;
    // A screen 1.5 times the display fits at about 1 / 1.5 = 0.67, below the 0.9 asked, so the fit
    // decides.
    QTest::newRow("fits only smaller than asked") << 0.9 << 1.0 << true << 1.0 << 0.9 << 1.5;
    QTest::newRow("too big even at the scale asked") << 0.5 << 1.0 << true << 1.0 << 0.5 << 3.0;
    QTest::newRow("this display, by its place") << 1.0 << 0.75 << true << 1.0 << 0.75 << 0.4;
    QTest::newRow("this display, by its name") << 1.0 << 1.0 << true << 0.75 << 0.75 << 0.4;
    QTest::newRow("another display, by its name") << 1.0 << 1.0 << false << 0.75 << 1.0 << 0.4;
    // The scales that apply to a display multiply: 0.5 x 0.8 x 1.0 = 0.4.
    QTest::newRow("every display and this one") << 0.5 << 0.8 << true << 1.0 << 0.4 << 0.4;
}

// A scale below 1, which the program takes from Qt, shows the screen at that scale where the
// display leaves room, smaller where it does not.
void FitTest::scaleAskedBelowOne() {
    QFETCH(double, everyDisplay);
    QFETCH(double, atFirstPlace);
    QFETCH(bool, thisName);
    QFETCH(double, byName);
    QFETCH(double, asked);
    QFETCH(double, share);
    // The scales outlast the test that sets them. A failing check returns from the function at
    // once, so a destructor puts them back on every way out.
    const struct Restore {
        ~Restore() { forms::SetShownScales({}); }
    } restore;
    QScreen* display = QGuiApplication::primaryScreen();
    // The list of scales by place has one entry, which reaches this display only if it is the
    // first.
    QCOMPARE(QGuiApplication::screens().indexOf(display), 0);
    forms::SetShownScales(
        {everyDisplay,
         {atFirstPlace},
         {{thisName ? display->name() : display->name() + QStringLiteral("-other"), byName}}});
    const QRect available = display->availableGeometry();
    forms::Runtime runtime;
    BigScreen s(runtime, static_cast<int>(available.width() * share * 15),
                static_cast<int>(available.height() * share * 15), forms::Screen::State::Normal);
    runtime.ShowScreen(s);
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // FitZoom gives 1 at most, so for a screen that fits the scale asked decides, and otherwise
    // the smaller of the two.
    const double zoom =
        std::min(asked, forms::FitZoom(s.DesignedClientSize(), available.size(), frameOf(s)));
    QTRY_COMPARE(s.DisplayZoom(), zoom);
    QCOMPARE(s.width(), static_cast<int>(s.DesignedClientSize().width() * zoom));
    QVERIFY(available.contains(s.frameGeometry()));
    const QRect designed = s.TwipsRect(9000, 4560, 1935, 735);
    QVERIFY(std::abs(s.button->x() - designed.x() * zoom) <= 1);
    QVERIFY(std::abs(s.button->width() - designed.width() * zoom) <= 1);
    QVERIFY(s.title->font().pointSizeF() <= 13.5 * zoom + 1e-9);
    QVERIFY(s.button->CaptionFits());
    QCOMPARE(s.document->Zoom(), zoom);
}

// The moc file is included below because FitTest, with its Q_OBJECT, is declared in this source
// file and not in a header.
QTEST_MAIN(FitTest)
#include "tst_fit.moc"
