#pragma once

namespace forms {

// Teaches the screen reader what the program's own controls are: a document container is a
// read-only document with the document's text, a drawing is an image described in words, and an
// instruction button is the instruction it shows. Safe to call more than once.
void InstallAccessibility();

}  // namespace forms
