#pragma once

#include <QWidget>
#include <initializer_list>
#include <memory>
#include <vector>

#include "runtime.h"
#include "surface.h"

namespace forms {

// One screen of the program: a top-level window titled with the screen's name, whose controls
// stand at their designed places in twips and are never laid out anew. A screen with a drawing
// surface keeps its drawing when it is covered and uncovered.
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

    // Whether the drawing stays when another screen covers this one. When it does not, covering
    // lets go of it; it is drawn again at the next activation.
    enum class CoveredDrawing { Kept, Lost };
    void SetCoveredDrawing(CoveredDrawing kept) { coveredDrawing_ = kept; }

    bool HasSurface() const { return surface_ != nullptr; }
    RasterSurface& DrawingSurface() { return *surface_; }
    const RasterSurface& DrawingSurface() const { return *surface_; }

    // Twips to logical pixels, through the screen's logical DPI (15 twips a pixel at 96 DPI).
    int Twips(int twips) const;
    QRect TwipsRect(int left, int top, int width, int height) const;

    // Puts a control at its designed place, in twips from the client area's top-left corner or,
    // for a control inside a frame, from the frame's.
    template <class Control>
    Control* Place(Control* control, int left, int top, int width, int height) {
        control->setGeometry(TwipsRect(left, top, width, height));
        return control;
    }

    // The focus order of the Tab key; the first control has the focus when the screen opens.
    void SetTabOrder(std::initializer_list<QWidget*> controls);
    QWidget* FirstInTabOrder() const { return first_; }

    Runtime& RuntimeOf() const { return runtime_; }

protected:
    // What the screens' handlers call: the runtime's operations, as this screen's.
    void ShowScreen(const ScreenHandle& screen) { runtime_.ShowScreen(screen); }
    void ShowMessage(const QString& text) { runtime_.ShowMessage(text, this); }
    void EndProgram() { runtime_.EndProgram(); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void boundToDisplays();
    void coverOthers();
    void releaseWindowBuffer();

    Runtime& runtime_;
    QString name_;
    QSize designed_;
    State state_;
    double dpi_;
    std::unique_ptr<RasterSurface> surface_;
    QWidget* first_ = nullptr;
    CoveredDrawing coveredDrawing_ = CoveredDrawing::Lost;
    bool bufferReleased_ = false;
    bool watchingWindow_ = false;
};

}  // namespace forms
