#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "app/shell.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/start.h"

namespace {

// What the program says when there is no display to open its windows on.
constexpr const char* kNoDisplay =
    "cicloide: nessun display grafico trovato. Avviare il programma da una sessione grafica del "
    "desktop, oppure indicare il display con DISPLAY (per esempio DISPLAY=:0 cicloide) o la "
    "piattaforma con -platform (per esempio cicloide -platform wayland).";

bool isOption(const char* argument, const char* shortName, const char* longName) {
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

// -v/--version and -h/--help are answered before any window is opened; every other argument is
// Qt's (-platform NAME, -style NAME, ...) or ignored.
bool answeredOnTheCommandLine(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (isOption(argv[i], "-v", "--version")) {
            std::printf("Cicloide %s\n", CICLOIDE_VERSION);
            return true;
        }
        if (isOption(argv[i], "-h", "--help")) {
            std::printf(
                "Usage: cicloide [-v|--version] [-h|--help] [Qt options, e.g. -platform NAME, "
                "-style NAME]\n"
                "Draws the cycloid in space in an axonometric projection (Italian interface).\n");
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (answeredOnTheCommandLine(argc, argv)) return 0;
    const std::unique_ptr<QApplication> app = forms::OpenApplication(argc, argv, kNoDisplay);
    ConfigureApplication(*app);
    forms::Runtime runtime;
    Shell shell(runtime);
    shell.Start();
    return QApplication::exec();
}
