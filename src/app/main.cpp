/*
 * Answers the two informational options and exits, or else sets up the application, shows the
 * first screen through the shell and runs the event loop until the program quits.
 */
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "app/shell.h"
#include "forms_runtime/runtime.h"

namespace {

// --version and --help are answered before any window is opened; every other argument is
// Qt's (-style, -platform, ...) or ignored.
bool answeredOnTheCommandLine(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Cicloide %s\n", CICLOIDE_VERSION);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "Usage: cicloide [--version] [--help] [Qt options, e.g. -style NAME]\n"
                "Draws the cycloid in space in an axonometric projection (Italian interface).\n");
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (answeredOnTheCommandLine(argc, argv)) return 0;
    QApplication app(argc, argv);
    ConfigureApplication(app);
    // Declared after app and before shell, so that destruction runs backwards: the shell's screens
    // go while the runtime they refer to and the application still exist.
    forms::Runtime runtime;
    Shell shell(runtime);
    shell.Start();
    return QApplication::exec();
}
