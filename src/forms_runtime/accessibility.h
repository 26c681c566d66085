#pragma once

namespace forms {

// Teaches the screen reader what the program's own controls are: a document container is a
// read-only document with the document's text, a drawing is an image described in words, an
// instruction button is the instruction it shows, and a notice is a notification. Every line edit,
// the program's and Qt's own, gives the attributes of its text as one run over the whole text.
// Safe to call more than once; the first call must come after the QApplication is made.
void InstallAccessibility();

}  // namespace forms
