#include "picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QStringList>
#include <QSvgGenerator>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "forms_runtime/files.h"

namespace picture {

namespace {

// Sizes in points (1/72 inch).
constexpr qreal kPixelPoints = 72.0 / 96.0;  // a logical pixel, at 96 to the inch
constexpr qreal kFigureMargin = 12.0;        // around the figure
constexpr qreal kLegendGap = 12.0;           // between the figure and the legend
constexpr qreal kFontPoints = 10.0;
constexpr qreal kLineHeight = 14.0;
constexpr qreal kSampleWidth = 30.0;  // the sample of a curve's dots leading a line
constexpr qreal kSampleGap = 6.0;
constexpr qreal kMarkPoints = 2.6;  // a black-and-white mark, across
constexpr qreal kPaperMargin = 15.0 * 72.0 / 25.4;
constexpr int kLegendCurves = 20;
const char* const kFontFamily = "Liberation Sans";
const char* const kTitle = "Cicloide";

bool usable(const forms::DrawingFrame& f) {
    return f.logicalSize.width() > 0 && f.logicalSize.height() > 0 && f.scaleWidth != 0 &&
           f.scaleHeight != 0 && std::isfinite(f.scaleWidth) && std::isfinite(f.scaleHeight);
}

// A primitive's square or swept pen in logical pixels of its client area.
QPointF pixels(float x, float y, const forms::DrawingFrame& f) {
    double dx = 0, dy = 0;
    forms::DeviceMapping::Of(f, 1.0).ToDevice(x, y, dx, dy);
    return {dx, dy};
}

QRectF dotBox(const forms::Primitive& p, const forms::DrawingFrame& f) {
    const QPointF c = pixels(p.x1, p.y1, f);
    return forms::DotSquare(c.x(), c.y(), p.penWidth, 1.0);
}

// A pen's square of side 2 * half swept from a to b: the convex hull of its squares at both ends.
QPolygonF sweptSquare(const QPointF& a, const QPointF& b, qreal half) {
    const qreal h = half;
    std::vector<QPointF> pts;
    for (const QPointF& end : {a, b}) {
        pts.insert(pts.end(), {end + QPointF(-h, -h), end + QPointF(h, -h), end + QPointF(h, h),
                               end + QPointF(-h, h)});
    }
    std::sort(pts.begin(), pts.end(), [](const QPointF& l, const QPointF& r) {
        return l.x() < r.x() || (l.x() == r.x() && l.y() < r.y());
    });
    const auto cross = [](const QPointF& o, const QPointF& l, const QPointF& r) {
        return (l.x() - o.x()) * (r.y() - o.y()) - (l.y() - o.y()) * (r.x() - o.x());
    };
    std::vector<QPointF> hull(2 * pts.size());
    std::size_t k = 0;
    for (const QPointF& pt : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pt) <= 0) --k;
        hull[k++] = pt;
    }
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

QPolygonF sweptLine(const forms::Primitive& p, const forms::DrawingFrame& f) {
    return sweptSquare(pixels(p.x1, p.y1, f), pixels(p.x2, p.y2, f), p.penWidth / 2.0);
}

// What of a primitive the screen shows: its box, cut to its client area; empty when none.
QRectF shownBox(const forms::Primitive& p, const forms::DrawingFrame& f) {
    const QRectF box =
        p.kind == forms::Primitive::Kind::Point ? dotBox(p, f) : sweptLine(p, f).boundingRect();
    return box & QRectF(QPointF(0, 0), QSizeF(f.logicalSize));
}

// For each primitive in drawing order, the number of the figure it belongs to, from 0: the
// figure of the first caption given after it.
template <class Visit>
void forEachShown(const forms::DrawingRecord& record, Visit&& visit) {
    const auto& captions = record.Captions();
    std::size_t index = 0, figure = 0;
    record.ForEach([&](const forms::Primitive& p, const forms::DrawingFrame& f) {
        while (figure < captions.size() && captions[figure].recorded <= index) ++figure;
        ++index;
        if (!usable(f)) return;
        if (shownBox(p, f).isEmpty()) return;
        visit(p, f, figure);
    });
}

QFont legendFont() {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(kFontPoints);
    return font;
}

// A text's width in points at the legend's size, whatever device it goes to: measured on a font
// of 100 pixels and scaled.
qreal textPoints(const QString& text) {
    QFont font = legendFont();
    font.setPixelSize(100);
    return QFontMetricsF(font).horizontalAdvance(text) * kFontPoints / 100.0;
}

QSizeF legendSize(const QStringList& lines) {
    if (lines.isEmpty()) return {0, 0};
    qreal widest = 0;
    // With room for the hinting of small sizes, which widens a text a little.
    for (const QString& line : lines) widest = std::max(widest, textPoints(line) * 1.08 + 2.0);
    return {kSampleWidth + kSampleGap + widest, lines.size() * kLineHeight};
}

// The mark of a curve in black and white: dot, cross, ring, square, triangle, plus, diamond,
// filled triangle, in turn; a path in a square of side 2 about the origin.
struct Mark {
    QPainterPath path;
    bool filled;
};
const Mark& markOf(std::size_t figure) {
    static const std::array<Mark, 8> marks = [] {
        std::array<Mark, 8> m;
        m[0].path.addEllipse(QPointF(0, 0), 0.7, 0.7);
        m[0].filled = true;
        m[1].path.moveTo(-1, -1);
        m[1].path.lineTo(1, 1);
        m[1].path.moveTo(-1, 1);
        m[1].path.lineTo(1, -1);
        m[1].filled = false;
        m[2].path.addEllipse(QPointF(0, 0), 1, 1);
        m[2].filled = false;
        m[3].path.addRect(QRectF(-0.9, -0.9, 1.8, 1.8));
        m[3].filled = false;
        m[4].path.addPolygon(QPolygonF({{0, -1}, {1, 0.8}, {-1, 0.8}, {0, -1}}));
        m[4].filled = false;
        m[5].path.moveTo(0, -1);
        m[5].path.lineTo(0, 1);
        m[5].path.moveTo(-1, 0);
        m[5].path.lineTo(1, 0);
        m[5].filled = false;
        m[6].path.addPolygon(QPolygonF({{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}));
        m[6].filled = false;
        m[7].path.addPolygon(QPolygonF({{0, -1}, {1, 0.8}, {-1, 0.8}, {0, -1}}));
        m[7].filled = true;
        return m;
    }();
    return marks[figure % marks.size()];
}

// How a run of dots goes to the device: as rectangles, or for an SVG as one path of short strokes
// as wide as a dot is high, a third of the text of a rectangle each (for 2000 figures, 33 MB
// written in 0.75 s against 80 MB in 1.7 s).
enum class DotsAs { Rectangles, Strokes };

// What is drawn with one colour and mark, in a run: gathered, then painted at once.
class Runs {
public:
    Runs(QPainter& painter, Colours colours, DotsAs dotsAs)
        : painter_(painter), colours_(colours), dotsAs_(dotsAs) {
        path_.setFillRule(Qt::WindingFill);
    }
    ~Runs() { flush(); }

    // A dot, centred at c, of side `side`, in device units, of the given figure.
    void Dot(const QPointF& c, qreal side, QRgb rgb, std::size_t figure, qreal markSide) {
        const bool marked =
            colours_ == Colours::BlackAndWhite && qRed(rgb) + qGreen(rgb) + qBlue(rgb) != 0;
        const Key key{marked ? QRgb(0xff000000) : rgb, marked ? int(figure % 8) : -1,
                      marked ? markSide : side};
        if (!(key == key_)) {
            flush();
            key_ = key;
        }
        if (marked) {
            path_.addPath(markOf(figure).path *
                          QTransform(markSide / 2, 0, 0, markSide / 2, c.x(), c.y()));
        } else if (dotsAs_ == DotsAs::Strokes) {
            path_.moveTo(c.x() - side / 2, c.y());
            path_.lineTo(c.x() + side / 2, c.y());
        } else {
            rects_.push_back(QRectF(c.x() - side / 2, c.y() - side / 2, side, side));
        }
    }
    void Polygon(const QPolygonF& polygon, QRgb rgb) {
        flush();
        key_ = {};
        const QRgb colour = colours_ == Colours::BlackAndWhite ? QRgb(0xff000000) : rgb;
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(QColor::fromRgb(colour));
        painter_.drawPolygon(polygon);
    }

private:
    struct Key {
        QRgb rgb = 0;
        int mark = -2;
        qreal side = 0;
        bool operator==(const Key&) const = default;
    };
    void flush() {
        if (key_.mark == -2) return;
        const QColor colour = QColor::fromRgb(key_.rgb);
        if (key_.mark >= 0 && !markOf(static_cast<std::size_t>(key_.mark)).filled) {
            painter_.setPen(QPen(colour, key_.side / 6.0, Qt::SolidLine, Qt::FlatCap));
            painter_.setBrush(Qt::NoBrush);
            painter_.drawPath(path_);
        } else if (key_.mark >= 0) {
            painter_.setPen(Qt::NoPen);
            painter_.setBrush(colour);
            painter_.drawPath(path_);
        } else if (dotsAs_ == DotsAs::Strokes) {
            painter_.setPen(QPen(colour, key_.side, Qt::SolidLine, Qt::FlatCap));
            painter_.setBrush(Qt::NoBrush);
            painter_.drawPath(path_);
        } else if (!rects_.empty()) {
            painter_.setPen(Qt::NoPen);
            painter_.setBrush(colour);
            painter_.drawRects(rects_.data(), static_cast<int>(rects_.size()));
        }
        rects_.clear();
        path_ = QPainterPath();
        // Dots that overlap are all ink, not holes in one another.
        path_.setFillRule(Qt::WindingFill);
        key_ = {};
    }

    QPainter& painter_;
    Colours colours_;
    DotsAs dotsAs_;
    Key key_;
    std::vector<QRectF> rects_;
    QPainterPath path_;
};

}  // namespace

std::optional<Format> FormatOfFileName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) return Format::Png;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return Format::Jpeg;
    if (suffix == QLatin1String("svg")) return Format::Svg;
    if (suffix == QLatin1String("pdf")) return Format::Pdf;
    return std::nullopt;
}

QString SuffixOf(Format format) {
    switch (format) {
        case Format::Png:
            return QStringLiteral("png");
        case Format::Jpeg:
            return QStringLiteral("jpg");
        case Format::Svg:
            return QStringLiteral("svg");
        case Format::Pdf:
            return QStringLiteral("pdf");
    }
    return {};
}

SaveTarget TargetOf(const QString& typed, Format chosen) {
    QString name = typed;
    while (!name.isEmpty() && (name.back().isSpace() || name.back() == QLatin1Char('.'))) {
        name.chop(1);
    }
    if (const auto format = FormatOfFileName(name)) return {name, *format};
    return {name + QLatin1Char('.') + SuffixOf(chosen), chosen};
}

QRectF InkBox(const forms::DrawingRecord& record) {
    QRectF box;
    forEachShown(record, [&](const forms::Primitive& p, const forms::DrawingFrame& f, std::size_t) {
        box |= shownBox(p, f);
    });
    return box;
}

QStringList LegendLines(const forms::DrawingRecord& record) {
    QStringList lines;
    const auto& captions = record.Captions();
    for (std::size_t i = 0; i < captions.size() && i < kLegendCurves; ++i) {
        lines << captions[i].text;
    }
    const auto more = static_cast<qsizetype>(captions.size()) - kLegendCurves;
    if (more == 1) lines << QStringLiteral("... e un'altra curva");
    if (more > 1) lines << QStringLiteral("... e altre %1 curve").arg(more);
    return lines;
}

Layout LayOut(const forms::DrawingRecord& record, std::optional<QSizeF> area) {
    QRectF ink = InkBox(record);
    if (ink.isEmpty())
        ink =
            QRectF(ink.topLeft(), QSizeF(std::max(ink.width(), 1.0), std::max(ink.height(), 1.0)));
    const QSizeF legend = legendSize(LegendLines(record));
    const qreal gap = legend.isEmpty() ? 0.0 : kLegendGap;
    const qreal m2 = 2 * kFigureMargin;
    qreal scale = kPixelPoints;
    bool below = ink.width() >= ink.height();
    if (area) {
        const qreal belowScale =
            std::min((area->width() - m2) / ink.width(),
                     (area->height() - m2 - gap - legend.height()) / ink.height());
        const qreal besideScale =
            std::min((area->width() - m2 - gap - legend.width()) / ink.width(),
                     (area->height() - m2) / ink.height());
        below = belowScale >= besideScale;
        scale = std::max(below ? belowScale : besideScale, 1e-6);
    }
    Layout l;
    const QSizeF figure(ink.width() * scale + m2, ink.height() * scale + m2);
    l.size = below ? QSizeF(std::max(figure.width(), legend.width()),
                            figure.height() + gap + legend.height())
                   : QSizeF(figure.width() + gap + legend.width(),
                            std::max(figure.height(), legend.height()));
    const QPointF origin =
        area ? QPointF((area->width() - l.size.width()) / 2, (area->height() - l.size.height()) / 2)
             : QPointF(0, 0);
    l.figure = QRectF(origin + (below ? QPointF((l.size.width() - figure.width()) / 2, 0)
                                      : QPointF(0, (l.size.height() - figure.height()) / 2)),
                      figure);
    if (!legend.isEmpty()) {
        l.legend = QRectF(below ? QPointF(l.figure.left() + kFigureMargin, l.figure.bottom() + gap)
                                : QPointF(l.figure.right() + gap,
                                          origin.y() + (l.size.height() - legend.height()) / 2),
                          legend);
        if (below && l.legend.right() > origin.x() + l.size.width()) {
            l.legend.moveLeft(origin.x() + l.size.width() - legend.width());
        }
    }
    l.toPoints =
        QTransform::fromTranslate(-ink.left(), -ink.top()) * QTransform::fromScale(scale, scale) *
        QTransform::fromTranslate(l.figure.left() + kFigureMargin, l.figure.top() + kFigureMargin);
    // Dots grow and shrink with the figure, within reason: a figure shrunk onto a page keeps
    // visible dots, one blown up keeps them apart.
    l.markScale = std::clamp(scale / kPixelPoints, 0.6, 2.0);
    return l;
}

void Paint(QPainter& painter, const forms::DrawingRecord& record, const QRectF& area,
           Colours colours) {
    const qreal dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    const qreal unit = dpi / 72.0;  // device units in a point
    const Layout l = LayOut(record, area.size() / unit);
    const QTransform toArea =
        QTransform::fromScale(unit, unit) * QTransform::fromTranslate(area.left(), area.top());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.fillRect(area, Qt::white);

    // The figure.
    painter.save();
    painter.setClipRect(toArea.mapRect(l.figure), Qt::IntersectClip);
    const QTransform toDevice = l.toPoints * toArea;
    const qreal pixel = l.markScale * kPixelPoints * unit;  // a screen pixel's dot, in units
    const qreal mark = kMarkPoints * l.markScale * unit;
    const QPaintEngine* engine = painter.paintEngine();
    // (A PDF takes rectangles faster than strokes: 0.9 s against 1.6 s for 2000 figures.)
    const DotsAs dotsAs =
        engine && engine->type() == QPaintEngine::SVG ? DotsAs::Strokes : DotsAs::Rectangles;
    {
        Runs runs(painter, colours, dotsAs);
        forEachShown(record, [&](const forms::Primitive& p, const forms::DrawingFrame& f,
                                 std::size_t figure) {
            if (p.kind == forms::Primitive::Kind::Point) {
                runs.Dot(toDevice.map(pixels(p.x1, p.y1, f)), p.penWidth * pixel, p.colour.rgb(),
                         figure, mark);
            } else {
                // The pen's square, as large as a dot of its width, swept along the line.
                const QPolygonF outline =
                    sweptSquare(toDevice.map(pixels(p.x1, p.y1, f)),
                                toDevice.map(pixels(p.x2, p.y2, f)), p.penWidth * pixel / 2.0);
                runs.Polygon(outline, p.colour.rgb());
            }
        });
    }
    painter.restore();

    // The legend: a sample of each curve's dots, then its caption in black.
    const QStringList lines = LegendLines(record);
    if (!lines.isEmpty()) {
        QFont font = legendFont();
        // At a paper's resolution on pixels, text needs no smoothing, and the picture keeps to
        // the few colours a palette holds.
        if (engine && engine->type() == QPaintEngine::Raster && dpi >= 200) {
            font.setStyleStrategy(QFont::NoAntialias);
        }
        painter.setFont(font);
        const QFontMetricsF metrics(painter.font(), painter.device());
        const auto& captions = record.Captions();
        for (int i = 0; i < lines.size(); ++i) {
            const QRectF line(l.legend.left(), l.legend.top() + i * kLineHeight, l.legend.width(),
                              kLineHeight);
            const bool curve = i < kLegendCurves && i < static_cast<int>(captions.size());
            if (curve) {
                const QRgb rgb = captions[static_cast<std::size_t>(i)].colour.rgb();
                const auto sample = [&](int d) {
                    return QPointF(line.left() + 4 + d * 7.0, line.center().y());
                };
                if (colours == Colours::AsDrawn) {
                    // A grey rim, so that a light curve's sample shows on white.
                    Runs rims(painter, colours, dotsAs);
                    for (int d = 0; d < 4; ++d) {
                        rims.Dot(toArea.map(sample(d)), 2.8 * unit, qRgb(160, 160, 160), 0, 0);
                    }
                }
                Runs runs(painter, colours, dotsAs);
                for (int d = 0; d < 4; ++d) {
                    runs.Dot(toArea.map(sample(d)), 2.2 * unit, rgb, static_cast<std::size_t>(i),
                             kMarkPoints * 1.2 * unit);
                }
            }
            painter.setPen(Qt::black);
            const QPointF baseline(
                line.left() + kSampleWidth + kSampleGap,
                line.center().y() + (metrics.ascent() - metrics.descent()) / 2.0 / unit);
            painter.drawText(toArea.map(baseline), lines[i]);
        }
    }
    painter.restore();
}

QLocale PaperLocale() {
    const QLocale current;
    if (current != QLocale::system()) return current;
    for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty()) return QLocale(name);
    }
    return QLocale::c();
}

QPageLayout PaperFor(const forms::DrawingRecord& record, const QLocale& locale) {
    // Where the regional format writes on Letter paper.
    static const QLocale::Territory letter[] = {
        QLocale::UnitedStates, QLocale::Canada,    QLocale::Mexico,    QLocale::Philippines,
        QLocale::Chile,        QLocale::Colombia,  QLocale::Venezuela, QLocale::PuertoRico,
        QLocale::Guatemala,    QLocale::CostaRica, QLocale::Panama,    QLocale::DominicanRepublic,
    };
    const bool usesLetter =
        std::find(std::begin(letter), std::end(letter), locale.territory()) != std::end(letter);
    const QPageSize paper(usesLetter ? QPageSize::Letter : QPageSize::A4);
    const QMarginsF margins(kPaperMargin, kPaperMargin, kPaperMargin, kPaperMargin);
    QPageLayout best;
    qreal bestArea = -1;
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        const QPageLayout page(paper, orientation, margins, QPageLayout::Point);
        const Layout l = LayOut(record, page.paintRect(QPageLayout::Point).size());
        const qreal figure = l.figure.width() * l.figure.height();
        if (figure > bestArea + 1e-9) {
            bestArea = figure;
            best = page;
        }
    }
    return best;
}

void PaintPage(QPagedPaintDevice& device, const forms::DrawingRecord& record, Colours colours) {
    QPainter painter(&device);
    if (!painter.isActive()) return;
    // The painter's origin is the printable area's top-left corner.
    const QRectF printable = device.pageLayout().paintRectPixels(device.logicalDpiX());
    Paint(painter, record, QRectF(QPointF(0, 0), printable.size()), colours);
}

QImage Raster(const forms::DrawingRecord& record, const Options& options) {
    const qreal dpi = options.pixels == Pixels::ForPaper
                          ? kPaperDpi
                          : 96.0 * std::max<qreal>(options.screenPixelRatio, 0.1);
    const QSizeF size = LayOut(record).size * dpi / 72.0;
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(size.width()))),
                       std::max(1, static_cast<int>(std::ceil(size.height()))));
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Paint(painter, record, QRectF(QPointF(0, 0), QSizeF(pixels)), options.colours);
    }
    QStringList lines;
    for (const auto& caption : record.Captions()) lines << caption.text;
    image.setText(QStringLiteral("Title"), QString::fromLatin1(kTitle));
    image.setText(QStringLiteral("Description"), lines.join(QLatin1Char('\n')));
    return image;
}

namespace {

QString description(const forms::DrawingRecord& record) {
    QStringList lines;
    for (const auto& caption : record.Captions()) lines << caption.text;
    return lines.join(QLatin1Char('\n'));
}

QByteArray svg(const forms::DrawingRecord& record, const Options& options) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A unit a 96th of an inch, as CSS has it.
    const QSizeF size = LayOut(record).size * 96.0 / 72.0;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(96);
    generator.setSize(size.toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), size));
    generator.setTitle(QString::fromLatin1(kTitle));
    generator.setDescription(description(record));
    {
        QPainter painter(&generator);
        Paint(painter, record, QRectF(QPointF(0, 0), size), options.colours);
    }
    return bytes;
}

QByteArray pdf(const forms::DrawingRecord& record, const Options& options) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromLatin1(kTitle));
        writer.setCreator(QString::fromLatin1(kTitle));
        writer.setResolution(1200);
        writer.setPageLayout(PaperFor(record));
        PaintPage(writer, record, options.colours);
    }
    return bytes;
}

// Whether the picture has at most 256 colours, which a palette holds exactly.
bool fewColours(const QImage& image) {
    std::vector<QRgb> seen;
    QRgb last = 0;
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (any && row[x] == last) continue;
            last = row[x];
            any = true;
            if (std::find(seen.begin(), seen.end(), last) != seen.end()) continue;
            if (seen.size() == 256) return false;
            seen.push_back(last);
        }
    }
    return true;
}

QByteArray raster(const forms::DrawingRecord& record, const Options& options, const char* type) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage image = Raster(record, options);
    if (qstrcmp(type, "PNG") == 0 && fewColours(image)) {
        // With a palette of its few colours (the palette's, and at the screen's pixels the greys
        // of the legend's smoothed text) the picture is a quarter of the pixels to compress, and
        // exactly the same (10 figures at 300 dpi: 36 ms against 130 ms).
        const QString title = image.text(QStringLiteral("Title"));
        const QString description = image.text(QStringLiteral("Description"));
        image =
            image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
        image.setText(QStringLiteral("Title"), title);
        image.setText(QStringLiteral("Description"), description);
    }
    // A fast compression: the picture is mostly white.
    image.save(&buffer, type, qstrcmp(type, "PNG") == 0 ? 80 : 92);
    return bytes;
}

}  // namespace

QByteArray Encode(const forms::DrawingRecord& record, Format format, const Options& options) {
    switch (format) {
        case Format::Png:
            return raster(record, options, "PNG");
        case Format::Jpeg:
            return raster(record, options, "JPEG");
        case Format::Svg:
            return svg(record, options);
        case Format::Pdf:
            return pdf(record, options);
    }
    return {};
}

SaveResult Save(const forms::DrawingRecord& record, const QString& fileName, Format format,
                const Options& options) {
    const QString failed =
        QStringLiteral(
            "Impossibile salvare l'immagine nel file \"%1\".\n"
            "Controllare che la cartella esista e si possa scrivere, e che il disco "
            "non sia pieno.")
            .arg(QFileInfo(fileName).absoluteFilePath());
    const QByteArray bytes = Encode(record, format, options);
    if (bytes.isEmpty()) return {false, failed};
    if (const auto reason = forms::WriteWhole(fileName, bytes)) {
        return {false, failed + QStringLiteral("\n\n") + *reason};
    }
    return {true, {}};
}

}  // namespace picture
