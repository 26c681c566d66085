#pragma once

#include <QMargins>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

class QScreen;

namespace forms {

class Screen;

// The largest uniform scale, at most 1, at which a client area of the designed size, with the
// window frame around it, fits in the available area of the display.
double FitZoom(QSize designedClient, QSize available, QMargins frame);

// The scales below 1 the user asked of Qt, which the screens show themselves at instead (see
// OpenApplication): one for every display, and one for a display at its place in the list of
// displays or by its name.
struct ShownScales {
    double everyDisplay = 1.0;
    std::vector<double> byPlace;
    std::vector<std::pair<QString, double>> byName;
};
void SetShownScales(ShownScales scales);
// The scale the screens are shown at on the display, where it leaves them room: 1 unless the
// user asked for a smaller one.
double ShownScale(const QScreen* display);

// Has the screen fitted to the display before it is first shown and whenever its window, its
// frame or its display changes.
void WatchDisplayFit(Screen& screen);

}  // namespace forms
