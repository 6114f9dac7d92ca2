#pragma once
// Smaller pictures of a page, for thumbnails: the pixels are averaged, so
// thin lines and small text come out grey instead of vanishing.
#include "base/Geometry.h"
#include "gdi/Dib.h"

namespace rpt {

// The part `area` of `pixels` scaled, its aspect kept, so that it fits into
// size x size pixels: its longer side becomes `size`, the shorter one at
// least a pixel. `area` must lie within the pixels.
Dib ScaledToFit(const Dib& pixels, const TRect& area, int32_t size);

} // namespace rpt
