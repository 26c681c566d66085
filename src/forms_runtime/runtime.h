#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace forms {

class Screen;

// A way to reach a screen that is created on first use, given by the program's shell to the
// screens that show it, so that a screen needs to know nothing of the other's class.
class ScreenHandle {
public:
    ScreenHandle() = default;
    explicit ScreenHandle(std::function<Screen&()> get) : get_(std::move(get)) {}
    Screen& Get() const { return get_(); }
    explicit operator bool() const { return static_cast<bool>(get_); }

private:
    std::function<Screen&()> get_;
};

// The program's title, shown on its message boxes.
inline constexpr const char* kApplicationTitle = "Cicloide";

// What a message box and the end of the program do, for a runtime that is not the real
// program's (tests). An empty hook keeps the real behaviour: a modal box, the end of the
// process. A message hook sees the text while the caller waits, as a user would.
struct RuntimeHooks {
    std::function<void(const QString&)> showMessage;
    std::function<void()> endProgram;
};

// The screens' runtime: which screen is active, when a screen becomes active, message boxes and
// the end of the program. The application makes one and hands it to every screen; it is the one
// place that knows how the window system and the window manager behave.
//
// A screen's Form_Activate runs, once, when:
// - ShowScreen shows it;
// - a mouse button or key is pressed on it while another screen is the active one: the
//   activation runs first, then the press is delivered;
// - the window manager alone moves the focus to it (Alt+Tab, a task bar) and the focus stays.
// It does not run when the focus comes back to the active screen (from its own message box, from
// another application), nor for the window manager's late answers to earlier ShowScreen calls.
class Runtime {
public:
    explicit Runtime(RuntimeHooks hooks = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Shows the screen at its window state, brings it to the front, makes it the active screen
    // and runs its Form_Activate.
    void ShowScreen(Screen& screen);
    void ShowScreen(const ScreenHandle& screen);

    // A modal box over `opener` with the text, one OK button and the title "Cicloide"; returns
    // after OK, with the keyboard focus back on `opener`.
    // A screen reader reads `spoken` in place of the text, when it is given.
    void ShowMessage(const QString& text, Screen* opener, const QString& spoken = {});

    // Ends the program at once, every window with it.
    void EndProgram();

    // News for the screen reader's user, shown as a notice on the active screen once its window
    // is the window system's active one and no message box is open: heard after what the screen
    // reader says of the window coming to the front, not cut short by it. News told before that
    // is said together, in order.
    void Announce(const QString& text);

    Screen* ActiveScreen() const;
    // True while a focus change made by the window manager waits to settle before it counts as
    // a switch of the user's.
    bool SwitchPending() const;
    // True while a message box of ShowMessage is open.
    bool MessageOpen() const;

    // Called by every screen.
    void Register(Screen& screen);
    void Unregister(Screen& screen);
    void Closed(Screen& screen);

private:
    class Private;
    std::unique_ptr<Private> d_;
};

}  // namespace forms
