#pragma once

#include <QPalette>

class QApplication;

// The program's identity on the desktop: the name of its desktop entry and icon, which the
// window system also takes as the application's id.
inline constexpr const char* kDesktopFileName = "org.example.cicloide";

// Application-wide settings made once at start-up, before any screen exists: the name, the
// screens' default font, the screens' own colours whatever the desktop theme, Qt's own texts in
// the user's language, the icon and the desktop file name of every window.
void ConfigureApplication(QApplication& app);

// The colours the screens were designed in: a light window colour, black text, white boxes. They
// stand in for the desktop theme's, which may be dark or of high contrast.
QPalette DesignedPalette();
