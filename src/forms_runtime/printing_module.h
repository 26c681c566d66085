#pragma once

// The one entry point of the printing module, which the program resolves by name once it has
// loaded the module. Its number changes whenever its signature or PrintJob does.

#include "forms_runtime/printing.h"

namespace forms {

using PrintDialogEntry = PrintOutcome(QWidget* parent, const PrintJob& job,
                                      const PrintPages& paint);
inline constexpr char kPrintDialogEntryName[] = "cicloide_print_dialog_1";

}  // namespace forms
