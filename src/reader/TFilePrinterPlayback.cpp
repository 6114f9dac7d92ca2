// The page playback of TFilePrinter: one handler per page command, fed with
// the operands that the command table lists, read in file order.
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "device/EQuillet.h"
#include "device/Translate.h"
#include "gdi/Graphics.h"
#include "reader/GraphicFactory.h"
#include "reader/TCommandOperands.h"
#include "reader/TFilePrinter.h"

#include <algorithm>
#include <cmath>

namespace rpt {

namespace {

constexpr const char* kWidthSample =
    "abcdefg hijklmnop qrstuv wxyz ABCDEFG HIJKLMNOP QRSTUV WXYZ 0123456789";
// The width fitting takes a few dozen steps for real fonts; a hostile height
// of thousands of inches would otherwise realise a new font for every step.
constexpr int kMaxFittingSteps = 2000;
constexpr double kFittingStepPixels = 1.1;
// No report prints a font taller than the tallest paper the printer settings
// name (ledger and tabloid, 17 in); the width fitting measures such fonts
// only near their fit.
constexpr double kTallestPaperInches = 17;
// How far above the estimated fit the measured steps resume: glyph advances
// are whole pixels, so the estimate is off by a few pixels at most.
constexpr double kFitEstimateMargin = 0.02;
constexpr double kFitEstimateMarginPixels = 64;
// Each estimate divides a height beyond the largest font by the sample's
// overshoot; a handful reach the tallest paper from any height there is.
constexpr int kMaxFitEstimates = 16;

const TBitmap& AsBitmap(const TGraphic& graphic) {
    auto* bitmap = dynamic_cast<const TBitmap*>(&graphic);
    if (!bitmap)
        throw EInvalidCast();
    return *bitmap;
}

} // namespace

void TFilePrinter::PrintPage(int32_t n) {
    GotoPage(n);
    PlayPageCommands();
}

void TFilePrinter::PlayPageCommands() {
    UpdateStatus();
    ForEachCommand(
        [this](int64_t, const TCommandSpec& command, const std::vector<TOperandValue>& operands) {
            PlayCommand(command, operands);
        });
    if (NextOrientation != 2) {
        SetOrientation(NextOrientation);
        NextOrientation = 2;
    }
}

// A command the switch leaves out does not build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

void TFilePrinter::PlayCommand(const TCommandSpec& command,
                               const std::vector<TOperandValue>& values) {
    using C = TCommandCode;
    const TCommandOperands op(values, *this);
    switch (command.Code) {
    case C::Arc:
        Arc(op.Num(0), op.Num(1), op.Num(2), op.Num(3), op.Num(4), op.Num(5), op.Num(6), op.Num(7));
        break;
    case C::BrushCopy: {
        auto graphic = MakeGraphic(op.Graphic(0));
        BrushCopy(ToDev(op.Rect(1)), AsBitmap(*graphic), ToDev(op.Rect(2)), op.Int(3));
        break;
    }
    case C::Chord:
        Chord(op.Num(0), op.Num(1), op.Num(2), op.Num(3), op.Num(4), op.Num(5), op.Num(6),
              op.Num(7));
        break;
    case C::CopyRect:
        CopyRect(ToDev(op.Rect(0)), op.Int(1), ToDev(op.Rect(2)));
        break;
    case C::Draw: {
        auto graphic = MakeGraphic(op.Graphic(0));
        Draw(op.Num(1), op.Num(2), *graphic);
        break;
    }
    case C::DrawFocusRect:
        DrawFocusRect(ToDev(op.Rect(0)));
        break;
    case C::Ellipse:
        Ellipse(op.Num(0), op.Num(1), op.Num(2), op.Num(3));
        break;
    case C::FillRect:
        FillRect(ToDev(op.Rect(0)));
        break;
    case C::FloodFill:
        FloodFill(op.Num(0), op.Num(1), op.Int(2), op.Int(3) == 0 ? fsSurface : fsBorder);
        break;
    case C::FrameRect:
        FrameRect(ToDev(op.Rect(0)));
        break;
    case C::LineTo:
        LineTo(op.Num(0), op.Num(1));
        break;
    case C::MoveTo:
        MoveTo(op.Num(0), op.Num(1));
        break;
    case C::Pie:
        Pie(op.Num(0), op.Num(1), op.Num(2), op.Num(3), op.Num(4), op.Num(5), op.Num(6), op.Num(7));
        break;
    case C::Polygon:
    case C::Polyline: {
        const auto& inches = op.Points(0);
        std::vector<TPoint> points(inches.size());
        std::transform(inches.begin(), inches.end(), points.begin(), [this](const TInchPoint& p) {
            return TPoint{UnitToDevX(p.X), UnitToDevY(p.Y)};
        });
        if (command.Code == C::Polygon)
            Polygon(points);
        else
            Polyline(points);
        break;
    }
    case C::PrintBitmap: {
        auto graphic = MakeGraphic(op.Graphic(0));
        PrintBitmap(op.Num(1), op.Num(2), op.Num(3), op.Num(4), AsBitmap(*graphic));
        break;
    }
    case C::PrintBitmapRect: {
        auto graphic = MakeGraphic(op.Graphic(0));
        PrintBitmapRect(op.Num(1), op.Num(2), op.Num(3), op.Num(4), AsBitmap(*graphic));
        break;
    }
    case C::Rectangle:
        Rectangle(op.Num(0), op.Num(1), op.Num(2), op.Num(3));
        break;
    case C::TabRectangle:
        TabRectangle(op.Num(0), op.Num(1), op.Num(2), op.Num(3));
        break;
    case C::RoundRect:
        RoundRect(op.Num(0), op.Num(1), op.Num(2), op.Num(3), op.Num(4), op.Num(5));
        break;
    case C::StretchDraw: {
        auto graphic = MakeGraphic(op.Graphic(0));
        StretchDraw(ToDev(op.Rect(1)), *graphic);
        break;
    }
    case C::TextRect:
        TextRect(ToDev(op.Rect(0)), op.Num(1), op.Num(2), op.Text(3));
        break;
    case C::PrintCenter:
        CursorY = op.Num(0);
        PrintCenter(op.Text(1), op.Num(2));
        break;
    case C::PrintLeft:
        CursorY = op.Num(0);
        PrintLeft(op.Text(1), op.Num(2));
        break;
    case C::PrintRight:
        CursorY = op.Num(0);
        PrintRight(op.Text(1), op.Num(2));
        break;
    case C::BackMode:
        SetBackMode(op.Byte(0));
        break;
    case C::BackColor:
        SetBackColor(op.Int(0));
        break;
    case C::Spare28:
    case C::Spare29:
    case C::EndPage:
        break;
    case C::PrintData:
        PrintData(op.Text(0));
        break;
    case C::PrintDataStream:
        // The renderer reads the bytes only when output goes ahead; the
        // command loop goes on after them either way.
        PrintDataStream(*InputStream, static_cast<int32_t>(op.Get<TRawData>(0).Count));
        break;
    case C::PrintBlock:
    case C::PrintBlock2:
        CursorY = op.Num(0);
        PrintBlock(op.Text(1), op.Num(2), op.Num(3));
        break;
    case C::BitmapRopAnd:
        BitmapRopAnd = op.Flag(0);
        break;
    case C::FrameMode:
        SetFrameMode(op.Byte(0));
        break;
    case C::Image: {
        const TImageValue& image = op.Get<TImageValue>(0);
        TMemoryStream stream(image.Data);
        stream.SetPosition(0);
        PrintImageRect(image.Rect.Left, image.Rect.Top, image.Rect.Right, image.Rect.Bottom, stream,
                       image.Type);
        break;
    }
    case C::ReportVar:
        SetReportVar(op.Text(0), op.Get<std::string>(1));
        break;
    case C::Brush:
        ApplyBrush(op.Get<TBrushValue>(0));
        break;
    case C::BrushColor:
        GetCanvas().Brush().SetColor(op.Int(0));
        break;
    case C::BrushStyle:
        GetCanvas().Brush().SetStyle(static_cast<TBrushStyle>(op.Byte(0)));
        break;
    case C::BrushPattern:
        if (const auto& pattern = op.Get<TPatternValue>(0); pattern.Bitmap)
            LoadPattern(*pattern.Bitmap);
        break;
    case C::Font: {
        // The realised font was made for the record as it was; a
        // description that changes any attribute (a rotation too, which the
        // canvas font does not hold) needs a new one, on the first play as
        // on every replay.
        const TFontRecord before = FontRecord;
        ApplyFont(op.Get<TFontValue>(0));
        FontChanged();
        if (!SameRealisedFont(before, FontRecord))
            FontDirty = true;
        break;
    }
    case C::FontName:
        SetFontName(op.Text(0));
        break;
    case C::FontColor:
        SetFontColor(op.Int(0));
        break;
    case C::FontPitch:
        SetFontPitch(op.Byte(0));
        break;
    case C::FontHeight:
        SetFontHeight(op.Num(0));
        if (op.Present(1))
            FitFontWidth(op.Num(0), op.Num(1));
        break;
    case C::Bold:
        SetBold(op.Flag(0));
        break;
    case C::Underline:
        SetUnderline(op.Flag(0));
        break;
    case C::Italic:
        SetItalic(op.Flag(0));
        break;
    case C::StrikeOut:
        SetStrikeOut(op.Flag(0));
        break;
    case C::Superscript:
        SetSuperscript(op.Flag(0));
        break;
    case C::Subscript:
        SetSubscript(op.Flag(0));
        break;
    case C::FontRotation:
        SetFontRotation(op.Int(0));
        break;
    case C::FontAlign:
        SetFontAlign(op.Byte(0));
        break;
    case C::FontCharset:
        SetFontCharset(op.Byte(0));
        break;
    case C::Pen:
        ApplyPen(op.Get<TPenValue>(0));
        break;
    case C::PenColor:
        GetCanvas().Pen().SetColor(op.Int(0));
        break;
    case C::PenMode:
        GetCanvas().Pen().SetMode(static_cast<TPenMode>(op.Byte(0)));
        break;
    case C::PenStyle:
        GetCanvas().Pen().SetStyle(static_cast<TPenStyle>(op.Byte(0)));
        break;
    case C::PenWidth:
        GetCanvas().Pen().SetWidth(PenWidthToDev(op.Num(0)));
        break;
    case C::LineMetrics:
        LineAscent = op.Num(0);
        LineDescent = op.Num(1);
        LineHeight = op.Num(2);
        break;
    case C::OutputToPreviewOnly:
        OutputToPreviewOnly();
        break;
    case C::OutputToPrinterOnly:
        OutputToPrinterOnly();
        break;
    case C::OutputToBoth:
        OutputToBoth();
        break;
    case C::NextOrientation:
        NextOrientation = op.Byte(0);
        break;
    case C::SelectBin:
        SelectBin(op.Text(0));
        break;
    }
}

#pragma GCC diagnostic pop

void TFilePrinter::FitFontWidth(double height, double sampleWidth) {
    auto sampleInches = [this] { return TextWidth(kWidthSample) * 100 / ZoomFactor; };
    const double pixelsPerInch = YDPI * ZoomFactor / 100;
    double width = sampleInches();
    // Each step realises a font of its own, so a font no paper holds is not
    // measured all the way down. Each step takes one pixel off the height
    // (1.1 px, rounded), and a sample's width grows in proportion to the
    // height: the steps above where the sample would fit, or above the
    // tallest paper, are counted instead of measured, and the walk goes on
    // from there on the same whole pixels. Fonts stop growing at some size,
    // so a height beyond it measures too narrow and its estimate lands above
    // the fit: the estimate is made again from where it landed.
    for (int estimate = 0; estimate < kMaxFitEstimates && width > sampleWidth &&
                           GetFontHeight() > kTallestPaperInches;
         ++estimate) {
        const double fromPixels = std::abs(static_cast<double>(GetCanvas().Font().Height()));
        const double fit = fromPixels * sampleWidth / width;
        const double resumePixels =
            std::max(std::min(fit * (1 + kFitEstimateMargin), fit + kFitEstimateMarginPixels),
                     std::ceil(kTallestPaperInches * pixelsPerInch));
        const double skipped = std::floor(fromPixels - resumePixels);
        if (skipped < 1)
            break;
        SetFontHeight((fromPixels - skipped) / pixelsPerInch);
        width = sampleInches();
    }
    for (int step = 0; width > sampleWidth && step < kMaxFittingSteps; ++step) {
        // The font just measured is not used again: keeping every step's font
        // realised makes each further realisation slower.
        ClearFontCache();
        SetFontHeight((GetFontHeight() * pixelsPerInch - kFittingStepPixels) / pixelsPerInch);
        const double previous = width;
        width = sampleInches();
        if (width >= previous) {
            SetFontHeight(height);
            return;
        }
    }
}

} // namespace rpt
