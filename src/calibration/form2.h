#pragma once

#include <limits>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"

// The aspect-ratio calibration screen.
class Form2 : public forms::Screen {
    Q_OBJECT
public:
    explicit Form2(forms::ScreenHandle form3);

    // Public fields. Incr holds no value (NaN) until the first activation.
    float P1 = 0.0F;
    double Incr = std::numeric_limits<double>::quiet_NaN();
    float CX = 0.0F;
    float CY = 0.0F;
    double XR = 0.0;
    double YR = 0.0;

    void TRACCIA();
    void COORDINATE();

    void Command1_Click();
    void Command3_Click();
    void Form_Activate() override;
    void HScroll1_Change();

private:
    forms::ScreenHandle form3_;
};
