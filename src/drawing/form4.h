#pragma once

#include "calibration/form2.h"
#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"
#include "parameters/form3.h"

// The drawing screen.
class Form4 : public forms::Screen {
    Q_OBJECT
public:
    Form4(Form2& form2, Form3& form3, forms::ScreenHandle showForm3);

    void Form_Activate() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

private:
    Form2& form2_;
    Form3& form3_;
    forms::ScreenHandle showForm3_;
};
