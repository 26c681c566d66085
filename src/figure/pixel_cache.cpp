#include "pixel_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace forms {

namespace {

// Device pixel ratios the cache accepts; others are taken as 1.
constexpr qreal kMinRatio = 1.0 / 8.0;
constexpr qreal kMaxRatio = 8.0;

constexpr int kTileWidth = ChangedTiles::kTileWidth;
constexpr int kTileHeight = ChangedTiles::kTileHeight;

QRgb* rowOf(QImage& image, int row) { return reinterpret_cast<QRgb*>(image.scanLine(row)); }
const QRgb* constRowOf(const QImage& image, int row) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(row));
}

}  // namespace

void PixelCache::SetMaximumSize(QSize logicalSize) {
    maximum_ = logicalSize.expandedTo(QSize(1, 1));
    // At the same ratio nothing is rendered anew: the record is not read.
    if (!image_.isNull()) Resize(logical_, dpr_, DrawingRecord());
}

QSize PixelCache::deviceSizeOf(QSize logical) const {
    const QSize kept = logical.boundedTo(maximum_);
    return QSize(std::max(1, static_cast<int>(std::ceil(kept.width() * dpr_))),
                 std::max(1, static_cast<int>(std::ceil(kept.height() * dpr_))));
}

int PixelCache::tileColumns() const { return (image_.width() + kTileWidth - 1) / kTileWidth; }

QRect PixelCache::tileRect(std::size_t tile) const {
    const auto columns = static_cast<std::size_t>(tileColumns());
    const int column = static_cast<int>(tile % columns);
    const int row = static_cast<int>(tile / columns);
    return QRect(column * kTileWidth, row * kTileHeight, kTileWidth, kTileHeight) & image_.rect();
}

void PixelCache::Resize(QSize logicalSize, qreal devicePixelRatio, const DrawingRecord& record) {
    if (!std::isfinite(devicePixelRatio) || devicePixelRatio < kMinRatio ||
        devicePixelRatio > kMaxRatio) {
        devicePixelRatio = 1.0;
    }
    logical_ = logicalSize.expandedTo(QSize(1, 1));
    const bool newRatio = image_.isNull() || devicePixelRatio != dpr_;
    dpr_ = devicePixelRatio;
    const QSize limit = deviceSizeOf(maximum_);
    const QSize wanted =
        newRatio ? deviceSizeOf(logical_) : deviceSizeOf(logical_).expandedTo(image_.size());
    const QSize size = wanted.boundedTo(limit);
    if (!newRatio && size == image_.size()) return;

    QImage grown(size, QImage::Format_RGB32);
    if (grown.isNull()) return;  // no memory for it: the old picture stays
    grown.fill(background_);
    grown.setDevicePixelRatio(dpr_);
    const QImage old = std::exchange(image_, std::move(grown));
    const int oldColumns = (old.width() + kTileWidth - 1) / kTileWidth;
    const std::vector<std::uint64_t> oldRows = std::exchange(inkedRows_, {});
    const int tileRows = (image_.height() + kTileHeight - 1) / kTileHeight;
    inkedRows_.assign(static_cast<std::size_t>(tileColumns()) * tileRows, 0);
    if (newRatio) {
        pictureChanged();
        // Every primitive again, at its place under the scale and client area it was drawn in.
        record.ForEach([this](const Primitive& p, const DrawingFrame& f) { Draw(p, f); });
        return;
    }
    // The same pixels at the same places, as far as both pictures reach, and the same rows of
    // the tiles drawn on.
    const int rows = std::min(size.height(), old.height());
    const auto bytes = static_cast<std::size_t>(std::min(size.width(), old.width())) * 4;
    for (int row = 0; row < rows; ++row) {
        std::memcpy(image_.scanLine(row), old.constScanLine(row), bytes);
    }
    const int columns = std::min(oldColumns, tileColumns());
    for (int top = 0; top < rows; top += kTileHeight) {
        const int height = std::min(kTileHeight, rows - top);
        const std::uint64_t kept =
            height == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << height) - 1;
        const int tileRow = top / kTileHeight;
        for (int column = 0; column < columns; ++column) {
            inkedRows_[static_cast<std::size_t>(tileRow * tileColumns() + column)] =
                oldRows[static_cast<std::size_t>(tileRow * oldColumns + column)] & kept;
        }
    }
    pictureChanged();
}

void PixelCache::pictureChanged() {
    changed_.Reset(image_.size());
    changed_.AddAll();
    dropShown();
    shownRows_.assign(inkedRows_.size(), 0);
}

void PixelCache::dropShown() {
    std::fill(shownRows_.begin(), shownRows_.end(), 0);
    shownTiles_.clear();
    std::vector<QRgb>().swap(shownPixels_);
}

bool PixelCache::ensurePicture() {
    if (!image_.isNull()) return true;
    QImage picture(deviceSizeOf(logical_), QImage::Format_RGB32);
    if (picture.isNull()) return false;
    picture.fill(background_);
    picture.setDevicePixelRatio(dpr_);
    image_ = std::move(picture);
    const int tileRows = (image_.height() + kTileHeight - 1) / kTileHeight;
    inkedRows_.assign(static_cast<std::size_t>(tileColumns()) * tileRows, 0);
    pictureChanged();
    return true;
}

void PixelCache::SetBackground(const QColor& colour, const DrawingRecord& record) {
    background_ = colour;
    if (image_.isNull()) return;
    image_.fill(background_);
    std::fill(inkedRows_.begin(), inkedRows_.end(), 0);
    dropShown();
    changed_.AddAll();
    record.ForEach([this](const Primitive& p, const DrawingFrame& f) { Draw(p, f); });
}

void PixelCache::Release() {
    image_ = QImage();
    std::vector<std::uint64_t>().swap(inkedRows_);
    dropShown();
    std::vector<std::uint64_t>().swap(shownRows_);
    changed_.Reset(QSize());
}

int PixelCache::dotSide(int penWidth) const {
    // No dot needs to be wider than the picture: a wider pen covers it all the same, and its
    // size stays far inside the range of int.
    const double limit = 2.0 * std::max(image_.width(), image_.height()) + 2.0;
    return static_cast<int>(std::min(DotSide(penWidth, dpr_), limit));
}

void PixelCache::span(int row, int x0, int x1, QRgb rgb) {
    QRgb* const pixels = rowOf(image_, row);
    const auto firstTile = static_cast<std::size_t>(row / kTileHeight * tileColumns());
    const std::uint64_t bit = std::uint64_t{1} << (row % kTileHeight);
    // Drawn over itself (an axis drawn again, a dot of the same colour), nothing changes: tile
    // by tile, only where a pixel takes another colour.
    for (int from = x0; from < x1;) {
        const int column = from / kTileWidth;
        const int to = std::min(x1, (column + 1) * kTileWidth);
        const std::size_t tile = firstTile + static_cast<std::size_t>(column);
        inkedRows_[tile] |= bit;
        // A row kept as shown is compared as a whole when the changes are taken.
        if ((shownRows_[tile] & bit) == 0 &&
            std::any_of(pixels + from, pixels + to, [rgb](QRgb pixel) { return pixel != rgb; }))
            changed_.Add(from, row, to, row + 1);
        from = to;
    }
    std::fill(pixels + x0, pixels + x1, rgb);
}

// The dot's square: the pixels whose centres it covers.
void PixelCache::dot(double dx, double dy, int penWidth, QRgb rgb) {
    const double half = dotSide(penWidth) / 2.0;
    const auto [firstRow, endRow] = PixelsWithin(dy - half, dy + half);
    const auto [from, to] = PixelsWithin(dx - half, dx + half);
    const int top = static_cast<int>(std::clamp(firstRow, 0.0, double(image_.height())));
    const int bottom = static_cast<int>(std::clamp(endRow, 0.0, double(image_.height())));
    const int x0 = static_cast<int>(std::clamp(from, 0.0, double(image_.width())));
    const int x1 = static_cast<int>(std::clamp(to, 0.0, double(image_.width())));
    if (x0 >= x1) return;
    for (int row = top; row < bottom; ++row) span(row, x0, x1, rgb);
}

// The dot's square swept from one end to the other: each row gets the pixels whose centres lie
// inside the swept shape.
void PixelCache::line(double ax, double ay, double bx, double by, int penWidth, QRgb rgb) {
    const double half = dotSide(penWidth) / 2.0;
    const double w = image_.width(), h = image_.height();
    const auto [firstRow, endRow] = PixelsWithin(std::min(ay, by) - half, std::max(ay, by) + half);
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
        const auto [from, to] = PixelsWithin(std::min(xa, xb) - half, std::max(xa, xb) + half);
        const int x0 = static_cast<int>(std::clamp(from, 0.0, w));
        const int x1 = static_cast<int>(std::clamp(to, 0.0, w));
        if (x0 < x1) span(row, x0, x1, rgb);
    }
}

void PixelCache::Draw(const Primitive& p, const DrawingFrame& frame) {
    const DeviceMapping mapping = DeviceMapping::Of(frame, dpr_);
    double ax = 0, ay = 0;
    if (!mapping.ToDevice(p.x1, p.y1, ax, ay)) return;
    if (p.kind == Primitive::Kind::Point) {
        if (ensurePicture()) dot(ax, ay, p.penWidth, p.colour.rgb());
        return;
    }
    double bx = 0, by = 0;
    if (!mapping.ToDevice(p.x2, p.y2, bx, by) || !ensurePicture()) return;
    line(ax, ay, bx, by, p.penWidth, p.colour.rgb());
}

void PixelCache::Erase() {
    if (image_.isNull()) return;
    const QRgb background = background_.rgb();
    for (std::size_t tile = 0; tile < inkedRows_.size(); ++tile) {
        const std::uint64_t rows = std::exchange(inkedRows_[tile], 0);
        if (rows == 0) continue;
        const QRect area = tileRect(tile);
        // The rows of ink are kept as shown, while there is room; a tile kept already by an
        // earlier erase keeps what it had.
        const auto room = kMaxShownPixels - std::min(kMaxShownPixels, shownPixels_.size());
        if (shownRows_[tile] == 0 &&
            static_cast<std::size_t>(std::popcount(rows)) * kTileWidth <= room) {
            shownRows_[tile] = rows;
            shownTiles_.push_back({tile, shownPixels_.size()});
            for (std::uint64_t r = rows; r != 0; r &= r - 1) {
                const QRgb* pixels = constRowOf(image_, area.top() + std::countr_zero(r));
                shownPixels_.insert(shownPixels_.end(), pixels + area.left(),
                                    pixels + area.left() + area.width());
                shownPixels_.resize(shownPixels_.size() + kTileWidth - area.width());
            }
        }
        // What changed is the box of the pixels that held ink, outside the rows kept.
        int left = area.right() + 1, right = area.left(), top = area.bottom() + 1, bottom = top;
        for (std::uint64_t inked = rows; inked != 0; inked &= inked - 1) {
            const int r = std::countr_zero(inked);
            const int row = area.top() + r;
            if (row > area.bottom()) break;
            const bool kept = (shownRows_[tile] >> r & 1U) != 0;
            QRgb* const pixels = rowOf(image_, row);
            for (int x = area.left(); x <= area.right(); ++x) {
                if (pixels[x] == background) continue;
                pixels[x] = background;
                if (kept) continue;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                if (top > area.bottom()) top = row;
                bottom = row + 1;
            }
        }
        if (left < right) changed_.Add(left, top, right, bottom);
    }
}

void PixelCache::compareShown() {
    for (const ShownTile& shown : shownTiles_) {
        const QRect area = tileRect(shown.tile);
        const QRgb* before = shownPixels_.data() + shown.shownAt;
        int left = area.right() + 1, right = area.left(), top = area.bottom() + 1, bottom = top;
        for (std::uint64_t rows = std::exchange(shownRows_[shown.tile], 0); rows != 0;
             rows &= rows - 1, before += kTileWidth) {
            const int row = area.top() + std::countr_zero(rows);
            const QRgb* const pixels = constRowOf(image_, row);
            for (int x = area.left(); x <= area.right(); ++x) {
                if (pixels[x] == before[x - area.left()]) continue;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                if (top > area.bottom()) top = row;
                bottom = row + 1;
            }
        }
        if (left < right) changed_.Add(left, top, right, bottom);
    }
    shownTiles_.clear();
    shownPixels_.clear();
}

QRegion PixelCache::TakeChangedRegion() {
    compareShown();
    QRegion region = changed_.Region();
    changed_.Clear();
    return region;
}

QRegion PixelCache::InkedRegion() const {
    ChangedTiles inked;
    inked.Reset(image_.size());
    for (std::size_t tile = 0; tile < inkedRows_.size(); ++tile) {
        if (inkedRows_[tile] == 0) continue;
        const QRect area = tileRect(tile);
        inked.Add(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    }
    return inked.Region();
}

QImage PixelCache::Snapshot() const {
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
