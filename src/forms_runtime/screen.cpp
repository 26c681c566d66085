#include "screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

#include "controls.h"
#include "platform/window_system.h"
#include "runtime.h"

namespace forms {

namespace {

// How long a screen covered by a maximised screen brought to the front keeps its window buffer.
// Letting go of a buffer keeps the program and the window system busy for several milliseconds,
// and the screen in front is to be painted first: time enough for the window system to restack
// the windows and for that paint, under load.
constexpr int kReleaseCoveredAfterMs = 250;

// How long after a paint the window's buffer is settled: long after the window system has copied
// what was sent, and before the next key of a held key repeats.
constexpr int kSettleBufferAfterMs = 10;

}  // namespace

Screen::Screen(Runtime& runtime, const QString& name, int designedWidthTwips,
               int designedHeightTwips, State state, Drawing drawing)
    : QWidget(nullptr), runtime_(runtime), name_(name), state_(state) {
    QScreen* display = QGuiApplication::primaryScreen();
    dpi_ = display != nullptr ? display->logicalDotsPerInchX() : 96.0;
    setObjectName(name);
    setWindowTitle(name);
    setFont(DefaultFont());
    // The focus shows from the moment the screen opens, not only once Tab has been used.
    setAttribute(Qt::WA_KeyboardFocusChange);
    settleBuffer_.setSingleShot(true);
    settleBuffer_.setInterval(kSettleBufferAfterMs);
    connect(&settleBuffer_, &QTimer::timeout, this, &Screen::settleBuffer);
    designed_ = QSize(Twips(designedWidthTwips), Twips(designedHeightTwips));
    resize(designed_);
    boundToDisplays();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, &Screen::boundToDisplays);
        connect(app, &QGuiApplication::screenRemoved, this, &Screen::boundToDisplays);
    }
    WatchDisplayFit(*this);
    announcement_ = new Announcement(this);
    announcement_->setObjectName(QStringLiteral("Announcement"));
    if (drawing == Drawing::Surface) {
        drawing_ = new DrawingPicture(this, palette().color(QPalette::Window), maximumSize());
        drawing_->setObjectName(QStringLiteral("Drawing"));
        drawing_->Cover(rect());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    runtime_.Register(*this);
}

Screen::~Screen() { runtime_.Unregister(*this); }

void Screen::SetTabOrder(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous != nullptr) QWidget::setTabOrder(previous, control);
        previous = control;
    }
    first_ = controls.size() > 0 ? *controls.begin() : nullptr;
}

void Screen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (drawing_ != nullptr) drawing_->Cover(rect());
    // Grown over the whole display again (restored, then resized by the user): the screens
    // behind are covered once more.
    if (isActiveWindow() && screen() != nullptr &&
        frameGeometry().contains(screen()->availableGeometry())) {
        coverOthers(Release::AfterAMoment);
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
    coverOthers(Release::AtOnce);
    fillUncoveredWithBackground();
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

void Screen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        uncover();
        coverOthers(Release::AfterAMoment);
    }
}

bool Screen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle()) {
        // Covered, the window paints nothing (a paint would take the whole buffer again) and
        // keeps what is to be painted; shown again, it paints the whole window first.
        if (event->type() == QEvent::UpdateRequest && paintsWait()) return true;
        if (event->type() == QEvent::Expose && windowHandle()->isExposed()) uncover();
    }
    return QWidget::eventFilter(watched, event);
}

bool Screen::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        if (paintsWait()) return true;
        const bool handled = QWidget::event(event);
        settleBufferSoon();
        return handled;
    }
    // Raised by the program: under a compositing window manager a window brought to the front
    // gets no expose event.
    if (event->type() == QEvent::ZOrderChange) {
        uncover();
        holdCoveredPaints();
    }
    return QWidget::event(event);
}

void Screen::uncover() {
    ++uncoverings_;
    if (paintsHeld_) {
        paintsHeld_ = false;
        // What was to be painted meanwhile is painted now.
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
    }
    if (!bufferReleased_) return;
    bufferReleased_ = false;
    update();
}

std::vector<Screen*> Screen::coveredScreens() const {
    std::vector<Screen*> covered;
    if (!isVisible()) return covered;
    const bool coversDisplay =
        screen() != nullptr && frameGeometry().contains(screen()->availableGeometry());
    if (state_ != State::Maximised && !coversDisplay) return covered;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<Screen*>(window);
        if (other == nullptr || other == this || !other->isVisible()) continue;
        if (other->screen() == screen()) covered.push_back(other);
    }
    return covered;
}

void Screen::coverOthers(Release when) {
    if (!platform::Current().ReleasesCoveredBuffers()) return;
    const int delay = when == Release::AtOnce ? 0 : kReleaseCoveredAfterMs;
    for (Screen* other : coveredScreens()) {
        // Once the event that shows or raises this screen has been handled; a screen uncovered
        // in the meantime keeps its buffer.
        QTimer::singleShot(delay, other, [other, coverings = other->uncoverings_] {
            if (other->uncoverings_ == coverings) other->releaseWindowBuffer();
        });
    }
}

void Screen::holdCoveredPaints() {
    if (!platform::Current().ReleasesCoveredBuffers()) return;
    // A kept drawing is painted at once, so that it shows as it is the moment its screen is
    // uncovered and what the window shows comes back with no paint; anything else waits.
    for (Screen* other : coveredScreens()) {
        const bool keptDrawing =
            other->drawing_ != nullptr && other->whenCovered_ == WhenCovered::Kept;
        if (!keptDrawing) other->paintsHeld_ = true;
    }
}

void Screen::settleBuffer() {
    QBackingStore* store = backingStore();
    if (store == nullptr || bufferReleased_ || !isVisible() || store->size() != size()) return;
    platform::Current().SettleBuffer(*store, rect());
}

void Screen::releaseWindowBuffer() {
    if (whenCovered_ == WhenCovered::Kept) return;
    if (drawing_ != nullptr) drawing_->Surface().Release();
    QBackingStore* store = backingStore();
    if (store == nullptr || bufferReleased_) return;
    platform::Current().ReleaseBuffer(*store);
    bufferReleased_ = true;
}

// A drawing screen is mostly background: the window system fills what it uncovers with it, and
// the screen repaints only its controls and what is drawn there. A screen covered by a maximised
// one comes back to the front for the cost of its drawing, not of the whole window.
void Screen::fillUncoveredWithBackground() {
    if (drawing_ == nullptr || whenCovered_ != WhenCovered::Kept) return;
    const WId window = internalWinId();
    if (window == 0 || window == filledWindow_) return;
    if (!platform::Current().FillUncoveredWith(window, drawing_->Surface().Background().rgb()))
        return;
    filledWindow_ = window;
}

void Screen::PaintDrawingNow() {
    if (drawing_ != nullptr) drawing_->PaintChangesNow();
}

bool Screen::PaintUncovered(const platform::Uncovered& uncovered) {
    const QWindow* window = windowHandle();
    if (window == nullptr || uncovered.window == 0 || uncovered.window != internalWinId()) {
        return false;
    }
    // Mapped, and not yet taken by Qt for visible: Qt, told of the map before anything is
    // uncovered, paints the whole window once it takes it for visible, and this is part of it.
    // Left to Qt, the whole window would be sent a second time; at 7680 x 4320 the first AVANTI
    // took 125 ms instead of 111 for that.
    if (!window->isExposed()) return true;
    // Only a window the window system fills with the drawing's background shows part of itself;
    // one whose buffer is gone is painted whole by Qt.
    if (filledWindow_ == 0 || uncovered.window != filledWindow_ || bufferReleased_) return false;
    const RasterSurface& surface = drawing_->Surface();
    QRegion content = surface.HasPicture()
                          ? LogicalRegion(surface.InkedRegion(), surface.DevicePixelRatio())
                          : QRegion();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != drawing_ && !child->isWindow() && child->isVisible())
            content += child->geometry();
    }
    content &= LogicalRegion(QRegion(uncovered.area), devicePixelRatioF());
    // The window's buffer still holds what the window showed, as it was last painted: it goes to
    // the window system as it is, at once, with no paint. Anything drawn since is painted, and
    // shown, with Qt's next paint.
    QBackingStore* store = backingStore();
    if (store != nullptr && store->size() == size()) {
        store->flush(content, windowHandle());
        settleBufferSoon();
    } else {
        update(content);
    }
    return true;
}

void Screen::DescribeDrawing(const QString& description) {
    if (drawing_ != nullptr) drawing_->SetDescription(description);
}

void Screen::ShowAnnouncement(const QString& text) { announcement_->Say(text); }

QString Screen::LastAnnouncement() const { return announcement_->Text(); }

void AnnounceFrom(QWidget& control, const QString& text) {
    if (auto* screen = qobject_cast<Screen*>(control.window())) screen->Announce(text);
}

void Screen::closeEvent(QCloseEvent* event) {
    // Closing through the window frame hides the screen; it keeps everything, and a later
    // ShowScreen brings it back as it was. The program ends when no screen is left open.
    event->accept();
    runtime_.Closed(*this);
}

}  // namespace forms
