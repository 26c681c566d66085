#include "runtime.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "screen.h"

namespace forms {

namespace {

// How long ShowScreen waits for the window system to map a new window, and a window manager to
// maximise it, before it runs the screen's activation anyway.
constexpr int kMapTimeoutMs = 3000;

struct State {
    std::vector<Screen*> screens;
    QPointer<Screen> active;
    QMetaObject::Connection focusConnection;
    std::function<void(const QString&)> messageHandler;
    std::function<void()> endHandler;
};

State& state() {
    static State s;
    return s;
}

Screen* screenOf(QWindow* window) {
    if (window == nullptr) return nullptr;
    for (Screen* screen : state().screens) {
        if (screen->windowHandle() == window) return screen;
    }
    return nullptr;
}

void activate(Screen& screen) {
    state().active = &screen;
    screen.Form_Activate();
}

// The user switched to one of the program's screens; a switch to the screen that is already the
// active one changes nothing.
void focusChanged(QWindow* window) {
    Screen* screen = screenOf(window);
    if (screen == nullptr || screen == state().active) return;
    activate(*screen);
}

void ensureFocusTracking() {
    if (state().focusConnection) return;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) return;
    state().focusConnection =
        QObject::connect(app, &QGuiApplication::focusWindowChanged, app, &focusChanged);
}

void showAtState(Screen& screen) {
    Qt::WindowStates states = screen.windowState() & ~Qt::WindowMinimized;
    if (screen.WindowState() == Screen::State::Maximised) states |= Qt::WindowMaximized;
    screen.setWindowState(states);
    screen.show();
}

bool mappedAtItsSize(Screen& screen) {
    QWindow* window = screen.windowHandle();
    if (window == nullptr || !window->isExposed()) return false;
    if (screen.WindowState() != Screen::State::Maximised) return true;
    // A window manager maps the window at its restored size first and maximises it afterwards.
    QScreen* display = window->screen();
    return display == nullptr ||
           screen.frameGeometry().width() >= display->availableGeometry().width();
}

// Waits, without taking user input, until the window system has mapped the window at its size,
// so that a maximised screen draws for its maximised client area.
void waitUntilMapped(Screen& screen) {
    QDeadlineTimer deadline(kMapTimeoutMs);
    QPointer<Screen> guard(&screen);
    while (guard && !deadline.hasExpired()) {
        if (mappedAtItsSize(screen)) break;
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    if (guard) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

}  // namespace

void ShowScreen(Screen& screen) {
    ensureFocusTracking();
    const bool firstShow = !screen.isVisible();
    // The screen is the active one from here on: the focus that the window system hands it
    // later is no switch of the user's.
    state().active = &screen;
    if (firstShow || screen.isMinimized()) {
        showAtState(screen);
        waitUntilMapped(screen);
        if (firstShow && screen.FirstInTabOrder() != nullptr) {
            screen.FirstInTabOrder()->setFocus(Qt::OtherFocusReason);
        }
    }
    screen.raise();
    screen.activateWindow();
    activate(screen);
}

void ShowScreen(const ScreenHandle& screen) {
    ShowScreen(screen.Get());
}

void ShowMessage(const QString& text) {
    if (state().messageHandler) {
        state().messageHandler(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle), text,
                    QMessageBox::Ok, state().active.data());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void EndProgram() {
    if (state().endHandler) {
        state().endHandler();
        return;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    QCoreApplication::exit(0);
}

Screen* Runtime::ActiveScreen() {
    return state().active.data();
}

void Runtime::Register(Screen& screen) {
    state().screens.push_back(&screen);
    ensureFocusTracking();
}

void Runtime::Unregister(Screen& screen) {
    auto& screens = state().screens;
    screens.erase(std::remove(screens.begin(), screens.end(), &screen), screens.end());
}

void Runtime::Closed(Screen& screen) {
    if (state().active == &screen) state().active = nullptr;
}

void Runtime::SetMessageHandler(std::function<void(const QString&)> handler) {
    state().messageHandler = std::move(handler);
}

void Runtime::SetEndProgramHandler(std::function<void()> handler) {
    state().endHandler = std::move(handler);
}

}  // namespace forms
