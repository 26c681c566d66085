#include "xcb_window_system.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace platform {

namespace {

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window named by a window's property of type WINDOW, or XCB_WINDOW_NONE.
xcb_window_t windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name) {
    ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, name, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return XCB_WINDOW_NONE;
    }
    return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
}

bool supports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature) {
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, feature) != atoms + count;
}

xcb_connection_t* x11Connection() {
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The major opcode of the X Input extension, or 0 when the server has none.
uint8_t inputExtensionOpcode() {
    static const uint8_t opcode = [] {
        xcb_connection_t* connection = x11Connection();
        if (connection == nullptr) return uint8_t{0};
        constexpr char kName[] = "XInputExtension";
        ReplyPtr<xcb_query_extension_reply_t> reply(
            xcb_query_extension_reply(
                connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr),
            &std::free);
        return reply && reply->present ? reply->major_opcode : uint8_t{0};
    }();
    return opcode;
}

// A colour component, 0 to 255, in the bits of a true-colour visual's mask.
uint32_t inMask(int component, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t largest = mask >> shift;
    return ((static_cast<uint32_t>(component) * largest + 127U) / 255U) << shift;
}

}  // namespace

bool XcbWindowSystem::MaximisesWindows() const {
    // Other platforms, the offscreen one among them, maximise by themselves.
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) return true;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) return false;
    // A running window manager names a window of its own on the root window, and that window
    // names itself; a name left behind by one that has gone names a window that no longer is.
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t wm = windowProperty(connection, screen->root, check);
    if (wm == XCB_WINDOW_NONE || windowProperty(connection, wm, check) != wm) return false;
    return supports(connection, screen->root, atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"));
}

std::optional<WId> XcbWindowSystem::PressedWindow(const QByteArray& eventType,
                                                  void* message) const {
    if (eventType != "xcb_generic_event_t") return std::nullopt;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
        case XCB_GE_GENERIC: {
            // Qt takes the pointer through the X Input extension, version 2: its button and
            // touch events name the window at the same place as its other device events.
            const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
            if (generic->extension != inputExtensionOpcode()) return std::nullopt;
            constexpr uint16_t kButtonPress = 4;
            constexpr uint16_t kTouchBegin = 18;
            if (generic->event_type != kButtonPress && generic->event_type != kTouchBegin) {
                return std::nullopt;
            }
            constexpr std::size_t kEventWindowOffset = 24;
            uint32_t window = 0;
            std::memcpy(&window, static_cast<const char*>(message) + kEventWindowOffset,
                        sizeof window);
            return static_cast<WId>(window);
        }
        case XCB_BUTTON_PRESS:
            return static_cast<WId>(static_cast<const xcb_button_press_event_t*>(message)->event);
        case XCB_KEY_PRESS:
            return static_cast<WId>(static_cast<const xcb_key_press_event_t*>(message)->event);
        default:
            return std::nullopt;
    }
}

// At 3840 x 2160 a later AVANTI, Form4 brought back over Form3, takes 0.75 of a whole maximised
// window repainted with the X server's fill, 1.09 without it (bench/run_desktop_bench.sh).
bool XcbWindowSystem::FillUncoveredWith(WId window, QRgb colour) const {
    if (tricks_ == Tricks::Off) return false;
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window == 0) return false;
    const auto id = static_cast<xcb_window_t>(window);
    ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id),
                                        nullptr),
        &std::free);
    ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!attributes || !geometry) return false;
    // The pixel value of the colour in the window's visual; only a true-colour one has it for
    // certain, without a colour map.
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
         xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                const xcb_visualtype_t& visual = *visuals.data;
                if (visual.visual_id != attributes->visual) continue;
                if (visual._class != XCB_VISUAL_CLASS_TRUE_COLOR) return false;
                const uint32_t rgbBits = visual.red_mask | visual.green_mask | visual.blue_mask;
                const uint32_t allBits = geometry->depth >= 32 ? ~0U : (1U << geometry->depth) - 1U;
                // Bits outside the colour masks are alpha: opaque.
                const uint32_t pixel = inMask(qRed(colour), visual.red_mask) |
                                       inMask(qGreen(colour), visual.green_mask) |
                                       inMask(qBlue(colour), visual.blue_mask) |
                                       (allBits & ~rgbBits);
                xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXEL, &pixel);
                xcb_flush(connection);
                return true;
            }
        }
    }
    return false;
}

std::optional<Uncovered> XcbWindowSystem::UncoveredArea(const QByteArray& eventType,
                                                        void* message) const {
    if (tricks_ == Tricks::Off) return std::nullopt;
    if (eventType != "xcb_generic_event_t") return std::nullopt;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_EXPOSE) return std::nullopt;
    const auto* expose = static_cast<const xcb_expose_event_t*>(message);
    return Uncovered{static_cast<WId>(expose->window),
                     QRect(expose->x, expose->y, expose->width, expose->height)};
}

void XcbWindowSystem::ReleaseBuffer(QBackingStore& store) const {
    if (tricks_ == Tricks::Off) return;
    // The platform's buffer takes a new size when painting begins: an empty paint, never
    // flushed, lets go of the large one. (Qt's X11 buffer works so; nothing promises it.) At
    // 3840 x 2160 the program's peak memory over the flow with six RIPRENDI and AVANTI is
    // 112.9 MB with it, 171.1 MB without (bench/memory_desktop.sh, the tricks turned off),
    // against a bound of 130 MB.
    store.resize(QSize(1, 1));
    store.beginPaint(QRegion(0, 0, 1, 1));
    store.endPaint();
}

void XcbWindowSystem::SettleBuffer(QBackingStore& store, const QRect& window) const {
    if (tricks_ == Tricks::Off) return;
    // An empty paint over the whole window, never flushed: Qt's X11 buffer waits there for the
    // X server, and paints over what it holds after that without waiting (Qt's way, not its
    // promise). The buffer of a window with an alpha channel would be cleared. At 3840 x 2160,
    // as ratios to a whole maximised window repainted in the same run, without it a Form2 step
    // takes 0.64 (adding) and 0.70 (clearing) instead of 0.55 and 0.53, a later AVANTI 0.86
    // instead of 0.75 (bench/run_desktop_bench.sh build 3840x2160).
    if (store.window() == nullptr || store.window()->format().hasAlpha()) return;
    store.beginPaint(QRegion(window));
    store.endPaint();
}

}  // namespace platform
