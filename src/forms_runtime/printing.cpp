/*
 * Loads the printing module on first use and hands print calls on to it. Print and PrintOn both go
 * through printDialog, which tries the folders in order and keeps the two entry points it resolves
 * in one static record that later calls reuse. When no folder gives a usable module, the caller
 * gets Unavailable with the reason and paint is not called. SetPrintingModuleFolders replaces the
 * whole record, so the next call searches again.
 */
#include "printing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "printing_module.h"

namespace forms {

namespace {

struct PrintingModule {
    QStringList folders;  // empty: where the program's installation puts it
    PrintDialogEntry* dialog = nullptr;
    PrintOnEntry* printOn = nullptr;
};

PrintingModule& printingModule() {
    static PrintingModule module;
    return module;
}

PrintDialogEntry* printDialog(QString& error) {
    PrintingModule& loaded = printingModule();
    if (loaded.dialog) return loaded.dialog;
    QStringList folders = loaded.folders;
    if (folders.isEmpty()) {
        const QDir program(QCoreApplication::applicationDirPath());
        folders = {program.filePath(QStringLiteral(CICLOIDE_MODULE_FOLDER)), program.path()};
    }
    const QString name = QStringLiteral(CICLOIDE_PRINTING_MODULE);
    QStringList reasons;
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(name);
        if (!QFileInfo::exists(file)) continue;
        // Loaded once and kept: what the dialog makes must outlive any call.
        QLibrary module(file);
        loaded.dialog = reinterpret_cast<PrintDialogEntry*>(module.resolve(kPrintDialogEntryName));
        loaded.printOn = reinterpret_cast<PrintOnEntry*>(module.resolve(kPrintOnEntryName));
        if (loaded.dialog && loaded.printOn) return loaded.dialog;
        // A module with the dialog entry but not the other must not pass for loaded at the next
        // call's early return.
        loaded.dialog = nullptr;
        reasons << module.errorString();
    }
    // Folders without the file are skipped silently, so no reasons means that none of them holds
    // it.
    error =
        reasons.isEmpty()
            ? QStringLiteral("Impossibile stampare: manca il modulo di stampa (%1).").arg(name)
            : QStringLiteral("Impossibile stampare: %1").arg(reasons.join(QStringLiteral("; ")));
    return nullptr;
}

}  // namespace

void SetPrintingModuleFolders(const QStringList& folders) { printingModule() = {folders, nullptr}; }

PrintResult Print(QWidget* parent, const PrintJob& job, const PrintPages& paint) {
    QString error;
    PrintDialogEntry* dialog = printDialog(error);
    if (!dialog) return {PrintOutcome::Unavailable, error};
    PrintResult result;
    dialog(result, parent, job, paint);
    return result;
}

PrintResult PrintOn(QPrinter& printer, const PrintPages& paint) {
    QString error;
    // Called for its loading alone: a non-null return means that printOn was resolved too.
    if (!printDialog(error)) return {PrintOutcome::Unavailable, error};
    PrintResult result;
    printingModule().printOn(result, printer, paint);
    return result;
}

}  // namespace forms
