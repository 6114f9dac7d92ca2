/*
 * Extends RecordingDeviceContext so that each shape, clip and bitmap call also appends a text line
 * to Drawn. The line holds the call's coordinates mapped through the current world transform and
 * rounded to device pixels. Each override logs first and then forwards the same arguments to the
 * base class, so the base recording sees every call in the same order. MoveTo passes back the
 * base's result.
 */
#pragma once
// A recording context that also lists the shapes in device pixels, with the
// world transform applied ("Rectangle(30, 40, 130, 100)"), so tests see where
// a metafile's records land. Every call is still logged as the recording does.
#include "base/Rounding.h"
#include "gdi/RecordingDeviceContext.h"

#include <string>
#include <vector>

namespace rpt {

class MetafileMappedRecording : public RecordingDeviceContext {
public:
    // The shapes drawn, in device pixels, in drawing order.
    const std::vector<std::string>& Drawn() const { return drawn_; }

    void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) override {
        Box("Rectangle", l, t, r, b);
        RecordingDeviceContext::Rectangle(l, t, r, b);
    }
    void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override {
        Box("Ellipse", l, t, r, b);
        RecordingDeviceContext::Ellipse(l, t, r, b);
    }
    void IntersectClipRect(const TRect& r) override {
        Box("IntersectClipRect", r.Left, r.Top, r.Right, r.Bottom);
        RecordingDeviceContext::IntersectClipRect(r);
    }
    TPoint MoveTo(int32_t x, int32_t y) override {
        TPoint p[] = {{x, y}};
        Points("MoveTo", p);
        return RecordingDeviceContext::MoveTo(x, y);
    }
    void LineTo(int32_t x, int32_t y) override {
        TPoint p[] = {{x, y}};
        Points("LineTo", p);
        RecordingDeviceContext::LineTo(x, y);
    }
    void Polygon(std::span<const TPoint> points) override {
        Points("Polygon", points);
        RecordingDeviceContext::Polygon(points);
    }
    void Polyline(std::span<const TPoint> points) override {
        Points("Polyline", points);
        RecordingDeviceContext::Polyline(points);
    }
    // Only the points are listed, as one flat run; the counts that split them into polygons go
    // only to the base.
    void PolyPolygon(std::span<const TPoint> points, std::span<const int32_t> counts) override {
        Points("PolyPolygon", points);
        RecordingDeviceContext::PolyPolygon(points, counts);
    }
    // Only the destination rectangle is logged; the source rectangle and pixels pass to the base
    // without being listed.
    void StretchDIBits(const TRect& d, const TRect& s, const Dib& dib, uint32_t rop) override {
        Box("StretchDIBits", d.Left, d.Top, d.Right, d.Bottom);
        RecordingDeviceContext::StretchDIBits(d, s, dib, rop);
    }

private:
    // Applies the world transform with the point as a row vector: x' = x*eM11 + y*eM21 + eDx and
    // y' = x*eM12 + y*eM22 + eDy, each rounded. With eM11 = eM22 = 2 and eDx = 10, the point (10,
    // 20) maps to (30, 40).
    TPoint Map(int32_t x, int32_t y) const {
        XForm t = GetWorldTransform();
        return {Round(x * t.eM11 + y * t.eM21 + t.eDx), Round(x * t.eM12 + y * t.eM22 + t.eDy)};
    }
    // Only the two given corners are mapped. Under the transform above, Rectangle(10, 20, 60, 30)
    // is logged as Rectangle(30, 40, 130, 60).
    void Box(const char* name, int32_t l, int32_t t, int32_t r, int32_t b) {
        TPoint a = Map(l, t), c = Map(r, b);
        drawn_.push_back(std::string(name) + "(" + std::to_string(a.X) + ", " +
                         std::to_string(a.Y) + ", " + std::to_string(c.X) + ", " +
                         std::to_string(c.Y) + ")");
    }
    // Points print as Name[(x, y), (x, y)]; an empty span gives Name[].
    void Points(const char* name, std::span<const TPoint> points) {
        std::string text = std::string(name) + "[";
        for (size_t i = 0; i < points.size(); ++i) {
            TPoint p = Map(points[i].X, points[i].Y);
            text += (i ? ", (" : "(") + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
        }
        drawn_.push_back(text + "]");
    }

    std::vector<std::string> drawn_;
};

} // namespace rpt
