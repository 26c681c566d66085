// What the user waits for, on a real X server: from the input (the start of the process, a key, a
// click) to the first report of the X server's DAMAGE extension that the window showing the result
// has changed, once the pixels prove that the result is there (the document and AVANTI's caption,
// the new ellipse in red, the curve in its colour on the points it must cover, the parameter
// screen's document and AVANTI's caption). The program's run goes through the whole flow: Form1's
// AVANTI to Form2, the scroll steps, "OK - continua" to Form3, the first AVANTI to Form4 and the
// later ones, each after RIPRENDI pressed once the user has looked at the curve for a second.
//
// Each run interleaves the program with its anchors, so that they all meet the same load on the
// machine: the smallest Qt window, the same window with one label in the screens' font, a
// maximised Qt window repainting all of itself at a key press, a maximised window with nothing
// drawn raised over another, and gnuplot drawing the same 361-point curve to a PNG. It prints the
// medians, quartiles and ratios.
//
// Run it inside scripts/with-desktop.sh (Xvfb, openbox and a session bus), e.g. through
// bench/run_desktop_bench.sh, which does so at several screen sizes.
//   bench_desktop [--runs N] [--starts N] [--steps N] [--later N] [--program PATH] [--anchor PATH]
// --starts: starts of the program and of the two anchor windows per run, each round in another
// order, besides the start that begins the program's run; --steps: pairs of scroll steps per run;
// --later: AVANTI after the first per run; --program and --anchor: other builds of the program
// and of the anchor windows than this one's.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_desktop: %s\n", what.c_str());
    std::exit(1);
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The program's 16-colour palette: the curves take 1 to 7, the calibration figure 4.
constexpr Rgb kPalette[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                              {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                              {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                              {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// Twips of the screens' design to pixels at the 96 DPI of the benchmark's X server.
int twips(int t) { return static_cast<int>(std::lround(t * 96.0 / 1440.0)); }

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};
Rect twipsRect(int left, int top, int width, int height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

struct Point {
    int x = 0, y = 0;
};

// ---------------------------------------------------------------------------------------------
// Where the program must have drawn, computed as the program does.

// The calibration figure for the ratio incr on a client area of w x h pixels: 3600 one-pixel
// dots.
std::vector<Point> ellipse(double incr, int w, int h) {
    const float p1 = 3.1415927F / 180.0F;
    const float scaleWidth = 146367.359375F;
    const auto height = static_cast<float>(incr * static_cast<double>(scaleWidth));
    const float cx = scaleWidth / 2.0F + 20000.0F;
    const float cy = height / 2.0F;
    std::vector<Point> points;
    for (double theta = 0.0; theta <= 360.0; theta += 0.1) {
        const double xr = std::cos(p1 * theta) * 36367.36328125;
        const double yr = std::sin(p1 * theta) * 36367.36328125;
        const auto x = static_cast<float>(cx + xr);
        const auto y = static_cast<float>(cy + yr);
        const double dx = static_cast<double>(x) * w / scaleWidth;
        const double dy = static_cast<double>(y) * h / height;
        points.push_back({static_cast<int>(std::floor(dx)), static_cast<int>(std::floor(dy))});
    }
    return points;
}

// The user coordinates of the 361 curve points for R 30, r 2, alfa 45, beta 45 and the ratio incr,
// and the drawing's user height.
std::vector<std::pair<double, double>> curve(double incr, float& userHeight) {
    const float p1 = 3.1415927F / 180.0F;
    const double r1 = 30, r2 = 2, aa = 45, ab = 45;
    const double ca = std::cos(p1 * aa), sa = ca, cb = std::cos(p1 * ab), sb = cb;
    userHeight = static_cast<float>(incr * 200.0);
    const float cx = 200.0F / 2.0F + 10.0F;
    const float cy = userHeight / 2.0F;
    std::vector<std::pair<double, double>> points;
    for (int theta = 0; theta <= 360; ++theta) {
        const double a = p1 * static_cast<float>(theta);
        const double ab1 = p1 * (r1 / r2 * theta);
        const double x = r1 * std::cos(a) + r2 * std::cos(ab1);
        const double y = r1 * std::sin(a) + r2 * std::sin(ab1);
        const double z = r2 * (1.0 + std::cos(ab1));
        const double m = (-x) * ca + y * cb;
        const double n = ((x * sa + y * sb) + z) * incr;
        points.emplace_back(static_cast<float>(cx + m), static_cast<float>(cy + n));
    }
    return points;
}

// The top-left pixels of the curve's two-pixel dots on a client area of w x h pixels.
std::vector<Point> curveDots(double incr, int w, int h) {
    float userHeight = 0;
    std::vector<Point> dots;
    for (const auto& [x, y] : curve(incr, userHeight)) {
        const double dx = x * w / 200.0;
        const double dy = y * h / static_cast<double>(userHeight);
        dots.push_back(
            {static_cast<int>(std::floor(dx - 0.5)), static_cast<int>(std::floor(dy - 0.5))});
    }
    return dots;
}

// ---------------------------------------------------------------------------------------------
// The X server.

class Display {
public:
    static constexpr int kBurstGapMs = 3;

    Display() {
        int screenNumber = 0;
        c_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(c_)) fail("cannot connect to the X server (is DISPLAY set?)");
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
        screen_ = it.data;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c_, &xcb_test_id);
        if (damage == nullptr || !damage->present) fail("the X server has no DAMAGE extension");
        if (xtest == nullptr || !xtest->present) fail("the X server has no XTEST extension");
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        loadKeyboard();
        xcb_flush(c_);
        // The reports come on a connection of their own, read as they come: the time of each is
        // when it reached the benchmark, even while the pixels are being checked.
        e_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(e_)) fail("cannot connect to the X server for its reports");
        free(xcb_damage_query_version_reply(e_, xcb_damage_query_version(e_, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(e_, root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(e_);
        if (pipe(wakePipe_) != 0) fail("cannot make a pipe");
        reader_ = std::thread([this] { read(); });
    }
    ~Display() {
        stop_ = true;
        reader_.join();
        close(wakePipe_[0]);
        close(wakePipe_[1]);
        xcb_disconnect(e_);
        xcb_disconnect(c_);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    xcb_window_t root() const { return screen_->root; }
    int Width() const { return screen_->width_in_pixels; }
    int Height() const { return screen_->height_in_pixels; }

    // Waits for the damage reports on the window titled title after which check(window) holds,
    // and returns when the last of them came. Reports come in bursts, one for each rectangle the
    // program puts on the window: a burst ends when none has come for kBurstGapMs, and only then
    // are the pixels checked, with the X server held so that they hold what the reports that
    // have come tell (glance, if given, tells cheaply when they plainly do not). Every top-level
    // window is watched from its creation on.
    std::optional<Clock::time_point> AwaitDamage(
        const std::string& title, const std::function<bool(xcb_window_t)>& check,
        Clock::time_point deadline, const std::function<bool(xcb_window_t)>& glance = {}) {
        std::optional<Clock::time_point> last;
        std::optional<xcb_window_t> target;
        wholeWindowReports_ = 0;
        for (;;) {
            const Clock::time_point wait =
                last ? std::min(deadline, *last + std::chrono::milliseconds(kBurstGapMs))
                     : deadline;
            std::optional<Report> report = next(wait);
            if (!report) {
                if (!last) return std::nullopt;
                // The pixels are read with the X server held, and hold what the reports that
                // had come by then tell: those that came since the burst ended are of it. A
                // glance at a few of them, first, spares the program a hold while it is plainly
                // not done.
                bool shown = false;
                bool more = false;
                if (!glance || glance(*target)) {
                    const Clock::time_point held = Hold();
                    shown = check(*target);
                    Release();
                    while (std::optional<Report> since = takeArrivedBy(held)) {
                        if (damaged(*since) != target) continue;
                        last = since->at;
                        more = true;
                    }
                }
                if (shown) return last;
                ++failedChecks_;
                if (!more) last.reset();
                if (Clock::now() >= deadline) return std::nullopt;
                continue;
            }
            const auto window = damaged(*report);
            if (!window || Title(*window) != title) continue;
            const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(report->event.get());
            if (damage->area.width == damage->geometry.width &&
                damage->area.height == damage->geometry.height) {
                ++wholeWindowReports_;
            }
            last = report->at;
            target = window;
        }
    }

    // How many of the reports the last AwaitDamage waited for covered the whole window: each is
    // the window sent whole, or filled whole by the X server.
    int WholeWindowReports() const { return wholeWindowReports_; }

    // Handles events until no window has been damaged for quietMs, or until the deadline.
    void Settle(int quietMs, Clock::time_point deadline) {
        auto quietUntil = Clock::now() + std::chrono::milliseconds(quietMs);
        while (Clock::now() < deadline) {
            std::optional<Report> report = next(std::min(quietUntil, deadline));
            if (!report) {
                if (Clock::now() >= quietUntil) return;
                continue;
            }
            if (damaged(*report)) quietUntil = Clock::now() + std::chrono::milliseconds(quietMs);
        }
    }

    // The window titled title among the windows seen, or 0.
    xcb_window_t Find(const std::string& title) {
        for (auto& [window, name] : titles_) {
            if (Title(window) == title) return window;
        }
        return 0;
    }

    // The window's title, read once (the program names its windows before it maps them).
    std::string Title(xcb_window_t window) {
        std::optional<std::string>& known = titles_[window];
        if (known) return *known;
        std::string name;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_,
            xcb_get_property(c_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        if (reply != nullptr) {
            name.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            free(reply);
        }
        known = name;
        return name;
    }

    // The window's client area: its position on the root window and its size.
    std::optional<Rect> Geometry(xcb_window_t window) {
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        if (g == nullptr) return std::nullopt;
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, window, root(), 0, 0), nullptr);
        Rect r{t ? t->dst_x : 0, t ? t->dst_y : 0, g->width, g->height};
        free(g);
        free(t);
        return r;
    }

    bool HasFocus(xcb_window_t window) {
        xcb_get_input_focus_reply_t* f =
            xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const bool focused = f != nullptr && f->focus == window;
        free(f);
        return focused;
    }

    // The pixels of a rectangle of the window, row by row (empty when it cannot be read).
    std::vector<Rgb> Pixels(xcb_window_t window, Rect r) {
        std::vector<Rgb> pixels;
        xcb_get_image_reply_t* image = imageOf(window, r);
        if (image == nullptr) return pixels;
        const uint8_t* data = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        if (length >= r.w * r.h * 4) {
            for (int i = 0; i < r.w * r.h; ++i)
                pixels.push_back({data[4 * i + 2], data[4 * i + 1], data[4 * i]});
        }
        free(image);
        return pixels;
    }

    // How many of the size x size squares at the points hold the colour in one pixel at least;
    // the requests go out together.
    int CountColour(xcb_window_t window, const std::vector<Point>& points, int size, Rgb colour) {
        std::vector<xcb_get_image_cookie_t> cookies;
        for (const Point& p : points) {
            cookies.push_back(xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                            static_cast<int16_t>(p.x), static_cast<int16_t>(p.y),
                                            static_cast<uint16_t>(size),
                                            static_cast<uint16_t>(size), ~0U));
        }
        int found = 0;
        for (xcb_get_image_cookie_t cookie : cookies) {
            xcb_generic_error_t* error = nullptr;
            xcb_get_image_reply_t* image = xcb_get_image_reply(c_, cookie, &error);
            free(error);
            if (image == nullptr) continue;
            const uint8_t* data = xcb_get_image_data(image);
            const int pixels = xcb_get_image_data_length(image) / 4;
            for (int i = 0; i < pixels; ++i) {
                if (Rgb{data[4 * i + 2], data[4 * i + 1], data[4 * i]} == colour) {
                    ++found;
                    break;
                }
            }
            free(image);
        }
        return found;
    }

    void MovePointer(int x, int y) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(),
                            static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
        xcb_flush(c_);
    }
    void Button(bool press) {
        xcb_test_fake_input(c_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }
    void Key(uint32_t keysym, bool press) {
        const auto code = keycodes_.find(keysym);
        if (code == keycodes_.end()) fail("no key for keysym " + std::to_string(keysym));
        xcb_test_fake_input(c_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code->second,
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }
    // Waits until the X server has handled every request sent so far.
    void Sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    int FailedChecks() const { return failedChecks_; }

    // The times at which bursts of damage reports on the window titled title began, until the
    // deadline: one for each frame the program put on the window.
    std::vector<Clock::time_point> DamageBursts(const std::string& title,
                                                Clock::time_point deadline) {
        std::vector<Clock::time_point> bursts;
        std::optional<Clock::time_point> last;
        while (std::optional<Report> report = next(deadline)) {
            const auto window = damaged(*report);
            if (!window || Title(*window) != title) continue;
            if (!last || report->at - *last > std::chrono::milliseconds(kBurstGapMs))
                bursts.push_back(report->at);
            last = report->at;
        }
        return bursts;
    }

    // A digest of the pixels of a rectangle of the window (0 when they cannot be read).
    std::uint64_t PixelDigest(xcb_window_t window, Rect r) {
        xcb_get_image_reply_t* image = imageOf(window, r);
        if (image == nullptr) return 0;
        const uint8_t* data = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        std::uint64_t digest = 1469598103934665603ULL;  // FNV-1a
        for (int i = 0; i < length; ++i) digest = (digest ^ data[i]) * 1099511628211ULL;
        free(image);
        return digest;
    }

private:
    // The pixels of a rectangle of the window as the X server sends them, or null when they
    // cannot be read; the caller frees them.
    xcb_get_image_reply_t* imageOf(xcb_window_t window, Rect r) {
        return xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(r.x),
                          static_cast<int16_t>(r.y), static_cast<uint16_t>(r.w),
                          static_cast<uint16_t>(r.h), ~0U),
            nullptr);
    }

    // An event of the reports' connection, and when it reached the benchmark.
    struct Report {
        std::unique_ptr<xcb_generic_event_t, decltype(&free)> event{nullptr, &free};
        Clock::time_point at;
    };

    // Holds the X server for this connection alone, once it has handled every request so far
    // and every report of what it handled has been read: returns when they had all come.
    Clock::time_point Hold() {
        xcb_grab_server(c_);
        Sync();
        std::unique_lock<std::mutex> lock(mutex_);
        ++drainsAsked_;
        const char wake = 1;
        if (write(wakePipe_[1], &wake, 1) != 1) fail("cannot wake the reports' reader");
        drained_.wait(lock, [this] { return drainsDone_ == drainsAsked_ || lost_; });
        return drainedAt_;
    }
    void Release() {
        xcb_ungrab_server(c_);
        xcb_flush(c_);
    }

    // The next report if it had come by then.
    std::optional<Report> takeArrivedBy(Clock::time_point by) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (reports_.empty() || reports_.front().at > by) return std::nullopt;
        Report report = std::move(reports_.front());
        reports_.pop_front();
        return report;
    }

    // Reads the reports' connection as events come, and watches every new top-level window.
    // Asked to, it reads everything the X server has sent so far: the server writes out the
    // events of what it has handled in the same turn as the answer to a request.
    void read() {
        while (!stop_) {
            pollfd fds[2] = {{xcb_get_file_descriptor(e_), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
            poll(fds, 2, 50);
            if ((fds[1].revents & POLLIN) != 0) {
                char wake[16];
                if (::read(wakePipe_[0], wake, sizeof wake) <= 0) fail("the reader lost its pipe");
            }
            bool any = false;
            while (xcb_generic_event_t* event = xcb_poll_for_event(e_)) {
                const Clock::time_point at = Clock::now();
                if ((event->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
                    auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                    if (created->parent == root()) {
                        xcb_damage_create(e_, xcb_generate_id(e_), created->window,
                                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                        xcb_flush(e_);
                    }
                }
                std::lock_guard<std::mutex> lock(mutex_);
                reports_.push_back(Report{{event, &free}, at});
                any = true;
            }
            if (xcb_connection_has_error(e_)) {
                std::lock_guard<std::mutex> lock(mutex_);
                lost_ = true;
                any = true;
            }
            if (any) arrived_.notify_one();
            std::lock_guard<std::mutex> lock(mutex_);
            if (drainsDone_ != drainsAsked_) {
                int unread = 0;
                if (ioctl(xcb_get_file_descriptor(e_), FIONREAD, &unread) == 0 && unread > 0)
                    continue;
                drainsDone_ = drainsAsked_;
                drainedAt_ = Clock::now();
                drained_.notify_one();
            }
        }
    }

    // The next report, or no value when none has come by the deadline.
    std::optional<Report> next(Clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait_until(lock, deadline, [this] { return !reports_.empty() || lost_; });
        if (lost_) fail("the X server closed the connection");
        if (reports_.empty()) return std::nullopt;
        Report report = std::move(reports_.front());
        reports_.pop_front();
        return report;
    }

    // Watches every new top-level window; returns the window a damage report is about.
    std::optional<xcb_window_t> damaged(const Report& report) {
        xcb_generic_event_t* event = report.event.get();
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            // Window ids come back once their client has gone: forget the old title.
            if (created->parent == root()) titles_[created->window].reset();
        } else if (type == XCB_DESTROY_NOTIFY) {
            titles_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
        } else if (type == damageNotify_) {
            return reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable;
        }
        return std::nullopt;
    }

    void loadKeyboard() {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr);
        if (map == nullptr) fail("cannot read the keyboard mapping");
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int code = 0; code < count; ++code) {
            for (int i = 0; i < map->keysyms_per_keycode; ++i) {
                const xcb_keysym_t sym = syms[code * map->keysyms_per_keycode + i];
                if (sym != 0 && !keycodes_.count(sym))
                    keycodes_[sym] = static_cast<uint8_t>(setup->min_keycode + code);
            }
        }
        free(map);
    }

    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_connection_t* e_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Report> reports_;
    bool lost_ = false;
    int wakePipe_[2] = {-1, -1};
    std::condition_variable drained_;
    int drainsAsked_ = 0;
    int drainsDone_ = 0;
    Clock::time_point drainedAt_;
    int damageNotify_ = 0;
    std::map<xcb_window_t, std::optional<std::string>> titles_;
    std::map<uint32_t, uint8_t> keycodes_;
    int failedChecks_ = 0;
    int wholeWindowReports_ = 0;
};

const std::string kForm2Case = "Form1 AVANTI -> Form2 on screen: Cicloide";
const std::string kForm3Case = "OK - continua -> Form3 on screen: Cicloide";
const std::string kRiprendiCase = "RIPRENDI after 1 s on Form4 -> Form3 on screen: Cicloide";
const std::string kRaiseCase =
    "raise -> covered maximised window shown again, nothing drawn: X server and window manager";

constexpr uint32_t kLeft = 0xff51;     // XK_Left
constexpr uint32_t kRight = 0xff53;    // XK_Right
constexpr uint32_t kEnd = 0xff57;      // XK_End
constexpr uint32_t kTab = 0xff09;      // XK_Tab
constexpr uint32_t kF2 = 0xffbf;       // XK_F2
constexpr uint32_t kSpace = 0x20;      // XK_space
constexpr uint32_t kControl = 0xffe3;  // XK_Control_L
constexpr uint32_t kAlt = 0xffe9;      // XK_Alt_L

// ---------------------------------------------------------------------------------------------
// Processes.

pid_t spawn(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) fail("cannot start " + command[0]);
    return pid;
}

void end(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

bool exitedCleanly(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---------------------------------------------------------------------------------------------
// Samples.

class Samples {
public:
    void Add(const std::string& name, Clock::time_point from, std::optional<Clock::time_point> to) {
        if (!to) {
            ++missed_[name];
            order(name);
            return;
        }
        order(name);
        values_[name].push_back(Millis(*to - from).count());
    }
    void Add(const std::string& name, double ms) {
        order(name);
        values_[name].push_back(ms);
    }
    // A count, printed in a table of its own.
    void Count(const std::string& name, int count) { counts_[name].push_back(count); }
    std::optional<double> Median(const std::string& name) const { return quantile(name, 0.5); }

    void Print(const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>&
                   ratios) const {
        std::printf(
            "| case | median ms | p25 | p75 | samples | missed |\n|---|---|---|---|---|---|\n");
        for (const std::string& name : names_) {
            const auto m = quantile(name, 0.5);
            const int n = values_.count(name) ? static_cast<int>(values_.at(name).size()) : 0;
            const int missed = missed_.count(name) ? missed_.at(name) : 0;
            if (!m) {
                std::printf("| %s | - | - | - | 0 | %d |\n", name.c_str(), missed);
                continue;
            }
            std::printf("| %s | %.2f | %.2f | %.2f | %d | %d |\n", name.c_str(), *m,
                        *quantile(name, 0.25), *quantile(name, 0.75), n, missed);
        }
        std::printf("\n| ratio of medians | value |\n|---|---|\n");
        for (const auto& [label, pair] : ratios) {
            const auto a = Median(pair.first), b = Median(pair.second);
            if (a && b) std::printf("| %s | %.3f |\n", label.c_str(), *a / *b);
        }
        if (counts_.empty()) return;
        std::printf("\n| count | fewest | most | samples |\n|---|---|---|---|\n");
        for (const auto& [name, counts] : counts_) {
            const auto [fewest, most] = std::minmax_element(counts.begin(), counts.end());
            std::printf("| %s | %d | %d | %zu |\n", name.c_str(), *fewest, *most, counts.size());
        }
    }

private:
    void order(const std::string& name) {
        if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
    }
    std::optional<double> quantile(const std::string& name, double q) const {
        if (!values_.count(name) || values_.at(name).empty()) return std::nullopt;
        std::vector<double> v = values_.at(name);
        std::sort(v.begin(), v.end());
        const double at = q * static_cast<double>(v.size() - 1);
        const auto lo = static_cast<std::size_t>(std::floor(at));
        const auto hi = static_cast<std::size_t>(std::ceil(at));
        return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
    }

    std::vector<std::string> names_;
    std::map<std::string, std::vector<double>> values_;
    std::map<std::string, int> missed_;
    std::map<std::string, std::vector<int>> counts_;
};

// ---------------------------------------------------------------------------------------------
// The checks that the result is on screen.

// Pixels darker than mid-grey in a rectangle of the window.
int darkPixels(Display& x, xcb_window_t window, Rect r) {
    int dark = 0;
    for (const Rgb& p : x.Pixels(window, r)) dark += (p.r + p.g + p.b) < 3 * 128;
    return dark;
}

// Form1: the document's text in its container and AVANTI's caption on the button.
bool form1Shown(Display& x, xcb_window_t window) {
    const Rect document = twipsRect(810, 570, 10335, 5600);
    const Rect caption = twipsRect(4320 + 600, 6240 + 200, 2895 - 1200, 855 - 400);
    return darkPixels(x, window, document) > 2000 && darkPixels(x, window, caption) > 20;
}

bool labelShown(Display& x, xcb_window_t window) {
    return darkPixels(x, window, {288 + 60, 416 + 15, 193 - 120, 57 - 30}) > 20;
}

// The calibration figure for the ratio, in red on at least 98 % of its points (sampled).
bool ellipseShown(Display& x, xcb_window_t window, double incr) {
    const auto g = x.Geometry(window);
    if (!g) return false;
    std::vector<Point> sample;
    const std::vector<Point> points = ellipse(incr, g->w, g->h);
    for (std::size_t i = 0; i < points.size(); i += 10) sample.push_back(points[i]);
    return x.CountColour(window, sample, 1, kPalette[4]) * 100 >=
           98 * static_cast<int>(sample.size());
}

// A glance: the figure of the ratio on three of four points a quarter turn apart.
bool ellipseGlance(Display& x, xcb_window_t window, double incr) {
    const auto g = x.Geometry(window);
    if (!g) return false;
    const std::vector<Point> points = ellipse(incr, g->w, g->h);
    return x.CountColour(window, {points[0], points[900], points[1800], points[2700]}, 1,
                         kPalette[4]) >= 3;
}

// After a step that clears: the figure of the ratio before is gone, away from where the two
// touch.
bool ellipseGone(Display& x, xcb_window_t window, double incr) {
    const auto g = x.Geometry(window);
    if (!g) return false;
    std::vector<Point> sample;
    const std::vector<Point> points = ellipse(incr, g->w, g->h);
    for (std::size_t i = 450; i < points.size(); i += 900) {
        for (std::size_t j = i; j < i + 60; j += 20) sample.push_back(points[j]);
    }
    return x.CountColour(window, sample, 1, kPalette[4]) == 0;
}

// Form3: its document shows mostly white (its text aside) where the drawing screen shows its
// background, and the caption of its AVANTI is on the button.
bool form3Shown(Display& x, xcb_window_t window) {
    const std::vector<Rgb> document = x.Pixels(window, twipsRect(330 + 300, 5850 + 1500, 300, 300));
    const Rect caption = twipsRect(9000 + 300, 4560 + 200, 1935 - 600, 735 - 400);
    const auto white = std::count(document.begin(), document.end(), Rgb{255, 255, 255});
    return !document.empty() && white * 4 >= static_cast<long>(document.size()) * 3 &&
           darkPixels(x, window, caption) > 20;
}

// The curve in the colour on at least 98 % of its dots, and the window all the drawing screen's:
// where the parameter screen shows its white document, the drawing screen shows its background.
bool curveShown(Display& x, xcb_window_t window, double incr, int colour) {
    const auto g = x.Geometry(window);
    if (!g) return false;
    const std::vector<Point> dots = curveDots(incr, g->w, g->h);
    if (x.CountColour(window, dots, 2, kPalette[colour]) * 100 < 98 * static_cast<int>(dots.size()))
        return false;
    const std::vector<Rgb> background = x.Pixels(window, {g->w - 4, g->h - 4, 1, 1});
    const Rect documentOfForm3 = twipsRect(330 + 300, 5850 + 1500, 300, 300);
    const std::vector<Rgb> there = x.Pixels(window, documentOfForm3);
    return !background.empty() && !there.empty() &&
           std::all_of(there.begin(), there.end(),
                       [&](const Rgb& p) { return p == background.front(); });
}

// What the drawing screen shows besides its figures, once it has shown them all: the row across
// the middle of each button and the column of the figure's upright axis, as far as the middle of
// the drawing. An AVANTI after the first must show it again as it was, for the window system has
// filled the uncovered window with its background.
struct DrawingScreenRest {
    std::vector<Rect> places;
    std::vector<std::vector<Rgb>> pixels;
};

std::vector<Rect> restPlaces(const Rect& client) {
    std::vector<Rect> places;
    for (const Rect& button : {twipsRect(960, 720, 1695, 615), twipsRect(3000, 720, 1695, 615),
                               twipsRect(960, 1800, 1695, 615)}) {
        // Within the frame that shows the focus, which moves to the button clicked.
        places.push_back({button.x + 4, button.y + button.h / 2, button.w - 8, 1});
    }
    // The axis runs down from the top at the user x of 110 of 200, two pixels wide, into the
    // curve, whose colour changes: it is read down to a few pixels above the curve.
    int curveTop = client.h / 2;
    for (const Point& dot : curveDots(0.53, client.w, client.h))
        curveTop = std::min(curveTop, dot.y);
    places.push_back({static_cast<int>(std::floor(110.0 * client.w / 200.0 - 0.5)), 0, 1,
                      std::max(1, curveTop - 4)});
    return places;
}

DrawingScreenRest readRest(Display& x, xcb_window_t window) {
    DrawingScreenRest rest;
    const auto g = x.Geometry(window);
    if (!g) return rest;
    rest.places = restPlaces(*g);
    for (const Rect& place : rest.places) rest.pixels.push_back(x.Pixels(window, place));
    return rest;
}

bool restShown(Display& x, xcb_window_t window, const DrawingScreenRest& rest) {
    for (std::size_t i = 0; i < rest.places.size(); ++i) {
        if (rest.pixels[i].empty() || x.Pixels(window, rest.places[i]) != rest.pixels[i])
            return false;
    }
    return true;
}

// A glance: the curve in the colour on three of four of its dots, a quarter turn apart.
bool curveGlance(Display& x, xcb_window_t window, double incr, int colour) {
    const auto g = x.Geometry(window);
    if (!g) return false;
    const std::vector<Point> dots = curveDots(incr, g->w, g->h);
    return x.CountColour(window, {dots[45], dots[135], dots[225], dots[315]}, 2,
                         kPalette[colour]) >= 3;
}

// The centre of a control, on the root window, given the window's client area.
Point centre(const Rect& client, const Rect& control) {
    return {client.x + control.x + control.w / 2, client.y + control.y + control.h / 2};
}

// ---------------------------------------------------------------------------------------------

struct Options {
    std::string program = CICLOIDE_PROGRAM;
    std::string anchor = DESKTOP_ANCHOR;
    int runs = 15;
    int steps = 3;   // pairs of steps (one adding, one clearing) on Form2 per run
    int later = 3;   // later AVANTI per run
    int starts = 3;  // starts of each of the three programs per run, besides the program's run
};

Clock::time_point in(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// A click on a control: press, a pause as a hand makes, release; returns when it was released.
Clock::time_point click(Display& x, Point at) {
    x.MovePointer(at.x, at.y);
    x.Button(true);
    x.Sync();
    x.Settle(30, in(1000));
    const Clock::time_point released = Clock::now();
    x.Button(false);
    return released;
}

// Starts a window program and returns when its window first showed what check wants.
void startSample(Display& x, Samples& samples, const std::string& name,
                 const std::vector<std::string>& command, const std::string& title,
                 const std::function<bool(xcb_window_t)>& check) {
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = spawn(command);
    samples.Add(name, t0, x.AwaitDamage(title, check, in(10000)));
    end(pid);
    x.Settle(20, in(500));
}

// The starts of the program up to Form1 and of the two anchor windows, options.starts rounds of
// the three, each round in the next of their orders: none of them always follows the same one.
void startRounds(Display& x, Samples& samples, const Options& options, int run) {
    const std::function<void()> starts[] = {
        [&] {
            startSample(x, samples, "start -> window painted: bare Qt window", {options.anchor},
                        "anchor-bare", [](xcb_window_t) { return true; });
        },
        [&] {
            startSample(x, samples, "start -> window painted: Qt window with one label",
                        {options.anchor, "--label"}, "anchor-label",
                        [&](xcb_window_t w) { return labelShown(x, w); });
        },
        [&] {
            startSample(x, samples, "start -> Form1 painted: Cicloide", {options.program}, "Form1",
                        [&](xcb_window_t w) { return form1Shown(x, w); });
        },
    };
    constexpr int kOrders[6][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0},
                                   {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    for (int round = 0; round < options.starts; ++round) {
        for (const int which : kOrders[(run * options.starts + round) % 6]) starts[which]();
    }
}

// The program from its start through every measured case, once.
void programRun(Display& x, Samples& samples, const Options& options) {
    int avanti = 0;  // AVANTI pressed so far: the curves take the colours 1 to 7 in turn
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = spawn({options.program});
    const auto painted = x.AwaitDamage(
        "Form1", [&](xcb_window_t w) { return form1Shown(x, w); }, in(10000));
    samples.Add("start -> Form1 painted: Cicloide", t0, painted);
    if (!painted) {
        end(pid);
        return;
    }
    x.Settle(100, in(3000));
    auto form1 = x.Geometry(x.Find("Form1"));
    if (!form1) fail("Form1 has no geometry");

    // AVANTI on Form1: Form2 comes up with the 0.51 figure.
    const Clock::time_point avantiOfForm1 =
        click(x, centre(*form1, twipsRect(4320, 6240, 2895, 855)));
    const auto form2Shown = x.AwaitDamage(
        "Form2", [&](xcb_window_t w) { return ellipseShown(x, w, 0.51); }, in(10000));
    samples.Add(kForm2Case, avantiOfForm1, form2Shown);
    if (!form2Shown) fail("Form2 did not show its figure");
    x.Settle(200, in(5000));
    const xcb_window_t form2 = x.Find("Form2");
    for (int i = 0; i < 200 && !x.HasFocus(form2); ++i) x.Settle(10, in(10));

    // Steps of the scroll bar, from 1 to 2 (the figure of 0.55 is added) and back (the surface
    // is cleared and the figure of 0.53 drawn).
    for (int i = 0; i < options.steps; ++i) {
        for (const bool larger : {true, false}) {
            const double incr = larger ? 0.55 : 0.53;
            const Clock::time_point pressed = Clock::now();
            x.Key(larger ? kRight : kLeft, true);
            const auto shown = x.AwaitDamage(
                "Form2",
                [&](xcb_window_t w) {
                    return ellipseShown(x, w, incr) && (larger || ellipseGone(x, w, 0.55));
                },
                in(5000), [&](xcb_window_t w) { return ellipseGlance(x, w, incr); });
            samples.Add(
                larger ? "Form2 step adding a figure: Cicloide" : "Form2 step clearing: Cicloide",
                pressed, shown);
            x.Key(larger ? kRight : kLeft, false);
            x.Settle(60, in(3000));
        }
    }

    // OK - continua: Form3.
    auto form2Client = x.Geometry(form2);
    const Clock::time_point ok = click(x, centre(*form2Client, twipsRect(3120, 2880, 1575, 615)));
    const auto form3Up = x.AwaitDamage(
        "Form3", [&](xcb_window_t w) { return form3Shown(x, w); }, in(10000));
    samples.Add(kForm3Case, ok, form3Up);
    if (!form3Up) fail("Form3 did not come up");
    x.Settle(200, in(5000));
    const xcb_window_t form3 = x.Find("Form3");
    const Rect avantiOfForm3 = twipsRect(9000, 4560, 1935, 735);
    const Rect riprendi = twipsRect(960, 720, 1695, 615);

    DrawingScreenRest rest;
    for (int i = 0; i <= options.later; ++i) {
        const auto form3Client = x.Geometry(form3);
        const int colour = avanti % 7 + 1;
        ++avanti;
        const Clock::time_point released = click(x, centre(*form3Client, avantiOfForm3));
        const auto shown = x.AwaitDamage(
            "Form4",
            [&](xcb_window_t w) {
                return curveShown(x, w, 0.53, colour) && (i == 0 || restShown(x, w, rest));
            },
            in(10000), [&](xcb_window_t w) { return curveGlance(x, w, 0.53, colour); });
        samples.Add(i == 0 ? "first AVANTI -> curve on Form4: Cicloide"
                           : "later AVANTI -> curve on Form4: Cicloide",
                    released, shown);
        if (i == 0 && shown) {
            samples.Count("first AVANTI: Form4 whole on the X server, its fill at the map included",
                          x.WholeWindowReports());
        }
        if (!shown) break;
        x.Settle(100, in(3000));
        if (i == 0) rest = readRest(x, x.Find("Form4"));
        if (i == options.later) break;
        // RIPRENDI once the user has looked at the curve for a second: back to Form3, which the
        // program painted afresh by then.
        x.Settle(2000, *shown + std::chrono::seconds(1));
        const auto form4Client = x.Geometry(x.Find("Form4"));
        const Clock::time_point back = click(x, centre(*form4Client, riprendi));
        samples.Add(kRiprendiCase, back,
                    x.AwaitDamage(
                        "Form3", [&](xcb_window_t w) { return form3Shown(x, w); }, in(10000)));
        x.Settle(150, in(5000));
    }
    end(pid);
    x.Settle(20, in(500));
}

// The maximised anchor window: a key press repaints all of it in the other colour.
void repaintRun(Display& x, Samples& samples, const Options& options) {
    const pid_t pid = spawn({options.anchor, "--repaint"});
    if (!x.AwaitDamage(
            "anchor-repaint", [](xcb_window_t) { return true; }, in(10000))) {
        end(pid);
        return;
    }
    x.Settle(200, in(5000));
    const xcb_window_t window = x.Find("anchor-repaint");
    for (int i = 0; i < 200 && !x.HasFocus(window); ++i) x.Settle(10, in(10));
    bool dark = false;
    for (int i = 0; i < 2 * options.steps; ++i) {
        dark = !dark;
        const Rgb colour = dark ? Rgb{0, 0, 170} : Rgb{170, 0, 0};
        const Clock::time_point pressed = Clock::now();
        x.Key(kRight, true);
        const auto shown = x.AwaitDamage(
            "anchor-repaint",
            [&](xcb_window_t w) {
                const auto g = x.Geometry(w);
                return g && x.CountColour(w, {{0, 0}, {g->w / 2, g->h / 2}, {g->w - 1, g->h - 1}},
                                          1, colour) == 3;
            },
            in(5000));
        samples.Add("key -> whole maximised window repainted: bare Qt window", pressed, shown);
        x.Key(kRight, false);
        x.Settle(60, in(3000));
    }
    end(pid);
    x.Settle(20, in(500));
}

// Two maximised windows of a client of their own, showing nothing but their backgrounds, which the
// X server fills: raising the covered one, as the program raises a screen (restack, then ask the
// window manager to activate it), is the least that bringing a maximised window back to the front
// costs the X server and the window manager. AVANTI brings the drawing screen back so.
void raiseRun(Display& x, Samples& samples, const Options& options) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) fail("cannot connect to the X server for the raised windows");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto atom = [c](const std::string& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return a;
    };
    const xcb_atom_t maximised[] = {atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                    atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t activeWindow = atom("_NET_ACTIVE_WINDOW");
    const Rgb colours[2] = {{170, 0, 0}, {0, 0, 170}};
    const std::string titles[2] = {"anchor-raise-1", "anchor-raise-2"};
    const auto shows = [&](xcb_window_t w, Rgb colour) {
        const auto g = x.Geometry(w);
        return g && g->w >= x.Width() / 2 &&
               x.CountColour(w, {{0, 0}, {g->w / 2, g->h / 2}, {g->w - 1, g->h - 1}}, 1, colour) ==
                   3;
    };
    xcb_window_t windows[2] = {};
    for (int i = 0; i < 2; ++i) {
        windows[i] = xcb_generate_id(c);
        const uint32_t background =
            static_cast<uint32_t>(colours[i].r << 16 | colours[i].g << 8 | colours[i].b);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, windows[i], screen->root, 0, 0,
                          static_cast<uint16_t>(x.Width() / 2),
                          static_cast<uint16_t>(x.Height() / 2), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, windows[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, static_cast<uint32_t>(titles[i].size()), titles[i].c_str());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, windows[i], state, XCB_ATOM_ATOM, 32, 2,
                            maximised);
        xcb_map_window(c, windows[i]);
        xcb_flush(c);
        if (!x.AwaitDamage(
                titles[i], [&](xcb_window_t w) { return shows(w, colours[i]); }, in(10000)))
            fail(titles[i] + " did not come up maximised");
        x.Settle(100, in(3000));
    }
    for (int step = 0; step < 2 * options.steps; ++step) {
        const int covered = step % 2;
        const Clock::time_point raised = Clock::now();
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, windows[covered], XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_client_message_event_t activate{};
        activate.response_type = XCB_CLIENT_MESSAGE;
        activate.format = 32;
        activate.window = windows[covered];
        activate.type = activeWindow;
        activate.data.data32[0] = 1;  // from an application
        activate.data.data32[1] = XCB_CURRENT_TIME;
        activate.data.data32[2] = windows[1 - covered];
        xcb_send_event(c, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&activate));
        xcb_flush(c);
        const auto shown = x.AwaitDamage(
            titles[covered], [&](xcb_window_t w) { return shows(w, colours[covered]); }, in(5000));
        samples.Add(kRaiseCase, raised, shown);
        x.Settle(60, in(3000));
    }
    xcb_disconnect(c);
    x.Settle(20, in(500));
}

// ---------------------------------------------------------------------------------------------
// The "Esplora" window, opened by F2 from the drawing screen on the curve of R 10, r 3, which
// closes after 3 turns of the base: "Giri completi" traces 1080 degrees, one a frame at 1x.

const std::string kExplorerPlay = "Esplora play at 1x: frame to frame, from damage";
const std::string kExplorerKey = "Esplora Ctrl+arrow -> turned figure on screen: Cicloide";
const std::string kExplorerDrag = "Esplora drag step -> turned figure on screen: Cicloide";

// Presses the keys together, then lets them go in the other order.
void chord(Display& x, std::initializer_list<uint32_t> keys) {
    for (uint32_t k : keys) x.Key(k, true);
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) x.Key(*k, false);
}

void type(Display& x, const std::string& text) {
    for (char c : text) chord(x, {static_cast<uint32_t>(c)});
}

// Frame to frame over seconds of play: the intervals, the longest, how many came later than
// 20 ms after the one before, and how many frames of the display's were missed.
struct PlayFigures {
    double longest = 0;
    int late = 0;
    int missed = 0;
    int frames = 0;
};
PlayFigures explorerPlay(Display& x, Samples& samples, int seconds) {
    chord(x, {kSpace});
    const std::vector<Clock::time_point> frames = x.DamageBursts("Esplora", in(seconds * 1000));
    chord(x, {kSpace});  // Pausa
    PlayFigures figures;
    figures.frames = static_cast<int>(frames.size());
    std::vector<double> intervals;
    for (std::size_t i = 1; i < frames.size(); ++i)
        intervals.push_back(Millis(frames[i] - frames[i - 1]).count());
    if (intervals.empty()) return figures;
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    const double period = sorted[sorted.size() / 2];
    for (double ms : intervals) {
        samples.Add(kExplorerPlay, ms);
        figures.longest = std::max(figures.longest, ms);
        figures.late += ms > 20.0;
        figures.missed += std::max(0, static_cast<int>(std::lround(ms / period)) - 1);
    }
    return figures;
}

// One turn of the view: from the input to the burst of damage after which the drawing area
// differs from before, as long as it then stays as that burst left it (else the turned figure
// came later, and the sample is missed).
void explorerTurn(Display& x, Samples& samples, const std::string& name, xcb_window_t window,
                  Rect area, const std::function<void()>& input) {
    const std::uint64_t before = x.PixelDigest(window, area);
    std::uint64_t shown = before;
    const Clock::time_point t0 = Clock::now();
    input();
    const auto at = x.AwaitDamage(
        "Esplora",
        [&](xcb_window_t w) {
            shown = x.PixelDigest(w, area);
            return shown != before;
        },
        in(5000));
    x.Settle(80, in(3000));
    samples.Add(name, t0, at && x.PixelDigest(window, area) == shown ? at : std::nullopt);
}

std::vector<PlayFigures> explorerRun(Display& x, Samples& samples, const Options& options) {
    std::vector<PlayFigures> plays;
    const pid_t pid = spawn({options.program});
    if (!x.AwaitDamage(
            "Form1", [&](xcb_window_t w) { return form1Shown(x, w); }, in(10000))) {
        end(pid);
        return plays;
    }
    x.Settle(100, in(3000));
    const auto form1 = x.Geometry(x.Find("Form1"));
    if (!form1) fail("Form1 has no geometry");
    click(x, centre(*form1, twipsRect(4320, 6240, 2895, 855)));
    if (!x.AwaitDamage(
            "Form2", [&](xcb_window_t w) { return ellipseShown(x, w, 0.51); }, in(10000)))
        fail("Form2 did not show its figure");
    x.Settle(200, in(5000));
    const xcb_window_t form2 = x.Find("Form2");
    for (int i = 0; i < 200 && !x.HasFocus(form2); ++i) x.Settle(10, in(10));
    chord(x, {kRight});
    x.Settle(100, in(3000));
    click(x, centre(*x.Geometry(form2), twipsRect(3120, 2880, 1575, 615)));
    if (!x.AwaitDamage(
            "Form3", [](xcb_window_t) { return true; }, in(10000)))
        fail("Form3 did not come up");
    x.Settle(200, in(5000));
    // R 10 and r 3, typed over the boxes' texts, then AVANTI.
    chord(x, {kControl, 'a'});
    type(x, "10");
    chord(x, {kTab});
    chord(x, {kControl, 'a'});
    type(x, "3");
    x.Settle(100, in(3000));
    click(x, centre(*x.Geometry(x.Find("Form3")), twipsRect(9000, 4560, 1935, 735)));
    if (!x.AwaitDamage(
            "Form4", [](xcb_window_t) { return true; }, in(10000)))
        fail("Form4 did not come up");
    x.Settle(300, in(5000));
    chord(x, {kF2});
    if (!x.AwaitDamage(
            "Esplora", [](xcb_window_t) { return true; }, in(10000)))
        fail("Esplora did not come up");
    x.Settle(300, in(5000));
    const xcb_window_t window = x.Find("Esplora");
    const auto client = x.Geometry(window);
    if (!client) fail("Esplora has no geometry");
    // Inside the drawing area, which takes the window's left part above its controls.
    const Rect area{client->w / 20, client->h / 20, client->w * 11 / 20, client->h * 7 / 10};

    // "Giri completi" (its key moves the focus to it), a click on the drawing to give the keys
    // back to it, then play for 10 s.
    chord(x, {kAlt, 'g'});
    x.Settle(200, in(3000));
    const Point middle{client->x + area.x + area.w / 2, client->y + area.y + area.h / 2};
    x.MovePointer(middle.x, middle.y);
    x.Button(true);
    x.Button(false);
    x.Settle(200, in(3000));
    plays.push_back(explorerPlay(x, samples, 10));
    x.Settle(200, in(3000));

    // The whole curve drawn, then the view turned by Ctrl+arrows, one way and back.
    chord(x, {kEnd});
    x.Settle(200, in(3000));
    for (int i = 0; i < 2 * options.steps; ++i) {
        const uint32_t arrow = i % 2 == 0 ? kRight : kLeft;
        explorerTurn(x, samples, kExplorerKey, window, area, [&] { chord(x, {kControl, arrow}); });
    }
    // And by a drag on the drawing, a few pixels a step.
    const Point from = middle;
    x.MovePointer(from.x, from.y);
    x.Settle(50, in(1000));
    x.Button(true);
    x.Settle(50, in(1000));
    for (int i = 0; i < 2 * options.steps; ++i) {
        const int at = from.x + (i % 2 == 0 ? 6 : 0);
        explorerTurn(x, samples, kExplorerDrag, window, area, [&] { x.MovePointer(at, from.y); });
    }
    x.Button(false);
    end(pid);
    x.Settle(20, in(500));
    return plays;
}

// gnuplot draws the 361 points of the same curve, in its colour, to a PNG of the screen's size.
void gnuplotSample(Display& x, Samples& samples, const std::filesystem::path& folder) {
    const std::string png = (folder / "curve.png").string();
    std::filesystem::remove(png);
    const std::string script = "set terminal pngcairo size " + std::to_string(x.Width()) + "," +
                               std::to_string(x.Height()) + "; set output '" + png +
                               "'; unset key; unset border; unset tics; set margins 0,0,0,0;"
                               " set xrange [0:200]; set yrange [106:0];"
                               " plot '" +
                               (folder / "curve.dat").string() + "' with dots lc rgb '#0000aa'";
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = spawn({"gnuplot", "-e", script});
    const bool ok =
        exitedCleanly(pid) && std::filesystem::exists(png) && std::filesystem::file_size(png) > 0;
    if (ok) {
        samples.Add("exec -> curve written to a PNG: gnuplot", Millis(Clock::now() - t0).count());
    } else {
        samples.Add("exec -> curve written to a PNG: gnuplot", t0, std::nullopt);
    }
}

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string all(path);
    std::size_t from = 0;
    while (from <= all.size()) {
        const std::size_t to = std::min(all.find(':', from), all.size());
        if (access((all.substr(from, to - from) + "/" + program).c_str(), X_OK) == 0) return true;
        from = to + 1;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--program")
            options.program = argv[i + 1];
        else if (flag == "--anchor")
            options.anchor = argv[i + 1];
        else if (flag == "--runs")
            options.runs = value;
        else if (flag == "--starts")
            options.starts = value;
        else if (flag == "--steps")
            options.steps = value;
        else if (flag == "--later")
            options.later = value;
        else
            fail("unknown option " + flag);
    }
    signal(SIGPIPE, SIG_IGN);
    Display x;

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_desktop." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        float userHeight = 0;
        std::ofstream data(folder / "curve.dat");
        for (const auto& [px, py] : curve(0.53, userHeight)) data << px << ' ' << py << '\n';
    }
    const bool gnuplot = onPath("gnuplot");

    Samples samples;
    std::vector<PlayFigures> plays;
    for (int run = 0; run < options.runs; ++run) {
        startRounds(x, samples, options, run);
        programRun(x, samples, options);
        for (const PlayFigures& play : explorerRun(x, samples, options)) plays.push_back(play);
        repaintRun(x, samples, options);
        raiseRun(x, samples, options);
        if (gnuplot) gnuplotSample(x, samples, folder);
        std::fprintf(stderr, "run %d of %d done\n", run + 1, options.runs);
    }
    std::filesystem::remove_all(folder);

    std::printf(
        "Screen %dx%d, %d runs, %d pixel checks after a burst of damage that failed before one "
        "passed%s\n\n",
        x.Width(), x.Height(), options.runs, x.FailedChecks(),
        gnuplot ? "" : " (gnuplot not found: no outside anchor)");
    const std::string bare = "start -> window painted: bare Qt window";
    const std::string label = "start -> window painted: Qt window with one label";
    const std::string start = "start -> Form1 painted: Cicloide";
    const std::string repaint = "key -> whole maximised window repainted: bare Qt window";
    const std::string later = "later AVANTI -> curve on Form4: Cicloide";
    samples.Print(
        {{"Cicloide start / bare window", {start, bare}},
         {"Cicloide start / window with one label", {start, label}},
         {"label window start / bare window", {label, bare}},
         {"Form2 step adding / whole-window repaint",
          {"Form2 step adding a figure: Cicloide", repaint}},
         {"Form2 step clearing / whole-window repaint", {"Form2 step clearing: Cicloide", repaint}},
         {"Form1 AVANTI -> Form2 / whole-window repaint", {kForm2Case, repaint}},
         {"OK - continua -> Form3 / whole-window repaint", {kForm3Case, repaint}},
         {"first AVANTI / whole-window repaint",
          {"first AVANTI -> curve on Form4: Cicloide", repaint}},
         {"RIPRENDI after 1 s / whole-window repaint", {kRiprendiCase, repaint}},
         {"later AVANTI / whole-window repaint", {later, repaint}},
         {"later AVANTI / raise with nothing drawn", {later, kRaiseCase}},
         {"later AVANTI / gnuplot", {later, "exec -> curve written to a PNG: gnuplot"}},
         {"Esplora Ctrl+arrow / whole-window repaint", {kExplorerKey, repaint}},
         {"Esplora drag step / whole-window repaint", {kExplorerDrag, repaint}}});
    std::printf(
        "\n| Esplora, 10 s of play | frames | longest ms | later than 20 ms | missed |\n"
        "|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < plays.size(); ++i) {
        std::printf("| run %zu | %d | %.2f | %d | %d |\n", i + 1, plays[i].frames, plays[i].longest,
                    plays[i].late, plays[i].missed);
    }
    return 0;
}
