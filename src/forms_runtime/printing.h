#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace forms {

// What a print job is: its name in the print queue, the print dialog's title and the pages'
// orientation, which the user may still change in the dialog.
struct PrintJob {
    QString documentName;
    QString dialogTitle;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// Failed: the pages did not reach the printer or the file.
enum class PrintOutcome { Printed, Cancelled, Unavailable, Failed };

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Unavailable;
    QString error;  // why printing is unavailable or failed, in Italian
};

// The colours the user chose in the print dialog.
enum class PrintColours { Colour, GreyScale };

// Draws the pages on the printer the user chose, or on the file's pages when the user prints to a
// file.
using PrintPages = std::function<void(QPagedPaintDevice& pages, PrintColours colours)>;

// Shows the print dialog for the job and, once the user accepts it, has paint draw on the
// printer. Printing lives in a module of its own, loaded the first time it is needed, so that
// the program does not load the print system at every start: when the module cannot be loaded
// the result is Unavailable, with the reason.
PrintResult Print(QWidget* parent, const PrintJob& job, const PrintPages& paint);

// What Print does once the user accepts the dialog, on the printer as the dialog left it: paint
// draws the pages on the printer or, printing to a PDF file, on pages that are then written to
// the file the way a picture is saved (a new file appears whole or not at all, an old one is
// intact when the print fails).
PrintResult PrintOn(QPrinter& printer, const PrintPages& paint);

// The folders the printing module is looked for in, first to last. By default the program's
// installed module folder, then the program's own folder (as in a build tree).
void SetPrintingModuleFolders(const QStringList& folders);

}  // namespace forms
