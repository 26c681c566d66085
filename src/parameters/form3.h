#pragma once

#include <cstdint>
#include <optional>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"

// A parameter: a number, or no value (before the first read and after a failed one).
using ParameterValue = std::optional<double>;

// The parameter entry screen: R, r and the two viewing angles, checked before the drawing screen
// is shown.
class Form3 : public forms::Screen {
    Q_OBJECT
public:
    Form3(forms::Runtime& runtime, forms::ScreenHandle form4);

    // Public fields.
    ParameterValue PQ;  // R
    ParameterValue PM;  // r
    ParameterValue AA;  // alfa, degrees
    ParameterValue AB;  // beta, degrees
    std::int16_t Miocolor = 0;

    // Controls.
    forms::Label* Label1;
    forms::Label* Label2;
    forms::TextBox* Text1;
    forms::Label* Label3;
    forms::TextBox* Text2;
    forms::Frame* Frame1;
    forms::Label* Label8;
    forms::TextBox* Text6;
    forms::Label* Label9;
    forms::TextBox* Text7;
    forms::CommandButton* Command1;  // ESCI
    forms::CommandButton* Command2;  // AVANTI
    forms::DocumentContainer* OLE1;

    void Form_Activate() override;
    void Command1_Click();
    void Command2_Click();

    // Each reads one box into one field; a box that does not hold a number is reported, emptied
    // and turned red, and its field is left without a value.
    void LeggiText1();
    void LeggiText2();
    void LeggiText6();
    void LeggiText7();

private:
    void readBox(forms::TextBox& box, ParameterValue& field, const QString& message,
                 const QString& spokenName);

    forms::ScreenHandle form4_;
};
