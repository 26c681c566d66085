// Cicloide's start, up to Form1's first paint, which it reports; then it runs until it is ended.
#include <QApplication>

#include "app/application.h"
#include "app/shell.h"
#include "forms_runtime/runtime.h"
#include "startup_report.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FirstPaintReporter reporter;
    ConfigureApplication(app);
    forms::Runtime runtime;
    Shell shell(runtime);
    shell.Start();
    return QApplication::exec();
}
