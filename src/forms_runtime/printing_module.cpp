// The printing module: Qt's print dialog and printer, kept out of the program so that they are
// loaded only when the user prints.

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <type_traits>

#include "forms_runtime/files.h"
#include "forms_runtime/printing_module.h"

namespace {

// Paints straight on the printer, except for a PDF with a file name, which is painted into memory
// and then written out. Runs paint once on either path.
forms::PrintResult printOn(QPrinter& printer, const forms::PrintPages& paint) {
    const forms::PrintColours colours = printer.colorMode() == QPrinter::GrayScale
                                            ? forms::PrintColours::GreyScale
                                            : forms::PrintColours::Colour;
    const QString fileName = printer.outputFileName();
    if (printer.outputFormat() == QPrinter::PdfFormat && !fileName.isEmpty()) {
        // To a file: the pages are made in memory, on the page and at the resolution the dialog
        // chose, and the file is written whole, as a picture is saved.
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // The writer completes the PDF when it is destroyed, so this block must close before
            // bytes is read. The buffer is declared first because it has to outlive the writer.
            QPdfWriter pages(&buffer);
            pages.setTitle(printer.docName());
            pages.setCreator(printer.creator());
            pages.setResolution(printer.resolution());
            pages.setPageLayout(printer.pageLayout());
            paint(pages, colours);
        }
        // No value means the file was written; an empty string means a failure with no system
        // reason to show, here that painting produced no bytes, in which case the target file is
        // not touched.
        const auto reason = bytes.isEmpty() ? std::optional<QString>(QString())
                                            : forms::WriteWhole(fileName, bytes);
        if (!reason) return {forms::PrintOutcome::Printed, {}};
        QString error = QStringLiteral(
                            "Impossibile stampare nel file \"%1\".\n"
                            "Controllare che la cartella esista e si possa scrivere, e che il "
                            "disco non sia pieno.")
                            .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
        if (!reason->isEmpty()) error += QStringLiteral("\n\n") + *reason;
        return {forms::PrintOutcome::Failed, error};
    }
    paint(printer, colours);
    // Read only after painting, since the printer's state tells of an error once the pages have
    // been sent.
    if (printer.printerState() == QPrinter::Error) {
        return {forms::PrintOutcome::Failed,
                QStringLiteral("Impossibile stampare su \"%1\".").arg(printer.printerName())};
    }
    return {forms::PrintOutcome::Printed, {}};
}

// The job's values are set before the dialog is built on the same printer, so that it opens with
// them and the user's changes end up in the printer that printOn receives. Cancelling returns
// before paint is called.
forms::PrintResult printDialog(QWidget* parent, const forms::PrintJob& job,
                               const forms::PrintPages& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(job.orientation);
    printer.setDocName(job.documentName);
    printer.setCreator(job.documentName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(job.dialogTitle);
    if (dialog.exec() != QDialog::Accepted) return {forms::PrintOutcome::Cancelled, {}};
    return printOn(printer, paint);
}

}  // namespace

// The program finds this function by the text in kPrintOnEntryName, so the two names must change
// together.
extern "C" Q_DECL_EXPORT void cicloide_print_on_3(forms::PrintResult& result, QPrinter& printer,
                                                  const forms::PrintPages& paint) {
    // The program casts the resolved address to PrintOnEntry with nothing to check it at run time;
    // this stops the build when the signatures differ.
    static_assert(std::is_same_v<decltype(cicloide_print_on_3), forms::PrintOnEntry>);
    result = printOn(printer, paint);
}

// Exported under the name in kPrintDialogEntryName, with the same signature check as the entry
// above.
extern "C" Q_DECL_EXPORT void cicloide_print_dialog_3(forms::PrintResult& result, QWidget* parent,
                                                      const forms::PrintJob& job,
                                                      const forms::PrintPages& paint) {
    static_assert(std::is_same_v<decltype(cicloide_print_dialog_3), forms::PrintDialogEntry>);
    result = printDialog(parent, job, paint);
}
