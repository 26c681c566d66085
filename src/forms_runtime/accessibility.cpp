#include "accessibility.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "controls.h"
#include "drawing_picture.h"

namespace forms {

namespace {

// The attributes of a text: the whole text is one run of the same look. A screen reader joins the
// runs it is given into what it reads, so each offset must lie inside its own run, the run
// reaching past it (an empty run at the offset loses the text's last character).
QString wholeTextRun(int characterCount, int* startOffset, int* endOffset) {
    *startOffset = 0;
    *endOffset = characterCount;
    return {};
}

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

    // The reading position: moved by the keys, and by the screen reader as it reads.
    int cursorPosition() const override { return container()->Caret(); }
    void setCursorPosition(int position) override { container()->SetCaret(position); }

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
    QString attributes(int, int* startOffset, int* endOffset) const override {
        return wholeTextRun(characterCount(), startOffset, endOffset);
    }

private:
    DocumentContainer* container() const { return static_cast<DocumentContainer*>(widget()); }
    const QString& document() const { return container()->Text(); }
};

// A line edit, as Qt presents its own but for the attributes of its text, which Qt gives as empty
// runs; and a text box of the program tells, in its description, when it is not valid.
class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        QString said;
        if (t == QAccessible::Value) said = shown();
        if (t == QAccessible::Description) {
            if (auto* box = qobject_cast<TextBox*>(edit())) said = box->SpokenState();
        }
        if (said.isEmpty()) said = QAccessibleWidget::text(t);
        if (said.isEmpty() && t == QAccessible::Description) said = edit()->placeholderText();
        return said;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        edit()->setText(text);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (edit()->isReadOnly()) {
            s.readOnly = true;
        } else {
            s.editable = true;
        }
        if (edit()->echoMode() != QLineEdit::Normal) s.passwordEdit = true;
        s.selectable = true;
        if (edit()->hasSelectedText()) s.selected = true;
        if (edit()->contextMenuPolicy() != Qt::NoContextMenu &&
            edit()->contextMenuPolicy() != Qt::PreventContextMenu) {
            s.hasPopup = true;
        }
        return s;
    }

    // Text
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        return wholeTextRun(characterCount(), startOffset, endOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    QRect characterRect(int offset) const override {
        const QString all = shown();
        if (offset < 0 || offset >= all.size()) return {};
        // From the left edge of the text as the line edit lays it out, unscrolled.
        QStyleOptionFrame option;
        option.initFrom(edit());
        const QRect area =
            edit()->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit());
        const QFontMetrics metrics(edit()->font());
        const int x = area.left() + edit()->textMargins().left() + 2 +
                      metrics.horizontalAdvance(all.left(offset));
        const QRect r(x, area.top(), metrics.horizontalAdvance(all.at(offset)), metrics.height());
        return QRect(edit()->mapToGlobal(r.topLeft()), r.size());
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !edit()->hasSelectedText()) return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
    QString text(int startOffset, int endOffset) const override {
        if (edit()->echoMode() != QLineEdit::Normal) return {};
        const QString all = edit()->text();
        const auto from = std::clamp<qsizetype>(startOffset, 0, all.size());
        const auto to =
            endOffset < 0 ? all.size() : std::clamp<qsizetype>(endOffset, from, all.size());
        return all.mid(from, to - from);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) edit()->deselect();
    }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) return;
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(edit()->text().size()); }
    void scrollToSubstring(int startIndex, int endIndex) override {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    // Editable text
    void deleteText(int startOffset, int endOffset) override {
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override {
        edit()->setText(edit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
    // The text as the line edit shows it: a password as stars, nothing at all with no echo.
    QString shown() const {
        switch (edit()->echoMode()) {
            case QLineEdit::Normal:
                return edit()->text();
            case QLineEdit::NoEcho:
                return {};
            default:
                return QString(edit()->text().size(), QLatin1Char('*'));
        }
    }
};

// A notice, spoken as it is shown.
class AnnouncementAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncementAccessible(Announcement* announcement)
        : QAccessibleWidget(announcement, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<Announcement*>(widget())->Text();
        return QAccessibleWidget::text(t);
    }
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
    // A spin box reads its line edit's text itself; Qt gives that line edit no object of its own.
    if (auto* edit = qobject_cast<QLineEdit*>(object);
        edit != nullptr && qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) == nullptr) {
        return new LineEditAccessible(edit);
    }
    if (auto* announcement = qobject_cast<Announcement*>(object)) {
        return new AnnouncementAccessible(announcement);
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
