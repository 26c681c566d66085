#include <QApplication>

#include "app/application.h"
#include "app/shell.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ConfigureApplication(app);
    Shell shell;
    shell.Start();
    return QApplication::exec();
}
