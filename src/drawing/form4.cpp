#include "form4.h"

#include "forms_runtime/numbers.h"

namespace {

// The Italian names of the palette's colours.
QString colourName(int index) {
    static const char* const names[] = {
        "nero",         "blu",          "verde",         "ciano",          "rosso",
        "magenta",      "marrone",      "grigio chiaro", "grigio scuro",   "blu chiaro",
        "verde chiaro", "ciano chiaro", "rosso chiaro",  "magenta chiaro", "giallo",
        "bianco"};
    return QString::fromLatin1(names[((index % 16) + 16) % 16]);
}

}  // namespace

Form4::Form4(forms::Runtime& runtime, Form2& form2, Form3& form3, forms::ScreenHandle showForm3)
    : forms::Screen(runtime, QStringLiteral("Form4"), 10605, 6780, State::Maximised,
                    Drawing::Surface),
      // The screen, and so its surface, is built before the figure that draws on it.
      Cycloid(DrawingSurface(),
              Sources{form2.Incr, form3.PQ, form3.PM, form3.AA, form3.AB, form3.Miocolor}),
      colour_(form3.Miocolor),
      showForm3_(std::move(showForm3)) {
    Command1 =
        Place(new forms::CommandButton(QStringLiteral("RIPRENDI"), this), 960, 720, 1695, 615);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = Place(new forms::CommandButton(QStringLiteral("Cancella e riprendi"), this), 3000,
                     720, 1695, 615);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = Place(new forms::CommandButton(QStringLiteral("ESCI"), this), 960, 1800, 1695, 615);
    Command3->setObjectName(QStringLiteral("Command3"));

    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);
    SetTabOrder({Command3, Command2, Command1});
}

void Form4::Form_Activate() {
    if (DrawFigure()) {
        figures_ << QStringLiteral("Curva %1, %2: R %3, r %4, alfa %5, beta %6")
                        .arg(figures_.size() + 1)
                        .arg(colourName(colour_), forms::NumberToText(R1), forms::NumberToText(R2),
                             forms::NumberToText(AA), forms::NumberToText(AB));
    }
    describeDrawing();
}

void Form4::describeDrawing() {
    DescribeDrawing(figures_.isEmpty() ? QStringLiteral("Nessuna curva disegnata")
                                       : QStringLiteral("Circonferenze base in nero. ") +
                                             figures_.join(QStringLiteral(". ")));
}

void Form4::Command1_Click() { ShowScreen(showForm3_); }

void Form4::Command2_Click() {
    DrawingSurface().ClearSurface();
    figures_.clear();
    describeDrawing();
    ShowScreen(showForm3_);
}

void Form4::Command3_Click() { EndProgram(); }
