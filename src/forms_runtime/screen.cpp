#include "screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "controls.h"
#include "runtime.h"

namespace forms {

Screen::Screen(const QString& name, int designedWidthTwips, int designedHeightTwips, State state,
               bool hasSurface)
    : QWidget(nullptr), name_(name), state_(state) {
    QScreen* display = QGuiApplication::primaryScreen();
    dpi_ = display != nullptr ? display->logicalDotsPerInchX() : 96.0;
    setObjectName(name);
    setWindowTitle(name);
    setFont(DefaultFont());
    designed_ = QSize(Twips(designedWidthTwips), Twips(designedHeightTwips));
    resize(designed_);
    if (hasSurface) {
        surface_ = std::make_unique<RasterSurface>();
        surface_->SetBackground(palette().color(QPalette::Window));
        surface_->Resize(designed_, devicePixelRatioF());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    Runtime::Register(*this);
}

Screen::~Screen() { Runtime::Unregister(*this); }

int Screen::Twips(int twips) const {
    return static_cast<int>(std::lround(twips * dpi_ / 1440.0));
}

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
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage& picture = surface_->Picture();
    const QRect area = event->rect();
    const qreal dpr = picture.devicePixelRatio();
    const QRectF source(area.x() * dpr, area.y() * dpr, area.width() * dpr, area.height() * dpr);
    p.drawImage(QRectF(area), picture, source);
}

void Screen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (surface_) surface_->Resize(size(), devicePixelRatioF());
}

void Screen::closeEvent(QCloseEvent* event) {
    // Closing through the window frame hides the screen; it keeps everything, and a later
    // ShowScreen brings it back as it was. The program ends when no screen is left open.
    event->accept();
    Runtime::Closed(*this);
}

}  // namespace forms
