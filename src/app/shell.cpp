#include "shell.h"

#include "app/form1.h"
#include "calibration/form2.h"
#include "drawing/form4.h"
#include "explorer/explorer.h"
#include "parameters/form3.h"

Shell::Shell(forms::Runtime& runtime) : runtime_(runtime) {}

Shell::~Shell() {
    // The explorer is opened from the drawing screen, which refers to the calibration and
    // parameter screens: they go in that order.
    explorer_.reset();
    form4_.reset();
    form3_.reset();
    form2_.reset();
    form1_.reset();
}

void Shell::Start() { runtime_.ShowScreen(form1()); }

Form1& Shell::form1() {
    if (!form1_)
        form1_ = std::make_unique<Form1>(
            runtime_, forms::ScreenHandle([this]() -> forms::Screen& { return form2(); }));
    return *form1_;
}

Form2& Shell::form2() {
    if (!form2_)
        form2_ = std::make_unique<Form2>(
            runtime_, forms::ScreenHandle([this]() -> forms::Screen& { return form3(); }));
    return *form2_;
}

// form3 leads to form4 and form4 back to form3. The handle must not be resolved during
// construction: form3_ is still null then, and the two would build each other without end.
Form3& Shell::form3() {
    if (!form3_)
        form3_ = std::make_unique<Form3>(
            runtime_, forms::ScreenHandle([this]() -> forms::Screen& { return form4(); }));
    return *form3_;
}

Form4& Shell::form4() {
    if (!form4_) {
        // The figure reads the ratio and the parameters where the other screens keep them.
        Form2& calibration = form2();
        Form3& parameters = form3();
        form4_ = std::make_unique<Form4>(
            runtime_,
            Cycloid::Sources{calibration.Incr, parameters.PQ, parameters.PM, parameters.AA,
                             parameters.AB, parameters.Miocolor},
            forms::ScreenHandle([this]() -> forms::Screen& { return form3(); }));
        QObject::connect(
            form4_.get(), &Form4::ExploreCurve, form4_.get(),
            [this](const FigureValues& figure, double Incr) { explorer().Explore(figure, Incr); });
    }
    return *form4_;
}

explorer::Explorer& Shell::explorer() {
    if (!explorer_) {
        // In front of the drawing screen, and back to it once closed: the drawing screen stays
        // the active screen throughout, and is not activated again.
        explorer_ = std::make_unique<explorer::Explorer>(&form4());
        QObject::connect(explorer_.get(), &explorer::Explorer::Closed, explorer_.get(), [this] {
            // Only to the drawing screen the program still takes for the active one: bringing
            // another screen's window to the front would be a switch of the user's to it.
            Form4& drawing = form4();
            if (!drawing.isVisible() || runtime_.ActiveScreen() != &drawing) return;
            drawing.raise();
            drawing.activateWindow();
        });
    }
    return *explorer_;
}
