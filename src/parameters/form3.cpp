#include "form3.h"

Form3::Form3(forms::ScreenHandle form4)
    : forms::Screen(QStringLiteral("Form3"), 13410, 8925, State::Maximised, false),
      form4_(std::move(form4)) {}

void Form3::Form_Activate() {}
void Form3::Command1_Click() { forms::EndProgram(); }
void Form3::Command2_Click() { forms::ShowScreen(form4_); }
