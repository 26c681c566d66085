#include "surface.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace forms {

namespace {
// A row not drawn on: any span merged into it replaces it.
constexpr std::pair<int, int> kNoInk{std::numeric_limits<int>::max(), 0};
}  // namespace

bool NarrowToSingle(double value, float& out) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(value);
    return std::isfinite(out);
}

RasterSurface::RasterSurface() = default;

void RasterSurface::Resize(QSize logicalSize, qreal devicePixelRatio) {
    logical_ = logicalSize.expandedTo(QSize(1, 1));
    const QSize device = (QSizeF(logical_) * devicePixelRatio).toSize();
    if (!image_.isNull() && devicePixelRatio == dpr_ && image_.width() >= device.width() &&
        image_.height() >= device.height()) {
        return;
    }
    QImage grown(
        image_.isNull() || devicePixelRatio != dpr_ ? device : device.expandedTo(image_.size()),
        QImage::Format_RGB32);
    grown.fill(background_);
    if (!image_.isNull() && devicePixelRatio == dpr_) {
        QPainter p(&grown);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        image_.setDevicePixelRatio(1.0);
        p.drawImage(0, 0, image_);
    }
    if (image_.isNull() || devicePixelRatio != dpr_) inked_.clear();
    inked_.resize(static_cast<std::size_t>(grown.height()), kNoInk);
    dpr_ = devicePixelRatio;
    image_ = std::move(grown);
    resetChanges();
    image_.setDevicePixelRatio(dpr_);
}

void RasterSurface::SetBackground(const QColor& colour) {
    background_ = colour;
    if (!image_.isNull()) image_.fill(background_);
    std::fill(inked_.begin(), inked_.end(), kNoInk);
    inkedTiles_.Clear();
    changed_.AddAll();
}

void RasterSurface::SetScale(double width, double height) {
    float w = 0, h = 0;
    if (NarrowToSingle(width, w) && NarrowToSingle(height, h) && w != 0 && h != 0) {
        scaleWidth_ = w;
        scaleHeight_ = h;
    }
}

void RasterSurface::PenWidth(int pixels) { penWidth_ = pixels < 1 ? 1 : pixels; }

bool RasterSurface::toDevice(float x, float y, double& dx, double& dy) const {
    dx = static_cast<double>(x) * logical_.width() * dpr_ / scaleWidth_;
    dy = static_cast<double>(y) * logical_.height() * dpr_ / scaleHeight_;
    return std::isfinite(dx) && std::isfinite(dy);
}

void RasterSurface::dot(double dx, double dy, QRgb rgb) {
    const int size = std::max(1, static_cast<int>(std::lround(penWidth_ * dpr_)));
    const double half = size / 2.0;
    // Far outside the picture: nothing to draw, and no conversion to int that could overflow.
    if (dx < -size || dy < -size || dx > image_.width() + size || dy > image_.height() + size) {
        return;
    }
    const int left = static_cast<int>(std::floor(dx - half + 0.5));
    const int top = static_cast<int>(std::floor(dy - half + 0.5));
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + size, image_.width());
    const int y0 = std::max(top, 0);
    const int y1 = std::min(top + size, image_.height());
    markInked(x0, y0, x1, y1);
    bool changed = false;
    for (int row = y0; row < y1; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(row));
        for (int col = x0; col < x1; ++col) {
            changed = changed || line[col] != rgb;
            line[col] = rgb;
        }
    }
    if (changed) changed_.Add(x0, y0, x1, y1);
}

void RasterSurface::PlotPoint(double x, double y) { PlotPoint(x, y, Qt::black); }

void RasterSurface::PlotPoint(double x, double y, const QColor& colour) {
    float fx = 0, fy = 0;
    if (!NarrowToSingle(x, fx) || !NarrowToSingle(y, fy)) return;
    if (recording_) {
        recorded_.push_back({Primitive::Kind::Point, fx, fy, 0, 0, colour, penWidth_});
    }
    double dx = 0, dy = 0;
    if (image_.isNull() || !toDevice(fx, fy, dx, dy)) return;
    dot(dx, dy, colour.rgb());
}

void RasterSurface::DrawLine(double x1, double y1, double x2, double y2) {
    float a = 0, b = 0, c = 0, d = 0;
    if (!NarrowToSingle(x1, a) || !NarrowToSingle(y1, b) || !NarrowToSingle(x2, c) ||
        !NarrowToSingle(y2, d)) {
        return;
    }
    if (recording_) recorded_.push_back({Primitive::Kind::Line, a, b, c, d, Qt::black, penWidth_});
    double ax = 0, ay = 0, cx = 0, cy = 0;
    if (image_.isNull() || !toDevice(a, b, ax, ay) || !toDevice(c, d, cx, cy)) return;
    // The line, its pen and its caps lie within its end points' box grown by the pen's width.
    const double margin = penWidth_ * dpr_ + 2.0;
    const auto column = [this](double x) {
        return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(image_.width())));
    };
    const auto row = [this](double y) {
        return static_cast<int>(std::clamp(y, 0.0, static_cast<double>(image_.height())));
    };
    const int left = column(std::min(ax, cx) - margin), top = row(std::min(ay, cy) - margin);
    const int right = column(std::max(ax, cx) + margin), bottom = row(std::max(ay, cy) + margin);
    markInked(left, top, right, bottom);
    const QImage before = pictureBeforeLine(QRect(left, top, right - left, bottom - top));
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, penWidth_, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(ax / dpr_, ay / dpr_), QPointF(cx / dpr_, cy / dpr_));
    p.end();
    noteLineChanges(QRect(left, top, right - left, bottom - top), before);
}

void RasterSurface::markInked(int x0, int y0, int x1, int y1) {
    inkedTiles_.Add(x0, y0, x1, y1);
    for (int row = y0; row < y1; ++row) {
        auto& [first, last] = inked_[static_cast<std::size_t>(row)];
        first = std::min(first, x0);
        last = std::max(last, x1);
    }
}

void RasterSurface::ClearSurface() {
    if (recording_) recorded_.push_back({Primitive::Kind::Clear, 0, 0, 0, 0, background_, 0});
    if (image_.isNull()) return;
    // Each span is copied from a row of background, which the library copies at full speed.
    const QRgb rgb = background_.rgb();
    const auto width = static_cast<std::size_t>(image_.width());
    if (blankRow_.size() != width || blankRow_.front() != rgb) blankRow_.assign(width, rgb);
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    // Within a row's span, only the tiles drawn on since the last clear can hold ink.
    int tileRow = -1;
    std::vector<std::pair<int, int>> inkedRuns;
    for (int row = 0; row < image_.height(); ++row) {
        auto& [first, last] = inked_[static_cast<std::size_t>(row)];
        if (first >= last) continue;
        if (row / ChangedTiles::kTileHeight != tileRow) {
            tileRow = row / ChangedTiles::kTileHeight;
            inkedRuns = inkedTiles_.Runs(row);
        }
        auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
        for (const auto& [runFirst, runLast] : inkedRuns) {
            const int from = std::max(first, runFirst);
            const int to = std::min(last, runLast);
            if (from >= to) continue;
            std::memcpy(line + from, blankRow_.data() + from,
                        static_cast<std::size_t>(to - from) * sizeof(QRgb));
        }
        first = kNoInk.first;
        last = kNoInk.second;
    }
    noteClear();
}

QImage RasterSurface::Snapshot() const {
    if (image_.isNull()) return {};
    const QSize device = (QSizeF(logical_) * dpr_).toSize();
    QImage cut = image_.copy(QRect(QPoint(0, 0), device));
    cut.setDevicePixelRatio(dpr_);
    return cut;
}

void RasterSurface::resetChanges() {
    changed_.Reset(image_.size());
    changed_.AddAll();
    // The picture kept its drawing where it was: so do the tiles drawn on.
    inkedTiles_.Reset(image_.size());
    for (int row = 0; row < static_cast<int>(inked_.size()); ++row) {
        const auto& [first, last] = inked_[static_cast<std::size_t>(row)];
        if (first < last) inkedTiles_.Add(first, row, last, row + 1);
    }
}

QImage RasterSurface::pictureBeforeLine(const QRect& box) const {
    // A line along an axis covers a thin box, cheap to compare; a long slanting one is taken as
    // changing all of its box.
    const qint64 area = static_cast<qint64>(box.width()) * box.height();
    if (box.isEmpty() || area * 8 > static_cast<qint64>(image_.width()) * image_.height())
        return {};
    return image_.copy(box);
}

void RasterSurface::noteLineChanges(const QRect& box, const QImage& before) {
    if (box.isEmpty()) return;
    if (before.isNull()) {
        changed_.Add(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
        return;
    }
    // Tile by tile: the tiles where the line only went over itself have not changed.
    constexpr int tileWidth = ChangedTiles::kTileWidth, tileHeight = ChangedTiles::kTileHeight;
    for (int y0 = box.top() - box.top() % tileHeight; y0 <= box.bottom(); y0 += tileHeight) {
        const int top = std::max(y0, box.top());
        const int bottom = std::min(y0 + tileHeight, box.bottom() + 1);
        for (int x0 = box.left() - box.left() % tileWidth; x0 <= box.right(); x0 += tileWidth) {
            const int left = std::max(x0, box.left());
            const int right = std::min(x0 + tileWidth, box.right() + 1);
            const auto bytes = static_cast<std::size_t>(right - left) * sizeof(QRgb);
            for (int y = top; y < bottom; ++y) {
                const uchar* now = image_.constScanLine(y) + left * sizeof(QRgb);
                const uchar* was =
                    before.constScanLine(y - box.top()) + (left - box.left()) * sizeof(QRgb);
                if (std::memcmp(now, was, bytes) != 0) {
                    changed_.Add(left, top, right, bottom);
                    break;
                }
            }
        }
    }
}

void RasterSurface::noteClear() {
    // Only what was drawn since the last clear can differ from the background.
    changed_.Add(inkedTiles_);
    inkedTiles_.Clear();
}

QRegion RasterSurface::TakeChangedRegion() {
    QRegion region = changed_.Region();
    changed_.Clear();
    return region;
}

void RasterSurface::SetRecording(bool on) {
    recording_ = on;
    if (!on) recorded_.clear();
}

}  // namespace forms
