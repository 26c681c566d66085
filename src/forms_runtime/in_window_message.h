#pragma once

class QMessageBox;
class QWidget;

namespace forms {

// Opens `box` inside `window` rather than in a window of its own, and returns once it has been
// answered: the box centred over the window's content, on a dimmed cover that takes every click
// on the window, while no key and no click reaches any other widget of the program. The box keeps
// its role and texts for a screen reader, and the keyboard focus is on its default button.
// For a window system that lets no program place a window of its own, so that a box in a window
// of its own could open anywhere on the display.
void OpenInside(QMessageBox& box, QWidget& window);

}  // namespace forms
