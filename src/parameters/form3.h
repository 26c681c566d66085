#pragma once

#include <cstdint>
#include <optional>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"

// A parameter: a number, or no value (before the first read and after a failed one).
using ParameterValue = std::optional<double>;

// The parameter entry screen.
class Form3 : public forms::Screen {
    Q_OBJECT
public:
    explicit Form3(forms::ScreenHandle form4);

    // Public fields.
    ParameterValue PQ;  // R
    ParameterValue PM;  // r
    ParameterValue AA;  // alfa, degrees
    ParameterValue AB;  // beta, degrees
    std::int16_t Miocolor = 0;

    void Form_Activate() override;
    void Command1_Click();
    void Command2_Click();

private:
    forms::ScreenHandle form4_;
};
