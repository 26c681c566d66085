#include "documents.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "typeset.h"

namespace documents {

namespace {

using typeset::Piece;
using typeset::Setter;

const QColor kInk(0, 0, 0);
const QColor kRed(255, 0, 0);

QFont BodyFont(double pointSize) {
    // Liberation Mono stands in for Courier New, size for size and character for character.
    return typeset::DocumentFont(QStringLiteral("Liberation Mono"), pointSize);
}

struct Run {
    QString text;
    bool red = false;
};

// Splits a shown line, which begins at offset from of the paragraph's text, into black and red
// runs.
std::vector<Run> Runs(const Paragraph& paragraph, const QString& line, qsizetype from) {
    std::vector<Run> runs;
    qsizetype at = 0;
    for (const Emphasis& e : paragraph.emphasis) {
        const qsizetype start = std::clamp(e.start - from, at, line.size());
        const qsizetype end = std::clamp(e.start + e.length - from, start, line.size());
        if (start > at) runs.push_back({line.mid(at, start - at), false});
        if (end > start) runs.push_back({line.mid(start, end - start), true});
        at = end;
    }
    if (at < line.size()) runs.push_back({line.mid(at), false});
    return runs;
}

// Paints a text paragraph whose first line's top is at y; returns the top of the next one.
double PaintText(QPainter& painter, const Paragraph& paragraph, double left, double y) {
    const QFont font = BodyFont(paragraph.pointSize);
    const QFontMetricsF metrics(font, painter.device());
    painter.setFont(font);
    const QStringList lines = ShownLines(paragraph);
    qsizetype from = 0;
    for (const QString& line : lines) {
        double x = left;
        const std::vector<Run> runs = Runs(paragraph, line, from);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            painter.setPen(runs[i].red ? kRed : kInk);
            painter.drawText(QPointF(x, y + metrics.ascent()), runs[i].text);
            // Only a run that another follows on the line needs its width.
            if (i + 1 < runs.size()) x += metrics.horizontalAdvance(runs[i].text);
        }
        from += line.size();
        y += metrics.lineSpacing();
    }
    painter.setPen(kInk);
    return y;
}

// The rolling condition and its solution for β1, five blanks apart.
Piece RollingCondition(const Setter& s, double fiveBlanks) {
    const double juxtaposed = Setter::kThin / 2;
    const Piece beta = s.Italic(QStringLiteral("β"));
    const Piece beta1 = s.Subscript(beta, QStringLiteral("1"));
    Piece line = s.Row({s.Italic(QStringLiteral("r")), beta1, s.Operator(QStringLiteral("=")),
                        s.Italic(QStringLiteral("R")), beta},
                       {juxtaposed, 0, 0, juxtaposed});
    const Piece solved = s.Row(
        {beta1, s.Operator(QStringLiteral("=")),
         s.Fenced(s.Fraction(s.Italic(QStringLiteral("R")), s.Italic(QStringLiteral("r")))), beta},
        {0, 0, juxtaposed});
    line.Append(solved, fiveBlanks);
    return line;
}

// The three coordinates of the traced point: OX times its direction cosines.
Piece Coordinates(const Setter& s) {
    const double thin = Setter::kThin;
    const Piece beta = s.Italic(QStringLiteral("β"));
    const Piece beta1 = s.Subscript(beta, QStringLiteral("1"));
    const Piece plus = s.Operator(QStringLiteral("+"));
    auto left = [&](const QString& index) {
        return s.Row(
            {s.OverBar(s.Italic(QStringLiteral("OX"))), s.Upright(QStringLiteral("cos")),
             s.Subscript(s.Italic(QStringLiteral("ε")), index), s.Operator(QStringLiteral("="))},
            {thin, thin, 0});
    };
    auto term = [&](const QString& radius, const QString& function, const Piece& angle) {
        return s.Row({s.Italic(radius), s.Upright(function), angle}, {thin, thin});
    };
    const QString R = QStringLiteral("R"), r = QStringLiteral("r");
    const QString cos = QStringLiteral("cos"), sin = QStringLiteral("sin");
    return s.BracedRows({
        s.Row({left(QStringLiteral("1")), term(R, cos, beta), plus, term(r, cos, beta1)}),
        s.Row({left(QStringLiteral("2")), term(R, sin, beta), plus, term(r, sin, beta1)}),
        s.Row({left(QStringLiteral("3")), s.Italic(r), s.Upright(QStringLiteral("(")),
               s.Upright(QStringLiteral("1")), plus, s.Upright(cos), beta1,
               s.Upright(QStringLiteral(")"))},
              {0, thin, 0, 0, 0, thin, 0}),
    });
}

// Paints a line of formulas set among 12-point body text; returns the top of the next line.
double PaintFormulas(QPainter& painter, const Setter& setter, const Paragraph& paragraph,
                     double left, double y) {
    const QFontMetricsF body(BodyFont(12), painter.device());
    const Piece piece = paragraph.kind == Paragraph::Kind::RollingCondition
                            ? RollingCondition(setter, 5 * body.horizontalAdvance(QLatin1Char(' ')))
                            : Coordinates(setter);
    const double pad = setter.Em() / 6;
    const double ascent = std::max(body.ascent(), pad - piece.top);
    const double descent = std::max(body.descent(), piece.bottom + pad);
    painter.setPen(kInk);
    piece.Draw(painter, QPointF(left, y + ascent));
    return y + ascent + descent;
}

}  // namespace

void Paint(Document document, QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (!device) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double left = LeftIndentPoints(document) * device->logicalDpiX() / 72.0;
    double y = 0;
    // One setter for all the formulas: it sets each piece of text once.
    std::optional<Setter> setter;
    for (const Paragraph& paragraph : Paragraphs(document)) {
        if (paragraph.kind == Paragraph::Kind::Text) {
            y = PaintText(painter, paragraph, left, y);
            continue;
        }
        if (!setter) setter.emplace(device, 12);
        y = PaintFormulas(painter, *setter, paragraph, left, y);
    }
    painter.restore();
}

QString AccessibleText(Document document) {
    QStringList parts;
    for (const Paragraph& paragraph : Paragraphs(document))
        if (!paragraph.IsBlank())
            parts << (paragraph.spoken.isEmpty() ? paragraph.text : paragraph.spoken);
    return parts.join(QLatin1Char('\n'));
}

}  // namespace documents
