// The system's own cursors (arrow, I-beam, wait, hand) and icons (application, error,
// question, warning, information), drawn in code.
#pragma once

#include "gdi/surface.h"

namespace platform::gdi {

// Fills `image` with the stock cursor (`cursor`) or icon numbered `id`; false for none.
// Callers hold no lock: the icons draw their symbols with the font engine.
bool StockImage(int id, bool cursor, Image* image);

} // namespace platform::gdi
