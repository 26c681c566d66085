#include "in_window_message.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace forms {

namespace {

// Room around the box inside its panel, and the panel's border.
constexpr int kPanelMargin = 12;

bool isInput(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

bool isTab(const QEvent& event) {
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride) return false;
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// Covers the whole window while the box is open: dims what lies under it and paints the panel
// the box sits on, with the box's title over it.
class Cover final : public QWidget {
public:
    Cover(QWidget& window, QMessageBox& box) : QWidget(&window), box_(box) {
        setAttribute(Qt::WA_NoMousePropagation);
        setGeometry(window.rect());
        window.installEventFilter(this);
        box.installEventFilter(this);
        qApp->installEventFilter(this);
    }

    ~Cover() override {
        qApp->removeEventFilter(this);
        // The box belongs to who opened it, even if the window goes first.
        if (box_.parentWidget() == this) {
            box_.hide();
            box_.setParent(nullptr);
        }
    }

    // Centres the panel over the window: the title's strip, and the box under it.
    void place() {
        const QSize size = box_.size();
        const int titleHeight = this->titleHeight();
        const QSize panel(size.width() + 2 * kPanelMargin,
                          size.height() + 2 * kPanelMargin + titleHeight);
        panel_ =
            QRect(QPoint((width() - panel.width()) / 2, (height() - panel.height()) / 2), panel);
        box_.move(panel_.topLeft() + QPoint(kPanelMargin, kPanelMargin + titleHeight));
        update();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (receiver == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            place();
            return false;
        }
        if (receiver == &box_ &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            place();
            return false;
        }
        if (!isInput(*event)) return false;
        auto* widget = qobject_cast<QWidget*>(receiver);
        const bool inBox = widget != nullptr && (widget == &box_ || box_.isAncestorOf(widget));
        // The box has one control: the focus stays on it, never passes to the window's own.
        if (inBox) return isTab(*event);
        // Input reaches widgets only: Qt still sees it come to a window. A shortcut goes to
        // the shortcut itself, of whatever window.
        return widget != nullptr || event->type() == QEvent::Shortcut;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 96));
        if (panel_.isEmpty()) return;
        painter.fillRect(panel_, palette().window());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(panel_.adjusted(0, 0, -1, -1));
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(
            QRect(panel_.left(), panel_.top() + kPanelMargin, panel_.width(), titleHeight()),
            Qt::AlignHCenter | Qt::AlignTop, box_.windowTitle());
    }

    void mousePressEvent(QMouseEvent*) override {}

private:
    int titleHeight() const {
        QFont font = this->font();
        font.setBold(true);
        return QFontMetrics(font).height() + kPanelMargin / 2;
    }

    QMessageBox& box_;
    QRect panel_;
};

}  // namespace

void OpenInside(QMessageBox& box, QWidget& window) {
    QPointer<QWidget> guard(&window);
    QPointer<QWidget> focused = window.focusWidget();
    QWidget* const previousParent = box.parentWidget();
    const Qt::WindowFlags previousFlags = box.windowFlags();
    auto* cover = new Cover(window, box);
    box.setWindowModality(Qt::NonModal);
    box.setParent(cover, Qt::Widget);
    if (box.accessibleName().isEmpty()) box.setAccessibleName(box.windowTitle());
    box.setAutoFillBackground(true);
    cover->show();
    cover->raise();
    box.show();
    cover->place();
    QAbstractButton* answer = box.defaultButton();
    if (answer == nullptr && !box.buttons().isEmpty()) answer = box.buttons().constFirst();
    if (answer != nullptr) answer->setFocus(Qt::OtherFocusReason);

    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(cover, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (box.isVisible()) loop.exec(QEventLoop::DialogExec);

    if (!guard) return;
    box.hide();
    box.setParent(previousParent, previousFlags);
    delete cover;
    if (focused) focused->setFocus(Qt::OtherFocusReason);
}

}  // namespace forms
