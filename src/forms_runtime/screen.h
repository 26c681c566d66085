#pragma once

#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "drawing_picture.h"
#include "platform/window_system.h"
#include "runtime.h"
#include "screen_fit.h"

namespace forms {

class Announcement;

// One screen of the program: a top-level window titled with the screen's name, whose controls
// stand at their designed places in twips and are never laid out anew. A screen with a drawing
// surface keeps its drawing when it is covered and uncovered.
//
// A screen whose designed size does not fit the display is shown scaled down, uniformly, as one
// picture of the designed screen: the places and sizes of its controls, their fonts and its
// documents all shrink by the same factor. Its drawing surface still covers the whole client
// area.
class Screen : public QWidget {
    Q_OBJECT
public:
    enum class State { Normal, Maximised };

    enum class Drawing { None, Surface };

    Screen(Runtime& runtime, const QString& name, int designedWidthTwips, int designedHeightTwips,
           State state, Drawing drawing);
    ~Screen() override;

    // Runs each time the screen becomes the program's active screen.
    virtual void Form_Activate() {}

    const QString& Name() const { return name_; }
    State WindowState() const { return state_; }
    QSize DesignedClientSize() const { return designed_; }

    // The size of the largest display: no screen grows larger.
    static QSize LargestDisplaySize();

    // Whether what the screen shows, its drawing and its window's buffer, stays when another
    // screen covers this one. A screen the user goes back and forth to keeps it: bringing it
    // back costs one copy to the window system, with no new buffer and no repaint. Otherwise
    // covering lets go of it; the screen is painted again when it is shown, and its drawing
    // drawn again at the next activation.
    enum class WhenCovered { Kept, LetGo };
    void SetWhenCovered(WhenCovered when) { whenCovered_ = when; }

    bool HasSurface() const { return drawing_ != nullptr; }
    RasterSurface& DrawingSurface() { return drawing_->Surface(); }
    const RasterSurface& DrawingSurface() const { return drawing_->Surface(); }

    // Twips to logical pixels, through the screen's logical DPI (15 twips a pixel at 96 DPI).
    int Twips(int twips) const;
    QRect TwipsRect(int left, int top, int width, int height) const;

    // Puts a control at its designed place, in twips from the client area's top-left corner or,
    // for a control inside a frame, from the frame's.
    template <class Control>
    Control* Place(Control* control, int left, int top, int width, int height) {
        control->setGeometry(TwipsRect(left, top, width, height));
        rememberPlace(control, QRect(left, top, width, height));
        return control;
    }

    // The drawing as a screen reader knows it, on a screen with a surface: the description says
    // in words what is drawn, and a new one is announced without moving the focus.
    void DescribeDrawing(const QString& description);
    DrawingPicture* AccessibleDrawing() const { return drawing_; }

    // Tells the screen reader's user what the program has just done ("Disegno cancellato"),
    // without moving the focus: the notice is spoken once the screen the program has made active
    // is the window system's active window, after its title and its focused control, so that
    // news told just before another screen is shown, or a message box is closed, is heard on the
    // screen then in front.
    void Announce(const QString& text) { runtime_.Announce(text); }
    // Shows the notice on this screen at once.
    void ShowAnnouncement(const QString& text);
    // The last notice shown on this screen, or an empty text.
    QString LastAnnouncement() const;

    // The scale the screen is shown at: the scale asked (1 unless the user asked for a smaller
    // one) when its designed size fits the display at it, less when it is scaled down to fit.
    double DisplayZoom() const { return zoom_; }
    // Scales the screen to fit the display it is on, or back to its designed size once it fits.
    // Runs by itself before the screen is first shown and whenever the window or its frame
    // changes.
    void FitToDisplay();

    // The focus order of the Tab key; the first control has the focus when the screen opens.
    void SetTabOrder(std::initializer_list<QWidget*> controls);
    QWidget* FirstInTabOrder() const { return first_; }

    Runtime& RuntimeOf() const { return runtime_; }

    // Paints what was drawn on the surface since its last paint at once, not once the event being
    // handled is over.
    void PaintDrawingNow();

    // What the window system has uncovered of the screen's window, as the runtime sees it come.
    // Returns true where the screen has seen to it: on a window just mapped, which Qt is about
    // to paint whole; and on a screen whose window the window system fills with the drawing's
    // background, where only the drawing and the controls there are shown again, from the
    // window's buffer when it still holds them. Otherwise Qt paints it.
    bool PaintUncovered(const platform::Uncovered& uncovered);

protected:
    // What the screens' handlers call: the runtime's operations, as this screen's.
    void ShowScreen(const ScreenHandle& screen) { runtime_.ShowScreen(screen); }
    void ShowMessage(const QString& text, const QString& spoken = {}) {
        runtime_.ShowMessage(text, this, spoken);
    }
    void EndProgram() { runtime_.EndProgram(); }

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Loads the fonts of the controls' captions, and sets the captions, ahead of the first paint.
    void PrepareCaptionFonts();
    void boundToDisplays();
    // When the screens this one covers let go of their buffers: at once when it is being shown
    // (its own buffer comes only once the window system has mapped it), after a moment when it
    // is brought to the front (it is painted at once, and the user waits for that).
    enum class Release { AtOnce, AfterAMoment };
    void coverOthers(Release when);
    // The other screens this one covers, on its display, when it is maximised or covers the
    // display; none otherwise.
    std::vector<Screen*> coveredScreens() const;
    void releaseWindowBuffer();
    // Qt waits on the window system before it paints over any pixel of the window's buffer that
    // it has sent since it last waited, lest the window system read it half painted. The user's
    // next change would wait then, while the window system is busy with what the change asks of
    // it; a moment after a paint, while the program is idle, the same wait is over at once.
    void settleBufferSoon() { settleBuffer_.start(); }
    void settleBuffer();
    // A maximised screen the program brings to the front covers the others at once: those that
    // show it all again when they are uncovered paint nothing meanwhile. (A screen that keeps its
    // drawing sends what its window's buffer holds then, which must be up to date.)
    void holdCoveredPaints();
    // Whether an update request waits, unpainted, until the screen is uncovered.
    bool paintsWait() const { return bufferReleased_ || paintsHeld_; }
    void uncover();
    // Once the screen is on the window system: what it uncovers of the window shows the
    // drawing's background at once, and the screen paints only the rest.
    void fillUncoveredWithBackground();
    void rememberPlace(QWidget* control, QRect twips);
    void applyZoom(double zoom);
    // The window manager's frame around the client area: the real one once the window is
    // mapped, before that the last one seen on any screen, or a typical one.
    QMargins windowFrame() const;

    Runtime& runtime_;
    QString name_;
    QSize designed_;
    State state_;
    double dpi_;
    QWidget* first_ = nullptr;
    WhenCovered whenCovered_ = WhenCovered::LetGo;
    bool bufferReleased_ = false;
    bool paintsHeld_ = false;
    QTimer settleBuffer_;
    // How often the screen has come to the front: a release planned before it came is dropped.
    int uncoverings_ = 0;
    // The native window the window system fills with the background where it is uncovered.
    WId filledWindow_ = 0;
    bool watchingWindow_ = false;
    bool captionFontsPrepared_ = false;
    DrawingPicture* drawing_ = nullptr;
    Announcement* announcement_ = nullptr;

    // What fitting to the display scales: the designed places in twips, and the fonts of the
    // screen and its controls as designed, noted when the screen is first scaled (no font: the
    // control takes the screen's).
    std::vector<std::pair<QPointer<QWidget>, QRect>> places_;
    std::vector<std::pair<QPointer<QWidget>, std::optional<QFont>>> designedFonts_;
    bool fontsNoted_ = false;
    double zoom_ = 1.0;
};

// Announce on the screen that holds the control.
void AnnounceFrom(QWidget& control, const QString& text);

}  // namespace forms
