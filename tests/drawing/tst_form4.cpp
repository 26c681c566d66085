// The drawing screen as the user meets it: its buttons, and a figure at every activation.
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include "drawing/form4.h"
#include "figure/full_disk.h"
#include "figure/palette.h"
#include "figure/picture_check.h"
#include "forms_runtime/printing.h"

namespace {

constexpr std::size_t kFigurePrimitives = 1 + 146 + 361;

// Stands in for the parameter screen: it holds the values the drawing screen reads.
class ParameterScreen : public forms::Screen {
public:
    explicit ParameterScreen(forms::Runtime& runtime)
        : forms::Screen(runtime, QStringLiteral("Form3"), 3000, 2000, State::Normal,
                        Drawing::None) {}
    // An empty optional means that no value has been read yet. Form4 sees changes made here after
    // it was built: a test that sets PM to 2.5 gets r 2,5 in its next caption.
    std::optional<double> PQ = 30.0, PM = 2.0, AA = 45.0, AB = 45.0;
    // The index of the last colour used, 0 before the first curve. Form4 writes it as well as
    // reading it: the first drawing leaves 1 here.
    std::int16_t Miocolor = 0;
};

// The drawing screen, bringing back a parameter screen with the default parameters entered, and
// the ratio 0.53; the messages it shows are caught.
struct Screens {
    // Counts the calls of the runtime's second callback, so ESCI can be tested without ending the
    // test process.
    int ended = 0;
    QStringList messages;
    // The order of the members matters: the runtime must exist before the two screens that take it
    // by reference, and form3 before form4, which is given its fields. Destruction runs the other
    // way, so the screens go before the runtime.
    forms::Runtime runtime{
        {[this](const QString& text) { messages << text; }, [this] { ++ended; }}};
    double incr = 0.53;
    ParameterScreen form3{runtime};
    // The handle is a function that gives form3, the screen RIPRENDI and Cancella e riprendi bring
    // back.
    Form4 form4{runtime,
                {incr, form3.PQ, form3.PM, form3.AA, form3.AB, form3.Miocolor},
                forms::ScreenHandle([this]() -> forms::Screen& { return form3; })};

    // What the parameter screen's AVANTI does once the values are accepted.
    void avanti() {
        // An index of 6 passes and the next drawing uses 7; an index of 7 becomes 0 and the next
        // drawing uses 1. So this way the colours go round in seven.
        if (form3.Miocolor < 0 || form3.Miocolor > 6) form3.Miocolor = 0;
        runtime.ShowScreen(form4);
    }
    // The user switching from the parameter screen to the drawing screen by the window system;
    // false if no drawing followed.
    bool switchToForm4() {
        // The parameter screen comes to the front first, so that going to form4 is a real change
        // of active window. The count is taken after that, so a drawing made before the switch is
        // not mistaken for the one awaited.
        runtime.ShowScreen(form3);
        const std::uint64_t before = form4.DrawingSurface().DrawnCount();
        form4.activateWindow();
        // The window system activates windows in its own time, so the count is polled until it
        // grows or the wait runs out.
        return QTest::qWaitFor([&] { return form4.DrawingSurface().DrawnCount() > before; });
    }
    // The curve's dots are recorded after the rest of the figure, so the last primitive has the
    // colour of the newest curve. There must be a drawing on record: back() on an empty list is
    // undefined.
    QColor lastCurveColour() const { return form4.DrawingSurface().Recorded().back().colour; }
};

// Counts exact matches only: a pixel blended with its neighbours, or one that is not opaque, is
// left out.
int countPixels(const QImage& picture, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) n += picture.pixel(x, y) == colour.rgb();
    }
    return n;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once for each row, with a new
// Screens each time.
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
    void contextMenuOnTheDrawing_data();
    void contextMenuOnTheDrawing();
    void copyPutsBothTypesOnTheClipboard();
    void saveAsksForAFileAndWritesItsType_data();
    void saveAsksForAFileAndWritesItsType();
    void cleanedNameOfAnExistingFileIsAskedFirst_data();
    void cleanedNameOfAnExistingFileIsAskedFirst();
    void failedSaveIsTold();
    void printShowsTheDialogOrTellsWhyNot_data();
    void printShowsTheDialogOrTellsWhyNot();
    void printPutsTheCurveOnThePage_data();
    void printPutsTheCurveOnThePage();
    void printToAFileThatCannotBeWrittenIsTold();
    void captionsOfTheFiguresSinceTheErase();
};

void TestForm4::buttons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Positions are in twips, as the screen's layout gives them; the test turns them into pixels.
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
    // The expected place goes through the screen's own conversion, so the check holds at any
    // scale. The three buttons share the size 1695 by 615 twips.
    QCOMPARE(button->geometry(), s.form4.TwipsRect(left, top, 1695, 615));
    // In a Qt dialog a default or auto-default button is clicked by Enter; these must have neither
    // flag.
    QVERIFY(!button->isDefault() && !button->autoDefault());
}

void TestForm4::tabOrder() {
    Screens s;
    Form4& f = s.form4;
    QCOMPARE(f.windowTitle(), QStringLiteral("Form4"));
    QCOMPARE(f.WindowState(), forms::Screen::State::Maximised);
    // The three buttons over the drawing, which a screen reader knows as a picture of its own;
    // beside them only the drawing's menu, a window of its own, and the screen reader's notices,
    // which show nothing.
    QList<QWidget*> controls = f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // removeAll returns how many entries it took out, so 1 also proves that the menu is a direct
    // child. After the notices are taken out too, four remain: the three buttons and the drawing.
    QCOMPARE(controls.removeAll(f.DrawingMenu), 1);
    QCOMPARE(controls.removeAll(f.findChild<forms::Announcement*>()), 1);
    QCOMPARE(controls.size(), 4);
    QCOMPARE(f.findChildren<forms::CommandButton*>(Qt::FindDirectChildrenOnly).size(), 3);
    s.runtime.ShowScreen(f);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Focus arrives some time after the window is shown, so the comparison is retried. ESCI holds
    // it first, not RIPRENDI.
    QTRY_COMPARE(QApplication::focusWidget(), f.Command3);
    // Tab goes ESCI, Cancella e riprendi, RIPRENDI and round again.
    for (QWidget* next : {static_cast<QWidget*>(f.Command2), static_cast<QWidget*>(f.Command1),
                          static_cast<QWidget*>(f.Command3)}) {
        // The key goes to whichever control has the focus now, so a wrong step shows at once and
        // is not carried along.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
}

void TestForm4::drawsOnActivationAndErases() {
    Screens s;
    s.runtime.ShowScreen(s.form4);
    // Showing the screen draws before the call returns, so nothing is waited for. The count is 1 +
    // 146 + 361 = 508; a figure drawn twice would give 1016.
    QCOMPARE(s.form4.DrawingSurface().RecordedCount(), kFigurePrimitives);
    QCOMPARE(s.form3.Miocolor, std::int16_t(1));

    const QImage drawn = s.form4.DrawingSurface().Snapshot();
    // More blue pixels than the curve's 361 dots, so the dots are really painted and not just
    // recorded.
    QVERIFY(countPixels(drawn, forms::PaletteColour(1)) > 361);
    QVERIFY(countPixels(drawn, Qt::black) > 146);
    // The axis runs down the column at 110 of 200 user units, from the top edge.
    const int axisX = drawn.width() * 110 / 200;
    QCOMPARE(QColor(drawn.pixel(axisX, 1)), QColor(Qt::black));

    // Cancella e riprendi does two things in one click: it goes back to the parameter screen and
    // empties the record, the captions and the picture together. The colour index stays at 1, so
    // the next curve would be the second colour.
    s.form4.Command2->click();
    QCOMPARE(s.runtime.ActiveScreen(), &s.form3);
    QCOMPARE(s.form4.DrawingSurface().RecordedCount(), std::size_t{0});
    QVERIFY(s.form4.FigureCaptions().isEmpty());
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
    // Compared pixel for pixel: RIPRENDI leaves the picture as it was, and the next figure is
    // drawn on top of it.
    QCOMPARE(s.form4.DrawingSurface().Snapshot(), first);

    // Unchanged values: the same dots on the same places, now green over the blue ones.
    s.avanti();
    const QImage second = s.form4.DrawingSurface().Snapshot();
    // Equal counts mean that the green dots cover the blue ones exactly. A shift of one pixel
    // would leave some blue showing, which the next check would find.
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
        // Erases after the third and the seventh curve. The fourth is still colour 4, which shows
        // that the erase leaves the index alone; the eighth is 1 through avanti, not through the
        // erase.
        if (i == 2 || i == 6) {
            s.form4.Command2->click();
        } else {
            s.form4.Command1->click();
        }
    }
}

void TestForm4::coloursThroughWindowSwitches() {
    Screens s;
    // Showing form4 again draws again even though it is already the active screen: six calls bring
    // the index to 6.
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
    // Six more switches take the index from 2 to 8, a value outside the 0 to 6 that avanti
    // accepts.
    for (int i = 0; i < 6; ++i) QVERIFY(s.switchToForm4());
    QCOMPARE(int(s.form3.Miocolor), 8);
    // The next AVANTI brings it back to blue.
    s.form4.Command1->click();
    // avanti turns 8 into 0 and the drawing makes it 1; without the reset the curve would have
    // been colour 9.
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
    // With neither flag set the row means that nothing has been entered, so the four parameters
    // are emptied. The other rows spoil only r and leave the rest usable.
    if (!failedRead && !zeroR) {
        s.form3.PQ.reset();
        s.form3.PM.reset();
        s.form3.AA.reset();
        s.form3.AB.reset();
    }
    if (failedRead) s.form3.PM.reset();
    // Zero is a value that is present, unlike an empty optional, so this takes the other way of
    // being unusable.
    if (zeroR) s.form3.PM = 0.0;
    s.form3.Miocolor = 4;
    s.runtime.ShowScreen(s.form4);
    QCOMPARE(s.form4.DrawingSurface().RecordedCount(), std::size_t{0});
    // A drawing that is refused uses up no colour: the index keeps the 4 it was given.
    QCOMPARE(s.form3.Miocolor, std::int16_t(4));
    // No black either, so the axis is left out along with the curve.
    QCOMPARE(countPixels(s.form4.DrawingSurface().Snapshot(), Qt::black), 0);
}

void TestForm4::esciEndsTheProgram() {
    Screens s;
    s.runtime.ShowScreen(s.form4);
    // The click reaches the runtime's second callback, which here just counts; exactly one call is
    // expected.
    s.form4.Command3->click();
    QCOMPARE(s.ended, 1);
}

// Calls `act` on the modal dialog of type Dialog that appears, from the event loop that shows
// it, until it says it is done; `seen` tells whether a dialog appeared.
template <class Dialog>
QTimer* onDialog(std::function<bool(Dialog*)> act, bool& seen) {
    // The timer has no parent, so the caller owns it; callers keep it in a unique_ptr. What `act`
    // refers to, and `seen`, must outlive it, which is why they are declared first.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, &seen] {
        // A modal window of another type is ignored. This lets one timer wait for a file dialog
        // and another for a message box while both are on the screen.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            seen = true;
            // As long as `act` returns false it is called again at the next tick, 10 ms later, so
            // it can work in steps and wait for the dialog to settle.
            if (act(dialog)) timer->stop();
        }
    });
    timer->start();
    return timer;
}

void TestForm4::contextMenuOnTheDrawing_data() {
    // The words are read by the test: " then " parts two ways of opening, and " empty" at the end
    // asks for a screen without values.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("opens");
    // The item selected as the menu opens: none by the mouse, the first enabled from a key.
    QTest::addColumn<QString>("selected");
    QTest::newRow("right click on the drawing") << "click" << true << "";
    QTest::newRow("right click on a button") << "button" << false << "";
    QTest::newRow("Menu key") << "menu key" << true << "Esplora la curva...";
    QTest::newRow("Shift+F10") << "shift f10" << true << "Esplora la curva...";
    // With no curve the exploring item is disabled, so the first enabled one is the copy.
    QTest::newRow("Shift+F10, no curve to explore")
        << "shift f10 empty" << true << "Copia l'immagine";
    // What a window system may make of the Menu key, sent to the control with the focus.
    QTest::newRow("context menu event from the keyboard")
        << "keyboard event" << true << "Esplora la curva...";
    // A first opening, then a second by another way, "|" between what each selects.
    QTest::newRow("Shift+F10, then a right click")
        << "shift f10 then click" << true << "Esplora la curva...|";
    QTest::newRow("a right click, then Shift+F10")
        << "click then shift f10" << true << "|Esplora la curva...";
}

void TestForm4::contextMenuOnTheDrawing() {
    QFETCH(QString, how);
    QFETCH(bool, opens);
    QFETCH(QString, selected);
    Screens s;
    if (how.endsWith(QLatin1String(" empty"))) {
        // No values to draw with: no curve, nothing to explore.
        s.form3.PQ.reset();
        s.form3.PM.reset();
        // Takes off the 6 characters of " empty", so "shift f10 empty" goes on as plain "shift
        // f10".
        how.chop(6);
    }
    s.runtime.ShowScreen(s.form4);
    QVERIFY(QTest::qWaitForWindowActive(&s.form4));
    // The row's selection tells whether a curve is expected: only the row without values selects
    // the copy item.
    QCOMPARE(s.form4.ExploreAction->isEnabled(), selected != QLatin1String("Copia l'immagine"));
    // Taken before the first opening and compared at the end, so a widget left behind by the menu
    // would show.
    const QList<QWidget*> children = s.form4.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    struct Opening {
        QMenu* menu = nullptr;
        QStringList items;
        QPoint at;  // in the screen's coordinates
        QString active;
    };
    QList<Opening> openings;
    QTimer poll;
    poll.setInterval(10);
    // The handler uses locals by reference. `poll` is declared after `openings`, so it is
    // destroyed first and cannot fire into a list that is gone.
    connect(&poll, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // A popup's position is global, so it is mapped into form4 before it is kept. With no
            // item selected, activeAction() is null and the text stays empty.
            Opening o{menu,
                      {},
                      s.form4.mapFromGlobal(menu->pos()),
                      menu->activeAction() ? menu->activeAction()->text() : QString()};
            for (QAction* a : menu->actions()) {
                if (a->isSeparator()) continue;
                // toString() gives the portable form, such as Ctrl+C, which does not change with
                // the system's language.
                o.items << a->text() + QLatin1Char('\t') + a->shortcut().toString();
            }
            openings << o;
            // Closed as soon as it is read, so that the second way finds no menu open.
            menu->close();
        }
    });
    poll.start();
    const QStringList ways = how.split(QStringLiteral(" then "));
    const QStringList selections = selected.split(QLatin1Char('|'));
    // Twice: the second time the menu still holds its items.
    for (int i = 0; i < 2; ++i) {
        // A row with one way uses it both times; a row with two uses the first, then the second.
        // The smaller of i and size - 1 gives 0, 0 for one way and 0, 1 for two.
        how = ways.at(std::min<qsizetype>(i, ways.size() - 1));
        // Keys go to the control with the focus, as the window system would send them, or to the
        // screen itself if nothing has it.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &s.form4;
        if (how == QLatin1String("menu key")) {
            QTest::keyClick(focus, Qt::Key_Menu);
        } else if (how == QLatin1String("shift f10")) {
            QTest::keyClick(focus, Qt::Key_F10, Qt::ShiftModifier);
        } else if (how == QLatin1String("keyboard event")) {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                    focus->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(focus, &event);
        } else {
            // The right click goes to the middle of a button, where no menu may open, or to a
            // point of the screen itself, at 600, 400.
            const bool onButton = how == QLatin1String("button");
            QWidget* target = onButton ? static_cast<QWidget*>(s.form4.Command2) : &s.form4;
            const QPoint at = onButton ? s.form4.Command2->rect().center() : QPoint(600, 400);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &event);
        }
    }
    if (!opens) {
        QVERIFY(openings.isEmpty());
        return;
    }
    QCOMPARE(openings.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const Opening& o = openings.at(i);
        how = ways.at(std::min<qsizetype>(i, ways.size() - 1));
        QCOMPARE(o.menu, s.form4.DrawingMenu);
        // Splitting at "|" keeps empty parts, so "Esplora la curva...|" gives two entries: the
        // item for the key, then nothing for the mouse.
        QCOMPARE(o.active, selections.at(std::min<qsizetype>(i, selections.size() - 1)));
        QCOMPARE(o.items, (QStringList{"Esplora la curva...\tF2", "Copia l'immagine\tCtrl+C",
                                       "Salva l'immagine...\tCtrl+S", "Stampa...\tCtrl+P"}));
        for (QAction* a : o.menu->actions()) {
            // Some platforms and styles hide shortcuts in context menus, so the flag is checked on
            // each item as well as the shortcut itself.
            QVERIFY(a->isSeparator() || a->isShortcutVisibleInContextMenu());
        }
        // From a key, at the drawing: on the screen, clear of the buttons.
        if (how != QLatin1String("click")) {
            QVERIFY(s.form4.rect().contains(o.at));
            QCOMPARE(s.form4.childAt(o.at), nullptr);
        }
    }
    // Nothing on the screen itself: the same controls as before.
    QCOMPARE(s.form4.findChildren<QWidget*>(Qt::FindDirectChildrenOnly), children);
}

void TestForm4::copyPutsBothTypesOnTheClipboard() {
    Screens s;
    s.runtime.ShowScreen(s.form4);
    QVERIFY(QTest::qWaitForWindowActive(&s.form4));
    // Emptied first, so that what is found afterwards can only come from this copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&s.form4, Qt::Key_C, Qt::ControlModifier);
    // The clipboard keeps ownership of this object; it must not be deleted here.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QImage png;
    QVERIFY(png.loadFromData(data->data(QStringLiteral("image/png")), "PNG"));
    // The picture at the screen's pixels.
    picture::Options screen;
    screen.pixels = picture::Pixels::OfTheScreen;
    // The expected size comes from rendering the same record with the same option, so the check
    // follows the screen's resolution.
    QCOMPARE(png.size(), picture::Raster(s.form4.DrawingSurface().Record(), screen).size());
    QVERIFY(data->data(QStringLiteral("image/svg+xml")).contains("<svg"));
    // The SVG carries the curve's caption as text, not just its dots.
    QVERIFY(data->data(QStringLiteral("image/svg+xml")).contains("Curva 1, blu"));
}

void TestForm4::saveAsksForAFileAndWritesItsType_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");     // the type chosen in the list
    QTest::addColumn<QString>("shown");  // the name as the dialog holds it, with its extension
    QTest::addColumn<bool>("blackAndWhite");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("starts");
    // The first bytes show which format was really written, whatever the file is called.
    const QByteArray png("\x89PNG"), pdf("%PDF");
    QTest::newRow("png by its name")
        << "figura.png" << 0 << "figura.png" << false << "figura.png" << png;
    QTest::newRow("png at the screen's pixels")
        << "figura" << 1 << "figura.png" << false << "figura.png" << png;
    QTest::newRow("svg by the list")
        << "figura" << 3 << "figura.svg" << false << "figura.svg" << QByteArray("<?xml");
    QTest::newRow("pdf by the list")
        << "figura" << 4 << "figura.pdf" << false << "figura.pdf" << pdf;
    // The list says PNG but the typed name ends in .pdf, and the name decides.
    QTest::newRow("the name wins")
        << "figura.pdf" << 0 << "figura.pdf" << false << "figura.pdf" << pdf;
    QTest::newRow("jpeg by its name")
        << "figura.jpg" << 0 << "figura.jpg" << false << "figura.jpg" << QByteArray("\xff\xd8\xff");
    // The dot at the end is dropped and, with no extension left, the type from the list supplies
    // .png.
    QTest::newRow("a dot at the end")
        << "punto finale." << 0 << "punto finale." << false << "punto finale.png" << png;
    // Once the blank is dropped the name ends in .png, and that beats the SVG chosen in the list.
    QTest::newRow("a blank at the end") << "x.png " << 3 << "x.png " << false << "x.png" << png;
    QTest::newRow("black and white")
        << "figura.png" << 0 << "figura.png" << true << "figura.png" << png;
}

void TestForm4::saveAsksForAFileAndWritesItsType() {
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, shown);
    QFETCH(bool, blackAndWhite);
    QFETCH(QString, written);
    QFETCH(QByteArray, starts);
    Screens s;
    s.runtime.ShowScreen(s.form4);
    QVERIFY(QTest::qWaitForWindowActive(&s.form4));
    QTemporaryDir dir;
    bool seen = false;
    int tries = 0;
    QString title, option;
    std::unique_ptr<QTimer> timer(onDialog<QFileDialog>(
        [&](QFileDialog* d) {
            title = d->windowTitle();
            // The type is chosen first, as a user would (the dialog then changes the name's
            // extension to it), and the name typed after. The dialog reads its folder in the
            // background and may put back its own choice meanwhile: the name is typed again
            // until the dialog holds it, for a while.
            if (tries++ == 0) {
                d->selectNameFilter(d->nameFilters().at(filter));
                // The signal is sent by hand so that whatever listens to it runs as after a user's
                // choice.
                emit d->filterSelected(d->nameFilters().at(filter));
                if (auto* box = d->findChild<QCheckBox*>(QStringLiteral("blackAndWhite"))) {
                    option = box->text();
                    box->setChecked(blackAndWhite);
                }
            }
            // The comparison is with the name as the dialog completes it: "figura" typed under the
            // SVG type reads back as "figura.svg". After 500 tries of 10 ms, about 5 seconds, it
            // is accepted anyway, so the test fails on its checks and does not hang.
            if (d->selectedFiles().value(0) != dir.filePath(shown) && tries < 500) {
                // Typed into the name box, as the user does.
                if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    name->setText(dir.filePath(typed));
                }
                return false;
            }
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own handling still runs.
            static_cast<QDialog*>(d)->accept();  // as the Save button does
            return true;
        },
        seen));
    // Returns only after the dialog has closed, so the results can be checked straight away.
    QTest::keyClick(&s.form4, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Salva l'immagine"));
    QCOMPARE(option, QStringLiteral("Bianco e nero"));
    // Exactly one file: neither the name as typed nor a second type is written beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    QFile file(dir.filePath(written));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(QDir(dir.path()).entryList().join(' ')));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(starts));
    if (starts == QByteArray("\x89PNG")) {
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        // 300 to the inch unless the screen's pixels were chosen; the curve blue, or black.
        QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), filter == 1 ? 96 : 300);
        int blue = 0;
        // Looks at one pixel in four, which is enough to tell whether there is any blue at all.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2)
                blue += image.pixel(x, y) == forms::PaletteColour(1).rgb();
        }
        QCOMPARE(blue > 0, !blackAndWhite);
    }

    // The next save opens in the folder of this one.
    QString opened;
    // Cleared so that the check below proves a second dialog appeared, not the first one again.
    seen = false;
    timer.reset(onDialog<QFileDialog>(
        [&](QFileDialog* d) {
            opened = d->directory().absolutePath();
            d->reject();
            return true;
        },
        seen));
    s.form4.SaveImage();
    QVERIFY(seen);
    QCOMPARE(opened, QDir(dir.path()).absolutePath());
}

void TestForm4::cleanedNameOfAnExistingFileIsAskedFirst_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("replaced") << true;
    QTest::newRow("kept") << false;
}

void TestForm4::cleanedNameOfAnExistingFileIsAskedFirst() {
    QFETCH(bool, replace);
    Screens s;
    s.runtime.ShowScreen(s.form4);
    QVERIFY(QTest::qWaitForWindowActive(&s.form4));
    QTemporaryDir dir;
    QFile old(dir.filePath(QStringLiteral("x.png")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // "x.png " is saved as "x.png", which exists: the user is asked first.
    QString question;
    bool seen = false, accepted = false;
    int tries = 0;
    // The question comes while the file dialog's Save is being handled: a timer of its own.
    bool asked = false;
    // Started before the save, because the question appears inside the accept() call made by the
    // other timer's handler, which cannot run again until that call returns.
    std::unique_ptr<QTimer> answer(onDialog<QMessageBox>(
        [&](QMessageBox* box) {
            question = box->text();
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            return true;
        },
        asked));
    std::unique_ptr<QTimer> timer(onDialog<QFileDialog>(
        [&](QFileDialog* files) {
            // Reached only after "No": the file dialog has stayed open and must be closed, or
            // SaveImage would not return.
            if (accepted) {
                files->reject();  // still open after "No": the user gives up
                return true;
            }
            const QString typed = dir.filePath(QStringLiteral("x.png "));
            // The blank at the end counts here: the dialog still holds the name as typed, and it
            // is cleaned only on saving.
            if (files->selectedFiles().value(0) != typed && tries++ < 500) {
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    name->setText(typed);
                }
                return false;
            }
            // Set before accept(), which does not return until the question has been answered.
            accepted = true;
            static_cast<QDialog*>(files)->accept();  // as the Save button does
            // After "Yes" the dialog is finished and the timer stops. After "No" this returns
            // false, so the next tick comes back and gives up.
            return replace;
        },
        seen));
    s.form4.SaveImage();
    QVERIFY(seen && asked);
    QCOMPARE(question, QStringLiteral("x.png esiste già.\nVuoi sostituirlo?"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The old content must be gone after "Yes" and still there after "No".
    QCOMPARE(old.readAll().startsWith("\x89PNG"), replace);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.png"});
}

void TestForm4::failedSaveIsTold() {
    Screens s;
    s.runtime.ShowScreen(s.form4);
    QTemporaryDir dir;
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString target = dir.filePath(QStringLiteral("missing/figura.png"));
    QVERIFY(!s.form4.SaveImageTo(target, picture::Format::Png));
    // The failure is reported in two ways: false to the caller and one message to the user.
    QCOMPARE(s.messages.size(), 1);
    QVERIFY(s.messages.at(0).startsWith(QStringLiteral("Impossibile salvare l'immagine")));
    // With the system's reason.
    QVERIFY(s.messages.at(0).contains(QStringLiteral("\n\n")));
    QVERIFY(!QFileInfo::exists(target));
}

void TestForm4::printShowsTheDialogOrTellsWhyNot_data() {
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("message");
    QTest::newRow("module beside the program") << "built"
                                               << "";
    QTest::newRow("no module") << "none"
                               << "Impossibile stampare: manca il modulo di stampa "
                                  "(cicloide-printing.so).";
    QTest::newRow("module that does not load") << "broken"
                                               << "Impossibile stampare: ";
}

void TestForm4::printShowsTheDialogOrTellsWhyNot() {
    QFETCH(QString, module);
    QFETCH(QString, message);
    QTemporaryDir elsewhere;
    // A text file under the module's name is found but cannot be loaded, unlike the "none" row,
    // whose folder stays empty.
    if (module == QLatin1String("broken")) {
        QFile notALibrary(elsewhere.filePath(QStringLiteral("cicloide-printing.so")));
        QVERIFY(notALibrary.open(QIODevice::WriteOnly));
        notALibrary.write("not a library");
    }
    // Set before the print command is given, so that the module is looked for in this folder and
    // nowhere the test has not chosen.
    forms::SetPrintingModuleFolders({module == QLatin1String("built")
                                         ? QStringLiteral(PRINTING_MODULE_FOLDER)
                                         : elsewhere.path()});
    Screens s;
    s.runtime.ShowScreen(s.form4);
    QVERIFY(QTest::qWaitForWindowActive(&s.form4));
    bool seen = false;
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::unique_ptr<QTimer> timer(onDialog<QPrintDialog>(
        [&](QPrintDialog* d) {
            title = d->windowTitle();
            orientation = d->printer()->pageLayout().orientation();
            d->reject();
            return true;
        },
        seen));
    QTest::keyClick(&s.form4, Qt::Key_P, Qt::ControlModifier);
    // Put back before the results are checked, so a failed check below does not leave later tests
    // with this folder.
    forms::SetPrintingModuleFolders({});
    // A row with a message expects it in place of the dialog; a row without one expects the dialog
    // and no message.
    if (message.isEmpty()) {
        QVERIFY(seen);
        QCOMPARE(title, QStringLiteral("Stampa"));
        // Turned as the figure fits best.
        QCOMPARE(orientation, picture::PaperFor(s.form4.DrawingSurface().Record()).orientation());
        QVERIFY(s.messages.isEmpty());
    } else {
        QVERIFY(!seen);
        QCOMPARE(s.messages.size(), 1);
        QVERIFY2(s.messages.at(0).startsWith(message), qPrintable(s.messages.at(0)));
    }
}

void TestForm4::printPutsTheCurveOnThePage_data() {
    QTest::addColumn<QPageSize>("paper");
    // Held as a plain number in the table and cast back when the printer is set up.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("greyScale");
    QTest::newRow("A4 portrait") << QPageSize(QPageSize::A4) << int(QPageLayout::Portrait) << false;
    QTest::newRow("A4 landscape") << QPageSize(QPageSize::A4) << int(QPageLayout::Landscape)
                                  << false;
    QTest::newRow("Letter") << QPageSize(QPageSize::Letter) << int(QPageLayout::Portrait) << false;
    QTest::newRow("custom 100 x 60 mm")
        << QPageSize(QSizeF(100, 60), QPageSize::Millimeter, QStringLiteral("custom"))
        << int(QPageLayout::Landscape) << false;
    QTest::newRow("A4 in grey") << QPageSize(QPageSize::A4) << int(QPageLayout::Landscape) << true;
}

void TestForm4::printPutsTheCurveOnThePage() {
    QFETCH(QPageSize, paper);
    QFETCH(int, orientation);
    QFETCH(bool, greyScale);
    // The page is checked by rendering the PDF with an outside tool; without it the test is
    // skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        QSKIP("pdftoppm (poppler-utils) is not installed");
    }
    forms::SetPrintingModuleFolders({QStringLiteral(PRINTING_MODULE_FOLDER)});
    Screens s;
    s.avanti();
    s.form4.Command1->click();
    // Changing r between the drawings gives two different curves on the page, the first blue and
    // the second green.
    s.form3.PM = 3.0;
    s.avanti();
    // The printer as the print dialog leaves it, printing to a PDF file.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("stampa.pdf")));
    printer.setPageSize(paper);
    printer.setPageOrientation(static_cast<QPageLayout::Orientation>(orientation));
    printer.setColorMode(greyScale ? QPrinter::GrayScale : QPrinter::Color);
    const forms::PrintResult result =
        forms::PrintOn(printer, [&](QPagedPaintDevice& pages, forms::PrintColours colours) {
            s.form4.PrintTo(pages, colours);
        });
    forms::SetPrintingModuleFolders({});
    QCOMPARE(int(result.outcome), int(forms::PrintOutcome::Printed));

    // The page rendered at 150 to the inch, and where the last curve's dots land on it.
    const int dpi = 150;
    QProcess render;
    // With -singlefile the tool adds no page number, so the result is named exactly page.png.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                  QStringLiteral("-singlefile"), printer.outputFileName(), dir.filePath("page")});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    QImage page(dir.filePath(QStringLiteral("page.png")));
    QVERIFY(!page.isNull());
    const QSizeF pagePoints = printer.pageLayout().fullRect(QPageLayout::Point).size();
    // A point is 1/72 inch: A4 is 595 points wide, which at 150 to the inch is 1239.6 pixels. The
    // 1.5 allows for the tool's rounding to whole pixels. The size comes from the printer's
    // layout, so the orientation is already in it.
    QVERIFY(std::fabs(page.width() - pagePoints.width() * dpi / 72.0) <= 1.5);
    QVERIFY(std::fabs(page.height() - pagePoints.height() * dpi / 72.0) <= 1.5);
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    const forms::DrawingRecord& record = s.form4.DrawingSurface().Record();
    const picture::Layout layout = picture::LayOut(record, printable.size());
    // The whole figure and its legend within the printable area.
    QVERIFY(QRectF(QPointF(0, 0), printable.size())
                .adjusted(-0.01, -0.01, 0.01, 0.01)
                .contains(layout.figure));
    // The layout starts at the corner of the printable area, so the margins are added first, in
    // points, and the sum is then scaled. With margins of 12 points, its origin lands on pixel 25,
    // 25.
    const QTransform toPage = QTransform::fromTranslate(printable.left(), printable.top()) *
                              QTransform::fromScale(dpi / 72.0, dpi / 72.0);
    if (greyScale) {
        // Every curve in black: not a pixel of colour on the page.
        int coloured = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                // Grey has equal channels and gives 0, while pure blue gives 255 + 255 = 510. The
                // limit of 30 lets small rendering differences pass.
                coloured += std::abs(qRed(p) - qBlue(p)) + std::abs(qGreen(p) - qBlue(p)) > 30;
            }
        }
        QCOMPARE(coloured, 0);
        return;
    }
    // Only the last curve is looked for, since no later curve can cover its dots.
    const DotsOnPicture dots = LastCurveOn(page, record, layout, toPage);
    QCOMPARE(dots.dots, 361);
    QVERIFY2(dots.onTheirColour == dots.dots,
             qPrintable(QStringLiteral("%1 of %2 dots on their colour")
                            .arg(dots.onTheirColour)
                            .arg(dots.dots)));
}

void TestForm4::printToAFileThatCannotBeWrittenIsTold() {
    forms::SetPrintingModuleFolders({QStringLiteral(PRINTING_MODULE_FOLDER)});
    Screens s;
    s.avanti();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("stampa.pdf"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    forms::PrintResult result;
    {
        // The disk counts as full just for the length of this block, so the old file is read and
        // the folder listed under normal conditions. `result` is declared outside to outlive it.
        const FullDisk full;
        QVERIFY(full.IsSet());
        result = forms::PrintOn(printer, [&](QPagedPaintDevice& pages, forms::PrintColours c) {
            s.form4.PrintTo(pages, c);
        });
    }
    forms::SetPrintingModuleFolders({});
    QCOMPARE(int(result.outcome), int(forms::PrintOutcome::Failed));
    QVERIFY2(result.error.startsWith(QStringLiteral("Impossibile stampare nel file")),
             qPrintable(result.error));
    QVERIFY(result.error.contains(QStringLiteral("stampa.pdf")));
    QVERIFY(result.error.contains(QStringLiteral("\n\n")));
    // The reason after the blank line must be a real one from the system, not a placeholder for an
    // unknown error.
    QVERIFY2(!result.error.contains(QStringLiteral("Unknown")), qPrintable(result.error));
    // The old file whole, and nothing else left.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    // Hidden files are listed too, so a half-written temporary file would be found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"stampa.pdf"});
}

void TestForm4::captionsOfTheFiguresSinceTheErase() {
    // Captions write numbers in the default locale, so 2.5 reads "2,5" in Italian. The setting is
    // for the whole process and goes back to C at the end.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Screens s;
    s.avanti();
    s.form4.Command1->click();
    s.form3.PM = 2.5;
    s.avanti();
    // The first caption still says r 2 although PM has changed since: a caption keeps the values
    // its curve was drawn with.
    QCOMPARE(s.form4.FigureCaptions(),
             (QStringList{"Curva 1, blu: R 30, r 2, alfa 45, beta 45",
                          "Curva 2, verde: R 30, r 2,5, alfa 45, beta 45"}));
    s.form4.Command2->click();
    QVERIFY(s.form4.FigureCaptions().isEmpty());
    s.avanti();
    // After the erase the numbering starts again at 1 while the colours go on, so the third curve
    // drawn is "Curva 1" in the third colour.
    QCOMPARE(s.form4.FigureCaptions(),
             QStringList{"Curva 1, ciano: R 30, r 2,5, alfa 45, beta 45"});
    QLocale::setDefault(QLocale::c());
}

// Supplies a main() that creates the QApplication and runs the tests. The class is declared in a
// .cpp file, so the code moc generates for it has to be included here, after the class.
QTEST_MAIN(TestForm4)
#include "tst_form4.moc"
