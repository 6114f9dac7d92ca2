#pragma once
// A page of a vector device (a PDF page) for the rasteriser to draw on, so
// that paper and screen come from the same drawing code. Shapes come as
// paths in device pixels and text as text, both through the page's painter.
// What is drawn as pixels goes, step by step, into a scratch band over the
// step's box (reading paper white where the step has not drawn), and the
// band is put on the page as filled areas, one path of each colour, or as an
// image where a step paints many colours. Steps write their rows from top to
// bottom; a band holds at most kBandRows of them.
#include "gdi/RasterTarget.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTransform>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class QPainter;
class QPainterPath;

namespace rpt {

struct Dib;
class PdfJpegImages;

class VectorPageSurface : public RasterTarget {
public:
    static constexpr int kBandRows = 128;

    // The painter draws in device pixels from the paper's corner; device
    // pixel (0, 0) of the surface is the printable area's corner. Without
    // `imageMasks` (PDF/A-1 has no transparency) an image's unwritten pixels
    // are clipped away instead of masked.
    // `jpegs`, when given, keeps JPEG photos as they came (DrawJpeg).
    VectorPageSurface(QPainter& painter, const QRect& printable, bool imageMasks = true,
                      PdfJpegImages* jpegs = nullptr);
    ~VectorPageSurface() override;
    VectorPageSurface(const VectorPageSurface&) = delete;
    VectorPageSurface& operator=(const VectorPageSurface&) = delete;

    int Width() const override { return printable_.width(); }
    int Height() const override { return printable_.height(); }
    bool TakesPaths() const override { return true; }

    void BeginStep(const QRect& box) override;
    // Unwritten pixels read as paper white with no alpha, written ones carry
    // alpha 0xFF.
    uint32_t& Pixel(int x, int y) override;
    void EndStep() override;

    // The painter has the surface's origin. A page keeps its clip from one
    // text to the next and sets it again only when it changes: clip paths,
    // and the graphics state written again after each, are most of the cost
    // of a page of text in the document.
    QPainter& Painter(const QRect& clip, const std::vector<QPainterPath>& paths) override;
    void IntersectClip(const QRectF& rect) override;
    void IntersectClip(const QPainterPath& path) override;
    QTransform Origin() const override;
    // Where masks are not allowed an image's transparent pixels (alpha
    // below half) are clipped away instead.
    void DrawImage(const QRectF& target, const QImage& image) override;
    bool DrawJpeg(const QRectF& target, const Dib& pixels) override;

private:
    void StartBand(int top);
    void FlushBand();
    // The band's runs of each colour added to the step's rectangles.
    void CollectRuns();
    // How many runs of one colour the band's rows hold.
    size_t BandRuns() const;
    // How many pixels of a run of the band's row lie beside an unwritten one.
    size_t RimPixels(int row, int start, int end) const;
    // The step's rectangles filled, one fill per colour.
    void FillCollected();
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
    // A colour's rectangles in the step: those still growing downwards,
    // keyed by their columns, and those done.
    struct ColourRuns {
        std::map<std::pair<int, int>, QRect> Open;
        std::vector<QRectF> Done;
        // Pixels beside an unwritten one: the colour's share of the rim.
        size_t Rim = 0;
    };
    std::map<uint32_t, ColourRuns> runs_;
    // The rectangle the painter is clipped to alone, when that is known.
    std::optional<QRect> clip_;
};

} // namespace rpt
