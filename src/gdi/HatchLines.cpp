#include "gdi/HatchLines.h"

#include "gdi/RasterOperations.h"

namespace rpt {

namespace {

// Hatch cells repeat every eight device pixels, anchored at the origin.
constexpr int kCell = 8;

// Whether the style covers the cell's pixels (x, f(x)) for every column x.
template <typename Row> bool CoversAcross(TBrushStyle style, Row row) {
    for (int x = 0; x < kCell; ++x)
        if (!HatchCovers(style, x, row(x) & (kCell - 1)))
            return false;
    return true;
}

// The first multiple of the cell, plus offset, at or below value.
int64_t CellFloor(int64_t value, int offset) {
    const int64_t shifted = value - offset;
    const int64_t floor = shifted >= 0 ? shifted / kCell : -((-shifted + kCell - 1) / kCell);
    return floor * kCell + offset;
}

} // namespace

QPainterPath HatchLines(TBrushStyle style, const QRect& box) {
    QPainterPath lines;
    if (box.isEmpty() || style < bsHorizontal || style > bsDiagCross)
        return lines;
    const double left = box.left(), top = box.top();
    const double right = box.right() + 1.0, bottom = box.bottom() + 1.0;
    // The families of lines the cell holds, read from the cell itself: whole
    // rows, whole columns, and diagonals each way at each offset.
    for (int offset = 0; offset < kCell; ++offset) {
        if (CoversAcross(style, [&](int) { return offset; }))
            for (int64_t y = CellFloor(box.top(), offset); y <= box.bottom(); y += kCell) {
                lines.moveTo(left, static_cast<double>(y) + 0.5);
                lines.lineTo(right, static_cast<double>(y) + 0.5);
            }
        bool column = true;
        for (int y = 0; y < kCell && column; ++y)
            column = HatchCovers(style, offset, y);
        if (column)
            for (int64_t x = CellFloor(box.left(), offset); x <= box.right(); x += kCell) {
                lines.moveTo(static_cast<double>(x) + 0.5, top);
                lines.lineTo(static_cast<double>(x) + 0.5, bottom);
            }
        // Pixels (x, x + offset): centres on the line y = x + offset, and
        // the cell's other copies of it.
        if (CoversAcross(style, [&](int x) { return x + offset; }))
            for (int64_t d = CellFloor(box.top() - box.right() - 1, offset);
                 d <= box.bottom() - box.left() + 1; d += kCell) {
                lines.moveTo(left - 1, left - 1 + static_cast<double>(d));
                lines.lineTo(right + 1, right + 1 + static_cast<double>(d));
            }
        // Pixels (x, offset - x): centres on the line x + y = offset + 1.
        if (CoversAcross(style, [&](int x) { return offset - x + kCell; }))
            for (int64_t s = CellFloor(box.left() + box.top() - 1, offset);
                 s <= box.right() + box.bottom() + 1; s += kCell) {
                const double sum = static_cast<double>(s) + 1;
                lines.moveTo(left - 1, sum - (left - 1));
                lines.lineTo(right + 1, sum - (right + 1));
            }
    }
    return lines;
}

} // namespace rpt
