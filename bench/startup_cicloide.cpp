// Cicloide's start, up to Form1 on screen; then it quits.
#include <QApplication>
#include <QTimer>

#include "app/application.h"
#include "app/shell.h"
#include "forms_runtime/runtime.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ConfigureApplication(app);
    forms::Runtime runtime;
    Shell shell(runtime);
    shell.Start();  // returns once the window system has mapped Form1
    QTimer::singleShot(0, &app, &QApplication::quit);  // after its first paint
    return QApplication::exec();
}
