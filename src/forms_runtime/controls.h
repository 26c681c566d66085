#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QFuture>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QPainter;

namespace forms {

// The screens were designed in "MS Sans Serif"; Liberation Sans stands in for it, size for size.
inline constexpr const char* kSansSerifStandIn = "Liberation Sans";
QFont SansSerifFont(double pointSize, bool bold = false);
// The screens' default font: "MS Sans Serif" 8 pt.
QFont DefaultFont();

// A command button whose caption, when wider than the button, wraps at word boundaries onto
// centred lines, as the screens were designed. Enter (Return or the keypad's Enter) presses the
// focused button as Space does. A screen reader hears the caption without its padding blanks.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    // What a screen reader presents: a button to press, or the instruction its caption gives
    // (a button that does nothing when pressed).
    enum class Presentation { Command, Instruction };

    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    void SetPresentation(Presentation presentation);
    Presentation GetPresentation() const { return presentation_; }

    // True when the caption, wrapped as it is shown, lies within the button.
    bool CaptionFits() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Qt paints a button released at once, before its click is handled, and waits for the window
    // system to take the paint: a click that brings another screen to the front would wait for a
    // window about to be covered. The released look is painted as any change is, once the event
    // loop turns: after the click's handler, in the loop of a message the handler opens, or, on
    // a screen the click covers, once it is uncovered.
    template <class Release>
    void paintReleasedLater(Release&& release);

    Presentation presentation_ = Presentation::Command;
};

// A label; a caption wider than the label wraps at word boundaries onto centred lines. A screen
// reader hears the caption without its padding blanks.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& caption, QWidget* parent = nullptr);
    void SetForeColor(const QColor& colour);

    // True when the caption, wrapped as it is shown, lies within the label.
    bool CaptionFits() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void align();
};

// A text box with a settable background colour. A screen reader hears a box marked as not valid
// as such, and whether it is empty, in its description.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(const QString& text, QWidget* parent = nullptr);
    void SetBackColor(const QColor& colour);
    QColor BackColor() const;

    enum class Validity { Valid, Invalid };
    // spokenName names the value the box holds as a screen reader says it ("Parametro erre
    // grande"); it is needed only for an invalid box.
    void SetValidity(Validity validity, const QString& spokenName = {});
    Validity GetValidity() const { return validity_; }
    // What a screen reader says of the box besides its name and text: for an invalid box, that
    // it is not valid and, when it is, that it is empty.
    QString SpokenState() const;

private:
    Validity validity_ = Validity::Valid;
    QString spokenName_;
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
//
// A screen reader is told what the bar's position stands for after every change the user makes
// (the spoken value its screen gives it, such as "rapporto 0,55"), and, when a key would move the
// thumb past an end, that nothing changed.
class HScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit HScrollBar(QWidget* parent = nullptr);
    void SetRange(int minimum, int maximum, int smallChange, int largeChange);
    void SetSpokenValue(const QString& text) { spokenValue_ = text; }
    const QString& SpokenValue() const { return spokenValue_; }

signals:
    void Change(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Painted from the picture kept of its look in the same state, when there is one (see
    // Look).
    void paintEvent(QPaintEvent* event) override;
    // A new style paints other looks.
    void changeEvent(QEvent* event) override;

private:
    // What the look of the bar depends on in its style, with the mouse away from it.
    struct LookState {
        qint64 palette = 0;
        qreal devicePixelRatio = 1.0;
        QSize size;
        int state = 0;  // QStyle::State
        int minimum = 0, maximum = 0, position = 0, singleStep = 0, pageStep = 0;
        bool upsideDown = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool focusMark = false;
        bool operator==(const LookState&) const = default;
    };
    // The bar as the style paints it, focus mark included. Qt's raster engine hands the spans
    // of the style's antialiased lines to its thread pool and waits for it, which costs a step
    // of the bar several wake-ups of other threads: a look painted once is kept, for the next
    // time the bar comes back to that state.
    struct Look {
        LookState state;
        QImage picture;
    };
    // The look for the bar's current state, or nullptr when only Qt's own painting knows it:
    // under the mouse, what the mouse is over or presses shows, and styles other than Fusion
    // may animate or lay patterns out from the window's corner.
    const QImage* look();
    static constexpr std::size_t kKeptLooks = 8;
    std::vector<Look> looks_;  // the most recently painted first
    void announce(const QString& text);
    QString spokenValue_;
};

// A container showing a fixed document, painted from its top-left corner at natural size (times
// the zoom of a screen fitted to a small display) and clipped to the container. A screen reader
// meets it as a read-only document whose text is the document's spoken form, read out when the
// container gets the focus, with a reading position that the arrow keys move by character (Left,
// Right), word (Ctrl+Left, Ctrl+Right) and line (Up, Down), Home and End to the ends of the line,
// Ctrl+Home and Ctrl+End to the ends of the document.
//
// The document is rendered once, on a thread of its own, from the moment it is set: the window
// goes on being created, shown and mapped meanwhile, and the first paint takes the finished
// picture. Every paint then copies that picture. The painter given therefore runs on another
// thread than the container's: it draws from what it holds alone.
class DocumentContainer : public QFrame {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&)>;
    explicit DocumentContainer(QWidget* parent = nullptr);
    void SetDocument(Painter painter, const QString& text);
    bool HasDocument() const { return static_cast<bool>(painter_); }
    // The document's text as it is read out.
    const QString& Text() const { return text_; }

    // The reading position, an offset into Text(); a screen reader is told when it moves.
    int Caret() const { return caret_; }
    void SetCaret(int offset);

    void SetZoom(double zoom);
    double Zoom() const { return zoom_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What a picture of the document is rendered for: the container's pixels, dots per inch and
    // zoom.
    struct Page {
        QSize size;
        qreal devicePixelRatio = 1.0;
        int dpiX = 0;
        int dpiY = 0;
        double zoom = 1.0;
        bool operator==(const Page&) const = default;
    };
    struct Rendering {
        Page page;
        QImage picture;
    };
    Page currentPage() const;
    static Rendering render(const Painter& painter, const Page& page);
    // Starts rendering the document for the container as it is now, unless the picture that is
    // there or on its way already fits.
    void renderAhead();
    // The picture for the container as it is now: the one rendered ahead when it fits, else one
    // rendered here.
    const QImage& picture();

    Painter painter_;
    Rendering rendered_;
    QFuture<Rendering> ahead_;
    std::optional<Page> aheadPage_;
    QString text_;
    int caret_ = 0;
    double zoom_ = 1.0;
};

// A notice for a screen reader, news of what the program has just done: an object that is
// spoken each time it is shown, with the text it is given. It shows nothing on the screen.
class Announcement : public QWidget {
    Q_OBJECT
public:
    explicit Announcement(QWidget* parent);
    void Say(const QString& text);
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// How a menu is opened: by the mouse, or from the keyboard (the Menu key, Shift+F10).
enum class MenuOpening { ByMouse, ByKeyboard };

// Opens the menu at a point of the screen, in global coordinates, and returns once it is closed.
// Opened from the keyboard, its first enabled item is selected at once, as the desktop's own
// menus do, so that a screen reader says it and the arrow keys go on from there; opened by the
// mouse, nothing is selected.
void ExecMenu(QMenu& menu, const QPoint& globalPos, MenuOpening opening);

}  // namespace forms
