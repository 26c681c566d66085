#include "form4.h"

Form4::Form4(forms::Runtime& runtime, Form2& form2, Form3& form3, forms::ScreenHandle showForm3)
    : forms::Screen(runtime, QStringLiteral("Form4"), 10605, 6780, State::Maximised,
                    Drawing::Surface),
      // The screen, and so its surface, is built before the figure that draws on it.
      Cycloid(DrawingSurface(),
              Sources{form2.Incr, form3.PQ, form3.PM, form3.AA, form3.AB, form3.Miocolor}),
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

void Form4::Form_Activate() { DrawFigure(); }

void Form4::Command1_Click() { ShowScreen(showForm3_); }

void Form4::Command2_Click() {
    DrawingSurface().ClearSurface();
    ShowScreen(showForm3_);
}

void Form4::Command3_Click() { EndProgram(); }
