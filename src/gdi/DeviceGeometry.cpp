/*
 * Turns the drawing rules of a 96 dpi screen into device pixels. A device pixel goes to the screen
 * pixel that floors v * 96 / dpi, unless one device pixel rounds to one screen pixel, in which
 * case it is used as it is. The shape helpers use that size to place pen frames, how far a corner
 * reaches and how far a box's path moves in. HatchCell works out each axis's period and 64-bit
 * column masks once, so that a filler can test a whole row at a time, while Covers tests a single
 * pixel. DashWalker steps through DashCells' screen-pixel cells one device pixel at a time.
 */
#include "gdi/DeviceGeometry.h"

#include "base/Rounding.h"

#include <algorithm>
#include <numeric>

namespace rpt {

namespace {

// Rounds toward minus infinity for a positive divisor, where / truncates toward zero: -1 / 8 gives
// 0, and since 0 * 8 > -1 the result is -1, so pixels left of or above the origin fall in the
// screen pixel before it.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// The remainder is brought into 0..7 for negative v, so -1 counts as 7 and the cells of eight run
// on across the origin.
bool Every8th(int64_t v, int at) {
    return ((v % 8) + 8) % 8 == at;
}

// Cells in screen pixels, ink first; each figure's cells add up to 24 except the dot's, which add
// up to 6.
const int kDash[] = {18, 6};
const int kDot[] = {3, 3};
const int kDashDot[] = {9, 6, 3, 6};
const int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

} // namespace

// At 300 dpi ScreenPixel is 3, so device pixel 10 lies in screen pixel floor(960 / 300) = 3.
int64_t ScreenPixelOf(int64_t v, int32_t dpi) {
    return ScreenPixel(dpi) == 1 ? v : FloorDiv(v * kScreenDpi, std::max(dpi, 1));
}

// 600 dpi gives 6 (from 6.25); a dpi of 0 still gives 1 through the lower bound.
int32_t ScreenPixel(int32_t dpi) {
    return std::max(1, Round(static_cast<double>(dpi) / kScreenDpi));
}

// With a screen pixel of 6, a 2-pixel pen reaches 2 device pixels past the corner and a 10-pixel
// pen only 6; a clear or zero-width pen reaches the full 6.
int32_t FarCornerReach(int32_t penWidth, int32_t screenPixel) {
    if (penWidth <= 0)
        return screenPixel;
    return std::clamp(penWidth, 1, std::max(screenPixel, 1));
}

// The screen pixel's device pixels other than the one the path runs along, split with the smaller
// half near: a screen pixel of 6 leaves 5, so 2 near and 3 far; a screen pixel of 1 gives no
// inset.
BoxInsets UnframedBoxInsets(int32_t screenPixel) {
    const int32_t spare = std::max(screenPixel, 1) - 1;
    return BoxInsets{spare / 2, spare - spare / 2};
}

ShapeOutline FramedShapeOutline(int64_t l, int64_t t, int64_t r, int64_t b, int64_t penWidth,
                                TPenStyle penStyle, int64_t cornerWidth, int64_t cornerHeight) {
    const int64_t w = penWidth;
    // An inside-frame pen wider than one pixel moves the path in by w / 2 at the near side and (w
    // - 1) - w / 2 at the far side: for w = 4, l = 0 and r = 10 the path becomes 2..9, and the
    // Outer worked out below is 0..10 again, the box as asked.
    if (penStyle == psInsideFrame && w > 1) {
        l += w / 2;
        t += w / 2;
        r -= (w - 1) - w / 2;
        b -= (w - 1) - w / 2;
    }
    ShapeOutline outline;
    outline.Path = PixelBox{l, t, r, b};
    // A clear pen covers the box less its last column and row, and the brush fills all of it.
    if (w <= 0) {
        outline.Outer = outline.Inner = PixelBox{l, t, r - 1, b - 1};
        outline.OuterCornerWidth = outline.InnerCornerWidth = cornerWidth;
        outline.OuterCornerHeight = outline.InnerCornerHeight = cornerHeight;
        return outline;
    }
    // The pen's w pixels straddle the path, w / 2 of them before it; in the w = 4 example Inner
    // spans 4 to 6, so the pen covers columns 0..3 and 6..9.
    outline.Outer = PixelBox{l - w / 2, t - w / 2, r + w - 1 - w / 2, b + w - 1 - w / 2};
    outline.OuterCornerWidth = cornerWidth + w - 1;
    outline.OuterCornerHeight = cornerHeight + w - 1;
    outline.Inner = PixelBox{l - w / 2 + w, t - w / 2 + w, r - 1 - w / 2, b - 1 - w / 2};
    // Inner corners lose the pen width and one more pixel, and stop at 0 rather than going
    // negative.
    outline.InnerCornerWidth = std::max<int64_t>(0, cornerWidth - w - 1);
    outline.InnerCornerHeight = std::max<int64_t>(0, cornerHeight - w - 1);
    return outline;
}

// Builds a HatchCell on every call; code that tests many pixels of one style keeps a HatchCell
// instead.
bool HatchCovers(TBrushStyle style, int64_t x, int64_t y, int32_t dpiX, int32_t dpiY) {
    return HatchCell(style, dpiX, dpiY).Covers(x, y);
}

// A dpi of 0 or below is taken as 1, so Screen never divides by zero.
HatchCell::Axis::Axis(int32_t dpi) : Dpi(std::max(dpi, 1)), Own(ScreenPixel(dpi) == 1) {}

int64_t HatchCell::Axis::Screen(int64_t v) const {
    return Own ? v : FloorDiv(v * kScreenDpi, Dpi);
}

// At 300 dpi the period is 8 * 300 / gcd(2400, 96) = 25, since 25 device pixels make exactly 8
// screen pixels; 600 dpi gives 50, and 203 dpi gives 203, too wide for a row mask.
int32_t HatchCell::Axis::Period() const {
    // Screen(v + p) is Screen(v) + 8k once p * 96 is a multiple of 8 * dpi.
    return Own ? 8 : 8 * Dpi / std::gcd(8 * Dpi, kScreenDpi);
}

// Diagonals are measured across the device's own pixels, so they run smooth
// on paper rather than in steps of screen pixels.
HatchCell::HatchCell(TBrushStyle style, int32_t dpiX, int32_t dpiY)
    : all_(style != bsHorizontal && style != bsVertical && style != bsFDiagonal &&
           style != bsBDiagonal && style != bsCross && style != bsDiagCross),
      horizontal_(style == bsHorizontal || style == bsCross),
      vertical_(style == bsVertical || style == bsCross),
      forward_(style == bsFDiagonal || style == bsDiagCross),
      backward_(style == bsBDiagonal || style == bsDiagCross), x_(dpiX), y_(dpiY),
      diagonal_(std::max(dpiX, dpiY)) {
    // A style's lines set the period only of the axis they repeat along; the other axis stays at
    // 1.
    if (horizontal_)
        periodY_ = y_.Period();
    if (vertical_)
        periodX_ = x_.Period();
    if (forward_ || backward_)
        periodX_ = periodY_ = diagonal_.Period();
    // Beyond 64 columns a row does not fit one mask, so the column masks stay empty.
    if (periodX_ > kMaxRowPeriod)
        return;
    // Row 0 only: there x - y and x + y both equal c, so one pass finds where each diagonal
    // starts.
    for (int64_t c = 0; c < periodX_; ++c) {
        const uint64_t bit = uint64_t{1} << c;
        if (vertical_ && Every8th(x_.Screen(c), 7))
            verticalColumns_ |= bit;
        if (forward_ && Every8th(diagonal_.Screen(c), 0))
            forwardColumns_ |= bit;
        if (backward_ && Every8th(diagonal_.Screen(c), 7))
            backwardColumns_ |= bit;
    }
}

bool HatchCell::Covers(int64_t x, int64_t y) const {
    return all_ || (horizontal_ && Every8th(y_.Screen(y), 7)) ||
           (vertical_ && Every8th(x_.Screen(x), 7)) ||
           (forward_ && Every8th(diagonal_.Screen(x - y), 0)) || // top left to bottom right
           (backward_ && Every8th(diagonal_.Screen(x + y), 7));  // bottom left to top right
}

uint64_t HatchCell::RowColumns(int64_t y) const {
    const int32_t period = periodX_;
    // A mask of the period's low bits; a period of 64 is handled apart because shifting a 64-bit
    // value by 64 is undefined.
    const uint64_t every = period == 64 ? ~uint64_t{0} : (uint64_t{1} << period) - 1;
    if (all_ || (horizontal_ && Every8th(y_.Screen(y), 7)))
        return every;
    uint64_t columns = verticalColumns_;
    // y is brought into 0..period - 1 for negative rows, since the diagonals turn with the row.
    const int32_t turn = static_cast<int32_t>(((y % period) + period) % period);
    // Row 0 of each period needs no turn, and returning here also avoids a shift by the full
    // period.
    if (turn == 0)
        return columns | forwardColumns_ | backwardColumns_;
    // Forward: column c of row y is column c - y of row 0; backward, c + y.
    columns |= ((forwardColumns_ << turn) | (forwardColumns_ >> (period - turn))) & every;
    // Bits shifted out come back in at the other end, masked to the period: a backward column 7 in
    // row 0 moves to column 4 in row 3, where x + y is again 7.
    columns |= ((backwardColumns_ >> turn) | (backwardColumns_ << (period - turn))) & every;
    return columns;
}

// Solid, clear, inside-frame and any other style get an empty span, which leaves a DashWalker
// unstyled.
std::span<const int> DashCells(TPenStyle style) {
    switch (style) {
    case psDash:
        return kDash;
    case psDot:
        return kDot;
    case psDashDot:
        return kDashDot;
    case psDashDotDot:
        return kDashDotDot;
    default:
        return {};
    }
}

// The period is the sum of the cells, 0 for an unstyled pen; the walk starts with the whole first
// ink cell, so it opens on a dash.
DashWalker::DashWalker(TPenStyle style, int32_t dpi)
    : dpi_(std::max(dpi, 1)), ownPixels_(ScreenPixel(dpi) == 1) {
    const std::span<const int> cells = DashCells(style);
    cells_ = cells.data();
    count_ = static_cast<int>(cells.size());
    for (int i = 0; i < count_; ++i)
        period_ += cells_[i];
    left_ = count_ > 0 ? cells_[0] : 0;
}

} // namespace rpt
