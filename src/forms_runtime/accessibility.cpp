#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>

#include "controls.h"

namespace forms {

namespace {

// A document container as a screen reader reads it: a read-only document whose text is the
// document's, which it also gives as its description so that it is read out as soon as the
// container gets the focus.
class DocumentAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DocumentAccessible(DocumentContainer* container)
        : QAccessibleWidget(container, QAccessible::Document) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return document();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // No selection: the document is only read.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}

    // The reading position, moved by the screen reader as it reads.
    int cursorPosition() const override { return std::clamp(cursor_, 0, characterCount()); }
    void setCursorPosition(int position) override {
        cursor_ = std::clamp(position, 0, characterCount());
    }

    QString text(int startOffset, int endOffset) const override {
        const QString& all = document();
        const auto from = std::clamp<qsizetype>(startOffset, 0, all.size());
        const auto to =
            endOffset < 0 ? all.size() : std::clamp<qsizetype>(endOffset, from, all.size());
        return all.mid(from, to - from);
    }
    int characterCount() const override { return static_cast<int>(document().size()); }

    // The document is a picture: its characters have no places of their own on the screen.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

private:
    const QString& document() const { return static_cast<DocumentContainer*>(widget())->Text(); }
    int cursor_ = 0;
};

// A drawing, described in words.
class DrawingAccessible final : public QAccessibleWidget {
public:
    explicit DrawingAccessible(DrawingPicture* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) {
            return static_cast<DrawingPicture*>(widget())->Description();
        }
        return QAccessibleWidget::text(t);
    }
};

// A button that only shows an instruction: read as the text it is, with nothing to press.
class InstructionAccessible final : public QAccessibleWidget {
public:
    explicit InstructionAccessible(CommandButton* button)
        : QAccessibleWidget(button, QAccessible::StaticText) {}
    QStringList actionNames() const override { return {}; }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* container = qobject_cast<DocumentContainer*>(object)) {
        return new DocumentAccessible(container);
    }
    if (auto* picture = qobject_cast<DrawingPicture*>(object)) {
        return new DrawingAccessible(picture);
    }
    if (auto* button = qobject_cast<CommandButton*>(object)) {
        if (button->GetPresentation() == CommandButton::Presentation::Instruction) {
            return new InstructionAccessible(button);
        }
    }
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

}  // namespace forms
