#include "form2.h"

Form2::Form2(forms::ScreenHandle form3)
    : forms::Screen(QStringLiteral("Form2"), 9855, 6840, State::Maximised, true),
      form3_(std::move(form3)) {}

void Form2::TRACCIA() {}
void Form2::COORDINATE() {}
void Form2::Command1_Click() { forms::ShowScreen(form3_); }
void Form2::Command3_Click() { forms::EndProgram(); }
void Form2::Form_Activate() {}
void Form2::HScroll1_Change() {}
