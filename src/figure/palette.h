#pragma once

#include <QColor>

namespace forms {

// Colour of the 16-colour PC text-mode palette. An index outside 0..15 is folded back into the
// table (modulo 16), so no index ever reads outside it.
QColor PaletteColour(int index);

}  // namespace forms
