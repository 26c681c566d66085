#pragma once

#include <limits>
#include <vector>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"

// The aspect-ratio calibration screen: the user moves the scroll bar until the traced figure looks
// like a true circle, which fixes Incr, the display's vertical-to-horizontal ratio.
class Form2 : public forms::Screen {
    Q_OBJECT
public:
    Form2(forms::Runtime& runtime, forms::ScreenHandle form3);

    // The user width of the drawing surface, the shift of the figure's centre to the right of the
    // middle, and the figure's radius, in user units.
    static constexpr float kScaleWidth = 146367.359375F;
    static constexpr float kCentreShift = 20000.0F;
    static constexpr double kRadius = 36367.36328125;
    // Incr on activation, and the ratio a scroll bar value v gives: v * kStep + kBase.
    static constexpr double kStartRatio = 0.51;
    static constexpr double kStep = 0.02;
    static constexpr double kBase = 0.51;
    // OK passes only above this ratio, that is once the bar has moved since the activation.
    static constexpr double kThreshold = 0.52;

    // Public fields. Incr holds no value (NaN) until the first activation.
    float P1 = 0.0F;
    double Incr = std::numeric_limits<double>::quiet_NaN();
    float CX = 0.0F;
    float CY = 0.0F;
    double XR = 0.0;
    double YR = 0.0;

    // Controls.
    forms::Label* Label1;
    forms::HScrollBar* HScroll1;
    forms::CommandButton* Command2;  // the instruction; pressing it does nothing
    forms::TextBox* Text1;           // shows Incr; never read
    forms::CommandButton* Command1;  // OK - continua
    forms::CommandButton* Command3;  // ESCI

    void TRACCIA();
    void COORDINATE();

    void Command1_Click();
    void Command3_Click();
    void Form_Activate() override;
    void HScroll1_Change();

private:
    // The cosine and sine of an angle of the figure.
    struct Direction {
        double cos;
        double sin;
    };
    // The figure's angles, worked out once for the angle unit P1.
    const std::vector<Direction>& directions();

    forms::ScreenHandle form3_;
    std::vector<Direction> directions_;
    float directionsUnit_ = std::numeric_limits<float>::quiet_NaN();
};
