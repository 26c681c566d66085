#pragma once

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"

// The intro screen: the explanatory document and AVANTI.
class Form1 : public forms::Screen {
    Q_OBJECT
public:
    Form1(forms::Runtime& runtime, forms::ScreenHandle form2);

    forms::DocumentContainer* OLE1;
    forms::CommandButton* Command1;

    void Command1_Click();

private:
    forms::ScreenHandle form2_;
};
