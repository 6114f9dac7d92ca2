/*
 * Lets the rasteriser paint straight into a Dib's 32-bit pixel buffer through a QPainter. Painter
 * opens a painting pass with its clip, the clip and draw calls use that painter, and EndPainting
 * closes it.
 */
#include "gdi/BitmapTarget.h"

namespace rpt {

// The QImage wraps the Dib's buffer with a stride of 4 bytes per pixel, so what the painter draws
// lands in Pixels.
BitmapTarget::BitmapTarget(Dib& pixels)
    : pixels_(pixels),
      image_(reinterpret_cast<uchar*>(pixels.Pixels.data()), pixels.Width, pixels.Height,
             static_cast<qsizetype>(pixels.Width) * 4, QImage::Format_RGB32) {}

bool BitmapTarget::Paintable() const {
    return RasterTarget::Paintable() &&
           pixels_.Pixels.size() >=
               static_cast<size_t>(pixels_.Width) * static_cast<size_t>(pixels_.Height);
}

// Any earlier painter is ended before a new one opens on the same image. The clip starts as the
// rectangle and is narrowed by each path in turn.
QPainter& BitmapTarget::Painter(const QRect& clip, const std::vector<QPainterPath>& paths) {
    painter_.reset();
    painter_.emplace(&image_);
    painter_->setClipRect(clip);
    for (const QPainterPath& path : paths)
        painter_->setClipPath(path, Qt::IntersectClip);
    return *painter_;
}

// Painter must have been called first, because this uses the open painter.
void BitmapTarget::IntersectClip(const QRectF& rect) {
    painter_->setClipRect(rect, Qt::IntersectClip);
}

void BitmapTarget::IntersectClip(const QPainterPath& path) {
    painter_->setClipPath(path, Qt::IntersectClip);
}

void BitmapTarget::DrawImage(const QRectF& target, const QImage& image) {
    painter_->drawImage(target, image);
}

} // namespace rpt
