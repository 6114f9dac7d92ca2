#pragma once
// PNG written for speed: page bitmaps are mostly large areas of one colour
// and rows that repeat the row above, which the fastest deflate level after
// the "up" filter compresses about as well as the default settings (within
// a quarter of what pdftoppm writes for the same page), in a fraction of the
// time.
#include "gdi/Dib.h"

#include <cstdio>

namespace rpt {

// Writes the pixels to an open file; false when libpng or the file fails.
bool WritePng(const Dib& pixels, std::FILE* file);

} // namespace rpt
