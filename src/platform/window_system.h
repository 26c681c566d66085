#pragma once

#include <QtGui/qwindowdefs.h>
#include <QByteArray>
#include <QColor>
#include <QRect>
#include <optional>

class QBackingStore;

// What the program does differently on one window system. The window system is Qt's platform,
// known once the application exists: on X11 ("xcb") the program reads the X server's events and
// works on Qt's window buffers to save memory and time; on any other platform it lets Qt paint
// as Qt does.
namespace platform {

// Part of a window that the window system has uncovered and the program is to paint, in the
// window's native pixels.
struct Uncovered {
    WId window = 0;
    QRect area;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Whether something maximises a window that asks for it: on X11 a window manager that says it
    // supports maximised windows; elsewhere the compositor answers the request itself.
    virtual bool MaximisesWindows() const { return true; }

    // When a window shown maximised has the size the window system gives it.
    enum class MaximisedSize {
        // Once it spans the display's width: a window manager may map the window at its own
        // size first and maximise it a moment later.
        OnceItFillsTheDisplay,
        // At its first exposure, where the compositor shows it maximised. A compositor that does
        // not (a tiling one gives the window its tile, and may leave the first size to the
        // window) sends the size it gives in answer to the window's first frame.
        OnceTheCompositorAnswers,
    };
    virtual MaximisedSize WhenMaximisedSized() const {
        return MaximisedSize::OnceItFillsTheDisplay;
    }

    // How a screen already open is brought to the front with the keyboard focus.
    enum class BringToFront {
        // Asked of the window system, which does it.
        OnRequest,
        // Mapped anew: a request may be refused (a compositor that takes the request after a
        // click for focus stealing, or only marks the window as wanting attention), while a
        // newly mapped window is put in front with the focus.
        ByMappingAnew,
    };
    virtual BringToFront HowToBringToFront() const { return BringToFront::OnRequest; }

    // Where a message box opens over the screen that opens it.
    enum class MessagePlace {
        // In a window of its own, which the window system places over its screen.
        OwnWindow,
        // Inside the screen's window, centred over it: where the program cannot place a window
        // and the window system would not put the box over its screen.
        InsideScreen,
    };
    virtual MessagePlace WhereMessagesOpen() const { return MessagePlace::OwnWindow; }

    // Whether the program reads the window system's own events, before Qt: those below.
    virtual bool ReadsNativeEvents() const { return false; }

    // For a native event that Qt is about to handle: the window a mouse button or a key was
    // pressed on, or no value for any other event.
    virtual std::optional<WId> PressedWindow(const QByteArray& /*eventType*/,
                                             void* /*message*/) const {
        return std::nullopt;
    }

    // Has the window system fill what becomes visible of a window with the colour, before the
    // program is told to paint it: what shows the colour then needs no painting. Returns false
    // where it cannot, and the window stays as it was.
    virtual bool FillUncoveredWith(WId /*window*/, QRgb /*colour*/) const { return false; }

    // For a native event that Qt is about to handle: the part of a window it says is uncovered,
    // or no value for any other event.
    virtual std::optional<Uncovered> UncoveredArea(const QByteArray& /*eventType*/,
                                                   void* /*message*/) const {
        return std::nullopt;
    }

    // Whether a screen covered by a maximised one lets go of its window buffer, and whether the
    // screens it covers hold their paints until they are uncovered. Where the program cannot
    // tell what is covered (a tiling compositor shows the screens side by side), neither.
    virtual bool ReleasesCoveredBuffers() const { return false; }
    // Lets go of the large buffer Qt keeps for the window; the next paint takes a new one.
    virtual void ReleaseBuffer(QBackingStore& /*store*/) const {}

    // Has Qt wait, now, for the window system to be done with what it was last sent, so that
    // the next paint need not wait. Nothing where that would disturb the buffer.
    virtual void SettleBuffer(QBackingStore& /*store*/, const QRect& /*window*/) const {}
};

// The window system the program runs on. With CICLOIDE_NO_PLATFORM_TRICKS=1 in the environment,
// none of its tricks on painting and buffers is played (the window system still tells whether
// it maximises windows and where a key or button was pressed): Qt paints every window as it does
// on its own, which tells whether a fault on screen lies in those tricks.
const WindowSystem& Current();

}  // namespace platform
