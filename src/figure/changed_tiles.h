#pragma once

#include <QRegion>
#include <QSize>
#include <cstdint>
#include <vector>

namespace forms {

// Which parts of a picture have changed, kept as a grid of tiles: each tile keeps the box of
// what changed in it. A window repaints and sends to the screen only that, however the drawing
// is spread (a figure's outline touches few of the tiles of its bounding box, and few of the
// pixels of those).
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

    // Calls visit(column, row) for each changed tile.
    template <class Visit>
    void ForEachTile(Visit&& visit) const {
        if (count_ == 0) return;
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                if (!tiles_[static_cast<std::size_t>(row) * columns_ + column].IsEmpty())
                    visit(column, row);
            }
        }
    }

    // What changed, as a region of the picture's pixels: in each row of tiles, a rectangle for
    // each run of changed tiles, from where the first one changed to where the last one did,
    // and as high as the rows changed in any of them.
    QRegion Region() const;

private:
    // The box [left, right) x [top, bottom) of a tile that changed, in the tile's pixels.
    struct Box {
        std::uint8_t left = kTileWidth, right = 0, top = kTileHeight, bottom = 0;
        bool IsEmpty() const { return left >= right; }
    };
    static_assert(kTileWidth <= 255 && kTileHeight <= 255, "a box's sides are bytes");

    QSize size_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Box> tiles_;
    int count_ = 0;
};

}  // namespace forms
