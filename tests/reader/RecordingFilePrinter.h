/*
 * Subclasses TFilePrinter so playback runs without a device. The constructor fixes 100 dpi, and
 * Load feeds a byte vector through an owned TMemoryStream used as the smUser stream. Each drawing,
 * text, mode and output override appends one formatted line to Calls. Num, Str, N4, Size and Pts
 * render numbers, rectangles, graphic sizes and point lists in the fixed forms the tests compare
 * against. GetCanvas and TextWidth are overridden so canvas state and text measurement come from
 * this class alone.
 */
#pragma once
// A file printer whose drawing and text operations write one readable line
// each instead of drawing, on a canvas of its own, so playback tests can check
// which operation each command reached with which arguments.
#include "base/Stream.h"
#include "base/UserInterface.h"
#include "fixture/RecordingUserInterface.h"
#include "fixture/ReportWriter.h"
#include "gdi/Canvas.h"
#include "gdi/Graphics.h"
#include "reader/TFilePrinter.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace rpt::testing {

// As "%g" writes it, with "." in every locale.
inline std::string Num(double v) {
    char buffer[32];
    // Six significant digits in general format drop trailing zeros, so 2.0 gives "2" and 0.035
    // gives "0.035"; the buffer holds any double written this way.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6).ptr;
    return std::string(buffer, end);
}

// Renders a rectangle as integer pixels in Left, Top, Right, Bottom order, for example
// [100,100,200,200].
inline std::string Str(const TRect& r) {
    return "[" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
           std::to_string(r.Right) + "," + std::to_string(r.Bottom) + "]";
}

class RecordingFilePrinter : public TFilePrinter {
public:
    // At 100 dpi an inch is 100 device pixels, which every expected pixel value in the tests
    // relies on.
    RecordingFilePrinter() : TFilePrinter(nullptr) {
        XDPI = 100;
        YDPI = 100;
    }

    // Opens the bytes as an owner-supplied stream and reads the header, as
    // a job does before its first page.
    void Load(std::vector<uint8_t> bytes) {
        // Replacing input_ frees the stream from any earlier Load. Stream is pointed at the new
        // one before smUser mode is chosen and the header is read from it.
        input_ = std::make_unique<TMemoryStream>(std::move(bytes));
        Stream = input_.get();
        SetStreamMode(smUser);
        ReadHeader();
        ResetPagePosition();
        Printing = true;
    }
    // Dereferences input_, so it is valid only after Load.
    TMemoryStream& Input() { return *input_; }

    // One entry per logged operation, in call order. Nothing here clears it, so tests clear it
    // themselves between pages.
    std::vector<std::string> Calls;
    // TextWidth answers this many inches per character per device pixel of
    // font height, so the width fitting can be followed exactly.
    double WidthPerCharPixel = 0.001;

    TCanvas& GetCanvas() override { return canvas_; }
    // The font height is taken by magnitude, so a negative height measures the same as a positive
    // one. For example, a 70-character sample at 50 px with ZoomFactor 100 measures 70 × 50 ×
    // 0.001 = 3.5 in.
    double TextWidth(const std::string& text) override {
        const int32_t px = std::abs(canvas_.Font().Height());
        return double(text.size()) * px * WidthPerCharPixel * ZoomFactor / 100;
    }

    // Text operations also log CursorY, because the row reaches them through the printer's cursor
    // rather than as an argument.
    void PrintCenter(const std::string& t, double x) override {
        Log("PrintCenter(" + t + "," + Num(x) + ") y=" + Num(CursorY));
    }
    void PrintLeft(const std::string& t, double x) override {
        Log("PrintLeft(" + t + "," + Num(x) + ") y=" + Num(CursorY));
    }
    void PrintRight(const std::string& t, double x) override {
        Log("PrintRight(" + t + "," + Num(x) + ") y=" + Num(CursorY));
    }
    void PrintBlock(const std::string& t, double x, double w) override {
        Log("PrintBlock(" + t + "," + Num(x) + "," + Num(w) + ") y=" + Num(CursorY));
    }
    void TabRectangle(double a, double b, double c, double d) override {
        Log("TabRectangle" + N4(a, b, c, d));
    }
    void Arc(double a, double b, double c, double d, double e, double f, double g,
             double h) override {
        Log("Arc" + N4(a, b, c, d) + N4(e, f, g, h));
    }
    void BrushCopy(const TRect& d, const TBitmap& bm, const TRect& s, TColor c) override {
        Log("BrushCopy(" + Str(d) + "," + Size(bm) + "," + Str(s) + "," + std::to_string(c) + ")");
    }
    void Chord(double a, double b, double c, double d, double e, double f, double g,
               double h) override {
        Log("Chord" + N4(a, b, c, d) + N4(e, f, g, h));
    }
    void CopyRect(const TRect& d, int32_t v, const TRect& s) override {
        Log("CopyRect(" + Str(d) + "," + std::to_string(v) + "," + Str(s) + ")");
    }
    void Draw(double x, double y, const TGraphic& g) override {
        Log("Draw(" + Num(x) + "," + Num(y) + "," + Size(g) + ")");
    }
    void DrawFocusRect(const TRect& r) override { Log("DrawFocusRect" + Str(r)); }
    void Ellipse(double a, double b, double c, double d) override {
        Log("Ellipse" + N4(a, b, c, d));
    }
    void FillRect(const TRect& r) override { Log("FillRect" + Str(r)); }
    void FloodFill(double x, double y, TColor c, TFillStyle f) override {
        Log("FloodFill(" + Num(x) + "," + Num(y) + "," + std::to_string(c) + "," +
            std::to_string(int(f)) + ")");
    }
    void FrameRect(const TRect& r) override { Log("FrameRect" + Str(r)); }
    void LineTo(double x, double y) override { Log("LineTo(" + Num(x) + "," + Num(y) + ")"); }
    void MoveTo(double x, double y) override { Log("MoveTo(" + Num(x) + "," + Num(y) + ")"); }
    void Pie(double a, double b, double c, double d, double e, double f, double g,
             double h) override {
        Log("Pie" + N4(a, b, c, d) + N4(e, f, g, h));
    }
    void Polygon(std::span<const TPoint> p) override { Log("Polygon" + Pts(p)); }
    void Polyline(std::span<const TPoint> p) override { Log("Polyline" + Pts(p)); }
    void PrintBitmap(double x, double y, double sx, double sy, const TBitmap& b) override {
        Log("PrintBitmap(" + Num(x) + "," + Num(y) + "," + Num(sx) + "," + Num(sy) + "," + Size(b) +
            ")");
    }
    void PrintBitmapRect(double a, double b, double c, double d, const TBitmap& bm) override {
        Log("PrintBitmapRect" + N4(a, b, c, d) + Size(bm));
    }
    // Logs the stream's size and current position rather than its bytes, showing where the reader
    // left the stream when it handed it over.
    void PrintImageRect(double a, double b, double c, double d, TStream& image,
                        const std::string& type) override {
        Log("PrintImageRect" + N4(a, b, c, d) + std::to_string(image.Size()) + "@" +
            std::to_string(image.Position()) + "," + type);
    }
    void Rectangle(double a, double b, double c, double d) override {
        Log("Rectangle" + N4(a, b, c, d));
    }
    void RoundRect(double a, double b, double c, double d, double e, double f) override {
        Log("RoundRect" + N4(a, b, c, d) + "(" + Num(e) + "," + Num(f) + ")");
    }
    void StretchDraw(const TRect& r, const TGraphic& g) override {
        Log("StretchDraw(" + Str(r) + "," + Size(g) + ")");
    }
    void TextRect(const TRect& r, double x, double y, const std::string& t) override {
        Log("TextRect(" + Str(r) + "," + Num(x) + "," + Num(y) + "," + t + ")");
    }
    void PrintData(const std::string& d) override { Log("PrintData(" + d + ")"); }
    // Reads exactly count bytes from the stream itself, which moves it past the data so the next
    // command is read from after the block.
    void PrintDataStream(TStream& s, int32_t count) override {
        std::string bytes(static_cast<size_t>(count), '\0');
        s.ReadBuffer(bytes.data(), count);
        Log("PrintDataStream(" + bytes + ")");
    }
    void SetBackMode(uint8_t m) override { Log("SetBackMode(" + std::to_string(m) + ")"); }
    // Returns 0 whatever colour is passed.
    TColor SetBackColor(TColor c) override {
        Log("SetBackColor(" + std::to_string(c) + ")");
        return 0;
    }
    void SetFrameMode(uint8_t m) override { Log("SetFrameMode(" + std::to_string(m) + ")"); }
    // Also stores the value in Orientation, so the printer's state follows the logged change.
    void SetOrientation(uint8_t o) override {
        Log("SetOrientation(" + std::to_string(o) + ")");
        Orientation = o;
    }
    // Always reports success.
    bool SelectBin(const std::string& name) override {
        Log("SelectBin(" + name + ")");
        return true;
    }
    void OutputToPreviewOnly() override { Log("OutputToPreviewOnly"); }
    void OutputToPrinterOnly() override { Log("OutputToPrinterOnly"); }
    void OutputToBoth() override { Log("OutputToBoth"); }

private:
    void Log(std::string line) { Calls.push_back(std::move(line)); }
    static std::string N4(double a, double b, double c, double d) {
        return "(" + Num(a) + "," + Num(b) + "," + Num(c) + "," + Num(d) + ")";
    }
    // Width x Height in pixels, for example 4x2.
    static std::string Size(const TGraphic& g) {
        return std::to_string(g.Width()) + "x" + std::to_string(g.Height());
    }
    // Each point as [X,Y] inside parentheses; an empty span gives ().
    static std::string Pts(std::span<const TPoint> points) {
        std::string s = "(";
        for (const TPoint& p : points)
            s += "[" + std::to_string(p.X) + "," + std::to_string(p.Y) + "]";
        return s + ")";
    }

    // Owns the bytes that Stream points to after Load; the tests show the base printer never frees
    // an owner stream.
    std::unique_ptr<TMemoryStream> input_;
    // The canvas that GetCanvas returns; state commands set its pen, brush and font.
    TCanvas canvas_;
};

using fixture::ScopedUserInterface;

} // namespace rpt::testing
