#include "gdi/RasterDeviceContext.h"

#include "base/Rounding.h"
#include "gdi/BitmapTarget.h"
#include "gdi/CosmeticRuns.h"
#include "gdi/DashedPath.h"
#include "gdi/DeviceGeometry.h"
#include "gdi/DeviceState.h"
#include "gdi/FontImpl.h"
#include "gdi/FontSystem.h"
#include "gdi/HatchLines.h"
#include "gdi/PixelWalk.h"
#include "gdi/RasterCompose.h"
#include "gdi/RasterCoverage.h"
#include "gdi/RasterOperations.h"
#include "gdi/RasterShapes.h"
#include "gdi/RasterTarget.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

// One file holds the backend's calls: they share the coverage, clip and
// compositing helpers of the Impl, and splitting them would only scatter it.
// The walk along a one-pixel line is a piece of its own (PixelWalk.h).
namespace rpt {

namespace {

// Coordinates handed to Qt's rasteriser stay well inside its fixed-point range.
constexpr double kQtLimit = 1 << 22;

double ClampForQt(double value) {
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -kQtLimit, kQtLimit);
}

QPointF QtPoint(double x, double y) {
    return QPointF(ClampForQt(x), ClampForQt(y));
}

QRectF QtRect(double l, double t, double r, double b) {
    QPointF a = QtPoint(l, t), c = QtPoint(r, b);
    return QRectF(a, c);
}

int64_t Floor64(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int64_t>(std::floor(std::clamp(value, -4e18, 4e18)));
}

} // namespace

struct RasterDeviceContext::Impl {
    // The bitmap's own target, when the context was made for a bitmap.
    std::optional<BitmapTarget> OwnTarget;
    // What is drawn on; nothing when null.
    RasterTarget* Target = nullptr;
    // The target's pixels, when it keeps them: written in place.
    Dib* Bitmap = nullptr;
    int DpiX, DpiY;
    // Where hatch and pattern cells are anchored.
    int64_t BrushOriginX = 0, BrushOriginY = 0;
    bool Monochrome = false;
    DeviceState State;
    DeviceStateStack Saved;
    // The clip: a box of the bitmap, and for clip rectangles under a rotating
    // transform also a mask and the paths that made it.
    QRect ClipBox;
    std::optional<RasterCoverage> ClipMask;
    std::vector<QPainterPath> ClipPaths;

    Impl(RasterTarget* target, int dpiX, int dpiY) : DpiX(dpiX), DpiY(dpiY) {
        State.Font = StockSystemFont();
        DrawOn(target);
    }

    void DrawOn(RasterTarget* target) {
        Target = target;
        Bitmap = Target ? Target->Pixels() : nullptr;
        RecomputeClip();
    }

    int SurfaceWidth() const { return Target ? Target->Width() : 0; }
    int SurfaceHeight() const { return Target ? Target->Height() : 0; }
    bool SurfaceEmpty() const { return SurfaceWidth() <= 0 || SurfaceHeight() <= 0; }
    bool Paintable() const { return Target && Target->Paintable(); }
    QRect ImageRect() const { return QRect(0, 0, SurfaceWidth(), SurfaceHeight()); }
    bool Identity() const { return State.Transform == XForm{}; }
    QTransform World() const {
        const XForm& t = State.Transform;
        return QTransform(t.eM11, t.eM12, t.eM21, t.eM22, t.eDx, t.eDy);
    }
    bool Rotates() const { return State.Transform.eM12 != 0 || State.Transform.eM21 != 0; }

    void RecomputeClip() {
        ClipBox = Paintable() ? ImageRect() : QRect();
        ClipMask.reset();
        ClipPaths.clear();
        for (const ClipRect& clip : State.Clip) {
            const TRect& r = clip.Rect;
            if (r.Right <= r.Left || r.Bottom <= r.Top) {
                ClipBox = QRect();
                continue;
            }
            QTransform t(clip.Transform.eM11, clip.Transform.eM12, clip.Transform.eM21,
                         clip.Transform.eM22, clip.Transform.eDx, clip.Transform.eDy);
            QRectF logical = QtRect(r.Left, r.Top, r.Right, r.Bottom);
            if (t.isRotating()) {
                QPainterPath path;
                path.addPolygon(t.map(QPolygonF(logical)));
                path.closeSubpath();
                ClipPaths.push_back(path);
                ClipBox &= path.boundingRect().toAlignedRect();
            } else {
                QRectF device = t.mapRect(logical);
                int64_t left = Round(device.left()), top = Round(device.top());
                int64_t right = Round(device.right()), bottom = Round(device.bottom());
                ClipBox &= BoxToRect(left, top, right, bottom);
            }
        }
        if (!ClipPaths.empty() && !ClipBox.isEmpty()) {
            ClipMask.emplace(ClipBox);
            bool first = true;
            for (const QPainterPath& path : ClipPaths) {
                RasterCoverage part(ClipBox);
                part.FillPath(path, QTransform());
                if (first)
                    *ClipMask = std::move(part);
                else
                    ClipMask->Intersect(part);
                first = false;
            }
        }
    }

    // The part of [left, right) x [top, bottom) inside the bitmap.
    QRect BoxToRect(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
        left = std::max<int64_t>(left, 0);
        top = std::max<int64_t>(top, 0);
        right = std::min<int64_t>(right, SurfaceWidth());
        bottom = std::min<int64_t>(bottom, SurfaceHeight());
        if (right <= left || bottom <= top)
            return QRect();
        return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top));
    }

    // The pixels a step over [left, right) x [top, bottom) may touch.
    QRect StepBox(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
        return BoxToRect(left, top, right, bottom) & ClipBox;
    }
    QRect StepBox(const QRectF& device, double margin) const {
        return StepBox(Floor64(device.left() - margin), Floor64(device.top() - margin),
                       Floor64(device.right() + margin) + 1, Floor64(device.bottom() + margin) + 1);
    }
    RasterCoverage CoverageFor(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
        return RasterCoverage(StepBox(left, top, right, bottom));
    }
    RasterCoverage CoverageFor(const QRectF& device, double margin) const {
        return RasterCoverage(StepBox(device, margin));
    }
    RasterCoverage WholeClip() const { return RasterCoverage(ClipBox); }

    bool InClip(int x, int y) const { return !ClipMask || ClipMask->At(x, y); }

    // Whitens the rows of the bitmap still to be whitened that a step over
    // the box reads or writes (see Dib::WhitenLater).
    void Touch(const QRect& box) {
        if (Bitmap && !box.isEmpty())
            Bitmap->Whiten(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    }
    void TouchAll() {
        if (Bitmap)
            Bitmap->WhitenAll();
    }

    uint32_t& Pixel(int x, int y) {
        if (Bitmap)
            return Bitmap->Pixels[static_cast<size_t>(y) * Bitmap->Width + x];
        return Target->Pixel(x, y);
    }

    // The target's painter for text and transformed images, clipped to the
    // clip region, for as long as this lives.
    class SurfacePainter {
    public:
        explicit SurfacePainter(Impl& impl) : target_(*impl.Target), painter_(Begin(impl)) {}
        ~SurfacePainter() { target_.EndPainting(); }
        SurfacePainter(const SurfacePainter&) = delete;
        SurfacePainter& operator=(const SurfacePainter&) = delete;
        QPainter& Painter() { return painter_; }
        // Composed after the world transform.
        QTransform Origin() const { return target_.Origin(); }
        // Clips further by a rectangle in the painter's current coordinates.
        void IntersectClip(const QRectF& rect) { target_.IntersectClip(rect); }
        void IntersectClip(const QPainterPath& path) { target_.IntersectClip(path); }
        void DrawImage(const QRectF& target, const QImage& image) {
            target_.DrawImage(target, image);
        }
        bool DrawJpeg(const QRectF& target, const Dib& pixels) {
            return target_.DrawJpeg(target, pixels);
        }

    private:
        // Text and images may reach any pixel of the clip.
        static QPainter& Begin(Impl& impl) {
            impl.Touch(impl.ClipBox);
            return impl.Target->Painter(impl.ClipBox, impl.ClipPaths);
        }

        RasterTarget& target_;
        QPainter& painter_;
    };

    // Writes `paint(x, y, ink)` (which answers the new pixel or nothing) over
    // every covered pixel inside the clip.
    template <typename Paint> void Composite(const RasterCoverage& coverage, Paint paint) {
        if (coverage.Empty())
            return;
        const QRect& box = coverage.Box();
        Touch(box);
        const RasterStep step(*Target, box);
        const int left = box.left();
        const int width = box.width();
        // Row by row, with the mask and bitmap rows looked up once each.
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const uint8_t* inks = coverage.Row(y);
            uint32_t* row =
                Bitmap ? Bitmap->Pixels.data() + static_cast<size_t>(y) * Bitmap->Width : nullptr;
            for (int i = 0; i < width; ++i) {
                const uint8_t ink = inks[i];
                const int x = left + i;
                if (!ink || !InClip(x, y))
                    continue;
                uint32_t& pixel = row ? row[x] : Target->Pixel(x, y);
                if (std::optional<uint32_t> value = paint(x, y, ink, pixel))
                    pixel = *value | 0xFF000000u;
            }
        }
        if (Monochrome)
            Reduce(box);
    }

    // A small shape's rows lie far apart in the bitmap and out of the cache:
    // all of them are asked for at once instead of row after row.
    void PrefetchRows(const QRect& box) const {
        if (box.width() > 64 || box.height() > 64)
            return;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const uint32_t* row = Bitmap->Pixels.data() + static_cast<size_t>(y) * Bitmap->Width;
            for (int x = box.left(); x <= box.right(); x += 16)
                __builtin_prefetch(row + x, 1);
            __builtin_prefetch(row + box.right(), 1);
        }
    }

    // Composite for the common case of a plain bitmap without a clip region,
    // where the pen and the solid and hatched brushes fix the operation of a
    // pixel by its ink (line or gap) and whether a hatch's line runs there.
    // Answers false, drawing nothing, where the general Composite must run.
    bool CompositeBitmap(const RasterCoverage& coverage, const PixelComposer& composer) {
        if (!Bitmap || ClipMask)
            return false;
        if (coverage.Empty())
            return true;
        const QRect& box = coverage.Box();
        Touch(box);
        PrefetchRows(box);
        composer.Compose(coverage, Bitmap->Pixels.data(), Bitmap->Width);
        if (Monochrome)
            Reduce(box);
        return true;
    }

    std::optional<uint32_t> BrushAt(const LogBrush& brush, int64_t x, int64_t y) const {
        x -= BrushOriginX;
        y -= BrushOriginY;
        if (brush.Pattern && !brush.Pattern->Empty()) {
            // A pattern's pixels are screen pixels, as a hatch's cells are:
            // on paper it repeats as often as on the screen.
            const Dib& pattern = *brush.Pattern;
            const int64_t sx = ScreenPixelOf(x, DpiX), sy = ScreenPixelOf(y, DpiY);
            int64_t px = ((sx % pattern.Width) + pattern.Width) % pattern.Width;
            int64_t py = ((sy % pattern.Height) + pattern.Height) % pattern.Height;
            uint32_t value = pattern.At(static_cast<int32_t>(px), static_cast<int32_t>(py));
            if (brush.Monochrome)
                return (value & 0xFFFFFFu) == 0 ? ColorToPixel(State.TextColor)
                                                : ColorToPixel(State.BkColor);
            return value | 0xFF000000u;
        }
        switch (brush.Style) {
        case bsSolid:
            return ColorToPixel(brush.Color);
        case bsClear:
            return std::nullopt;
        default:
            if (HatchCovers(brush.Style, x, y, DpiX, DpiY))
                return ColorToPixel(brush.Color);
            if (State.BkMode == OPAQUE)
                return ColorToPixel(State.BkColor);
            return std::nullopt;
        }
    }

    // A solid rectangle in the copy mode on the bitmap, outside any clip
    // region (the preview's sheet and frame): each row of it is one memory
    // fill, with no coverage mask to build. Answers false where the general
    // path must run.
    bool FillSolidRect(const TRect& rect, const LogBrush& brush) {
        if (!Bitmap || ClipMask || brush.Pattern || brush.Style != bsSolid)
            return false;
        const QRect box = BoxToRect(rect.Left, rect.Top, rect.Right, rect.Bottom) & ClipBox;
        if (box.isEmpty())
            return true;
        const uint32_t colour = ColorToPixel(brush.Color) | 0xFF000000u;
        Touch(box);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            uint32_t* row = Bitmap->Pixels.data() + static_cast<size_t>(y) * Bitmap->Width;
            std::fill(row + box.left(), row + box.right() + 1, colour);
        }
        if (Monochrome)
            Reduce(box);
        return true;
    }

    // The operations of a solid or hatched brush in the raster mode, pixel
    // by pixel on the bitmap; nothing for a pattern, or a hatch whose cells
    // are too wide for a row's columns to be worked out at once.
    std::optional<PixelComposer> BrushComposer(const LogBrush& brush, int rop) const {
        if (brush.Pattern || brush.Style == bsClear)
            return std::nullopt;
        // A solid brush is one colour everywhere: no lookup per pixel.
        if (brush.Style == bsSolid) {
            const PixelOp fill = PixelOp::Rop2(rop, ColorToPixel(brush.Color));
            return PixelComposer(fill, fill);
        }
        // A hatch: the line colour where the cell's line runs, the background
        // colour elsewhere when opaque.
        const HatchCell cell(brush.Style, DpiX, DpiY);
        if (cell.PeriodX() > HatchCell::kMaxRowPeriod)
            return std::nullopt;
        const PixelOp onLine = PixelOp::Rop2(rop, ColorToPixel(brush.Color));
        const PixelOp offLine =
            State.BkMode == OPAQUE ? PixelOp::Rop2(rop, ColorToPixel(State.BkColor)) : PixelOp{};
        return PixelComposer(cell, BrushOriginX, BrushOriginY, onLine, offLine);
    }

    void PaintBrush(const RasterCoverage& coverage, const LogBrush& brush, bool withRop) {
        if (!brush.Pattern && brush.Style == bsClear)
            return;
        int rop = withRop ? State.Rop2 : R2_COPYPEN;
        // A target that keeps no pixels has none to leave alone: nothing is drawn.
        if (!Bitmap && rop == R2_NOP)
            return;
        if (const std::optional<PixelComposer> composer = BrushComposer(brush, rop);
            composer && CompositeBitmap(coverage, *composer))
            return;
        if (!brush.Pattern && brush.Style == bsSolid) {
            const uint32_t colour = ColorToPixel(brush.Color);
            Composite(coverage, [&](int, int, uint8_t, uint32_t dest) -> std::optional<uint32_t> {
                return ApplyRop2(rop, colour, dest);
            });
            return;
        }
        if (!brush.Pattern) {
            const HatchCell cell(brush.Style, DpiX, DpiY);
            const uint32_t line = ColorToPixel(brush.Color);
            const uint32_t background = ColorToPixel(State.BkColor);
            const bool opaque = State.BkMode == OPAQUE;
            Composite(coverage,
                      [&](int x, int y, uint8_t, uint32_t dest) -> std::optional<uint32_t> {
                          if (cell.Covers(x - BrushOriginX, y - BrushOriginY))
                              return ApplyRop2(rop, line, dest);
                          if (opaque)
                              return ApplyRop2(rop, background, dest);
                          return std::nullopt;
                      });
            return;
        }
        Composite(coverage, [&](int x, int y, uint8_t, uint32_t dest) -> std::optional<uint32_t> {
            std::optional<uint32_t> source = BrushAt(brush, x, y);
            if (!source)
                return std::nullopt;
            return ApplyRop2(rop, *source, dest);
        });
    }

    // The pen's operations: its colour on the line, the background colour
    // in a styled line's gaps when opaque.
    PixelComposer PenComposer() const {
        const int rop = State.Rop2;
        return PixelComposer(
            PixelOp::Rop2(rop, ColorToPixel(State.Pen.Color)),
            State.BkMode == OPAQUE ? PixelOp::Rop2(rop, ColorToPixel(State.BkColor)) : PixelOp{});
    }

    void PaintPen(const RasterCoverage& coverage) {
        uint32_t pen = ColorToPixel(State.Pen.Color);
        uint32_t gap = ColorToPixel(State.BkColor);
        bool opaque = State.BkMode == OPAQUE;
        int rop = State.Rop2;
        if (!Bitmap && rop == R2_NOP)
            return;
        if (CompositeBitmap(coverage, PenComposer()))
            return;
        Composite(coverage, [&](int, int, uint8_t ink, uint32_t dest) -> std::optional<uint32_t> {
            if (ink == RasterCoverage::kGap) {
                if (!opaque)
                    return std::nullopt;
                return ApplyRop2(rop, gap, dest);
            }
            return ApplyRop2(rop, pen, dest);
        });
    }

    // Shapes go onto a target that takes paths as paths, in the geometry
    // they have as pixels, where each colour they paint is the same
    // whatever lies beneath (the copy mode, or black, white or the inverse
    // pen) and the brush is solid, clear or a hatch; anything else, and
    // anything out of the reach of paths, is drawn as pixels.
    bool TakesPaths(double left, double top, double right, double bottom) const {
        constexpr double kReach = kQtLimit / 2;
        return Target && Target->TakesPaths() && !Monochrome && std::abs(left) < kReach &&
               std::abs(top) < kReach && std::abs(right) < kReach && std::abs(bottom) < kReach;
    }
    bool TakesPaths(const QRectF& device) const {
        return TakesPaths(device.left(), device.top(), device.right(), device.bottom());
    }
    // The colour the raster mode paints with `colour` whatever lies beneath,
    // if there is one.
    static std::optional<QColor> SteadyColour(int rop, TColor colour) {
        const PixelOp op = PixelOp::Rop2(rop, ColorToPixel(colour));
        if (!op.Constant())
            return std::nullopt;
        return QColor::fromRgb(op.Flip);
    }
    bool PenAsPaths() const {
        const int rop = State.Rop2;
        return PenWidth() == 0 || (SteadyColour(rop, State.Pen.Color) &&
                                   (State.BkMode != OPAQUE || DashCells(State.Pen.Style).empty() ||
                                    SteadyColour(rop, State.BkColor)));
    }
    bool BrushAsPaths(const LogBrush& brush, int rop) const {
        if (brush.Pattern)
            return false;
        switch (brush.Style) {
        case bsClear:
            return true;
        case bsSolid:
            return SteadyColour(rop, brush.Color).has_value();
        case bsHorizontal:
        case bsVertical:
        case bsFDiagonal:
        case bsBDiagonal:
        case bsCross:
        case bsDiagCross:
            return SteadyColour(rop, brush.Color) &&
                   (State.BkMode != OPAQUE || SteadyColour(rop, State.BkColor));
        default:
            return false;
        }
    }
    bool ShapeAsPaths(const QRectF& device) const {
        return TakesPaths(device) && PenAsPaths() && BrushAsPaths(State.Brush, State.Rop2);
    }

    // The thinnest line the device draws, one device pixel wide however
    // finely or coarsely the page is shown, as a one-pixel pen is.
    static QPen HairPen(const QColor& colour) {
        QPen pen(colour, 0.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setCosmetic(true);
        return pen;
    }

    // Fills the area with the painter's brush, an area of rectangles as
    // rectangles: those land on exactly their pixels, where the edges of a
    // path through the same corners may spill into the next pixel.
    static void FillArea(QPainter& painter, const QPainterPath& area) {
        std::vector<QRectF> rects;
        for (int i = 0; i < area.elementCount(); i += 5) {
            if (i + 5 > area.elementCount() || !area.elementAt(i).isMoveTo())
                return painter.drawPath(area);
            const QPointF a = area.elementAt(i), b = area.elementAt(i + 1),
                          c = area.elementAt(i + 2), d = area.elementAt(i + 3),
                          e = area.elementAt(i + 4);
            const bool rectangle =
                e == a && a.y() == b.y() && b.x() == c.x() && c.y() == d.y() && d.x() == a.x();
            if (!rectangle || (area.fillRule() == Qt::OddEvenFill && area.elementCount() > 5))
                return painter.drawPath(area);
            rects.push_back(QRectF(a, c).normalized());
        }
        painter.drawRects(rects.data(), static_cast<int>(rects.size()));
    }

    // The part of `outer` outside `inner` as rectangles.
    static QPainterPath Frame(const PixelBox& outer, const PixelBox& inner) {
        QPainterPath frame;
        frame.setFillRule(Qt::WindingFill);
        auto add = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
            if (l < r && t < b)
                frame.addRect(QRectF(QPointF(static_cast<double>(l), static_cast<double>(t)),
                                     QPointF(static_cast<double>(r), static_cast<double>(b))));
        };
        if (inner.Empty()) {
            add(outer.Left, outer.Top, outer.Right, outer.Bottom);
            return frame;
        }
        add(outer.Left, outer.Top, outer.Right, inner.Top);
        add(outer.Left, inner.Top, inner.Left, inner.Bottom);
        add(inner.Right, inner.Top, outer.Right, inner.Bottom);
        add(outer.Left, inner.Bottom, outer.Right, outer.Bottom);
        return frame;
    }

    // The brush over an area (device pixels) of a target that takes paths:
    // a hatch's lines are the bands of pixels its cells name.
    void BrushPath(const QPainterPath& area, const LogBrush& brush, int rop) {
        if (brush.Style == bsClear || area.isEmpty() || ClipBox.isEmpty())
            return;
        SurfacePainter surface(*this);
        QPainter& painter = surface.Painter();
        painter.setPen(Qt::NoPen);
        if (brush.Style == bsSolid) {
            painter.setBrush(*SteadyColour(rop, brush.Color));
            FillArea(painter, area);
            return;
        }
        if (State.BkMode == OPAQUE) {
            painter.setBrush(*SteadyColour(rop, State.BkColor));
            FillArea(painter, area);
        }
        const QPainterPath lines = HatchLines(brush.Style, area.boundingRect().toAlignedRect(),
                                              DpiX, DpiY, BrushOriginX, BrushOriginY);
        if (lines.isEmpty())
            return;
        surface.IntersectClip(area);
        painter.setBrush(*SteadyColour(rop, brush.Color));
        painter.drawPath(lines);
    }

    // An area (device pixels) in the pen's colour.
    void PenPath(const QPainterPath& area) {
        AreaPath(area, *SteadyColour(State.Rop2, State.Pen.Color));
    }
    void AreaPath(const QPainterPath& area, const QColor& colour) {
        if (area.isEmpty() || ClipBox.isEmpty())
            return;
        SurfacePainter surface(*this);
        QPainter& painter = surface.Painter();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        FillArea(painter, area);
    }

    // One-pixel lines through device pixel centres.
    void Hairlines(const QPainterPath& lines, const QColor& colour) {
        if (ClipBox.isEmpty() || lines.isEmpty())
            return;
        SurfacePainter surface(*this);
        QPainter& painter = surface.Painter();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(HairPen(colour));
        painter.drawPath(lines);
    }

    // A wide pen the screen would draw one pixel wide is finer than a
    // screen pixel on a finer device, and a viewer showing the page at
    // screen resolution or coarser spreads it over two pixels too faint to
    // read. Its centre line goes in as a hairline as well: at least one
    // pixel however the page is shown, as on the screen, and on the device
    // itself within the pixels the pen covers.
    void ThinPenHairline(const QPainterPath& deviceCentre, double deviceWidth) {
        if (deviceWidth <= 1 || !ScreenDrawsOnePixelWide(deviceWidth))
            return;
        Hairlines(deviceCentre, *SteadyColour(State.Rop2, State.Pen.Color));
    }

    // Whether a pen of the width (device pixels) is one pixel wide on the
    // screen the page is made for.
    bool ScreenDrawsOnePixelWide(double deviceWidth) const {
        return deviceWidth < 1.5 * std::max(DpiX, DpiY) / kScreenDpi;
    }
    // The pen's width in device pixels through the world transform.
    double DevicePenWidth(const QTransform& world) const {
        return PenWidth() * std::sqrt(std::abs(world.determinant()));
    }
    // A styled pen wider than a device pixel that the screen draws one
    // pixel wide: the screen dashes its line, so every device does, with
    // dashes as long as the screen's (a device of many pixels to a screen
    // pixel would otherwise draw it solid).
    bool DashedWide(const QTransform& world = QTransform()) const {
        const double width = DevicePenWidth(world);
        return width > 1 && !DashCells(State.Pen.Style).empty() && ScreenDrawsOnePixelWide(width);
    }
    // The part of a wide pen's centre line that it inks: its dashes, or all
    // of it. `world` maps the path to device pixels.
    QPainterPath InkedCentre(const QPainterPath& centre, const QTransform& world) const {
        if (!DashedWide(world))
            return centre;
        const double screenPixel = std::max(DpiX, DpiY) / static_cast<double>(kScreenDpi);
        const double reach = DevicePenWidth(world) + 2;
        const QRectF visible =
            world.inverted().mapRect(QRectF(ClipBox).adjusted(-reach, -reach, reach, reach));
        return DashedPath(centre, State.Pen.Style,
                          screenPixel / std::sqrt(std::abs(world.determinant())), visible);
    }
    // A wide pen along a centre line, as paths: its dashes over the line in
    // the background colour when that is opaque, and the hairline of a pen
    // thinner than a screen pixel.
    void WidePenPaths(const QPainterPath& centre, const QTransform& world) {
        const QPainterPath inked = InkedCentre(centre, world);
        if (DashedWide(world) && State.BkMode == OPAQUE)
            AreaPath(world.map(WideOutline(centre)), *SteadyColour(State.Rop2, State.BkColor));
        PenPath(world.map(WideOutline(inked, DashedWide(world))));
        ThinPenHairline(world.map(inked), DevicePenWidth(world));
    }

    // A one-pixel pen's runs: the ink in the pen's colour, and the gaps in
    // the background colour when it is opaque.
    void PenRuns(CosmeticRuns& runs) {
        if (State.BkMode == OPAQUE)
            Hairlines(runs.Gaps(), *SteadyColour(State.Rop2, State.BkColor));
        Hairlines(runs.Ink(), *SteadyColour(State.Rop2, State.Pen.Color));
    }

    void Reduce(const QRect& box) {
        Touch(box);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                uint32_t& pixel = Pixel(x, y);
                unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
                pixel = (r * 299 + g * 587 + b * 114) >= 128000 ? 0xFFFFFFFFu : 0xFF000000u;
            }
    }

    int PenWidth() const {
        if (State.Pen.Style == psClear)
            return 0;
        return std::max(1, State.Pen.Width);
    }
    bool Cosmetic() const { return PenWidth() == 1; }
    DashWalker Dashes() const {
        return DashWalker(Cosmetic() ? State.Pen.Style : psSolid, std::max(DpiX, DpiY));
    }

    // A device point of a logical one.
    std::pair<int64_t, int64_t> ToDevice(int64_t x, int64_t y) const {
        if (Identity())
            return {x, y};
        const XForm& t = State.Transform;
        double dx = static_cast<double>(x) * t.eM11 + static_cast<double>(y) * t.eM21 + t.eDx;
        double dy = static_cast<double>(x) * t.eM12 + static_cast<double>(y) * t.eM22 + t.eDy;
        return {Round(dx), Round(dy)};
    }

    // The pen's line through device points, the last left out unless closed.
    void StrokePolyline(const std::vector<std::pair<int64_t, int64_t>>& points, bool closed) {
        if (PenWidth() == 0 || points.empty())
            return;
        int64_t minX = points[0].first, maxX = minX, minY = points[0].second, maxY = minY;
        for (const auto& [x, y] : points) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        const bool paths = TakesPaths(static_cast<double>(minX), static_cast<double>(minY),
                                      static_cast<double>(maxX), static_cast<double>(maxY)) &&
                           PenAsPaths();
        if (Cosmetic()) {
            auto walk = [&](const QRect& box, auto&& sink) {
                DashWalker dash = Dashes();
                for (size_t i = 0; i + 1 < points.size(); ++i)
                    CosmeticSegment(box, points[i].first, points[i].second, points[i + 1].first,
                                    points[i + 1].second, dash, sink);
                if (closed && points.size() > 1)
                    CosmeticSegment(box, points.back().first, points.back().second,
                                    points.front().first, points.front().second, dash, sink);
            };
            if (paths) {
                CosmeticRuns runs;
                walk(StepBox(minX, minY, maxX + 1, maxY + 1), RunsSink{runs});
                PenRuns(runs);
                return;
            }
            RasterCoverage coverage = CoverageFor(minX, minY, maxX + 1, maxY + 1);
            walk(coverage.Box(), CoverageSink{coverage});
            PaintPen(coverage);
            return;
        }
        QPainterPath path;
        path.moveTo(QtPoint(points[0].first + 0.5, points[0].second + 0.5));
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo(QtPoint(points[i].first + 0.5, points[i].second + 0.5));
        if (closed)
            path.closeSubpath();
        if (paths)
            WidePenPaths(path, QTransform());
        else
            StrokeWide(path, QTransform());
    }

    // A geometric pen: round caps and joins, centred on the path; a dash's
    // ends are square cut, as a one-pixel pen's are.
    QPainterPath WideOutline(const QPainterPath& path, bool dashes = false) const {
        QPainterPathStroker stroker;
        stroker.setWidth(PenWidth());
        stroker.setCapStyle(dashes ? Qt::FlatCap : Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        return stroker.createStroke(path);
    }
    // A wide pen's line along a path, `transform` mapping it to device
    // pixels; a dashed one's gaps are marked as gaps.
    RasterCoverage WideCoverage(const QPainterPath& path, const QTransform& transform) {
        if (DashedWide(transform))
            return DashedWideCoverage(transform.map(path), DevicePenWidth(transform));
        QPainterPath outline = WideOutline(path);
        RasterCoverage coverage = CoverageFor(transform.mapRect(outline.boundingRect()), 1);
        coverage.FillPath(outline, transform);
        return coverage;
    }
    // A dashed pen the screen draws one pixel wide, on the pixels: the one-
    // pixel pen's walk along the path (device pixel centres), its dashes
    // counted in screen pixels, each pixel widened across the line to the
    // pen's width. `mark(x, y, value)` gets each pixel of the box the widened
    // walk reaches, an ink or a gap, as often as the walk reaches it.
    template <typename Mark>
    void WalkDashedWide(const QPainterPath& devicePath, int64_t width, const QRect& box,
                        Mark&& mark) {
        const QRect reach = box.adjusted(-static_cast<int>(width), -static_cast<int>(width),
                                         static_cast<int>(width), static_cast<int>(width));
        DashWalker dash(State.Pen.Style, std::max(DpiX, DpiY));
        WidenedSink sink{box, width, mark};
        for (const QPolygonF& polygon : devicePath.toSubpathPolygons())
            for (qsizetype i = 0; i + 1 < polygon.size(); ++i)
                CosmeticSegment(reach, Floor64(polygon[i].x()), Floor64(polygon[i].y()),
                                Floor64(polygon[i + 1].x()), Floor64(polygon[i + 1].y()), dash,
                                sink);
    }
    static int64_t DashedWideWidth(double deviceWidth) {
        return std::max<int64_t>(2, std::llround(deviceWidth));
    }
    QRect DashedWideBox(const QPainterPath& devicePath, int64_t width) const {
        return StepBox(devicePath.boundingRect(), static_cast<double>(width + 1));
    }
    // Its coverage, gaps marked as gaps (a gap never covers a dash), and
    // each pixel the coverage has, listed once.
    struct DashedWideLine {
        RasterCoverage Coverage;
        std::vector<QPoint> Pixels;
    };
    DashedWideLine DashedWideLineOf(const QPainterPath& devicePath, double deviceWidth) {
        const int64_t width = DashedWideWidth(deviceWidth);
        DashedWideLine line{RasterCoverage(DashedWideBox(devicePath, width)), {}};
        line.Pixels.reserve(
            static_cast<size_t>(2 * width) *
            static_cast<size_t>(line.Coverage.Box().width() + line.Coverage.Box().height()));
        // The mask's place and shape as values of their own: a byte written
        // to the mask could be any other byte to the compiler, which would
        // then read the coverage's members again after each pixel.
        const QRect box = line.Coverage.Box();
        uint8_t* const mask = line.Coverage.Row(box.top());
        const qsizetype stride = line.Coverage.Stride();
        std::vector<QPoint>& pixels = line.Pixels;
        WalkDashedWide(devicePath, width, box, [=, &pixels](int x, int y, uint8_t value) {
            uint8_t& cell = mask[(y - box.top()) * stride + (x - box.left())];
            if (cell == 0)
                pixels.emplace_back(x, y);
            if (value == RasterCoverage::kInk || cell != RasterCoverage::kInk)
                cell = value;
        });
        return line;
    }
    RasterCoverage DashedWideCoverage(const QPainterPath& devicePath, double deviceWidth) {
        return DashedWideLineOf(devicePath, deviceWidth).Coverage;
    }
    // Its pixels painted by the pen: on a plain bitmap each listed pixel
    // once, a dash's or a gap's, with no scan of the mask.
    void PaintPen(const DashedWideLine& line) {
        if (!Bitmap || ClipMask || Monochrome) {
            PaintPen(line.Coverage);
            return;
        }
        Touch(line.Coverage.Box());
        const PixelComposer::Ops ops = PenComposer().Operations();
        uint32_t* pixels = Bitmap->Pixels.data();
        const size_t stride = static_cast<size_t>(Bitmap->Width);
        for (const QPoint& p : line.Pixels) {
            uint32_t& pixel =
                pixels[static_cast<size_t>(p.y()) * stride + static_cast<size_t>(p.x())];
            pixel = (line.Coverage.Cell(p.x(), p.y()) == RasterCoverage::kInk ? ops.Ink
                                                                              : ops.Gap)(pixel);
        }
    }

    void StrokeWide(const QPainterPath& path, const QTransform& transform) {
        if (DashedWide(transform))
            PaintPen(DashedWideLineOf(transform.map(path), DevicePenWidth(transform)));
        else
            PaintPen(WideCoverage(path, transform));
    }

    // A one-pixel outline of a path given in device pixel centres.
    RasterCoverage CosmeticCoverage(const QPainterPath& devicePath, bool closed) {
        RasterCoverage coverage = CoverageFor(devicePath.boundingRect(), 2);
        WalkPath(devicePath, closed, coverage.Box(), CoverageSink{coverage});
        return coverage;
    }
    void CosmeticPath(const QPainterPath& devicePath, bool closed) {
        CosmeticRuns runs;
        WalkPath(devicePath, closed, StepBox(devicePath.boundingRect(), 2), RunsSink{runs});
        PenRuns(runs);
    }
    template <typename Sink>
    void WalkPath(const QPainterPath& devicePath, bool closed, const QRect& box, Sink&& sink) {
        DashWalker dash = Dashes();
        for (const QPolygonF& polygon : devicePath.toSubpathPolygons()) {
            if (polygon.isEmpty())
                continue;
            auto pixel = [](const QPointF& p) {
                return std::pair<int64_t, int64_t>{Floor64(p.x()), Floor64(p.y())};
            };
            for (qsizetype i = 0; i + 1 < polygon.size(); ++i) {
                auto [x0, y0] = pixel(polygon[i]);
                auto [x1, y1] = pixel(polygon[i + 1]);
                CosmeticSegment(box, x0, y0, x1, y1, dash, sink);
            }
            auto [lx, ly] = pixel(polygon.back());
            if (closed) {
                auto [fx, fy] = pixel(polygon.front());
                CosmeticSegment(box, lx, ly, fx, fy, dash, sink);
            } else if (polygon.size() > 1) {
                sink.Point(lx, ly);
            }
        }
    }

    // Rectangle, Ellipse and RoundRect: the interior with the brush, the
    // outline with the pen, never touching a pixel twice.
    void FramedShape(RasterShape::Kind kind, int64_t l, int64_t t, int64_t r, int64_t b,
                     int64_t cornerWidth, int64_t cornerHeight) {
        if (l > r)
            std::swap(l, r);
        if (t > b)
            std::swap(t, b);
        if (!Identity()) {
            FramedShapeTransformed(kind, l, t, r, b, cornerWidth, cornerHeight);
            return;
        }
        const int64_t w = PenWidth();
        const ShapeOutline shape =
            FramedShapeOutline(l, t, r, b, w, State.Pen.Style, cornerWidth, cornerHeight);
        l = shape.Path.Left;
        t = shape.Path.Top;
        r = shape.Path.Right;
        b = shape.Path.Bottom;
        const PixelBox& outerBox = shape.Outer;
        if (w == 0) {
            RasterShape fill(kind, outerBox, cornerWidth, cornerHeight);
            if (ShapeAsPaths(QRectF(QPointF(l, t), QPointF(r, b)))) {
                BrushPath(fill.Path(), State.Brush, State.Rop2);
                return;
            }
            if (FramedShapeOnBitmap(outerBox, fill, fill))
                return;
            RasterCoverage interior =
                CoverageFor(outerBox.Left, outerBox.Top, outerBox.Right, outerBox.Bottom);
            SpanFill(interior, fill);
            PaintBrush(interior, State.Brush, true);
            return;
        }
        RasterShape outer(kind, outerBox, shape.OuterCornerWidth, shape.OuterCornerHeight);
        RasterShape inner(kind, shape.Inner, shape.InnerCornerWidth, shape.InnerCornerHeight);
        const QRectF extent(QPointF(outerBox.Left, outerBox.Top),
                            QPointF(outerBox.Right, outerBox.Bottom));
        if (ShapeAsPaths(extent)) {
            BrushPath((Cosmetic() ? inner : outer).Path(), State.Brush, State.Rop2);
            FramedShapePenPaths(kind, l, t, r, b, cornerWidth, cornerHeight, outer, inner);
            return;
        }
        // A brush that goes as pixels (a pattern, a raster mode that reads
        // the page) inside a pen that goes as paths: the pen's line stays as
        // sharp as the device draws lines, not a line of its finest pixels.
        const bool penAsPaths = TakesPaths(extent) && PenAsPaths();
        // A wide pen's path runs through the pixel after its first (l and t
        // moved in by half the width): a dashed one's dashes are walked along
        // the first, as the screen's one-pixel line is.
        auto dashedCentre = [&] {
            return ShapeCentre(kind, l, t, r, b, cornerWidth, cornerHeight)
                .translated(-static_cast<double>(w / 2), -static_cast<double>(w / 2));
        };
        if (!penAsPaths && FramedShapeOnBitmap(outerBox, outer, inner)) {
            if (DashedWide())
                PaintPen(DashedWideLineOf(dashedCentre(), static_cast<double>(w)));
            return;
        }
        RasterCoverage outline =
            CoverageFor(outerBox.Left, outerBox.Top, outerBox.Right, outerBox.Bottom);
        RasterCoverage interior =
            CoverageFor(outerBox.Left, outerBox.Top, outerBox.Right, outerBox.Bottom);
        if (w == 1 && Dashes().Styled() && kind == RasterShape::kRectangle) {
            DashWalker dash = Dashes();
            CosmeticSegment(outline, l, t, r - 1, t, dash);
            CosmeticSegment(outline, r - 1, t, r - 1, b - 1, dash);
            CosmeticSegment(outline, r - 1, b - 1, l, b - 1, dash);
            CosmeticSegment(outline, l, b - 1, l, t, dash);
            SpanFill(interior, RasterShape(kind, shape.Inner));
        } else if (w == 1) {
            SpanOutline(outline, interior, outer);
            if (Dashes().Styled() && !penAsPaths)
                outline = DashedCurve(kind, l, t, r, b, cornerWidth, cornerHeight, outline);
        } else {
            SpanRing(outline, interior, outer, inner);
            if (DashedWide() && !penAsPaths)
                outline = DashedWideCoverage(dashedCentre(), static_cast<double>(w));
        }
        PaintBrush(interior, State.Brush, true);
        if (penAsPaths)
            FramedShapePenPaths(kind, l, t, r, b, cornerWidth, cornerHeight, outer, inner);
        else
            PaintPen(outline);
    }

    // The pen of a framed shape as paths, drawn over its brush: a wide pen's
    // outline between the outer and inner shapes, a one-pixel pen's as its
    // runs (inside it lies the brush; its gaps show what lies beneath).
    void FramedShapePenPaths(RasterShape::Kind kind, int64_t l, int64_t t, int64_t r, int64_t b,
                             int64_t cornerWidth, int64_t cornerHeight, const RasterShape& outer,
                             const RasterShape& inner) {
        if (DashedWide()) {
            WidePenPaths(ShapeCentre(kind, l, t, r, b, cornerWidth, cornerHeight), QTransform());
            return;
        }
        if (!Cosmetic()) {
            if (kind == RasterShape::kRectangle) {
                PenPath(Frame(outer.Box(), inner.Box()));
            } else {
                QPainterPath outline = outer.Path();
                outline.addPath(inner.Path());
                outline.setFillRule(Qt::OddEvenFill);
                PenPath(outline);
            }
            ThinPenHairline(ShapeCentre(kind, l, t, r, b, cornerWidth, cornerHeight), PenWidth());
            return;
        }
        if (kind != RasterShape::kRectangle) {
            CosmeticPath(ShapeCentre(kind, l, t, r, b, cornerWidth, cornerHeight), true);
            return;
        }
        CosmeticRuns runs;
        const PixelBox& box = outer.Box();
        const QRect reach = StepBox(box.Left, box.Top, box.Right, box.Bottom);
        DashWalker dash = Dashes();
        CosmeticSegment(reach, l, t, r - 1, t, dash, RunsSink{runs});
        CosmeticSegment(reach, r - 1, t, r - 1, b - 1, dash, RunsSink{runs});
        CosmeticSegment(reach, r - 1, b - 1, l, b - 1, dash, RunsSink{runs});
        CosmeticSegment(reach, l, b - 1, l, t, dash, RunsSink{runs});
        PenRuns(runs);
    }

    // The line through the pixel centres of a shape's rim.
    static QPainterPath ShapeCentre(RasterShape::Kind kind, int64_t l, int64_t t, int64_t r,
                                    int64_t b, int64_t cornerWidth, int64_t cornerHeight) {
        QPainterPath path;
        QRectF box = QtRect(l + 0.5, t + 0.5, r - 0.5, b - 0.5);
        if (kind == RasterShape::kRectangle)
            path.addRect(box);
        else if (kind == RasterShape::kEllipse)
            path.addEllipse(box);
        else
            path.addRoundedRect(box, cornerWidth / 2.0, cornerHeight / 2.0);
        return path;
    }

    // A styled one-pixel outline of a curved shape, walked along its path.
    RasterCoverage DashedCurve(RasterShape::Kind kind, int64_t l, int64_t t, int64_t r, int64_t b,
                               int64_t cornerWidth, int64_t cornerHeight,
                               const RasterCoverage& solid) {
        RasterCoverage dashed =
            CosmeticCoverage(ShapeCentre(kind, l, t, r, b, cornerWidth, cornerHeight), true);
        dashed.Intersect(solid);
        return dashed;
    }

    // A shape's rows over a step's box as spans (y, x0, x1), x1 included:
    // written into coverage masks, or straight onto the bitmap.
    template <typename Interior>
    static void FillSpans(const QRect& box, const RasterShape& shape, Interior&& interior) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            int64_t x0, x1;
            if (shape.Row(y, x0, x1))
                interior(y, x0, x1);
        }
    }

    // A wide pen's outline, the outer shape less the inner one, and the
    // interior, the inner shape.
    template <typename Outline, typename Interior>
    static void RingSpans(const QRect& box, const RasterShape& outer, const RasterShape& inner,
                          Outline&& outline, Interior&& interior) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            int64_t a, b, c, d;
            const bool within = inner.Row(y, c, d);
            if (within)
                interior(y, c, d);
            if (!outer.Row(y, a, b))
                continue;
            if (!within || d < a || c > b) {
                outline(y, a, b);
                continue;
            }
            outline(y, a, c - 1);
            outline(y, d + 1, b);
        }
    }

    // The one-pixel rim of the shape, and what lies inside it.
    template <typename Outline, typename Interior>
    static void OutlineSpans(const QRect& box, const RasterShape& shape, Outline&& outline,
                             Interior&& interior) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            int64_t a, b;
            if (!shape.Row(y, a, b))
                continue;
            int64_t ua, ub, da, db;
            bool up = shape.Row(y - 1, ua, ub);
            bool down = shape.Row(y + 1, da, db);
            if (up && down) {
                int64_t in0 = std::max({a + 1, ua, da});
                int64_t in1 = std::min({b - 1, ub, db});
                if (in0 <= in1) {
                    outline(y, a, in0 - 1);
                    outline(y, in1 + 1, b);
                    interior(y, in0, in1);
                    continue;
                }
            }
            outline(y, a, b);
        }
    }

    static auto Into(RasterCoverage& coverage) {
        return [&coverage](int64_t y, int64_t x0, int64_t x1) { coverage.Span(y, x0, x1); };
    }
    void SpanFill(RasterCoverage& coverage, const RasterShape& shape) {
        FillSpans(coverage.Box(), shape, Into(coverage));
    }
    void SpanRing(RasterCoverage& outline, RasterCoverage& interior, const RasterShape& outer,
                  const RasterShape& inner) {
        RingSpans(outline.Box(), outer, inner, Into(outline), Into(interior));
    }
    void SpanOutline(RasterCoverage& outline, RasterCoverage& interior, const RasterShape& shape) {
        OutlineSpans(outline.Box(), shape, Into(outline), Into(interior));
    }

    // A framed shape's brush and pen straight onto a plain bitmap, row by row
    // from the shapes' extents, with no coverage masks between: where the
    // pen and brush fix each pixel's operation and no clip region or
    // monochrome reduction needs a mask. `inner` is used only with a pen
    // wider than a pixel; a dashed one's ring is left to the caller, which
    // walks its dashes. False, drawing nothing, where masks must be made.
    bool FramedShapeOnBitmap(const PixelBox& outerBox, const RasterShape& outer,
                             const RasterShape& inner) {
        if (!Bitmap || ClipMask || Monochrome)
            return false;
        const int64_t w = PenWidth();
        if (w == 1 && Dashes().Styled())
            return false;
        const LogBrush& brush = State.Brush;
        const bool noBrush = !brush.Pattern && brush.Style == bsClear;
        const std::optional<PixelComposer> fill =
            noBrush ? std::nullopt : BrushComposer(brush, State.Rop2);
        if (!noBrush && !fill)
            return false;
        const QRect box = StepBox(outerBox.Left, outerBox.Top, outerBox.Right, outerBox.Bottom);
        if (box.isEmpty())
            return true;
        Touch(box);
        PrefetchRows(box);
        const PixelComposer pen = PenComposer();
        auto onto = [this, &box](const PixelComposer* composer) {
            return [this, &box, composer](int64_t y, int64_t x0, int64_t x1) {
                const int64_t from = std::max<int64_t>(x0, box.left());
                const int64_t to = std::min<int64_t>(x1, box.right());
                if (!composer || from > to)
                    return;
                composer->ComposeSpan(
                    static_cast<int>(y), static_cast<int>(from), static_cast<int>(to) + 1,
                    Bitmap->Pixels.data() + static_cast<size_t>(y) * Bitmap->Width);
            };
        };
        const PixelComposer* interior = fill ? &*fill : nullptr;
        if (w == 0)
            FillSpans(box, outer, onto(interior));
        else if (w == 1)
            OutlineSpans(box, outer, onto(&pen), onto(interior));
        else if (DashedWide())
            FillSpans(box, inner, onto(interior));
        else
            RingSpans(box, outer, inner, onto(&pen), onto(interior));
        return true;
    }

    void FramedShapeTransformed(RasterShape::Kind kind, int64_t l, int64_t t, int64_t r, int64_t b,
                                int64_t cornerWidth, int64_t cornerHeight) {
        auto shapePath = [&](QRectF box, double inflate) {
            QPainterPath path;
            if (kind == RasterShape::kRectangle)
                path.addRect(box);
            else if (kind == RasterShape::kEllipse)
                path.addEllipse(box);
            else
                path.addRoundedRect(box, cornerWidth / 2.0 + inflate, cornerHeight / 2.0 + inflate);
            return path;
        };
        QTransform world = World();
        QPainterPath centre = shapePath(CentreBox(l, t, r, b, world), 0);
        QPainterPath fillPath = BrushArea(shapePath(QtRect(l, t, r, b), 0.5), centre, world);
        if (ShapeAsPaths(fillPath.boundingRect())) {
            BrushPath(InsidePen(fillPath, world.map(centre)), State.Brush, State.Rop2);
            OutlinePaths(centre, world, true);
            return;
        }
        // A brush that goes as pixels inside a pen that goes as paths (see
        // FramedShape).
        const bool penAsPaths = TakesPaths(fillPath.boundingRect()) && PenAsPaths();
        RasterCoverage interior = CoverageFor(fillPath.boundingRect(), 1);
        interior.FillPath(fillPath, QTransform());
        if (PenWidth() == 0) {
            PaintBrush(interior, State.Brush, true);
            return;
        }
        RasterCoverage outline = PenWidth() == 1 ? CosmeticCoverage(world.map(centre), true)
                                                 : WideCoverage(centre, world);
        interior.Subtract(outline);
        PaintBrush(interior, State.Brush, true);
        if (penAsPaths)
            OutlinePaths(centre, world, true);
        else
            PaintPen(outline);
    }

    // The box (l, t, r, b) the pen's line of a shape runs along: through the
    // centres of the device pixels at its edges, half a device pixel in from
    // each side however the world transform scales it.
    static QRectF CentreBox(int64_t l, int64_t t, int64_t r, int64_t b, const QTransform& world) {
        const double alongX = std::hypot(world.m11(), world.m12());
        const double alongY = std::hypot(world.m21(), world.m22());
        const double insetX = alongX > 0 ? 0.5 / alongX : 0.5;
        const double insetY = alongY > 0 ? 0.5 / alongY : 0.5;
        return QtRect(l + insetX, t + insetY, r - insetX, b - insetY);
    }

    // The brush's area of a shape, in device pixels: behind a pen up to the
    // pen's line and never past it. A one-pixel pen's line is walked from
    // pixel to pixel, the pixel of each corner of the path's polygon to the
    // next, and strays up to half a pixel from the path: its brush fills the
    // polygon through those pixels' centres, all of which lies inside the
    // walk.
    QPainterPath BrushArea(const QPainterPath& withoutPen, const QPainterPath& centre,
                           const QTransform& world) const {
        if (PenWidth() == 0)
            return world.map(withoutPen);
        if (!Cosmetic())
            return world.map(centre);
        QPainterPath area;
        for (const QPolygonF& polygon : world.map(centre).toSubpathPolygons()) {
            QPolygonF walked;
            for (const QPointF& p : polygon)
                walked << QPointF(std::floor(p.x()) + 0.5, std::floor(p.y()) + 0.5);
            area.addPolygon(walked);
            area.closeSubpath();
        }
        return area;
    }

    // The brush's area of a shape with a one-pixel pen: inside the pen's
    // pixels, whose line covers the brush's edge and whose gaps show what
    // lies beneath.
    QPainterPath InsidePen(const QPainterPath& fill, const QPainterPath& deviceCentre) const {
        if (!Cosmetic())
            return fill;
        QPainterPathStroker rim;
        rim.setWidth(1);
        rim.setCapStyle(Qt::FlatCap);
        rim.setJoinStyle(Qt::MiterJoin);
        return fill.subtracted(rim.createStroke(deviceCentre));
    }

    // The pen along a path through pixel centres, as paths: a one-pixel
    // pen's runs along the mapped path, a wider pen's outline mapped.
    void OutlinePaths(const QPainterPath& centre, const QTransform& world, bool closed) {
        if (PenWidth() == 1)
            CosmeticPath(world.map(centre), closed);
        else if (PenWidth() > 1)
            WidePenPaths(centre, world);
    }

    // Arc, Chord and Pie: the arc runs from the radial through (x3, y3) to
    // the radial through (x4, y4) in the arc direction.
    enum class ArcKind { kArc, kChord, kPie };
    void ArcShape(ArcKind kind, int64_t l, int64_t t, int64_t r, int64_t b, int64_t x3, int64_t y3,
                  int64_t x4, int64_t y4) {
        if (l > r)
            std::swap(l, r);
        if (t > b)
            std::swap(t, b);
        double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
        double rx = std::max(0.5, (r - l) / 2.0), ry = std::max(0.5, (b - t) / 2.0);
        auto angle = [&](int64_t x, int64_t y) {
            return std::atan2(-(static_cast<double>(y) - cy) / ry,
                              (static_cast<double>(x) - cx) / rx) *
                   180.0 / M_PI;
        };
        double start = angle(x3, y3), end = angle(x4, y4);
        double sweep = end - start;
        if (State.ArcDirection == AD_CLOCKWISE) {
            if (sweep >= 0)
                sweep -= 360;
        } else if (sweep <= 0) {
            sweep += 360;
        }
        auto build = [&](QRectF box, bool close, bool pie) {
            QPainterPath path;
            if (pie) {
                path.moveTo(box.center());
                path.arcTo(box, start, sweep);
                path.closeSubpath();
            } else {
                path.arcMoveTo(box, start);
                path.arcTo(box, start, sweep);
                if (close)
                    path.closeSubpath();
            }
            return path;
        };
        QTransform world = World();
        QPainterPath centre =
            build(CentreBox(l, t, r, b, world), kind != ArcKind::kArc, kind == ArcKind::kPie);
        auto area = [&] {
            return BrushArea(build(QtRect(l, t, r, b), true, kind == ArcKind::kPie), centre, world);
        };
        if (ShapeAsPaths(world.mapRect(QtRect(l, t, r, b)))) {
            if (kind != ArcKind::kArc)
                BrushPath(InsidePen(area(), world.map(centre)), State.Brush, State.Rop2);
            OutlinePaths(centre, world, kind != ArcKind::kArc);
            return;
        }
        // A brush that goes as pixels inside a pen that goes as paths (see
        // FramedShape); an arc has no brush.
        const bool penAsPaths = TakesPaths(world.mapRect(QtRect(l, t, r, b))) && PenAsPaths();
        RasterCoverage outline(QRect{});
        if (PenWidth() == 1)
            outline = CosmeticCoverage(world.map(centre), kind != ArcKind::kArc);
        else if (PenWidth() > 1)
            outline = WideCoverage(centre, world);
        if (kind != ArcKind::kArc) {
            QPainterPath fillPath = area();
            RasterCoverage interior = CoverageFor(fillPath.boundingRect(), 1);
            interior.FillPath(fillPath, QTransform());
            interior.Subtract(outline);
            PaintBrush(interior, State.Brush, true);
        }
        if (penAsPaths)
            OutlinePaths(centre, world, kind != ArcKind::kArc);
        else
            PaintPen(outline);
    }

    // Polygons: the brush fills by the fill mode, the pen outlines each one closed.
    void Polygons(std::span<const TPoint> points, std::span<const int32_t> counts) {
        QPainterPath fillPath;
        fillPath.setFillRule(State.PolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        std::vector<std::vector<std::pair<int64_t, int64_t>>> outlines;
        // The device points' extent, before Qt's clamping.
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        // Behind a pen the brush fills up to the pen's line, which runs
        // through the pixel centres, and never past it; without a pen the
        // polygon's own edges bound the fill, right and bottom ones left out.
        const double centre = PenWidth() > 0 ? 0.5 : 0;
        size_t next = 0;
        for (int32_t count : counts) {
            if (count <= 0 || static_cast<size_t>(count) > points.size() - next)
                break;
            std::vector<std::pair<int64_t, int64_t>> device;
            QPolygonF polygon;
            for (int32_t i = 0; i < count; ++i) {
                const TPoint& p = points[next + static_cast<size_t>(i)];
                auto d = ToDevice(p.X, p.Y);
                const double x = static_cast<double>(d.first), y = static_cast<double>(d.second);
                const bool first = next == 0 && i == 0;
                minX = first ? x : std::min(minX, x);
                maxX = first ? x : std::max(maxX, x);
                minY = first ? y : std::min(minY, y);
                maxY = first ? y : std::max(maxY, y);
                device.push_back(d);
                polygon << QtPoint(static_cast<double>(d.first) + centre,
                                   static_cast<double>(d.second) + centre);
            }
            next += static_cast<size_t>(count);
            if (count >= 2) {
                fillPath.addPolygon(polygon);
                fillPath.closeSubpath();
                outlines.push_back(std::move(device));
            }
        }
        if (outlines.empty())
            return;
        auto centreOf = [&] {
            QPainterPath centre;
            for (const auto& device : outlines) {
                centre.moveTo(QtPoint(device[0].first + 0.5, device[0].second + 0.5));
                for (size_t i = 1; i < device.size(); ++i)
                    centre.lineTo(QtPoint(device[i].first + 0.5, device[i].second + 0.5));
                centre.closeSubpath();
            }
            return centre;
        };
        auto walkOutlines = [&](const QRect& box, auto&& sink) {
            for (const auto& device : outlines) {
                DashWalker dash = Dashes();
                for (size_t i = 0; i < device.size(); ++i) {
                    const auto& a = device[i];
                    const auto& c = device[(i + 1) % device.size()];
                    CosmeticSegment(box, a.first, a.second, c.first, c.second, dash, sink);
                }
            }
        };
        auto penPaths = [&] {
            if (PenWidth() == 1) {
                CosmeticRuns runs;
                walkOutlines(StepBox(fillPath.boundingRect(), PenWidth() + 1.0), RunsSink{runs});
                PenRuns(runs);
            } else if (PenWidth() > 1) {
                WidePenPaths(centreOf(), QTransform());
            }
        };
        const QRectF extent(QPointF(minX, minY), QPointF(maxX, maxY));
        if (ShapeAsPaths(extent)) {
            BrushPath(InsidePen(fillPath, centreOf()), State.Brush, State.Rop2);
            penPaths();
            return;
        }
        // A brush that goes as pixels inside a pen that goes as paths (see
        // FramedShape).
        const bool penAsPaths = TakesPaths(extent) && PenAsPaths();
        RasterCoverage interior = CoverageFor(fillPath.boundingRect(), 1);
        interior.FillPath(fillPath, QTransform());
        if (DashedWide() && !penAsPaths) {
            const DashedWideLine outline =
                DashedWideLineOf(centreOf(), DevicePenWidth(QTransform()));
            interior.Subtract(outline.Coverage);
            PaintBrush(interior, State.Brush, true);
            PaintPen(outline);
            return;
        }
        RasterCoverage outline = PenWidth() > 1
                                     ? WideCoverage(centreOf(), QTransform())
                                     : CoverageFor(fillPath.boundingRect(), PenWidth() + 1.0);
        if (PenWidth() == 1)
            walkOutlines(outline.Box(), CoverageSink{outline});
        interior.Subtract(outline);
        PaintBrush(interior, State.Brush, true);
        if (penAsPaths)
            penPaths();
        else
            PaintPen(outline);
    }

    void TextOutput(int32_t x, int32_t y, unsigned options, const TRect* rect,
                    std::string_view bytes);
    void Blit(const TRect& dest, const TRect& source, const Dib& dib, uint32_t rop);
    void BlitTransformed(const TRect& dest, const TRect& source, const Dib& dib);
    void Icon(const TRect& dest, const Dib& icon);
    bool FloodFill(int32_t x, int32_t y, TColor color, int type);
};

void RasterDeviceContext::Impl::TextOutput(int32_t x, int32_t y, unsigned options,
                                           const TRect* rect, std::string_view bytes) {
    if (SurfaceEmpty() || ClipBox.isEmpty())
        return;
    const Font::Impl& font = State.Font->impl();
    const int32_t width = font.Width(bytes);
    const TextMetric& metrics = font.Text;
    unsigned align = State.TextAlign;
    int64_t originX = x, originY = y;
    if (align & TA_UPDATECP) {
        originX = State.Position.X;
        originY = State.Position.Y;
    }
    int dx = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -width / 2;
    else if (align & TA_RIGHT)
        dx = -width;
    int baseline = 0;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (align & TA_BOTTOM)
        baseline = -metrics.tmDescent;
    else
        baseline = metrics.tmAscent;

    {
        SurfacePainter surface(*this);
        QPainter& painter = surface.Painter();
        painter.setTransform(World() * surface.Origin());
        if (rect && (options & ETO_OPAQUE))
            painter.fillRect(QtRect(rect->Left, rect->Top, rect->Right, rect->Bottom),
                             QColor::fromRgb(ColorToPixel(State.BkColor)));
        if (rect && (options & ETO_CLIPPED))
            surface.IntersectClip(QtRect(rect->Left, rect->Top, rect->Right, rect->Bottom));
        painter.translate(ClampForQt(static_cast<double>(originX)),
                          ClampForQt(static_cast<double>(originY)));
        // Negated as a double: the escapement comes from the file and may be INT_MIN.
        // Whole turns are taken off first so the angle keeps its precision.
        if (int32_t escapement = State.Font->Description().Escapement; escapement % 3600 != 0)
            painter.rotate(-(std::fmod(static_cast<double>(escapement), 3600.0) / 10.0));
        if (State.BkMode == OPAQUE && width > 0)
            painter.fillRect(QRect(dx, baseline - metrics.tmAscent, width, metrics.tmHeight),
                             QColor::fromRgb(ColorToPixel(State.BkColor)));
        if (!bytes.empty()) {
            painter.setPen(QColor::fromRgb(ColorToPixel(State.TextColor)));
            font.DrawBytes(painter, QPointF(dx, baseline), bytes);
        }
    }
    if (Monochrome)
        Reduce(ClipBox);
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_CENTER)
            ;
        else if (align & TA_RIGHT)
            State.Position.X =
                static_cast<int32_t>(std::clamp<int64_t>(originX - width, INT32_MIN, INT32_MAX));
        else
            State.Position.X =
                static_cast<int32_t>(std::clamp<int64_t>(originX + width, INT32_MIN, INT32_MAX));
    }
}

void RasterDeviceContext::Impl::Blit(const TRect& dest, const TRect& source, const Dib& dib,
                                     uint32_t rop) {
    if (dib.Empty() || ClipBox.isEmpty() ||
        static_cast<int64_t>(dib.Pixels.size()) < static_cast<int64_t>(dib.Width) * dib.Height)
        return;
    int64_t sl = source.Left, st = source.Top, sr = source.Right, sb = source.Bottom;
    if (sl == sr || st == sb)
        return;
    // A JPEG photo drawn whole and as it is goes onto a target that keeps
    // JPEG files (a vector page) as the file itself, not as pixels at the
    // page's resolution.
    if (!Bitmap && dib.Jpeg && rop == SRCCOPY && !Monochrome && !ClipMask && sl == 0 && st == 0 &&
        sr == dib.Width && sb == dib.Height && dest.Right > dest.Left && dest.Bottom > dest.Top) {
        SurfacePainter surface(*this);
        QPainter& painter = surface.Painter();
        painter.setTransform(World() * surface.Origin());
        if (surface.DrawJpeg(QtRect(dest.Left, dest.Top, dest.Right, dest.Bottom), dib))
            return;
    }
    if (Rotates()) {
        BlitTransformed(dest, source, dib);
        return;
    }
    const XForm& t = State.Transform;
    double dl = dest.Left * t.eM11 + t.eDx, dr = dest.Right * t.eM11 + t.eDx;
    double dt = dest.Top * t.eM22 + t.eDy, db = dest.Bottom * t.eM22 + t.eDy;
    int64_t left = Round(dl), right = Round(dr), top = Round(dt), bottom = Round(db);
    if (left == right || top == bottom)
        return;
    bool mirrorX = right < left, mirrorY = bottom < top;
    if (mirrorX)
        std::swap(left, right);
    if (mirrorY)
        std::swap(top, bottom);
    RasterCoverage area = CoverageFor(left, top, right, bottom);
    if (area.Empty())
        return;
    const QRect& box = area.Box();
    Touch(box);
    const RasterStep step(*Target, box);
    double scaleX = static_cast<double>(sr - sl) / static_cast<double>(right - left);
    double scaleY = static_cast<double>(sb - st) / static_cast<double>(bottom - top);
    bool usesPattern = Rop3UsesPattern(rop);
    // Every row samples the same source columns: found once (-1 where the
    // column falls outside the bitmap).
    std::vector<int32_t> columns(static_cast<size_t>(box.width()));
    for (int x = box.left(); x <= box.right(); ++x) {
        double u =
            (mirrorX ? static_cast<double>(right - 1 - x) : static_cast<double>(x - left)) + 0.5;
        int64_t sx = sl + Floor64(u * scaleX);
        columns[static_cast<size_t>(x - box.left())] =
            sx < 0 || sx >= dib.Width ? -1 : static_cast<int32_t>(sx);
    }
    // A plain copy onto the bitmap, with no clip region, takes the source
    // pixels as they are: no raster operation per pixel.
    const bool plainCopy = ((rop >> 16) & 0xFF) == 0xCC && Bitmap && !ClipMask;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        double v =
            (mirrorY ? static_cast<double>(bottom - 1 - y) : static_cast<double>(y - top)) + 0.5;
        int64_t sy = st + Floor64(v * scaleY);
        if (sy < 0 || sy >= dib.Height)
            continue;
        const uint32_t* sourceRow = dib.Pixels.data() + static_cast<size_t>(sy) * dib.Width;
        if (plainCopy) {
            uint32_t* row = Bitmap->Pixels.data() + static_cast<size_t>(y) * Bitmap->Width;
            for (int x = box.left(); x <= box.right(); ++x)
                if (int32_t sx = columns[static_cast<size_t>(x - box.left())]; sx >= 0)
                    row[x] = sourceRow[sx] | 0xFF000000u;
            continue;
        }
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!InClip(x, y))
                continue;
            int32_t sx = columns[static_cast<size_t>(x - box.left())];
            if (sx < 0)
                continue;
            uint32_t src = sourceRow[sx];
            uint32_t pattern = 0;
            if (usesPattern) {
                std::optional<uint32_t> brush = BrushAt(State.Brush, x, y);
                pattern = brush ? *brush : ColorToPixel(State.BkColor);
            }
            uint32_t& pixel = Pixel(x, y);
            pixel = ApplyRop3(rop, pattern, src, pixel) | 0xFF000000u;
        }
    }
    if (Monochrome)
        Reduce(box);
}

void RasterDeviceContext::Impl::BlitTransformed(const TRect& dest, const TRect& source,
                                                const Dib& dib) {
    QRect from = QRect(QPoint(source.Left, source.Top), QPoint(source.Right - 1, source.Bottom - 1))
                     .normalized() &
                 QRect(0, 0, dib.Width, dib.Height);
    if (from.isEmpty())
        return;
    QImage image(reinterpret_cast<const uchar*>(dib.Pixels.data()), dib.Width, dib.Height,
                 static_cast<qsizetype>(dib.Width) * 4, QImage::Format_RGB32);
    SurfacePainter surface(*this);
    QPainter& painter = surface.Painter();
    painter.setTransform(World() * surface.Origin());
    painter.drawImage(QtRect(dest.Left, dest.Top, dest.Right, dest.Bottom), image, from);
}

void RasterDeviceContext::Impl::Icon(const TRect& dest, const Dib& icon) {
    if (icon.Empty() || ClipBox.isEmpty() ||
        static_cast<int64_t>(icon.Pixels.size()) < static_cast<int64_t>(icon.Width) * icon.Height)
        return;
    if (!Identity()) {
        QImage image(reinterpret_cast<const uchar*>(icon.Pixels.data()), icon.Width, icon.Height,
                     static_cast<qsizetype>(icon.Width) * 4,
                     icon.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        SurfacePainter surface(*this);
        QPainter& painter = surface.Painter();
        painter.setTransform(World() * surface.Origin());
        surface.DrawImage(QtRect(dest.Left, dest.Top, dest.Right, dest.Bottom), image);
        return;
    }
    int64_t left = dest.Left, right = dest.Right, top = dest.Top, bottom = dest.Bottom;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left == right || top == bottom)
        return;
    RasterCoverage area = CoverageFor(left, top, right, bottom);
    if (area.Empty())
        return;
    const QRect& box = area.Box();
    Touch(box);
    const RasterStep step(*Target, box);
    double scaleX = static_cast<double>(icon.Width) / static_cast<double>(right - left);
    double scaleY = static_cast<double>(icon.Height) / static_cast<double>(bottom - top);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int32_t sy = static_cast<int32_t>(
            std::min<int64_t>(Floor64((y - top + 0.5) * scaleY), icon.Height - 1));
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!InClip(x, y))
                continue;
            int32_t sx = static_cast<int32_t>(
                std::min<int64_t>(Floor64((x - left + 0.5) * scaleX), icon.Width - 1));
            uint32_t src = icon.At(sx, sy);
            unsigned alpha = icon.HasAlpha ? src >> 24 : 255;
            uint32_t& pixel = Pixel(x, y);
            if (alpha == 255) {
                pixel = src | 0xFF000000u;
                continue;
            }
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                unsigned s = (src >> shift) & 0xFF, d = (pixel >> shift) & 0xFF;
                out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
            }
            pixel = out;
        }
    }
    if (Monochrome)
        Reduce(box);
}

bool RasterDeviceContext::Impl::FloodFill(int32_t x0, int32_t y0, TColor color, int type) {
    // A target that keeps no pixels has none to fill between.
    if (!Bitmap)
        return false;
    auto [sx, sy] = ToDevice(x0, y0);
    if (!ClipBox.contains(
            QPoint(static_cast<int>(std::clamp<int64_t>(sx, INT32_MIN, INT32_MAX)),
                   static_cast<int>(std::clamp<int64_t>(sy, INT32_MIN, INT32_MAX)))) ||
        !InClip(static_cast<int>(sx), static_cast<int>(sy)))
        return false;
    uint32_t key = ColorToPixel(color) & 0xFFFFFFu;
    bool surface = type == FLOODFILLSURFACE;
    // The fill reads pixels anywhere in the clip.
    Touch(ClipBox);
    RasterCoverage region = WholeClip();
    auto matches = [&](int x, int y) {
        if (!ClipBox.contains(x, y) || region.At(x, y) || !InClip(x, y))
            return false;
        bool same = (Pixel(x, y) & 0xFFFFFFu) == key;
        return surface ? same : !same;
    };
    if (!matches(static_cast<int>(sx), static_cast<int>(sy)))
        return false;
    // Scanline fill with an explicit stack: every pixel is taken once.
    std::vector<QPoint> seeds{QPoint(static_cast<int>(sx), static_cast<int>(sy))};
    while (!seeds.empty()) {
        QPoint seed = seeds.back();
        seeds.pop_back();
        if (!matches(seed.x(), seed.y()))
            continue;
        int left = seed.x(), right = seed.x();
        while (matches(left - 1, seed.y()))
            --left;
        while (matches(right + 1, seed.y()))
            ++right;
        region.Span(seed.y(), left, right);
        for (int row : {seed.y() - 1, seed.y() + 1}) {
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                bool match = matches(x, row);
                if (match && !inRun)
                    seeds.emplace_back(x, row);
                inRun = match;
            }
        }
    }
    PaintBrush(region, State.Brush, false);
    return true;
}

RasterDeviceContext::RasterDeviceContext(Dib& target, int dpiX, int dpiY)
    : RasterDeviceContext(nullptr, dpiX, dpiY) {
    impl_->OwnTarget.emplace(target);
    impl_->DrawOn(&*impl_->OwnTarget);
}

RasterDeviceContext::RasterDeviceContext(RasterTarget* target, int dpiX, int dpiY)
    : impl_(std::make_unique<Impl>(target, dpiX, dpiY)) {
    EnsureFontSystem();
}

RasterDeviceContext::~RasterDeviceContext() = default;

const Dib* RasterDeviceContext::Pixels() const {
    impl_->TouchAll();
    return impl_->Bitmap;
}

void RasterDeviceContext::SetMonochrome(bool value) {
    impl_->Monochrome = value;
}

void RasterDeviceContext::DrawOn(RasterTarget* target) {
    impl_->DrawOn(target);
}

void RasterDeviceContext::SetBrushOrigin(int32_t x, int32_t y) {
    impl_->BrushOriginX = x;
    impl_->BrushOriginY = y;
}

void RasterDeviceContext::ReduceToMonochrome() {
    if (impl_->Paintable())
        impl_->Reduce(impl_->ImageRect());
}

int RasterDeviceContext::GetDeviceCaps(int index) const {
    const int width = impl_->SurfaceWidth(), height = impl_->SurfaceHeight();
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        return impl_->DpiX > 0 ? Round(width * 25.4 / impl_->DpiX) : 0;
    case VERTSIZE:
        return impl_->DpiY > 0 ? Round(height * 25.4 / impl_->DpiY) : 0;
    case HORZRES:
    case PHYSICALWIDTH:
        return width;
    case VERTRES:
    case PHYSICALHEIGHT:
        return height;
    case BITSPIXEL:
        return impl_->Monochrome ? 1 : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return impl_->Monochrome ? 2 : -1;
    case RASTERCAPS:
        // Flood fill and exact raster modes read back what was drawn.
        return RC_BITBLT | RC_STRETCHDIB | (impl_->Bitmap ? RC_FLOODFILL | RC_ROP2 : 0);
    case LOGPIXELSX:
        return impl_->DpiX;
    case LOGPIXELSY:
        return impl_->DpiY;
    default:
        return 0;
    }
}

void RasterDeviceContext::SelectPen(const LogPen& pen) {
    impl_->State.Pen = pen;
}
void RasterDeviceContext::SelectBrush(const LogBrush& brush) {
    impl_->State.Brush = brush;
}

HFONT RasterDeviceContext::SelectFont(HFONT font) {
    HFONT previous = impl_->State.Font;
    impl_->State.Font = font ? std::move(font) : StockSystemFont();
    return previous;
}

int RasterDeviceContext::SetROP2(int rop2) {
    return std::exchange(impl_->State.Rop2, rop2);
}
unsigned RasterDeviceContext::SetTextAlign(unsigned align) {
    return std::exchange(impl_->State.TextAlign, align);
}
int RasterDeviceContext::SetBkMode(int mode) {
    return std::exchange(impl_->State.BkMode, mode);
}
int RasterDeviceContext::GetBkMode() const {
    return impl_->State.BkMode;
}
TColor RasterDeviceContext::SetBkColor(TColor color) {
    return std::exchange(impl_->State.BkColor, color);
}
TColor RasterDeviceContext::SetTextColor(TColor color) {
    return std::exchange(impl_->State.TextColor, color);
}
int RasterDeviceContext::SetPolyFillMode(int mode) {
    return std::exchange(impl_->State.PolyFillMode, mode);
}
int RasterDeviceContext::SetArcDirection(int direction) {
    return std::exchange(impl_->State.ArcDirection, direction);
}

int RasterDeviceContext::SaveDC() {
    return impl_->Saved.Save(impl_->State);
}

void RasterDeviceContext::RestoreDC(int saved) {
    if (impl_->Saved.Restore(saved, impl_->State))
        impl_->RecomputeClip();
}

void RasterDeviceContext::SetWorldTransform(const XForm& transform) {
    bool finite = std::isfinite(transform.eM11) && std::isfinite(transform.eM12) &&
                  std::isfinite(transform.eM21) && std::isfinite(transform.eM22) &&
                  std::isfinite(transform.eDx) && std::isfinite(transform.eDy);
    double determinant = transform.eM11 * transform.eM22 - transform.eM12 * transform.eM21;
    // A transform that collapses the page or is not a number is refused.
    if (finite && determinant != 0)
        impl_->State.Transform = transform;
}

XForm RasterDeviceContext::GetWorldTransform() const {
    return impl_->State.Transform;
}

void RasterDeviceContext::IntersectClipRect(const TRect& rect) {
    impl_->State.Clip.push_back(ClipRect{rect, impl_->State.Transform});
    impl_->RecomputeClip();
}

void RasterDeviceContext::ResetClip() {
    impl_->State.Clip.clear();
    impl_->RecomputeClip();
}

TPoint RasterDeviceContext::MoveTo(int32_t x, int32_t y) {
    return std::exchange(impl_->State.Position, TPoint{x, y});
}

void RasterDeviceContext::LineTo(int32_t x, int32_t y) {
    TPoint from = std::exchange(impl_->State.Position, TPoint{x, y});
    impl_->StrokePolyline({impl_->ToDevice(from.X, from.Y), impl_->ToDevice(x, y)}, false);
}

void RasterDeviceContext::Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) {
    impl_->FramedShape(RasterShape::kRectangle, l, t, r, b, 0, 0);
}

void RasterDeviceContext::RoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t w,
                                    int32_t h) {
    impl_->FramedShape(RasterShape::kRoundRect, l, t, r, b, w, h);
}

void RasterDeviceContext::Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) {
    impl_->FramedShape(RasterShape::kEllipse, l, t, r, b, 0, 0);
}

void RasterDeviceContext::Arc(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3,
                              int32_t x4, int32_t y4) {
    impl_->ArcShape(Impl::ArcKind::kArc, l, t, r, b, x3, y3, x4, y4);
}

void RasterDeviceContext::Chord(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3,
                                int32_t x4, int32_t y4) {
    impl_->ArcShape(Impl::ArcKind::kChord, l, t, r, b, x3, y3, x4, y4);
}

void RasterDeviceContext::Pie(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3,
                              int32_t x4, int32_t y4) {
    impl_->ArcShape(Impl::ArcKind::kPie, l, t, r, b, x3, y3, x4, y4);
}

void RasterDeviceContext::Polygon(std::span<const TPoint> points) {
    const int32_t count[] = {static_cast<int32_t>(std::min<size_t>(points.size(), INT32_MAX))};
    impl_->Polygons(points, count);
}

void RasterDeviceContext::Polyline(std::span<const TPoint> points) {
    std::vector<std::pair<int64_t, int64_t>> device;
    device.reserve(points.size());
    for (const TPoint& p : points)
        device.push_back(impl_->ToDevice(p.X, p.Y));
    if (device.size() >= 2)
        impl_->StrokePolyline(device, false);
}

void RasterDeviceContext::PolyPolygon(std::span<const TPoint> points,
                                      std::span<const int32_t> counts) {
    impl_->Polygons(points, counts);
}

void RasterDeviceContext::PolyBezier(std::span<const TPoint> points) {
    if (points.size() < 4 || impl_->PenWidth() == 0)
        return;
    QPainterPath path;
    auto device = [&](const TPoint& p) {
        auto d = impl_->ToDevice(p.X, p.Y);
        return QtPoint(d.first + 0.5, d.second + 0.5);
    };
    path.moveTo(device(points[0]));
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(device(points[i]), device(points[i + 1]), device(points[i + 2]));
    if (impl_->TakesPaths(path.boundingRect()) && impl_->PenAsPaths()) {
        impl_->OutlinePaths(path, QTransform(), false);
        return;
    }
    if (impl_->PenWidth() == 1)
        impl_->PaintPen(impl_->CosmeticCoverage(path, false));
    else
        impl_->StrokeWide(path, QTransform());
}

void RasterDeviceContext::SetPixel(int32_t x, int32_t y, TColor color) {
    auto [dx, dy] = impl_->ToDevice(x, y);
    RasterCoverage pixel = impl_->CoverageFor(dx, dy, dx + 1, dy + 1);
    pixel.Set(dx, dy, RasterCoverage::kInk);
    uint32_t value = ColorToPixel(color);
    impl_->Composite(pixel,
                     [&](int, int, uint8_t, uint32_t) -> std::optional<uint32_t> { return value; });
}

void RasterDeviceContext::FillRect(const TRect& rect, const LogBrush& brush) {
    if (impl_->BrushAsPaths(brush, R2_COPYPEN)) {
        QPainterPath path;
        path.addRect(QtRect(rect.Left, rect.Top, rect.Right, rect.Bottom));
        if (rect.Right > rect.Left && rect.Bottom > rect.Top) {
            const QPainterPath device = impl_->World().map(path);
            if (impl_->TakesPaths(device.boundingRect())) {
                impl_->BrushPath(device, brush, R2_COPYPEN);
                return;
            }
        }
    }
    if (!impl_->Identity()) {
        QPainterPath path;
        path.addRect(QtRect(rect.Left, rect.Top, rect.Right, rect.Bottom));
        QTransform world = impl_->World();
        RasterCoverage area = impl_->CoverageFor(world.mapRect(path.boundingRect()), 1);
        area.FillPath(path, world);
        impl_->PaintBrush(area, brush, false);
        return;
    }
    if (impl_->FillSolidRect(rect, brush))
        return;
    RasterCoverage area = impl_->CoverageFor(rect.Left, rect.Top, rect.Right, rect.Bottom);
    impl_->SpanFill(area, RasterShape(RasterShape::kRectangle,
                                      PixelBox{rect.Left, rect.Top, rect.Right, rect.Bottom}));
    impl_->PaintBrush(area, brush, false);
}

void RasterDeviceContext::FrameRect(const TRect& rect, const LogBrush& brush) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top)
        return;
    auto [l, t] = impl_->ToDevice(rect.Left, rect.Top);
    auto [r, b] = impl_->ToDevice(rect.Right, rect.Bottom);
    if (l < r && t < b && impl_->BrushAsPaths(brush, R2_COPYPEN) &&
        impl_->TakesPaths(static_cast<double>(l), static_cast<double>(t), static_cast<double>(r),
                          static_cast<double>(b))) {
        // A frame in one colour is a one-pixel line through its pixels;
        // else the box less the box one pixel inside it.
        if (brush.Style == bsSolid) {
            QPainterPath line;
            line.addRect(
                QRectF(QPointF(static_cast<double>(l) + 0.5, static_cast<double>(t) + 0.5),
                       QPointF(static_cast<double>(r) - 0.5, static_cast<double>(b) - 0.5)));
            impl_->Hairlines(line, *Impl::SteadyColour(R2_COPYPEN, brush.Color));
            return;
        }
        impl_->BrushPath(Impl::Frame(PixelBox{l, t, r, b}, PixelBox{l + 1, t + 1, r - 1, b - 1}),
                         brush, R2_COPYPEN);
        return;
    }
    RasterCoverage frame = impl_->CoverageFor(l, t, r, b);
    frame.Span(t, l, r - 1);
    frame.Span(b - 1, l, r - 1);
    for (int64_t y = std::max<int64_t>(t, frame.Box().top()); y < b && y <= frame.Box().bottom();
         ++y) {
        frame.Set(l, y, RasterCoverage::kInk);
        frame.Set(r - 1, y, RasterCoverage::kInk);
    }
    impl_->PaintBrush(frame, brush, false);
}

void RasterDeviceContext::DrawFocusRect(const TRect& rect) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top)
        return;
    auto [l, t] = impl_->ToDevice(rect.Left, rect.Top);
    auto [r, b] = impl_->ToDevice(rect.Right, rect.Bottom);
    RasterCoverage frame = impl_->CoverageFor(l, t, r, b);
    frame.Span(t, l, r - 1);
    frame.Span(b - 1, l, r - 1);
    for (int64_t y = std::max<int64_t>(t, frame.Box().top()); y < b && y <= frame.Box().bottom();
         ++y) {
        frame.Set(l, y, RasterCoverage::kInk);
        frame.Set(r - 1, y, RasterCoverage::kInk);
    }
    // Every other pixel of the frame is inverted, so drawing it twice removes it.
    impl_->Composite(frame, [](int x, int y, uint8_t, uint32_t dest) -> std::optional<uint32_t> {
        if ((x + y) % 2 != 0)
            return std::nullopt;
        return dest ^ 0xFFFFFFu;
    });
}

bool RasterDeviceContext::ExtFloodFill(int32_t x, int32_t y, TColor color, int type) {
    return impl_->FloodFill(x, y, color, type);
}

void RasterDeviceContext::PatBlt(const TRect& rect, uint32_t rop) {
    int64_t l = rect.Left, r = rect.Right, t = rect.Top, b = rect.Bottom;
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    auto [dl, dt] = impl_->ToDevice(l, t);
    auto [dr, db] = impl_->ToDevice(r, b);
    RasterCoverage area =
        impl_->CoverageFor(std::min(dl, dr), std::min(dt, db), std::max(dl, dr), std::max(dt, db));
    impl_->SpanFill(
        area, RasterShape(RasterShape::kRectangle, PixelBox{std::min(dl, dr), std::min(dt, db),
                                                            std::max(dl, dr), std::max(dt, db)}));
    const LogBrush& brush = impl_->State.Brush;
    impl_->Composite(area, [&](int x, int y, uint8_t, uint32_t dest) -> std::optional<uint32_t> {
        uint32_t pattern = 0;
        if (Rop3UsesPattern(rop)) {
            std::optional<uint32_t> value = impl_->BrushAt(brush, x, y);
            if (!value)
                return std::nullopt;
            pattern = *value;
        }
        return ApplyRop3(rop, pattern, 0, dest);
    });
}

void RasterDeviceContext::TextOut(int32_t x, int32_t y, std::string_view bytes) {
    impl_->TextOutput(x, y, 0, nullptr, bytes);
}

void RasterDeviceContext::ExtTextOut(int32_t x, int32_t y, unsigned options, const TRect* rect,
                                     std::string_view bytes) {
    impl_->TextOutput(x, y, options, rect, bytes);
}

TSize RasterDeviceContext::GetTextExtentPoint(std::string_view bytes) {
    return impl_->State.Font->TextExtent(bytes);
}

double RasterDeviceContext::GetTextWidthExact(std::string_view bytes) {
    return impl_->State.Font->ExactTextWidth(bytes);
}

TextMetric RasterDeviceContext::GetTextMetrics() {
    return impl_->State.Font->Metrics();
}

std::vector<uint8_t> RasterDeviceContext::EnumFontCharsets(std::string_view faceName) {
    return rpt::EnumFontCharsets(faceName);
}

void RasterDeviceContext::StretchDIBits(const TRect& dest, const TRect& source, const Dib& dib,
                                        uint32_t rop) {
    impl_->Blit(dest, source, dib, rop);
}

void RasterDeviceContext::DrawIcon(const TRect& dest, const Dib& icon) {
    impl_->Icon(dest, icon);
}

int RasterDeviceContext::Escape(int, std::string_view) {
    return 0;
}

} // namespace rpt
