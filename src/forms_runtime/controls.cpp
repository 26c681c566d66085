#include "controls.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace forms {

QFont SansSerifFont(double pointSize, bool bold) {
    QFont font(QString::fromLatin1(kSansSerifStandIn));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont DefaultFont() { return SansSerifFont(8.0); }

namespace {
constexpr int kTextFlags = Qt::AlignCenter | Qt::TextWordWrap;
}

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    setAutoDefault(false);
    setDefault(false);
}

QSize CommandButton::sizeHint() const { return size(); }

void CommandButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown()) {
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, kTextFlags, caption);
}

Label::Label(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setWordWrap(true);
    align();
}

void Label::SetForeColor(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
}

void Label::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    align();
}

void Label::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) align();
}

void Label::align() {
    // A caption that fits stays at the left; one that wraps is set on centred lines.
    const bool wraps = fontMetrics().horizontalAdvance(text()) > contentsRect().width();
    setAlignment(Qt::AlignTop | (wraps ? Qt::AlignHCenter : Qt::AlignLeft));
}

TextBox::TextBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    SetBackColor(Qt::white);
}

void TextBox::SetBackColor(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, colour);
    setPalette(pal);
}

QColor TextBox::BackColor() const { return palette().color(QPalette::Base); }

Frame::Frame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    setFocusPolicy(Qt::NoFocus);
}

HScrollBar::HScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setTracking(false);
    connect(this, &QAbstractSlider::valueChanged, this, &HScrollBar::Change);
}

void HScrollBar::SetRange(int minimum, int maximum, int smallChange, int largeChange) {
    setRange(minimum, maximum);
    setSingleStep(smallChange);
    setPageStep(largeChange);
}

void HScrollBar::keyPressEvent(QKeyEvent* event) {
    // Qt's scroll bar inverts its arrow keys (its controls are inverted for the mouse wheel).
    SliderAction action = SliderNoAction;
    switch (event->key()) {
        case Qt::Key_Left:
            action = SliderSingleStepSub;
            break;
        case Qt::Key_Right:
            action = SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            action = SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            action = SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            action = SliderToMinimum;
            break;
        case Qt::Key_End:
            action = SliderToMaximum;
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
    }
    triggerAction(action);
    event->accept();
}

void HScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (!hasFocus()) return;
    // The style shows no focus on a scroll bar; the keyboard user needs to see where it is.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

DocumentContainer::DocumentContainer(QWidget* parent) : QFrame(parent) {
    setFocusPolicy(Qt::TabFocus);
    setFrameShape(QFrame::NoFrame);
}

void DocumentContainer::SetDocument(Painter painter, const QString& accessibleText) {
    painter_ = std::move(painter);
    rendered_ = QImage();
    setAccessibleDescription(accessibleText);
    update();
}

void DocumentContainer::paintPage(QPainter& p, const QRect& page) const {
    p.setClipRect(page);
    // The document's picture is a white page.
    p.fillRect(page, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    painter_(p);
}

bool DocumentContainer::renderedFits() const {
    const qreal dpr = devicePixelRatioF();
    return !rendered_.isNull() && rendered_.devicePixelRatio() == dpr &&
           rendered_.size() == (QSizeF(contentsRect().size()) * dpr).toSize() &&
           rendered_.logicalDpiX() == logicalDpiX() && rendered_.logicalDpiY() == logicalDpiY();
}

void DocumentContainer::renderAhead() {
    renderAheadPosted_ = false;
    if (!painter_ || renderedFits()) return;
    // A picture with the container's pixels and dots per inch, so that the document is laid out
    // and rasterised exactly as on the window.
    const qreal dpr = devicePixelRatioF();
    QImage image((QSizeF(contentsRect().size()) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    QPainter p(&image);
    paintPage(p, QRect(QPoint(0, 0), contentsRect().size()));
    p.end();
    rendered_ = std::move(image);
}

void DocumentContainer::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Shown with its window, before the window is mapped: the rendering waits for the next turn
    // of the event loop, by which the request to map the window has gone out.
    if (!painter_ || renderAheadPosted_ || renderedFits()) return;
    renderAheadPosted_ = true;
    QMetaObject::invokeMethod(this, &DocumentContainer::renderAhead, Qt::QueuedConnection);
}

void DocumentContainer::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!painter_) return;
    QPainter p(this);
    if (!renderedFits()) renderAhead();
    p.drawImage(contentsRect().topLeft(), rendered_);
}

}  // namespace forms
