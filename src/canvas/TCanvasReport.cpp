/*
 * Draws the report on the canvas that GetCanvas answers, converting report-unit coordinates to
 * device pixels. Each drawing call first passes BeginOutput, which runs CheckPrinting and then
 * stops on a suppressed page. Rectangle and Ellipse take their box from FramedBox, which places it
 * by the pen and FrameMode; Arc, Chord, Pie and RoundRect take theirs from UnframedBox. Bitmaps
 * are stretched through StretchBitmap, and raw printer data goes through SendRawData to the shared
 * device. NewPage turns the page in the base class, then breaks the device page and rereads its
 * metrics.
 */
#include "canvas/TCanvasReport.h"

#include "base/Rounding.h"
#include "base/Stream.h"
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "engine/TSelectedFont.h"
#include "gdi/DeviceGeometry.h"
#include "gdi/Graphics.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace rpt {

namespace {

// Moves the two device coordinates of a box edge pair in by the insets,
// the smaller one by Near; a box too small for them keeps its corners.
void MoveIn(int32_t& a, int32_t& b, BoxInsets insets) {
    // low and high refer to whichever of a and b is smaller or larger, so the insets move the real
    // edges however the box was given.
    int32_t& low = a <= b ? a : b;
    int32_t& high = a <= b ? b : a;
    // The 64-bit difference cannot overflow near the int32 limits. For example, edges 100 and 102
    // with insets 1 and 1 span 2, which is not more than 2, so they stay as they are.
    if (static_cast<int64_t>(high) - low <= insets.Near + insets.Far)
        return;
    low += insets.Near;
    high -= insets.Far;
}

} // namespace

TCanvasReport::TCanvasReport(TComponent* owner, int32_t outputKind)
    : TBaseReport(owner, outputKind) {}

bool TCanvasReport::BeginOutput() {
    CheckPrinting();
    return !OutputSuppressed();
}

int32_t TCanvasReport::LengthToDevX(double u) const {
    // ScaleX and ZoomFactor are percentages, hence the division by 10000: 1 inch at ScaleX 100,
    // ZoomFactor 200 and 300 DPI gives 1 × 2 × 300 = 600 pixels. A length adds no offset of its
    // own.
    return Round(UnitToInchX(u) * (ScaleX * ZoomFactor / 10000) * XDPI);
}

int32_t TCanvasReport::LengthToDevY(double u) const {
    return Round(UnitToInchY(u) * (ScaleY * ZoomFactor / 10000) * YDPI);
}

void TCanvasReport::TabRectangle(double x1, double y1, double x2, double y2) {
    if (!BeginOutput())
        return;
    // The far corner is moved out by one device pixel so that its pixel is covered too.
    GetCanvas().Rectangle(UnitToDevX(x1), UnitToDevY(y1), UnitToDevX(x2) + 1, UnitToDevY(y2) + 1);
}

void TCanvasReport::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4) {
    if (!BeginOutput())
        return;
    const TRect box = UnframedBox(x1, y1, x2, y2);
    GetCanvas().Arc(box.Left, box.Top, box.Right, box.Bottom, UnitToDevX(x3), UnitToDevY(y3),
                    UnitToDevX(x4), UnitToDevY(y4));
}

void TCanvasReport::BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                              TColor color) {
    if (!BeginOutput())
        return;
    GetCanvas().BrushCopy(dest, bitmap, source, color);
}

void TCanvasReport::Chord(double x1, double y1, double x2, double y2, double x3, double y3,
                          double x4, double y4) {
    if (!BeginOutput())
        return;
    const TRect box = UnframedBox(x1, y1, x2, y2);
    GetCanvas().Chord(box.Left, box.Top, box.Right, box.Bottom, UnitToDevX(x3), UnitToDevY(y3),
                      UnitToDevX(x4), UnitToDevY(y4));
}

// A report file records a 32-bit number where the source canvas would be;
// no number designates a canvas of this program, so there is nothing to copy
// from and the report canvas is left as it is.
void TCanvasReport::CopyRect(const TRect&, int32_t, const TRect&) {
    // It still runs for CheckPrinting, although nothing is drawn either way.
    BeginOutput();
}

void TCanvasReport::Draw(double x, double y, const TGraphic& graphic) {
    if (!BeginOutput())
        return;
    GetCanvas().Draw(UnitToDevX(x), UnitToDevY(y), graphic);
}

void TCanvasReport::DrawFocusRect(const TRect& rect) {
    if (!BeginOutput())
        return;
    GetCanvas().DrawFocusRect(rect);
}

TRect TCanvasReport::FramedBox(double x1, double y1, double x2, double y2) {
    // The corners are ordered first so the inset always moves the near edges and the extension the
    // far ones.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const TPen& pen = GetCanvas().Pen();
    const bool clear = pen.Style() == psClear;
    int32_t inset = 0, extension = 0;
    // A clear pen gets neither inset nor extension, and it passes width 0 to FarCornerReach below.
    if (clear) {
        inset = 0;
        extension = 0;
    } else if (pen.Style() == psInsideFrame || FrameMode == 1) {
        inset = 0;
        // An extension of 1 cancels the +1 below, so the far edge is the given coordinate plus the
        // reach.
        extension = 1;
    } else if (FrameMode == 0) {
        // The pen width is split between the two sides. Width 5 gives inset 2 and extension 3, so
        // with corners 10 and 50 the box runs from 12 to 48 plus the reach.
        inset = pen.Width() / 2;
        extension = pen.Width() - inset;
    } else {
        // Other frame modes centre the line on the box edge, as mode 1 does.
        inset = 0;
        extension = 1;
    }
    // The box takes in its far corner's pixel: a screen pixel, not a device
    // pixel, or paper would lose most of it.
    const int32_t width = clear ? 0 : pen.Width();
    const int32_t reachX = FarCornerReach(width, ScreenPixel(XDPI));
    const int32_t reachY = FarCornerReach(width, ScreenPixel(YDPI));
    return TRect{UnitToDevX(x1) + inset, UnitToDevY(y1) + inset,
                 UnitToDevX(x2) - extension + 1 + reachX, UnitToDevY(y2) - extension + 1 + reachY};
}

TRect TCanvasReport::UnframedBox(double x1, double y1, double x2, double y2) {
    TRect box{UnitToDevX(x1), UnitToDevY(y1), UnitToDevX(x2), UnitToDevY(y2)};
    // Each axis is moved in with the insets for its own resolution; MoveIn leaves an axis alone
    // when it is too narrow for them.
    MoveIn(box.Left, box.Right, UnframedBoxInsets(ScreenPixel(XDPI)));
    MoveIn(box.Top, box.Bottom, UnframedBoxInsets(ScreenPixel(YDPI)));
    return box;
}

void TCanvasReport::Ellipse(double x1, double y1, double x2, double y2) {
    if (!BeginOutput())
        return;
    TRect box = FramedBox(x1, y1, x2, y2);
    GetCanvas().Ellipse(box.Left, box.Top, box.Right, box.Bottom);
}

void TCanvasReport::Rectangle(double x1, double y1, double x2, double y2) {
    if (!BeginOutput())
        return;
    TRect box = FramedBox(x1, y1, x2, y2);
    GetCanvas().Rectangle(box.Left, box.Top, box.Right, box.Bottom);
}

void TCanvasReport::FillRect(const TRect& rect) {
    if (!BeginOutput())
        return;
    GetCanvas().FillRect(rect);
}

void TCanvasReport::FloodFill(double x, double y, TColor color, TFillStyle fillStyle) {
    if (!BeginOutput())
        return;
    GetCanvas().FloodFill(UnitToDevX(x), UnitToDevY(y), color, fillStyle);
}

void TCanvasReport::FrameRect(const TRect& rect) {
    if (!BeginOutput())
        return;
    GetCanvas().FrameRect(rect);
}

// Lines are always drawn at once: no engine of this system buffers them.
void TCanvasReport::MoveTo(double x, double y) {
    if (!BeginOutput())
        return;
    GetCanvas().MoveTo(UnitToDevX(x), UnitToDevY(y));
    // PenPosX and PenPosY are kept in report units with the origin added, not in pixels; LineTo
    // leaves them as they are.
    PenPosX = x + GetOriginX();
    PenPosY = y + GetOriginY();
}

void TCanvasReport::LineTo(double x, double y) {
    if (!BeginOutput())
        return;
    GetCanvas().LineTo(UnitToDevX(x), UnitToDevY(y));
}

void TCanvasReport::Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4) {
    if (!BeginOutput())
        return;
    const TRect box = UnframedBox(x1, y1, x2, y2);
    GetCanvas().Pie(box.Left, box.Top, box.Right, box.Bottom, UnitToDevX(x3), UnitToDevY(y3),
                    UnitToDevX(x4), UnitToDevY(y4));
}

void TCanvasReport::Polygon(std::span<const TPoint> points) {
    if (!BeginOutput())
        return;
    GetCanvas().Polygon(points);
}

void TCanvasReport::Polyline(std::span<const TPoint> points) {
    if (!BeginOutput())
        return;
    GetCanvas().Polyline(points);
}

void TCanvasReport::StretchBitmap(const TRect& dest, const TBitmap& bitmap) {
    // There is no BeginOutput check here because both callers make it first. An empty DIB draws
    // nothing.
    const Dib& dib = bitmap.Pixels();
    if (dib.Empty())
        return;
    // The whole bitmap is stretched into dest. BitmapRopAnd chooses SRCAND, which ANDs the pixels
    // with the page, over a plain SRCCOPY.
    GetCanvas().Handle().StretchDIBits(dest, TRect{0, 0, dib.Width, dib.Height}, dib,
                                       BitmapRopAnd ? SRCAND : SRCCOPY);
}

void TCanvasReport::PrintBitmap(double x, double y, double scaleX, double scaleY,
                                const TBitmap& bitmap) {
    if (!BeginOutput())
        return;
    int32_t left = UnitToDevX(x), top = UnitToDevY(y);
    // The size is the bitmap's pixel count times the scale, in device pixels: a 100-pixel bitmap
    // at scaleX 2.5 is 250 pixels wide. SaturatingAdd keeps the far edges within int32.
    int32_t width = Round(bitmap.Width() * scaleX);
    int32_t height = Round(bitmap.Height() * scaleY);
    StretchBitmap(TRect{left, top, SaturatingAdd(left, width), SaturatingAdd(top, height)}, bitmap);
}

void TCanvasReport::PrintBitmapRect(double x1, double y1, double x2, double y2,
                                    const TBitmap& bitmap) {
    if (!BeginOutput())
        return;
    StretchBitmap(TRect{UnitToDevX(x1), UnitToDevY(y1), UnitToDevX(x2), UnitToDevY(y2)}, bitmap);
}

// No guard of its own: the handler runs even on a suppressed page, and
// PrintBitmapRect decides whether anything is drawn.
void TCanvasReport::PrintImageRect(double x1, double y1, double x2, double y2, TStream& image,
                                   const std::string& imageType) {
    // Without a decode handler the image stream is left unread and nothing is drawn.
    if (!OnDecodeImage)
        return;
    TBitmap bitmap;
    OnDecodeImage(*this, image, imageType, bitmap);
    PrintBitmapRect(x1, y1, x2, y2, bitmap);
}

void TCanvasReport::RoundRect(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!BeginOutput())
        return;
    const TRect box = UnframedBox(x1, y1, x2, y2);
    // The corner ellipse's width and height are lengths, so they are converted without any origin.
    GetCanvas().RoundRect(box.Left, box.Top, box.Right, box.Bottom, LengthToDevX(x3),
                          LengthToDevY(y3));
}

void TCanvasReport::StretchDraw(const TRect& rect, const TGraphic& graphic) {
    if (!BeginOutput())
        return;
    GetCanvas().StretchDraw(rect, graphic);
}

void TCanvasReport::TextRect(const TRect& rect, double x, double y, const std::string& text) {
    if (!BeginOutput() || text.empty())
        return;
    TSelectedFont selected(*this);
    TCanvas& canvas = GetCanvas();
    DeviceContext& dc = canvas.Handle();
    // The text's baseline sits at (x, y) and the text is clipped to rect. A brush that is not
    // clear also fills rect behind it, through ETO_OPAQUE.
    dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    unsigned options = ETO_CLIPPED;
    if (canvas.Brush().Style() != bsClear)
        options |= ETO_OPAQUE;
    dc.ExtTextOut(UnitToDevX(x), UnitToDevY(y), options, &rect, text);
}

// Raw data goes to the printer device's own context, past the driver, in
// blocks of a 16-bit count and the bytes; a device without one takes nothing.
void TCanvasReport::SendRawData(const char* bytes, size_t count) {
    // The context comes from SharedDevice, not from GetCanvas; without one the bytes are dropped.
    DeviceContext* handle = SharedDevice().Handle();
    if (!handle)
        return;
    std::string block;
    block.reserve(count + 2);
    // The count is written low byte first: 300 bytes give 0x2C, then 0x01. Only 16 bits are
    // written; the callers pass at most 4096 bytes.
    block.push_back(static_cast<char>(count & 0xFF));
    block.push_back(static_cast<char>((count >> 8) & 0xFF));
    block.append(bytes, count);
    handle->Escape(PASSTHROUGH, block);
}

void TCanvasReport::PrintData(const std::string& data) {
    if (!BeginOutput() || data.empty())
        return;
    // Data longer than 255 bytes is cut to its first 255.
    SendRawData(data.data(), std::min<size_t>(data.size(), 255));
}

void TCanvasReport::PrintDataStream(TStream& stream, int32_t count) {
    if (!BeginOutput())
        return;
    int64_t total = count;
    // A count of 0 means the rest of the stream; a negative total, or nothing remaining, sends
    // nothing.
    if (total == 0)
        total = stream.Remaining();
    if (total <= 0)
        return;
    constexpr int64_t kBlock = 4096;
    std::vector<char> buffer(kBlock);
    // There is one block more than the full blocks, and the last takes the remainder. For 10000
    // bytes that is 3 blocks of 4096, 4096 and 1808; for 8192 the third block's remainder is 0 and
    // it is skipped.
    int64_t blocks = total / kBlock + 1;
    for (int64_t i = 1; i <= blocks; ++i) {
        int64_t n = i < blocks ? kBlock : total % kBlock;
        if (n <= 0)
            continue;
        stream.ReadBuffer(buffer.data(), n);
        SendRawData(buffer.data(), static_cast<size_t>(n));
    }
}

void TCanvasReport::NewPage() {
    TBaseReport::NewPage();
    // The device is told whether the page is kept (!SkipPage), and its metrics are read again only
    // after the break.
    SharedDevice().PageBreak(!SkipPage);
    ReadDeviceMetrics();
}

} // namespace rpt
