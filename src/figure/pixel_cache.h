#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <vector>

#include "figure/changed_tiles.h"
#include "figure/record.h"

class QPainter;

namespace forms {

// The pixels a window shows a drawing from: a picture of the client area at the window's device
// pixel ratio, the primitives of a record rendered into it one after the other, and what changed
// in it since the window last painted. The picture never grows past the maximum size at its
// device pixel ratio, however large the client area.
//
// A drawing covers little of its window: a tile of the picture takes the background only when
// something is first drawn in it, and until then its memory is not touched. At 3840 x 2160, with
// every new picture filled whole, the first AVANTI took 54 ms instead of 45 and Form1's AVANTI
// to Form2 53 ms instead of 45 (bench/run_desktop_bench.sh), and the program's peak memory over
// six RIPRENDI and AVANTI was 133.1 MB instead of 112.1 (bench/memory_desktop.sh).
class PixelCache {
public:
    // The largest client area the picture keeps, in logical pixels: drawing beyond it is not
    // kept.
    void SetMaximumSize(QSize logicalSize);
    QSize MaximumSize() const { return maximum_; }
    // The client area, in logical pixels, and its device pixel ratio (one outside 1/8 to 8 is
    // taken as 1). What is drawn is kept: the picture grows to the largest size seen and never
    // shrinks. At a new device pixel ratio the picture is rendered anew from the record.
    void Resize(QSize logicalSize, qreal devicePixelRatio, const DrawingRecord& record);
    QSize LogicalSize() const { return logical_; }
    qreal DevicePixelRatio() const { return dpr_; }
    // Another background: the picture is rendered anew from the record.
    void SetBackground(const QColor& colour, const DrawingRecord& record);
    QColor Background() const { return background_; }

    // One primitive on top of the picture, placed under the frame it was drawn in.
    void Draw(const Primitive& primitive, const DrawingFrame& frame);
    // The same for a dot, its colour given as it is kept.
    void DrawPoint(float x, float y, int penWidth, QRgb rgb, const DrawingFrame& frame);
    // Back to the background wherever there was ink. What the erase changed is known with the
    // next changed region: a drawing erased and drawn again the same changes nothing there.
    void Erase();
    // Lets go of the picture's memory; the picture comes back, blank, with the next drawing.
    void Release();

    // Whether there is a picture: none after Release(), until the next drawing.
    bool HasPicture() const { return !image_.isNull(); }
    // The picture's size in device pixels. It may be smaller than the client area, never larger
    // than the maximum size; it is empty after Release().
    QSize PictureSize() const { return image_.size(); }
    // Paints the part of the picture in the region, given in the painter's logical pixels with
    // the picture's top left corner at its origin; beyond the picture, the background.
    void Paint(QPainter& painter, const QRegion& region) const;
    // The whole picture, at the device pixel ratio (its devicePixelRatio() is set); null after
    // Release().
    QImage Whole() const;
    // The picture cut to the client area (as far as the maximum size), at the device pixel
    // ratio.
    QImage Snapshot() const;
    // The part of the picture, in its pixels, that changed since the last call: what a window
    // showing it has to repaint.
    QRegion TakeChangedRegion();
    // The part of the picture, in its pixels, drawn on since the last erase: everywhere else the
    // picture is the background.
    QRegion InkedRegion() const;

private:
    bool ensurePicture();
    void dot(double dx, double dy, int penWidth, QRgb rgb);
    void line(double ax, double ay, double bx, double by, int penWidth, QRgb rgb);
    void span(int row, int x0, int x1, QRgb rgb);
    // The background in a tile that has none yet, before something is drawn in it.
    void fillTile(std::size_t tile);
    // The whole picture, or the part of it a size covers, copied into an image of the background.
    void copyFilledTiles(QImage& into) const;
    // The mapping of the frame drawn in last: a figure's dots come in one frame.
    const DeviceMapping& mappingOf(const DrawingFrame& frame);
    DrawingFrame mappedFrame_;
    qreal mappedRatio_ = 0.0;
    DeviceMapping mapping_;
    // A client area's size in device pixels, as far as the picture keeps it.
    QSize deviceSizeOf(QSize logical) const;
    int tileColumns() const { return columns_; }
    // Where the picture's pixels are, once it is made, grown or let go of.
    void pictureTaken();
    QRgb* pixelRow(int row) { return pixels_ + static_cast<qsizetype>(row) * stride_; }
    QRect tileRect(std::size_t tile) const;
    // A new picture: every tile to repaint, and those drawn on as inkedRows_ says.
    void pictureChanged();
    // The changes of the pixels kept as shown: where they now differ from what they showed.
    void compareShown();
    void dropShown();
    // The bookkeeping of where there is ink, for a new picture, none; and no tile filled.
    void resetInk();

    QImage image_;
    QRgb* pixels_ = nullptr;
    qsizetype stride_ = 0;  // pixels a row
    int columns_ = 0;       // tiles a row
    QSize size_;            // the picture's, in pixels
    QSize logical_;
    QSize maximum_{4096, 4096};
    qreal dpr_ = 1.0;
    QColor background_ = Qt::white;
    // The tiles changed since TakeChangedRegion().
    ChangedTiles changed_;
    // Where there is ink: for each tile, the rows of it drawn on since the last erase (bit r for
    // its row r), and for each row of each tile, its columns drawn on (bit c for its column c).
    // An erase touches only those pixels.
    std::vector<std::uint64_t> inkedRows_;
    std::vector<std::uint32_t> inkedColumns_;
    // For each tile, whether its pixels hold the picture: elsewhere the picture is the
    // background, and its memory may hold anything. A tile with ink is filled.
    std::vector<std::uint8_t> filled_;
    static_assert(ChangedTiles::kTileHeight <= 64, "a tile's rows are the bits of a word");
    static_assert(ChangedTiles::kTileWidth <= 32, "a tile's columns are the bits of a word");
    // The entry of a picture row in a tile, in inkedColumns_ and shownColumns_.
    static std::size_t rowEntry(std::size_t tile, int row) {
        return tile * ChangedTiles::kTileHeight +
               static_cast<std::size_t>(row % ChangedTiles::kTileHeight);
    }
    // The ink an erase took away, as the window last showed it, until the changed region is next
    // taken: the pixels drawn there meanwhile are compared with it then, not as they are drawn.
    // The calibration screen erases its axes and figure at each step to the left and draws them
    // again: with the axes and the unchanged dots repainted, that step took 2.64 ms instead of
    // 1.40 from the key to the pixels on a 3840 x 2160 X server (0.81 of a whole-window repaint
    // instead of 0.45). For each tile and each of its rows, the pixels kept so (as inkedRows_
    // and inkedColumns_); the tiles kept, and each pixel kept with what it showed.
    std::vector<std::uint64_t> shownRows_;
    std::vector<std::uint32_t> shownColumns_;
    std::vector<std::size_t> shownTiles_;
    struct ShownPixel {
        int x, y;
        QRgb was;
    };
    std::vector<ShownPixel> shownPixels_;
    // Beyond that many pixels kept, an erase's changes are known at once.
    static constexpr std::size_t kMaxShownPixels = std::size_t{1} << 18;
};

}  // namespace forms
