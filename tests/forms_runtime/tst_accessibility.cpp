// What a screen reader and a keyboard user meet on the runtime's controls: names without padding
// blanks, documents as documents, drawings described in words, Enter on buttons, and the focus
// shown from the moment a screen opens.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"

using forms::CommandButton;

namespace {

// A screen with a drawing, a document, a box and two buttons, the document first in the Tab order.
class ControlsScreen : public forms::Screen {
public:
    explicit ControlsScreen(forms::Runtime& runtime)
        : forms::Screen(runtime, QStringLiteral("Form1"), 9855, 6840, State::Normal,
                        Drawing::Surface) {
        document = Place(new forms::DocumentContainer(this), 360, 240, 6000, 2000);
        document->setAccessibleName(QStringLiteral("Documento di prova"));
        document->SetDocument([](QPainter&) {}, kText);
        box = Place(new forms::TextBox(QStringLiteral("45"), this), 360, 2880, 735, 375);
        avanti =
            Place(new CommandButton(QStringLiteral("         AVANTI           (attendere)"), this),
                  3120, 2880, 1935, 735);
        instruction = Place(new CommandButton(QStringLiteral("KLICCARE  sulla barra"), this), 360,
                            4080, 3000, 615);
        instruction->SetPresentation(CommandButton::Presentation::Instruction);
        // The document must come first: shownAndFocused() waits for it to have the focus once the
        // screen is open.
        SetTabOrder({document, box, avanti, instruction});
    }
    // 33 characters in UTF-16 units: 10, a newline, 10, a newline, 11, so the lines start at 0, 11
    // and 22. The offsets in the tests below rest on these numbers. It is static because the _data
    // functions use it, and QtTest calls those before init() has made a screen.
    static inline const QString kText = QStringLiteral("Prima riga\nr β1 = R β\nUltima riga");
    forms::DocumentContainer* document;
    forms::TextBox* box;
    CommandButton* avanti;
    CommandButton* instruction;
};

// Opens the screen through its runtime and waits until the document has the focus. A widget has
// the focus only while its window is active, so the window is first exposed, then made active, and
// the focus waited for last. Both waits run the event loop and give up after a time; the false
// returned then fails the caller's QVERIFY.
bool shownAndFocused(ControlsScreen& s) {
    s.RuntimeOf().ShowScreen(s);
    if (!QTest::qWaitForWindowExposed(&s)) return false;
    QApplication::setActiveWindow(&s);
    return QTest::qWaitFor([&] { return s.document->hasFocus(); });
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buttonsAreNamedWithoutPaddingBlanks();
    void instructionIsReadAsText();
    void documentIsReadAsADocument();
    void everyOffsetLiesInItsTextRun_data();
    void everyOffsetLiesInItsTextRun();
    void keysMoveTheDocumentsReadingPosition_data();
    void keysMoveTheDocumentsReadingPosition();
    void boxTellsWhenItIsNotValid();
    void drawingIsDescribedAndAnnouncedWithoutTakingTheFocus();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void focusIsShownFromTheStart();

private:
    // Declared before the screen so that it outlives it when the members are destroyed in reverse
    // order: the screen is built on a reference to this runtime. cleanup() keeps the same order.
    std::unique_ptr<forms::Runtime> runtime;
    std::unique_ptr<ControlsScreen> screen;
};

// Runs before each test and each data row, so none of them sees the focus, text or validity left
// by another. The two hooks do nothing.
void AccessibilityTest::init() {
    runtime = std::make_unique<forms::Runtime>(forms::RuntimeHooks{[](const QString&) {}, [] {}});
    screen = std::make_unique<ControlsScreen>(*runtime);
}

void AccessibilityTest::cleanup() {
    screen.reset();
    runtime.reset();
}

void AccessibilityTest::buttonsAreNamedWithoutPaddingBlanks() {
    QAccessibleInterface* avanti = QAccessible::queryAccessibleInterface(screen->avanti);
    QVERIFY(avanti != nullptr);
    QCOMPARE(avanti->role(), QAccessible::Button);
    QCOMPARE(avanti->text(QAccessible::Name), QStringLiteral("AVANTI (attendere)"));
    // What is shown keeps every blank.
    QCOMPARE(screen->avanti->text(), QStringLiteral("         AVANTI           (attendere)"));
    QVERIFY(avanti->actionInterface() != nullptr);
    QVERIFY(avanti->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

void AccessibilityTest::instructionIsReadAsText() {
    QAccessibleInterface* instruction = QAccessible::queryAccessibleInterface(screen->instruction);
    QVERIFY(instruction != nullptr);
    QCOMPARE(instruction->role(), QAccessible::StaticText);
    QCOMPARE(instruction->text(QAccessible::Name), QStringLiteral("KLICCARE sulla barra"));
    // Nothing to press: it is read, not pressed.
    const QStringList actions = instruction->actionInterface()
                                    ? instruction->actionInterface()->actionNames()
                                    : QStringList();
    // A null action interface was turned into an empty list, so a control passes with no interface
    // at all or with one that lacks the press action.
    QVERIFY2(!actions.contains(QAccessibleActionInterface::pressAction()),
             qPrintable(actions.join(',')));
    QCOMPARE(screen->instruction->text(), QStringLiteral("KLICCARE  sulla barra"));
}

void AccessibilityTest::documentIsReadAsADocument() {
    QAccessibleInterface* document = QAccessible::queryAccessibleInterface(screen->document);
    QVERIFY(document != nullptr);
    QCOMPARE(document->role(), QAccessible::Document);
    QCOMPARE(document->text(QAccessible::Name), QStringLiteral("Documento di prova"));
    // Read out whole as soon as the container gets the focus, and through the text on request.
    QCOMPARE(document->text(QAccessible::Description), ControlsScreen::kText);
    QAccessibleTextInterface* text = document->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), ControlsScreen::kText.size());
    QCOMPARE(text->text(0, text->characterCount()), ControlsScreen::kText);
    // The range is half open: 11 is the start of the second line and 21 its newline, which is left
    // out.
    QCOMPARE(text->text(11, 21), QStringLiteral("r β1 = R β"));
    int start = -1, end = -1;
    // Offset 14 is the 1 after the first β, inside the second line. trimmed() accepts the line
    // with or without its newline, so start is checked below but end is not.
    QCOMPARE(text->textAtOffset(14, QAccessible::LineBoundary, &start, &end).trimmed(),
             QStringLiteral("r β1 = R β"));
    QCOMPARE(start, 11);
    text->setCursorPosition(1000);
    QCOMPARE(text->cursorPosition(), text->characterCount());
    QCOMPARE(text->selectionCount(), 0);

    const QAccessible::State state = document->state();
    QVERIFY(state.focusable);
    QVERIFY(state.readOnly);
    QVERIFY(state.multiLine);
    QVERIFY(shownAndFocused(*screen));
    // Asked afresh, since state is a copy taken before the screen was shown.
    QVERIFY(document->state().focused);
}

void AccessibilityTest::everyOffsetLiesInItsTextRun_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("document") << "document" << ControlsScreen::kText;
    QTest::newRow("text box") << "box"
                              << "30";
    QTest::newRow("empty text box") << "box"
                                    << "";
    // A plain QLineEdit goes through the same checks, to show that they ask no more than Qt's own
    // control gives.
    QTest::newRow("Qt's own line edit") << "line edit"
                                        << "abc";
}

void AccessibilityTest::everyOffsetLiesInItsTextRun() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    // A child of the screen, but made on the stack: it is destroyed at the end of the test, before
    // cleanup() deletes the screen, so the screen does not delete it a second time.
    QLineEdit plain(screen.get());
    QWidget* widget = screen->document;
    if (control == QLatin1String("box")) {
        screen->box->setText(text);
        widget = screen->box;
    } else if (control == QLatin1String("line edit")) {
        plain.setText(text);
        widget = &plain;
    }
    QAccessibleTextInterface* iface =
        QAccessible::queryAccessibleInterface(widget)->textInterface();
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->text(0, iface->characterCount()), text);
    // A screen reader joins the runs it is given: a run that does not reach past its offset
    // loses the text's last character.
    for (int offset = 0; offset <= iface->characterCount(); ++offset) {
        int start = -1, end = -1;
        iface->attributes(offset, &start, &end);
        QVERIFY2(start <= offset, qPrintable(QString::number(offset)));
        // A run is half open, so it must end past its offset: in "30", offset 1 needs an end of 2,
        // and an end of 1 would drop the 0. At offset 2, the end of the text, there is no
        // character left to cover, so the end may equal the offset.
        QVERIFY2(offset < end || offset == iface->characterCount(),
                 qPrintable(QString::number(offset)));
        QVERIFY(end <= iface->characterCount());
    }
}

void AccessibilityTest::keysMoveTheDocumentsReadingPosition_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("to");
    // "Prima riga\nr β1 = R β\nUltima riga": lines at 0, 11 and 22.
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("Right") << 0 << int(Qt::Key_Right) << none << 1;
    QTest::newRow("Left") << 5 << int(Qt::Key_Left) << none << 4;
    QTest::newRow("Left at the start") << 0 << int(Qt::Key_Left) << none << 0;
    // 33 is the place after the last character, which the cursor may take, and nothing lies beyond
    // it.
    QTest::newRow("Right at the end") << 33 << int(Qt::Key_Right) << none << 33;
    // A word step goes to a word's first letter: "Prima " takes six characters, so riga starts at
    // 6. From there the newline counts as a gap too, and the next stop is 11.
    QTest::newRow("Ctrl+Right to the next word") << 0 << int(Qt::Key_Right) << ctrl << 6;
    QTest::newRow("Ctrl+Right to the next line's word") << 6 << int(Qt::Key_Right) << ctrl << 11;
    // Position 8 is inside riga, so the first step back stops at the word's own start, 6; from 6
    // the next one goes on to 0.
    QTest::newRow("Ctrl+Left within a word") << 8 << int(Qt::Key_Left) << ctrl << 6;
    QTest::newRow("Ctrl+Left to the previous word") << 6 << int(Qt::Key_Left) << ctrl << 0;
    // Column 3 of the first line becomes 11 + 3 = 14 on the second.
    QTest::newRow("Down keeps the column") << 3 << int(Qt::Key_Down) << none << 14;
    // Column 10 becomes 11 + 10 = 21, the end of the second line, just before its newline.
    QTest::newRow("Down to a shorter line's end") << 10 << int(Qt::Key_Down) << none << 21;
    // With no line below, Down goes to the end of the text; in the same way Up on the first line
    // goes to 0.
    QTest::newRow("Down on the last line") << 25 << int(Qt::Key_Down) << none << 33;
    QTest::newRow("Up keeps the column") << 25 << int(Qt::Key_Up) << none << 14;
    QTest::newRow("Up on the first line") << 4 << int(Qt::Key_Up) << none << 0;
    QTest::newRow("Home") << 16 << int(Qt::Key_Home) << none << 11;
    QTest::newRow("End") << 12 << int(Qt::Key_End) << none << 21;
    QTest::newRow("Ctrl+Home") << 25 << int(Qt::Key_Home) << ctrl << 0;
    QTest::newRow("Ctrl+End") << 3 << int(Qt::Key_End) << ctrl << 33;
}

void AccessibilityTest::keysMoveTheDocumentsReadingPosition() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, to);
    QCOMPARE(ControlsScreen::kText.size(), 33);
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(screen->document)->textInterface();
    text->setCursorPosition(from);
    QCOMPARE(text->cursorPosition(), from);
    QTest::keyClick(screen->document, static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(text->cursorPosition(), to);
    QCOMPARE(screen->document->Caret(), to);
}

void AccessibilityTest::boxTellsWhenItIsNotValid() {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(screen->box);
    QCOMPARE(box->role(), QAccessible::EditableText);
    QVERIFY(box->state().editable);
    QCOMPARE(box->text(QAccessible::Value), QStringLiteral("45"));
    QCOMPARE(box->text(QAccessible::Description), QString());
    // Emptied before it is marked invalid, so the description has to give both the name passed to
    // SetValidity() and the note on the empty box.
    screen->box->setText(QString());
    screen->box->SetValidity(forms::TextBox::Validity::Invalid, QStringLiteral("Angolo alfa"));
    QCOMPARE(box->text(QAccessible::Description),
             QStringLiteral("Angolo alfa non valido, casella vuota"));
    // The text changes but the validity does not, so the description still says not valid and
    // drops the part about the empty box. It follows the text of the moment, not the text at the
    // time of SetValidity().
    screen->box->setText(QStringLiteral("7"));
    QCOMPARE(box->text(QAccessible::Description), QStringLiteral("Angolo alfa non valido"));
    screen->box->SetValidity(forms::TextBox::Validity::Valid);
    QCOMPARE(box->text(QAccessible::Description), QString());
}

void AccessibilityTest::drawingIsDescribedAndAnnouncedWithoutTakingTheFocus() {
    QVERIFY(shownAndFocused(*screen));
    forms::DrawingPicture* drawing = screen->AccessibleDrawing();
    QVERIFY(drawing != nullptr);
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(drawing);
    QVERIFY(picture != nullptr);
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Disegno"));
    // An image of the whole client area, among the screen's children.
    QCOMPARE(picture->parent()->object(), screen.get());
    QCOMPARE(drawing->geometry(), screen->rect());
    QVERIFY(!picture->state().focusable);

    // The document had the focus before this call and must still have it after, so the description
    // has to reach a screen reader without a change of focus.
    screen->DescribeDrawing(QStringLiteral("Curva 1, blu: R 30, r 2, alfa 45, beta 45"));
    QCOMPARE(picture->text(QAccessible::Description),
             QStringLiteral("Curva 1, blu: R 30, r 2, alfa 45, beta 45"));
    // The announcement itself reaches only a running screen reader: the desktop test hears it.
    QVERIFY(screen->document->hasFocus());
    // It lets the mouse through to what lies under it.
    QVERIFY(drawing->testAttribute(Qt::WA_TransparentForMouseEvents));

    // A screen without a surface has nothing to describe.
    forms::Screen plain(*runtime, QStringLiteral("Form3"), 3000, 2000, forms::Screen::State::Normal,
                        forms::Screen::Drawing::None);
    QVERIFY(plain.AccessibleDrawing() == nullptr);
    // Nothing is checked after the call: with no drawing to describe, it has only to return.
    plain.DescribeDrawing(QStringLiteral("niente"));
}

void AccessibilityTest::enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("onButton");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << true << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true << 1;
    QTest::newRow("a letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << true << 0;
    // No button is a default one: Enter in a box presses nothing.
    QTest::newRow("Return in a box")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << 0;
}

void AccessibilityTest::enterPressesTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, onButton);
    QFETCH(int, clicks);
    QVERIFY(shownAndFocused(*screen));
    // One cast gives both branches the type QWidget*; the compiler finds no common type for a
    // CommandButton* and a TextBox* by itself.
    QWidget* target = onButton ? static_cast<QWidget*>(screen->avanti) : screen->box;
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    QSignalSpy avanti(screen->avanti, &QPushButton::clicked);
    QSignalSpy instruction(screen->instruction, &QPushButton::clicked);
    // keyClick sends a press and a release, so on the button this is one whole click.
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(avanti.count(), clicks);
    QCOMPARE(instruction.count(), 0);
    QVERIFY(!screen->avanti->isDown());
    // Held down, the button shows pressed and clicks once, on release.
    if (clicks == 1) {
        QTest::keyPress(target, static_cast<Qt::Key>(key), modifiers);
        QVERIFY(screen->avanti->isDown());
        // Still the one click of the keyClick above: a button that clicked on the press would be
        // at 2 already.
        QCOMPARE(avanti.count(), 1);
        QTest::keyRelease(target, static_cast<Qt::Key>(key), modifiers);
        QCOMPARE(avanti.count(), 2);
    }
}

void AccessibilityTest::focusIsShownFromTheStart() {
    // The look of each control with and without the focus, the screen just opened and no Tab
    // pressed yet.
    QVERIFY(shownAndFocused(*screen));
    // Three places of the focus give four pictures. The document has it first, from the opening of
    // the screen, so its focused picture must be taken before anything moves the focus.
    const QImage documentFocused = screen->document->grab().toImage();
    // OtherFocusReason does not stand for a Tab press, so a look that waits for the keyboard to be
    // used would not show here.
    screen->avanti->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(screen->avanti->hasFocus());
    const QImage avantiFocused = screen->avanti->grab().toImage();
    const QImage documentPlain = screen->document->grab().toImage();
    screen->box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(screen->box->hasFocus());
    const QImage avantiPlain = screen->avanti->grab().toImage();
    QVERIFY(documentFocused != documentPlain);
    QVERIFY(avantiFocused != avantiPlain);
}

// Makes a QApplication, which has to exist before init() builds the widgets of the screen.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
