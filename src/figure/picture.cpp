#include "picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace picture {

namespace {

// The legend: 12-pixel text, a line every 16 pixels, inside a box 8 pixels from the corner.
constexpr double kMargin = 8.0;
constexpr double kPadding = 6.0;
constexpr double kLineHeight = 16.0;
constexpr double kFontPixels = 12.0;
constexpr double kAverageCharWidth = 6.6;  // of the 12-pixel sans-serif font, for the box
const char* const kFontFamily = "Liberation Sans";
const char* const kTitle = "Cicloide";

QSize clientArea(const forms::RasterSurface& surface) {
    return surface.LogicalSize().boundedTo(surface.MaximumSize());
}

QStringList legendLines(const forms::RasterSurface& surface) {
    QStringList lines;
    for (const auto& caption : surface.Captions()) lines << caption.text;
    return lines;
}

QString number(double value) { return QString::number(value, 'g', 9); }

QString hex(const QColor& colour) { return colour.name(QColor::HexRgb); }

// The pen's square swept along the line, in user units: its corners are the end points moved by
// half the pen, in pixels, along both axes.
QPolygonF sweptLine(const forms::Primitive& p, const forms::DrawingFrame& f) {
    const double hx = p.penWidth / 2.0 * f.scaleWidth / f.logicalSize.width();
    const double hy = p.penWidth / 2.0 * f.scaleHeight / f.logicalSize.height();
    QPolygonF corners;
    for (const QPointF& end : {QPointF(p.x1, p.y1), QPointF(p.x2, p.y2)}) {
        corners << end + QPointF(-hx, -hy) << end + QPointF(hx, -hy) << end + QPointF(hx, hy)
                << end + QPointF(-hx, hy);
    }
    // The convex hull of the eight corners (a monotone chain).
    std::vector<QPointF> pts(corners.begin(), corners.end());
    std::sort(pts.begin(), pts.end(), [](const QPointF& a, const QPointF& b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    const auto cross = [](const QPointF& o, const QPointF& a, const QPointF& b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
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

// A dot's square in user units.
QRectF dotRect(const forms::Primitive& p, const forms::DrawingFrame& f) {
    const double w = p.penWidth * static_cast<double>(f.scaleWidth) / f.logicalSize.width();
    const double h = p.penWidth * static_cast<double>(f.scaleHeight) / f.logicalSize.height();
    return {p.x1 - w / 2.0, p.y1 - h / 2.0, w, h};
}

bool usable(const forms::DrawingFrame& f) {
    return f.logicalSize.width() > 0 && f.logicalSize.height() > 0 && f.scaleWidth != 0 &&
           f.scaleHeight != 0;
}

// Scale from a frame's user units to the client area's logical pixels.
QTransform toPixels(const forms::DrawingFrame& f) {
    return QTransform::fromScale(f.logicalSize.width() / static_cast<double>(f.scaleWidth),
                                 f.logicalSize.height() / static_cast<double>(f.scaleHeight));
}

QFont legendFont() {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(static_cast<int>(kFontPixels));
    return font;
}

void paintLegend(QPainter& painter, const forms::RasterSurface& surface) {
    const QRectF box = LegendRect(surface);
    if (box.isEmpty()) return;
    painter.save();
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(surface.Background());
    painter.drawRect(box);
    painter.setFont(legendFont());
    double baseline = box.top() + kPadding + kFontPixels;
    for (const auto& caption : surface.Captions()) {
        painter.setPen(caption.colour);
        painter.drawText(QPointF(box.left() + kPadding, baseline), caption.text);
        baseline += kLineHeight;
    }
    painter.restore();
}

}  // namespace

std::optional<Format> FormatOfFileName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) return Format::Png;
    if (suffix == QLatin1String("svg")) return Format::Svg;
    if (suffix == QLatin1String("pdf")) return Format::Pdf;
    return std::nullopt;
}

QRectF LegendRect(const forms::RasterSurface& surface) {
    const auto& captions = surface.Captions();
    if (captions.empty()) return {};
    qsizetype longest = 0;
    for (const auto& caption : captions) longest = std::max(longest, caption.text.size());
    const double width = static_cast<double>(longest) * kAverageCharWidth + 2 * kPadding;
    const double height = static_cast<double>(captions.size()) * kLineHeight + 2 * kPadding;
    const QSize area = clientArea(surface);
    return {kMargin, area.height() - kMargin - height, width, height};
}

void PaintVector(QPainter& painter, const forms::RasterSurface& surface) {
    const QSize area = clientArea(surface);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), area), surface.Background());
    painter.setClipRect(QRect(QPoint(0, 0), area));
    painter.setPen(Qt::NoPen);
    surface.Record().ForEach([&](const forms::Primitive& p, const forms::DrawingFrame& f) {
        if (!usable(f)) return;
        painter.setTransform(toPixels(f));
        painter.setBrush(p.colour);
        if (p.kind == forms::Primitive::Kind::Point) {
            painter.drawRect(dotRect(p, f));
        } else {
            painter.drawPolygon(sweptLine(p, f));
        }
    });
    painter.resetTransform();
    painter.setClipping(false);
    paintLegend(painter, surface);
    painter.restore();
}

QImage Raster(const forms::RasterSurface& surface) {
    QImage image = surface.Snapshot();
    if (image.isNull()) return image;
    {
        QPainter painter(&image);
        paintLegend(painter, surface);
    }
    image.setText(QStringLiteral("Title"), QString::fromLatin1(kTitle));
    image.setText(QStringLiteral("Description"), legendLines(surface).join(QLatin1Char('\n')));
    return image;
}

QByteArray Png(const forms::RasterSurface& surface) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A fast compression: the picture is mostly flat background.
    Raster(surface).save(&buffer, "PNG", 80);
    return bytes;
}

QByteArray Svg(const forms::RasterSurface& surface) {
    const QSize area = clientArea(surface);
    const QStringList lines = legendLines(surface);
    QString svg;
    svg.reserve(static_cast<qsizetype>(surface.Record().Count()) * 64 + 1024);
    svg += QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%1\" "
               "height=\"%2\" viewBox=\"0 0 %1 %2\">\n")
               .arg(area.width())
               .arg(area.height());
    svg += QStringLiteral("<title>%1</title>\n").arg(QString::fromLatin1(kTitle));
    svg += QStringLiteral("<desc>%1</desc>\n").arg(lines.join(QLatin1Char('\n')).toHtmlEscaped());
    svg += QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"%3\"/>\n")
               .arg(area.width())
               .arg(area.height())
               .arg(hex(surface.Background()));
    svg += QStringLiteral("<g class=\"drawing\" shape-rendering=\"crispEdges\">\n");

    // One group a scale, and within it one group a colour, in drawing order.
    std::optional<forms::DrawingFrame> frame;
    std::optional<QRgb> colour;
    surface.Record().ForEach([&](const forms::Primitive& p, const forms::DrawingFrame& f) {
        if (!usable(f)) return;
        if (!frame || !(*frame == f)) {
            if (colour) svg += QStringLiteral("</g>\n");
            if (frame) svg += QStringLiteral("</g>\n");
            const QTransform t = toPixels(f);
            svg += QStringLiteral("<g transform=\"scale(%1 %2)\">\n")
                       .arg(number(t.m11()), number(t.m22()));
            frame = f;
            colour.reset();
        }
        if (!colour || *colour != p.colour.rgb()) {
            if (colour) svg += QStringLiteral("</g>\n");
            svg += QStringLiteral("<g fill=\"%1\">\n").arg(hex(p.colour));
            colour = p.colour.rgb();
        }
        if (p.kind == forms::Primitive::Kind::Point) {
            const QRectF r = dotRect(p, f);
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>\n")
                       .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
        } else {
            QStringList points;
            for (const QPointF& pt : sweptLine(p, f)) {
                points << number(pt.x()) + QLatin1Char(',') + number(pt.y());
            }
            svg += QStringLiteral("<polygon class=\"line\" points=\"%1\"/>\n")
                       .arg(points.join(QLatin1Char(' ')));
        }
    });
    if (colour) svg += QStringLiteral("</g>\n");
    if (frame) svg += QStringLiteral("</g>\n");
    svg += QStringLiteral("</g>\n");

    const QRectF box = LegendRect(surface);
    if (!box.isEmpty()) {
        svg += QStringLiteral(
                   "<g class=\"legend\" font-family=\"%1, sans-serif\" "
                   "font-size=\"%2\">\n")
                   .arg(QString::fromLatin1(kFontFamily))
                   .arg(kFontPixels);
        svg += QStringLiteral(
                   "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" "
                   "stroke=\"#808080\"/>\n")
                   .arg(number(box.x()), number(box.y()), number(box.width()), number(box.height()),
                        hex(surface.Background()));
        double baseline = box.top() + kPadding + kFontPixels;
        for (const auto& caption : surface.Captions()) {
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\">%4</text>\n")
                       .arg(number(box.left() + kPadding), number(baseline), hex(caption.colour),
                            caption.text.toHtmlEscaped());
            baseline += kLineHeight;
        }
        svg += QStringLiteral("</g>\n");
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

QByteArray Pdf(const forms::RasterSurface& surface) {
    const QSize area = clientArea(surface);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromLatin1(kTitle));
        writer.setCreator(QString::fromLatin1(kTitle));
        // One page of the client area's size, a logical pixel a 96th of an inch.
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QSizeF(area) * 72.0 / 96.0, QPageSize::Point, QString(),
                                     QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        PaintVector(painter, surface);
    }
    return bytes;
}

QByteArray Encode(const forms::RasterSurface& surface, Format format) {
    switch (format) {
        case Format::Png:
            return Png(surface);
        case Format::Svg:
            return Svg(surface);
        case Format::Pdf:
            return Pdf(surface);
    }
    return {};
}

SaveResult Save(const forms::RasterSurface& surface, const QString& fileName, Format format) {
    const QByteArray bytes = Encode(surface, format);
    QSaveFile file(fileName);
    // The picture goes to a file of its own beside the target, which takes the target's name
    // only once all of it is written.
    file.setDirectWriteFallback(false);
    const QString failed =
        QStringLiteral(
            "Impossibile salvare l'immagine nel file \"%1\".\n"
            "Controllare che la cartella esista e si possa scrivere, e che il disco "
            "non sia pieno.")
            .arg(QFileInfo(fileName).absoluteFilePath());
    // Unbuffered: a write that stops short (a full disk) is seen here, not lost in a flush
    // that the commit does not check.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return {false, failed};
    }
    if (file.write(bytes) != bytes.size() || file.size() != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return {false, failed};
    }
    if (!file.commit()) return {false, failed};
    return {true, {}};
}

}  // namespace picture
