/*
 * Keeps one bounding box of changed pixels per tile of a picture and turns the boxes into a
 * repaint region. Reset lays out the grid and must come before changes are added; the Add calls
 * only ever grow boxes until Clear or Reset empties them. A running count of changed tiles lets
 * empty sets be skipped without scanning the grid.
 */
#include "changed_tiles.h"

#include <QRect>
#include <algorithm>

namespace forms {

void ChangedTiles::Reset(QSize pictureSize) {
    size_ = pictureSize;
    // Rounds up so a partly filled last tile still counts: a width of 100 gives (100 + 31) / 32 =
    // 4 columns.
    columns_ = (std::max(0, size_.width()) + kTileWidth - 1) / kTileWidth;
    rows_ = (std::max(0, size_.height()) + kTileHeight - 1) / kTileHeight;
    tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), Box{});
    count_ = 0;
}

void ChangedTiles::Add(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, size_.width());
    y1 = std::min(y1, size_.height());
    if (x0 >= x1 || y0 >= y1) return;
    // The right edge is exclusive, so x1 = 64 ends in column 1 and leaves column 2 untouched.
    const int lastColumn = (x1 - 1) / kTileWidth;
    const int lastRow = (y1 - 1) / kTileHeight;
    for (int row = y0 / kTileHeight; row <= lastRow; ++row) {
        const int top = row * kTileHeight;
        const auto boxTop = static_cast<std::uint8_t>(std::max(y0 - top, 0));
        const auto boxBottom = static_cast<std::uint8_t>(std::min(y1 - top, kTileHeight));
        Box* tile = &tiles_[static_cast<std::size_t>(row) * columns_];
        for (int column = x0 / kTileWidth; column <= lastColumn; ++column) {
            const int left = column * kTileWidth;
            Box& box = tile[column];
            // Counts the tile on its first change only, so this has to run before the box grows.
            // For x from 30 to 70, tiles 0, 1 and 2 get [30, 32), [0, 32) and [0, 6).
            count_ += box.IsEmpty();
            box.left = std::min(box.left, static_cast<std::uint8_t>(std::max(x0 - left, 0)));
            box.right =
                std::max(box.right, static_cast<std::uint8_t>(std::min(x1 - left, kTileWidth)));
            box.top = std::min(box.top, boxTop);
            box.bottom = std::max(box.bottom, boxBottom);
        }
    }
}

void ChangedTiles::AddAll() {
    // Tiles at the right and bottom edges may reach past the picture here; Region cuts them back
    // to its size.
    std::fill(tiles_.begin(), tiles_.end(), Box{0, kTileWidth, 0, kTileHeight});
    count_ = static_cast<int>(tiles_.size());
}

void ChangedTiles::Add(const ChangedTiles& other) {
    if (other.tiles_.size() != tiles_.size()) {
        // Boxes of grids with different tile counts cannot be paired, so any change in the other
        // marks everything.
        if (!other.IsEmpty()) AddAll();
        return;
    }
    if (other.IsEmpty()) return;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const Box& theirs = other.tiles_[i];
        if (theirs.IsEmpty()) continue;
        Box& box = tiles_[i];
        count_ += box.IsEmpty();
        box.left = std::min(box.left, theirs.left);
        box.right = std::max(box.right, theirs.right);
        box.top = std::min(box.top, theirs.top);
        box.bottom = std::max(box.bottom, theirs.bottom);
    }
}

void ChangedTiles::Clear() {
    if (count_ == 0) return;
    std::fill(tiles_.begin(), tiles_.end(), Box{});
    count_ = 0;
}

QRegion ChangedTiles::Region() const {
    if (count_ == 0) return {};
    // Each row of tiles gives one band of rectangles, all as high, in the order
    // QRegion::setRects() takes.
    std::vector<QRect> rects;
    for (int row = 0; row < rows_; ++row) {
        const Box* tile = &tiles_[static_cast<std::size_t>(row) * columns_];
        int top = kTileHeight, bottom = 0;
        for (int column = 0; column < columns_; ++column) {
            if (tile[column].IsEmpty()) continue;
            top = std::min(top, int{tile[column].top});
            bottom = std::max(bottom, int{tile[column].bottom});
        }
        // A row without changes keeps top at 64 and bottom at 0.
        if (top >= bottom) continue;
        for (int column = 0; column < columns_;) {
            if (tile[column].IsEmpty()) {
                ++column;
                continue;
            }
            const int left = column * kTileWidth + tile[column].left;
            while (column + 1 < columns_ && !tile[column + 1].IsEmpty()) ++column;
            // The column now stands on the run's last tile, whose right side ends the rectangle.
            const int right = std::min(column * kTileWidth + tile[column].right, size_.width());
            const int y = row * kTileHeight + top;
            rects.emplace_back(left, y, right - left,
                               std::min(row * kTileHeight + bottom, size_.height()) - y);
            ++column;
        }
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

}  // namespace forms
