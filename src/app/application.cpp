#include "application.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <algorithm>
#include <initializer_list>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"

namespace {

// Qt's own texts (the text boxes' menu, standard buttons) in the user's interface language,
// when Qt has a translation for it.
void installQtTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }
    // The screens are laid out left to right in every language, whatever a translation says.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

bool isDark(const QColor& colour) { return colour.lightness() < 128; }

// A style of dark colours of its own paints buttons and scroll bars dark whatever the palette
// says. The screens then take the light form of the same style (Adwaita for Adwaita-Dark,
// HighContrast for HighContrastInverse), or Fusion when it has none. Fusion paints with the
// palette, whatever the theme's colours it would start from.
void keepTheStyleLight() {
    const QStyle* style = QApplication::style();
    if (style == nullptr || !isDark(style->standardPalette().color(QPalette::Window))) return;
    const QString name = style->name();
    if (name.compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0) return;
    for (QString light : {QString(name).remove(QStringLiteral("-dark"), Qt::CaseInsensitive),
                          QString(name).remove(QStringLiteral("inverse"), Qt::CaseInsensitive)}) {
        if (light == name) continue;
        QStyle* candidate = QStyleFactory::create(light);
        if (candidate != nullptr && !isDark(candidate->standardPalette().color(QPalette::Window))) {
            QApplication::setStyle(candidate);
            return;
        }
        delete candidate;
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
}

// The program's icon, at each size it was drawn at for the windows: SIZE.png in its resources.
// Qt hands them to the window system in this order and stops at the first it finds too large:
// smallest first, then.
QIcon programIcon() {
    QList<int> sizes;
    for (const QFileInfo& picture : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        sizes.append(picture.baseName().toInt());
    std::sort(sizes.begin(), sizes.end());
    QIcon icon;
    for (const int size : sizes)
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

// The windows are mapped without the icon and take it once the first window has been painted,
// for reading its pictures would hold that paint back.
class ProgramIcon : public QObject {
public:
    explicit ProgramIcon(QApplication& app) : QObject(&app) { app.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            QCoreApplication::instance()->removeEventFilter(this);
            // After the paint, at the next turn of the event loop.
            QMetaObject::invokeMethod(
                this, [] { QApplication::setWindowIcon(programIcon()); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QPalette DesignedPalette() {
    struct Role {
        QPalette::ColorRole role;
        QColor normal;
        QColor disabled;
    };
    const QColor window(239, 239, 239);
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor greyText(190, 190, 190);
    const std::initializer_list<Role> roles = {
        {QPalette::Window, window, window},
        {QPalette::WindowText, black, greyText},
        {QPalette::Base, white, window},
        {QPalette::AlternateBase, QColor(247, 247, 247), QColor(247, 247, 247)},
        {QPalette::Text, black, greyText},
        {QPalette::PlaceholderText, QColor(0, 0, 0, 128), QColor(0, 0, 0, 128)},
        {QPalette::Button, window, window},
        {QPalette::ButtonText, black, greyText},
        {QPalette::BrightText, white, white},
        {QPalette::Light, white, white},
        {QPalette::Midlight, QColor(202, 202, 202), QColor(202, 202, 202)},
        {QPalette::Mid, QColor(184, 184, 184), QColor(184, 184, 184)},
        {QPalette::Dark, QColor(159, 159, 159), QColor(190, 190, 190)},
        {QPalette::Shadow, QColor(118, 118, 118), QColor(177, 177, 177)},
        {QPalette::Highlight, QColor(48, 140, 198), QColor(145, 145, 145)},
        {QPalette::HighlightedText, white, white},
        {QPalette::Link, QColor(0, 0, 255), QColor(0, 0, 255)},
        {QPalette::LinkVisited, QColor(255, 0, 255), QColor(255, 0, 255)},
        {QPalette::ToolTipBase, QColor(255, 255, 220), QColor(255, 255, 220)},
        {QPalette::ToolTipText, black, black},
    };
    QPalette palette;
    for (const Role& r : roles) {
        palette.setColor(QPalette::Active, r.role, r.normal);
        palette.setColor(QPalette::Inactive, r.role, r.normal);
        palette.setColor(QPalette::Disabled, r.role, r.disabled);
    }
    return palette;
}

void ConfigureApplication(QApplication& app) {
    // The name only: a display name would be appended to every window title. It is also the
    // class of the windows (WM_CLASS) that the desktop entry names.
    QApplication::setApplicationName(QString::fromLatin1(forms::kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(CICLOIDE_VERSION));
    QApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    new ProgramIcon(app);
    keepTheStyleLight();
    QApplication::setPalette(DesignedPalette());
    QApplication::setFont(forms::DefaultFont());
    installQtTranslations(app);
    app.setQuitOnLastWindowClosed(true);
}
