#include <QApplication>
#include <QLocale>
#include <QTest>
#include <array>
#include <functional>
#include <memory>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"
#include "parameters/form3.h"

namespace {

// The background of a box that is not marked as wrong.
const QColor kWhite(255, 255, 255);
// Marks a box whose text was not a number, and is also the text colour of the heading Label1.
const QColor kRed(255, 0, 0);

// Stands for the drawing screen: counts how often AVANTI shows it.
class DrawingStandIn : public forms::Screen {
    Q_OBJECT
public:
    explicit DrawingStandIn(forms::Runtime& runtime)
        : forms::Screen(runtime, QStringLiteral("Form4"), 10605, 6780, State::Normal,
                        Drawing::None) {}
    void Form_Activate() override {
        // Counted before the hook runs, so a hook sees its own activation included.
        ++activations;
        // Calling an empty std::function throws, and most tests set no hook.
        if (onActivate) onActivate();
    }
    int activations = 0;
    std::function<void()> onActivate;
};

// 1,048,576 letters, to show that a very long text is refused like a short one.
const QString kMegabyte = QString(1 << 20, QLatin1Char('x'));

}  // namespace

// Holds the form under test and the recorders around it. Qt runs init() and cleanup() around every
// test function and every data row, so each row starts with the initial texts, empty fields and a
// count of zero. The runtime is a member and outlives all those forms.
class Form3Test : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void windowAndTabOrder();
    void wrongBoxIsReported_data();
    void wrongBoxIsReported();
    void numbersAreStored_data();
    void numbersAreStored();
    void correctedBoxStaysRedUntilActivation();
    void colourIndexIsBroughtIntoRange_data();
    void colourIndexIsBroughtIntoRange();
    void zeroRIsRefused_data();
    void zeroRIsRefused();
    void esciEndsWithoutReading();

private:
    // The boxes and their fields in the order AVANTI reads them.
    forms::TextBox* box(int i) const {
        // The index must be 0 to 3, as operator[] does not check it. This order has to match
        // field() and the message list in wrongBoxIsReported().
        return std::array{form->Text1, form->Text2, form->Text6, form->Text7}[i];
    }
    ParameterValue& field(int i) const {
        // The array holds pointers because it cannot hold references. The result refers into the
        // form and is valid until cleanup() destroys it.
        return *std::array{&form->PQ, &form->PM, &form->AA, &form->AB}[i];
    }

    // Taken when the test object is made, before a test changes the default locale, so cleanup()
    // can put it back.
    const QLocale systemLocale;
    QStringList messages;
    // What a test does while a message is shown, after noting it.
    std::function<void(const QString&)> duringMessage;
    // How often the form asked for the program to end. The callback below only counts, so the test
    // goes on after ESCI.
    int ends = 0;
    // The callbacks use the members above through this. The text is noted before duringMessage
    // runs, and the callback returns without waiting for a user, so AVANTI carries on at once.
    forms::Runtime runtime{{[this](const QString& text) {
                                messages << text;
                                if (duringMessage) duringMessage(text);
                            },
                            [this] { ++ends; }}};
    std::unique_ptr<DrawingStandIn> form4;
    std::unique_ptr<Form3> form;
};

void Form3Test::init() {
    form4 = std::make_unique<DrawingStandIn>(runtime);
    form = std::make_unique<Form3>(
        runtime, forms::ScreenHandle([this]() -> forms::Screen& { return *form4; }));
    // The recorders live as long as the test object, so what an earlier row left in them is
    // dropped here, together with a hook that may refer to that row's locals.
    messages.clear();
    duringMessage = {};
    ends = 0;
}

void Form3Test::cleanup() {
    // The form goes first, because its handle leads to form4.
    form.reset();
    form4.reset();
    // Also runs after a failed row, so a locale set by one row does not reach the next.
    QLocale::setDefault(systemLocale);
}

// Each row is named after the object name of its control, which controls() uses to find it.
// Positions count from the parent's corner, so the rows in Frame1 are relative to the frame and
// not to the form.
void Form3Test::controls_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("points");  // 0: the screen's default font
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("accessibleName");

    const QString form3 = QStringLiteral("Form3");
    const QString frame = QStringLiteral("Frame1");
    QTest::newRow("Label1") << form3 << QRect(6720, 360, 6135, 375)
                            << "IMPOSTARE I VALORI DELLE COSTANTI" << 13.5 << true
                            << "IMPOSTARE I VALORI DELLE COSTANTI";
    QTest::newRow("Label2") << form3 << QRect(8160, 1320, 1575, 375) << "Parametro (R)" << 12.0
                            << false << "Parametro erre grande";
    QTest::newRow("Text1") << form3 << QRect(10320, 1320, 735, 495) << "30" << 0.0 << false
                           << "Erre grande, raggio della circonferenza base";
    QTest::newRow("Label3") << form3 << QRect(8160, 2280, 1695, 375) << "Parametro (r)" << 12.0
                            << false << "Parametro erre piccola";
    QTest::newRow("Text2") << form3 << QRect(10320, 2160, 735, 495) << "2" << 0.0 << false
                           << "Erre piccola, raggio della circonferenza che rotola";
    QTest::newRow("Frame1") << form3 << QRect(360, 1440, 4455, 2655)
                            << "Valori PROSPETTICI solo ASSONOMETRICI" << 0.0 << false << "";
    QTest::newRow("Label8") << frame << QRect(480, 600, 2055, 495)
                            << "Angolo (alfa) in gradi- longitudine dell'osservatore " << 0.0
                            << false << "Angolo alfa in gradi, longitudine dell'osservatore";
    QTest::newRow("Text6") << frame << QRect(3240, 600, 615, 495) << "45" << 0.0 << false
                           << "Alfa, longitudine dell'osservatore in gradi";
    QTest::newRow("Label9") << frame << QRect(480, 1440, 2055, 495)
                            << "Angolo (beta) in gradi- latitudine dell'osservatore" << 0.0 << false
                            << "Angolo beta in gradi, latitudine dell'osservatore";
    QTest::newRow("Text7") << frame << QRect(3240, 1440, 615, 495) << "45" << 0.0 << false
                           << "Beta, latitudine dell'osservatore in gradi";
    QTest::newRow("Command1") << form3 << QRect(6120, 4560, 1935, 735) << "ESCI" << 0.0 << false
                              << "ESCI";
    // The caption keeps its runs of blanks exactly, while the accessible name says the same
    // without them.
    QTest::newRow("Command2") << form3 << QRect(9000, 4560, 1935, 735)
                              << "         AVANTI           (attendere)" << 0.0 << false
                              << "AVANTI, attendere";
    QTest::newRow("OLE1") << form3 << QRect(330, 5850, 10815, 2175) << "" << 0.0 << false
                          << "Note sui valori prospettici e sulle costanti";
}

void Form3Test::controls() {
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QString, accessibleName);

    // The search goes through all levels of children, so it finds the controls inside Frame1 too.
    // The parent is therefore checked separately.
    auto* control = form->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // The expected rectangle goes through the form's own conversion from twips, so the check holds
    // at whatever scale that uses.
    QCOMPARE(control->geometry(),
             form->TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));

    // None of the four classes below derives from another, so at most one cast succeeds. A control
    // that is none of them leaves this empty.
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) shown = edit->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        shown = button->text();
        QVERIFY(!button->isDefault());
        // In a dialog, autoDefault lets a button with the focus become the default one that Enter
        // presses, so both flags have to be off.
        QVERIFY(!button->autoDefault());
    }
    if (auto* frame = qobject_cast<QGroupBox*>(control)) shown = frame->title();
    QCOMPARE(shown, caption);

    const QFont expectedFont =
        points > 0 ? forms::SansSerifFont(points, bold) : forms::DefaultFont();
    QCOMPARE(control->font().family(), expectedFont.family());
    QCOMPARE(control->font().pointSizeF(), expectedFont.pointSizeF());
    QCOMPARE(control->font().bold(), expectedFont.bold());
    QCOMPARE(control->accessibleName(), accessibleName);
}

void Form3Test::windowAndTabOrder() {
    QCOMPARE(form->Label1->palette().color(QPalette::WindowText), kRed);
    QVERIFY(form->OLE1->HasDocument());
    // Compares the designed size, since the window itself is maximized once it is shown.
    QCOMPARE(form->DesignedClientSize(), form->TwipsRect(0, 0, 13410, 8925).size());

    runtime.ShowScreen(*form);
    // A widget gets the keyboard focus only in an active window, so this wait has to come before
    // the checks on the focus.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(form->windowTitle(), QStringLiteral("Form3"));
    QVERIFY(form->isMaximized());
    QTRY_VERIFY(form->Text1->hasFocus());
    QStringList visited;
    // The name is noted before each Tab. Seven controls take the focus, so the eighth name shows
    // that the order wraps round to Text1.
    for (int i = 0; i < 8; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QStringList expected = {"Text1", "Text2", "Command2", "Command1",
                                  "Text6", "Text7", "OLE1",     "Text1"};
    QCOMPARE(visited, expected);
}

void Form3Test::wrongBoxIsReported_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("wrong");  // which box, in reading order

    const QString en = QStringLiteral("en_US");
    const QString it = QStringLiteral("it_IT");
    // Some of these would pass a more lenient reader: "1.000" is a grouped thousand in Italian,
    // and "inf" and "nan" are spellings a double can be read from. "2,5" and "2.5" each appear
    // under the locale whose decimal mark is the other one, and 1e400 is beyond the double range
    // of about 1.8e308.
    const QList<std::pair<QString, QString>> texts = {
        {en, ""},
        {en, "abc"},
        {en, "   "},
        {en, "+"},
        {en, "-"},
        {en, "1e"},
        {en, "e5"},
        {en, "30abc"},
        {en, "0x1E"},
        {en, "inf"},
        {en, "-inf"},
        {en, "nan"},
        {en, "1e400"},
        {en, "-1e400"},
        {en, "2,5"},
        {it, "2.5"},
        {it, "1.000"},
        {it, "nan"},
        {en, QStringLiteral("三十")},
        {it, QStringLiteral("٣٠")},
        {en, QStringLiteral("Ω")},
        {en, kMegabyte},
        {en, QString(1 << 20, QLatin1Char('9'))},  // beyond the double range
        {en, QString(1 << 20, QLatin1Char(' '))},
    };
    for (int i = 0; i < texts.size(); ++i) {
        const auto& [locale, text] = texts[i];
        // Deals the texts out to the boxes in turn: the first goes to Text1, the fourth to Text7,
        // the fifth to Text1 again. A text added in the middle moves all later ones to another
        // box.
        const int wrong = i % 4;
        // Keeps the megabyte texts out of the row names, which then read "1048576 chars".
        const QString shown = text.size() > 20 ? QStringLiteral("%1 chars").arg(text.size()) : text;
        QTest::addRow("Text%d %s \"%s\"", std::array{1, 2, 6, 7}[wrong], qPrintable(locale),
                      qPrintable(shown))
            << locale << text << wrong;
    }
}

void Form3Test::wrongBoxIsReported() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(int, wrong);
    QLocale::setDefault(QLocale(locale));
    const std::array<QString, 4> messageOf = {QStringLiteral("Parametro q non è un numero"),
                                              QStringLiteral("Parametro m non è un numero"),
                                              QStringLiteral("Angolo alfa non è un numero"),
                                              QStringLiteral("Angolo beta non è un numero")};
    // Differ from the numbers in the boxes, so a field that was read can be told from one left
    // alone. With the third box wrong, the fields end as 30, 2, empty and -4.
    const std::array<double, 4> previous = {-1, -2, -3, -4};
    const std::array<double, 4> initial = {30, 2, 45, 45};
    for (int i = 0; i < 4; ++i) field(i) = previous[i];
    // A box after the wrong one would be reported too if it were read.
    for (int i = wrong + 1; i < 4; ++i) box(i)->setText(QStringLiteral("?"));
    box(wrong)->setText(text);
    // Outside the range of 0 to 6, so finding 9 again at the end shows that AVANTI stopped before
    // it adjusted the index.
    form->Miocolor = 9;

    bool textVisible = false;
    // While the message is up the wrong text is still in its box; the box is emptied only
    // afterwards. The hook refers to locals of this test, and init() drops it before the next one.
    duringMessage = [&](const QString&) { textVisible = box(wrong)->text() == text; };
    form->Command2_Click();

    QCOMPARE(messages, QStringList{messageOf[wrong]});
    QVERIFY(textVisible);
    QCOMPARE(box(wrong)->text(), QString());
    QCOMPARE(box(wrong)->BackColor(), kRed);
    // The field loses its previous value too, so no old number stands in for the wrong text.
    QVERIFY(!field(wrong).has_value());
    for (int i = 0; i < wrong; ++i) {
        QCOMPARE(field(i), ParameterValue(initial[i]));
        QCOMPARE(box(i)->BackColor(), kWhite);
    }
    for (int i = wrong + 1; i < 4; ++i) {
        QCOMPARE(field(i), ParameterValue(previous[i]));
        QCOMPARE(box(i)->text(), QStringLiteral("?"));
        QCOMPARE(box(i)->BackColor(), kWhite);
    }
    QCOMPARE(form->Miocolor, std::int16_t{9});
    QCOMPARE(form4->activations, 0);
}

void Form3Test::numbersAreStored_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("index");  // which box, in reading order
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    // Zero and negative numbers are accepted for R, and 1e-308 is kept although it is below the
    // smallest normal double, about 2.2e-308. The Italian rows use the comma as the decimal mark.
    QTest::newRow("R 1e308") << "en_US" << 0 << "1e308" << 1e308;
    QTest::newRow("R -1e308") << "en_US" << 0 << "-1e308" << -1e308;
    QTest::newRow("R 1e-308") << "en_US" << 0 << "1e-308" << 1e-308;
    QTest::newRow("R -0") << "en_US" << 0 << "-0" << 0.0;
    QTest::newRow("R 0") << "it_IT" << 0 << "0" << 0.0;
    QTest::newRow("R negative") << "it_IT" << 0 << "-30" << -30.0;
    QTest::newRow("r 2,5 it") << "it_IT" << 1 << "2,5" << 2.5;
    QTest::newRow("r 2.5 en") << "en_US" << 1 << "2.5" << 2.5;
    QTest::newRow("r negative") << "en_US" << 1 << "-2" << -2.0;
    // Blanks around a number are ignored, whereas a box of nothing but blanks is reported as
    // wrong.
    QTest::newRow("r blanks around") << "en_US" << 1 << " 7 " << 7.0;
    QTest::newRow("r leading zeros, a megabyte")
        << "en_US" << 1 << QString(1 << 20, QLatin1Char('0')) + QLatin1Char('1') << 1.0;
    QTest::newRow("alfa +720") << "en_US" << 2 << "+720" << 720.0;
    QTest::newRow("alfa 1,5e3 it") << "it_IT" << 2 << "1,5e3" << 1500.0;
    QTest::newRow("beta -90") << "en_US" << 3 << "-90" << -90.0;
    QTest::newRow("beta 1E-3") << "en_US" << 3 << "1E-3" << 0.001;
}

void Form3Test::numbersAreStored() {
    QFETCH(QString, locale);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(locale));
    // The other three boxes keep their initial whole numbers, which read the same in both locales,
    // so the outcome depends on this box alone.
    box(index)->setText(text);

    form->Command2_Click();

    QCOMPARE(messages, QStringList());
    QVERIFY(field(index).has_value());
    QCOMPARE(*field(index), value);
    // QVERIFY keeps a text of a million characters out of the failure message.
    QVERIFY(box(index)->text() == text);
    QCOMPARE(box(index)->BackColor(), kWhite);
    QCOMPARE(form4->activations, 1);
}

void Form3Test::correctedBoxStaysRedUntilActivation() {
    // This first press empties the box and turns it red. The steps below show that neither a
    // refused zero nor an accepted number takes the red away.
    form->Text2->setText(QStringLiteral("x"));
    form->Command2_Click();
    QCOMPARE(form->Text2->BackColor(), kRed);

    form->Text2->setText(QStringLiteral("0"));
    form->Command2_Click();
    // The list also holds the message about "x", so the latest one is checked.
    QCOMPARE(messages.last(), QStringLiteral("Parametro(r) non può essere 0"));
    QCOMPARE(form->Text2->BackColor(), kRed);

    form->Text2->setText(QStringLiteral("3"));
    form->Command2_Click();
    // A second press with the same texts shows the next screen again, so an accepted press leaves
    // the form ready for another.
    form->Command2_Click();
    QCOMPARE(form4->activations, 2);
    QCOMPARE(form->PM, ParameterValue(3));
    QCOMPARE(form->Text2->BackColor(), kRed);

    // Activating the form turns the boxes white again and leaves their texts alone, so the
    // corrected 3 is still there.
    runtime.ShowScreen(*form);
    QCOMPARE(runtime.ActiveScreen(), form.get());
    const QStringList texts = {"30", "3", "45", "45"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(box(i)->BackColor(), kWhite);
        QCOMPARE(box(i)->text(), texts[i]);
    }
}

void Form3Test::colourIndexIsBroughtIntoRange_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // 0 and 6 are the ends of the range and stay as they are. Whatever lies outside becomes 0: 7
    // does not drop to the nearest valid index, 6, and -1 does not wrap round to it.
    QTest::newRow("-32768") << -32768 << 0;
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("6") << 6 << 6;
    QTest::newRow("7") << 7 << 0;
    QTest::newRow("32767") << 32767 << 0;
}

void Form3Test::colourIndexIsBroughtIntoRange() {
    QFETCH(int, before);
    QFETCH(int, after);
    form->Miocolor = static_cast<std::int16_t>(before);
    // No row expects this value, so the test cannot pass if the hook never runs.
    int seen = -1000;
    // Reads the index from inside the activation, which shows that it is already in range when the
    // next screen starts.
    form4->onActivate = [&] { seen = form->Miocolor; };

    form->Command2_Click();

    QCOMPARE(form4->activations, 1);
    QCOMPARE(seen, after);
}

// The same zero in many spellings, with signs, exponents, blanks and a decimal comma: the number
// read decides, not the text. A negative zero compares equal to 0.
void Form3Test::zeroRIsRefused_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("en 0") << "en_US"
                          << "0";
    QTest::newRow("en -0") << "en_US"
                           << "-0";
    QTest::newRow("en +0") << "en_US"
                           << "+0";
    QTest::newRow("en 0.0") << "en_US"
                            << "0.0";
    QTest::newRow("en 0e5") << "en_US"
                            << "0e5";
    QTest::newRow("en blanks") << "en_US"
                               << " 0 ";
    QTest::newRow("en 000") << "en_US"
                            << "000";
    QTest::newRow("it 0,0") << "it_IT"
                            << "0,0";
    QTest::newRow("it -0,000e-3") << "it_IT"
                                  << "-0,000e-3";
}

void Form3Test::zeroRIsRefused() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    form->Text2->setText(text);
    // Just past the range, so that the hook can see whether it has become 0 by the time the
    // message is shown.
    form->Miocolor = 7;
    bool inRangeAtMessage = false;
    duringMessage = [&](const QString&) { inRangeAtMessage = form->Miocolor == 0; };

    form->Command2_Click();

    QCOMPARE(messages, QStringList{QStringLiteral("Parametro(r) non può essere 0")});
    QVERIFY(inRangeAtMessage);
    // Unlike a text that is not a number, a zero stays in its box, and the box is not turned red.
    QCOMPARE(form->Text2->text(), text);
    QCOMPARE(form->Text2->BackColor(), kWhite);
    // All four fields are filled, the two angles included, so the zero is refused only after every
    // box has been read. PM keeps the refused 0.
    QCOMPARE(form->PQ, ParameterValue(30));
    QCOMPARE(form->PM, ParameterValue(0));
    QCOMPARE(form->AA, ParameterValue(45));
    QCOMPARE(form->AB, ParameterValue(45));
    QCOMPARE(form4->activations, 0);
}

void Form3Test::esciEndsWithoutReading() {
    // Had ESCI read the boxes, the first one would have brought up a message and lost its text.
    for (int i = 0; i < 4; ++i) box(i)->setText(QStringLiteral("x"));

    // QTest sends the click straight to the button, so the form need not be shown first.
    QTest::mouseClick(form->Command1, Qt::LeftButton);

    QCOMPARE(ends, 1);
    QCOMPARE(messages, QStringList());
    for (int i = 0; i < 4; ++i) {
        // A new form has no values in its fields; they stay empty until AVANTI reads the boxes.
        QVERIFY(!field(i).has_value());
        QCOMPARE(box(i)->text(), QStringLiteral("x"));
    }
    QCOMPARE(form4->activations, 0);
}

// The form and its controls are widgets, which need the QApplication this macro creates.
QTEST_MAIN(Form3Test)
#include "tst_form3.moc"
