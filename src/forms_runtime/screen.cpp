#include "screen.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "controls.h"
#include "runtime.h"

namespace forms {

namespace {

// The screen's surface: what is drawn on it is repainted once the handler that draws has run to
// its end, and only where the picture changed.
class WindowSurface final : public RasterSurface {
public:
    explicit WindowSurface(Screen& screen) : screen_(screen) {}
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
    void ClearSurface() override {
        RasterSurface::ClearSurface();
        changed();
    }

private:
    void changed() {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(
            &screen_, [this] { repaintChanges(); }, Qt::QueuedConnection);
    }
    void repaintChanges() {
        pending_ = false;
        screen_.update(LogicalRegion(TakeChangedRegion(), Picture().devicePixelRatio()));
    }
    Screen& screen_;
    bool pending_ = false;
};

}  // namespace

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

Screen::Screen(Runtime& runtime, const QString& name, int designedWidthTwips,
               int designedHeightTwips, State state, Drawing drawing)
    : QWidget(nullptr), runtime_(runtime), name_(name), state_(state) {
    QScreen* display = QGuiApplication::primaryScreen();
    dpi_ = display != nullptr ? display->logicalDotsPerInchX() : 96.0;
    setObjectName(name);
    setWindowTitle(name);
    setFont(DefaultFont());
    designed_ = QSize(Twips(designedWidthTwips), Twips(designedHeightTwips));
    resize(designed_);
    if (drawing == Drawing::Surface) {
        surface_ = std::make_unique<WindowSurface>(*this);
        surface_->SetBackground(palette().color(QPalette::Window));
        surface_->Resize(designed_, devicePixelRatioF());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    runtime_.Register(*this);
}

Screen::~Screen() { runtime_.Unregister(*this); }

int Screen::Twips(int twips) const { return static_cast<int>(std::lround(twips * dpi_ / 1440.0)); }

QRect Screen::TwipsRect(int left, int top, int width, int height) const {
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}

void Screen::SetTabOrder(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous != nullptr) QWidget::setTabOrder(previous, control);
        previous = control;
    }
    first_ = controls.size() > 0 ? *controls.begin() : nullptr;
}

void Screen::paintEvent(QPaintEvent* event) {
    if (!surface_) {
        QWidget::paintEvent(event);
        return;
    }
    PaintSurface(event->region());
}

void Screen::PaintSurface(const QRegion& region) {
    // Rectangle by rectangle: what changed is often spread thin over the window.
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage& picture = surface_->Picture();
    const qreal dpr = picture.devicePixelRatio();
    for (const QRect& area : region) {
        const QRectF source(area.x() * dpr, area.y() * dpr, area.width() * dpr,
                            area.height() * dpr);
        p.drawImage(QRectF(area), picture, source);
    }
}

void Screen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (captionFontsPrepared_) return;
    captionFontsPrepared_ = true;
    // Shown, not yet mapped: by the next turn of the event loop the request to map the window
    // has gone out, and the fonts load while the window system maps it.
    QMetaObject::invokeMethod(this, &Screen::PrepareCaptionFonts, Qt::QueuedConnection);
}

void Screen::PrepareCaptionFonts() {
    for (QWidget* control : findChildren<QWidget*>()) {
        QString caption;
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            caption = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            caption = label->text();
        } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
            caption = box->text();
        } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            caption = frame->title();
        }
        if (!caption.isEmpty()) QFontMetricsF(control->font(), control).horizontalAdvance(caption);
    }
}

void Screen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (surface_) surface_->Resize(size(), devicePixelRatioF());
}

void Screen::closeEvent(QCloseEvent* event) {
    // Closing through the window frame hides the screen; it keeps everything, and a later
    // ShowScreen brings it back as it was. The program ends when no screen is left open.
    event->accept();
    runtime_.Closed(*this);
}

}  // namespace forms
