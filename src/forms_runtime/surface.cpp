#include "surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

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

// A row not drawn on: any span merged into it replaces it.
constexpr std::pair<int, int> kNoInk{std::numeric_limits<int>::max(), 0};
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

RasterSurface::RasterSurface() = default;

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
    finishErase();
    logical_ = logicalSize.expandedTo(QSize(1, 1));
    frame_.logicalSize = logical_;
    const bool newRatio = image_.isNull() || devicePixelRatio != dpr_;
    dpr_ = devicePixelRatio;
    const QSize limit = deviceSizeOf(maximum_);
    const QSize wanted =
        newRatio ? deviceSizeOf(logical_) : deviceSizeOf(logical_).expandedTo(image_.size());
    const QSize size = wanted.boundedTo(limit);
    if (!newRatio && size == image_.size()) return;

    QImage grown = newPicture(size);
    if (grown.isNull()) return;  // no memory for it: the old picture stays
    grown.fill(background_);
    std::vector<std::pair<int, int>> inked(static_cast<std::size_t>(size.height()), kNoInk);
    if (!newRatio) {
        // The same pixels at the same places, as far as both pictures reach.
        const int rows = std::min(size.height(), image_.height());
        const auto bytes = static_cast<std::size_t>(std::min(size.width(), image_.width())) * 4;
        for (int row = 0; row < rows; ++row) {
            std::memcpy(grown.scanLine(row), image_.constScanLine(row), bytes);
            auto [first, last] = inked_[static_cast<std::size_t>(row)];
            last = std::min(last, size.width());
            if (first < last) inked[static_cast<std::size_t>(row)] = {first, last};
        }
    }
    image_ = std::move(grown);
    image_.setDevicePixelRatio(dpr_);
    inked_ = std::move(inked);
    resetChanges();
    if (newRatio) {
        // Every primitive again, at its place under the scale and client area it was drawn in.
        record_.ForEach([this](const Primitive& p, const DrawingFrame& f) { render(p, f); });
    }
}

void RasterSurface::Release() {
    dropErase();
    kept_.reset();
    std::vector<Erasing>().swap(tileErasing_);
    std::vector<std::pair<int, int>>().swap(inkToErase_);
    record_.Clear();
    image_ = QImage();
    std::vector<std::pair<int, int>>().swap(inked_);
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
    inked_.assign(static_cast<std::size_t>(image_.height()), kNoInk);
    resetChanges();
    return true;
}

void RasterSurface::SetBackground(const QColor& colour) {
    background_ = colour;
    dropErase();
    if (!image_.isNull()) image_.fill(background_);
    std::fill(inked_.begin(), inked_.end(), kNoInk);
    inkedTiles_.Clear();
    changed_.AddAll();
    record_.ForEach([this](const Primitive& p, const DrawingFrame& f) { render(p, f); });
}

void RasterSurface::SetScale(double width, double height) {
    float w = 0, h = 0;
    if (NarrowToSingle(width, w) && NarrowToSingle(height, h) && w != 0 && h != 0) {
        frame_.scaleWidth = w;
        frame_.scaleHeight = h;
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

void RasterSurface::span(int row, int x0, int x1, QRgb rgb) {
    auto& [first, last] = inked_[static_cast<std::size_t>(row)];
    first = std::min(first, x0);
    last = std::max(last, x1);
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(row));
    inkedTiles_.Add(x0, row, x1, row + 1);
    // Drawn over itself (an axis drawn again, a dot of the same colour), nothing changes: tile
    // by tile, only where a pixel takes another colour.
    for (int from = x0; from < x1;) {
        const int to =
            std::min(x1, (from / ChangedTiles::kTileWidth + 1) * ChangedTiles::kTileWidth);
        bool compareLater = false;
        if (erasing_) {
            const std::size_t tile = tileOf(from, row);
            if (tileErasing_[tile] == Erasing::Pending) eraseTile(tile, Keep::Before);
            compareLater = tileErasing_[tile] == Erasing::Kept;
        }
        if (!compareLater &&
            std::any_of(line + from, line + to, [rgb](QRgb pixel) { return pixel != rgb; })) {
            changed_.Add(from, row, to, row + 1);
        }
        from = to;
    }
    std::fill(line + x0, line + x1, rgb);
}

// A square of the pen's size in device pixels, centred on the device position: the pixels a line
// of no length covers.
void RasterSurface::dot(double dx, double dy, int penWidth, QRgb rgb) {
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
        if (x0 < x1) span(row, x0, x1, rgb);
    }
}

void RasterSurface::renderPoint(float x, float y, int penWidth, QRgb rgb, const DrawingFrame& f) {
    if (!ensurePicture()) return;
    const double dx = x * (f.logicalSize.width() * dpr_ / f.scaleWidth);
    const double dy = y * (f.logicalSize.height() * dpr_ / f.scaleHeight);
    if (std::isfinite(dx) && std::isfinite(dy)) dot(dx, dy, penWidth, rgb);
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
    line(ax, ay, bx, by, p.penWidth, p.colour.rgb());
}

void RasterSurface::PlotPoint(double x, double y) { PlotPoint(x, y, Qt::black); }

void RasterSurface::PlotPoint(double x, double y, const QColor& colour) {
    float fx = 0, fy = 0;
    if (!NarrowToSingle(x, fx) || !NarrowToSingle(y, fy)) return;
    const QRgb rgb = colour.rgb();
    record_.AddPoint(frame_, fx, fy, rgb, penWidth_);
    ++drawn_;
    renderPoint(fx, fy, penWidth_, rgb, frame_);
}

void RasterSurface::DrawLine(double x1, double y1, double x2, double y2) {
    float a = 0, b = 0, c = 0, d = 0;
    if (!NarrowToSingle(x1, a) || !NarrowToSingle(y1, b) || !NarrowToSingle(x2, c) ||
        !NarrowToSingle(y2, d)) {
        return;
    }
    const QRgb black = qRgb(0, 0, 0);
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
    finishErase();
    if (inkedTiles_.IsEmpty()) return;
    // Nothing is erased yet: the tiles drawn on are to be, and each row's ink with them.
    std::swap(inked_, inkToErase_);
    std::fill(inked_.begin(), inked_.end(), kNoInk);
    inkedTiles_.ForEachTile([this](int column, int row) {
        tileErasing_[static_cast<std::size_t>(row) * tileColumns() + column] = Erasing::Pending;
    });
    inkedTiles_.Clear();
    erasing_ = true;
}

std::size_t RasterSurface::tileOf(int x, int y) const {
    return static_cast<std::size_t>(y / ChangedTiles::kTileHeight) * tileColumns() +
           static_cast<std::size_t>(x / ChangedTiles::kTileWidth);
}

QRect RasterSurface::tileRect(std::size_t tile) const {
    const int column = static_cast<int>(tile % tileColumns());
    const int row = static_cast<int>(tile / tileColumns());
    return QRect(column * ChangedTiles::kTileWidth, row * ChangedTiles::kTileHeight,
                 ChangedTiles::kTileWidth, ChangedTiles::kTileHeight) &
           image_.rect();
}

void RasterSurface::eraseTile(std::size_t tile, Keep keep) const {
    const QRect area = tileRect(tile);
    QRgb* before = nullptr;
    if (keep == Keep::Before && keptTiles_.size() < kMaxKeptTiles) {
        // Its pages are taken only as tiles are kept.
        if (!kept_)
            kept_.reset(static_cast<QRgb*>(largeBlock(kMaxKeptTiles * kTilePixels * sizeof(QRgb))));
        if (kept_) {
            before = kept_.get() + keptTiles_.size() * kTilePixels;
            keptTiles_.push_back(tile);
        }
    }
    const QRgb background = background_.rgb();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto [first, last] = inkToErase_[static_cast<std::size_t>(y)];
        const int from = std::max(first, area.left());
        const int to = std::min(last, area.right() + 1);
        if (from >= to) continue;  // background: nothing to keep, nothing to erase
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        if (before != nullptr) {
            std::copy(line + area.left(), line + area.right() + 1,
                      before + static_cast<std::size_t>(y - area.top()) * ChangedTiles::kTileWidth);
        }
        std::fill(line + from, line + to, background);
    }
    if (before != nullptr) {
        tileErasing_[tile] = Erasing::Kept;
    } else {
        tileErasing_[tile] = Erasing::No;
        changed_.Add(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    }
}

void RasterSurface::finishErase() const {
    if (!erasing_) return;
    erasing_ = false;
    // The tiles drawn on since the erase changed where they differ from what they held.
    const QRgb background = background_.rgb();
    for (std::size_t i = 0; i < keptTiles_.size(); ++i) {
        const std::size_t tile = keptTiles_[i];
        tileErasing_[tile] = Erasing::No;
        const QRect area = tileRect(tile);
        const QRgb* before = kept_.get() + i * kTilePixels;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto row = static_cast<std::size_t>(y);
            // A row with no ink before nor since is background in both; one with no ink before
            // was background, and nothing of it was kept.
            const bool inkedBefore =
                inkToErase_[row].first <= area.right() && inkToErase_[row].second > area.left();
            const bool inkedSince =
                inked_[row].first <= area.right() && inked_[row].second > area.left();
            if (!inkedBefore && !inkedSince) continue;
            const QRgb* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y)) + area.left();
            const QRgb* end = line + area.width();
            const bool same =
                inkedBefore ? std::equal(line, end,
                                         before + static_cast<std::size_t>(y - area.top()) *
                                                      ChangedTiles::kTileWidth)
                            : std::all_of(line, end,
                                          [background](QRgb pixel) { return pixel == background; });
            if (!same) {
                changed_.Add(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
                break;
            }
        }
    }
    keptTiles_.clear();
    // The others were not drawn on again: their ink goes, row by row, each run of tiles at once.
    const auto width = static_cast<std::size_t>(image_.width());
    if (blankRow_.size() != width || blankRow_.front() != background)
        blankRow_.assign(width, background);
    const std::size_t columns = tileColumns();
    for (std::size_t tileRow = 0; tileRow * columns < tileErasing_.size(); ++tileRow) {
        const Erasing* states = tileErasing_.data() + tileRow * columns;
        const int top = static_cast<int>(tileRow) * ChangedTiles::kTileHeight;
        const int bottom = std::min(image_.height(), top + ChangedTiles::kTileHeight);
        for (std::size_t column = 0; column < columns;) {
            if (states[column] != Erasing::Pending) {
                ++column;
                continue;
            }
            const std::size_t firstColumn = column;
            while (column < columns && states[column] == Erasing::Pending) ++column;
            const int left = static_cast<int>(firstColumn) * ChangedTiles::kTileWidth;
            const int right =
                std::min(image_.width(), static_cast<int>(column) * ChangedTiles::kTileWidth);
            for (int y = top; y < bottom; ++y) {
                const auto [first, last] = inkToErase_[static_cast<std::size_t>(y)];
                const int from = std::max(first, left);
                const int to = std::min(last, right);
                if (from >= to) continue;
                std::memcpy(reinterpret_cast<QRgb*>(image_.scanLine(y)) + from,
                            blankRow_.data() + from,
                            static_cast<std::size_t>(to - from) * sizeof(QRgb));
            }
            changed_.Add(left, top, right, bottom);
        }
    }
    std::fill(tileErasing_.begin(), tileErasing_.end(), Erasing::No);
    std::fill(inkToErase_.begin(), inkToErase_.end(), kNoInk);
}

void RasterSurface::dropErase() {
    erasing_ = false;
    keptTiles_.clear();
    std::fill(tileErasing_.begin(), tileErasing_.end(), Erasing::No);
    std::fill(inkToErase_.begin(), inkToErase_.end(), kNoInk);
}

void RasterSurface::resetChanges() {
    changed_.Reset(image_.size());
    changed_.AddAll();
    erasing_ = false;
    keptTiles_.clear();
    tileErasing_.assign(
        tileColumns() * static_cast<std::size_t>((image_.height() + ChangedTiles::kTileHeight - 1) /
                                                 ChangedTiles::kTileHeight),
        Erasing::No);
    inkToErase_.assign(static_cast<std::size_t>(image_.height()), kNoInk);
    // The picture kept its drawing where it was: so do the tiles drawn on.
    inkedTiles_.Reset(image_.size());
    for (int row = 0; row < static_cast<int>(inked_.size()); ++row) {
        const auto& [first, last] = inked_[static_cast<std::size_t>(row)];
        if (first < last) inkedTiles_.Add(first, row, last, row + 1);
    }
}

QRegion RasterSurface::TakeChangedRegion() {
    finishErase();
    QRegion region = changed_.Region();
    changed_.Clear();
    return region;
}

void RasterSurface::AddCaption(const QString& text, const QColor& colour) {
    record_.AddCaption(text, colour);
}

QImage RasterSurface::Snapshot() const {
    finishErase();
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
