#pragma once

// The entry points of the printing module, which the program resolves by name once it has
// loaded the module. Their number changes whenever their signatures or PrintJob do.

#include "forms_runtime/printing.h"

namespace forms {

using PrintDialogEntry = PrintResult(QWidget* parent, const PrintJob& job, const PrintPages& paint);
inline constexpr char kPrintDialogEntryName[] = "cicloide_print_dialog_2";
using PrintOnEntry = PrintResult(QPrinter& printer, const PrintPages& paint);
inline constexpr char kPrintOnEntryName[] = "cicloide_print_on_2";

}  // namespace forms
