// The canvas the engine draws on, its pen, brush and text background, and the
// destinations a drawing is carried out for.
#include "engine/TBaseReport.h"

#include "base/Rounding.h"
#include "device/EQuillet.h"
#include "device/TQLDevice.h"
#include "device/Translate.h"
#include "gdi/Graphics.h"

#include <cstdlib>

namespace rpt {

namespace {

// Thickness in inches of a negative pen width: hundredths of an inch down to
// -10000, ten-thousandths beyond.
double PenInches(int32_t width) {
    // Widened first, so the most negative int32 width negates without overflow.
    const int64_t magnitude = -static_cast<int64_t>(width);
    // Example: -50 gives 0.5 inch and -10000 gives 100 inches, while -10050 gives (10050 - 10000)
    // / 10000 = 0.005 inch.
    return magnitude <= 10000 ? magnitude / 100.0 : (magnitude - 10000) / 10000.0;
}

} // namespace

int32_t TBaseReport::OutputKind() const {
    return outputKind_;
}

// Throws while the device is not printing, so every setter below that reaches the canvas needs an
// active job.
TCanvas& TBaseReport::GetCanvas() {
    TQLDevice& device = Device();
    if (!device.Printing())
        throw EQuillet(Translate("Error!  Canvas not yet active."));
    return device.Canvas();
}

// OutputKinds is a bit mask indexed by output kind, and OutputSuppressed tests the bit of the
// current kind.
void TBaseReport::OutputToPreviewOnly() {
    OutputKinds =
        static_cast<uint8_t>((OutputKinds & ~(1u << kOutputPrinter)) | (1u << kOutputPreview));
}

void TBaseReport::OutputToPrinterOnly() {
    OutputKinds =
        static_cast<uint8_t>((OutputKinds & ~(1u << kOutputPreview)) | (1u << kOutputPrinter));
}

void TBaseReport::OutputToBoth() {
    OutputKinds =
        static_cast<uint8_t>(OutputKinds | (1u << kOutputPrinter) | (1u << kOutputPreview));
}

void TBaseReport::SetPen(TColor color, TPenStyle style, int32_t width, TPenMode mode) {
    TPen& pen = GetCanvas().Pen();
    pen.SetColor(color);
    pen.SetMode(mode);
    if (width >= 0) {
        pen.SetWidth(width);
    } else {
        // Example: -50 is 0.5 inch, and at XDPI 600, ScaleX 100 and ZoomFactor 100 that is 0.5 *
        // 600 * 100 * 100 / 10000 = 300 pixels. A width that rounds to zero becomes one pixel so
        // the line still shows.
        const int32_t pixels = Round(PenInches(width) * XDPI * ScaleX * ZoomFactor / 10000);
        pen.SetWidth(pixels == 0 ? 1 : pixels);
    }
    pen.SetStyle(style);
}

std::unique_ptr<TPen> TBaseReport::CreatePen(TColor color, TPenStyle style, int32_t width,
                                             TPenMode mode) const {
    auto pen = std::make_unique<TPen>();
    pen->SetColor(color);
    pen->SetStyle(style);
    pen->SetMode(mode);
    if (width >= 0) {
        pen->SetWidth(width);
    } else {
        const double hundredths = -static_cast<double>(width);
        // Negative widths are read as hundredths of an inch at every size here, so -50 also gives
        // 300 pixels at those settings; the ten-thousandths rule of PenInches is not applied.
        const int32_t pixels = Round(hundredths * XDPI * ScaleX * ZoomFactor / 1000000);
        pen->SetWidth(pixels == 0 ? 1 : pixels);
    }
    return pen;
}

void TBaseReport::SetBrush(TColor color, TBrushStyle style, const TBitmap* bitmap) {
    TBrush& brush = GetCanvas().Brush();
    brush.SetColor(color);
    brush.SetStyle(style);
    // Without a bitmap the brush keeps its current pattern; with one, the brush gets its own copy,
    // independent of the caller's bitmap.
    if (bitmap) {
        auto pattern = std::make_shared<TBitmap>();
        pattern->Assign(*bitmap);
        brush.SetPattern(std::move(pattern));
    }
}

TColor TBaseReport::SetBackColor(TColor color) {
    CheckPrinting();
    // Kept for SaveJobState; the caller gets whatever the device context's SetBkColor returns.
    backColor_ = color;
    return GetCanvas().Handle().SetBkColor(color);
}

void TBaseReport::SetBackMode(uint8_t mode) {
    BackMode = mode;
}

void TBaseReport::SetFrameMode(uint8_t mode) {
    FrameMode = mode;
}

// Lines are always drawn at once, so there is never anything buffered.
void TBaseReport::ClearLineBuffers() {}

} // namespace rpt
