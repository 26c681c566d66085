#include "form4.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPagedPaintDevice>
#include <QPainter>

#include "forms_runtime/printing.h"

namespace {

struct FileType {
    const char* filter;
    const char* suffix;
    picture::Format format;
};
const FileType kFileTypes[] = {
    {"Immagine PNG (*.png)", "png", picture::Format::Png},
    {"Disegno vettoriale SVG (*.svg)", "svg", picture::Format::Svg},
    {"Documento PDF (*.pdf)", "pdf", picture::Format::Pdf},
};

}  // namespace

Form4::Form4(forms::Runtime& runtime, Cycloid::Sources sources, forms::ScreenHandle showForm3)
    : forms::Screen(runtime, QStringLiteral("Form4"), 10605, 6780, State::Maximised,
                    Drawing::Surface),
      Curve(DrawingSurface(), sources),
      showForm3_(std::move(showForm3)) {
    // The drawing stays when another screen covers this one.
    SetCoveredDrawing(CoveredDrawing::Kept);
    Command1 =
        Place(new forms::CommandButton(QStringLiteral("RIPRENDI"), this), 960, 720, 1695, 615);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = Place(new forms::CommandButton(QStringLiteral("Cancella e riprendi"), this), 3000,
                     720, 1695, 615);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = Place(new forms::CommandButton(QStringLiteral("ESCI"), this), 960, 1800, 1695, 615);
    Command3->setObjectName(QStringLiteral("Command3"));

    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);
    SetTabOrder({Command3, Command2, Command1});

    // The picture's actions: in the drawing's context menu, and their keys whenever the screen
    // is the active window.
    const auto action = [this](const QString& text, QKeySequence::StandardKey key,
                               void (Form4::*slot)()) {
        auto* a = new QAction(text, this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // The menu tells the keys, whatever the desktop's habit for context menus.
        a->setShortcutVisibleInContextMenu(true);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    CopyAction = action(QStringLiteral("Copia l'immagine"), QKeySequence::Copy, &Form4::CopyImage);
    SaveAction =
        action(QStringLiteral("Salva l'immagine..."), QKeySequence::Save, &Form4::SaveImage);
    PrintAction = action(QStringLiteral("Stampa..."), QKeySequence::Print, &Form4::PrintImage);

    DrawingMenu = new QMenu(this);
    DrawingMenu->setObjectName(QStringLiteral("DrawingMenu"));
    DrawingMenu->addAction(CopyAction);
    DrawingMenu->addAction(SaveAction);
    DrawingMenu->addAction(PrintAction);
    // The Menu key and Shift+F10, whichever control has the focus. (Where the window system
    // turns the Menu key into a context menu event, that event comes first and opens the menu,
    // and the key then goes to the open menu.)
    auto* openMenu = new QAction(this);
    openMenu->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    openMenu->setShortcutContext(Qt::WindowShortcut);
    connect(openMenu, &QAction::triggered, this,
            [this] { OpenDrawingMenu(mapToGlobal(drawingPoint())); });
    addAction(openMenu);
}

void Form4::Form_Activate() {
    Curve.DrawFigure();
    describeDrawing();
}

void Form4::describeDrawing() {
    const QStringList figures = FigureCaptions();
    DescribeDrawing(figures.isEmpty() ? QStringLiteral("Nessuna curva disegnata")
                                      : QStringLiteral("Circonferenze base in nero. ") +
                                            figures.join(QStringLiteral(". ")));
}

void Form4::Command1_Click() { ShowScreen(showForm3_); }

void Form4::Command2_Click() {
    DrawingSurface().ClearSurface();
    describeDrawing();
    ShowScreen(showForm3_);
}

void Form4::Command3_Click() { EndProgram(); }

QStringList Form4::FigureCaptions() const { return ::FigureCaptions(DrawingSurface().Captions()); }

QPoint Form4::drawingPoint() const {
    // The middle of the client area, where the figure stands, right of and below the buttons.
    return rect().center();
}

void Form4::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the key, whichever control has the focus: the menu opens at the drawing.
        OpenDrawingMenu(mapToGlobal(drawingPoint()));
        return;
    }
    // A click on the drawing, not on a button.
    if (childAt(event->pos()) != nullptr) return;
    OpenDrawingMenu(event->globalPos());
}

void Form4::OpenDrawingMenu(const QPoint& globalPos) { DrawingMenu->exec(globalPos); }

void Form4::CopyImage() {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), picture::Png(DrawingSurface()));
    data->setData(QStringLiteral("image/svg+xml"), picture::Svg(DrawingSurface()));
    QGuiApplication::clipboard()->setMimeData(data);
}

void Form4::SaveImage() {
    QFileDialog dialog(this, QStringLiteral("Salva l'immagine"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileType& type : kFileTypes) filters << QString::fromUtf8(type.filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromLatin1(kFileTypes[0].suffix));
    dialog.setDirectory(QDir::home());
    dialog.selectFile(QStringLiteral("cicloide.png"));
    // A name typed without an extension takes the one of the type chosen.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        for (const FileType& type : kFileTypes) {
            if (filter == QString::fromUtf8(type.filter)) {
                dialog.setDefaultSuffix(QString::fromLatin1(type.suffix));
            }
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString fileName = dialog.selectedFiles().constFirst();
    picture::Format format = picture::Format::Png;
    for (const FileType& type : kFileTypes) {
        if (dialog.selectedNameFilter() == QString::fromUtf8(type.filter)) format = type.format;
    }
    // The extension typed wins over the type in the list.
    if (const auto typed = picture::FormatOfFileName(fileName)) format = *typed;
    SaveImageTo(fileName, format);
}

bool Form4::SaveImageTo(const QString& fileName, picture::Format format) {
    const picture::SaveResult result = picture::Save(DrawingSurface(), fileName, format);
    if (!result.saved) ShowMessage(result.error);
    return result.saved;
}

void Form4::PrintImage() {
    const forms::PrintResult result = forms::Print(
        this, {QStringLiteral("Cicloide"), QStringLiteral("Stampa"), QPageLayout::Landscape},
        [this](QPagedPaintDevice& printer) { PrintTo(printer); });
    if (result.outcome == forms::PrintOutcome::Unavailable) ShowMessage(result.error);
}

void Form4::PrintTo(QPagedPaintDevice& printer) const {
    QPainter painter(&printer);
    if (!painter.isActive()) return;
    // The whole client area on the page, as large as it fits, its proportions kept.
    const QSizeF area = DrawingSurface().LogicalSize().boundedTo(DrawingSurface().MaximumSize());
    const QRectF page = printer.pageLayout().paintRectPixels(printer.logicalDpiX());
    const double scale = std::min(page.width() / area.width(), page.height() / area.height());
    painter.translate((page.width() - area.width() * scale) / 2.0,
                      (page.height() - area.height() * scale) / 2.0);
    painter.scale(scale, scale);
    picture::PaintVector(painter, DrawingSurface());
}
