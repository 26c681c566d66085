#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <cstdint>
#include <cstring>
#include <vector>

#include "figure/device_mapping.h"
#include "figure/surface.h"

namespace forms {

// One thing drawn, as the record gives it back: user coordinates as narrowed to single precision.
struct Primitive {
    enum class Kind { Point, Line };
    Kind kind = Kind::Point;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a point uses x1, y1
    QColor colour;
    int penWidth = 1;
};

// What was drawn on a surface since it was last erased, in the order it was drawn, and the
// captions given with it. It is compact: a dot takes 8 bytes and a line 16; a change of kind, pen
// width or colour adds 8 bytes and a change of scale or client area 20, so a figure of dots in
// one colour costs 8 bytes a dot.
class DrawingRecord {
public:
    void AddPoint(const DrawingFrame& frame, float x, float y, QRgb colour, int penWidth);
    void AddLine(const DrawingFrame& frame, float x1, float y1, float x2, float y2, QRgb colour,
                 int penWidth);
    void AddCaption(const QString& text, const QColor& colour);
    void Clear();

    bool Empty() const { return count_ == 0; }
    std::size_t Count() const { return count_; }
    // The bytes the primitives take.
    std::size_t Bytes() const { return words_.size() * sizeof(std::uint32_t); }
    const std::vector<Caption>& Captions() const { return captions_; }

    // Calls visit(const Primitive&, const DrawingFrame&) for each primitive in drawing order.
    template <class Visit>
    void ForEach(Visit&& visit) const;
    std::vector<Primitive> Primitives() const;

    // The largest pen width a record holds; wider pens are recorded at this width.
    static constexpr int kMaxPenWidth = (1 << 20) - 1;

private:
    enum Op : std::uint32_t { kPoints = 1, kLines = 2, kFrame = 3 };
    // A tag is a word with the bit pattern of a single-precision infinity or NaN, which no
    // recorded position has: the operation in bits 20 to 22, its operand below.
    static constexpr std::uint32_t kTagBits = 0x7F800000U;
    static bool isTag(std::uint32_t w) { return (w & kTagBits) == kTagBits; }
    static std::uint32_t tag(Op op, std::uint32_t operand) {
        return kTagBits | (static_cast<std::uint32_t>(op) << 20) | operand;
    }
    void style(const DrawingFrame& frame, Op kind, QRgb colour, int penWidth);
    void push(float value);

    std::vector<std::uint32_t> words_;
    std::vector<Caption> captions_;
    std::size_t count_ = 0;
    // What the words recorded last stand under, so that a tag is written only on a change.
    bool styled_ = false;
    Op kind_ = kPoints;
    QRgb colour_ = 0;
    int pen_ = 0;
    bool framed_ = false;
    DrawingFrame frame_;
};

template <class Visit>
void DrawingRecord::ForEach(Visit&& visit) const {
    auto asFloat = [](std::uint32_t w) {
        float f = 0;
        static_assert(sizeof f == sizeof w);
        std::memcpy(&f, &w, sizeof f);
        return f;
    };
    DrawingFrame frame;
    Primitive p;
    std::size_t i = 0;
    const std::size_t n = words_.size();
    while (i < n) {
        const std::uint32_t w = words_[i];
        if (isTag(w)) {
            const auto op = static_cast<Op>((w >> 20) & 7U);
            if (op == kFrame && i + 4 < n) {
                frame.scaleWidth = asFloat(words_[i + 1]);
                frame.scaleHeight = asFloat(words_[i + 2]);
                frame.logicalSize =
                    QSize(static_cast<int>(words_[i + 3]), static_cast<int>(words_[i + 4]));
                i += 5;
            } else if (i + 1 < n) {
                p.kind = op == kLines ? Primitive::Kind::Line : Primitive::Kind::Point;
                p.penWidth = static_cast<int>(w & 0xFFFFFU);
                p.colour = QColor::fromRgb(words_[i + 1]);
                i += 2;
            } else {
                break;
            }
            continue;
        }
        if (p.kind == Primitive::Kind::Point) {
            if (i + 1 >= n) break;
            p.x1 = asFloat(words_[i]);
            p.y1 = asFloat(words_[i + 1]);
            i += 2;
        } else {
            if (i + 3 >= n) break;
            p.x1 = asFloat(words_[i]);
            p.y1 = asFloat(words_[i + 1]);
            p.x2 = asFloat(words_[i + 2]);
            p.y2 = asFloat(words_[i + 3]);
            i += 4;
        }
        visit(static_cast<const Primitive&>(p), static_cast<const DrawingFrame&>(frame));
    }
}

}  // namespace forms
