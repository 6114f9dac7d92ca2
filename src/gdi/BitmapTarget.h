#pragma once
// A bitmap for the rasteriser to draw on: its pixels are written in place
// and kept, so what was drawn can be read back. The Dib must outlive the
// target and keep its size while the target exists.
#include "gdi/Dib.h"
#include "gdi/RasterTarget.h"

#include <QImage>
#include <QPainter>

#include <optional>

namespace rpt {

class BitmapTarget : public RasterTarget {
public:
    explicit BitmapTarget(Dib& pixels);

    int Width() const override { return pixels_.Width; }
    int Height() const override { return pixels_.Height; }
    // A Dib whose buffer is shorter than its size claims is never painted.
    bool Paintable() const override;
    Dib* Pixels() override { return &pixels_; }

    void BeginStep(const QRect&) override {}
    uint32_t& Pixel(int x, int y) override {
        return pixels_.Pixels[static_cast<size_t>(y) * pixels_.Width + x];
    }
    void EndStep() override {}

    QPainter& Painter(const QRect& clip, const std::vector<QPainterPath>& paths) override;
    void EndPainting() override { painter_.reset(); }
    void IntersectClip(const QRectF& rect) override;
    void IntersectClip(const QPainterPath& path) override;
    void DrawImage(const QRectF& target, const QImage& image) override;

private:
    Dib& pixels_;
    QImage image_;
    std::optional<QPainter> painter_;
};

} // namespace rpt
