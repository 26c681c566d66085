// The application opened on a display: Qt's own options are Qt's, and what Qt says while it
// starts reaches the message handler in place before, once the application exists.
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <vector>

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
};

void StartTest::qtOptionsAreQts() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("minimal"));
}

void StartTest::whatQtSaysWhileStartingIsPassedOn() {
    QCOMPARE(said().filter(QStringLiteral("invalid style override 'NoSuchStyle'")).size(), 1);
}

int main(int argc, char* argv[]) {
    qInstallMessageHandler(noteMessage);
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
