#pragma once

// A small formula setter: pieces of formula laid out from the metrics of the fonts on the device
// they are painted on, in that device's logical pixels.

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <map>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;

namespace documents::typeset {

// A laid-out piece, drawn from the left end of its baseline; y grows downwards. top and bottom
// are the extent of its ink (top negative above the baseline).
class Piece {
public:
    double width = 0;
    double top = 0;
    double bottom = 0;

    void AddGlyphs(const QFont& font, const QString& text, QPointF origin, const QRectF& ink,
                   double advance);
    // A filled shape (a rule, a brace), its ink taken from its bounds.
    void AddShape(const QPainterPath& shape);
    // Puts another piece after this one, gap pixels further, baselines shifted by dy.
    void Append(const Piece& next, double gap = 0, double dy = 0);
    // Puts another piece with its baseline origin at (x, y) of this one.
    void Place(const Piece& other, QPointF at);

    void Draw(QPainter& painter, QPointF origin) const;

private:
    struct Glyphs {
        QFont font;
        QString text;
        QPointF origin;
    };
    void Include(const QRectF& ink);

    std::vector<Glyphs> glyphs_;
    QPainterPath shapes_;
    bool empty_ = true;
};

// The fonts and spacing of formulas set at one size on one device.
class Setter {
public:
    Setter(const QPaintDevice* device, double pointSize);

    double Em() const { return em_; }

    Piece Italic(const QString& text) const;   // variables and Greek letters
    Piece Upright(const QString& text) const;  // function names, digits, parentheses
    // A relation or binary sign with its spacing on both sides.
    Piece Operator(const QString& sign) const;
    // base with a small upright index below right.
    Piece Subscript(const Piece& base, const QString& index) const;
    // Numerator over denominator on a short bar at the maths axis.
    Piece Fraction(const Piece& numerator, const Piece& denominator) const;
    // Parentheses grown to the height of the piece they enclose.
    Piece Fenced(const Piece& inner) const;
    // A bar over the piece.
    Piece OverBar(const Piece& inner) const;
    // The rows aligned on their left ends, one under the other, under a tall left brace; the
    // baseline is the middle row's.
    Piece BracedRows(const std::vector<Piece>& rows) const;

    // Joins the pieces with the given gaps in em (gaps[i] before pieces[i + 1]).
    Piece Row(const std::vector<Piece>& pieces, const std::vector<double>& gaps = {}) const;

    static constexpr double kThin = 1.0 / 6;       // after a function name, between factors
    static constexpr double kRelation = 5.0 / 18;  // on either side of = and +

private:
    Piece Glyphs(const QFont& font, const QString& text) const;

    const QPaintDevice* device_;
    // The pieces of text already set, by font and text: formulas repeat their letters and signs.
    mutable std::map<std::pair<const QFont*, QString>, Piece> set_;
    QFont italic_;
    QFont upright_;
    QFont index_;
    double em_ = 0;
    double axis_ = 0;
    double rule_ = 0;
};

// A Liberation font at a size in points, unhinted so that advances do not depend on the device.
QFont DocumentFont(const QString& family, double pointSize, bool italic = false);

}  // namespace documents::typeset
