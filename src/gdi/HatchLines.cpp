#include "gdi/HatchLines.h"

#include <cmath>

namespace rpt {

namespace {

// Runs of consecutive values from `first` to `last` the predicate holds for.
template <typename Covered, typename Band>
void Bands(int64_t first, int64_t last, Covered covered, Band band) {
    for (int64_t v = first; v <= last;) {
        if (!covered(v)) {
            ++v;
            continue;
        }
        const int64_t start = v;
        while (v <= last && covered(v))
            ++v;
        band(start, v - 1);
    }
}

} // namespace

QPainterPath HatchLines(TBrushStyle style, const QRect& box, int32_t dpiX, int32_t dpiY,
                        int64_t originX, int64_t originY) {
    QPainterPath lines;
    lines.setFillRule(Qt::WindingFill);
    if (box.isEmpty())
        return lines;
    const bool horizontal = style == bsHorizontal || style == bsCross;
    const bool vertical = style == bsVertical || style == bsCross;
    const bool forward = style == bsFDiagonal || style == bsDiagCross;
    const bool backward = style == bsBDiagonal || style == bsDiagCross;
    // Each direction's lines on their own, worked out once.
    const HatchCell horizontalCell(bsHorizontal, dpiX, dpiY), verticalCell(bsVertical, dpiX, dpiY);
    const HatchCell forwardCell(bsFDiagonal, dpiX, dpiY), backwardCell(bsBDiagonal, dpiX, dpiY);
    const double left = box.left(), top = box.top();
    const double right = box.right() + 1.0, bottom = box.bottom() + 1.0;
    // Rows and columns the cells' lines take, as rectangles across the box.
    if (horizontal)
        Bands(
            box.top(), box.bottom(),
            [&](int64_t y) { return horizontalCell.Covers(0, y - originY); },
            [&](int64_t y0, int64_t y1) {
                lines.addRect(QRectF(QPointF(left, static_cast<double>(y0)),
                                     QPointF(right, static_cast<double>(y1) + 1)));
            });
    if (vertical)
        Bands(
            box.left(), box.right(), [&](int64_t x) { return verticalCell.Covers(x - originX, 0); },
            [&](int64_t x0, int64_t x1) {
                lines.addRect(QRectF(QPointF(static_cast<double>(x0), top),
                                     QPointF(static_cast<double>(x1) + 1, bottom)));
            });
    // Diagonals: the pixels whose x - y (or x + y) lies in a band, as the
    // strip their centres span, widened by half a pixel each way.
    auto strip = [&](double a0, double a1, bool rising) {
        QPolygonF polygon;
        if (rising) { // x - y between a0 and a1: y = x - a
            polygon << QPointF(left - 1, left - 1 - a0) << QPointF(right + 1, right + 1 - a0)
                    << QPointF(right + 1, right + 1 - a1) << QPointF(left - 1, left - 1 - a1);
        } else { // x + y between a0 and a1: y = a - x
            polygon << QPointF(left - 1, a0 - (left - 1)) << QPointF(right + 1, a0 - (right + 1))
                    << QPointF(right + 1, a1 - (right + 1)) << QPointF(left - 1, a1 - (left - 1));
        }
        lines.addPolygon(polygon);
        lines.closeSubpath();
    };
    if (forward)
        Bands(
            box.left() - box.bottom() - 1, box.right() - box.top() + 1,
            [&](int64_t d) { return forwardCell.Covers(d - originX + originY, 0); },
            [&](int64_t d0, int64_t d1) {
                strip(static_cast<double>(d0) - 0.5, static_cast<double>(d1) + 0.5, true);
            });
    if (backward)
        Bands(
            box.left() + box.top() - 1, box.right() + box.bottom() + 1,
            [&](int64_t s) { return backwardCell.Covers(s - originX - originY, 0); },
            [&](int64_t s0, int64_t s1) {
                // Centres of pixels with x + y = s lie on X + Y = s + 1.
                strip(static_cast<double>(s0) + 0.5, static_cast<double>(s1) + 1.5, false);
            });
    return lines;
}

} // namespace rpt
