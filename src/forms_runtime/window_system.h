#pragma once

#include <QtGui/qwindowdefs.h>
#include <QByteArray>
#include <QColor>
#include <QRect>
#include <optional>

// What the runtime needs to know of the window system underneath Qt.
namespace forms::window_system {

// Whether something maximises a window that asks for it: on X11 a window manager that says it
// supports maximised windows; the other platforms maximise by themselves.
bool MaximisesWindows();

// For a native event that Qt is about to handle: the window a mouse button or a key was pressed
// on, or no value for any other event.
std::optional<WId> PressedWindow(const QByteArray& eventType, void* message);

// Has the window system fill what becomes visible of a window with the colour, before the
// program is told to paint it: what shows the colour then needs no painting. Returns false where
// it cannot, and the window stays as it was.
bool FillUncoveredWith(WId window, QRgb colour);

// Part of a window that the window system has uncovered and the program is to paint, in the
// window's native pixels.
struct Uncovered {
    WId window = 0;
    QRect area;
};

// For a native event that Qt is about to handle: the part of a window it says is uncovered, or
// no value for any other event.
std::optional<Uncovered> UncoveredArea(const QByteArray& eventType, void* message);

}  // namespace forms::window_system
