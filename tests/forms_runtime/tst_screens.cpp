#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"
#include "test_screen.h"

using forms::Runtime;
using forms::Screen;

class ScreensTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowsAreTitledAndSized();
    void controlsStandAtTheirTwips_data();
    void controlsStandAtTheirTwips();
    void activationRunsOnShowAndOnSwitch();
    void activationIgnoresFocusComingBack();
    void lateFocusFromAnEarlierShowIsNoSwitch();
    void messageBoxIsModalWithOneOk();
    void messageBoxClosingDoesNotActivate();
    void testsCanAnswerMessagesAndEnd();
    void closingHidesAndShowBringsBack();
    void handlesCreateOnFirstUse();
    void firstControlHasTheFocus();

private:
    std::unique_ptr<CountingScreen> a, b;
};

void ScreensTest::init() {
    a = std::make_unique<CountingScreen>(QStringLiteral("Form2"), Screen::State::Maximised, true);
    b = std::make_unique<CountingScreen>(QStringLiteral("Form3"), Screen::State::Normal);
}

void ScreensTest::cleanup() {
    a.reset();
    b.reset();
    Runtime::SetMessageHandler({});
    Runtime::SetEndProgramHandler({});
}

void ScreensTest::windowsAreTitledAndSized() {
    forms::ShowScreen(*b);
    QVERIFY(QTest::qWaitForWindowExposed(b.get()));
    QCOMPARE(b->windowTitle(), QStringLiteral("Form3"));
    QVERIFY(!b->isMaximized());
    QCOMPARE(b->size(), QSize(657, 456));  // 9855 x 6840 twips at 96 DPI
    QCOMPARE(b->button->geometry(), QRect(208, 192, 105, 41));

    forms::ShowScreen(*a);
    QVERIFY(QTest::qWaitForWindowExposed(a.get()));
    QVERIFY(a->isMaximized());
    // The drawing surface covers the maximised client area from the first activation on.
    QCOMPARE(a->frameGeometry().size(), a->screen()->availableGeometry().size());
    QCOMPARE(a->sizes.first(), a->size());
    QCOMPARE(a->DrawingSurface().LogicalSize(), a->size());
}

void ScreensTest::controlsStandAtTheirTwips_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("15") << 15 << 1;
    QTest::newRow("3120") << 3120 << 208;
    QTest::newRow("1575") << 1575 << 105;
    QTest::newRow("601") << 601 << 40;
    QTest::newRow("13410") << 13410 << 894;
}

void ScreensTest::controlsStandAtTheirTwips() {
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(a->Twips(twips), pixels);
}

void ScreensTest::activationRunsOnShowAndOnSwitch() {
    forms::ShowScreen(*a);
    QCOMPARE(a->activations, 1);
    forms::ShowScreen(*b);
    QCOMPARE(b->activations, 1);
    QCOMPARE(Runtime::ActiveScreen(), b.get());
    // Shown again while it exists behind the other.
    forms::ShowScreen(*a);
    QCOMPARE(a->activations, 2);
    QCOMPARE(Runtime::ActiveScreen(), a.get());
    // The user switches to the other window.
    b->activateWindow();
    QTRY_COMPARE(b->activations, 2);
    QCOMPARE(Runtime::ActiveScreen(), b.get());
    QCOMPARE(a->activations, 2);
}

void ScreensTest::activationIgnoresFocusComingBack() {
    forms::ShowScreen(*a);
    QTRY_VERIFY(QGuiApplication::focusWindow() == a->windowHandle());
    // The focus goes elsewhere (another application's window) and comes back.
    QWidget elsewhere;
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
    elsewhere.activateWindow();
    QTRY_VERIFY(QGuiApplication::focusWindow() == elsewhere.windowHandle());
    a->activateWindow();
    QTRY_VERIFY(QGuiApplication::focusWindow() == a->windowHandle());
    // And the window system hands it the focus twice more.
    a->activateWindow();
    QTRY_VERIFY(!Runtime::SwitchPending());
    QCOMPARE(a->activations, 1);
}

void ScreensTest::lateFocusFromAnEarlierShowIsNoSwitch() {
    forms::ShowScreen(*a);
    forms::ShowScreen(*b);  // the focus asked for a is still on its way
    QTRY_VERIFY(QGuiApplication::focusWindow() == b->windowHandle());
    QTRY_VERIFY(!Runtime::SwitchPending());
    QCOMPARE(a->activations, 1);
    QCOMPARE(b->activations, 1);
    QCOMPARE(Runtime::ActiveScreen(), b.get());
}

void ScreensTest::messageBoxIsModalWithOneOk() {
    forms::ShowScreen(*a);
    QString title, text;
    int buttons = 0;
    bool modal = false;
    QTimer::singleShot(0, this, [&]() {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        title = box->windowTitle();
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        modal = box->windowModality() == Qt::ApplicationModal;
        box->button(QMessageBox::Ok)->click();
    });
    forms::ShowMessage(QStringLiteral("Impostare la risoluzione SCHERMO"));
    QCOMPARE(title, QStringLiteral("Cicloide"));
    QCOMPARE(text, QStringLiteral("Impostare la risoluzione SCHERMO"));
    QCOMPARE(buttons, 1);
    QVERIFY(modal);
}

void ScreensTest::messageBoxClosingDoesNotActivate() {
    forms::ShowScreen(*a);
    QTRY_VERIFY(QGuiApplication::focusWindow() == a->windowHandle());
    QTimer::singleShot(0, this, []() {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QTRY_VERIFY(QGuiApplication::focusWindow() ==
                    QApplication::activeModalWidget()->windowHandle());
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        box->button(QMessageBox::Ok)->click();
    });
    forms::ShowMessage(QStringLiteral("x"));
    // Without a window manager nothing hands the focus back; the screen takes it.
    if (QGuiApplication::focusWindow() != a->windowHandle()) a->activateWindow();
    QTRY_VERIFY(QGuiApplication::focusWindow() == a->windowHandle());
    QTRY_VERIFY(!Runtime::SwitchPending());
    QCOMPARE(a->activations, 1);
}

void ScreensTest::testsCanAnswerMessagesAndEnd() {
    QStringList said;
    int ended = 0;
    Runtime::SetMessageHandler([&](const QString& text) { said << text; });
    Runtime::SetEndProgramHandler([&]() { ++ended; });
    forms::ShowMessage(QStringLiteral("uno"));
    forms::ShowMessage(QStringLiteral("due"));
    forms::EndProgram();
    QCOMPARE(said, QStringList({QStringLiteral("uno"), QStringLiteral("due")}));
    QCOMPARE(ended, 1);
}

void ScreensTest::closingHidesAndShowBringsBack() {
    forms::ShowScreen(*a);
    a->DrawingSurface().SetScale(100, 100);
    a->DrawingSurface().PenWidth(2);
    a->DrawingSurface().PlotPoint(50, 50, Qt::red);
    const QImage drawn = a->DrawingSurface().Snapshot();
    QVERIFY(a->close());
    QVERIFY(!a->isVisible());
    forms::ShowScreen(*a);
    QVERIFY(QTest::qWaitForWindowExposed(a.get()));
    QVERIFY(a->isMaximized());
    QCOMPARE(a->activations, 2);
    QCOMPARE(a->DrawingSurface().Snapshot(), drawn);
}

void ScreensTest::handlesCreateOnFirstUse() {
    std::unique_ptr<CountingScreen> later;
    int created = 0;
    forms::ScreenHandle handle([&]() -> Screen& {
        if (!later) {
            ++created;
            later =
                std::make_unique<CountingScreen>(QStringLiteral("Form4"), Screen::State::Maximised);
        }
        return *later;
    });
    QCOMPARE(created, 0);
    forms::ShowScreen(handle);
    forms::ShowScreen(handle);
    QCOMPARE(created, 1);
    QCOMPARE(later->activations, 2);
}

void ScreensTest::firstControlHasTheFocus() {
    forms::ShowScreen(*a);
    QTRY_VERIFY(a->button->hasFocus());
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cicloide"));
    ScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
