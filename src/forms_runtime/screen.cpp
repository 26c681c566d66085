#include "screen.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "controls.h"
#include "runtime.h"

namespace forms {

namespace {

// The screen's surface: whatever is drawn on it asks the window for a repaint, which the window
// system coalesces into one.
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
    void Painted() { pending_ = false; }

private:
    void changed() {
        if (pending_) return;
        pending_ = true;
        screen_.update();
    }
    Screen& screen_;
    bool pending_ = false;
};

}  // namespace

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
    boundToDisplays();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, &Screen::boundToDisplays);
        connect(app, &QGuiApplication::screenRemoved, this, &Screen::boundToDisplays);
    }
    if (drawing == Drawing::Surface) {
        surface_ = std::make_unique<WindowSurface>(*this);
        surface_->SetBackground(palette().color(QPalette::Window));
        surface_->SetMaximumSize(maximumSize());
        surface_->Resize(designed_, devicePixelRatioF());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    runtime_.Register(*this);
}

Screen::~Screen() { runtime_.Unregister(*this); }

QSize Screen::LargestDisplaySize() {
    QSize largest;
    for (const QScreen* display : QGuiApplication::screens()) {
        largest = largest.expandedTo(display->geometry().size());
    }
    return largest.isEmpty() ? QSize(3840, 2160) : largest;
}

void Screen::boundToDisplays() {
    // A window manager keeps the window within this size, and the retained picture never grows
    // past it, however large a size is asked of the window.
    setMaximumSize(LargestDisplaySize());
    if (surface_) surface_->SetMaximumSize(maximumSize());
}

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
    static_cast<WindowSurface*>(surface_.get())->Painted();
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage& picture = surface_->Picture();
    const QRect area = event->rect();
    const qreal dpr = picture.devicePixelRatio();
    // The picture covers the client area up to the largest display; beyond that, background.
    const QRect kept = area & QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize());
    if (!kept.isEmpty()) {
        const QRectF source(kept.x() * dpr, kept.y() * dpr, kept.width() * dpr,
                            kept.height() * dpr);
        p.drawImage(QRectF(kept), picture, source);
    }
    for (const QRect& rest : QRegion(area).subtracted(kept)) {
        p.fillRect(rest, surface_->Background());
    }
}

void Screen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (surface_) surface_->Resize(size(), devicePixelRatioF());
    // Grown over the whole display again (restored, then resized by the user): the screens
    // behind are covered once more.
    if (isActiveWindow() && screen() != nullptr &&
        frameGeometry().contains(screen()->availableGeometry())) {
        coverOthers();
    }
}

// Memory bounded by the display: a maximised screen covers the program's other screens, which
// then hold no window buffer (Qt keeps one as large as the window for each) and, unless their
// drawing is retained, no picture. Uncovering a screen paints it anew.

void Screen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!watchingWindow_ && windowHandle() != nullptr) {
        windowHandle()->installEventFilter(this);
        watchingWindow_ = true;
    }
    coverOthers();
}

void Screen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) coverOthers();
}

bool Screen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && bufferReleased_) {
        // Covered, the window paints nothing (a paint would take the whole buffer again) and
        // keeps what is to be painted; shown again, it paints the whole window first.
        if (event->type() == QEvent::UpdateRequest) return true;
        if (event->type() == QEvent::Expose) {
            bufferReleased_ = false;
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Screen::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest && bufferReleased_) return true;
    return QWidget::event(event);
}

void Screen::coverOthers() {
    if (!isVisible()) return;
    const bool coversDisplay =
        screen() != nullptr && frameGeometry().contains(screen()->availableGeometry());
    if (state_ != State::Maximised && !coversDisplay) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<Screen*>(window);
        if (other == nullptr || other == this || !other->isVisible()) continue;
        if (other->screen() != screen()) continue;
        other->releaseWindowBuffer();
    }
}

void Screen::releaseWindowBuffer() {
    if (surface_ && coveredDrawing_ == CoveredDrawing::Lost) surface_->Release();
    QBackingStore* store = backingStore();
    if (store == nullptr || bufferReleased_) return;
    // The platform's buffer takes a new size when painting begins: an empty paint, never
    // flushed, lets go of the large one.
    store->resize(QSize(1, 1));
    store->beginPaint(QRegion(0, 0, 1, 1));
    store->endPaint();
    bufferReleased_ = true;
}

void Screen::closeEvent(QCloseEvent* event) {
    // Closing through the window frame hides the screen; it keeps everything, and a later
    // ShowScreen brings it back as it was. The program ends when no screen is left open.
    event->accept();
    runtime_.Closed(*this);
}

}  // namespace forms
