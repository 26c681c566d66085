#pragma once

#include <QApplication>
#include <memory>

namespace forms {

// The application, on the display at hand. Where Qt finds no display to open its windows on (no
// X server or Wayland compositor it can reach), it would abort with a note of its own: the
// program writes the one line given instead and ends with status 1. What Qt says while it starts
// is passed on once it has started. A scale factor below 1 asked of Qt (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS), at which Qt cannot paint, is taken by the screens instead.
std::unique_ptr<QApplication> OpenApplication(int& argc, char* argv[], const char* noDisplayLine);

}  // namespace forms
