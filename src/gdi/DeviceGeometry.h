#pragma once
// The device geometry of what a page draws, in one place for every device
// (the rasteriser and vector output alike). Reports are made for a screen
// of 96 pixels per inch, and where the drawing rules speak of a pixel as a
// size -- the pixel a box reaches past its far corner, the pixel below a
// baseline, the cells of hatches and pen dashes -- it is a pixel of that
// screen: on a finer device, as many device pixels as make 1/96 in. So a
// page looks the same on paper as on the screen, where nothing changes.
#include "gdi/DeviceContext.h"
#include "gdi/RasterShapes.h"

#include <cstdint>
#include <span>

namespace rpt {

constexpr int32_t kScreenDpi = 96;

// The device pixels of one screen pixel at `dpi`, at least one.
int32_t ScreenPixel(int32_t dpi);

// The screen pixel that device pixel `v` lies in at `dpi`; a device whose
// pixel is a screen pixel to rounding keeps its own pixels.
int64_t ScreenPixelOf(int64_t v, int32_t dpi);

// How far a framed shape reaches past the device position of its far
// corner: the corner's own pixel, one screen pixel. A pen thinner than that
// keeps to the pixel's near side, where a line drawn to the same point lies.
// `penWidth` in device pixels, 0 for a clear pen; a pen of width 0 (drawn
// one pixel wide outside the corner's pixel) reaches as far as a clear one.
int32_t FarCornerReach(int32_t penWidth, int32_t screenPixel);

// How far the path of an unframed box (Arc, Chord, Pie, RoundRect) moves
// in from its near and its far corner, so that it runs through the middle
// of the corners' screen pixels as it does on the screen, where the device
// pixel is the screen pixel.
struct BoxInsets {
    int32_t Near = 0, Far = 0;
};
BoxInsets UnframedBoxInsets(int32_t screenPixel);

// Where the pen of a Rectangle, Ellipse or RoundRect (l, t, r, b) lies, in
// device pixels, boxes exclusive at right and bottom. GDI's rule: the pen is
// centred on the pixels from (l, t) to (r - 1, b - 1), an inside-frame pen
// kept within the box; a clear pen leaves the last column and row out.
struct ShapeOutline {
    // The box the pen is centred on (an inside-frame pen's moved in).
    PixelBox Path;
    // What the shape covers, pen and brush.
    PixelBox Outer;
    int64_t OuterCornerWidth = 0, OuterCornerHeight = 0;
    // What the brush fills inside the pen (the whole Outer with a clear pen).
    PixelBox Inner;
    int64_t InnerCornerWidth = 0, InnerCornerHeight = 0;
};
// `penWidth` in device pixels, 0 for a clear pen; l <= r and t <= b.
ShapeOutline FramedShapeOutline(int64_t l, int64_t t, int64_t r, int64_t b, int64_t penWidth,
                                TPenStyle penStyle, int64_t cornerWidth, int64_t cornerHeight);

// Whether the hatch style draws its line at device pixel (x, y) of a device
// of the given resolution: a line one screen pixel wide in a cell of eight,
// anchored at the device origin. A device whose pixel is a screen pixel to
// rounding (below 144 dpi) keeps GDI's cells of eight of its own pixels.
bool HatchCovers(TBrushStyle style, int64_t x, int64_t y, int32_t dpiX = kScreenDpi,
                 int32_t dpiY = kScreenDpi);

// The same for many pixels of one style and resolution, worked out once: the
// pattern repeats every PeriodX() device pixels across and PeriodY() down,
// so a row's line is a set of columns of the period. A style that is no
// hatch covers everything.
class HatchCell {
public:
    // The widest period whose columns RowColumns gives.
    static constexpr int32_t kMaxRowPeriod = 64;

    HatchCell(TBrushStyle style, int32_t dpiX, int32_t dpiY);
    bool Covers(int64_t x, int64_t y) const;
    int32_t PeriodX() const { return periodX_; }
    int32_t PeriodY() const { return periodY_; }
    // Bit c set: the line covers (x, y) wherever x is c modulo PeriodX(),
    // which is at most kMaxRowPeriod.
    uint64_t RowColumns(int64_t y) const;

private:
    // One direction at a resolution: the screen pixel a device pixel lies in.
    struct Axis {
        explicit Axis(int32_t dpi);
        int64_t Screen(int64_t v) const;
        // After how many device pixels the cells of eight screen pixels repeat.
        int32_t Period() const;
        int32_t Dpi;
        bool Own; // a device pixel is a screen pixel
    };

    bool all_, horizontal_, vertical_, forward_, backward_;
    Axis x_, y_, diagonal_;
    int32_t periodX_ = 1, periodY_ = 1;
    // Within one period: the vertical line's columns, and the diagonals'
    // columns in row 0 (each row turns them by one column).
    uint64_t verticalColumns_ = 0, forwardColumns_ = 0, backwardColumns_ = 0;
};

// The cells of a pen style's dashes in screen pixels, ink and gap in turn;
// none for a style that is not dashed.
std::span<const int> DashCells(TPenStyle style);

// The dashes of a styled one-pixel pen, walked device pixel by device pixel
// along a line: cells of screen pixels (18 on, 6 off for a dash), so a
// dash is as long on paper as on the screen. A solid style is all ink.
class DashWalker {
public:
    DashWalker(TPenStyle style, int32_t dpi);
    bool Styled() const { return period_ > 0; }
    // Whether the next pixel is ink (false: a gap). Inline: it runs once for
    // every pixel a styled line walks.
    bool Next();

private:
    const int* cells_ = nullptr;
    int count_ = 0;
    int period_ = 0;
    int32_t dpi_ = kScreenDpi;
    bool ownPixels_ = true;
    // Where the walk is, kept step by step: the cell, the screen pixels
    // left in it, and how far into its screen pixel the device pixel lies
    // (in 96ths of the device's pixels per inch).
    int cell_ = 0;
    int left_ = 0;
    int32_t within_ = 0;
};

inline bool DashWalker::Next() {
    if (!period_)
        return true;
    const bool ink = cell_ % 2 == 0;
    // The next device pixel: into the next screen pixel every time on a
    // device whose pixel is a screen pixel to rounding, else each time the
    // device pixels add up to another screen pixel.
    bool nextScreenPixel = ownPixels_;
    if (!ownPixels_) {
        within_ += kScreenDpi;
        if (within_ >= dpi_) {
            within_ -= dpi_;
            nextScreenPixel = true;
        }
    }
    if (nextScreenPixel && --left_ == 0) {
        if (++cell_ == count_)
            cell_ = 0;
        left_ = cells_[cell_];
    }
    return ink;
}

} // namespace rpt
