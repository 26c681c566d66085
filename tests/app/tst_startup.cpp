// The program's real start-up in child processes, each with the environment of one kind of user:
// which number format, which language for Qt's own texts and which colours the program ends up
// with, and how its windows name themselves to the desktop. The test re-runs itself as the child
// ("--child R-TEXT [--dark-palette] [Qt options]"): it goes through the program's start-up
// configuration, walks to Form3, types r, presses AVANTI and reports what happened, one "key:
// value" line each.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <clocale>
#include <cstdio>

#include "app/application.h"
#include "app/form1.h"
#include "app/shell.h"
#include "calibration/form2.h"
#include "drawing/form4.h"
#include "forms_runtime/numbers.h"
#include "forms_runtime/runtime.h"
#include "parameters/form3.h"

namespace {

void report(const char* key, const QString& value) {
    std::printf("%s: %s\n", key, value.toUtf8().constData());
}

// The darkest and the lightest colour a widget shows, as it paints itself.
std::pair<QColor, QColor> extremes(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    QColor darkest = Qt::white;
    QColor lightest = Qt::black;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() < darkest.lightness()) darkest = c;
            if (c.lightness() > lightest.lightness()) lightest = c;
        }
    }
    return {darkest, lightest};
}

int runChild(int argc, char* argv[]) {
    const QString r = QString::fromLocal8Bit(argv[2]);
    const bool darkPalette = argc > 3 && qstrcmp(argv[3], "--dark-palette") == 0;
    QApplication app(argc, argv);
    if (darkPalette) {
        // What a dark desktop theme hands the program before it configures itself.
        QPalette dark(QColor(53, 53, 53));
        dark.setColor(QPalette::Base, QColor(42, 42, 42));
        dark.setColor(QPalette::Text, QColor(238, 238, 236));
        dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
        dark.setColor(QPalette::ButtonText, QColor(238, 238, 236));
        QApplication::setPalette(dark);
    }
    ConfigureApplication(app);
    QStringList said;
    forms::Runtime runtime(
        forms::RuntimeHooks{[&said](const QString& text) { said << text; }, [] {}});
    Shell shell(runtime);
    shell.Start();
    shell.form1().Command1->click();
    shell.form2().HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    shell.form2().Command1->click();
    Form3& form3 = shell.form3();
    form3.Text2->selectAll();
    QTest::keyClicks(form3.Text2, r);
    form3.Command2->click();

    report("outcome", shell.existingForm4() != nullptr ? QStringLiteral("drawn") : said.join('|'));
    report("C library decimal point", QString::fromLocal8Bit(std::localeconv()->decimal_point));
    report("written 2.5", forms::NumberToText(2.5));
    std::unique_ptr<QMenu> menu(form3.Text1->createStandardContextMenu());
    report("first menu entry", menu->actions().value(0)->text().section('\t', 0, 0));
    report("layout direction", QApplication::layoutDirection() == Qt::LeftToRight
                                   ? QStringLiteral("left to right")
                                   : QStringLiteral("right to left"));
    report("R label", form3.Label2->text());
    const auto [boxDarkest, boxLightest] = extremes(*form3.Text1);
    report("box text", boxDarkest.name());
    report("box background", boxLightest.name());
    const QImage button = form3.Command1->grab().toImage();
    report("button face", button.pixelColor(button.width() / 2, 4).name());
    // Qt names the windows' class (WM_CLASS) after the application, and the Wayland app id after
    // the desktop file.
    report("window class", QApplication::applicationName());
    report("desktop file", QGuiApplication::desktopFileName());
    // The icon is given once a window has been painted: it comes by itself (the sizes reported
    // tell if it did not).
    const bool given = QTest::qWaitFor(
        [&] { return shell.form1().windowIcon().availableSizes().contains(QSize(256, 256)); });
    Q_UNUSED(given);
    QStringList iconSizes;
    for (const QSize& size : shell.form1().windowIcon().availableSizes())
        iconSizes << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    report("icon sizes", iconSizes.join(' '));
    if (Form4* form4 = shell.existingForm4()) {
        const QImage surface = form4->DrawingSurface().Snapshot();
        report("surface", surface.pixelColor(surface.width() - 2, surface.height() - 2).name());
    }
    std::fflush(stdout);
    return 0;
}

struct Row {
    QMap<QString, QString> report;
    QByteArray errors;
};

// Runs the start-up in a child process with only the given locale variables set.
Row startUp(const QStringList& environment, const QString& r, const QStringList& extra = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys()) {
        if (name == "LANG" || name == "LANGUAGE" || name.startsWith("LC_")) env.remove(name);
    }
    for (const QString& assignment : environment)
        env.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList{"--child", r} + extra);
    Row row;
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        row.errors = child.readAllStandardError();
        return row;
    }
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n')) {
        if (!line.isEmpty()) row.report.insert(line.section(": ", 0, 0), line.section(": ", 1));
    }
    return row;
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void numbersFollowTheRegionalFormat_data();
    void numbersFollowTheRegionalFormat();
    void qtTextsInTheInterfaceLanguage_data();
    void qtTextsInTheInterfaceLanguage();
    void designedColoursUnderAnyTheme_data();
    void designedColoursUnderAnyTheme();
    void windowsGoWithTheDesktopEntry();
};

void StartupTest::numbersFollowTheRegionalFormat_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("r");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("separator");

    const QString drawn = QStringLiteral("drawn");
    const QString notANumber = QStringLiteral("Parametro m non è un numero");
    QTest::newRow("English desktop, Italian formats")
        << QStringList{"LANG=en_US.UTF-8", "LC_NUMERIC=it_IT.UTF-8"} << "2,5" << drawn << ",";
    QTest::newRow("Italian desktop, C numbers")
        << QStringList{"LANG=it_IT.UTF-8", "LC_NUMERIC=C"} << "2,5" << notANumber << ".";
    QTest::newRow("Italian desktop, English messages")
        << QStringList{"LANG=it_IT.UTF-8", "LANGUAGE=en_US:en"} << "2,5" << drawn << ",";
    QTest::newRow("LC_ALL before LC_NUMERIC")
        << QStringList{"LANG=it_IT.UTF-8", "LC_NUMERIC=it_IT.UTF-8", "LC_ALL=en_US.UTF-8"} << "2,5"
        << notANumber << ".";
    QTest::newRow("Italian desktop") << QStringList{"LANG=it_IT.UTF-8"} << "2,5" << drawn << ",";
    QTest::newRow("too small a number is zero")
        << QStringList{"LANG=en_US.UTF-8"} << "1e-400"
        << QStringLiteral("Parametro(r) non può essere 0") << ".";
}

void StartupTest::numbersFollowTheRegionalFormat() {
    QFETCH(QStringList, environment);
    QFETCH(QString, r);
    QFETCH(QString, outcome);
    QFETCH(QString, separator);
    const Row row = startUp(environment, r);
    QVERIFY2(!row.report.isEmpty(), row.errors.constData());
    QCOMPARE(row.report["outcome"], outcome);
    QCOMPARE(row.report["written 2.5"], QStringLiteral("2") + separator + QStringLiteral("5"));
    // The C library, set up from the same environment, agrees (its locales must be installed).
    QCOMPARE(row.report["C library decimal point"], separator);
}

void StartupTest::qtTextsInTheInterfaceLanguage_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("undo");

    QTest::newRow("Italian") << QStringList{"LANG=it_IT.UTF-8"} << "Ann&ulla";
    QTest::newRow("Italian formats, English desktop")
        << QStringList{"LANG=en_US.UTF-8", "LC_NUMERIC=it_IT.UTF-8"} << "&Undo";
    QTest::newRow("Italian desktop, English messages")
        << QStringList{"LANG=it_IT.UTF-8", "LANGUAGE=en_US:en"} << "&Undo";
    QTest::newRow("a right-to-left language") << QStringList{"LANG=ar_EG.UTF-8"} << QString();
}

void StartupTest::qtTextsInTheInterfaceLanguage() {
    QFETCH(QStringList, environment);
    QFETCH(QString, undo);
    const Row row = startUp(environment, QStringLiteral("2"));
    QVERIFY2(!row.report.isEmpty(), row.errors.constData());
    if (!undo.isEmpty()) QCOMPARE(row.report["first menu entry"], undo);
    // The program's own texts and layout stay as they are in every language.
    QCOMPARE(row.report["R label"], QStringLiteral("Parametro (R)"));
    QCOMPARE(row.report["layout direction"], QStringLiteral("left to right"));
    QCOMPARE(row.report["outcome"], QStringLiteral("drawn"));
}

void StartupTest::designedColoursUnderAnyTheme_data() {
    QTest::addColumn<QStringList>("options");

    QTest::newRow("the platform's colours") << QStringList{};
    QTest::newRow("a dark theme's palette") << QStringList{"--dark-palette"};
    QTest::newRow("Adwaita-Dark") << QStringList{"-style", "Adwaita-Dark"};
    QTest::newRow("high contrast, inverse") << QStringList{"-style", "HighContrastInverse"};
}

void StartupTest::designedColoursUnderAnyTheme() {
    QFETCH(QStringList, options);
    const Row row = startUp({"LANG=it_IT.UTF-8"}, QStringLiteral("2"), options);
    QVERIFY2(!row.report.isEmpty(), row.errors.constData());
    const auto lightness = [&row](const char* key) { return QColor(row.report[key]).lightness(); };
    QVERIFY2(lightness("box text") < 60, qPrintable(row.report["box text"]));
    QCOMPARE(row.report["box background"], QStringLiteral("#ffffff"));
    QVERIFY2(lightness("button face") > 200, qPrintable(row.report["button face"]));
    QVERIFY2(lightness("surface") > 200, qPrintable(row.report["surface"]));
}

// The menu's entry and the running windows go together: their class is the entry's
// StartupWMClass, the desktop file name is the entry's, and every window carries the icon.
void StartupTest::windowsGoWithTheDesktopEntry() {
    QFile entry(QStringLiteral(CICLOIDE_DESKTOP_ENTRY));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QString startupWmClass;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n')) {
        if (line.startsWith(QStringLiteral("StartupWMClass=")))
            startupWmClass = line.section('=', 1);
    }
    const Row row = startUp({"LANG=it_IT.UTF-8"}, QStringLiteral("2"));
    QVERIFY2(!row.report.isEmpty(), row.errors.constData());
    QCOMPARE(row.report["window class"], startupWmClass);
    QCOMPARE(row.report["desktop file"] + QStringLiteral(".desktop"), QFileInfo(entry).fileName());
    // Title bars and menus, and the large sizes of task switchers.
    for (const QString& size : {QStringLiteral("16x16"), QStringLiteral("256x256")}) {
        QVERIFY2(row.report["icon sizes"].split(' ').contains(size),
                 qPrintable(row.report["icon sizes"]));
    }
}

int main(int argc, char* argv[]) {
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
