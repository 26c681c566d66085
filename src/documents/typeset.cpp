/*
 * Builds formulas out of nested boxes: a piece gathers glyph runs and filled shapes around a
 * baseline origin and keeps its width and ink extent up to date as they are added. The setter
 * makes small pieces from text and combines them into rows, fractions, parentheses and braces,
 * reading the extents of the inner pieces to position the outer ones. A piece must therefore be
 * complete before it goes into another, which copies its contents. Nothing touches a painter until
 * the finished piece is drawn.
 */
#include "typeset.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace documents::typeset {

QFont DocumentFont(const QString& family, double pointSize, bool italic) {
    QFont font(family);
    // The hint guides the choice of a substitute when the family is not installed, so that
    // monospaced text falls back to a typewriter face.
    font.setStyleHint(family.contains(QLatin1String("Mono")) ? QFont::TypeWriter : QFont::Serif);
    font.setPointSizeF(pointSize);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void Piece::Include(const QRectF& ink) {
    if (ink.isNull()) return;
    // The first ink replaces the initial zeros instead of being merged with them. A bar lying from
    // -8 to -5 thus keeps bottom at -5, not at 0 on the baseline.
    if (empty_) {
        top = ink.top();
        bottom = ink.bottom();
        empty_ = false;
    } else {
        top = std::min(top, ink.top());
        bottom = std::max(bottom, ink.bottom());
    }
}

// The ink is given relative to the glyphs' own origin and moved here. Width follows the advance,
// not the ink, so that the next piece keeps the font's normal spacing.
void Piece::AddGlyphs(const QFont& font, const QString& text, QPointF origin, const QRectF& ink,
                      double advance) {
    glyphs_.push_back({font, text, origin});
    Include(ink.translated(origin));
    width = std::max(width, origin.x() + advance);
}

void Piece::AddShape(const QPainterPath& shape) {
    shapes_.addPath(shape);
    const QRectF bounds = shape.boundingRect();
    Include(bounds);
    width = std::max(width, bounds.right());
}

// The other piece must not be this one, because the loop adds to glyphs_ while it reads the
// other's.
void Piece::Place(const Piece& other, QPointF at) {
    for (const Glyphs& g : other.glyphs_) glyphs_.push_back({g.font, g.text, g.origin + at});
    shapes_.addPath(other.shapes_.translated(at));
    // Only the vertical extent matters here, so the rectangle's width of 1 is arbitrary; it keeps
    // ink of zero height from counting as null in Include.
    if (!other.empty_) Include(QRectF(0, other.top, 1, other.bottom - other.top).translated(at));
    width = std::max(width, at.x() + other.width);
}

// The gap counts from the width before the call: a piece 10 wide, given a gap of 2 and a next
// piece 5 wide, places it at 12 and becomes 17 wide. A positive dy lowers the next piece.
void Piece::Append(const Piece& next, double gap, double dy) {
    Place(next, QPointF(width + gap, dy));
}

// Text and shapes both take the painter's pen colour, which the caller sets beforehand. The
// painter is left with the font of the last glyph run.
void Piece::Draw(QPainter& painter, QPointF origin) const {
    for (const Glyphs& g : glyphs_) {
        painter.setFont(g.font);
        painter.drawText(origin + g.origin, g.text);
    }
    if (!shapes_.isEmpty()) painter.fillPath(shapes_.translated(origin), painter.pen().color());
}

// The device is kept as a pointer and measured against in later calls, so it must outlive the
// setter.
Setter::Setter(const QPaintDevice* device, double pointSize)
    : device_(device),
      italic_(DocumentFont(QStringLiteral("Liberation Serif"), pointSize, true)),
      upright_(DocumentFont(QStringLiteral("Liberation Serif"), pointSize)),
      // Indexes at 7 points in 12: a little over half size.
      index_(DocumentFont(QStringLiteral("Liberation Serif"), pointSize * 7 / 12)) {
    const QFontMetricsF metrics(upright_, device_);
    // At 12 points and 96 dots per inch the em is 16 pixels; the examples below use that size.
    em_ = pointSize * device_->logicalDpiY() / 72.0;
    // The maths axis runs through the middle of the equals sign, where fraction bars lie.
    axis_ = -metrics.tightBoundingRect(QStringLiteral("=")).center().y();
    rule_ = std::max(metrics.lineWidth(), em_ / 20);
}

// The key holds the font's address, not its value, so only the setter's own font members may be
// passed: a local font's address could later belong to a different font. The result is a copy,
// which callers can extend without changing the stored piece.
Piece Setter::Glyphs(const QFont& font, const QString& text) const {
    const auto known = set_.find({&font, text});
    if (known != set_.end()) return known->second;
    const QFontMetricsF metrics(font, device_);
    Piece piece;
    piece.AddGlyphs(font, text, QPointF(0, 0), metrics.tightBoundingRect(text),
                    metrics.horizontalAdvance(text));
    set_.emplace(std::make_pair(&font, text), piece);
    return piece;
}

Piece Setter::Italic(const QString& text) const { return Glyphs(italic_, text); }

Piece Setter::Upright(const QString& text) const { return Glyphs(upright_, text); }

Piece Setter::Operator(const QString& sign) const {
    Piece piece;
    // Appending to an empty piece puts the left space before the sign. The right space has no ink
    // and exists only as added width, about 4.4 pixels on either side.
    piece.Append(Upright(sign), kRelation * em_);
    piece.width += kRelation * em_;
    return piece;
}

Piece Setter::Subscript(const Piece& base, const QString& index) const {
    Piece piece = base;
    piece.Append(Glyphs(index_, index), em_ / 40, em_ / 4);
    return piece;
}

// The bar is centred on the axis, and the ink edges, not the baselines, keep the gap from it. With
// axis_ 5, rule_ 0.8 and gap 1.6 the bar spans -5.4 to -4.6; a numerator with bottom 0 gets its
// baseline at -7, and a denominator with top -10 gets its own at 7.
Piece Setter::Fraction(const Piece& numerator, const Piece& denominator) const {
    const double overhang = em_ / 12;
    const double gap = em_ / 10;
    const double barWidth = std::max(numerator.width, denominator.width) + 2 * overhang;
    Piece piece;
    QPainterPath bar;
    bar.addRect(QRectF(0, -axis_ - rule_ / 2, barWidth, rule_));
    piece.AddShape(bar);
    piece.Place(numerator, QPointF((barWidth - numerator.width) / 2,
                                   -axis_ - rule_ / 2 - gap - numerator.bottom));
    piece.Place(denominator, QPointF((barWidth - denominator.width) / 2,
                                     -axis_ + rule_ / 2 + gap - denominator.top));
    return piece;
}

Piece Setter::Fenced(const Piece& inner) const {
    const QString open = QStringLiteral("("), close = QStringLiteral(")");
    const QFontMetricsF base(upright_, device_);
    const double wanted = inner.bottom - inner.top + em_ / 10;
    // The font grows in proportion to the height wanted: ink 28.4 high plus 1.6 against a
    // parenthesis of 15 doubles it. The floor of 1 keeps parentheses around low pieces at normal
    // size.
    const double grow = std::max(1.0, wanted / base.tightBoundingRect(open).height());
    QFont font = upright_;
    font.setPointSizeF(upright_.pointSizeF() * grow);
    const QFontMetricsF metrics(font, device_);
    const QRectF openInk = metrics.tightBoundingRect(open);
    const QRectF closeInk = metrics.tightBoundingRect(close);
    // The parentheses stand centred on what they enclose.
    const double middle = (inner.top + inner.bottom) / 2;
    Piece piece;
    // Subtracting the ink's own centre turns the wanted middle into a baseline: with a centre at
    // -10 and a middle at -5, the baseline goes to 5. AddGlyphs is called directly because this
    // font is local and must not enter the cache in Glyphs.
    piece.AddGlyphs(font, open, QPointF(0, middle - openInk.center().y()), openInk,
                    metrics.horizontalAdvance(open));
    piece.Append(inner, em_ / 24);
    piece.AddGlyphs(font, close, QPointF(piece.width + em_ / 24, middle - closeInk.center().y()),
                    closeInk, metrics.horizontalAdvance(close));
    return piece;
}

Piece Setter::OverBar(const Piece& inner) const {
    // Italic letters lean to the right: so does the bar, a little.
    const double lean = em_ / 16;
    Piece piece;
    piece.Place(inner, QPointF(0, 0));
    QPainterPath bar;
    // The shift carries the bar's right end past the inner width, so the piece widens by the lean
    // and what follows clears the bar.
    bar.addRect(QRectF(lean, inner.top - em_ / 10 - rule_, inner.width, rule_));
    piece.AddShape(bar);
    return piece;
}

Piece Setter::BracedRows(const std::vector<Piece>& rows) const {
    const double pitch = 1.5 * em_;
    // Baselines are spread evenly about 0: three rows with a pitch of 24 lie at -24, 0 and 24.
    // With two rows they lie at -12 and 12, and the piece's baseline falls between them.
    const double firstBaseline = -pitch * (static_cast<double>(rows.size()) - 1) / 2;
    double top = 0, bottom = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double y = firstBaseline + pitch * static_cast<double>(i);
        top = std::min(top, y + rows[i].top);
        bottom = std::max(bottom, y + rows[i].bottom);
    }
    top -= em_ / 10;
    bottom += em_ / 10;

    // A left brace: a point at the middle on the left, two stems, the ends hooked to the right.
    const double width = em_ / 2;
    const double tip = 0, stem = width / 2, end = width;
    const double middle = (top + bottom) / 2;
    const double half = em_ / 18;    // half the stems' thickness
    const double hair = em_ / 40;    // thickness of the ends
    // Curve and hook each take a quarter em, so each half of the brace needs at least half an em
    // of height for its stem not to run backwards.
    const double curl = stem - tip;  // height of the curve into the point
    const double hook = end - stem;  // height of the hooked ends
    QPainterPath brace;
    // The outline goes down the left side from the top end, then back up the right side. Both
    // sides meet at the tip, which narrows the brace to a point there.
    brace.moveTo(end, top);
    brace.cubicTo(stem, top, stem - half, top + hook * 0.3, stem - half, top + hook);
    brace.lineTo(stem - half, middle - curl);
    brace.cubicTo(stem - half, middle - curl * 0.3, tip + curl * 0.3, middle, tip, middle);
    brace.cubicTo(tip + curl * 0.3, middle, stem - half, middle + curl * 0.3, stem - half,
                  middle + curl);
    brace.lineTo(stem - half, bottom - hook);
    brace.cubicTo(stem - half, bottom - hook * 0.3, stem, bottom, end, bottom);
    brace.lineTo(end, bottom - hair);
    brace.cubicTo(stem + half, bottom - hair, stem + half, bottom - hook * 0.3, stem + half,
                  bottom - hook);
    brace.lineTo(stem + half, middle + curl);
    brace.cubicTo(stem + half, middle + curl * 0.4, tip + curl * 0.8, middle, tip, middle);
    brace.cubicTo(tip + curl * 0.8, middle, stem + half, middle - curl * 0.4, stem + half,
                  middle - curl);
    brace.lineTo(stem + half, top + hook);
    brace.cubicTo(stem + half, top + hook * 0.3, stem + half, top + hair, end, top + hair);
    brace.closeSubpath();

    Piece piece;
    piece.AddShape(brace);
    const double left = width + em_ / 5;
    // These baselines must match those of the measuring loop above, or the brace would no longer
    // span the rows.
    for (std::size_t i = 0; i < rows.size(); ++i)
        piece.Place(rows[i], QPointF(left, firstBaseline + pitch * static_cast<double>(i)));
    return piece;
}

Piece Setter::Row(const std::vector<Piece>& pieces, const std::vector<double>& gaps) const {
    Piece row;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Testing i first keeps the unsigned i - 1 from wrapping round at the first piece. Missing
        // gaps count as 0 and surplus ones are ignored.
        const double gap = i > 0 && i - 1 < gaps.size() ? gaps[i - 1] * em_ : 0;
        row.Append(pieces[i], gap);
    }
    return row;
}

}  // namespace documents::typeset
