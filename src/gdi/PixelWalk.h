#pragma once
// A one-pixel pen's walk from pixel to pixel along a line (Bresenham's),
// its dashes counted as it goes, and where the walk puts its pixels: a
// coverage mask, the mask widened across the line to a wider pen, or runs
// of lines for a target that takes paths.
#include "gdi/CosmeticRuns.h"
#include "gdi/DeviceGeometry.h"
#include "gdi/RasterCoverage.h"

#include <QRect>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace rpt {

// Cuts the segment to the box (Liang-Barsky); false when nothing is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom);

// Where a one-pixel pen's walk puts its pixels: into a coverage mask ...
struct CoverageSink {
    RasterCoverage& Coverage;
    void Segment(int64_t, int64_t, int64_t, int64_t) {}
    void Plot(int64_t x, int64_t y, uint8_t value) { Coverage.Set(x, y, value); }
    void Point(int64_t x, int64_t y) { Coverage.Set(x, y, RasterCoverage::kInk); }
};

// ... or widened across the line to a pen's width, for a dashed pen the
// screen draws one pixel wide: the screen's line on a finer grid (each
// pixel of the walk and those after it, as a screen pixel's are), its
// dashes as long as the one-pixel pen's. Each pixel of the box the widened
// walk reaches goes to `Mark(x, y, value)`, as often as the walk reaches it.
template <typename Mark> struct WidenedSink {
    QRect Box;
    int64_t Width;
    Mark MarkPixel;
    bool AlongX = true;
    void Segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        AlongX = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
    }
    void Plot(int64_t x, int64_t y, uint8_t value) {
        for (int64_t across = 0; across < Width; ++across) {
            const int64_t px = AlongX ? x : x + across, py = AlongX ? y + across : y;
            if (px >= Box.left() && px <= Box.right() && py >= Box.top() && py <= Box.bottom())
                MarkPixel(static_cast<int>(px), static_cast<int>(py), value);
        }
    }
    void Point(int64_t x, int64_t y) { Plot(x, y, RasterCoverage::kInk); }
};
template <typename Mark> WidenedSink(QRect, int64_t, Mark) -> WidenedSink<Mark>;

// ... or into runs of lines, for a target that takes paths.
struct RunsSink {
    CosmeticRuns& Runs;
    void Segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1) { Runs.Segment(x0, y0, x1, y1); }
    void Plot(int64_t, int64_t, uint8_t value) { Runs.Plot(value == RasterCoverage::kInk); }
    void Point(int64_t x, int64_t y) { Runs.Point(x, y); }
};

// A one-pixel line from (x0, y0) up to but not including (x1, y1), as far as
// it comes within reach of the box.
template <typename Sink>
void CosmeticSegment(const QRect& box, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                     DashWalker& dash, Sink&& sink) {
    if (box.isEmpty())
        return;
    constexpr int64_t kDirect = 1 << 16;
    if (std::llabs(x1 - x0) > kDirect || std::llabs(y1 - y0) > kDirect) {
        double ax = static_cast<double>(x0), ay = static_cast<double>(y0);
        double bx = static_cast<double>(x1), by = static_cast<double>(y1);
        if (!ClipSegment(ax, ay, bx, by, box.left() - 2.0, box.top() - 2.0, box.right() + 2.0,
                         box.bottom() + 2.0))
            return;
        x0 = std::llround(ax);
        y0 = std::llround(ay);
        x1 = std::llround(bx);
        y1 = std::llround(by);
        x1 += x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    }
    sink.Segment(x0, y0, x1, y1);
    int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t error = dx + dy;
    int64_t x = x0, y = y0;
    while (x != x1 || y != y1) {
        const uint8_t value = dash.Next() ? RasterCoverage::kInk : RasterCoverage::kGap;
        sink.Plot(x, y, value);
        int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// ... into a coverage mask, within its box.
inline void CosmeticSegment(RasterCoverage& coverage, int64_t x0, int64_t y0, int64_t x1,
                            int64_t y1, DashWalker& dash) {
    CosmeticSegment(coverage.Box(), x0, y0, x1, y1, dash, CoverageSink{coverage});
}

} // namespace rpt
