/*
 * Checks that a message box opened by forms::OpenInside within a window still acts as a modal box:
 * it can be answered, holds back input elsewhere in the program, sits in the middle and can be
 * read by assistive tools. Each test builds the windows and the box, queues a zero-delay timer and
 * then calls OpenInside. The timer's callback runs while that call is waiting, acts on the open
 * box and copies what it sees into local variables. The checks follow once the call has returned,
 * since a failed check in the callback would leave only the callback.
 */
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <functional>

#include "forms_runtime/in_window_message.h"

namespace {

// A window with a box to type in, a button and a window-wide shortcut, that note what reaches
// them; and another window of the program, with a box of its own.
struct Windows {
    Windows() {
        window.resize(800, 600);
        edit = new QLineEdit(&window);
        edit->setGeometry(20, 20, 200, 30);
        button = new QPushButton(QStringLiteral("ESCI"), &window);
        button->setGeometry(20, 500, 120, 40);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F2), &window);
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        other.setGeometry(900, 0, 300, 100);
        otherEdit = new QLineEdit(&other);
        other.show();
        window.show();
        window.activateWindow();
        edit->setFocus();
        // Only a warning, and the test goes on: the focus checks ask the window's own
        // focusWidget(), which is kept even while the window is not active.
        if (!QTest::qWaitForWindowActive(&window)) qWarning("the window is not active");
    }
    QWidget window;
    QWidget other;
    QLineEdit* edit = nullptr;
    QLineEdit* otherEdit = nullptr;
    QPushButton* button = nullptr;
    int clicks = 0;
    int shortcuts = 0;
};

enum class Answer { Enter, Return, Space, Escape, Click };

// The bounds of the pixels of the colour in the picture.
QRect boundsOf(const QImage& picture, QRgb colour) {
    // A null rectangle adds nothing to a union, so the first match sets the bounds; with no match
    // the result stays invalid, which centredOverTheWindow checks for.
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == colour) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Opens the box inside the window and runs `whileOpen` once it is shown; the box is answered
// with OK after it, if it is still open.
void openWith(QMessageBox& box, QWidget& window, const std::function<void()>& whileOpen) {
    // Queued before the call below, which returns only when the box is answered. The captures by
    // reference hold because the callback runs within that call.
    QTimer::singleShot(0, &window, [&] {
        whileOpen();
        if (box.isVisible()) box.button(QMessageBox::Ok)->click();
    });
    forms::OpenInside(box, window);
}

}  // namespace

// Lets a test table carry the type as a column. It has to stand at global scope, since it
// specialises a Qt template.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(std::function<void(Windows&)>)

class InWindowMessageTest : public QObject {
    Q_OBJECT
private slots:
    void answeredByKeyOrClick_data();
    void answeredByKeyOrClick();
    void inputElsewhereDoesNothing_data();
    void inputElsewhereDoesNothing();
    void centredOverTheWindow_data();
    void centredOverTheWindow();
    void readAsTheBoxItIs();
};

void InWindowMessageTest::answeredByKeyOrClick_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Enter") << Answer::Enter;
    QTest::newRow("Return") << Answer::Return;
    QTest::newRow("Space") << Answer::Space;
    QTest::newRow("Escape") << Answer::Escape;
    QTest::newRow("click on OK") << Answer::Click;
}

void InWindowMessageTest::answeredByKeyOrClick() {
    QFETCH(Answer, answer);
    Windows windows;
    // Declared after windows, so it is destroyed first: the window is its parent and would
    // otherwise delete an object on the stack.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Cicloide"), QStringLiteral("Testo"),
                    QMessageBox::Ok, &windows.window);
    // Both start at the failing value, so a callback that never ran cannot pass the test.
    bool focusOnOk = false;
    bool stillOpen = true;
    QTimer::singleShot(0, &windows.window, [&] {
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        focusOnOk = windows.window.focusWidget() == ok;
        switch (answer) {
            case Answer::Enter:
                QTest::keyClick(ok, Qt::Key_Enter);
                break;
            case Answer::Return:
                QTest::keyClick(ok, Qt::Key_Return);
                break;
            case Answer::Space:
                QTest::keyClick(ok, Qt::Key_Space);
                break;
            case Answer::Escape:
                QTest::keyClick(ok, Qt::Key_Escape);
                break;
            case Answer::Click:
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
        }
        // Noted before the fallback click, so that a key that did not answer the box shows as a
        // failed check instead of leaving OpenInside waiting.
        stillOpen = box.isVisible();
        if (stillOpen) ok->click();
    });
    forms::OpenInside(box, windows.window);
    QVERIFY(focusOnOk);
    QVERIFY(!stillOpen);
    // The window is as it was: the focus back where it was, nothing left over it.
    QCOMPARE(windows.window.focusWidget(), windows.edit);
    // The middle of the 800x600 window, which neither the edit (20 to 219 across) nor the button
    // (500 to 539 down) covers, so a child found here is left over from the box.
    QCOMPARE(windows.window.childAt(400, 300), nullptr);
    QCOMPARE(box.parentWidget(), &windows.window);
    QVERIFY(box.isWindow());
}

void InWindowMessageTest::inputElsewhereDoesNothing_data() {
    QTest::addColumn<std::function<void(Windows&)>>("input");
    QTest::newRow("click on the window's button") << std::function<void(Windows&)>([](Windows& w) {
        // Sent to the native window, so that Qt itself finds the widget under the point, here (79,
        // 519). A click sent to the button would bypass whatever lies over it.
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {},
                          w.button->geometry().center());
    });
    QTest::newRow("click on the cover") << std::function<void(Windows&)>(
        [](Windows& w) { QTest::mouseClick(w.window.childAt(700, 100), Qt::LeftButton); });
    // Sent straight to the edit although the focus is elsewhere, so moving the focus away is not
    // enough to pass.
    QTest::newRow("key into the window's box")
        << std::function<void(Windows&)>([](Windows& w) { QTest::keyClick(w.edit, Qt::Key_7); });
    QTest::newRow("key into another window's box") << std::function<void(Windows&)>(
        [](Windows& w) { QTest::keyClick(w.otherEdit, Qt::Key_7); });
    QTest::newRow("the window's shortcut") << std::function<void(Windows&)>(
        [](Windows&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); });
    // The second key goes to whatever has the focus after the first; the focus is checked after
    // both.
    QTest::newRow("Tab, Backtab") << std::function<void(Windows&)>([](Windows& w) {
        QTest::keyClick(w.window.focusWidget(), Qt::Key_Tab);
        QTest::keyClick(w.window.focusWidget(), Qt::Key_Backtab);
    });
}

void InWindowMessageTest::inputElsewhereDoesNothing() {
    QFETCH(std::function<void(Windows&)>, input);
    Windows windows;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Cicloide"), QStringLiteral("Testo"),
                    QMessageBox::Ok, &windows.window);
    bool stillOpen = false;
    bool focusOnOk = false;
    openWith(box, windows.window, [&] {
        // The state is read after the input and before openWith clicks OK, so a box closed by the
        // input itself is noticed.
        input(windows);
        stillOpen = box.isVisible();
        focusOnOk = windows.window.focusWidget() == box.button(QMessageBox::Ok);
    });
    QVERIFY(stillOpen);
    QVERIFY(focusOnOk);
    QCOMPARE(windows.clicks, 0);
    QCOMPARE(windows.shortcuts, 0);
    QCOMPARE(windows.edit->text(), QString());
    QCOMPARE(windows.otherEdit->text(), QString());
    // Once it is answered, the window takes input again.
    QTest::keyClick(windows.edit, Qt::Key_7);
    QCOMPARE(windows.edit->text(), QStringLiteral("7"));
}

void InWindowMessageTest::centredOverTheWindow_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("resizedTo");
    // An invalid QSize() in the second column means that the window keeps its size while the box
    // is open.
    QTest::newRow("800x600") << QSize(800, 600) << QSize();
    QTest::newRow("odd size") << QSize(801, 599) << QSize();
    QTest::newRow("small") << QSize(420, 260) << QSize();
    QTest::newRow("resized while open") << QSize(800, 600) << QSize(1200, 900);
}

void InWindowMessageTest::centredOverTheWindow() {
    QFETCH(QSize, size);
    QFETCH(QSize, resizedTo);
    Windows windows;
    windows.window.resize(size);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Cicloide"),
                    QStringLiteral("Parametro q non è un numero"), QMessageBox::Ok,
                    &windows.window);
    QImage picture;
    openWith(box, windows.window, [&] {
        if (resizedTo.isValid()) windows.window.resize(resizedTo);
        // RGB32 makes the pixels opaque, as the result of rgb() is, so boundsOf can compare them
        // whole. The size check below presumes a device pixel ratio of 1, as grab() gives device
        // pixels.
        picture = windows.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    });
    const QSize shown = resizedTo.isValid() ? resizedTo : size;
    QCOMPARE(picture.size(), shown);
    // The panel is the only part of the window in the box's colour: the rest is dimmed.
    const QRect panel = boundsOf(picture, box.palette().color(QPalette::Window).rgb());
    QVERIFY(panel.isValid());
    // Half the width plus 200 is less than the whole for a window wider than 400, so a panel
    // stretched right across fails even in the small row: at 420 the limit is 410.
    QVERIFY2(panel.width() < shown.width() / 2 + 200, "the panel covers the window");
    // At a width of 800 the columns run from 0 to 799 and the middle is 399; at 801 it is 400. The
    // pixel of slack is for a panel and a window of which one is odd and the other even.
    QVERIFY2(qAbs(panel.center().x() - (shown.width() - 1) / 2) <= 1,
             qPrintable(QString::number(panel.center().x())));
    QVERIFY2(qAbs(panel.center().y() - (shown.height() - 1) / 2) <= 1,
             qPrintable(QString::number(panel.center().y())));
}

void InWindowMessageTest::readAsTheBoxItIs() {
    Windows windows;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Cicloide"),
                    QStringLiteral("Parametro q non è un numero"), QMessageBox::Ok,
                    &windows.window);
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QStringList texts;
    openWith(box, windows.window, [&] {
        QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
        role = alert->role();
        name = alert->text(QAccessible::Name);
        // A std::function because it calls itself. It gathers names at any depth, so the test does
        // not depend on how the box nests its label and button.
        const std::function<void(QAccessibleInterface*)> read = [&](QAccessibleInterface* node) {
            for (int i = 0; i < node->childCount(); ++i) {
                texts << node->child(i)->text(QAccessible::Name);
                read(node->child(i));
            }
        };
        read(alert);
    });
    QCOMPARE(role, QAccessible::AlertMessage);
    QCOMPARE(name, QStringLiteral("Cicloide"));
    QVERIFY2(texts.contains(QStringLiteral("Parametro q non è un numero")),
             qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("OK")), qPrintable(texts.join('|')));
}

QTEST_MAIN(InWindowMessageTest)
#include "tst_in_window_message.moc"
