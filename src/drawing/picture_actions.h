#pragma once

#include <QString>
#include <functional>

#include "figure/picture.h"
#include "figure/surface.h"
#include "forms_runtime/printing.h"

class QPagedPaintDevice;
class QWidget;

// What the user does with a drawing as a picture, from any window that shows one: copy it, save
// it through a file dialog, print it through the print dialog. Failures are told through `tell`,
// in Italian.
namespace picture_actions {

using Tell = std::function<void(const QString& message)>;

// "Copia l'immagine": the picture as image/png (at the screen's pixels) and image/svg+xml on the
// clipboard.
void Copy(const forms::DrawingRecord& record, qreal screenPixelRatio);

// "Salva l'immagine...": asks for a file, in the folder of the last save of this run, and writes
// the picture in the type the name or the dialog chooses. True when written.
bool Save(QWidget* parent, const forms::DrawingRecord& record, qreal screenPixelRatio,
          const Tell& tell);
// Writes the picture to the file; a failure is told. True when written.
bool SaveTo(const forms::DrawingRecord& record, const QString& fileName, picture::Format format,
            const picture::Options& options, const Tell& tell);

// "Stampa...": Qt's print dialog, then the picture fitted on each page it prints.
void Print(QWidget* parent, const forms::DrawingRecord& record, const Tell& tell);
// The pages a print of the drawing draws, in the colours chosen.
void PrintPages(QPagedPaintDevice& pages, const forms::DrawingRecord& record,
                forms::PrintColours colours);

// The file types of the save dialog, in its order, and the one a filter names.
struct FileType {
    const char* filter;
    picture::Format format;
    picture::Pixels pixels;
};
const std::vector<FileType>& FileTypes();

}  // namespace picture_actions
