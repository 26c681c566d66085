#include "application.h"

#include <QApplication>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"

void ConfigureApplication(QApplication& app) {
    // The name only: a display name would be appended to every window title.
    QApplication::setApplicationName(QString::fromLatin1(forms::kApplicationTitle));
    QApplication::setFont(forms::DefaultFont());
    app.setQuitOnLastWindowClosed(true);
}
