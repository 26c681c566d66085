#include "window_system.h"

#include <QGuiApplication>

#ifdef CICLOIDE_XCB
#include "xcb_window_system.h"
#endif

namespace platform {

#ifdef CICLOIDE_XCB
namespace {

bool tricksOff() {
    const QByteArray value = qgetenv("CICLOIDE_NO_PLATFORM_TRICKS");
    return !value.isEmpty() && value != "0";
}

}  // namespace
#endif

const WindowSystem& Current() {
    // Any platform but X11, and a program built without X11's support: Qt's own painting.
    static const WindowSystem plain;
#ifdef CICLOIDE_XCB
    if (qGuiApp != nullptr && QGuiApplication::platformName() == QLatin1String("xcb")) {
        static const XcbWindowSystem xcb(tricksOff() ? Tricks::Off : Tricks::Played);
        return xcb;
    }
#endif
    return plain;
}

}  // namespace platform
