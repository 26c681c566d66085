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

namespace {

// Wayland: the compositor alone places, stacks and focuses windows. It puts a box over its
// screen only when told, through a protocol Qt does not speak, that the box is modal: GNOME
// opens it at the display's top-left corner, weston at its top-right.
class WaylandWindowSystem final : public WindowSystem {
public:
    MaximisedSize WhenMaximisedSized() const override {
        return MaximisedSize::OnceTheCompositorAnswers;
    }
    BringToFront HowToBringToFront() const override { return BringToFront::ByMappingAnew; }
    MessagePlace WhereMessagesOpen() const override { return MessagePlace::InsideScreen; }
};

}  // namespace

const WindowSystem& Current() {
    // Any other platform, and X11 in a program built without X11's support: Qt's own painting.
    static const WindowSystem plain;
#ifdef CICLOIDE_XCB
    if (qGuiApp != nullptr && QGuiApplication::platformName() == QLatin1String("xcb")) {
        static const XcbWindowSystem xcb(tricksOff() ? Tricks::Off : Tricks::Played);
        return xcb;
    }
#endif
    if (qGuiApp != nullptr &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        static const WaylandWindowSystem wayland;
        return wayland;
    }
    return plain;
}

}  // namespace platform
