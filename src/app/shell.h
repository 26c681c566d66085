#pragma once

#include <memory>

namespace forms {
class Runtime;
}

class Form1;
class Form2;
class Form3;
class Form4;
namespace explorer {
class Explorer;
}

// The program's four screens and the window that explores a curve, each created the first time it
// is asked for and kept to the end, and the handles through which one screen shows another. The
// screens run on the runtime given.
class Shell {
public:
    explicit Shell(forms::Runtime& runtime);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Shows the intro screen.
    void Start();

    Form1& form1();
    Form2& form2();
    Form3& form3();
    Form4& form4();
    // The "Esplora" window, opened from the drawing screen on its last curve: one for the
    // program's life, made the first time it is asked for.
    explorer::Explorer& explorer();

    // The screen if it has been created, without creating it.
    Form2* existingForm2() const { return form2_.get(); }
    Form3* existingForm3() const { return form3_.get(); }
    Form4* existingForm4() const { return form4_.get(); }
    explorer::Explorer* existingExplorer() const { return explorer_.get(); }

    forms::Runtime& runtime() const { return runtime_; }

private:
    forms::Runtime& runtime_;
    std::unique_ptr<Form1> form1_;
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<Form3> form3_;
    std::unique_ptr<Form4> form4_;
    std::unique_ptr<explorer::Explorer> explorer_;
};
