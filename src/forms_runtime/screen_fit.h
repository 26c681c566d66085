#pragma once

#include <QMargins>
#include <QSize>

namespace forms {

class Screen;

// The largest uniform scale, at most 1, at which a client area of the designed size, with the
// window frame around it, fits in the available area of the display.
double FitZoom(QSize designedClient, QSize available, QMargins frame);

// The scale the screens are shown at where the display leaves them room: 1, or the smaller one
// the user asked of Qt and the screens took over from it (see OpenApplication).
double ShownScale();
void SetShownScale(double scale);

// Has the screen fitted to the display before it is first shown and whenever its window, its
// frame or its display changes.
void WatchDisplayFit(Screen& screen);

}  // namespace forms
