#include "surface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace forms {

namespace {
// A block of that many bytes, in huge pages where the system has them, to be freed with
// std::free; nullptr when there is no memory for it. A picture is one: drawing a figure and
// repainting what changed touch a few pixels on each of thousands of rows, and with small pages
// each row is a page of its own to look up, and to fault in the first time.
void* largeBlock(std::size_t bytes) {
#ifdef __linux__
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (bytes >= 2 * kHugePage && bytes <= (std::size_t{1} << 30)) {
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        if (void* block = std::aligned_alloc(kHugePage, rounded)) {
            madvise(block, rounded, MADV_HUGEPAGE);
            return block;
        }
    }
#endif
    return std::malloc(bytes);
}

// A blank picture of that many device pixels.
QImage newPicture(QSize size) {
    const auto bytesPerLine = static_cast<qsizetype>(size.width()) * 4;
    const std::size_t bytes = static_cast<std::size_t>(std::max(0, size.height())) *
                              static_cast<std::size_t>(bytesPerLine);
    if (bytes > (std::size_t{1} << 30)) return QImage(size, QImage::Format_RGB32);
    void* block = largeBlock(bytes);
    if (block == nullptr) return {};
    QImage picture(
        static_cast<uchar*>(block), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
        [](void* memory) { std::free(memory); }, block);
    if (picture.isNull()) std::free(block);
    return picture;
}

// The columns [from, to) of a tile, as bits of its columns.
std::uint32_t columnsOf(int from, int to) {
    constexpr int kBits = std::numeric_limits<std::uint32_t>::digits;
    from = std::clamp(from, 0, kBits);
    to = std::clamp(to, 0, kBits);
    if (from >= to) return 0;
    const std::uint32_t upTo = to == kBits ? ~std::uint32_t{0} : (std::uint32_t{1} << to) - 1;
    return upTo & ~((std::uint32_t{1} << from) - 1);
}

// How many rows of the picture ahead are fetched while one is worked on: its rows lie far
// apart, and each is a fetch from memory of its own.
constexpr int kRowsAhead = 8;

// Calls visit(row) for each row of a tile whose bit is set, top to bottom, each of them fetched
// a few rows ahead from the picture whose first pixel of the tile's top row is at first.
template <class Visit>
void forEachRow(std::uint64_t rows, const uchar* first, std::size_t bytesPerLine, Visit&& visit) {
    std::uint64_t ahead = rows;
    for (int i = 0; i < kRowsAhead && ahead != 0; ++i, ahead &= ahead - 1)
        __builtin_prefetch(first + std::countr_zero(ahead) * bytesPerLine);
    for (; rows != 0; rows &= rows - 1) {
        if (ahead != 0) {
            __builtin_prefetch(first + std::countr_zero(ahead) * bytesPerLine);
            ahead &= ahead - 1;
        }
        visit(std::countr_zero(rows));
    }
}
// Fetches ahead, for writing, the columns that each row of a tile holds ink in.
void prefetchColumns(const std::uint32_t* rows) {
    constexpr int kPerCacheLine = 64 / sizeof(std::uint32_t);
    for (int i = 0; i < ChangedTiles::kTileHeight; i += kPerCacheLine)
        __builtin_prefetch(rows + i, 1);
}

// Device pixel ratios a surface accepts; others are taken as 1.
constexpr qreal kMinRatio = 1.0 / 8.0;
constexpr qreal kMaxRatio = 8.0;

std::uint32_t bitsOf(float value) {
    std::uint32_t w = 0;
    std::memcpy(&w, &value, sizeof w);
    return w;
}

// The half-open range of pixel indices whose centres lie in [from, to).
std::pair<double, double> centresWithin(double from, double to) {
    return {std::floor(from + 0.5), std::floor(to + 0.5)};
}
}  // namespace

bool NarrowToSingle(double value, float& out) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(value);
    return std::isfinite(out);
}

// The record.

void DrawingRecord::push(float value) { words_.push_back(bitsOf(value)); }

void DrawingRecord::style(const DrawingFrame& frame, Op kind, QRgb colour, int penWidth) {
    if (!framed_ || !(frame == frame_)) {
        words_.push_back(tag(kFrame, 0));
        push(frame.scaleWidth);
        push(frame.scaleHeight);
        words_.push_back(static_cast<std::uint32_t>(frame.logicalSize.width()));
        words_.push_back(static_cast<std::uint32_t>(frame.logicalSize.height()));
        frame_ = frame;
        framed_ = true;
    }
    const int pen = std::clamp(penWidth, 1, kMaxPenWidth);
    if (!styled_ || kind != kind_ || colour != colour_ || pen != pen_) {
        words_.push_back(tag(kind, static_cast<std::uint32_t>(pen)));
        words_.push_back(colour);
        kind_ = kind;
        colour_ = colour;
        pen_ = pen;
        styled_ = true;
    }
}

void DrawingRecord::AddPoint(const DrawingFrame& frame, float x, float y, QRgb colour,
                             int penWidth) {
    style(frame, kPoints, colour, penWidth);
    push(x);
    push(y);
    ++count_;
}

void DrawingRecord::AddLine(const DrawingFrame& frame, float x1, float y1, float x2, float y2,
                            QRgb colour, int penWidth) {
    style(frame, kLines, colour, penWidth);
    push(x1);
    push(y1);
    push(x2);
    push(y2);
    ++count_;
}

void DrawingRecord::AddCaption(const QString& text, const QColor& colour) {
    captions_.push_back({text, colour});
}

void DrawingRecord::Clear() {
    // The memory goes too: after an erase the record is as small as a new one.
    std::vector<std::uint32_t>().swap(words_);
    captions_.clear();
    count_ = 0;
    styled_ = false;
    framed_ = false;
}

std::vector<Primitive> DrawingRecord::Primitives() const {
    std::vector<Primitive> all;
    all.reserve(count_);
    ForEach([&](const Primitive& p, const DrawingFrame&) { all.push_back(p); });
    return all;
}

// The surface.

RasterSurface::RasterSurface() { frameChanged(); }

void RasterSurface::frameChanged() {
    toDeviceX_ = frame_.logicalSize.width() * dpr_ / frame_.scaleWidth;
    toDeviceY_ = frame_.logicalSize.height() * dpr_ / frame_.scaleHeight;
}

void RasterSurface::SetMaximumSize(QSize logicalSize) {
    maximum_ = logicalSize.expandedTo(QSize(1, 1));
    if (!image_.isNull()) Resize(logical_, dpr_);
}

QSize RasterSurface::deviceSizeOf(QSize logical) const {
    const QSize kept = logical.boundedTo(maximum_);
    return QSize(std::max(1, static_cast<int>(std::ceil(kept.width() * dpr_))),
                 std::max(1, static_cast<int>(std::ceil(kept.height() * dpr_))));
}

void RasterSurface::Resize(QSize logicalSize, qreal devicePixelRatio) {
    if (!std::isfinite(devicePixelRatio) || devicePixelRatio < kMinRatio ||
        devicePixelRatio > kMaxRatio) {
        devicePixelRatio = 1.0;
    }
    bringUpToDate();
    logical_ = logicalSize.expandedTo(QSize(1, 1));
    frame_.logicalSize = logical_;
    const bool newRatio = image_.isNull() || devicePixelRatio != dpr_;
    dpr_ = devicePixelRatio;
    frameChanged();
    const QSize limit = deviceSizeOf(maximum_);
    const QSize wanted =
        newRatio ? deviceSizeOf(logical_) : deviceSizeOf(logical_).expandedTo(image_.size());
    const QSize size = wanted.boundedTo(limit);
    if (!newRatio && size == image_.size()) return;

    QImage grown = newPicture(size);
    if (grown.isNull()) return;  // no memory for it: the old picture stays
    grown.fill(background_);
    const std::size_t oldColumns = tileColumns();
    const std::vector<TileRows> oldRows = std::exchange(inkedRows_, {});
    const std::vector<TileColumns> oldColumnsInked = std::exchange(inkedColumns_, {});
    const QImage old = std::exchange(image_, std::move(grown));
    image_.setDevicePixelRatio(dpr_);
    inkedRows_.assign(tileCount(), 0);
    inkedColumns_.assign(tileCount() * ChangedTiles::kTileHeight, 0);
    if (!newRatio) {
        // The same pixels at the same places, as far as both pictures reach, and the same tiles
        // drawn on.
        const int rows = std::min(size.height(), old.height());
        const auto bytes = static_cast<std::size_t>(std::min(size.width(), old.width())) * 4;
        for (int row = 0; row < rows; ++row) {
            std::memcpy(image_.scanLine(row), old.constScanLine(row), bytes);
        }
        const std::size_t columns = std::min(oldColumns, tileColumns());
        for (int top = 0; top < rows; top += ChangedTiles::kTileHeight) {
            const int height = std::min(ChangedTiles::kTileHeight, rows - top);
            const TileRows kept = height == std::numeric_limits<TileRows>::digits
                                      ? ~TileRows{0}
                                      : (TileRows{1} << height) - 1;
            const auto tileRow = static_cast<std::size_t>(top / ChangedTiles::kTileHeight);
            for (std::size_t column = 0; column < columns; ++column) {
                const std::size_t from = tileRow * oldColumns + column;
                const std::size_t to = tileRow * tileColumns() + column;
                inkedRows_[to] = oldRows[from] & kept;
                const int left = static_cast<int>(column) * ChangedTiles::kTileWidth;
                const TileColumns inside = columnsOf(0, size.width() - left);
                for (TileRows inked = inkedRows_[to]; inked != 0; inked &= inked - 1) {
                    const int row = std::countr_zero(inked);
                    inkedColumns_[rowEntry(to, row)] =
                        oldColumnsInked[rowEntry(from, row)] & inside;
                }
            }
        }
    }
    resetChanges();
    if (newRatio) {
        // Every primitive again, at its place under the scale and client area it was drawn in.
        record_.ForEach([this](const Primitive& p, const DrawingFrame& f) { render(p, f); });
    }
}

void RasterSurface::Release() {
    std::vector<QueuedDot>().swap(queuedDots_);
    dropErase();
    std::vector<KeptTile>().swap(keptTiles_);
    std::vector<KeptRow>().swap(keptRows_);
    std::vector<NotedPixel>().swap(notedPixels_);
    std::vector<Erasing>().swap(tileErasing_);
    std::vector<std::uint32_t>().swap(keptSlot_);
    std::vector<TileRows>().swap(rowsToErase_);
    std::vector<TileColumns>().swap(columnsToErase_);
    record_.Clear();
    image_ = QImage();
    std::vector<TileRows>().swap(inkedRows_);
    std::vector<TileColumns>().swap(inkedColumns_);
    changed_.Reset(QSize());
    inkedTiles_.Reset(QSize());
}

bool RasterSurface::ensurePicture() {
    if (!image_.isNull()) return true;
    QImage picture = newPicture(deviceSizeOf(logical_));
    if (picture.isNull()) return false;
    picture.fill(background_);
    picture.setDevicePixelRatio(dpr_);
    image_ = std::move(picture);
    inkedRows_.assign(tileCount(), 0);
    inkedColumns_.assign(tileCount() * ChangedTiles::kTileHeight, 0);
    resetChanges();
    return true;
}

void RasterSurface::SetBackground(const QColor& colour) {
    background_ = colour;
    // The record holds the queued dots too: all of it is rendered again.
    queuedDots_.clear();
    dropErase();
    if (!image_.isNull()) image_.fill(background_);
    std::fill(inkedRows_.begin(), inkedRows_.end(), 0);
    std::fill(inkedColumns_.begin(), inkedColumns_.end(), 0);
    inkedTiles_.Clear();
    changed_.AddAll();
    record_.ForEach([this](const Primitive& p, const DrawingFrame& f) { render(p, f); });
}

void RasterSurface::SetScale(double width, double height) {
    float w = 0, h = 0;
    if (NarrowToSingle(width, w) && NarrowToSingle(height, h) && w != 0 && h != 0) {
        frame_.scaleWidth = w;
        frame_.scaleHeight = h;
        frameChanged();
    }
}

void RasterSurface::PenWidth(int pixels) {
    penWidth_ = std::clamp(pixels, 1, DrawingRecord::kMaxPenWidth);
}

int RasterSurface::deviceSize(int penWidth) const {
    // No dot needs to be wider than the picture: a wider pen covers it all the same, and its
    // size stays far inside the range of int.
    const double limit = 2.0 * std::max(image_.width(), image_.height()) + 2.0;
    return static_cast<int>(std::clamp(std::round(penWidth * dpr_), 1.0, limit));
}

void RasterSurface::span(int row, int x0, int x1, QRgb rgb) const {
    QRgb* const line = rowPixels(row);
    const std::size_t firstTile =
        static_cast<std::size_t>(row / ChangedTiles::kTileHeight) * tileColumns();
    const TileRows bit = TileRows{1} << (row % ChangedTiles::kTileHeight);
    // Drawn over itself (an axis drawn again, a dot of the same colour), nothing changes: tile
    // by tile, only where a pixel takes another colour.
    for (int from = x0; from < x1;) {
        const int column = from / ChangedTiles::kTileWidth;
        const int left = column * ChangedTiles::kTileWidth;
        const int to = std::min(x1, left + ChangedTiles::kTileWidth);
        const std::size_t tile = firstTile + static_cast<std::size_t>(column);
        TileRows& inked = inkedRows_[tile];
        if (inked == 0) {
            const QRect area = tileRect(tile);
            inkedTiles_.Add(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
        }
        inkedColumns_[rowEntry(tile, row)] |= columnsOf(from - left, to - left);
        inked |= bit;
        if (erasing_ && tileErasing_[tile] == Erasing::Pending) keepTile(tile);
        if (erasing_ && tileErasing_[tile] == Erasing::Kept) {
            keptSpan(tile, left, row, from, to, rgb);
        } else if (std::any_of(line + from, line + to,
                               [rgb](QRgb pixel) { return pixel != rgb; })) {
            changed_.Add(from, row, to, row + 1);
        }
        from = to;
    }
    std::fill(line + x0, line + x1, rgb);
}

// A square of the pen's size in device pixels, centred on the device position: the pixels a line
// of no length covers.
void RasterSurface::dot(double dx, double dy, int penWidth, QRgb rgb) const {
    const double half = deviceSize(penWidth) / 2.0;
    const auto [firstRow, endRow] = centresWithin(dy - half, dy + half);
    const auto [from, to] = centresWithin(dx - half, dx + half);
    const int top = static_cast<int>(std::clamp(firstRow, 0.0, double(image_.height())));
    const int bottom = static_cast<int>(std::clamp(endRow, 0.0, double(image_.height())));
    const int x0 = static_cast<int>(std::clamp(from, 0.0, double(image_.width())));
    const int x1 = static_cast<int>(std::clamp(to, 0.0, double(image_.width())));
    if (x0 >= x1) return;
    for (int row = top; row < bottom; ++row) span(row, x0, x1, rgb);
}

// The pen's square swept from one end to the other: a line with square caps, which for a line
// of no length is a dot. Each row gets the pixels whose centres lie inside the swept shape.
void RasterSurface::line(double ax, double ay, double bx, double by, int penWidth, QRgb rgb) {
    const double half = deviceSize(penWidth) / 2.0;
    const double w = image_.width(), h = image_.height();
    const auto [firstRow, endRow] = centresWithin(std::min(ay, by) - half, std::max(ay, by) + half);
    const int top = static_cast<int>(std::clamp(firstRow, 0.0, h));
    const int bottom = static_cast<int>(std::clamp(endRow, 0.0, h));
    const double dx = bx - ax, dy = by - ay;
    for (int row = top; row < bottom; ++row) {
        const double yc = row + 0.5;
        // The part of the segment whose square covers this row's centre.
        double t0 = 0.0, t1 = 1.0;
        if (dy != 0.0) {
            const double u = (yc - half - ay) / dy, v = (yc + half - ay) / dy;
            t0 = std::max(0.0, std::min(u, v));
            t1 = std::min(1.0, std::max(u, v));
            if (t0 > t1) continue;
        }
        const double xa = ax + t0 * dx, xb = ax + t1 * dx;
        const auto [from, to] = centresWithin(std::min(xa, xb) - half, std::max(xa, xb) + half);
        const int x0 = static_cast<int>(std::clamp(from, 0.0, w));
        const int x1 = static_cast<int>(std::clamp(to, 0.0, w));
        // A steep line's next rows are far apart in the picture: they are fetched ahead, about
        // where it will cross them.
        if (row + kRowsAhead < bottom && x0 < x1)
            __builtin_prefetch(rowPixels(row + kRowsAhead) + x0, 1);
        if (x0 < x1) span(row, x0, x1, rgb);
    }
}

bool RasterSurface::toDevice(float x, float y, const DrawingFrame& f, double& dx,
                             double& dy) const {
    dx = x * (f.logicalSize.width() * dpr_ / f.scaleWidth);
    dy = y * (f.logicalSize.height() * dpr_ / f.scaleHeight);
    return std::isfinite(dx) && std::isfinite(dy);
}

void RasterSurface::renderPoint(float x, float y, int penWidth, QRgb rgb, const DrawingFrame& f) {
    double dx = 0, dy = 0;
    if (!ensurePicture() || !toDevice(x, y, f, dx, dy)) return;
    takePixels();
    dot(dx, dy, penWidth, rgb);
}

void RasterSurface::renderQueuedDots() const {
    if (queuedDots_.empty()) return;
    takePixels();
    // Far enough ahead for the row to arrive before its dot is drawn.
    constexpr std::size_t kAhead = 16;
    const uchar* bits = pixels_;
    const std::size_t bytesPerLine = stride_;
    const double width = image_.width(), height = image_.height();
    const std::size_t columns = tileColumns();
    for (std::size_t i = 0; i < queuedDots_.size(); ++i) {
        if (i + kAhead < queuedDots_.size()) {
            const QueuedDot& next = queuedDots_[i + kAhead];
            if (next.x >= 0 && next.x < width && next.y >= 0 && next.y < height) {
                const auto row = static_cast<int>(next.y);
                const auto column = static_cast<std::size_t>(next.x);
                __builtin_prefetch(
                    bits + static_cast<std::size_t>(row) * bytesPerLine + column * sizeof(QRgb), 1);
                // And the entry of the columns its tile's row is inked in.
                const std::size_t tile =
                    static_cast<std::size_t>(row / ChangedTiles::kTileHeight) * columns +
                    column / ChangedTiles::kTileWidth;
                __builtin_prefetch(&inkedColumns_[rowEntry(tile, row)], 1);
            }
        }
        const QueuedDot& d = queuedDots_[i];
        dot(d.x, d.y, d.penWidth, d.rgb);
    }
    queuedDots_.clear();
}

void RasterSurface::render(const Primitive& p, const DrawingFrame& f) {
    if (p.kind == Primitive::Kind::Point) {
        renderPoint(p.x1, p.y1, p.penWidth, p.colour.rgb(), f);
        return;
    }
    if (!ensurePicture()) return;
    const double sx = f.logicalSize.width() * dpr_ / f.scaleWidth;
    const double sy = f.logicalSize.height() * dpr_ / f.scaleHeight;
    const double ax = p.x1 * sx, ay = p.y1 * sy;
    if (!std::isfinite(ax) || !std::isfinite(ay)) return;
    const double bx = p.x2 * sx, by = p.y2 * sy;
    if (!std::isfinite(bx) || !std::isfinite(by)) return;
    takePixels();
    line(ax, ay, bx, by, p.penWidth, p.colour.rgb());
}

void RasterSurface::PlotPoint(double x, double y) { PlotPoint(x, y, Qt::black); }

void RasterSurface::PlotPoint(double x, double y, const QColor& colour) {
    float fx = 0, fy = 0;
    if (!NarrowToSingle(x, fx) || !NarrowToSingle(y, fy)) return;
    const QRgb rgb = colour.rgb();
    record_.AddPoint(frame_, fx, fy, rgb, penWidth_);
    ++drawn_;
    // As toDevice() places it under the frame of the moment.
    const double dx = fx * toDeviceX_, dy = fy * toDeviceY_;
    if (!std::isfinite(dx) || !std::isfinite(dy) || !ensurePicture()) return;
    if (queuedDots_.size() == kMaxQueuedDots) renderQueuedDots();
    queuedDots_.push_back({dx, dy, penWidth_, rgb});
}

void RasterSurface::DrawLine(double x1, double y1, double x2, double y2) {
    float a = 0, b = 0, c = 0, d = 0;
    if (!NarrowToSingle(x1, a) || !NarrowToSingle(y1, b) || !NarrowToSingle(x2, c) ||
        !NarrowToSingle(y2, d)) {
        return;
    }
    const QRgb black = qRgb(0, 0, 0);
    renderQueuedDots();
    record_.AddLine(frame_, a, b, c, d, black, penWidth_);
    ++drawn_;
    ++linesDrawn_;
    Primitive p;
    p.kind = Primitive::Kind::Line;
    p.x1 = a;
    p.y1 = b;
    p.x2 = c;
    p.y2 = d;
    p.colour = QColor::fromRgb(black);
    p.penWidth = penWidth_;
    render(p, frame_);
}

void RasterSurface::ClearSurface() {
    record_.Clear();
    if (image_.isNull()) return;
    bringUpToDate();
    if (inkedTiles_.IsEmpty()) return;
    // Nothing is erased yet: the tiles drawn on are to be, and the rows of them with ink.
    std::swap(inkedRows_, rowsToErase_);
    std::swap(inkedColumns_, columnsToErase_);
    inkedTiles_.ForEachTile([this](int column, int row) {
        tileErasing_[static_cast<std::size_t>(row) * tileColumns() + column] = Erasing::Pending;
    });
    inkedTiles_.Clear();
    erasing_ = true;
}

QRect RasterSurface::tileRect(std::size_t tile) const {
    const int column = static_cast<int>(tile % tileColumns());
    const int row = static_cast<int>(tile / tileColumns());
    return QRect(column * ChangedTiles::kTileWidth, row * ChangedTiles::kTileHeight,
                 ChangedTiles::kTileWidth, ChangedTiles::kTileHeight) &
           image_.rect();
}

void RasterSurface::keepTile(std::size_t tile) const {
    keptSlot_[tile] = static_cast<std::uint32_t>(keptTiles_.size());
    keptTiles_.push_back({tile, std::exchange(rowsToErase_[tile], 0)});
    // The erase reads which columns of each row held ink.
    prefetchColumns(&columnsToErase_[rowEntry(tile, 0)]);
    keptRows_.resize(keptRows_.size() + ChangedTiles::kTileHeight);
    tileErasing_[tile] = Erasing::Kept;
}

void RasterSurface::keptSpan(std::size_t tile, int left, int row, int from, int to,
                             QRgb rgb) const {
    KeptRow& kept = keptRows_[keptSlot_[tile] * ChangedTiles::kTileHeight +
                              static_cast<std::size_t>(row % ChangedTiles::kTileHeight)];
    kept.drawn |= columnsOf(from - left, to - left);
    // The screen shows what the tile held before the erase, and the tile still holds it where
    // nothing changed since: a pixel about to change the first time keeps it, to compare with
    // what the pixel ends as.
    const QRgb* const line = rowPixels(row);
    for (int x = from; x < to; ++x) {
        const TileColumns bit = TileColumns{1} << (x - left);
        if (line[x] == rgb || (kept.noted & bit) != 0) continue;
        if (notedPixels_.size() < kMaxNotedPixels) {
            notedPixels_.push_back({x, row, line[x]});
            kept.noted |= bit;
        } else {
            changed_.Add(x, row, x + 1, row + 1);
        }
    }
}

void RasterSurface::finishErase() const {
    if (!erasing_) return;
    erasing_ = false;
    takePixels();
    const QRgb background = background_.rgb();
    // The tiles drawn on since the erase lose the pixels of their old ink not drawn again: only
    // in their rows and columns with ink before, and the screen shows what goes.
    for (std::size_t slot = 0; slot < keptTiles_.size(); ++slot) {
        const KeptTile& kept = keptTiles_[slot];
        // The next tile's first rows come from memory while this one is erased.
        if (slot + 1 < keptTiles_.size()) fetchRows(keptTiles_[slot + 1]);
        tileErasing_[kept.tile] = Erasing::No;
        const KeptRow* drawn = &keptRows_[slot * ChangedTiles::kTileHeight];
        TileColumns* wasInked = &columnsToErase_[rowEntry(kept.tile, 0)];
        TileRows rows = 0;
        for (TileRows inked = kept.inkedRows; inked != 0; inked &= inked - 1) {
            const int row = std::countr_zero(inked);
            if ((wasInked[row] & ~drawn[row].drawn) != 0) rows |= TileRows{1} << row;
        }
        const QRect area = tileRect(kept.tile);
        const TileColumns inside = columnsOf(0, area.width());
        // The box of the pixels erased.
        int left = area.width(), right = 0, top = area.height(), bottom = 0;
        forEachRow(rows, tileStart(area), stride_, [&](int row) {
            QRgb* line = rowPixels(area.top() + row) + area.left();
            // Only the pixels that held ink and were not drawn again are read: a figure leaves
            // one or two in a row of a tile.
            TileColumns erased = 0;
            for (TileColumns held = wasInked[row] & ~drawn[row].drawn & inside; held != 0;
                 held &= held - 1) {
                const int x = std::countr_zero(held);
                erased |= static_cast<TileColumns>(line[x] != background) << x;
            }
            if (erased == 0) return;
            left = std::min(left, std::countr_zero(erased));
            right = std::max(right, static_cast<int>(std::bit_width(erased)));
            top = std::min(top, row);
            bottom = std::max(bottom, row + 1);
            for (; erased != 0; erased &= erased - 1) line[std::countr_zero(erased)] = background;
        });
        if (left < right) {
            changed_.Add(area.left() + left, area.top() + top, area.left() + right,
                         area.top() + bottom);
        }
        std::fill(wasInked, wasInked + ChangedTiles::kTileHeight, 0);
    }
    // The pixels drawn on changed where they end other than they were. They lie on rows far
    // apart, each fetched a few pixels ahead.
    constexpr std::size_t kNotedAhead = 16;
    for (std::size_t i = 0; i < notedPixels_.size(); ++i) {
        if (i + kNotedAhead < notedPixels_.size()) {
            const NotedPixel& ahead = notedPixels_[i + kNotedAhead];
            __builtin_prefetch(rowPixels(ahead.y) + ahead.x);
        }
        const NotedPixel& noted = notedPixels_[i];
        if (rowPixels(noted.y)[noted.x] != noted.was)
            changed_.Add(noted.x, noted.y, noted.x + 1, noted.y + 1);
    }
    notedPixels_.clear();
    keptTiles_.clear();
    keptRows_.clear();
    // The others were not drawn on again: their ink goes.
    for (std::size_t tile = 0; tile < tileErasing_.size(); ++tile) {
        if (tileErasing_[tile] != Erasing::Pending) continue;
        tileErasing_[tile] = Erasing::No;
        const QRect area = tileRect(tile);
        const TileRows rows = std::exchange(rowsToErase_[tile], 0);
        TileColumns* wasInked = &columnsToErase_[rowEntry(tile, 0)];
        prefetchColumns(wasInked);
        TileColumns columns = 0;
        forEachRow(rows, tileStart(area), stride_, [&](int row) {
            QRgb* line = rowPixels(area.top() + row) + area.left();
            std::fill(line, line + area.width(), background);
            columns |= std::exchange(wasInked[row], 0);
        });
        // What changed there is what held ink.
        if (rows != 0 && columns != 0) {
            changed_.Add(area.left() + std::countr_zero(columns),
                         area.top() + std::countr_zero(rows),
                         area.left() + static_cast<int>(std::bit_width(columns)),
                         area.top() + static_cast<int>(std::bit_width(rows)));
        }
    }
}

void RasterSurface::fetchRows(const KeptTile& kept) const {
    const QRect area = tileRect(kept.tile);
    TileRows rows = kept.inkedRows;
    for (int i = 0; i < kRowsAhead && rows != 0; ++i, rows &= rows - 1)
        __builtin_prefetch(tileStart(area) + std::countr_zero(rows) * stride_);
}

void RasterSurface::dropErase() {
    erasing_ = false;
    keptTiles_.clear();
    keptRows_.clear();
    notedPixels_.clear();
    std::fill(tileErasing_.begin(), tileErasing_.end(), Erasing::No);
    std::fill(rowsToErase_.begin(), rowsToErase_.end(), 0);
    std::fill(columnsToErase_.begin(), columnsToErase_.end(), 0);
}

std::size_t RasterSurface::tileCount() const {
    return tileColumns() *
           static_cast<std::size_t>((image_.height() + ChangedTiles::kTileHeight - 1) /
                                    ChangedTiles::kTileHeight);
}

void RasterSurface::resetChanges() {
    changed_.Reset(image_.size());
    changed_.AddAll();
    erasing_ = false;
    keptTiles_.clear();
    keptRows_.clear();
    notedPixels_.clear();
    tileErasing_.assign(tileCount(), Erasing::No);
    keptSlot_.assign(tileCount(), 0);
    rowsToErase_.assign(tileCount(), 0);
    columnsToErase_.assign(tileCount() * ChangedTiles::kTileHeight, 0);
    // The picture kept its drawing where it was: so do the tiles drawn on.
    inkedTiles_.Reset(image_.size());
    for (std::size_t tile = 0; tile < inkedRows_.size(); ++tile) {
        if (inkedRows_[tile] == 0) continue;
        const QRect area = tileRect(tile);
        inkedTiles_.Add(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    }
}

QRegion RasterSurface::TakeChangedRegion() {
    bringUpToDate();
    QRegion region = changed_.Region();
    changed_.Clear();
    return region;
}

void RasterSurface::AddCaption(const QString& text, const QColor& colour) {
    record_.AddCaption(text, colour);
}

QImage RasterSurface::Snapshot() const {
    bringUpToDate();
    const QSize device = deviceSizeOf(logical_);
    QImage cut(device, QImage::Format_RGB32);
    if (cut.isNull()) return {};
    cut.fill(background_);
    if (!image_.isNull()) {
        const int rows = std::min(device.height(), image_.height());
        const auto bytes = static_cast<std::size_t>(std::min(device.width(), image_.width())) * 4;
        for (int row = 0; row < rows; ++row) {
            std::memcpy(cut.scanLine(row), image_.constScanLine(row), bytes);
        }
    }
    cut.setDevicePixelRatio(dpr_);
    return cut;
}

}  // namespace forms
