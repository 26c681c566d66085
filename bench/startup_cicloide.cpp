// Cicloide's start, up to Form1's first paint, which it reports; then it runs until it is ended.
#include <QApplication>

#include "app/application.h"
#include "app/shell.h"
#include "forms_runtime/runtime.h"
#include "startup_report.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ConfigureApplication(app);
    // Watching after the program's own watchers of the first paint, it sees the paint first, and
    // its report goes ahead of what they leave for later (the icon, drawn once Form1 is painted).
    FirstPaintReporter reporter;
    forms::Runtime runtime;
    Shell shell(runtime);
    shell.Start();
    return QApplication::exec();
}
