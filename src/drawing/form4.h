#pragma once

#include <QStringList>

#include "calibration/form2.h"
#include "drawing/cycloid.h"
#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"
#include "parameters/form3.h"

// The drawing screen: every time it becomes active it draws the whole figure, with the current
// parameters and ratio, over what it already shows.
class Form4 : public forms::Screen, public Cycloid {
    Q_OBJECT
public:
    Form4(forms::Runtime& runtime, Form2& form2, Form3& form3, forms::ScreenHandle showForm3);

    forms::CommandButton* Command1;  // RIPRENDI
    forms::CommandButton* Command2;  // Cancella e riprendi
    forms::CommandButton* Command3;  // ESCI

    void Form_Activate() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

private:
    // What the drawing shows since it was last erased, for the screen reader.
    void describeDrawing();
    QStringList figures_;
    const std::int16_t& colour_;
    forms::ScreenHandle showForm3_;
};
