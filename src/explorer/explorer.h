#pragma once

#include <QElapsedTimer>
#include <QRectF>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "figure/cycloid.h"
#include "figure/legend.h"
#include "figure/raster_surface.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
namespace forms {
class Announcement;
}

namespace explorer {

class Canvas;

// The "Esplora" window: the last curve of the drawing screen traced step by step, its view
// turned live, and what its numbers mean. It works on its own copy of the curve's values and
// never writes back to the screens.
//
// The figure is the drawing screen's: the same cycloid computes the curve, its base circles and
// its projection from the same parameters, ratio and P1; only the viewing angles change here,
// and the drawing is scaled to fill the window's drawing area.
class Explorer : public QWidget {
    Q_OBJECT
public:
    explicit Explorer(QWidget* parent = nullptr);
    ~Explorer() override;

    // Shows the window on the curve of the figure, drawn with the ratio Incr, from θ = 0 and at
    // the figure's angles, and brings it to the front.
    void Explore(const FigureValues& figure, double Incr);

    // The controls, by their Italian names.
    QPushButton* PlayButton;     // "Avvia" / "Pausa" (Space)
    QPushButton* BackButton;     // one degree back (Left)
    QPushButton* ForwardButton;  // one degree forward (Right)
    QPushButton* StartButton;    // "Inizio" (Home)
    QPushButton* EndButton;      // "Fine" (End)
    QComboBox* SpeedBox;         // 1×, 2×, 4×, 8×
    QSlider* AngleSlider;        // "Angolo θ"
    QLineEdit* AlfaBox;
    QLineEdit* BetaBox;
    QPushButton* Form3AnglesButton;  // "Angoli di Form3"
    QCheckBox* AllTurnsBox;          // "Giri completi"
    QComboBox* LineWidthBox;         // 1 to 4 px
    QCheckBox* LargeFontBox;         // "Carattere grande"
    QLabel* Readout;
    QLabel* Meaning;
    QPushButton* CopyButton;
    QPushButton* SaveButton;
    QPushButton* PrintButton;
    QPushButton* CloseButton;  // "Chiudi"
    Canvas* Drawing;

    // What the window shows.
    const FigureValues& Figure() const { return figure_; }
    int Theta() const { return theta_; }
    int LastTheta() const;  // 360, or 360 times the closing turns with "Giri completi"
    double Alfa() const { return alfa_; }
    double Beta() const { return beta_; }
    bool Playing() const { return frames_.isActive(); }
    int Speed() const;  // degrees a frame
    int LineWidth() const;
    // The drawing as shown: the axis, the base circles, the trace and the current point.
    const forms::RasterSurface& Surface() const;

    // The curve's point at a whole angle θ of the pass under the current view: the cycloid's
    // spatial point, rolling angle and offsets.
    struct Point {
        double AB1, X, Y, Z, M, N;
    };
    Point PointAt(int theta);
    // Where the point at θ is drawn on the drawing screen's surface, in its user units.
    QPointF Form4Position(int theta);

    // The handlers of the controls and keys.
    void SetTheta(int theta);
    void StepBack() { SetTheta(theta_ - 1); }
    void StepForward() { SetTheta(theta_ + 1); }
    void GoToStart() { SetTheta(0); }
    void GoToEnd() { SetTheta(LastTheta()); }
    void TogglePlay();
    void SetView(double alfa, double beta);
    void TurnView(double dAlfa, double dBeta) { SetView(alfa_ + dAlfa, beta_ + dBeta); }
    void Form3Angles() { SetView(figure_.alfa, figure_.beta); }
    // One frame of play: θ moves on by the speed, and play stops at the end.
    void NextFrame();

    void CopyImage();
    void SaveImage();
    void PrintImage();

    // What the window last told the screen reader: where a step took the point, or the view.
    QString LastAnnouncement() const;

    // The degrees the view turns by for a pixel of drag.
    static constexpr double kDegreesPerPixel = 0.5;

signals:
    // The drawing changed and is on its way to the screen.
    void Redrawn();
    // The window was closed (its frame, Esc or "Chiudi").
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    // Gives the cycloid the curve's values and the view's angles.
    void prepareModel();
    void redraw();
    void updateReadout();
    void updateAngles();
    void updateTurns();
    void stopPlay();
    void applyFont();
    void readAngle(QLineEdit* box);
    QString readoutText();
    // The read-out as a screen reader says it.
    QString spokenReadout();
    // Shows the read-out, and gives a screen reader its spoken form.
    void showReadout();
    // The point at θ in words, for the screen reader: what a step announces.
    QString spokenPoint();
    forms::Announcement* announcement_ = nullptr;
    // A failure of copy, save or print, in a message box over the window.
    void tell(const QString& message);

    FigureValues figure_;
    double incr_ = 0.5;
    double alfa_ = 0.0;
    double beta_ = 0.0;
    int theta_ = 0;
    bool shown_ = false;
    QTimer frames_;

    // The cycloid the figure is computed by, on the window's own values: the parameters of the
    // curve and the view's angles.
    std::optional<double> PQ_, PM_, AA_, AB_;
    std::int16_t colour_ = 0;
    std::unique_ptr<Cycloid> model_;
    // The figure's bounds in user units from the centre, for every view: the drawing keeps its
    // scale while the view turns.
    QRectF bounds_;
    void updateBounds();
};

// The drawing area: the picture of the explorer's surface, kept at the area's size, that turns
// the view when dragged.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent);
    forms::RasterSurface& Surface() { return surface_; }
    const forms::RasterSurface& Surface() const { return surface_; }
    // Paints where the picture changed since it was last shown, at once.
    void ShowChanges();
    QSize sizeHint() const override { return {640, 480}; }

signals:
    void Resized();
    // A drag by (dx, dy) pixels, y downwards.
    void Dragged(int dx, int dy);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    forms::RasterSurface surface_;
    std::optional<QPoint> dragFrom_;
};

}  // namespace explorer
