#pragma once
// A hatch brush as an area, for a target that takes paths: the bands of
// pixels HatchCovers names, over a box, as rectangles and strips to fill.
#include "gdi/DeviceContext.h"

#include <QPainterPath>
#include <QRect>

namespace rpt {

// The style's lines over the box (device pixels), running past its edges
// for the caller to clip; none for a style that is not a hatch.
QPainterPath HatchLines(TBrushStyle style, const QRect& box);

} // namespace rpt
