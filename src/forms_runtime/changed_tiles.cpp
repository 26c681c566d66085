/*
 * Marks rectangles of pixels in a grid of one byte per tile, and reads the marks back as pixel
 * spans or as a QRegion. The count of marked tiles is kept in step with the grid by every change,
 * since the emptiness test and the early returns rely on it. Until Reset gives a size, clipping
 * discards every rectangle.
 */
#include "changed_tiles.h"

#include <QRect>
#include <algorithm>

namespace forms {

void ChangedTiles::Reset(QSize pictureSize) {
    size_ = pictureSize;
    // Rounded up, so a partial tile at the edge counts: a width of 100 gives 131 / 32 = 4 columns.
    columns_ = (std::max(0, size_.width()) + kTileWidth - 1) / kTileWidth;
    rows_ = (std::max(0, size_.height()) + kTileHeight - 1) / kTileHeight;
    tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
    count_ = 0;
}

void ChangedTiles::Add(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, size_.width());
    y1 = std::min(y1, size_.height());
    if (x0 >= x1 || y0 >= y1) return;
    // x1 is exclusive: 64 ends in column 1, not 2.
    const int lastColumn = (x1 - 1) / kTileWidth;
    const int lastRow = (y1 - 1) / kTileHeight;
    for (int row = y0 / kTileHeight; row <= lastRow; ++row) {
        std::uint8_t* tile = &tiles_[static_cast<std::size_t>(row) * columns_];
        for (int column = x0 / kTileWidth; column <= lastColumn; ++column) {
            // Counted before marking, so a tile already marked is not counted twice.
            count_ += tile[column] == 0;
            tile[column] = 1;
        }
    }
}

void ChangedTiles::AddAll() {
    std::fill(tiles_.begin(), tiles_.end(), 1);
    count_ = static_cast<int>(tiles_.size());
}

void ChangedTiles::Add(const ChangedTiles& other) {
    // Tiles of unequal grids do not correspond, so any change marks everything.
    if (other.tiles_.size() != tiles_.size()) {
        if (!other.IsEmpty()) AddAll();
        return;
    }
    if (other.IsEmpty()) return;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        count_ += tiles_[i] == 0 && other.tiles_[i] != 0;
        tiles_[i] |= other.tiles_[i];
    }
}

void ChangedTiles::Clear() {
    if (count_ == 0) return;
    std::fill(tiles_.begin(), tiles_.end(), 0);
    count_ = 0;
}

std::vector<std::pair<int, int>> ChangedTiles::Runs(int y) const {
    std::vector<std::pair<int, int>> runs;
    const int row = y / kTileHeight;
    // y itself is tested, as -1 / 64 is 0 and would pass for the first row.
    if (count_ == 0 || y < 0 || y >= size_.height()) return runs;
    const std::uint8_t* tile = &tiles_[static_cast<std::size_t>(row) * columns_];
    for (int column = 0; column < columns_;) {
        if (tile[column] == 0) {
            ++column;
            continue;
        }
        const int first = column;
        while (column < columns_ && tile[column] != 0) ++column;
        // In a picture 100 wide, columns 2 and 3 give [64, 100), not [64, 128).
        runs.emplace_back(first * kTileWidth, std::min(column * kTileWidth, size_.width()));
    }
    return runs;
}

QRegion ChangedTiles::Region() const {
    if (count_ == 0) return {};
    // Each row of tiles gives one band of rectangles, a rectangle for each run of changed tiles:
    // the order QRegion::setRects() takes.
    std::vector<QRect> rects;
    for (int row = 0; row < rows_; ++row) {
        const int top = row * kTileHeight;
        const int height = std::min(kTileHeight, size_.height() - top);
        // Runs are separated by unchanged tiles, so rectangles in a band never touch, as
        // setRects() requires.
        for (const auto& [left, right] : Runs(top))
            rects.emplace_back(left, top, right - left, height);
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

}  // namespace forms
