#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace forms {

// What a print job is: its name in the print queue, the print dialog's title and the pages'
// orientation, which the user may still change in the dialog.
struct PrintJob {
    QString documentName;
    QString dialogTitle;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

enum class PrintOutcome { Printed, Cancelled, Unavailable };

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Unavailable;
    QString error;  // why printing is unavailable
};

// Draws the pages on the printer the user chose.
using PrintPages = std::function<void(QPagedPaintDevice& printer)>;

// Shows the print dialog for the job and, once the user accepts it, has paint draw on the
// printer. Printing lives in a module of its own, loaded the first time it is needed, so that
// the program does not load the print system at every start: when the module cannot be loaded
// the result is Unavailable, with the reason.
PrintResult Print(QWidget* parent, const PrintJob& job, const PrintPages& paint);

// The folders the printing module is looked for in, first to last. By default the program's
// installed module folder, then the program's own folder (as in a build tree).
void SetPrintingModuleFolders(const QStringList& folders);

}  // namespace forms
