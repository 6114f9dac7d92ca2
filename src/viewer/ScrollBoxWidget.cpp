/*
 * Shows a preview page in a Qt scroll area while answering the engine's scroll box interface. The
 * preview sets the content ranges, and UpdateBars works out which bars show, the client size and
 * the bar limits. PlaceImages then moves each page image in the viewport to the bar positions.
 * Wheel turns either scroll, zoom through OnZoomWheel when Ctrl is held, or, past an edge, are
 * collected into whole steps for OnWheelPastEdge.
 */
#include "viewer/ScrollBoxWidget.h"

#include "viewer/PageImageWidget.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace rpt {

ScrollBoxWidget::ScrollBoxWidget(TComponent* owner, QWidget* parent)
    : QAbstractScrollArea(parent), TScrollBox(owner) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::ClickFocus);
    // The viewport background is the engine's button face colour, matching Color().
    const uint32_t face = ColorToRGB(clBtnFace);
    QPalette colours = viewport()->palette();
    colours.setColor(QPalette::Window, QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    viewport()->setPalette(colours);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
}

TColor ScrollBoxWidget::Color() const {
    return clBtnFace;
}

// The frame counts twice, once on each side.
int32_t ScrollBoxWidget::Border() const {
    return 2 * frameWidth();
}

int32_t ScrollBoxWidget::BarThickness() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// A shown bar takes its thickness from the other direction's extent, which
// can in turn make the other bar necessary.
bool ScrollBoxWidget::HorzShown() const {
    // For example, at width 600 with a border of 4 and a bar thickness of 16: a vertical range
    // taller than the client makes the extent 580, so a horizontal range of 590 shows the bar,
    // even though it fits within 596.
    int32_t extent = width() - Border();
    if (vertRange_ > height() - Border())
        extent -= BarThickness();
    return horzRange_ > extent;
}

bool ScrollBoxWidget::VertShown() const {
    int32_t extent = height() - Border();
    if (horzRange_ > width() - Border())
        extent -= BarThickness();
    return vertRange_ > extent;
}

// Never negative, even when the box is smaller than its frame and bars.
int32_t ScrollBoxWidget::ClientWidth() const {
    return std::max(0, width() - Border() - (VertShown() ? BarThickness() : 0));
}

int32_t ScrollBoxWidget::ClientHeight() const {
    return std::max(0, height() - Border() - (HorzShown() ? BarThickness() : 0));
}

TScrollBarState ScrollBoxWidget::HorzScrollBar() const {
    return {horzRange_, horizontalScrollBar()->value()};
}

TScrollBarState ScrollBoxWidget::VertScrollBar() const {
    return {vertRange_, verticalScrollBar()->value()};
}

// Negative ranges are taken as 0. The bars are updated at once, so ClientWidth and ClientHeight
// reflect the new range as soon as this returns.
void ScrollBoxWidget::SetHorzRange(int32_t range) {
    horzRange_ = std::max(0, range);
    UpdateBars();
}

void ScrollBoxWidget::SetVertRange(int32_t range) {
    vertRange_ = std::max(0, range);
    UpdateBars();
}

// The scroll bar clamps the position to its range, and the images follow it.
void ScrollBoxWidget::SetHorzPosition(int32_t position) {
    horizontalScrollBar()->setValue(position);
    PlaceImages();
}

void ScrollBoxWidget::SetVertPosition(int32_t position) {
    verticalScrollBar()->setValue(position);
    PlaceImages();
}

void ScrollBoxWidget::UpdateBars() {
    const bool horz = HorzShown();
    const bool vert = VertShown();
    setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int32_t clientWidth = ClientWidth();
    const int32_t clientHeight = ClientHeight();
    // The bar's maximum is the part of the content that does not fit: a range of 1000 in a client
    // 600 high scrolls from 0 to 400.
    horizontalScrollBar()->setRange(0, std::max(0, horzRange_ - clientWidth));
    horizontalScrollBar()->setPageStep(std::max(1, clientWidth));
    // One arrow step is a twentieth of the client extent, and at least one pixel.
    horizontalScrollBar()->setSingleStep(std::max(1, clientWidth / 20));
    verticalScrollBar()->setRange(0, std::max(0, vertRange_ - clientHeight));
    verticalScrollBar()->setPageStep(std::max(1, clientHeight));
    verticalScrollBar()->setSingleStep(std::max(1, clientHeight / 20));
    PlaceImages();
}

// Only children that are PageImageWidget are moved.
void ScrollBoxWidget::PlaceImages() {
    const int32_t horz = horizontalScrollBar()->value();
    const int32_t vert = verticalScrollBar()->value();
    for (QObject* child : viewport()->children())
        if (auto* image = dynamic_cast<PageImageWidget*>(child))
            image->PlaceAt(horz, vert);
}

// Without an owner, the box owns the image. The image is placed at the current scroll positions at
// once.
TImage* ScrollBoxWidget::CreateImage(TComponent* owner) {
    auto* image = new PageImageWidget(owner ? owner : this, viewport());
    image->PlaceAt(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return image;
}

void ScrollBoxWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateBars();
    if (OnResized)
        OnResized();
}

// The deltas are ignored; the images are placed again from the bars' absolute values.
void ScrollBoxWidget::scrollContentsBy(int, int) {
    PlaceImages();
}

void ScrollBoxWidget::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        const int delta = event->angleDelta().y();
        const QScrollBar* bar = verticalScrollBar();
        // Past the edge means turning down at the maximum or up at the minimum. A turn that is not
        // past the edge, or one made with no handler set, scrolls normally and drops any collected
        // remainder.
        const bool pastEdge = (delta < 0 && bar->value() >= bar->maximum()) ||
                              (delta > 0 && bar->value() <= bar->minimum());
        if (!pastEdge || !OnWheelPastEdge) {
            pastEdgeRemainder_ = 0;
            QAbstractScrollArea::wheelEvent(event);
            return;
        }
        event->accept();
        // A change of direction starts the count again, so turns in opposite directions do not add
        // together.
        if ((pastEdgeRemainder_ < 0) != (delta < 0))
            pastEdgeRemainder_ = 0;
        pastEdgeRemainder_ += delta;
        // For example, three high-resolution turns of -40 at the bottom reach -120, one whole
        // step, and call the handler with 1.
        if (std::abs(pastEdgeRemainder_) >= QWheelEvent::DefaultDeltasPerStep) {
            pastEdgeRemainder_ = 0;
            OnWheelPastEdge(delta < 0 ? 1 : -1);
        }
        return;
    }
    event->accept();
    // High-resolution wheels send fractions of a step; zoom once per step.
    wheelRemainder_ += event->angleDelta().y();
    // Division truncates toward zero, so +300 gives 2 steps and leaves 60, and -300 gives -2 and
    // leaves -60.
    const int steps = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder_ -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0 && OnZoomWheel)
        OnZoomWheel(steps);
}

} // namespace rpt
