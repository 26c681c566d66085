#pragma once

#include <QRegion>
#include <QSize>
#include <cstdint>
#include <utility>
#include <vector>

namespace forms {

// Which parts of a picture have changed, kept as a grid of tiles: adding a rectangle marks
// the tiles it touches. A window repaints and sends to the screen only the tiles that changed,
// however the drawing is spread (a figure's outline touches few of the tiles of its bounding box).
class ChangedTiles {
public:
    // Each row of tiles is a band of the region, with a rectangle for every run of tiles, which
    // the window system copies one by one: larger tiles copy more pixels, smaller ones more
    // rectangles. Taller than wide, they halve the bands across a figure's steep sides, where
    // the tiles of consecutive rows are changed anyway; measured best at 32 x 64.
    static constexpr int kTileWidth = 32;
    static constexpr int kTileHeight = 64;

    // No tile changed, for a picture of that size in pixels.
    void Reset(QSize pictureSize);
    // The pixels [x0, x1) x [y0, y1), clipped to the picture.
    void Add(int x0, int y0, int x1, int y1);
    void AddAll();
    void Add(const ChangedTiles& other);
    void Clear();
    bool IsEmpty() const { return count_ == 0; }

    // The columns [first, last) of the runs of changed tiles in the row of tiles that holds the
    // row of pixels y, clipped to the picture.
    std::vector<std::pair<int, int>> Runs(int y) const;

    // Calls visit(column, row) for each changed tile.
    template <class Visit>
    void ForEachTile(Visit&& visit) const {
        if (count_ == 0) return;
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                if (tiles_[static_cast<std::size_t>(row) * columns_ + column] != 0)
                    visit(column, row);
            }
        }
    }

    // The changed tiles as a region of the picture's pixels, clipped to the picture.
    QRegion Region() const;

private:
    QSize size_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> tiles_;
    int count_ = 0;
};

}  // namespace forms
