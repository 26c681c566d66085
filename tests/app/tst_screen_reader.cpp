// The four screens as a screen reader presents them: every control that takes the focus named
// shortly, the boxes tied to their labels, the documents read as documents, and the drawings
// described in Italian after each drawing.
#include <QAccessible>
#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include "app/application.h"
#include "app/form1.h"
#include "app/shell.h"
#include "calibration/form2.h"
#include "documents/documents.h"
#include "drawing/form4.h"
#include "explorer/explorer.h"
#include "parameters/form3.h"

namespace {

// The interface belongs to Qt, which keeps it cached for as long as the widget lives, so no caller
// deletes it.
QAccessibleInterface* accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// Reads the text from the accessibility tree at each call, so a test can click, call again and
// compare what is said now with what was said before.
QString description(forms::Screen& screen) {
    return accessible(screen.AccessibleDrawing())->text(QAccessible::Description);
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function and, where there is a data table,
// around each of its rows. Every row therefore starts from a new Shell at its first screen, and no
// row may count on what another has drawn or typed.
class ScreenReaderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyFocusableControlIsNamed_data();
    void everyFocusableControlIsNamed();
    void noNameSpellsASign_data();
    void noNameSpellsASign();
    void boxesAreLabelled_data();
    void boxesAreLabelled();
    void documentsAreRead_data();
    void documentsAreRead();
    void calibrationDrawingTellsTheRatio();
    void drawingTellsTheCurvesSinceTheLastErase();
    void newsIsToldOnTheScreenInFront_data();
    void newsIsToldOnTheScreenInFront();
    void wrongBoxIsToldNotValidUntilTheScreenComesBack();

private:
    // Goes from the intro screen to the drawing screen, as the buttons allow.
    void reachForm4();
    // Declared before the shell, which is built on a reference to it: members are destroyed in
    // reverse order, so the runtime outlives the shell even without cleanup().
    std::unique_ptr<forms::Runtime> runtime;
    std::unique_ptr<Shell> shell;
    // A QLocale made without arguments takes the default of that moment, here the one in force
    // when main() makes the test object. cleanup() puts it back.
    QLocale systemLocale;
};

// The Italian locale is set before the Shell exists, since widgets take their locale when they are
// made, and the numbers in the tests have a decimal comma, as in 0,55 and 25,5. Both runtime hooks
// do nothing, so what the runtime passes to them is dropped.
void ScreenReaderTest::init() {
    runtime = std::make_unique<forms::Runtime>(forms::RuntimeHooks{[](const QString&) {}, [] {}});
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    shell = std::make_unique<Shell>(*runtime);
    shell->Start();
}

// The reverse of init(): the shell goes first because it refers to the runtime.
void ScreenReaderTest::cleanup() {
    shell.reset();
    runtime.reset();
    QLocale::setDefault(systemLocale);
}

// The order matters: each existingForm pointer is followed only after the click that leads to that
// screen, and the scroll bar is moved one step before Form2 is left.
void ScreenReaderTest::reachForm4() {
    shell->form1().Command1->click();
    shell->existingForm2()->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    shell->existingForm2()->Command1->click();
    shell->existingForm3()->Command2->click();
    QVERIFY(shell->existingForm4() != nullptr);
}

void ScreenReaderTest::everyFocusableControlIsNamed_data() {
    // Counted from 1, as in the names of the forms; the test subtracts 1 to index its array, so 3
    // picks the third entry, Form3.
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    using R = QAccessible::Role;
    QTest::newRow("Form1 OLE1") << 1 << "OLE1" << R::Document
                                << "Equazioni della cicloide classica in assonometria";
    QTest::newRow("Form1 Command1") << 1 << "Command1" << R::Button << "AVANTI";
    QTest::newRow("Form2 HScroll1")
        << 2 << "HScroll1" << R::ScrollBar << "Rapporto verticale su orizzontale";
    QTest::newRow("Form2 Text1") << 2 << "Text1" << R::EditableText << "Rapporto";
    QTest::newRow("Form2 Command1") << 2 << "Command1" << R::Button << "OK, continua";
    // Expected as static text, unlike the other Command controls: what it carries is an
    // instruction, not an action.
    QTest::newRow("Form2 Command2")
        << 2 << "Command2" << R::StaticText
        << "KLICCARE sulla barra di scorrimento fino a che la figura risulti una CIRCONFERENZA";
    QTest::newRow("Form2 Command3") << 2 << "Command3" << R::Button << "ESCI";
    QTest::newRow("Form3 Text1") << 3 << "Text1" << R::EditableText
                                 << "Erre grande, raggio della circonferenza base";
    QTest::newRow("Form3 Text2") << 3 << "Text2" << R::EditableText
                                 << "Erre piccola, raggio della circonferenza che rotola";
    QTest::newRow("Form3 Command2") << 3 << "Command2" << R::Button << "AVANTI, attendere";
    QTest::newRow("Form3 Command1") << 3 << "Command1" << R::Button << "ESCI";
    QTest::newRow("Form3 Text6") << 3 << "Text6" << R::EditableText
                                 << "Alfa, longitudine dell'osservatore in gradi";
    QTest::newRow("Form3 Text7") << 3 << "Text7" << R::EditableText
                                 << "Beta, latitudine dell'osservatore in gradi";
    QTest::newRow("Form3 OLE1") << 3 << "OLE1" << R::Document
                                << "Note sui valori prospettici e sulle costanti";
    QTest::newRow("Form4 Command1") << 4 << "Command1" << R::Button << "RIPRENDI";
    QTest::newRow("Form4 Command2") << 4 << "Command2" << R::Button << "Cancella e riprendi";
    QTest::newRow("Form4 Command3") << 4 << "Command3" << R::Button << "ESCI";
    // The drawings are found by object name like any control. Their name stays this one word; what
    // is drawn is told in the description, which other tests check.
    QTest::newRow("Form2 drawing") << 2 << "Drawing" << R::Graphic << "Disegno";
    QTest::newRow("Form4 drawing") << 4 << "Drawing" << R::Graphic << "Disegno";
}

void ScreenReaderTest::everyFocusableControlIsNamed() {
    QFETCH(int, screen);
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    reachForm4();
    // Filled only after reachForm4(), when all four screens exist.
    forms::Screen* screens[] = {&shell->form1(), shell->existingForm2(), shell->existingForm3(),
                                shell->existingForm4()};
    forms::Screen* s = screens[screen - 1];
    // The search goes through all levels, so a control inside a frame is found as well.
    auto* widget = s->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QAccessibleInterface* iface = accessible(widget);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // The screen reader reaches it from its window.
    QAccessibleInterface* window = iface->parent();
    // Climbs until it meets the screen, an interface without an object, or the end of the chain.
    // Only the first passes the check below; a control that hangs under some other window climbs
    // past it to the application, whose parent is null, and fails.
    while (window != nullptr && window->object() != s && window->object() != nullptr) {
        window = window->parent();
    }
    QVERIFY(window != nullptr && window->object() == s);
    QCOMPARE(window->text(QAccessible::Name), s->Name());
    // And nothing that takes the focus is left without a name.
    for (QWidget* other : s->findChildren<QWidget*>()) {
        if (other->focusPolicy() == Qt::NoFocus) continue;
        // Trimmed, so a name made of blanks counts as no name.
        QVERIFY2(!accessible(other)->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(other->objectName()));
        // simplified() strips the ends and turns each run of white space, line breaks included,
        // into one blank. A name equal to its simplified form has no line break left over from a
        // caption set on several lines.
        QCOMPARE(accessible(other)->text(QAccessible::Name),
                 accessible(other)->text(QAccessible::Name).simplified());
    }
}

void ScreenReaderTest::noNameSpellsASign_data() {
    QTest::addColumn<int>("screen");
    // Rows 1 to 4 are the forms; row 5 is the explorer window, which the test has to open from
    // Form4 first.
    QTest::newRow("Form1") << 1;
    QTest::newRow("Form2") << 2;
    QTest::newRow("Form3") << 3;
    QTest::newRow("Form4") << 4;
    QTest::newRow("Esplora") << 5;
}

namespace {

// Everything a screen reader is given to say of an object and of what lies in it, menus and
// lists included: names, descriptions, values and texts.
void collectSaid(QAccessibleInterface* iface, QStringList& said, int depth = 0) {
    // The depth limit ends the walk even if the tree should loop back on itself: the root is depth
    // 0, and nothing below depth 32 is read.
    if (iface == nullptr || !iface->isValid() || depth > 32) return;
    // The object's name goes before each text only to make a failure readable. Items without an
    // object, such as entries of a list, get an empty one, and the line then starts with the
    // colon.
    const QString who = iface->object() != nullptr ? iface->object()->objectName() : QString();
    for (const QAccessible::Text t :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
        const QString text = iface->text(t);
        if (!text.isEmpty()) said << who + QStringLiteral(": ") + text;
    }
    // Only some interfaces hold running text; for the others this is null. Such text is collected
    // whole, besides the name, description and value.
    if (QAccessibleTextInterface* text = iface->textInterface()) {
        said << who + QStringLiteral(": ") + text->text(0, text->characterCount());
    }
    for (int i = 0; i < iface->childCount(); ++i) collectSaid(iface->child(i), said, depth + 1);
}

}  // namespace

void ScreenReaderTest::noNameSpellsASign() {
    QFETCH(int, screen);
    reachForm4();
    const bool explorer = screen == 5;
    if (explorer) {
        shell->existingForm4()->ExploreAction->trigger();
        QVERIFY(shell->existingExplorer() != nullptr);
        // With the radii 30 and 2, an angle of 12 gives 12 x 30 / 2 = 180, the result looked for
        // in the sentence at the end.
        shell->existingExplorer()->SetTheta(12);
    }
    // The last entry is used in row 5 alone, after the window has been opened.
    QWidget* windows[] = {&shell->form1(), shell->existingForm2(), shell->existingForm3(),
                          shell->existingForm4(), shell->existingExplorer()};
    // A screen reader reads these signs aloud by their names ("trattino", "barra", "due punti",
    // "punto e virgola", "aperta parentesi"), or not at all, whatever a control shows.
    const QString signs = QStringLiteral(";:/()-\u2013=+θβ\u2081°·«»◀▶");
    QStringList said;
    // Two passes: first down the accessibility tree, then over every descendant widget directly,
    // so that a control the tree does not list is checked too. Texts collected twice do no harm,
    // and an empty one holds no sign.
    collectSaid(accessible(windows[screen - 1]), said);
    for (QWidget* control : windows[screen - 1]->findChildren<QWidget*>()) {
        QAccessibleInterface* iface = accessible(control);
        for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description}) {
            said << control->objectName() + QStringLiteral(": ") + iface->text(t);
        }
    }
    // Said with the numbers, R and r would be heard alike.
    const QRegularExpression radius(QStringLiteral("\\b[Rr]\\b"));
    for (const QString& text : said) {
        // Cuts off the object's name at the first colon and blank, since that colon is itself
        // among the signs: "Text1: erre grande" leaves "erre grande". A colon further on, in the
        // text proper, is still caught.
        const QString words = text.mid(text.indexOf(QStringLiteral(": ")) + 2);
        for (const QChar sign : signs) QVERIFY2(!words.contains(sign), qPrintable(text));
        // Matches the letter only when it stands alone: "R 30" fails, "erre grande 30" passes.
        QVERIFY2(!words.contains(radius), qPrintable(text));
    }
    if (explorer) {
        // And told apart.
        const QString all = said.join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("erre grande 30, erre piccola 2")));
        QVERIFY(
            all.contains(QStringLiteral("Beta uno uguale theta per erre grande fratto erre "
                                        "piccola uguale 180 gradi")));
    }
}

void ScreenReaderTest::boxesAreLabelled_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    // As the labels are spoken: the radii told apart, no sign read aloud.
    QTest::newRow("R") << "Text1"
                       << "Parametro erre grande";
    QTest::newRow("r") << "Text2"
                       << "Parametro erre piccola";
    QTest::newRow("alfa") << "Text6"
                          << "Angolo alfa in gradi, longitudine dell'osservatore";
    QTest::newRow("beta") << "Text7"
                          << "Angolo beta in gradi, latitudine dell'osservatore";
}

void ScreenReaderTest::boxesAreLabelled() {
    QFETCH(QString, box);
    QFETCH(QString, label);
    // form3() gives the screen without the walk through the buttons, which the labels do not need.
    Form3& form3 = shell->form3();
    QAccessibleInterface* iface = accessible(form3.findChild<QWidget*>(box));
    // Its own label; a box in the frame is labelled by the frame's caption as well.
    QStringList labels;
    // The filter keeps only the relations in which the other object labels this box.
    for (const auto& [other, relation] : iface->relations(QAccessible::Label)) {
        labels << other->text(QAccessible::Name);
    }
    QVERIFY2(labels.contains(label), qPrintable(labels.join('|')));
}

void ScreenReaderTest::documentsAreRead_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<documents::Document>("document");
    QTest::addColumn<QString>("formula");
    QTest::newRow("intro") << 1 << documents::Document::Intro
                           << QStringLiteral(
                                  "erre piccola per beta uno uguale erre grande per beta");
    QTest::newRow("parameters") << 3 << documents::Document::Parameters
                                << QStringLiteral("Essi sono 45 e 45.");
}

void ScreenReaderTest::documentsAreRead() {
    QFETCH(int, screen);
    QFETCH(documents::Document, document);
    QFETCH(QString, formula);
    // The data has rows for screens 1 and 3 only, so whatever is not 1 means Form3.
    forms::DocumentContainer* container = screen == 1 ? shell->form1().OLE1 : shell->form3().OLE1;
    QAccessibleInterface* iface = accessible(container);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text != nullptr);
    const QString all = text->text(0, text->characterCount());
    QCOMPARE(all, documents::AccessibleText(document));
    // The comparison above takes its expected text from the program itself; this phrase is written
    // out in the test, so a change to the document's wording or reading shows here even when both
    // sides above change together.
    QVERIFY(all.contains(formula));
    QCOMPARE(iface->text(QAccessible::Description), all);
}

void ScreenReaderTest::calibrationDrawingTellsTheRatio() {
    shell->form1().Command1->click();
    Form2& form2 = *shell->existingForm2();
    // The ratio before any step. The drawing is described as soon as the screen is reached.
    QCOMPARE(description(form2), QStringLiteral("Assi e circonferenza rossa da calibrare, rapporto "
                                                "verticale su orizzontale 0,51"));
    form2.HScroll1->setFocus();
    form2.HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The blank before the number makes it match whole: 10,55 would not pass.
    QVERIFY(description(form2).endsWith(QStringLiteral(" 0,55")));
    // A step must not hand the focus to another control. No focus widget at all is accepted,
    // because Qt reports none while no window of the program is active, and this test does not
    // wait for one.
    QVERIFY(form2.HScroll1->hasFocus() || QApplication::focusWidget() == nullptr);
    // The instruction is read with the scroll bar it speaks of.
    QCOMPARE(
        accessible(form2.HScroll1)->text(QAccessible::Description),
        QStringLiteral(
            "KLICCARE sulla barra di scorrimento fino a che la figura risulti una CIRCONFERENZA"));
}

void ScreenReaderTest::drawingTellsTheCurvesSinceTheLastErase() {
    reachForm4();
    Form3& form3 = *shell->existingForm3();
    Form4& form4 = *shell->existingForm4();
    QVERIFY(description(form4).endsWith(
        QStringLiteral("Curva 1, blu, erre grande 30, erre piccola 2, alfa 45, beta 45")));
    // Going back this way keeps the drawing, so the next curve is added to it as number 2.
    form4.Command1->click();  // RIPRENDI
    form3.Text1->setText(QStringLiteral("25,5"));
    form3.Command2->click();
    // Looked for anywhere, since the first curve is no longer the last thing said; the second must
    // close the description.
    QVERIFY(description(form4).contains(
        QStringLiteral("Curva 1, blu, erre grande 30, erre piccola 2, alfa 45, beta 45")));
    QVERIFY(description(form4).endsWith(
        QStringLiteral("Curva 2, verde, erre grande 25,5, erre piccola 2, alfa 45, beta 45")));
    // Erasing starts the count again at 1 but not the colours: after blue and green the new curve
    // is cyan. The radius box keeps its 25,5.
    form4.Command2->click();  // Cancella e riprendi
    form3.Command2->click();
    QVERIFY(!description(form4).contains(QStringLiteral("Curva 2")));
    QVERIFY(description(form4).endsWith(
        QStringLiteral("Curva 1, ciano, erre grande 25,5, erre piccola 2, alfa 45, beta 45")));
}

void ScreenReaderTest::newsIsToldOnTheScreenInFront_data() {
    // Selects the steps by exact comparison. "avanti" is compared with nothing: for a screen above
    // 2 the common walk already draws the curve.
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("news");
    QTest::newRow("a curve drawn")
        << "avanti" << 4 << "Curva 1, blu, erre grande 30, erre piccola 2, alfa 45, beta 45";
    QTest::newRow("the drawing erased") << "erase" << 3 << "Disegno cancellato";
    QTest::newRow("a box that holds no number")
        << "wrong R" << 3 << "Parametro erre grande non valido, casella vuota";
    QTest::newRow("a step of the ratio") << "right" << 2 << "rapporto 0,55";
    QTest::newRow("a step past the minimum") << "left" << 2 << "Nessun cambiamento, rapporto 0,51";
    // One step up from 0,51 gives 0,55, and one step back gives 0,53, not the starting value.
    QTest::newRow("a step back to the minimum") << "right left" << 2 << "rapporto 0,53";
}

void ScreenReaderTest::newsIsToldOnTheScreenInFront() {
    QFETCH(QString, what);
    QFETCH(int, screen);
    QFETCH(QString, news);
    shell->form1().Command1->click();
    Form2& form2 = *shell->existingForm2();
    QVERIFY(QTest::qWaitForWindowActive(&form2));
    const auto key = [&](Qt::Key k) { QTest::keyClick(form2.HScroll1, k); };
    if (what == QLatin1String("right")) key(Qt::Key_Right);
    if (what == QLatin1String("left")) key(Qt::Key_Left);
    if (what == QLatin1String("right left")) {
        key(Qt::Key_Right);
        // The first piece of news has to be out before the second key, or the test could not tell
        // that both steps were told. News may come after the key's handling, hence the wait.
        QTRY_COMPARE(form2.LastAnnouncement(), QStringLiteral("rapporto 0,55"));
        key(Qt::Key_Left);
    }
    if (screen > 2) {
        form2.HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        form2.Command1->click();
        Form3& form3 = *shell->existingForm3();
        if (what == QLatin1String("wrong R")) form3.Text1->setText(QStringLiteral("abc"));
        // With "abc" in the box the click leads to no drawing: the news is expected here on Form3.
        form3.Command2->click();
        if (what == QLatin1String("erase")) {
            Form4& form4 = *shell->existingForm4();
            // Waits for the news of the curve before erasing, so that the two announcements stay
            // apart. The erasure is then told on Form3, the screen the button returns to.
            QTRY_VERIFY(!form4.LastAnnouncement().isEmpty());
            form4.Command2->click();
        }
    }
    forms::Screen* screens[] = {&shell->form1(), shell->existingForm2(), shell->existingForm3(),
                                shell->existingForm4()};
    forms::Screen& told = *screens[screen - 1];
    QTRY_COMPARE(told.LastAnnouncement(), news);
    // Told once, as a notification that a screen reader speaks as it is shown.
    auto* notice = told.findChild<forms::Announcement*>();
    QVERIFY(notice != nullptr && notice->isVisible());
    QCOMPARE(accessible(notice)->role(), QAccessible::Notification);
    QCOMPARE(accessible(notice)->text(QAccessible::Name), news);
}

void ScreenReaderTest::wrongBoxIsToldNotValidUntilTheScreenComesBack() {
    reachForm4();
    Form3& form3 = *shell->existingForm3();
    shell->existingForm4()->Command1->click();  // RIPRENDI
    form3.Text2->setText(QStringLiteral("x"));
    form3.Command2->click();
    // Held through the whole test, as the box itself lives on; each call to text() asks for the
    // present state.
    QAccessibleInterface* box = accessible(form3.Text2);
    // The text typed was "x", yet the message speaks of an empty box, as it does for "abc" in the
    // news test.
    QCOMPARE(box->text(QAccessible::Description),
             QStringLiteral("Parametro erre piccola non valido, casella vuota"));
    // Corrected, it is still red, and not yet valid, but no longer empty.
    form3.Text2->setText(QStringLiteral("3"));
    QCOMPARE(box->text(QAccessible::Description),
             QStringLiteral("Parametro erre piccola non valido"));
    // The boxes read before it were valid.
    QCOMPARE(accessible(form3.Text1)->text(QAccessible::Description), QString());
    // Typing a valid number is not enough to clear the message. It takes this click, which accepts
    // the 3, and the return from Form4; the text is checked after both.
    form3.Command2->click();
    shell->existingForm4()->Command1->click();
    QCOMPARE(box->text(QAccessible::Description), QString());
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ConfigureApplication(app);
    // Made after ConfigureApplication(), so the locale it remembers is the one the configured
    // program runs with.
    ScreenReaderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen_reader.moc"
