/*
 * Packs drawn primitives into one stream of 32-bit words. Each add first lets style() write
 * whatever changed in frame, kind, colour or pen, then appends the bare coordinates. ForEach reads
 * the words back in order, carrying the last frame and style forward. Coordinates must be finite,
 * or they would read as tags.
 */
#include "record.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace forms {

namespace {
std::uint32_t bitsOf(float value) {
    std::uint32_t w = 0;
    std::memcpy(&w, &value, sizeof w);
    return w;
}
}  // namespace

// The record.

void DrawingRecord::push(float value) { words_.push_back(bitsOf(value)); }

void DrawingRecord::style(const DrawingFrame& frame, Op kind, QRgb colour, int penWidth) {
    // The first dot after a clear takes 5 frame words, 2 style words and 2 coordinates, 36 bytes;
    // a second one alike takes 8.
    if (!framed_ || !(frame == frame_)) {
        words_.push_back(tag(kFrame, 0));
        push(frame.scaleWidth);
        push(frame.scaleHeight);
        words_.push_back(static_cast<std::uint32_t>(frame.logicalSize.width()));
        words_.push_back(static_cast<std::uint32_t>(frame.logicalSize.height()));
        frame_ = frame;
        framed_ = true;
    }
    // The pen shares its word with the operation, so a wider value would spill into the
    // operation's bits.
    const int pen = std::clamp(penWidth, 1, kMaxPenWidth);
    if (!styled_ || kind != kind_ || colour != colour_ || pen != pen_) {
        words_.push_back(tag(kind, static_cast<std::uint32_t>(pen)));
        // A colour can have the bit pattern of a tag; the reader takes it by its place after the
        // tag.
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
    // count_ is the number of primitives recorded before this caption.
    captions_.push_back({text, colour, count_});
}

void DrawingRecord::Clear() {
    // The memory goes too: after an erase the record is as small as a new one.
    std::vector<std::uint32_t>().swap(words_);
    captions_.clear();
    count_ = 0;
    // With both flags down the next primitive writes its frame and style again, which the emptied
    // stream no longer holds.
    styled_ = false;
    framed_ = false;
}

std::vector<Primitive> DrawingRecord::Primitives() const {
    std::vector<Primitive> all;
    all.reserve(count_);
    ForEach([&](const Primitive& p, const DrawingFrame&) { all.push_back(p); });
    return all;
}

}  // namespace forms
