#pragma once

#include <QtGui/qwindowdefs.h>
#include <QByteArray>
#include <optional>

// What the runtime needs to know of the window system underneath Qt.
namespace forms::window_system {

// Whether something maximises a window that asks for it: on X11 a window manager that says it
// supports maximised windows; the other platforms maximise by themselves.
bool MaximisesWindows();

// For a native event that Qt is about to handle: the window a mouse button or a key was pressed
// on, or no value for any other event.
std::optional<WId> PressedWindow(const QByteArray& eventType, void* message);

}  // namespace forms::window_system
