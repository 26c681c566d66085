#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QTransform>

#include "figure/picture.h"
#include "figure/surface.h"

// Where the last curve's dots land in a picture rendered to an image: each dot of the record's
// last run of a colour other than black, mapped by the layout to points and by `toImage` to the
// image's pixels, and whether the image holds its colour there.
struct DotsOnPicture {
    int dots = 0;
    int onTheirColour = 0;
    QList<QPointF> missed;  // in image pixels
};

inline bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) <
           90;
}

inline DotsOnPicture LastCurveOn(const QImage& image, const forms::DrawingRecord& record,
                                 const picture::Layout& layout, const QTransform& toImage) {
    std::vector<std::pair<QPointF, QRgb>> last;
    QRgb colour = 0;
    record.ForEach([&](const forms::Primitive& p, const forms::DrawingFrame& f) {
        const QRgb rgb = p.colour.rgb();
        if (p.kind != forms::Primitive::Kind::Point || qGray(rgb) == 0) return;
        if (rgb != colour) last.clear();
        colour = rgb;
        last.emplace_back(QPointF(f.PixelX(p.x1), f.PixelY(p.y1)), rgb);
    });
    DotsOnPicture found;
    for (const auto& [at, rgb] : last) {
        const QPointF pixel = toImage.map(layout.toPoints.map(at));
        ++found.dots;
        const QPoint p(static_cast<int>(std::floor(pixel.x())),
                       static_cast<int>(std::floor(pixel.y())));
        if (image.rect().contains(p) && near(image.pixel(p), rgb)) {
            ++found.onTheirColour;
        } else {
            found.missed << pixel;
        }
    }
    return found;
}
