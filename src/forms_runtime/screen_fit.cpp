// Fitting a screen to the display: its size in twips as pixels, the window frame around it, and
// the uniform scale that makes a screen too large for the display fit.
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "controls.h"
#include "screen.h"
#include "screen_fit.h"

namespace forms {

namespace {

// Fits the screen to the display before it is first shown and whenever its window, its frame or
// its display changes.
class DisplayFitWatcher final : public QObject {
public:
    explicit DisplayFitWatcher(Screen& screen) : QObject(&screen), screen_(screen) {
        screen.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                // The window's frame is known once the window is exposed.
                if (screen_.windowHandle() != nullptr && screen_.windowHandle() != window_) {
                    window_ = screen_.windowHandle();
                    window_->installEventFilter(this);
                }
                screen_.FitToDisplay();
                break;
            case QEvent::Polish:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::ScreenChangeInternal:
            case QEvent::Expose:
                if (watched == &screen_ || watched == window_) screen_.FitToDisplay();
                break;
            default:
                break;
        }
        return false;
    }

private:
    Screen& screen_;
    QPointer<QWindow> window_;
};

// The frame a window manager put around a screen last, for the screens not yet mapped.
std::optional<QMargins>& knownFrame() {
    static std::optional<QMargins> frame;
    return frame;
}

ShownScales& shownScales() {
    static ShownScales scales;
    return scales;
}

// Before any window has been mapped: a title bar and thin borders, in device pixels.
constexpr QMargins kFrameGuess{4, 32, 4, 4};

}  // namespace

double FitZoom(QSize designedClient, QSize available, QMargins frame) {
    if (designedClient.isEmpty()) return 1.0;
    const double width = available.width() - frame.left() - frame.right();
    const double height = available.height() - frame.top() - frame.bottom();
    const double zoom =
        std::min({1.0, width / designedClient.width(), height / designedClient.height()});
    // A display too small for anything keeps a visible screen, however tiny.
    return std::max(zoom, 0.05);
}

void SetShownScales(ShownScales scales) { shownScales() = std::move(scales); }

double ShownScale(const QScreen* display) {
    const ShownScales& scales = shownScales();
    double scale = scales.everyDisplay;
    if (display != nullptr) {
        const qsizetype place = QGuiApplication::screens().indexOf(display);
        if (place >= 0 && place < static_cast<qsizetype>(scales.byPlace.size()))
            scale *= scales.byPlace[static_cast<size_t>(place)];
        for (const auto& [name, factor] : scales.byName) {
            if (name == display->name()) scale *= factor;
        }
    }
    return std::clamp(scale, 0.05, 1.0);
}

void WatchDisplayFit(Screen& screen) { new DisplayFitWatcher(screen); }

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
    if (drawing_ != nullptr) drawing_->Surface().SetMaximumSize(maximumSize());
}

int Screen::Twips(int twips) const { return static_cast<int>(std::lround(twips * dpi_ / 1440.0)); }

QRect Screen::TwipsRect(int left, int top, int width, int height) const {
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}

void Screen::rememberPlace(QWidget* control, QRect twips) {
    // A control placed again takes its later place: the places are applied in order.
    places_.emplace_back(control, twips);
    if (zoom_ != 1.0) applyZoom(zoom_);
}

QMargins Screen::windowFrame() const {
    QWindow* window = windowHandle();
    if (window != nullptr && window->isExposed()) {
        knownFrame() = window->frameMargins();
        return *knownFrame();
    }
    if (knownFrame()) return *knownFrame();
    const double dpr = devicePixelRatioF();
    return {static_cast<int>(std::ceil(kFrameGuess.left() / dpr)),
            static_cast<int>(std::ceil(kFrameGuess.top() / dpr)),
            static_cast<int>(std::ceil(kFrameGuess.right() / dpr)),
            static_cast<int>(std::ceil(kFrameGuess.bottom() / dpr))};
}

void Screen::FitToDisplay() {
    QScreen* display = screen();
    if (display == nullptr) return;
    const double zoom =
        std::min(ShownScale(display),
                 FitZoom(designed_, display->availableGeometry().size(), windowFrame()));
    const bool changed = zoom != zoom_;
    if (changed) applyZoom(zoom);
    if (state_ != State::Normal) return;
    // A normal window takes its fitted size when the zoom changes, and when it is found at its
    // designed size on a display it does not fit (as when it comes back after being closed).
    // (The designed size as far as the largest display lets a window grow.)
    if (changed || (zoom < 1.0 && size() == designed_.boundedTo(maximumSize()))) {
        const QSize client = zoom == 1.0
                                 ? designed_
                                 : QSize(static_cast<int>(std::floor(designed_.width() * zoom)),
                                         static_cast<int>(std::floor(designed_.height() * zoom)));
        resize(client);
        // A window grown back may reach past the display's edge: it is moved inside.
        if (isVisible()) {
            const QRect available = display->availableGeometry();
            const QRect frame = frameGeometry();
            const int x =
                std::clamp(frame.x(), available.left(),
                           std::max(available.left(), available.right() + 1 - frame.width()));
            const int y =
                std::clamp(frame.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - frame.height()));
            if (x != frame.x() || y != frame.y()) move(x, y);
        }
    }
}

namespace {

QFont scaledFont(const QFont& designed, double zoom) {
    QFont scaled = designed;
    if (designed.pointSizeF() > 0) {
        scaled.setPointSizeF(designed.pointSizeF() * zoom);
    } else if (designed.pixelSize() > 0) {
        scaled.setPixelSize(
            std::max(1, static_cast<int>(std::lround(designed.pixelSize() * zoom))));
    }
    return scaled;
}

bool captionFits(const QWidget& control) {
    if (const auto* label = qobject_cast<const Label*>(&control)) return label->CaptionFits();
    if (const auto* button = qobject_cast<const CommandButton*>(&control)) {
        return button->CaptionFits();
    }
    return true;
}

}  // namespace

void Screen::applyZoom(double zoom) {
    if (!fontsNoted_) {
        designedFonts_.emplace_back(this, font());
        for (QWidget* child : findChildren<QWidget*>()) {
            const bool ownFont = child->testAttribute(Qt::WA_SetFont);
            if (ownFont) {
                designedFonts_.emplace_back(child, child->font());
            } else if (qobject_cast<Label*>(child) || qobject_cast<CommandButton*>(child)) {
                designedFonts_.emplace_back(child, std::nullopt);
            }
        }
        fontsNoted_ = true;
    }
    zoom_ = zoom;
    // Each edge is scaled on its own, so that controls that touch in the design touch still.
    const double pixels = dpi_ / 1440.0 * zoom;
    const auto edge = [pixels](int twips) { return static_cast<int>(std::lround(twips * pixels)); };
    for (const auto& [control, twips] : places_) {
        if (!control) continue;
        if (zoom == 1.0) {
            control->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
            continue;
        }
        const int left = edge(twips.x());
        const int top = edge(twips.y());
        control->setGeometry(left, top, edge(twips.x() + twips.width()) - left,
                             edge(twips.y() + twips.height()) - top);
    }
    // The screen's own font first: the controls without a font of their own take it.
    for (const auto& [control, designedFont] : designedFonts_) {
        if (!control) continue;
        if (!designedFont) {
            control->setFont(QFont());  // back to the screen's
            continue;
        }
        control->setFont(zoom == 1.0 ? *designedFont : scaledFont(*designedFont, zoom));
    }
    // Text does not shrink quite in step with its box: a caption that would wrap onto more
    // lines than its box holds is set a little smaller still.
    if (zoom != 1.0) {
        for (const auto& [control, designedFont] : designedFonts_) {
            if (!control || control == this) continue;
            QFont font = control->font();
            for (int step = 0; step < 50 && !captionFits(*control) && font.pointSizeF() > 1;
                 ++step) {
                font.setPointSizeF(font.pointSizeF() * 0.98);
                control->setFont(font);
            }
        }
    }
    for (DocumentContainer* container : findChildren<DocumentContainer*>())
        container->SetZoom(zoom);
}

}  // namespace forms
