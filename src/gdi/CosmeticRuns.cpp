/*
 * Collects a one-pixel pen's pixels into ink and gap paths. Segment or Point sets the origin and
 * step, each Plot extends the open run by one step or ends it when ink changes, and End flushes
 * the run into the matching path. Ink and Gaps flush the open run before returning.
 */
#include "gdi/CosmeticRuns.h"

#include <algorithm>
#include <cstdlib>

namespace rpt {

namespace {

QPointF Centre(int64_t x, int64_t y) {
    return QPointF(static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5);
}

} // namespace

QPointF CosmeticRuns::At(double step) const {
    return origin_ + step_ * step;
}

void CosmeticRuns::Segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    // A run goes on through the pixel the segments share, and stops where
    // the next segment starts elsewhere.
    const bool joined = segment_ && x0 == endX_ && y0 == endY_;
    if (!run_.empty()) {
        if (joined) {
            turnPending_ = true;
            turn_ = Centre(x0, y0);
        } else {
            End();
        }
    }
    // Steps run along the longer axis: (0,0) to (4,2) takes 4 steps of (1, 0.5), and a zero-length
    // segment steps (1, 0).
    const int64_t steps = std::max(std::llabs(x1 - x0), std::llabs(y1 - y0));
    origin_ = Centre(x0, y0);
    step_ = steps ? QPointF(static_cast<double>(x1 - x0) / static_cast<double>(steps),
                            static_cast<double>(y1 - y0) / static_cast<double>(steps))
                  : QPointF(1, 0);
    endX_ = x1;
    endY_ = y1;
    segment_ = true;
    steps_ = 0;
}

void CosmeticRuns::Plot(bool ink) {
    // A change between ink and gap ends the run and drops any pending turn, so the new run starts
    // straight.
    if (!run_.empty() && ink != runInk_) {
        turnPending_ = false;
        End();
    }
    if (run_.empty()) {
        // A run opens half a step before its first pixel, at step -0.5 from the origin, and each
        // Plot moves its end half a step past the latest pixel.
        run_.push_back(At(static_cast<double>(steps_) - 0.5));
        runInk_ = ink;
    } else if (turnPending_) {
        run_.push_back(turn_);
    }
    turnPending_ = false;
    ++steps_;
    runEnd_ = At(static_cast<double>(steps_) - 0.5);
}

void CosmeticRuns::Point(int64_t x, int64_t y) {
    // The pixel one step on from a segment that ends there; elsewhere a
    // pixel of its own.
    const bool onward = segment_ && x == endX_ && y == endY_;
    if (!onward) {
        End();
        origin_ = Centre(x, y);
        step_ = QPointF(1, 0);
        endX_ = x;
        endY_ = y;
        segment_ = false;
        steps_ = 0;
    }
    Plot(true);
}

void CosmeticRuns::End() {
    if (run_.empty())
        return;
    run_.push_back(runEnd_);
    QPainterPath& path = runInk_ ? ink_ : gaps_;
    path.moveTo(run_.front());
    for (size_t i = 1; i < run_.size(); ++i)
        path.lineTo(run_[i]);
    run_.clear();
    turnPending_ = false;
}

const QPainterPath& CosmeticRuns::Ink() {
    End();
    return ink_;
}

const QPainterPath& CosmeticRuns::Gaps() {
    End();
    return gaps_;
}

} // namespace rpt
