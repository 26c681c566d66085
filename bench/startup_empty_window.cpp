// The smallest Qt Widgets program: one empty window of Form1's size, whose first paint it
// reports; then it runs until it is ended.
#include <QApplication>
#include <QWidget>

#include "startup_report.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FirstPaintReporter reporter;
    QWidget window;
    window.resize(778, 571);
    window.show();
    return QApplication::exec();
}
