#include "drawing_picture.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>

#include "accessibility.h"

namespace forms {

// The surface of a drawing: what is drawn on it is repainted once the handler that draws has run
// to its end, and only where the picture changed.
class DrawingPicture::WindowSurface final : public RasterSurface {
public:
    explicit WindowSurface(DrawingPicture& picture) : picture_(picture) {}
    void PlotPoint(double x, double y) override {
        RasterSurface::PlotPoint(x, y);
        changed();
    }
    void PlotPoint(double x, double y, const QColor& colour) override {
        RasterSurface::PlotPoint(x, y, colour);
        changed();
    }
    void DrawLine(double x1, double y1, double x2, double y2) override {
        RasterSurface::DrawLine(x1, y1, x2, y2);
        changed();
    }
    void DrawLine(double x1, double y1, double x2, double y2, const QColor& colour) override {
        RasterSurface::DrawLine(x1, y1, x2, y2, colour);
        changed();
    }
    void ClearSurface() override {
        RasterSurface::ClearSurface();
        changed();
    }

private:
    void changed() {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(
            &picture_,
            [this] {
                pending_ = false;
                picture_.repaintChanges();
            },
            Qt::QueuedConnection);
    }
    DrawingPicture& picture_;
    bool pending_ = false;
};

QRegion LogicalRegion(const QRegion& devicePixels, qreal devicePixelRatio) {
    if (devicePixelRatio == 1.0) return devicePixels;
    QRegion logical;
    for (const QRect& rect : devicePixels) {
        logical += QRectF(rect.x() / devicePixelRatio, rect.y() / devicePixelRatio,
                          rect.width() / devicePixelRatio, rect.height() / devicePixelRatio)
                       .toAlignedRect();
    }
    return logical;
}

DrawingPicture::DrawingPicture(QWidget* screen, const QColor& background, QSize maximumSize)
    : QWidget(screen), surface_(std::make_unique<WindowSurface>(*this)) {
    InstallAccessibility();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It paints every pixel of what it is asked to: nothing needs painting under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Disegno"));
    surface_->SetBackground(background);
    surface_->SetMaximumSize(maximumSize);
}

DrawingPicture::~DrawingPicture() = default;

void DrawingPicture::Cover(const QRect& area) {
    setGeometry(area);
    surface_->Resize(area.size(), devicePixelRatioF());
}

QRegion DrawingPicture::takeChanges() {
    return LogicalRegion(surface_->TakeChangedRegion(), surface_->DevicePixelRatio());
}

void DrawingPicture::repaintChanges() { update(takeChanges()); }

void DrawingPicture::PaintChangesNow() {
    const QRegion changed = takeChanges();
    if (!changed.isEmpty()) repaint(changed);
}

void DrawingPicture::paintEvent(QPaintEvent* event) {
    // A paint shows the picture as it is now: what changed in it outside the region painted is
    // painted next, and what changed inside is painted now, once.
    const QRegion region = event->region();
    const QRegion rest = takeChanges().subtracted(region);
    if (!rest.isEmpty()) update(rest);

    QPainter p(this);
    surface_->Paint(p, region);
}

void DrawingPicture::SetDescription(const QString& description) {
    if (description_ == description) return;
    description_ = description;
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

}  // namespace forms
