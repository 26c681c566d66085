#pragma once

#include <QString>
#include <functional>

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

// Shows the screen at its window state, brings it to the front, makes it the active screen and
// runs its Form_Activate.
void ShowScreen(Screen& screen);
void ShowScreen(const ScreenHandle& screen);

// A modal box with the text, one OK button and the title "Cicloide"; returns after OK.
void ShowMessage(const QString& text);

// Ends the program at once, every window with it.
void EndProgram();

// The program's title, shown on its message boxes.
inline constexpr const char* kApplicationTitle = "Cicloide";

// What the runtime knows of the screens: which one is active, and when one becomes active.
//
// A screen's Form_Activate runs when ShowScreen shows it and when the user switches to it from
// another of the program's windows. It does not run when the focus comes back to the screen that
// was already the active one: from its own message box, from another application, or late and
// twice from a window manager.
class Runtime {
public:
    static Screen* ActiveScreen();
    // True while a focus change is waiting to settle before it counts as a switch.
    static bool SwitchPending();

    static void Register(Screen& screen);
    static void Unregister(Screen& screen);
    static void Closed(Screen& screen);

    // For tests: what ShowMessage and EndProgram do instead of a modal box and the end of the
    // process. A message handler sees the text while the caller waits, as a user would.
    static void SetMessageHandler(std::function<void(const QString&)> handler);
    static void SetEndProgramHandler(std::function<void()> handler);
};

}  // namespace forms
