#pragma once

#include <QByteArray>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <optional>

#include "figure/record.h"

class QPagedPaintDevice;
class QPainter;

// The drawing as a picture for a handout, made from what was drawn since the last erase and its
// captions: on white, the figure cut to the box of what was drawn with a margin around it, and
// below or beside it a legend in black with a sample of each curve's dots. One painter makes it on
// any device (PNG, JPEG, SVG, PDF, the clipboard, a printer); what the screen shows is not
// touched.
namespace picture {

enum class Format { Png, Jpeg, Svg, Pdf };

// The curves in their own colours, or all in black, each with a mark of its own (for a print in
// black and white).
enum class Colours { AsDrawn, BlackAndWhite };

// A PNG or JPEG at 300 pixels to the inch, for paper, or at the screen's pixels.
enum class Pixels { ForPaper, OfTheScreen };

struct Options {
    Colours colours = Colours::AsDrawn;
    Pixels pixels = Pixels::ForPaper;
    qreal screenPixelRatio = 1.0;  // the screen's device pixel ratio, for Pixels::OfTheScreen
};

// The resolution of a picture for paper, in pixels to the inch.
inline constexpr int kPaperDpi = 300;

// The format a file name asks for by its extension, if it is one the picture is written in.
std::optional<Format> FormatOfFileName(const QString& fileName);

// What a name typed in the save dialog is saved as: blanks and dots at its end are removed; an
// extension of a type the picture is written in chooses that type, and any other name takes the
// extension of the type chosen in the dialog.
struct SaveTarget {
    QString fileName;
    Format format;
};
SaveTarget TargetOf(const QString& typed, Format chosen);
QString SuffixOf(Format format);

// The box of what was drawn, in logical pixels of the client area, as far as the client area of
// each drawing shows it; empty when nothing shows.
QRectF InkBox(const forms::DrawingRecord& record);

// Where the parts of a picture land in an area, in points from the area's top-left corner.
struct Layout {
    QRectF figure;        // the figure with its margin
    QTransform toPoints;  // from the client area's logical pixels: a scale, the same both ways
    QRectF legend;        // empty without captions
    qreal markScale = 1;  // how much larger than on the screen at 96 to the inch a dot is drawn
    QSizeF size;          // the whole picture
};
// In an area of the given size, in points; with no size, at the figure's own size, a logical
// pixel a 96th of an inch.
Layout LayOut(const forms::DrawingRecord& record, std::optional<QSizeF> area = std::nullopt);

// The lines of the legend: a line a curve, past 20 curves the first 20 and "... e altre N curve".
QStringList LegendLines(const forms::DrawingRecord& record);

// Paints the picture into the area, in the painter's coordinates, composed with whatever
// transform the painter has; the device's resolution tells how large a point is.
void Paint(QPainter& painter, const forms::DrawingRecord& record, const QRectF& area,
           Colours colours);

// The regional format whose paper a PDF takes: the default QLocale's when the program or a test
// has set one, otherwise the locale that the C library takes for its paper category, named by
// the first of LC_ALL, LC_PAPER and LANG that is set.
QLocale PaperLocale();

// The paper the picture is saved on as a PDF: A4, or Letter where the regional format uses it,
// turned to fit the figure, with margins.
QPageLayout PaperFor(const forms::DrawingRecord& record, const QLocale& locale = PaperLocale());

// Paints the picture on a page: fitted to the page's printable area, in the middle of it.
void PaintPage(QPagedPaintDevice& device, const forms::DrawingRecord& record, Colours colours);

QImage Raster(const forms::DrawingRecord& record, const Options& options = {});
QByteArray Encode(const forms::DrawingRecord& record, Format format, const Options& options = {});
inline QByteArray Png(const forms::DrawingRecord& record, const Options& options = {}) {
    return Encode(record, Format::Png, options);
}
inline QByteArray Svg(const forms::DrawingRecord& record, const Options& options = {}) {
    return Encode(record, Format::Svg, options);
}
inline QByteArray Pdf(const forms::DrawingRecord& record, const Options& options = {}) {
    return Encode(record, Format::Pdf, options);
}

// Writes the picture to the file all at once: on any failure the file is left as it was (no
// file, or the old one) and the result says why, in Italian, with the system's reason.
struct SaveResult {
    bool saved = false;
    QString error;
};
SaveResult Save(const forms::DrawingRecord& record, const QString& fileName, Format format,
                const Options& options = {});

}  // namespace picture
