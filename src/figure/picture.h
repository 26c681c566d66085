#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>

#include "figure/raster_surface.h"

class QPainter;

// The drawing of a surface as a picture to keep: what it shows since it was last erased, at the
// client area's size in pixels, with a legend of its captions in the bottom-left corner. PNG is
// the retained picture at its device pixels; SVG and PDF are drawn anew from the record, as
// vectors, and so is a page to print.
namespace picture {

enum class Format { Png, Svg, Pdf };

// The format a file name asks for by its extension, if any.
std::optional<Format> FormatOfFileName(const QString& fileName);

// Where the legend stands, in logical pixels of the client area; empty without captions.
QRectF LegendRect(const forms::RasterSurface& surface);

QImage Raster(const forms::RasterSurface& surface);  // with a "Description" text
QByteArray Png(const forms::RasterSurface& surface);
QByteArray Svg(const forms::RasterSurface& surface);
QByteArray Pdf(const forms::RasterSurface& surface);
QByteArray Encode(const forms::RasterSurface& surface, Format format);

// Paints the drawing and its legend as vectors onto a painter whose units are the client
// area's logical pixels.
void PaintVector(QPainter& painter, const forms::RasterSurface& surface);

// Writes the picture to the file all at once: on any failure the file is left as it was (no
// file, or the old one) and the result says why, in Italian.
struct SaveResult {
    bool saved = false;
    QString error;
};
SaveResult Save(const forms::RasterSurface& surface, const QString& fileName, Format format);

}  // namespace picture
