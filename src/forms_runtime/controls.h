#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <functional>

class QPainter;

namespace forms {

// The screens were designed in "MS Sans Serif"; Liberation Sans stands in for it, size for size.
inline constexpr const char* kSansSerifStandIn = "Liberation Sans";
QFont SansSerifFont(double pointSize, bool bold = false);
// The screens' default font: "MS Sans Serif" 8 pt.
QFont DefaultFont();

// A command button whose caption, when wider than the button, wraps at word boundaries onto
// centred lines, as the screens were designed.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label; a caption wider than the label wraps at word boundaries onto centred lines.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& caption, QWidget* parent = nullptr);
    void SetForeColor(const QColor& colour);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void align();
};

// A text box with a settable background colour.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(const QString& text, QWidget* parent = nullptr);
    void SetBackColor(const QColor& colour);
    QColor BackColor() const;
};

// A frame with a caption; the controls inside are placed from the frame's top-left corner.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    explicit Frame(const QString& caption, QWidget* parent = nullptr);
};

// A horizontal scroll bar that takes the focus, whose arrow keys move the thumb the way they
// point (Left to smaller values), and that reports one change per change of value by the user:
// an arrow click, a click on the track, a key, or a thumb drag once it is released.
class HScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit HScrollBar(QWidget* parent = nullptr);
    void SetRange(int minimum, int maximum, int smallChange, int largeChange);

signals:
    void Change(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A container showing a fixed document, painted from its top-left corner at natural size and
// clipped to the container. Its accessible description carries the document's text.
//
// The document is rendered once, ahead of the first paint, while the window system is still
// mapping the window; every paint then copies that picture.
class DocumentContainer : public QFrame {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&)>;
    explicit DocumentContainer(QWidget* parent = nullptr);
    void SetDocument(Painter painter, const QString& accessibleText);
    bool HasDocument() const { return static_cast<bool>(painter_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void paintPage(QPainter& p, const QRect& page) const;
    void renderAhead();
    bool renderedFits() const;

    Painter painter_;
    QImage rendered_;
    bool renderAheadPosted_ = false;
};

}  // namespace forms
