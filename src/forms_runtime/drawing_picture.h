#pragma once

#include <QColor>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

#include "figure/raster_surface.h"

namespace forms {

// The drawing of a screen: a child widget over the whole client area, below the controls, that
// owns the surface the screen draws on (its record and its pixels) and paints the pixels that
// changed once the handler that drew has run to its end. For a screen reader it is an image
// described in words; the mouse and the focus pass through it to the screen.
class DrawingPicture : public QWidget {
    Q_OBJECT
public:
    DrawingPicture(QWidget* screen, const QColor& background, QSize maximumSize);
    ~DrawingPicture() override;

    RasterSurface& Surface() { return *surface_; }
    const RasterSurface& Surface() const { return *surface_; }

    // Covers the area of the screen given, in its logical pixels; the surface follows.
    void Cover(const QRect& area);

    // Paints what changed since the last paint at once, not once the event being handled is over.
    void PaintChangesNow();

    void SetDescription(const QString& description);
    const QString& Description() const { return description_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What changed on the surface since it was last asked, in logical pixels.
    QRegion takeChanges();
    void repaintChanges();

    class WindowSurface;
    std::unique_ptr<RasterSurface> surface_;
    QString description_;
};

// A region of a picture's pixels in the logical pixels of a window.
QRegion LogicalRegion(const QRegion& devicePixels, qreal devicePixelRatio);

}  // namespace forms
