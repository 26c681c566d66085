// The anchors of the desktop benchmark: the smallest Qt Widgets windows, to compare the program
// with. It stays on screen until it is ended.
//   desktop_anchor            one empty window of Form1's size
//   desktop_anchor --label    the same window with one label in the screens' font
//   desktop_anchor --repaint  a maximised empty window that repaints all of itself, in another
//                             colour, at every key press
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <cstring>

namespace {

// A window that fills itself with one of two colours, and swaps them at each key press.
class RepaintingWindow : public QWidget {
public:
    RepaintingWindow() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void keyPressEvent(QKeyEvent*) override {
        dark_ = !dark_;
        update();
    }
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).fillRect(event->rect(), dark_ ? QColor(0, 0, 170) : QColor(170, 0, 0));
    }

private:
    bool dark_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    const bool repaint = argc > 1 && std::strcmp(argv[1], "--repaint") == 0;
    if (repaint) {
        RepaintingWindow window;
        window.setWindowTitle(QStringLiteral("anchor-repaint"));
        window.showMaximized();
        return QApplication::exec();
    }
    QWidget window;
    // Form1's client area at 96 DPI: 11670 x 8565 twips.
    window.resize(778, 571);
    window.setWindowTitle(label ? QStringLiteral("anchor-label") : QStringLiteral("anchor-bare"));
    if (label) {
        // "MS Sans Serif" 8 pt, as the screens show it.
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(8.0);
        font.setStyleStrategy(QFont::PreferAntialias);
        auto* text = new QLabel(QStringLiteral("AVANTI"), &window);
        text->setFont(font);
        text->setGeometry(288, 416, 193, 57);
        text->setAlignment(Qt::AlignCenter);
    }
    window.show();
    return QApplication::exec();
}
