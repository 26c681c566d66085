// The smallest Qt Widgets program: one empty window, on screen; then it quits.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(778, 571);
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}
