#pragma once

// The entry points of the printing module, which the program resolves by name once it has
// loaded the module. Their number changes whenever their signatures or PrintJob do. They are
// unmangled (C linkage), so they give their result through their first argument.

#include "forms_runtime/printing.h"

namespace forms {

using PrintDialogEntry = void(PrintResult& result, QWidget* parent, const PrintJob& job,
                              const PrintPages& paint);
inline constexpr char kPrintDialogEntryName[] = "cicloide_print_dialog_3";
using PrintOnEntry = void(PrintResult& result, QPrinter& printer, const PrintPages& paint);
inline constexpr char kPrintOnEntryName[] = "cicloide_print_on_3";

}  // namespace forms
