#include "pixel_cache.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace forms {

namespace {

// A blank picture of that many device pixels. On Linux its memory is mapped for it alone and
// given back to the system when it goes: from the heap, the picture a window lets go of when it
// grows (a 3840 x 2160 one is just below the size the C library maps on its own) stayed with the
// program, and Form4 resized far beyond the display held 32.7 MB more instead of 1.3 MB.
QImage newPicture(QSize size) {
#ifdef __linux__
    struct Mapping {
        void* memory;
        std::size_t bytes;
    };
    const auto bytesPerLine = static_cast<qsizetype>(std::max(0, size.width())) * 4;
    const std::size_t bytes = static_cast<std::size_t>(std::max(0, size.height())) *
                              static_cast<std::size_t>(bytesPerLine);
    if (bytes >= (std::size_t{1} << 20)) {
        void* memory =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return {};
        auto* mapping = new Mapping{memory, bytes};
        QImage picture(
            static_cast<uchar*>(memory), size.width(), size.height(), bytesPerLine,
            QImage::Format_RGB32,
            [](void* info) {
                auto* m = static_cast<Mapping*>(info);
                munmap(m->memory, m->bytes);
                delete m;
            },
            mapping);
        if (picture.isNull()) {
            munmap(memory, bytes);
            delete mapping;
        }
        return picture;
    }
#endif
    return QImage(size, QImage::Format_RGB32);
}

// Device pixel ratios the cache accepts; others are taken as 1.
constexpr qreal kMinRatio = 1.0 / 8.0;
constexpr qreal kMaxRatio = 8.0;

constexpr int kTileWidth = ChangedTiles::kTileWidth;
constexpr int kTileHeight = ChangedTiles::kTileHeight;

QRgb* rowOf(QImage& image, int row) { return reinterpret_cast<QRgb*>(image.scanLine(row)); }
const QRgb* constRowOf(const QImage& image, int row) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(row));
}

// The columns [from, to) of a tile, as bits of its columns.
std::uint32_t columnsOf(int from, int to) {
    constexpr int kBits = 32;
    from = std::clamp(from, 0, kBits);
    to = std::clamp(to, 0, kBits);
    if (from >= to) return 0;
    const std::uint32_t upTo = to == kBits ? ~std::uint32_t{0} : (std::uint32_t{1} << to) - 1;
    return upTo & ~((std::uint32_t{1} << from) - 1);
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

void PixelCache::pictureTaken() {
    // The picture is never shared: its pixels stay where they are until it goes.
    pixels_ = image_.isNull() ? nullptr : reinterpret_cast<QRgb*>(image_.bits());
    stride_ = image_.isNull() ? 0 : image_.bytesPerLine() / 4;
    size_ = image_.size();
    columns_ = (size_.width() + kTileWidth - 1) / kTileWidth;
}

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

    QImage grown = newPicture(size);
    if (grown.isNull()) return;  // no memory for it: the old picture stays
    grown.setDevicePixelRatio(dpr_);
    const QImage old = std::exchange(image_, std::move(grown));
    pictureTaken();
    const int oldColumns = (old.width() + kTileWidth - 1) / kTileWidth;
    const std::vector<std::uint64_t> oldRows = std::exchange(inkedRows_, {});
    const std::vector<std::uint32_t> oldInkedColumns = std::exchange(inkedColumns_, {});
    const std::vector<std::uint8_t> oldFilled = std::exchange(filled_, {});
    resetInk();
    if (newRatio) {
        pictureChanged();
        // Every primitive again, at its place under the scale and client area it was drawn in.
        record.ForEach([this](const Primitive& p, const DrawingFrame& f) { Draw(p, f); });
        return;
    }
    // The same pixels at the same places, as far as both pictures reach, and the same ink: tile
    // by tile, the tiles at the same place filled.
    const int rows = std::min(size.height(), old.height());
    const int columns = std::min(oldColumns, tileColumns());
    const QRect both = old.rect() & image_.rect();
    for (int top = 0; top < rows; top += kTileHeight) {
        const int height = std::min(kTileHeight, rows - top);
        const std::uint64_t kept =
            height == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << height) - 1;
        const int tileRow = top / kTileHeight;
        for (int column = 0; column < columns; ++column) {
            const auto from = static_cast<std::size_t>(tileRow * oldColumns + column);
            const auto to = static_cast<std::size_t>(tileRow * tileColumns() + column);
            if (oldFilled[from] == 0) continue;
            fillTile(to);
            const QRect area = tileRect(to) & both;
            const auto bytes = static_cast<std::size_t>(area.width()) * 4;
            for (int row = area.top(); row <= area.bottom(); ++row) {
                std::memcpy(pixelRow(row) + area.left(), constRowOf(old, row) + area.left(), bytes);
            }
            inkedRows_[to] = oldRows[from] & kept;
            const std::uint32_t inside = columnsOf(0, size.width() - column * kTileWidth);
            for (std::uint64_t inked = inkedRows_[to]; inked != 0; inked &= inked - 1) {
                const int row = std::countr_zero(inked);
                inkedColumns_[rowEntry(to, row)] = oldInkedColumns[rowEntry(from, row)] & inside;
            }
        }
    }
    pictureChanged();
}

void PixelCache::resetInk() {
    const auto tiles = static_cast<std::size_t>(tileColumns()) *
                       static_cast<std::size_t>((image_.height() + kTileHeight - 1) / kTileHeight);
    inkedRows_.assign(tiles, 0);
    inkedColumns_.assign(tiles * kTileHeight, 0);
    filled_.assign(tiles, 0);
}

void PixelCache::fillTile(std::size_t tile) {
    filled_[tile] = 1;
    const QRect area = tileRect(tile);
    const QRgb background = background_.rgb();
    for (int row = area.top(); row <= area.bottom(); ++row) {
        QRgb* const pixels = pixelRow(row) + area.left();
        std::fill(pixels, pixels + area.width(), background);
    }
}

void PixelCache::pictureChanged() {
    changed_.Reset(image_.size());
    changed_.AddAll();
    dropShown();
    shownRows_.assign(inkedRows_.size(), 0);
    shownColumns_.assign(inkedColumns_.size(), 0);
}

void PixelCache::dropShown() {
    for (const std::size_t tile : shownTiles_) {
        shownRows_[tile] = 0;
        std::fill_n(shownColumns_.begin() + static_cast<std::ptrdiff_t>(rowEntry(tile, 0)),
                    kTileHeight, 0);
    }
    shownTiles_.clear();
    shownPixels_.clear();
}

bool PixelCache::ensurePicture() {
    if (!image_.isNull()) return true;
    QImage picture = newPicture(deviceSizeOf(logical_));
    if (picture.isNull()) return false;
    picture.setDevicePixelRatio(dpr_);
    image_ = std::move(picture);
    pictureTaken();
    resetInk();
    pictureChanged();
    return true;
}

void PixelCache::SetBackground(const QColor& colour, const DrawingRecord& record) {
    background_ = colour;
    if (image_.isNull()) return;
    std::fill(inkedRows_.begin(), inkedRows_.end(), 0);
    std::fill(inkedColumns_.begin(), inkedColumns_.end(), 0);
    std::fill(filled_.begin(), filled_.end(), 0);
    dropShown();
    changed_.AddAll();
    record.ForEach([this](const Primitive& p, const DrawingFrame& f) { Draw(p, f); });
}

void PixelCache::Release() {
    image_ = QImage();
    pictureTaken();
    shownTiles_.clear();
    std::vector<ShownPixel>().swap(shownPixels_);
    std::vector<std::uint64_t>().swap(inkedRows_);
    std::vector<std::uint32_t>().swap(inkedColumns_);
    std::vector<std::uint8_t>().swap(filled_);
    std::vector<std::uint64_t>().swap(shownRows_);
    std::vector<std::uint32_t>().swap(shownColumns_);
    changed_.Reset(QSize());
}

void PixelCache::span(int row, int x0, int x1, QRgb rgb) {
    QRgb* const pixels = pixelRow(row);
    const auto firstTile = static_cast<std::size_t>(row / kTileHeight * tileColumns());
    const std::uint64_t bit = std::uint64_t{1} << (row % kTileHeight);
    // Drawn over itself (an axis drawn again, a dot of the same colour), nothing changes: tile
    // by tile, only where a pixel takes another colour. A pixel kept as shown is compared when
    // the changes are taken.
    for (int from = x0; from < x1;) {
        const int column = from / kTileWidth;
        const int left = column * kTileWidth;
        const int to = std::min(x1, left + kTileWidth);
        const std::size_t tile = firstTile + static_cast<std::size_t>(column);
        if (filled_[tile] == 0) fillTile(tile);
        const std::size_t entry = rowEntry(tile, row);
        inkedRows_[tile] |= bit;
        inkedColumns_[entry] |= columnsOf(from - left, to - left);
        const std::uint32_t shown = (shownRows_[tile] & bit) != 0 ? shownColumns_[entry] : 0;
        for (int x = from; x < to; ++x) {
            if (pixels[x] == rgb || (shown >> (x - left) & 1U) != 0) continue;
            changed_.Add(x, row, to, row + 1);
            break;
        }
        from = to;
    }
    std::fill(pixels + x0, pixels + x1, rgb);
}

// The dot's square: the pixels whose centres it covers.
void PixelCache::dot(double dx, double dy, int penWidth, QRgb rgb) {
    const double half = DotSide(penWidth, dpr_) / 2.0;
    const auto [firstRow, endRow] = PixelsWithin(dy - half, dy + half);
    const auto [from, to] = PixelsWithin(dx - half, dx + half);
    const int top = static_cast<int>(std::clamp(firstRow, 0.0, double(size_.height())));
    const int bottom = static_cast<int>(std::clamp(endRow, 0.0, double(size_.height())));
    const int x0 = static_cast<int>(std::clamp(from, 0.0, double(size_.width())));
    const int x1 = static_cast<int>(std::clamp(to, 0.0, double(size_.width())));
    if (x0 >= x1) return;
    for (int row = top; row < bottom; ++row) span(row, x0, x1, rgb);
}

// The dot's square swept from one end to the other: each row gets the pixels whose centres lie
// inside the swept shape.
void PixelCache::line(double ax, double ay, double bx, double by, int penWidth, QRgb rgb) {
    const double half = DotSide(penWidth, dpr_) / 2.0;
    const double w = size_.width(), h = size_.height();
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

const DeviceMapping& PixelCache::mappingOf(const DrawingFrame& frame) {
    if (!(frame == mappedFrame_) || dpr_ != mappedRatio_) {
        mapping_ = DeviceMapping::Of(frame, dpr_);
        mappedFrame_ = frame;
        mappedRatio_ = dpr_;
    }
    return mapping_;
}

void PixelCache::Draw(const Primitive& p, const DrawingFrame& frame) {
    if (p.kind == Primitive::Kind::Point) {
        DrawPoint(p.x1, p.y1, p.penWidth, p.colour.rgb(), frame);
        return;
    }
    const DeviceMapping& mapping = mappingOf(frame);
    double ax = 0, ay = 0, bx = 0, by = 0;
    if (!mapping.ToDevice(p.x1, p.y1, ax, ay) || !mapping.ToDevice(p.x2, p.y2, bx, by) ||
        !ensurePicture()) {
        return;
    }
    line(ax, ay, bx, by, p.penWidth, p.colour.rgb());
}

void PixelCache::DrawPoint(float x, float y, int penWidth, QRgb rgb, const DrawingFrame& frame) {
    double dx = 0, dy = 0;
    if (!mappingOf(frame).ToDevice(x, y, dx, dy) || !ensurePicture()) return;
    dot(dx, dy, penWidth, rgb);
}

void PixelCache::Erase() {
    if (image_.isNull()) return;
    const QRgb background = background_.rgb();
    for (std::size_t tile = 0; tile < inkedRows_.size(); ++tile) {
        const std::uint64_t rows = std::exchange(inkedRows_[tile], 0);
        if (rows == 0) continue;
        const QRect area = tileRect(tile);
        // The ink is kept as shown while there is room, unless an earlier erase kept the tile's:
        // then what is shown is what that one kept.
        const bool keep = shownRows_[tile] == 0 && shownPixels_.size() < kMaxShownPixels;
        if (keep) shownTiles_.push_back(tile);
        // Otherwise what changed is the box of the pixels that held ink.
        int left = area.right() + 1, right = area.left(), top = area.bottom() + 1, bottom = top;
        for (std::uint64_t inked = rows; inked != 0; inked &= inked - 1) {
            const int r = std::countr_zero(inked);
            const int row = area.top() + r;
            const std::size_t entry = rowEntry(tile, r);
            const std::uint32_t columns = std::exchange(inkedColumns_[entry], 0);
            QRgb* const pixels = pixelRow(row);
            if (keep) {
                shownRows_[tile] |= std::uint64_t{1} << r;
                shownColumns_[entry] = columns;
            }
            for (std::uint32_t held = columns; held != 0; held &= held - 1) {
                const int x = area.left() + std::countr_zero(held);
                if (keep) shownPixels_.push_back({x, row, pixels[x]});
                if (pixels[x] == background) continue;
                pixels[x] = background;
                if (keep) continue;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, row);
                bottom = row + 1;
            }
        }
        if (left < right) changed_.Add(left, top, right, bottom);
    }
}

void PixelCache::compareShown() {
    for (const ShownPixel& shown : shownPixels_) {
        if (pixelRow(shown.y)[shown.x] != shown.was)
            changed_.Add(shown.x, shown.y, shown.x + 1, shown.y + 1);
    }
    dropShown();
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

void PixelCache::copyFilledTiles(QImage& into) const {
    into.fill(background_);
    if (image_.isNull()) return;
    const QRect both = into.rect() & image_.rect();
    for (std::size_t tile = 0; tile < filled_.size(); ++tile) {
        if (filled_[tile] == 0) continue;
        const QRect area = tileRect(tile) & both;
        if (area.isEmpty()) continue;
        const auto bytes = static_cast<std::size_t>(area.width()) * 4;
        for (int row = area.top(); row <= area.bottom(); ++row) {
            std::memcpy(rowOf(into, row) + area.left(), constRowOf(image_, row) + area.left(),
                        bytes);
        }
    }
    into.setDevicePixelRatio(dpr_);
}

QImage PixelCache::Whole() const {
    if (image_.isNull()) return {};
    QImage whole(image_.size(), QImage::Format_RGB32);
    if (whole.isNull()) return {};
    copyFilledTiles(whole);
    return whole;
}

QImage PixelCache::Snapshot() const {
    QImage cut(deviceSizeOf(logical_), QImage::Format_RGB32);
    if (cut.isNull()) return {};
    copyFilledTiles(cut);
    return cut;
}

void PixelCache::Paint(QPainter& painter, const QRegion& region) const {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // In the picture's pixels: copied one to one where the painter's pixels are the picture's
    // (a window at the picture's ratio), with no rounding of a scaled copy.
    painter.setWorldTransform(QTransform::fromScale(1.0 / dpr_, 1.0 / dpr_), true);
    const QRect picture = image_.rect();
    for (const QRect& logical : region) {
        const QRect area = QRectF(logical.x() * dpr_, logical.y() * dpr_, logical.width() * dpr_,
                                  logical.height() * dpr_)
                               .toAlignedRect();
        // Clipped to one rectangle, the picture is copied row by row; under the whole region
        // each row would be cut into spans against it first.
        painter.setClipRect(area);
        for (const QRect& rest : QRegion(area).subtracted(picture)) {
            painter.fillRect(rest, background_);
        }
        const QRect kept = area & picture;
        if (kept.isEmpty()) continue;
        const auto isFilled = [this](std::size_t firstOfBand, int x) {
            return filled_[firstOfBand + static_cast<std::size_t>(x / kTileWidth)] != 0;
        };
        // Most often every tile under the rectangle is filled (what changed holds ink): one
        // copy. Otherwise band by band of tiles, the runs of filled tiles copied and the others
        // filled.
        bool allFilled = true;
        for (int band = kept.top() / kTileHeight; allFilled && band <= kept.bottom() / kTileHeight;
             ++band) {
            const std::size_t firstOfBand =
                static_cast<std::size_t>(band) * static_cast<std::size_t>(tileColumns());
            for (int x = kept.left(); allFilled && x <= kept.right(); x += kTileWidth) {
                allFilled = isFilled(firstOfBand, x);
            }
            allFilled = allFilled && isFilled(firstOfBand, kept.right());
        }
        if (allFilled) {
            painter.drawImage(QRectF(kept), image_, QRectF(kept));
            continue;
        }
        for (int top = kept.top(); top <= kept.bottom();) {
            const int bottom = std::min(kept.bottom(), (top / kTileHeight + 1) * kTileHeight - 1);
            const std::size_t firstOfBand = static_cast<std::size_t>(top / kTileHeight) *
                                            static_cast<std::size_t>(tileColumns());
            for (int left = kept.left(); left <= kept.right();) {
                const bool filled = isFilled(firstOfBand, left);
                int right = std::min(kept.right(), (left / kTileWidth + 1) * kTileWidth - 1);
                while (right < kept.right() && isFilled(firstOfBand, right + 1) == filled) {
                    right = std::min(kept.right(), right + kTileWidth);
                }
                const QRect run(QPoint(left, top), QPoint(right, bottom));
                if (filled) {
                    painter.drawImage(QRectF(run), image_, QRectF(run));
                } else {
                    painter.fillRect(run, background_);
                }
                left = right + 1;
            }
            top = bottom + 1;
        }
    }
    painter.restore();
}

}  // namespace forms
