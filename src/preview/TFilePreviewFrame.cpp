// The page frame of the preview: the bitmap sized for the page at the zoom,
// drop shadow, ruler strips with ticks and labels, the white sheet and the
// grid, with the page's own commands played on top.
#include "preview/TFilePreview.h"

#include "base/Convert.h"
#include "base/Rounding.h"
#include "base/UserInterface.h"
#include "device/EQuillet.h"
#include "device/Translate.h"
#include "engine/TPageCaches.h"
#include "gdi/Graphics.h"
#include "gdi/ScrollBox.h"

#include <algorithm>
#include <cmath>

namespace rpt {

namespace {

constexpr int32_t kRulerSize = 20;
constexpr TColor kRulerColor = 0x80FFFF;
constexpr TColor kRulerCorner = 0xC0C0C0;
constexpr TColor kSheetColor = 0xFFFFFF;

bool HasHorizontalRuler(TRulerType t) {
    return t == rtHorizCm || t == rtBothCm || t == rtHorizIn || t == rtBothIn;
}
bool HasVerticalRuler(TRulerType t) {
    return t == rtVertCm || t == rtBothCm || t == rtVertIn || t == rtBothIn;
}
bool IsInchRuler(TRulerType t) {
    return t == rtHorizIn || t == rtVertIn || t == rtBothIn;
}

// Tick length and label for tick k of an inch (8 divisions) or centimetre
// (10 divisions) ruler.
int32_t TickLength(bool inches, int32_t k, std::string& label) {
    label.clear();
    if (inches) {
        switch (k % 8) {
        case 0:
            label = IntToStr(k / 8).substr(0, 3);
            return 18;
        case 4:
            return 15;
        case 2:
        case 6:
            return 10;
        default:
            return 5;
        }
    }
    switch (k % 10) {
    case 0:
        label = IntToStr(k / 10).substr(0, 3);
        return 18;
    case 5:
        return 15;
    default:
        return 5;
    }
}

// Puts the cursor back and empties the per-page caches however the page ends.
class PageGuard {
public:
    explicit PageGuard(TFilePreview& preview) : caches_(preview) {}

private:
    BusyCursor cursor_;
    TPageCaches caches_;
};

} // namespace

int32_t TFilePreview::FramePixels(int32_t logical) const {
    if (logical <= 0)
        return 0;
    return std::max(1, Round(logical * pixelRatio_));
}

// The image covers the whole bitmap; at a fractional ratio its last logical
// pixel may reach past the bitmap's last device pixel.
int32_t TFilePreview::LogicalPixels(int32_t device) const {
    return static_cast<int32_t>(std::ceil(device / pixelRatio_ - 1e-9));
}

namespace {

void FillArea(TCanvas& canvas, int32_t l, int32_t t, int32_t r, int32_t b) {
    if (r > l && b > t)
        canvas.FillRect(TRect{l, t, r, b});
}

} // namespace

// Filled as strips, so every pixel is written once and the outline can be as
// wide as a logical pixel is on the screen.
void TFilePreview::FrameRectangle(TColor pen, TColor brush, const TRect& r, int32_t line,
                                  Interior interior) {
    TCanvas& canvas = GetCanvas();
    // A pattern the page before left in the brush would tile the sheet.
    canvas.Brush().SetPattern(nullptr);
    SetBrush(pen, bsSolid, nullptr);
    if (pen == brush || r.Right - r.Left <= 2 * line || r.Bottom - r.Top <= 2 * line) {
        FillArea(canvas, r.Left, r.Top, r.Right, r.Bottom);
    } else {
        FillArea(canvas, r.Left, r.Top, r.Right, r.Top + line);
        FillArea(canvas, r.Left, r.Bottom - line, r.Right, r.Bottom);
        FillArea(canvas, r.Left, r.Top + line, r.Left + line, r.Bottom - line);
        FillArea(canvas, r.Right - line, r.Top + line, r.Right, r.Bottom - line);
        SetBrush(brush, bsSolid, nullptr);
        if (interior == Interior::Fill)
            FillArea(canvas, r.Left + line, r.Top + line, r.Right - line, r.Bottom - line);
    }
    SetBrush(brush, bsSolid, nullptr);
    SetPen(pen, psSolid, 1, pmCopy);
}

void TFilePreview::PrintPage(int32_t n) {
    if (!Printing)
        return;
    if (monochrome_)
        SetShadowDepth(0);
    TakeScreenResolution();
    LeftRulerWidth = HasVerticalRuler(RulerType) ? kRulerSize : 0;
    TopRulerHeight = HasHorizontalRuler(RulerType) ? kRulerSize : 0;
    DevOffsetX = FramePixels(LeftRulerWidth);
    DevOffsetY = FramePixels(TopRulerHeight);

    PageGuard guard(*this);
    // The page is drawn afresh, so locating it (which sets up the canvas)
    // need not copy the pixels the image shows.
    pageBitmap_->Discard();
    const TJobState pageStart = EnterPage(static_cast<uint16_t>(n));
    DoPageChange();

    TScrollBarState horz = scrollBox_ ? scrollBox_->HorzScrollBar() : TScrollBarState{};
    TScrollBarState vert = scrollBox_ ? scrollBox_->VertScrollBar() : TScrollBarState{};
    if (scrollBox_) {
        scrollBox_->SetHorzPosition(0);
        scrollBox_->SetVertPosition(0);
    }

    // A page size that is not a positive number, or one whose bitmap would be
    // beyond any screen, is refused before anything is allocated.
    const int32_t sd = FramePixels(shadowDepth_);
    const int32_t ox = DevOffsetX, oy = DevOffsetY;
    double sheetWidth = XDPI * PageWidth * ZoomFactor / 100;
    double sheetHeight = YDPI * PageHeight * ZoomFactor / 100;
    if (!(PageWidth > 0) || !(PageHeight > 0) || !std::isfinite(sheetWidth) ||
        !std::isfinite(sheetHeight))
        RaiseError(Translate("Invalid page size in report file."));
    // A page of a sound size may still be too large at this zoom and
    // resolution: that is no fault of the report's.
    if (sheetWidth + sd + ox > 1e6 || sheetHeight + sd + oy > 1e6 ||
        (Round(sheetWidth) + sd + ox) * double(Round(sheetHeight) + sd + oy) >
            double(kMaxBitmapPixels))
        RaiseError(Translate("The page is too large to be drawn at this zoom and resolution."));

    // The margin lies in the scroll box, so it is logical pixels.
    double pw = logicalPpiX_ * PageWidth;
    int32_t margin = MarginMethod == mmScaled ? Round(pw * MarginPercent / 100 * ZoomFactor / 100)
                                              : Round(pw * MarginPercent / 100);
    const FrameLayout frame{
        Round(sheetWidth) + sd + ox, Round(sheetHeight) + sd + oy, sd, ox, oy, FramePixels(1)};
    const TRect sheet{ox, oy, frame.Width - sd, frame.Height - sd};
    // A sheet too small for an interior is all outline.
    const int32_t line = frame.Line;
    sheetArea_ =
        sheet.Width() > 2 * line && sheet.Height() > 2 * line
            ? TRect{sheet.Left + line, sheet.Top + line, sheet.Right - line, sheet.Bottom - line}
            : sheet;
    // Every page is drawn afresh on a white bitmap, so the sheet needs only
    // its outline unless ruler labels have run over it; the pixels the image
    // shows are never drawn on. The sheet's rows are whitened as the page
    // first draws on them, while they are in the cache.
    pageBitmap_->Blank(frame.Width, frame.Height, sheetArea_);

    DrawFrame(frame);
    if (RulerType != rtNone)
        DrawRulers(frame);
    FrameRectangle(clBlack, kSheetColor, sheet, frame.Line,
                   RulerType == rtNone ? Interior::Blank : Interior::Fill);
    DrawGrid(frame);

    // The frame's pens, brushes and ruler font stay out of the page: it
    // starts from the canvas state a printed page starts from.
    RestoreJobState(pageStart);
    PlayPageCommands();

    const int32_t width = LogicalPixels(frame.Width), height = LogicalPixels(frame.Height);
    if (pageImage_) {
        pageImage_->SetBounds(margin, margin, width, height);
        pageImage_->SetPicture(pageBitmap_->SharedPixels());
    }
    if (scrollBox_) {
        scrollBox_->SetHorzPosition(horz.Position);
        scrollBox_->SetHorzRange(width + 2 * margin);
        scrollBox_->SetVertPosition(vert.Position);
        scrollBox_->SetVertRange(height + 2 * margin);
    }
}

void TFilePreview::DrawFrame(const FrameLayout& f) {
    const int32_t bw = f.Width, bh = f.Height, sd = f.Shadow, ox = f.LeftRuler, oy = f.TopRuler;
    TColor background = scrollBox_ ? scrollBox_->Color() : clBtnFace;
    FrameRectangle(background, background, TRect{0, bh - sd, sd + ox, bh}, f.Line);
    FrameRectangle(clBlack, clBlack, TRect{bw - sd, sd + oy, bw, bh}, f.Line);
    FrameRectangle(background, background, TRect{bw - sd, 0, bw, sd + oy}, f.Line);
    FrameRectangle(clBlack, clBlack, TRect{sd + ox, bh - sd, bw, bh}, f.Line);

    if (ox > 0 && oy > 0)
        FrameRectangle(kRulerCorner, kRulerCorner, TRect{0, 0, ox, oy}, f.Line);
    if (HasHorizontalRuler(RulerType))
        FrameRectangle(clBlack, clBlack, TRect{bw - sd, sd, bw, oy + sd}, f.Line);
    if (HasVerticalRuler(RulerType))
        FrameRectangle(clBlack, clBlack, TRect{sd, bh - sd, ox + sd, bh}, f.Line);
    if (ox > 0)
        FrameRectangle(clBlack, kRulerColor, TRect{0, oy, ox + f.Line, bh - sd}, f.Line);
    if (oy > 0)
        FrameRectangle(clBlack, kRulerColor, TRect{ox, 0, bw - sd, oy + f.Line}, f.Line);
}

// Ticks are one logical pixel wide and end on the strip's outline; their
// lengths and the labels' font are logical sizes too.
void TFilePreview::DrawRulers(const FrameLayout& f) {
    const int32_t bw = f.Width, bh = f.Height, sd = f.Shadow, ox = f.LeftRuler, oy = f.TopRuler;
    const int32_t line = f.Line;
    TCanvas& canvas = GetCanvas();
    double stepX = (bw - sd - ox) / PageWidth;
    double stepY = (bh - sd - oy) / PageHeight;
    TFont& font = canvas.Font();
    font.SetPixelsPerInch(YDPI);
    font.SetName("Arial");
    font.SetSize(7);
    font.SetColor(clBlack);
    font.SetStyle(0);
    // Labels hang from their point, whatever alignment the page before left.
    canvas.Handle().SetBkMode(TRANSPARENT);
    canvas.Handle().SetTextAlign(TA_LEFT | TA_TOP);
    SetBrush(clBlack, bsSolid, nullptr);
    const bool inches = IsInchRuler(RulerType);
    if (inches) {
        stepX /= 8;
        stepY /= 8;
    } else {
        stepX /= 25.4;
        stepY /= 25.4;
    }
    std::string label;
    // Each loop stops at the sheet's edge; a step below a pixel would only
    // pile ticks on one another, so the loops also end after a bitmap's worth.
    if (HasHorizontalRuler(RulerType) && stepX > 0) {
        double x = ox + stepX;
        for (int32_t k = 1; Round(x) <= bw - (sd + line) && k <= bw; ++k, x += stepX) {
            const int32_t length = FramePixels(TickLength(inches, k, label) - 1);
            FillArea(canvas, Round(x), oy + line - length, Round(x) + line, oy + line);
            if (!label.empty())
                canvas.TextOut(Round(x) - canvas.TextWidth(label) - line, 0, label);
        }
    }
    if (HasVerticalRuler(RulerType) && stepY > 0) {
        double y = oy + stepY;
        for (int32_t k = 1; Round(y) <= bh - (sd + line) && k <= bh; ++k, y += stepY) {
            const int32_t length = FramePixels(TickLength(inches, k, label) - 1);
            FillArea(canvas, ox + line - length, Round(y), ox + line, Round(y) + line);
            if (!label.empty())
                canvas.TextOut(FramePixels(2), Round(y) - canvas.TextHeight(label) - line, label);
        }
    }
    SetPen(clBlack, psSolid, 1, pmCopy);
}

// A grid line is as thick as a logical pixel: drawn once per device pixel
// row (or column) of it with the grid pen.
void TFilePreview::DrawGrid(const FrameLayout& f) {
    const int32_t bw = f.Width, bh = f.Height, sd = f.Shadow, ox = f.LeftRuler, oy = f.TopRuler;
    const int32_t line = f.Line;
    TCanvas& canvas = GetCanvas();
    if (GridHoriz > 0) {
        TPen saved;
        saved.Assign(canvas.Pen());
        canvas.Pen().Assign(gridPen_);
        double step = YDPI * GridHoriz * ZoomFactor / 100;
        // A step finer than a pixel lands several lines on one row; the
        // count is bounded so that such a grid cannot keep the page busy.
        if (step > 0) {
            int32_t lines = 0;
            for (double y = oy + step; Round(y) < bh - sd && lines <= 4 * bh; y += step, ++lines)
                for (int32_t row = Round(y); row < Round(y) + line; ++row) {
                    canvas.MoveTo(ox + line, row);
                    canvas.LineTo(bw - (sd + line), row);
                }
        }
        canvas.Pen().Assign(saved);
    }
    if (GridVert > 0) {
        TPen saved;
        saved.Assign(canvas.Pen());
        canvas.Pen().Assign(gridPen_);
        double step = XDPI * GridVert * ZoomFactor / 100;
        if (step > 0) {
            int32_t lines = 0;
            for (double x = ox + step; Round(x) < bw - sd && lines <= 4 * bw; x += step, ++lines)
                for (int32_t column = Round(x); column < Round(x) + line; ++column) {
                    canvas.MoveTo(column, oy + line);
                    canvas.LineTo(column, bh - (sd + line));
                }
        }
        canvas.Pen().Assign(saved);
    }
}

} // namespace rpt
