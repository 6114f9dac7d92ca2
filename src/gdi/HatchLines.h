#pragma once
// A hatch brush as an area, for a target that takes paths: the bands of
// pixels HatchCovers names, over a box, as rectangles and strips to fill.
#include "gdi/DeviceContext.h"
#include "gdi/DeviceGeometry.h"

#include <QPainterPath>
#include <QRect>

namespace rpt {

// The style's lines over the box (device pixels of a device of the given
// resolution, the cells anchored at the origin), running past its edges for
// the caller to clip; none for a style that is not a hatch.
QPainterPath HatchLines(TBrushStyle style, const QRect& box, int32_t dpiX = kScreenDpi,
                        int32_t dpiY = kScreenDpi, int64_t originX = 0, int64_t originY = 0);

} // namespace rpt
