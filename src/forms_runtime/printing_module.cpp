// The printing module: Qt's print dialog and printer, kept out of the program so that they are
// loaded only when the user prints.

#include <QPrintDialog>
#include <QPrinter>
#include <type_traits>

#include "forms_runtime/printing_module.h"

extern "C" Q_DECL_EXPORT forms::PrintOutcome cicloide_print_dialog_1(
    QWidget* parent, const forms::PrintJob& job, const forms::PrintPages& paint) {
    static_assert(std::is_same_v<decltype(cicloide_print_dialog_1), forms::PrintDialogEntry>);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(job.orientation);
    printer.setDocName(job.documentName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(job.dialogTitle);
    if (dialog.exec() != QDialog::Accepted) return forms::PrintOutcome::Cancelled;
    paint(printer);
    return forms::PrintOutcome::Printed;
}
