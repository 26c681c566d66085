#include "runtime.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "screen.h"

namespace forms {

namespace {

// How long ShowScreen waits for the window system to map a new window, and a window manager to
// maximise it, before it runs the screen's activation anyway.
constexpr int kMapTimeoutMs = 3000;

// For this long after ShowScreen, until the screen shown gets the focus, a focus that reaches
// another screen is taken for the window manager's late answer to an earlier request, not for a
// switch of the user's.
constexpr int kLateFocusMs = 1500;

// A window manager may move the focus back and forth a few times in a row; a switch counts once
// the focus has stayed on a screen this long.
constexpr int kSettleMs = 100;

struct State {
    std::vector<Screen*> screens;
    QPointer<Screen> active;
    QPointer<Screen> awaitingFocus;
    QElapsedTimer shownAt;
    QPointer<QTimer> settle;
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

// A focus on another screen than the one ShowScreen has just shown, before that one got it.
bool lateAnswer(Screen* screen) {
    if (!state().awaitingFocus) return false;
    if (screen == state().awaitingFocus) {
        state().awaitingFocus = nullptr;
        return false;
    }
    if (screen != nullptr && state().shownAt.elapsed() < kLateFocusMs) return true;
    state().awaitingFocus = nullptr;
    return false;
}

// The focus has settled: when it stays on another screen than the active one, the user has
// switched to it.
void focusSettled() {
    Screen* screen = screenOf(QGuiApplication::focusWindow());
    if (screen == nullptr || screen == state().active || lateAnswer(screen)) return;
    activate(*screen);
}

void focusChanged(QWindow* window) {
    Screen* screen = screenOf(window);
    if (lateAnswer(screen) || screen == nullptr || screen == state().active) return;
    if (state().settle) state().settle->start();
}

void ensureFocusTracking() {
    if (state().focusConnection) return;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) return;
    auto* settle = new QTimer(app);
    settle->setSingleShot(true);
    settle->setInterval(kSettleMs);
    QObject::connect(settle, &QTimer::timeout, app, &focusSettled);
    state().settle = settle;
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
    const bool firstShow = !screen.isVisible();
    // The screen is the active one from here on: the focus that the window system hands it
    // later is no switch of the user's.
    state().active = &screen;
    state().awaitingFocus = &screen;
    state().shownAt.start();
    if (state().settle) state().settle->stop();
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

void ShowScreen(const ScreenHandle& screen) { ShowScreen(screen.Get()); }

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

Screen* Runtime::ActiveScreen() { return state().active.data(); }

bool Runtime::SwitchPending() { return state().settle && state().settle->isActive(); }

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
