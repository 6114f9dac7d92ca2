#pragma once
// The dashes of a line as pieces of its path: how a styled pen wider than a
// device pixel keeps the dashes the screen draws it with.
#include "gdi/DeviceContext.h"

#include <QPainterPath>

namespace rpt {

// The parts of `line` (device pixels) that a pen of the style inks, each
// an open subpath, its cells `screenPixel` device pixels to a screen pixel
// and measured a pixel a step, as the screen walks a line; each figure of
// the line starts with a dash. The line itself for a style
// that is not dashed.
// Only the dashes that reach into `visible` are made: a line far longer
// than the page is walked, not cut into millions of pieces.
QPainterPath DashedPath(const QPainterPath& line, TPenStyle style, double screenPixel,
                        const QRectF& visible);

} // namespace rpt
