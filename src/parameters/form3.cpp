#include "form3.h"

#include <limits>

#include "documents/documents.h"
#include "forms_runtime/numbers.h"

namespace {

const QColor kWhite(255, 255, 255);
// Marks a box whose text was refused, and also colours the heading.
const QColor kRed(255, 0, 0);

// What a screen reader calls the values: R and r sound the same, and the parentheses and dashes
// of the labels would be read aloud.
const QString kSpokenR = QStringLiteral("Parametro erre grande");
const QString kSpokenr = QStringLiteral("Parametro erre piccola");
const QString kSpokenAlfa = QStringLiteral("Angolo alfa");
const QString kSpokenBeta = QStringLiteral("Angolo beta");

// A text box with no length limit, whose label names it to screen readers, as the label is
// spoken; the box's own name says what the value is.
forms::TextBox* parameterBox(const QString& text, forms::Label& label, const QString& spokenLabel,
                             const QString& name, QWidget* parent) {
    auto* box = new forms::TextBox(text, parent);
    box->setMaxLength(std::numeric_limits<int>::max());
    label.setBuddy(box);
    label.setAccessibleName(spokenLabel);
    box->setAccessibleName(name);
    return box;
}

}  // namespace

Form3::Form3(forms::Runtime& runtime, forms::ScreenHandle form4)
    : forms::Screen(runtime, QStringLiteral("Form3"), 13410, 8925, State::Maximised, Drawing::None),
      form4_(std::move(form4)) {
    // The user comes back here after each drawing: what the window shows stays while the
    // drawing screen covers it.
    SetWhenCovered(WhenCovered::Kept);
    Label1 = Place(new forms::Label(QStringLiteral("IMPOSTARE I VALORI DELLE COSTANTI"), this),
                   6720, 360, 6135, 375);
    Label1->setFont(forms::SansSerifFont(13.5, true));
    Label1->SetForeColor(kRed);

    Label2 = Place(new forms::Label(QStringLiteral("Parametro (R)"), this), 8160, 1320, 1575, 375);
    Label2->setFont(forms::SansSerifFont(12.0));
    Text1 =
        Place(parameterBox(QStringLiteral("30"), *Label2, kSpokenR,
                           QStringLiteral("Erre grande, raggio della circonferenza base"), this),
              10320, 1320, 735, 495);

    Label3 = Place(new forms::Label(QStringLiteral("Parametro (r)"), this), 8160, 2280, 1695, 375);
    Label3->setFont(forms::SansSerifFont(12.0));
    Text2 = Place(
        parameterBox(QStringLiteral("2"), *Label3, kSpokenr,
                     QStringLiteral("Erre piccola, raggio della circonferenza che rotola"), this),
        10320, 2160, 735, 495);

    Frame1 = Place(new forms::Frame(QStringLiteral("Valori PROSPETTICI solo ASSONOMETRICI"), this),
                   360, 1440, 4455, 2655);
    Label8 = Place(new forms::Label(QStringLiteral("Angolo (alfa) in gradi- longitudine "
                                                   "dell'osservatore "),
                                    Frame1),
                   480, 600, 2055, 495);
    Text6 =
        Place(parameterBox(QStringLiteral("45"), *Label8,
                           QStringLiteral("Angolo alfa in gradi, longitudine dell'osservatore"),
                           QStringLiteral("Alfa, longitudine dell'osservatore in gradi"), Frame1),
              3240, 600, 615, 495);
    Label9 = Place(new forms::Label(QStringLiteral("Angolo (beta) in gradi- latitudine "
                                                   "dell'osservatore"),
                                    Frame1),
                   480, 1440, 2055, 495);
    Text7 =
        Place(parameterBox(QStringLiteral("45"), *Label9,
                           QStringLiteral("Angolo beta in gradi, latitudine dell'osservatore"),
                           QStringLiteral("Beta, latitudine dell'osservatore in gradi"), Frame1),
              3240, 1440, 615, 495);

    Command1 = Place(new forms::CommandButton(QStringLiteral("ESCI"), this), 6120, 4560, 1935, 735);
    Command2 = Place(
        new forms::CommandButton(QStringLiteral("         AVANTI           (attendere)"), this),
        9000, 4560, 1935, 735);
    // Heard as words: a screen reader reads the parentheses aloud.
    Command2->setAccessibleName(QStringLiteral("AVANTI, attendere"));
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);

    OLE1 = Place(new forms::DocumentContainer(this), 330, 5850, 10815, 2175);
    OLE1->setAccessibleName(QStringLiteral("Note sui valori prospettici e sulle costanti"));
    OLE1->SetDocument([](QPainter& p) { documents::Paint(documents::Document::Parameters, p); },
                      documents::AccessibleText(documents::Document::Parameters));

    const std::initializer_list<std::pair<QWidget*, const char*>> names = {
        {Label1, "Label1"}, {Label2, "Label2"}, {Text1, "Text1"},       {Label3, "Label3"},
        {Text2, "Text2"},   {Frame1, "Frame1"}, {Label8, "Label8"},     {Text6, "Text6"},
        {Label9, "Label9"}, {Text7, "Text7"},   {Command1, "Command1"}, {Command2, "Command2"},
        {OLE1, "OLE1"}};
    for (const auto& [control, name] : names) control->setObjectName(QString::fromLatin1(name));

    SetTabOrder({Text1, Text2, Command2, Command1, Text6, Text7, OLE1});
}

void Form3::Form_Activate() {
    for (forms::TextBox* box : {Text1, Text2, Text6, Text7}) {
        box->SetBackColor(kWhite);
        box->SetValidity(forms::TextBox::Validity::Valid);
    }
}

void Form3::Command1_Click() { EndProgram(); }

void Form3::Command2_Click() {
    LeggiText1();
    if (!PQ) return;
    LeggiText2();
    if (!PM) return;
    LeggiText6();
    if (!AA) return;
    LeggiText7();
    if (!AB) return;
    // Every drawing advances the index by one before it uses it: the curves take colours 1 to 7.
    if (Miocolor < 0) Miocolor = 0;
    if (Miocolor > 6) Miocolor = 0;
    if (*PM == 0.0) {
        // Heard without the parentheses, r told from R.
        ShowMessage(QStringLiteral("Parametro(r) non può essere 0"),
                    QStringLiteral("Parametro erre piccola non può essere 0"));
        return;
    }
    ShowScreen(form4_);
}

void Form3::LeggiText1() {
    readBox(*Text1, PQ, QStringLiteral("Parametro q non è un numero"), kSpokenR);
}
void Form3::LeggiText2() {
    readBox(*Text2, PM, QStringLiteral("Parametro m non è un numero"), kSpokenr);
}
void Form3::LeggiText6() {
    readBox(*Text6, AA, QStringLiteral("Angolo alfa non è un numero"), kSpokenAlfa);
}
void Form3::LeggiText7() {
    readBox(*Text7, AB, QStringLiteral("Angolo beta non è un numero"), kSpokenBeta);
}

void Form3::readBox(forms::TextBox& box, ParameterValue& field, const QString& message,
                    const QString& spokenName) {
    if (const std::optional<double> value = forms::ReadNumber(box.text())) {
        field = value;
        return;
    }
    // The wrong text stays in the box until the user has read the message.
    ShowMessage(message);
    box.setText(QString());
    box.SetBackColor(kRed);
    field.reset();
    // A screen reader hears which box is wrong, now and whenever the box has the focus.
    box.SetValidity(forms::TextBox::Validity::Invalid, spokenName);
    Announce(box.SpokenState());
}
