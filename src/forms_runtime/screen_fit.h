#pragma once

#include <QMargins>
#include <QSize>

namespace forms {

class Screen;

// The largest uniform scale, at most 1, at which a client area of the designed size, with the
// window frame around it, fits in the available area of the display.
double FitZoom(QSize designedClient, QSize available, QMargins frame);

// Has the screen fitted to the display before it is first shown and whenever its window, its
// frame or its display changes.
void WatchDisplayFit(Screen& screen);

}  // namespace forms
