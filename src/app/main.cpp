#include <QApplication>

#include "app/application.h"
#include "app/shell.h"
#include "forms_runtime/runtime.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ConfigureApplication(app);
    forms::Runtime runtime;
    Shell shell(runtime);
    shell.Start();
    return QApplication::exec();
}
