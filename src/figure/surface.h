#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>
#include <cstdint>
#include <cstring>
#include <vector>

#include "changed_tiles.h"

namespace forms {

// The user scale and the client area under which something was drawn: together they place a
// user position on the client area's pixels.
struct DrawingFrame {
    float scaleWidth = 1.0F;
    float scaleHeight = 1.0F;
    QSize logicalSize;  // logical pixels

    bool operator==(const DrawingFrame&) const = default;
    // A user position in logical pixels of the client area.
    double PixelX(float x) const {
        return static_cast<double>(x) * logicalSize.width() / scaleWidth;
    }
    double PixelY(float y) const {
        return static_cast<double>(y) * logicalSize.height() / scaleHeight;
    }
};

// One thing drawn, as the record gives it back: user coordinates as narrowed to single precision.
struct Primitive {
    enum class Kind { Point, Line };
    Kind kind = Kind::Point;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a point uses x1, y1
    QColor colour;
    int penWidth = 1;
};

// A line telling what a run of drawing shows, kept with the drawing and never painted.
struct Caption {
    QString text;
    QColor colour;
};

// What was drawn on a surface since it was last erased, in the order it was drawn, and the
// captions given with it. It is compact: a dot takes 8 bytes and a line 16; a change of kind, pen
// width or colour adds 8 bytes and a change of scale or client area 20, so a figure of dots in
// one colour costs 8 bytes a dot.
class DrawingRecord {
public:
    void AddPoint(const DrawingFrame& frame, float x, float y, QRgb colour, int penWidth);
    void AddLine(const DrawingFrame& frame, float x1, float y1, float x2, float y2, QRgb colour,
                 int penWidth);
    void AddCaption(const QString& text, const QColor& colour);
    void Clear();

    bool Empty() const { return count_ == 0; }
    std::size_t Count() const { return count_; }
    // The bytes the primitives take.
    std::size_t Bytes() const { return words_.size() * sizeof(std::uint32_t); }
    const std::vector<Caption>& Captions() const { return captions_; }

    // Calls visit(const Primitive&, const DrawingFrame&) for each primitive in drawing order.
    template <class Visit>
    void ForEach(Visit&& visit) const;
    std::vector<Primitive> Primitives() const;

    // The largest pen width a record holds; wider pens are recorded at this width.
    static constexpr int kMaxPenWidth = (1 << 20) - 1;

private:
    enum Op : std::uint32_t { kPoints = 1, kLines = 2, kFrame = 3 };
    // A tag is a word with the bit pattern of a single-precision infinity or NaN, which no
    // recorded position has: the operation in bits 20 to 22, its operand below.
    static constexpr std::uint32_t kTagBits = 0x7F800000U;
    static bool isTag(std::uint32_t w) { return (w & kTagBits) == kTagBits; }
    static std::uint32_t tag(Op op, std::uint32_t operand) {
        return kTagBits | (static_cast<std::uint32_t>(op) << 20) | operand;
    }
    void style(const DrawingFrame& frame, Op kind, QRgb colour, int penWidth);
    void push(float value);

    std::vector<std::uint32_t> words_;
    std::vector<Caption> captions_;
    std::size_t count_ = 0;
    // What the words recorded last stand under, so that a tag is written only on a change.
    bool styled_ = false;
    Op kind_ = kPoints;
    QRgb colour_ = 0;
    int pen_ = 0;
    bool framed_ = false;
    DrawingFrame frame_;
};

// The drawing operations a screen uses. User coordinates run from (0, 0) at the top-left corner
// of the client area to (ScaleWidth(), ScaleHeight()) at its bottom-right corner, y downwards.
// Positions are narrowed to single precision; one that is not finite in single precision is not
// drawn.
class Surface {
public:
    virtual ~Surface() = default;

    virtual void SetScale(double width, double height) = 0;
    virtual float ScaleWidth() const = 0;
    virtual float ScaleHeight() const = 0;
    virtual void PenWidth(int pixels) = 0;
    virtual int PenWidth() const = 0;
    virtual void PlotPoint(double x, double y) = 0;  // in the foreground colour
    virtual void PlotPoint(double x, double y, const QColor& colour) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void ClearSurface() = 0;

    // A line that tells what has just been drawn, in the colour it was drawn in. It is not
    // painted; it stays with the drawing, for pictures made of it, until the next ClearSurface.
    virtual void AddCaption(const QString& text, const QColor& colour) = 0;
    virtual const std::vector<Caption>& Captions() const = 0;
};

// A surface that renders every primitive into a retained picture of the client area, at the
// device pixel ratio of the window, by the time the picture is next read, and keeps the record of
// what it was given since it was last erased. Repainting it does not depend on how much has been
// drawn, and the picture never grows past the maximum size at its device pixel ratio, however
// large the client area.
class RasterSurface : public Surface {
public:
    RasterSurface();

    // The largest client area the picture keeps, in logical pixels: drawing beyond it is not
    // kept. A surface of a window takes the size of the largest display.
    void SetMaximumSize(QSize logicalSize);
    QSize MaximumSize() const { return maximum_; }
    // The client area the user scale maps to, in logical pixels, and its device pixel ratio.
    // What is drawn is kept: the picture grows to the largest size seen and never shrinks. At a
    // new device pixel ratio the drawing is rendered anew from the record.
    void Resize(QSize logicalSize, qreal devicePixelRatio);
    QSize LogicalSize() const { return logical_; }
    qreal DevicePixelRatio() const { return dpr_; }
    void SetBackground(const QColor& colour);
    QColor Background() const { return background_; }
    // Lets go of the drawing and of the picture's memory, as an erase does; the picture comes
    // back, blank, with the next drawing.
    void Release();

    void SetScale(double width, double height) override;
    float ScaleWidth() const override { return frame_.scaleWidth; }
    float ScaleHeight() const override { return frame_.scaleHeight; }
    void PenWidth(int pixels) override;
    int PenWidth() const override { return penWidth_; }
    void PlotPoint(double x, double y) override;
    void PlotPoint(double x, double y, const QColor& colour) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void ClearSurface() override;
    void AddCaption(const QString& text, const QColor& colour) override;
    const std::vector<Caption>& Captions() const override { return record_.Captions(); }

    // The picture, at the device pixel ratio (its devicePixelRatio() is set). It may be smaller
    // than the client area, never larger than the maximum size.
    const QImage& Picture() const {
        bringUpToDate();
        return image_;
    }
    // The picture cut to the client area (as far as the maximum size), at the device pixel
    // ratio.
    QImage Snapshot() const;

    // The part of the picture, in its pixels, that changed since the last call: what a window
    // showing the surface has to repaint.
    QRegion TakeChangedRegion();
    // The part of the picture, in its pixels, drawn on since the last erase: everywhere else the
    // picture is the background.
    QRegion InkedRegion() const {
        bringUpToDate();
        return inkedTiles_.Region();
    }

    // What was drawn since the last ClearSurface.
    const DrawingRecord& Record() const { return record_; }
    std::vector<Primitive> Recorded() const { return record_.Primitives(); }
    std::size_t RecordedCount() const { return record_.Count(); }
    // How many primitives, and how many of them lines, were drawn since the surface was made,
    // erased ones included.
    std::uint64_t DrawnCount() const { return drawn_; }
    std::uint64_t LinesDrawn() const { return linesDrawn_; }

private:
    void render(const Primitive& p, const DrawingFrame& frame);
    // The device position of a user position under the frame, false when it is not finite.
    bool toDevice(float x, float y, const DrawingFrame& frame, double& dx, double& dy) const;
    // The factors toDevice() takes a position by under the frame of the moment.
    void frameChanged();
    double toDeviceX_ = 0.0;
    double toDeviceY_ = 0.0;
    void renderPoint(float x, float y, int penWidth, QRgb rgb, const DrawingFrame& frame);
    void dot(double dx, double dy, int penWidth, QRgb rgb) const;
    void line(double ax, double ay, double bx, double by, int penWidth, QRgb rgb);
    int deviceSize(int penWidth) const;
    bool ensurePicture();
    void span(int row, int x0, int x1, QRgb rgb) const;
    // Dots plotted since anything else was drawn or the picture was read wait to be rendered
    // together: a figure's dots each fall on a row of their own of a picture too large to stay
    // in the caches, and together each row can be fetched a few dots ahead.
    struct QueuedDot {
        double x, y;  // device pixels
        int penWidth;
        QRgb rgb;
    };
    static constexpr std::size_t kMaxQueuedDots = 4096;
    mutable std::vector<QueuedDot> queuedDots_;
    void renderQueuedDots() const;
    // The picture as everything given so far makes it: the queued dots rendered, then the
    // erase carried out.
    void bringUpToDate() const {
        renderQueuedDots();
        finishErase();
    }
    // An erase leaves the picture's pixels as they are until the picture is next read or its
    // changes taken. A tile drawn on before then keeps its old ink meanwhile, and the pixels
    // drawn on are marked; the erase then takes only the old ink not drawn again. A drawing made
    // again the same after an erase (axes, a figure) changes nothing on screen, and the pixels
    // it covers are not touched twice. Until then the picture is logically blank where it held
    // ink.
    enum class Erasing : std::uint8_t { No, Pending, Kept };
    std::size_t tileColumns() const {
        return static_cast<std::size_t>((image_.width() + ChangedTiles::kTileWidth - 1) /
                                        ChangedTiles::kTileWidth);
    }
    QRect tileRect(std::size_t tile) const;
    // The picture's pixels for a run of drawing, taken as it starts: the picture is then its own,
    // not shared with a copy given out, and a row is found without a call into the picture.
    void takePixels() const {
        pixels_ = image_.bits();
        stride_ = static_cast<std::size_t>(image_.bytesPerLine());
    }
    QRgb* rowPixels(int row) const {
        return reinterpret_cast<QRgb*>(pixels_ + static_cast<std::size_t>(row) * stride_);
    }
    mutable uchar* pixels_ = nullptr;
    mutable std::size_t stride_ = 0;
    // The picture's first byte of a tile's top row, once its pixels are taken.
    const uchar* tileStart(const QRect& area) const {
        return pixels_ + static_cast<std::size_t>(area.top()) * stride_ +
               static_cast<std::size_t>(area.left()) * sizeof(QRgb);
    }
    // A tile with an erase pending is drawn on: its ink stays until the erase is carried out.
    void keepTile(std::size_t tile) const;
    // The pixels [from, to) of a row of a kept tile, whose first column is left, are about to
    // take the colour rgb.
    void keptSpan(std::size_t tile, int left, int row, int from, int to, QRgb rgb) const;
    void finishErase() const;
    // Fetches the first rows of a kept tile that held ink.
    struct KeptTile;
    void fetchRows(const KeptTile& kept) const;
    void dropErase();
    // The change tiles for a new picture: none drawn on, all to be repainted.
    void resetChanges();
    // A client area's size in device pixels, as far as the picture keeps it.
    QSize deviceSizeOf(QSize logical) const;

    // For each tile, the rows of it drawn on since it was last erased, bit r for its row r:
    // everywhere else the picture is the background, so that an erase touches only those rows.
    using TileRows = std::uint64_t;
    static_assert(ChangedTiles::kTileHeight <= 64, "a tile's rows are the bits of a TileRows");
    std::size_t tileCount() const;
    mutable std::vector<TileRows> inkedRows_;
    // And for each row of each tile, the columns of it drawn on, bit c for its column c: an
    // erase then visits only the rows whose ink is not all drawn again.
    using TileColumns = std::uint32_t;
    static_assert(ChangedTiles::kTileWidth <= 32, "a tile's columns are the bits of a TileColumns");
    mutable std::vector<TileColumns> inkedColumns_;
    // The entry of a picture row in a tile, in the vectors with one for each row of each tile.
    static std::size_t rowEntry(std::size_t tile, int row) {
        return tile * ChangedTiles::kTileHeight +
               static_cast<std::size_t>(row % ChangedTiles::kTileHeight);
    }
    // The tiles whose pixels changed since TakeChangedRegion(), and those drawn on since the last
    // clear.
    mutable ChangedTiles changed_;
    mutable ChangedTiles inkedTiles_;

    // An erase not yet carried out: each tile's state, the rows of each tile to erase and the
    // columns of each of those rows. The tiles drawn on since, each with the rows that held ink,
    // in the order they were first drawn on; for each of them, its slot in that order and, row by
    // row, the columns drawn on since and those changed since (kTileHeight rows a slot). And the
    // pixels of those tiles changed since, with what they were; beyond kMaxNotedPixels, a pixel
    // is taken as changed when it is drawn on.
    mutable bool erasing_ = false;
    mutable std::vector<Erasing> tileErasing_;
    mutable std::vector<TileRows> rowsToErase_;
    mutable std::vector<TileColumns> columnsToErase_;
    struct KeptTile {
        std::size_t tile;
        TileRows inkedRows;
    };
    mutable std::vector<KeptTile> keptTiles_;
    mutable std::vector<std::uint32_t> keptSlot_;
    struct KeptRow {
        TileColumns drawn = 0;
        TileColumns noted = 0;
    };
    mutable std::vector<KeptRow> keptRows_;
    struct NotedPixel {
        int x, y;
        QRgb was;
    };
    static constexpr std::size_t kMaxNotedPixels = std::size_t{1} << 16;
    mutable std::vector<NotedPixel> notedPixels_;

    mutable QImage image_;
    QSize logical_;
    QSize maximum_{4096, 4096};
    qreal dpr_ = 1.0;
    QColor background_ = Qt::white;
    DrawingFrame frame_;
    int penWidth_ = 1;
    DrawingRecord record_;
    std::uint64_t drawn_ = 0;
    std::uint64_t linesDrawn_ = 0;
};

// The value of a double as the single-precision number a surface works with, or false when it
// is not finite in single precision.
bool NarrowToSingle(double value, float& out);

template <class Visit>
void DrawingRecord::ForEach(Visit&& visit) const {
    auto asFloat = [](std::uint32_t w) {
        float f = 0;
        static_assert(sizeof f == sizeof w);
        std::memcpy(&f, &w, sizeof f);
        return f;
    };
    DrawingFrame frame;
    Primitive p;
    std::size_t i = 0;
    const std::size_t n = words_.size();
    while (i < n) {
        const std::uint32_t w = words_[i];
        if (isTag(w)) {
            const auto op = static_cast<Op>((w >> 20) & 7U);
            if (op == kFrame && i + 4 < n) {
                frame.scaleWidth = asFloat(words_[i + 1]);
                frame.scaleHeight = asFloat(words_[i + 2]);
                frame.logicalSize =
                    QSize(static_cast<int>(words_[i + 3]), static_cast<int>(words_[i + 4]));
                i += 5;
            } else if (i + 1 < n) {
                p.kind = op == kLines ? Primitive::Kind::Line : Primitive::Kind::Point;
                p.penWidth = static_cast<int>(w & 0xFFFFFU);
                p.colour = QColor::fromRgb(words_[i + 1]);
                i += 2;
            } else {
                break;
            }
            continue;
        }
        if (p.kind == Primitive::Kind::Point) {
            if (i + 1 >= n) break;
            p.x1 = asFloat(words_[i]);
            p.y1 = asFloat(words_[i + 1]);
            i += 2;
        } else {
            if (i + 3 >= n) break;
            p.x1 = asFloat(words_[i]);
            p.y1 = asFloat(words_[i + 1]);
            p.x2 = asFloat(words_[i + 2]);
            p.y2 = asFloat(words_[i + 3]);
            i += 4;
        }
        visit(static_cast<const Primitive&>(p), static_cast<const DrawingFrame&>(frame));
    }
}

}  // namespace forms
