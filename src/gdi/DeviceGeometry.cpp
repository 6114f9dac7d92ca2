#include "gdi/DeviceGeometry.h"

#include "base/Rounding.h"

#include <algorithm>

namespace rpt {

namespace {

int64_t FloorDiv(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// The screen pixel that device pixel `v` lies in, at `dpi`; a device whose
// pixel is a screen pixel to rounding keeps its own pixels.
int64_t ScreenCoordinate(int64_t v, int32_t dpi) {
    return ScreenPixel(dpi) == 1 ? v : FloorDiv(v * kScreenDpi, std::max(dpi, 1));
}

bool Every8th(int64_t v, int at) {
    return ((v % 8) + 8) % 8 == at;
}

const int kDash[] = {18, 6};
const int kDot[] = {3, 3};
const int kDashDot[] = {9, 6, 3, 6};
const int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

} // namespace

int32_t ScreenPixel(int32_t dpi) {
    return std::max(1, Round(static_cast<double>(dpi) / kScreenDpi));
}

int32_t FarCornerReach(int32_t penWidth, int32_t screenPixel) {
    if (penWidth <= 0)
        return screenPixel;
    return std::clamp(penWidth, 1, std::max(screenPixel, 1));
}

BoxInsets UnframedBoxInsets(int32_t screenPixel) {
    const int32_t spare = std::max(screenPixel, 1) - 1;
    return BoxInsets{spare / 2, spare - spare / 2};
}

ShapeOutline FramedShapeOutline(int64_t l, int64_t t, int64_t r, int64_t b, int64_t penWidth,
                                TPenStyle penStyle, int64_t cornerWidth, int64_t cornerHeight) {
    const int64_t w = penWidth;
    if (penStyle == psInsideFrame && w > 1) {
        l += w / 2;
        t += w / 2;
        r -= (w - 1) - w / 2;
        b -= (w - 1) - w / 2;
    }
    ShapeOutline outline;
    outline.Path = PixelBox{l, t, r, b};
    if (w <= 0) {
        outline.Outer = outline.Inner = PixelBox{l, t, r - 1, b - 1};
        outline.OuterCornerWidth = outline.InnerCornerWidth = cornerWidth;
        outline.OuterCornerHeight = outline.InnerCornerHeight = cornerHeight;
        return outline;
    }
    outline.Outer = PixelBox{l - w / 2, t - w / 2, r + w - 1 - w / 2, b + w - 1 - w / 2};
    outline.OuterCornerWidth = cornerWidth + w - 1;
    outline.OuterCornerHeight = cornerHeight + w - 1;
    outline.Inner = PixelBox{l - w / 2 + w, t - w / 2 + w, r - 1 - w / 2, b - 1 - w / 2};
    outline.InnerCornerWidth = std::max<int64_t>(0, cornerWidth - w - 1);
    outline.InnerCornerHeight = std::max<int64_t>(0, cornerHeight - w - 1);
    return outline;
}

bool HatchCovers(TBrushStyle style, int64_t x, int64_t y, int32_t dpiX, int32_t dpiY) {
    // Diagonals are measured across the device's own pixels, so they run
    // smooth on paper rather than in steps of screen pixels.
    const int32_t dpi = std::max(dpiX, dpiY);
    const bool horizontal = Every8th(ScreenCoordinate(y, dpiY), 7);
    const bool vertical = Every8th(ScreenCoordinate(x, dpiX), 7);
    const bool forward = Every8th(ScreenCoordinate(x - y, dpi), 0);  // top left to bottom right
    const bool backward = Every8th(ScreenCoordinate(x + y, dpi), 7); // bottom left to top right
    switch (style) {
    case bsHorizontal:
        return horizontal;
    case bsVertical:
        return vertical;
    case bsFDiagonal:
        return forward;
    case bsBDiagonal:
        return backward;
    case bsCross:
        return horizontal || vertical;
    case bsDiagCross:
        return forward || backward;
    default:
        return true;
    }
}

DashWalker::DashWalker(TPenStyle style, int32_t dpi) : dpi_(std::max(dpi, 1)) {
    switch (style) {
    case psDash:
        cells_ = kDash, count_ = 2;
        break;
    case psDot:
        cells_ = kDot, count_ = 2;
        break;
    case psDashDot:
        cells_ = kDashDot, count_ = 4;
        break;
    case psDashDotDot:
        cells_ = kDashDotDot, count_ = 6;
        break;
    default:
        break;
    }
    for (int i = 0; i < count_; ++i)
        period_ += cells_[i];
}

bool DashWalker::Next() {
    if (!period_)
        return true;
    int64_t along = ScreenCoordinate(step_++, dpi_) % period_;
    for (int i = 0; i < count_; ++i) {
        if (along < cells_[i])
            return i % 2 == 0;
        along -= cells_[i];
    }
    return true;
}

} // namespace rpt
