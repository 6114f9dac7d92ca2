#pragma once
// A page of a vector device (a PDF page) for the raster backend to draw on,
// so that paper and screen come from the same drawing code. Each drawing
// step writes its pixels into a scratch band over the step's box (reading
// paper white where the step has not drawn) and the band is put on the page
// as filled areas of one colour each, or as an image where a step paints
// many colours; text goes to the page's painter and stays text. Steps write
// their rows from top to bottom; a band holds at most kBandRows of them.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class QPainterPath;

namespace rpt {

struct Dib;
class PdfJpegImages;

class VectorPageSurface {
public:
    static constexpr int kBandRows = 128;

    // The painter draws in device pixels from the paper's corner; device
    // pixel (0, 0) of the surface is the printable area's corner. Without
    // `imageMasks` (PDF/A-1 has no transparency) an image's unwritten pixels
    // are clipped away instead of masked.
    // `jpegs`, when given, keeps JPEG photos as they came (DrawJpeg).
    VectorPageSurface(QPainter& painter, const QRect& printable, bool imageMasks = true,
                      PdfJpegImages* jpegs = nullptr);
    ~VectorPageSurface();
    VectorPageSurface(const VectorPageSurface&) = delete;
    VectorPageSurface& operator=(const VectorPageSurface&) = delete;

    int Width() const { return printable_.width(); }
    int Height() const { return printable_.height(); }

    // A drawing step over the box (surface pixels, inside the surface).
    void BeginStep(const QRect& box);
    // The pixel 0xAARRGGBB at (x, y) of the step's box; unwritten pixels
    // read as paper white with no alpha, written ones carry alpha 0xFF.
    uint32_t& Pixel(int x, int y);
    void EndStep();

    // The page's painter for text and transformed images, with the
    // surface's origin, clipped to `clip` and within it to `paths` (surface
    // pixels). The caller may change its transform (composing its own with
    // Origin), pen and font, and clips it further only through
    // IntersectClip. A page keeps its clip from one text to the next and
    // sets it again only when it changes: clip paths, and the graphics
    // state written again after each, are most of the cost of a page of
    // text in the document.
    QPainter& Painter(const QRect& clip, const std::vector<QPainterPath>& paths);
    // Clips Painter() further by a rectangle in its current coordinates.
    void IntersectClip(const QRectF& rect);
    QTransform Origin() const;
    // Draws an image on Painter() over `target` (the painter's coordinates).
    // Where masks are not allowed its transparent pixels (alpha below half)
    // are clipped away instead.
    void DrawImage(const QRectF& target, const QImage& image);
    // Draws the JPEG file the pixels came from on Painter() over `target`,
    // as the file itself; false (nothing drawn) where the page cannot keep
    // it so.
    bool DrawJpeg(const QRectF& target, const Dib& pixels);

private:
    void StartBand(int top);
    void FlushBand();
    void FillRuns(QRgb colour);
    // Clips the painter to the rectangle alone (paper pixels), unless it is.
    void ClipTo(const QRect& rect);
    // The band's written pixels as rectangles on the page.
    QRegion WrittenRegion() const;

    QPainter& painter_;
    QRect printable_;
    bool imageMasks_;
    PdfJpegImages* jpegs_;
    QRect step_;
    int bandTop_ = 0;
    int bandRows_ = 0;
    std::vector<uint32_t> band_;
    uint32_t discard_ = 0;
    // The rectangle the painter is clipped to alone, when that is known.
    std::optional<QRect> clip_;
};

// Ends the step however the drawing code leaves it.
class VectorPageStep {
public:
    VectorPageStep(VectorPageSurface* surface, const QRect& box) : surface_(surface) {
        if (surface_)
            surface_->BeginStep(box);
    }
    ~VectorPageStep() {
        if (surface_)
            surface_->EndStep();
    }
    VectorPageStep(const VectorPageStep&) = delete;
    VectorPageStep& operator=(const VectorPageStep&) = delete;

private:
    VectorPageSurface* surface_;
};

} // namespace rpt
