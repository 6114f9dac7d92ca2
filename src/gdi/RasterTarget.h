#pragma once
// What the rasteriser draws on: the pixels of a bitmap (BitmapTarget) or a
// page of a vector device (VectorPageSurface). Each drawing step writes the
// pixels of a box, row by row from top to bottom, between BeginStep and
// EndStep; text and transformed images go to the target's painter. The
// rasteriser asks a target what it can do, never what it is: whether it
// keeps its pixels to be read back and written in place (Pixels), and
// whether it takes shapes as paths in device pixels (TakesPaths).
#include <QPainterPath>
#include <QRect>
#include <QTransform>

#include <cstdint>
#include <vector>

class QImage;
class QPainter;

namespace rpt {

struct Dib;

class RasterTarget {
public:
    virtual ~RasterTarget() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Whether anything drawn reaches the target.
    virtual bool Paintable() const { return Width() > 0 && Height() > 0; }
    // The pixels the target keeps, row after row: what was drawn can be read
    // back (flood fill, raster modes that keep the destination, copying a
    // rectangle out) and written in place. Null for a target that keeps no
    // pixels, whose steps read paper white wherever they have not drawn.
    virtual Dib* Pixels() { return nullptr; }
    // Whether shapes in the copy mode go onto the target as paths (Painter)
    // instead of pixels, in the same device geometry.
    virtual bool TakesPaths() const { return false; }

    // A drawing step over the box (target pixels, inside the target).
    virtual void BeginStep(const QRect& box) = 0;
    // The pixel 0xAARRGGBB at (x, y) of the step's box.
    virtual uint32_t& Pixel(int x, int y) = 0;
    virtual void EndStep() = 0;

    // The painter for text, transformed images and paths, clipped to `clip`
    // and within it to `paths` (target pixels), until EndPainting. The
    // caller may change its transform (composing its own with Origin), pen,
    // brush and font, and clips it further only through IntersectClip.
    virtual QPainter& Painter(const QRect& clip, const std::vector<QPainterPath>& paths) = 0;
    virtual void EndPainting() {}
    // Target pixels to the painter's coordinates.
    virtual QTransform Origin() const { return QTransform(); }
    // Clips Painter() further, in its current coordinates.
    virtual void IntersectClip(const QRectF& rect) = 0;
    virtual void IntersectClip(const QPainterPath& path) = 0;
    // Draws an image on Painter() over `target` (the painter's coordinates).
    virtual void DrawImage(const QRectF& target, const QImage& image) = 0;
    // Draws the JPEG file the pixels came from on Painter() over `target`,
    // as the file itself; false (nothing drawn) where the target cannot keep
    // it so.
    virtual bool DrawJpeg(const QRectF&, const Dib&) { return false; }
};

// One drawing step, ended however the drawing code leaves it.
class RasterStep {
public:
    RasterStep(RasterTarget& target, const QRect& box) : target_(target) { target_.BeginStep(box); }
    ~RasterStep() { target_.EndStep(); }
    RasterStep(const RasterStep&) = delete;
    RasterStep& operator=(const RasterStep&) = delete;

private:
    RasterTarget& target_;
};

} // namespace rpt
