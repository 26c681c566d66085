#include "form4.h"

Form4::Form4(Form2& form2, Form3& form3, forms::ScreenHandle showForm3)
    : forms::Screen(QStringLiteral("Form4"), 10605, 6780, State::Maximised, true),
      form2_(form2),
      form3_(form3),
      showForm3_(std::move(showForm3)) {}

void Form4::Form_Activate() {}
void Form4::Command1_Click() { forms::ShowScreen(showForm3_); }
void Form4::Command2_Click() {
    DrawingSurface().ClearSurface();
    forms::ShowScreen(showForm3_);
}
void Form4::Command3_Click() { forms::EndProgram(); }
