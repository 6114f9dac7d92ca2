#include "gdi/DashedPath.h"

#include "gdi/DeviceGeometry.h"

#include <QLineF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace rpt {

namespace {

// The cells of the dashes along a line, as a one-pixel pen walks them: the
// pixel n steps from the start is ink when the screen pixel of step n lies
// in an ink cell. A cell therefore runs from the centre-to-centre middle
// before its first step to the one after its last: boundaries half a step
// before ceil(cells so far x device pixels per screen pixel).
class CellWalk {
public:
    CellWalk(std::span<const int> cells, double screenPixel)
        : cells_(cells), screenPixel_(screenPixel) {
        end_ = Boundary(cells_.front());
    }
    bool Ink() const { return cell_ % 2 == 0; }
    // Where, in steps from the line's start, the current cell ends.
    double End() const { return end_; }
    void Next() {
        cell_ = (cell_ + 1) % cells_.size();
        screenCells_ += cells_[cell_ == 0 ? cells_.size() - 1 : cell_ - 1];
        end_ = Boundary(screenCells_ + cells_[cell_]);
    }

private:
    double Boundary(int64_t screenPixels) const {
        return std::ceil(static_cast<double>(screenPixels) * screenPixel_ - 1e-9) - 0.5;
    }

    std::span<const int> cells_;
    double screenPixel_;
    size_t cell_ = 0;
    int64_t screenCells_ = 0; // the screen pixels of the cells before this one
    double end_;
};

// A segment's length in steps, a pixel a step whichever way it goes.
double Steps(const QLineF& segment) {
    return std::max(std::abs(segment.dx()), std::abs(segment.dy()));
}

} // namespace

QPainterPath DashedPath(const QPainterPath& line, TPenStyle style, double screenPixel,
                        const QRectF& visible) {
    const std::span<const int> cells = DashCells(style);
    if (cells.empty() || screenPixel <= 0)
        return line;
    QPainterPath dashes;
    for (const QPolygonF& figure : line.toSubpathPolygons()) {
        CellWalk walk(cells, screenPixel);
        bool drawing = false;
        double at = 0; // steps from the figure's start
        for (qsizetype i = 0; i + 1 < figure.size(); ++i) {
            const QLineF segment(figure[i], figure[i + 1]);
            const double steps = Steps(segment);
            if (steps <= 0)
                continue;
            auto point = [&](double along) { return segment.pointAt((along - at) / steps); };
            // A piece of a dash, joined to the dash's piece on the segment
            // before or not; made only where it can be seen.
            auto piece = [&](double from, double to, bool joined) {
                const QPointF a = point(from), b = point(to);
                if (!QRectF(a, b).normalized().adjusted(-1, -1, 1, 1).intersects(visible))
                    return false;
                if (!joined)
                    dashes.moveTo(a);
                dashes.lineTo(b);
                return true;
            };
            // The last point's pixel is left out, as a line's end is (or,
            // round a closed figure, drawn already as its first); the first
            // step's pixel is ink whole, so a dash starts half a step before
            // the line's first point.
            const bool last = i + 2 == figure.size();
            const double end = at + steps - (last ? 0.5 : 0);
            double cursor = i == 0 ? at - 0.5 : at;
            bool joined = drawing;
            while (walk.End() < end) {
                if (walk.Ink())
                    piece(cursor, walk.End(), joined);
                joined = false;
                cursor = walk.End();
                walk.Next();
            }
            drawing = walk.Ink() && (joined || cursor < end) && piece(cursor, end, joined);
            at = end;
        }
    }
    return dashes;
}

} // namespace rpt
