/*
 * Turns a recorded drawing into a clipboard picture, a file or printed pages. Save runs a dialog
 * that settles the file name, format and pixel choice, then hands them to SaveTo, which writes the
 * file and reports a failure through the caller's tell callback. Print goes the same way through
 * PrintPages, which paints the record on the device the print dialog supplies. The table of file
 * types drives both the dialog's filters and the reading of the user's choice, and the folder of
 * the last successful save is shared between calls.
 */
#include "picture_actions.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPagedPaintDevice>

namespace picture_actions {

namespace {

// The folder of the last picture saved in this run; empty before the first.
QString& lastFolder() {
    // Returned by reference, so Save both reads the folder and assigns the new one through this
    // function.
    static QString folder;
    return folder;
}

// The save dialog: at its Save button the name typed becomes the one saved to (see TargetOf), and
// when that is not the name typed and a file has it, the user is asked before it is replaced, as
// the dialog asks of the name typed.
class SaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    // The file name stays empty until accept() fills it, and Save takes an empty name as nothing
    // to write.
    picture::SaveTarget target{{}, picture::Format::Png};
    picture::Pixels pixels = picture::Pixels::ForPaper;
    void accept() override {
        const QStringList typed = selectedFiles();
        if (typed.isEmpty()) return QFileDialog::accept();
        picture::Format chosen = picture::Format::Png;
        // The filter is matched by its whole text, not by format: two entries are PNG and differ
        // only in their pixels, so the format alone could not tell them apart.
        for (const picture_actions::FileType& type : FileTypes()) {
            if (selectedNameFilter() == QString::fromUtf8(type.filter)) {
                chosen = type.format;
                pixels = type.pixels;
            }
        }
        target = picture::TargetOf(typed.constFirst(), chosen);
        if (target.fileName != typed.constFirst() && QFileInfo::exists(target.fileName)) {
            const auto answer =
                QMessageBox::question(this, windowTitle(),
                                      QStringLiteral("%1 esiste già.\nVuoi sostituirlo?")
                                          .arg(QFileInfo(target.fileName).fileName()),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            // Returning without the base accept() keeps the dialog open for another name. The
            // refused target does no harm, since the next accept() overwrites it and a cancel
            // makes Save return false.
            if (answer != QMessageBox::Yes) return;
        }
        QFileDialog::accept();
    }
};

}  // namespace

const std::vector<FileType>& FileTypes() {
    // The filter texts must stay distinct, because they are the key by which a choice is looked
    // up. The first entry also gives the save dialog its starting suffix.
    static const std::vector<FileType> types = {
        {"Immagine PNG per la carta, 300 punti per pollice (*.png)", picture::Format::Png,
         picture::Pixels::ForPaper},
        {"Immagine PNG con i pixel dello schermo (*.png)", picture::Format::Png,
         picture::Pixels::OfTheScreen},
        {"Immagine JPEG (*.jpg *.jpeg)", picture::Format::Jpeg, picture::Pixels::ForPaper},
        {"Disegno vettoriale SVG (*.svg)", picture::Format::Svg, picture::Pixels::ForPaper},
        {"Documento PDF (*.pdf)", picture::Format::Pdf, picture::Pixels::ForPaper},
    };
    return types;
}

void Copy(const forms::DrawingRecord& record, qreal screenPixelRatio) {
    picture::Options options;
    options.pixels = picture::Pixels::OfTheScreen;
    options.screenPixelRatio = screenPixelRatio;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), picture::Png(record, options));
    data->setData(QStringLiteral("image/svg+xml"), picture::Svg(record, options));
    // The clipboard takes ownership of data, so it is not deleted here. Both formats are already
    // rendered to bytes by now.
    QGuiApplication::clipboard()->setMimeData(data);
}

bool Save(QWidget* parent, const forms::DrawingRecord& record, qreal screenPixelRatio,
          const Tell& tell) {
    SaveDialog dialog(parent, QStringLiteral("Salva l'immagine"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    // Qt's own dialog is needed: a native one would offer no layout to put the check box in.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileType& type : FileTypes()) filters << QString::fromUtf8(type.filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(picture::SuffixOf(FileTypes().front().format));
    dialog.setDirectory(lastFolder().isEmpty() ? QDir::home() : QDir(lastFolder()));
    dialog.selectFile(QStringLiteral("cicloide.png"));
    // A name typed without an extension takes the one of the type chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         for (const FileType& type : FileTypes()) {
                             if (filter == QString::fromUtf8(type.filter)) {
                                 dialog.setDefaultSuffix(picture::SuffixOf(type.format));
                             }
                         }
                     });
    // Below the dialog's own controls: every curve in black, each with a mark of its own.
    auto* blackAndWhite = new QCheckBox(QStringLiteral("Bianco e nero"), &dialog);
    blackAndWhite->setObjectName(QStringLiteral("blackAndWhite"));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // Rows count from 0, so rowCount() is the first row below the existing ones: with 4 rows,
        // 0 to 3, the box goes in row 4, across all columns.
        grid->addWidget(blackAndWhite, grid->rowCount(), 0, 1, grid->columnCount());
    } else if (dialog.layout() != nullptr) {
        dialog.layout()->addWidget(blackAndWhite);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.target.fileName.isEmpty()) return false;
    const QString fileName = dialog.target.fileName;
    picture::Options options;
    options.colours =
        blackAndWhite->isChecked() ? picture::Colours::BlackAndWhite : picture::Colours::AsDrawn;
    options.pixels = dialog.pixels;
    options.screenPixelRatio = screenPixelRatio;
    const bool saved = SaveTo(record, fileName, dialog.target.format, options, tell);
    // Set only after a successful write, so a cancelled or failed save leaves the next dialog
    // opening where it would have before.
    if (saved) lastFolder() = QFileInfo(fileName).absolutePath();
    return saved;
}

bool SaveTo(const forms::DrawingRecord& record, const QString& fileName, picture::Format format,
            const picture::Options& options, const Tell& tell) {
    const picture::SaveResult result = picture::Save(record, fileName, format, options);
    if (!result.saved) tell(result.error);
    return result.saved;
}

void PrintPages(QPagedPaintDevice& pages, const forms::DrawingRecord& record,
                forms::PrintColours colours) {
    // Grey-scale printing uses the black-and-white rendering; any other choice prints the colours
    // as drawn.
    picture::PaintPage(pages, record,
                       colours == forms::PrintColours::GreyScale ? picture::Colours::BlackAndWhite
                                                                 : picture::Colours::AsDrawn);
}

void Print(QWidget* parent, const forms::DrawingRecord& record, const Tell& tell) {
    const forms::PrintResult result =
        forms::Print(parent,
                     {QStringLiteral("Cicloide"), QStringLiteral("Stampa"),
                      picture::PaperFor(record).orientation()},
                     [&record](QPagedPaintDevice& pages, forms::PrintColours colours) {
                         PrintPages(pages, record, colours);
                     });
    // Only these two outcomes carry a message to the user; any other ends silently.
    if (result.outcome == forms::PrintOutcome::Unavailable ||
        result.outcome == forms::PrintOutcome::Failed) {
        tell(result.error);
    }
}

}  // namespace picture_actions
