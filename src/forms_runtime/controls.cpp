#include "controls.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

#include "accessibility.h"
#include "screen.h"
#include "thread_pool.h"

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

// The mark of the focus on controls whose style shows none: a dotted frame in the highlight
// colour along the control's edges.
void paintFocusMark(QPainter& p, const QWidget& control) {
    p.setPen(QPen(control.palette().color(QPalette::Highlight), 1, Qt::DotLine));
    p.drawRect(control.rect().adjusted(0, 0, -1, -1));
    p.drawRect(control.rect().adjusted(1, 1, -2, -2));
}

bool isEnter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Hands the key event to handle, with Space in place of Enter: Enter presses a button as Space
// does.
template <class Handle>
void withEnterAsSpace(QKeyEvent* event, Handle&& handle) {
    if (!isEnter(*event)) {
        handle(event);
        return;
    }
    QKeyEvent space(event->type(), Qt::Key_Space, event->modifiers() & ~Qt::KeypadModifier,
                    QStringLiteral(" "), event->isAutoRepeat());
    handle(&space);
    event->setAccepted(space.isAccepted());
}

}  // namespace

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    InstallAccessibility();
    setAutoDefault(false);
    setDefault(false);
    // The captions are fixed; their padding blanks only place the words on the button.
    setAccessibleName(caption.simplified());
}

void CommandButton::SetPresentation(Presentation presentation) {
    if (presentation_ == presentation) return;
    presentation_ = presentation;
    // The screen reader asks anew what the button is.
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(this)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
}

bool CommandButton::CaptionFits() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QRect needed = fontMetrics().boundingRect(area, kTextFlags, text());
    return needed.width() <= area.width() && needed.height() <= area.height();
}

template <class Release>
void CommandButton::paintReleasedLater(Release&& release) {
    if (!isDown() || !updatesEnabled()) {
        release();
        return;
    }
    const QPointer<CommandButton> guard(this);
    // The button paints nothing while it goes up; it takes updates again, with its released
    // look to paint, as it tells that it was released: before its click is handled.
    setUpdatesEnabled(false);
    const QMetaObject::Connection takeUpdates =
        connect(this, &QAbstractButton::released, this, [this] { setUpdatesEnabled(true); });
    release();
    if (!guard) return;
    disconnect(takeUpdates);
    if (!updatesEnabled()) setUpdatesEnabled(true);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    withEnterAsSpace(event, [this](QKeyEvent* key) { QPushButton::keyPressEvent(key); });
}

void CommandButton::keyReleaseEvent(QKeyEvent* event) {
    paintReleasedLater([&] {
        withEnterAsSpace(event, [this](QKeyEvent* key) { QPushButton::keyReleaseEvent(key); });
    });
}

void CommandButton::mouseReleaseEvent(QMouseEvent* event) {
    paintReleasedLater([&] { QPushButton::mouseReleaseEvent(event); });
}

QSize CommandButton::sizeHint() const { return size(); }

void CommandButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The focus shows from the moment the screen opens, not only once Tab has been used.
    if (hasFocus()) option.state |= QStyle::State_KeyboardFocusChange;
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
    setAccessibleName(caption.simplified());
    setWordWrap(true);
    align();
}

void Label::SetForeColor(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
}

bool Label::CaptionFits() const {
    const QRect area = contentsRect();
    const QRect needed = fontMetrics().boundingRect(area, Qt::AlignLeft | Qt::TextWordWrap, text());
    return needed.width() <= area.width() && needed.height() <= area.height();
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
    InstallAccessibility();
    SetBackColor(Qt::white);
}

void TextBox::SetValidity(Validity validity, const QString& spokenName) {
    if (validity_ == validity && spokenName_ == spokenName) return;
    validity_ = validity;
    spokenName_ = spokenName;
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

QString TextBox::SpokenState() const {
    if (validity_ == Validity::Valid) return {};
    QString said = QStringLiteral("%1 non valido").arg(spokenName_).trimmed();
    if (text().isEmpty()) said += QStringLiteral(", casella vuota");
    return said;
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
    connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
        emit Change(value);
        // What the new position stands for, as the handler of the change has just told it.
        announce(spokenValue_);
    });
}

void HScrollBar::announce(const QString& text) {
    if (!text.isEmpty()) AnnounceFrom(*this, text);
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
    const int before = value();
    triggerAction(action);
    event->accept();
    // A step past an end changes nothing, and nothing else would tell the user so.
    if (value() == before) announce(QStringLiteral("Nessun cambiamento, %1").arg(spokenValue_));
}

void HScrollBar::paintEvent(QPaintEvent* event) {
    if (const QImage* picture = look()) {
        QPainter(this).drawImage(QPoint(0, 0), *picture);
        return;
    }
    QScrollBar::paintEvent(event);
    // The style shows no focus on a scroll bar; the keyboard user needs to see where it is.
    if (hasFocus()) {
        QPainter p(this);
        paintFocusMark(p, *this);
    }
}

void HScrollBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange) looks_.clear();
    QScrollBar::changeEvent(event);
}

const QImage* HScrollBar::look() {
    const bool fusion = style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    // At a fractional scale the bar may stand between device pixels, where the style paints it
    // otherwise than a picture placed there shows it.
    const qreal scale = devicePixelRatioF();
    if (!fusion || scale != std::floor(scale) || underMouse() || isSliderDown() ||
        QGuiApplication::mouseButtons() != Qt::NoButton) {
        return nullptr;
    }
    // The option Qt's own painting gives the style with the mouse away.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const LookState state{palette().cacheKey(),
                          scale,
                          size(),
                          static_cast<int>(option.state),
                          option.minimum,
                          option.maximum,
                          option.sliderPosition,
                          option.singleStep,
                          option.pageStep,
                          option.upsideDown,
                          option.direction,
                          hasFocus()};
    const auto kept =
        std::find_if(looks_.begin(), looks_.end(), [&](const Look& l) { return l.state == state; });
    if (kept != looks_.end()) {
        std::rotate(looks_.begin(), kept, kept + 1);
        return &looks_.front().picture;
    }
    QImage picture((QSizeF(size()) * state.devicePixelRatio).toSize(),
                   QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return nullptr;
    picture.setDevicePixelRatio(state.devicePixelRatio);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, this);
        if (state.focusMark) paintFocusMark(p, *this);
    }
    if (looks_.size() == kKeptLooks) looks_.pop_back();
    looks_.insert(looks_.begin(), Look{state, std::move(picture)});
    return &looks_.front().picture;
}

DocumentContainer::DocumentContainer(QWidget* parent) : QFrame(parent) {
    InstallAccessibility();
    setFocusPolicy(Qt::TabFocus);
    setFrameShape(QFrame::NoFrame);
}

void DocumentContainer::SetDocument(Painter painter, const QString& text) {
    painter_ = std::move(painter);
    rendered_ = {};
    ahead_ = {};
    aheadPage_.reset();
    text_ = text;
    caret_ = 0;
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    update();
    renderAhead();
}

void DocumentContainer::SetCaret(int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(text_.size()));
    if (offset == caret_) return;
    caret_ = offset;
    QAccessibleTextCursorEvent moved(this, caret_);
    QAccessible::updateAccessibility(&moved);
}

namespace {

// The offset a key moves the reading position of `text` to from `at`, or nullopt for a key that
// does not move it.
std::optional<int> caretAfterKey(const QString& text, int at, const QKeyEvent& key) {
    const bool control = key.modifiers().testFlag(Qt::ControlModifier);
    const auto lineStart = [&](int offset) {
        return offset == 0 ? 0
                           : static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1;
    };
    const auto lineEnd = [&](int offset) {
        const auto end = text.indexOf(QLatin1Char('\n'), offset);
        return end < 0 ? static_cast<int>(text.size()) : static_cast<int>(end);
    };
    const auto word = [&](int offset, bool forward) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
        finder.setPosition(offset);
        // The start of the next word, or of this or the previous one.
        for (;;) {
            const auto next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
            if (next < 0) return forward ? static_cast<int>(text.size()) : 0;
            if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)) {
                return static_cast<int>(next);
            }
        }
    };
    switch (key.key()) {
        case Qt::Key_Left:
            return control ? word(at, false) : std::max(at - 1, 0);
        case Qt::Key_Right:
            return control ? word(at, true) : std::min(at + 1, static_cast<int>(text.size()));
        case Qt::Key_Home:
            return control ? 0 : lineStart(at);
        case Qt::Key_End:
            return control ? static_cast<int>(text.size()) : lineEnd(at);
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // The same column on the line above or below, or that line's end when it is shorter.
            const int start = lineStart(at);
            const int column = at - start;
            if (key.key() == Qt::Key_Up) {
                if (start == 0) return 0;
                const int above = lineStart(start - 1);
                return std::min(above + column, start - 1);
            }
            const int end = lineEnd(at);
            if (end == text.size()) return end;
            return std::min(end + 1 + column, lineEnd(end + 1));
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

void DocumentContainer::keyPressEvent(QKeyEvent* event) {
    if (const std::optional<int> to = caretAfterKey(text_, caret_, *event)) {
        SetCaret(*to);
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void DocumentContainer::SetZoom(double zoom) {
    if (zoom_ == zoom) return;
    zoom_ = zoom;
    update();
    renderAhead();
}

DocumentContainer::Page DocumentContainer::currentPage() const {
    return {contentsRect().size(), devicePixelRatioF(), logicalDpiX(), logicalDpiY(), zoom_};
}

DocumentContainer::Rendering DocumentContainer::render(const Painter& painter, const Page& page) {
    Rendering rendering{page, {}};
    const QSize pixels = (QSizeF(page.size) * page.devicePixelRatio).toSize();
    if (pixels.isEmpty()) return rendering;
    // A picture with the container's pixels and dots per inch, so that the document is laid out
    // and rasterised exactly as on the window.
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(page.devicePixelRatio);
    image.setDotsPerMeterX(qRound(page.dpiX / 0.0254));
    image.setDotsPerMeterY(qRound(page.dpiY / 0.0254));
    const QRect area(QPoint(0, 0), page.size);
    QPainter p(&image);
    p.setClipRect(area);
    // The document's picture is a white page.
    p.fillRect(area, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (page.zoom != 1.0) p.scale(page.zoom, page.zoom);
    painter(p);
    p.end();
    rendering.picture = std::move(image);
    return rendering;
}

void DocumentContainer::renderAhead() {
    if (!painter_) return;
    const Page page = currentPage();
    if ((!rendered_.picture.isNull() && rendered_.page == page) || aheadPage_ == page) return;
    // A rendering started for the container as it was is left to end by itself.
    aheadPage_ = page;
    ahead_ = OnThreadPool([painter = painter_, page] { return render(painter, page); });
}

const QImage& DocumentContainer::picture() {
    const Page page = currentPage();
    if (rendered_.picture.isNull() || !(rendered_.page == page)) {
        // Waits for the rendering ahead, if it is for this page.
        rendered_ = aheadPage_ == page ? ahead_.result() : render(painter_, page);
        ahead_ = {};
        aheadPage_.reset();
    }
    return rendered_.picture;
}

void DocumentContainer::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Shown with its window, laid out at its place and zoom.
    renderAhead();
}

void DocumentContainer::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!painter_) return;
    QPainter p(this);
    p.drawImage(contentsRect().topLeft(), picture());
    if (hasFocus()) paintFocusMark(p, *this);
}

Announcement::Announcement(QWidget* parent) : QWidget(parent) {
    InstallAccessibility();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Of no size: shown or hidden, it leaves the window as it is, with nothing to repaint.
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcement::Say(const QString& text) {
    text_ = text;
    // A screen reader speaks a notice as it is shown.
    hide();
    show();
}

void ExecMenu(QMenu& menu, const QPoint& globalPos, MenuOpening opening) {
    if (opening == MenuOpening::ByKeyboard) {
        // Once the menu is up, in the first turn of its own event loop: an item selected before
        // the menu is shown would be told before the menu. The menu takes the focus first, as Qt
        // gives it when an arrow key selects an item: closing the menu then gives the focus back
        // to the control that had it, and a screen reader is told so.
        QMetaObject::invokeMethod(
            &menu,
            [&menu] {
                if (!menu.isVisible() || menu.activeAction() != nullptr) return;
                const QList<QAction*> actions = menu.actions();
                const auto first = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
                    return !a->isSeparator() && a->isEnabled() && a->isVisible();
                });
                if (first == actions.end()) return;
                if (!menu.hasFocus()) menu.setFocus(Qt::PopupFocusReason);
                menu.setActiveAction(*first);
            },
            Qt::QueuedConnection);
    }
    menu.exec(globalPos);
}

}  // namespace forms
