/*
 * Embeds a subclass's behaviour in front of another device context by passing every DeviceContext
 * call on to the context that To() returns, unchanged. A subclass overrides only the calls it
 * handles and inherits forwarding for the rest. Every result, such as previous modes and colours,
 * saved-state numbers, text extents and flood-fill success, is the target's own answer passed
 * back. Const queries go through the const overload of To() and everything else through the other
 * one, so both must refer to the same context for a query to see what a setter changed.
 */
#pragma once
// A device context that hands every call to another one, for a context that
// adds to a backend instead of being one: it overrides only the calls it
// answers itself. The other context is the subclass's to own.
#include "gdi/DeviceContext.h"

#include <utility>

namespace rpt {

class ForwardingDeviceContext : public DeviceContext {
public:
    // Capabilities and pixels are the target's, so a forwarding context reports the backend's
    // resolution and has a pixel buffer only when the target has one.
    int GetDeviceCaps(int index) const override { return To().GetDeviceCaps(index); }
    const Dib* Pixels() const override { return To().Pixels(); }

    void SelectPen(const LogPen& pen) override { To().SelectPen(pen); }
    void SelectBrush(const LogBrush& brush) override { To().SelectBrush(brush); }
    // The handle is moved into the target's call, and the handle returned is whatever the target
    // gives back for the previous selection.
    HFONT SelectFont(HFONT font) override { return To().SelectFont(std::move(font)); }
    int SetROP2(int rop2) override { return To().SetROP2(rop2); }
    unsigned SetTextAlign(unsigned align) override { return To().SetTextAlign(align); }
    int SetBkMode(int mode) override { return To().SetBkMode(mode); }
    int GetBkMode() const override { return To().GetBkMode(); }
    TColor SetBkColor(TColor color) override { return To().SetBkColor(color); }
    TColor SetTextColor(TColor color) override { return To().SetTextColor(color); }
    int SetPolyFillMode(int mode) override { return To().SetPolyFillMode(mode); }
    int SetArcDirection(int direction) override { return To().SetArcDirection(direction); }

    // Saved-state numbers come from the target's own stack, so RestoreDC must get a number that
    // SaveDC returned through the same target.
    int SaveDC() override { return To().SaveDC(); }
    void RestoreDC(int saved) override { To().RestoreDC(saved); }
    void SetWorldTransform(const XForm& transform) override { To().SetWorldTransform(transform); }
    XForm GetWorldTransform() const override { return To().GetWorldTransform(); }
    void IntersectClipRect(const TRect& rect) override { To().IntersectClipRect(rect); }
    void ResetClip() override { To().ResetClip(); }

    TPoint MoveTo(int32_t x, int32_t y) override { return To().MoveTo(x, y); }
    void LineTo(int32_t x, int32_t y) override { To().LineTo(x, y); }
    void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) override {
        To().Rectangle(l, t, r, b);
    }
    void RoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t w, int32_t h) override {
        To().RoundRect(l, t, r, b, w, h);
    }
    void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override { To().Ellipse(l, t, r, b); }
    void Arc(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4) override {
        To().Arc(l, t, r, b, x3, y3, x4, y4);
    }
    void Chord(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4,
               int32_t y4) override {
        To().Chord(l, t, r, b, x3, y3, x4, y4);
    }
    void Pie(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4) override {
        To().Pie(l, t, r, b, x3, y3, x4, y4);
    }
    void Polygon(std::span<const TPoint> points) override { To().Polygon(points); }
    void Polyline(std::span<const TPoint> points) override { To().Polyline(points); }
    void PolyPolygon(std::span<const TPoint> points, std::span<const int32_t> counts) override {
        To().PolyPolygon(points, counts);
    }
    void PolyBezier(std::span<const TPoint> points) override { To().PolyBezier(points); }
    void SetPixel(int32_t x, int32_t y, TColor color) override { To().SetPixel(x, y, color); }
    void FillRect(const TRect& rect, const LogBrush& brush) override { To().FillRect(rect, brush); }
    void FrameRect(const TRect& rect, const LogBrush& brush) override {
        To().FrameRect(rect, brush);
    }
    void DrawFocusRect(const TRect& rect) override { To().DrawFocusRect(rect); }
    bool ExtFloodFill(int32_t x, int32_t y, TColor color, int type) override {
        return To().ExtFloodFill(x, y, color, type);
    }
    void PatBlt(const TRect& rect, uint32_t rop) override { To().PatBlt(rect, rop); }

    // Text goes on as raw bytes, and measuring and drawing both happen in the target, so extents
    // reported here match what it draws.
    void TextOut(int32_t x, int32_t y, std::string_view bytes) override {
        To().TextOut(x, y, bytes);
    }
    void ExtTextOut(int32_t x, int32_t y, unsigned options, const TRect* rect,
                    std::string_view bytes) override {
        To().ExtTextOut(x, y, options, rect, bytes);
    }
    TSize GetTextExtentPoint(std::string_view bytes) override {
        return To().GetTextExtentPoint(bytes);
    }
    double GetTextWidthExact(std::string_view bytes) override {
        return To().GetTextWidthExact(bytes);
    }
    TextMetric GetTextMetrics() override { return To().GetTextMetrics(); }
    std::vector<uint8_t> EnumFontCharsets(std::string_view faceName) override {
        return To().EnumFontCharsets(faceName);
    }

    void StretchDIBits(const TRect& dest, const TRect& source, const Dib& dib,
                       uint32_t rop) override {
        To().StretchDIBits(dest, source, dib, rop);
    }
    void DrawIcon(const TRect& dest, const Dib& icon) override { To().DrawIcon(dest, icon); }
    int Escape(int code, std::string_view data) override { return To().Escape(code, data); }

protected:
    // The context every call goes to.
    virtual DeviceContext& To() = 0;
    // Serves the const queries: GetDeviceCaps, Pixels, GetBkMode and GetWorldTransform.
    virtual const DeviceContext& To() const = 0;
};

} // namespace rpt
