#include "runtime.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <vector>

#include "in_window_message.h"
#include "platform/window_system.h"
#include "screen.h"

namespace forms {

namespace {

// A window manager may move the focus back and forth a few times in a row; a switch that it makes
// alone counts once the focus has stayed on a screen this long. Nothing else tells the program
// that such a switch is over: the window manager is another process.
constexpr int kSettleMs = 100;

// The longest ShowScreen waits for a window manager that says it maximises windows to maximise a
// new one, so that a window manager that never does cannot stop the program.
constexpr int kMaximiseTimeoutMs = 3000;

bool isPress(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
    }
}

// Whether the compositor has answered the frame a window showed when it was exposed: it has
// resized the window, or it has shown a frame the window drew after that one. (Qt may hand the
// program the first update request before the compositor's answer, which came with it; the next
// one waits until the compositor has shown the frame drawn for the first, after its answer.)
class CompositorAnswer final : public QObject {
public:
    explicit CompositorAnswer(QWindow& window) : window_(&window) {
        window.installEventFilter(this);
        window.requestUpdate();
    }
    bool Given() const { return given_; }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Resize) given_ = true;
        if (event->type() != QEvent::UpdateRequest || given_) return false;
        // Qt draws the window for this request, and holds the next one back until the
        // compositor has shown that frame.
        if (++frames_ == 2) {
            given_ = true;
        } else {
            QMetaObject::invokeMethod(
                window_, [window = window_] { window->requestUpdate(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWindow* window_;
    int frames_ = 0;
    bool given_ = false;
};

}  // namespace

class Runtime::Private final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Private(RuntimeHooks h) : hooks(std::move(h)) {
        settle.setSingleShot(true);
        settle.setInterval(kSettleMs);
        connect(&settle, &QTimer::timeout, this, &Private::focusSettled);
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(app, &QGuiApplication::focusWindowChanged, this, &Private::focusChanged);
            connect(app, &QGuiApplication::focusWindowChanged, this, &Private::tellNewsSoon);
            app->installEventFilter(this);
            if (platform::Current().ReadsNativeEvents()) app->installNativeEventFilter(this);
        }
    }

    ~Private() override {
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
    }

    Screen* screenOf(const QWindow* window) const {
        if (window == nullptr) return nullptr;
        for (Screen* screen : screens) {
            if (screen->windowHandle() == window) return screen;
        }
        return nullptr;
    }

    // The news is told a turn of the event loop later: what the screen reader is told of a
    // window coming to the front, and of its focus, has gone out by then, and the paints of
    // what the news tells of, which wait at a low priority, have been made. Told before those
    // paints, the news kept a Form2 step's pixels from the screen 0.1 ms longer at 3840 x 2160.
    void tellNewsSoon() {
        if (news.isEmpty() || newsPosted) return;
        newsPosted = true;
        QCoreApplication::postEvent(this, new QEvent(newsEvent()), Qt::LowEventPriority - 1);
    }
    bool event(QEvent* event) override {
        if (event->type() != newsEvent()) return QObject::event(event);
        newsPosted = false;
        tellNews();
        return true;
    }
    static QEvent::Type newsEvent() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    void tellNews() {
        if (news.isEmpty() || active.isNull() || box || !active->isActiveWindow()) return;
        const QString said = news.join(QStringLiteral(". "));
        news.clear();
        active->ShowAnnouncement(said);
    }

    void activate(Screen& screen) {
        settle.stop();
        active = &screen;
        screen.Form_Activate();
        // In the window's buffer before the window system shows the window: a drawing screen
        // brought to the front sends the buffer as it stands once the window system has.
        screen.PaintDrawingNow();
    }

    // ShowScreen has asked the window system to focus the screen; the answer comes later.
    void requestFocus(Screen& screen) {
        forget(screen);
        requested.emplace_back(&screen);
    }

    void forget(const Screen& screen) {
        std::erase_if(requested, [&](const QPointer<Screen>& s) { return s == &screen || !s; });
    }

    // Whether the focus that reached the screen answers a request of ShowScreen's. The window
    // system answers requests in turn: the ones before it are over too.
    bool answersRequest(const Screen& screen) {
        const auto it = std::find(requested.begin(), requested.end(), &screen);
        if (it == requested.end()) return false;
        requested.erase(requested.begin(), it + 1);
        return true;
    }

    void focusChanged(QWindow* window) {
        Screen* screen = screenOf(window);
        if (screen == nullptr) return;
        if (box) {
            // The window manager gave a screen the focus while its message is open.
            bringBoxBack();
            return;
        }
        const bool late = answersRequest(*screen);
        if (screen == active) {
            settle.stop();
            return;
        }
        if (late) return;
        settle.start();
    }

    void focusSettled() {
        Screen* screen = screenOf(QGuiApplication::focusWindow());
        if (screen == nullptr || screen == active || box) return;
        activate(*screen);
    }

    // A press on a screen that is not the active one makes it active before it is delivered.
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!isPress(*event) || !receiver->isWidgetType() || box) return false;
        auto* widget = static_cast<QWidget*>(receiver);
        Screen* screen = screenOf(widget->window()->windowHandle());
        if (screen == nullptr || screen == active) return false;
        activate(*screen);
        if (QGuiApplication::focusWindow() != screen->windowHandle()) {
            // A window manager raises and focuses a window on a click; without one the program
            // does.
            if (!platform::Current().MaximisesWindows()) screen->raise();
            screen->activateWindow();
        }
        return false;
    }

    // What the window system uncovers of a screen goes to the screen, which may paint only part
    // of it. While a message is open Qt drops every press on the screens: such a press brings the
    // box back, wherever the window manager has put it.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (const auto uncovered = platform::Current().UncoveredArea(eventType, message)) {
            for (Screen* screen : screens) {
                if (screen->PaintUncovered(*uncovered)) return true;
            }
            return false;
        }
        if (!box) return false;
        const std::optional<WId> pressed = platform::Current().PressedWindow(eventType, message);
        if (!pressed) return false;
        for (Screen* screen : screens) {
            if (screen->internalWinId() == *pressed) {
                QMetaObject::invokeMethod(this, &Private::bringBoxBack, Qt::QueuedConnection);
                break;
            }
        }
        return false;
    }

    void bringBoxBack() {
        if (!box) return;
        // A box of its own has its screen for parent; a box inside the screen, the screen's
        // window.
        QWidget* openerWindow = box->isWindow() ? box->parentWidget() : box->window();
        if (auto* opener = qobject_cast<Screen*>(openerWindow); opener != nullptr) {
            if (opener->isMinimized()) showAtState(*opener);
        }
        if (box->isMinimized()) box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
        box->show();
        box->raise();
        box->activateWindow();
    }

    void showAtState(Screen& screen) {
        Qt::WindowStates states = screen.windowState() & ~Qt::WindowMinimized;
        const bool maximised = screen.WindowState() == Screen::State::Maximised;
        if (maximised) states |= Qt::WindowMaximized;
        screen.setWindowState(states);
        // Nothing will maximise it: it fills the display at once.
        if (maximised && !platform::Current().MaximisesWindows()) fillDisplay(screen);
        screen.show();
    }

    static void fillDisplay(Screen& screen) {
        QScreen* display =
            screen.screen() != nullptr ? screen.screen() : QGuiApplication::primaryScreen();
        if (display != nullptr) screen.setGeometry(display->availableGeometry());
    }

    // Whether the window system has shown the screen at its size. `answer` watches, once the
    // window is exposed, for the compositor's answer to its first frame, where that tells.
    static bool mappedAtItsSize(Screen& screen, std::optional<CompositorAnswer>& answer) {
        QWindow* window = screen.windowHandle();
        if (window == nullptr || !window->isExposed()) return false;
        if (screen.WindowState() != Screen::State::Maximised) return true;
        switch (platform::Current().WhenMaximisedSized()) {
            case platform::WindowSystem::MaximisedSize::OnceItFillsTheDisplay: {
                QScreen* display = window->screen();
                return display == nullptr ||
                       screen.frameGeometry().width() >= display->availableGeometry().width();
            }
            case platform::WindowSystem::MaximisedSize::OnceTheCompositorAnswers:
                if (window->windowStates().testFlag(Qt::WindowMaximized)) return true;
                if (!answer) answer.emplace(*window);
                return answer->Given();
        }
        return true;
    }

    // Waits, without taking user input, until the window system has mapped the window at its
    // size, so that a maximised screen draws for its maximised client area.
    static void waitUntilMapped(Screen& screen) {
        QPointer<Screen> guard(&screen);
        std::optional<CompositorAnswer> answer;
        const auto waitUntil = [&](const QDeadlineTimer& deadline) {
            while (guard && !deadline.hasExpired() && !mappedAtItsSize(screen, answer)) {
                QCoreApplication::processEvents(
                    QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
            }
        };
        waitUntil(QDeadlineTimer(kMaximiseTimeoutMs));
        if (!guard) return;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // What was to maximise it has not: where the program cannot tell whether anything
        // would, it fills the display itself, and waits for the window system to say it has.
        if (!mappedAtItsSize(screen, answer) && screen.windowHandle() != nullptr &&
            screen.windowHandle()->isExposed()) {
            fillDisplay(screen);
            waitUntil(QDeadlineTimer(kMaximiseTimeoutMs));
        }
    }

    RuntimeHooks hooks;
    std::vector<Screen*> screens;
    QPointer<Screen> active;
    QStringList news;
    bool newsPosted = false;
    std::vector<QPointer<Screen>> requested;
    QTimer settle;
    QPointer<QMessageBox> box;
};

Runtime::Runtime(RuntimeHooks hooks) : d_(std::make_unique<Private>(std::move(hooks))) {}

Runtime::~Runtime() = default;

void Runtime::ShowScreen(Screen& screen) {
    // A screen closed through its frame comes back at its designed size under the maximised
    // state, as one never closed: the window system keeps the size the window had.
    const bool firstShow = !screen.isVisible();
    d_->active = &screen;
    d_->settle.stop();
    const bool focused = QGuiApplication::focusWindow() == screen.windowHandle();
    if (!focused || firstShow) d_->requestFocus(screen);
    const bool byMapping = platform::Current().HowToBringToFront() ==
                           platform::WindowSystem::BringToFront::ByMappingAnew;
    if (byMapping && !firstShow && !focused) {
        // Shown again as it was, controls, focus and drawing: only its window is new (and no
        // longer minimised, which only the compositor could undo).
        screen.hide();
        d_->showAtState(screen);
        Private::waitUntilMapped(screen);
    } else if (firstShow || screen.isMinimized()) {
        if (firstShow && screen.testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            screen.setWindowState(Qt::WindowNoState);
            screen.resize(screen.DesignedClientSize());
        }
        d_->showAtState(screen);
        Private::waitUntilMapped(screen);
        if (firstShow && screen.FirstInTabOrder() != nullptr) {
            screen.FirstInTabOrder()->setFocus(Qt::OtherFocusReason);
        }
    }
    // A window newly mapped is put in front with the focus by the compositor itself; a request
    // on top of that would be refused (it names the input that led to it, and a pointer
    // entering the new window may have come since), and may leave it behind.
    if (!byMapping || focused) {
        screen.raise();
        screen.activateWindow();
    }
    d_->activate(screen);
}

void Runtime::ShowScreen(const ScreenHandle& screen) { ShowScreen(screen.Get()); }

void Runtime::ShowMessage(const QString& text, Screen* opener, const QString& spoken) {
    if (d_->hooks.showMessage) {
        d_->hooks.showMessage(text);
        return;
    }
    QPointer<Screen> owner(opener);
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle), text,
                    QMessageBox::Ok, opener);
    box.setWindowModality(Qt::ApplicationModal);
    if (!spoken.isEmpty()) {
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text() == text) label->setAccessibleName(spoken);
        }
    }
    d_->box = &box;
    const bool inside = opener != nullptr && opener->isVisible() &&
                        platform::Current().WhereMessagesOpen() ==
                            platform::WindowSystem::MessagePlace::InsideScreen;
    if (inside) {
        OpenInside(box, *opener);
    } else {
        box.exec();
    }
    d_->box = nullptr;
    d_->tellNewsSoon();
    // Without a window manager nothing hands the keyboard back to the screen.
    if (owner && owner->isVisible()) {
        if (owner->isMinimized()) d_->showAtState(*owner);
        owner->raise();
        owner->activateWindow();
    }
}

void Runtime::EndProgram() {
    if (d_->hooks.endProgram) {
        d_->hooks.endProgram();
        return;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    QCoreApplication::exit(0);
}

void Runtime::Announce(const QString& text) {
    d_->news << text;
    d_->tellNewsSoon();
}

Screen* Runtime::ActiveScreen() const { return d_->active.data(); }

bool Runtime::SwitchPending() const { return d_->settle.isActive(); }

bool Runtime::MessageOpen() const { return !d_->box.isNull(); }

void Runtime::Register(Screen& screen) { d_->screens.push_back(&screen); }

void Runtime::Unregister(Screen& screen) {
    std::erase(d_->screens, &screen);
    d_->forget(screen);
}

void Runtime::Closed(Screen& screen) {
    if (d_->active == &screen) d_->active = nullptr;
    d_->forget(screen);
}

}  // namespace forms
