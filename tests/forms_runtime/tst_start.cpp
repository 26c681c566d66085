// The application opened on a display: Qt's own options are Qt's, what Qt says while it starts
// reaches the message handler in place before, once the application exists, and the scale
// factors below 1 asked of Qt are the screens' to show.
#include <QApplication>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <vector>

#include "forms_runtime/screen_fit.h"
#include "forms_runtime/start.h"

namespace {

QStringList& said() {
    static QStringList messages;
    return messages;
}

void noteMessage(QtMsgType, const QMessageLogContext&, const QString& text) { said() << text; }

}  // namespace

class StartTest : public QObject {
    Q_OBJECT
private slots:
    void qtOptionsAreQts();
    void whatQtSaysWhileStartingIsPassedOn();
    void scalesBelowOneAreTheScreens();
};

void StartTest::qtOptionsAreQts() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("minimal"));
}

void StartTest::whatQtSaysWhileStartingIsPassedOn() {
    QCOMPARE(said().filter(QStringLiteral("invalid style override 'NoSuchStyle'")).size(), 1);
}

void StartTest::scalesBelowOneAreTheScreens() {
    // Qt is left what it can paint at: 1 in place of each factor taken, the others as they were.
    QVERIFY(!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
    QCOMPARE(qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS"),
             QStringLiteral("1;elsewhere=1;3;here=2"));
    QScreen* display = QGuiApplication::primaryScreen();
    QCOMPARE(QGuiApplication::screens().indexOf(display), 0);
    QVERIFY(display->devicePixelRatio() >= 1.0);
    // The factor for every display times the first one's by its place.
    QCOMPARE(forms::ShownScale(display), 0.5 * 0.8);
}

int main(int argc, char* argv[]) {
    qInstallMessageHandler(noteMessage);
    // Below 1: for every display, for the first by its place, for a display by another name;
    // above 1: for the third by its place, for a display by its name.
    qputenv("QT_SCALE_FACTOR", "0.5");
    qputenv("QT_SCREEN_SCALE_FACTORS", "0.8;elsewhere=0.5;3;here=2");
    std::vector<char*> arguments{argv[0]};
    for (const char* option : {"-platform", "minimal", "-style", "NoSuchStyle"})
        arguments.push_back(const_cast<char*>(option));
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    const std::unique_ptr<QApplication> app =
        forms::OpenApplication(count, arguments.data(), "no display");
    qInstallMessageHandler(nullptr);
    StartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_start.moc"
