/*
 * Turns a rectangle, ellipse or rounded rectangle inscribed in a pixel box into horizontal runs of
 * pixels, and into the matching QPainterPath. The constructor works out the radii once. Row then
 * tests each pixel centre of a row against the continuous shape, and Path gives the same outline
 * for targets that take paths. Both read only what the constructor set, so rows can be asked for
 * in any order.
 */
#include "gdi/RasterShapes.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace rpt {

// Corner sizes are taken as absolute values and capped at the box's size before halving: a box 10
// wide with cornerWidth -30 gives radiusX_ 5. A rounded rectangle whose radius in either direction
// comes out zero becomes a plain rectangle, so Row never divides by a zero radius.
RasterShape::RasterShape(Kind kind, const PixelBox& box, int64_t cornerWidth, int64_t cornerHeight)
    : kind_(kind), box_(box) {
    double width = static_cast<double>(box.Right - box.Left);
    double height = static_cast<double>(box.Bottom - box.Top);
    if (kind_ == kEllipse) {
        radiusX_ = width / 2;
        radiusY_ = height / 2;
    } else if (kind_ == kRoundRect) {
        radiusX_ = std::min(std::abs(static_cast<double>(cornerWidth)), width) / 2;
        radiusY_ = std::min(std::abs(static_cast<double>(cornerHeight)), height) / 2;
        if (radiusX_ <= 0 || radiusY_ <= 0)
            kind_ = kRectangle;
    }
}

bool RasterShape::Row(int64_t y, int64_t& x0, int64_t& x1) const {
    if (box_.Empty() || y < box_.Top || y >= box_.Bottom)
        return false;
    if (kind_ == kRectangle) {
        x0 = box_.Left;
        x1 = box_.Right - 1;
        return true;
    }
    // Row y covers [y, y+1), so the shape is tested at its centre y + 0.5.
    double centreY = y + 0.5;
    double left = static_cast<double>(box_.Left);
    double right = static_cast<double>(box_.Right);
    double halfLeft, halfRight; // the shape's extent in this row, as continuous x
    if (kind_ == kEllipse) {
        double cy = (static_cast<double>(box_.Top) + static_cast<double>(box_.Bottom)) / 2;
        double dy = (centreY - cy) / radiusY_;
        if (dy * dy > 1)
            return false;
        // Example: box [0,10)x[0,10), row 0: centre 0.5, cy 5, dy -0.9, half = 5 * sqrt(0.19) ≈
        // 2.18, so the extent is 2.82 to 7.18.
        double half = radiusX_ * std::sqrt(1 - dy * dy);
        double cx = (left + right) / 2;
        halfLeft = cx - half;
        halfRight = cx + half;
    } else {
        double top = static_cast<double>(box_.Top) + radiusY_;
        double bottom = static_cast<double>(box_.Bottom) - radiusY_;
        // Between the corner bands dy is 0 and the row spans the whole box. Inside a band, dy is
        // the distance into the corner's ellipse, measured in radii.
        double dy = centreY < top      ? (top - centreY) / radiusY_
                    : centreY > bottom ? (centreY - bottom) / radiusY_
                                       : 0;
        if (dy * dy > 1)
            return false;
        double inset = radiusX_ - radiusX_ * std::sqrt(1 - dy * dy);
        halfLeft = left + inset;
        halfRight = right - inset;
    }
    // Pixel x is in the shape when its centre x + 0.5 lies in the extent. Continuing the example,
    // x0 = ceil(2.32) = 3 and x1 = floor(6.68) = 6, giving pixels 3..6.
    x0 = static_cast<int64_t>(std::ceil(halfLeft - 0.5));
    x1 = static_cast<int64_t>(std::floor(halfRight - 0.5));
    // Clamping keeps the run inside the box.
    x0 = std::max(x0, box_.Left);
    x1 = std::min(x1, box_.Right - 1);
    return x0 <= x1;
}

QPainterPath RasterShape::Path() const {
    QPainterPath path;
    if (box_.Empty())
        return path;
    const QRectF box(QPointF(static_cast<double>(box_.Left), static_cast<double>(box_.Top)),
                     QPointF(static_cast<double>(box_.Right), static_cast<double>(box_.Bottom)));
    switch (kind_) {
    case kRectangle:
        path.addRect(box);
        break;
    case kEllipse:
        path.addEllipse(box);
        break;
    case kRoundRect:
        // These radii are the same halved, capped corner sizes that Row uses, so the path and the
        // rows agree.
        path.addRoundedRect(box, radiusX_, radiusY_);
        break;
    }
    return path;
}

} // namespace rpt
