#pragma once
// A one-pixel pen's line as lines for a target that takes paths, in the
// geometry the rasteriser walks it: each segment steps one pixel at a time
// along its longer axis, and the pixels it sets, pen ink or dash gap, come
// out as runs, each a line one pixel wide through the pixels' centres whose
// flat ends lie half a step before its first pixel and after its last. A
// run that goes on into the next segment turns at the pixel they share.
#include <QPainterPath>
#include <QPointF>

#include <cstdint>
#include <vector>

namespace rpt {

class CosmeticRuns {
public:
    // The pixels plotted next step from (x0, y0) towards (x1, y1).
    void Segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    // The segment's next pixel: ink, or a gap when `ink` is false.
    void Plot(bool ink);
    // A pixel of ink whatever the dash, one step on from the segment's last
    // (where an open curve ends).
    void Point(int64_t x, int64_t y);

    // The runs of ink and of gaps; a run still open is ended first.
    const QPainterPath& Ink();
    const QPainterPath& Gaps();

private:
    QPointF At(double step) const;
    void End();

    QPainterPath ink_, gaps_;
    // The segment: its first pixel's centre, one step along it, its end.
    QPointF origin_;
    QPointF step_;
    int64_t endX_ = 0, endY_ = 0;
    bool segment_ = false;
    // Pixels plotted in the segment so far.
    int64_t steps_ = 0;
    // The open run: its points, whether it is ink, where it ends so far,
    // and the turn it takes when its next pixel starts a segment.
    std::vector<QPointF> run_;
    bool runInk_ = false;
    QPointF runEnd_;
    bool turnPending_ = false;
    QPointF turn_;
};

} // namespace rpt
