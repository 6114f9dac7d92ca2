#include "preview/TFilePreview.h"

#include "base/DateTime.h"
#include "base/Rounding.h"
#include "base/UserInterface.h"
#include "device/EQuillet.h"
#include "device/Translate.h"
#include "gdi/Graphics.h"
#include "gdi/ScrollBox.h"

#include <cmath>

namespace rpt {

TFilePreview::TFilePreview(TComponent* owner) : TFilePrinter(owner, kOutputPreview) {}

TFilePreview::~TFilePreview() {
    if (Printing)
        Finish();
    if (scrollBox_)
        RemoveFreeNotification(scrollBox_);
    if (pageImage_)
        RemoveFreeNotification(pageImage_);
}

TCanvas& TFilePreview::GetCanvas() {
    if (!pageBitmap_)
        RaiseError(Translate("Error!  Canvas not yet active."));
    return pageBitmap_->Canvas();
}

void TFilePreview::Execute() {
    Start();
}

void TFilePreview::SetScrollBox(TScrollBox* value) {
    if (scrollBox_)
        RemoveFreeNotification(scrollBox_);
    scrollBox_ = value;
    if (scrollBox_)
        FreeNotification(scrollBox_);
}

void TFilePreview::Notification(TComponent* component, TOperation operation) {
    TFilePrinter::Notification(component, operation);
    if (operation != TOperation::opRemove)
        return;
    if (component == scrollBox_)
        scrollBox_ = nullptr;
    if (component == pageImage_)
        pageImage_ = nullptr;
}

// The scroll bars' thickness and the box's border, measured by showing each
// bar for a moment: the fitting factors need them.
void TFilePreview::MeasureScrollBox() {
    TScrollBox& box = *scrollBox_;
    box.SetHorzRange(box.ClientWidth() * 2);
    int32_t h1 = box.ClientHeight();
    box.SetHorzRange(box.ClientWidth());
    HScrollHeight = box.ClientHeight() - h1;
    box.SetVertRange(box.ClientHeight() * 2);
    int32_t w1 = box.ClientWidth();
    box.SetVertRange(box.ClientHeight());
    VScrollWidth = box.ClientWidth() - w1;
    BoxBorderWidth = box.Width() - box.ClientWidth();
    BoxBorderHeight = box.Height() - box.ClientHeight();
}

void TFilePreview::Start() {
    if (Printing)
        return;
    if (!scrollBox_)
        RaiseError(Translate("ScrollBox must be assigned for FilePreview component"));
    JobDateTime = Now();
    DoZoomChange();
    MeasureScrollBox();

    pageBitmap_ = std::make_unique<TBitmap>();
    pageBitmap_->SetMonochrome(monochrome_);

    if (pageImage_) {
        TImage* previous = pageImage_;
        RemoveFreeNotification(previous);
        pageImage_ = nullptr;
        delete previous;
    }
    pageImage_ = scrollBox_->CreateImage(scrollBox_->Owner());
    FreeNotification(pageImage_);
    pageImage_->SetBounds(0, 0, 100, 100);

    DevOffsetX = 0;
    DevOffsetY = 0;
    TakeScreenResolution();

    // Until the job runs, any failure (a file that cannot be opened, whose
    // error box has been shown, or a header that cannot be read) leaves the
    // preview idle with nothing open, so that the next Start begins afresh.
    struct IdleUnlessStarted {
        TFilePreview& preview;
        bool started = false;
        ~IdleUnlessStarted() {
            if (started)
                return;
            preview.Printing = false;
            preview.CloseStream();
            preview.pageBitmap_.reset();
        }
    } idle{*this};
    if (!OpenReportFile())
        return;
    BeginJobState();
    idle.started = true;
    PrintPage(1);
}

// The page is played at the screen's real resolution (its logical pixels per
// inch times its device pixel ratio), so a scaled screen shows it as sharp as
// its pixels allow. Taken at the start and again for every page, so that a
// window moved to a screen of another scale shows its next page sharp there.
void TFilePreview::TakeScreenResolution() {
    if (!pageImage_)
        return;
    logicalPpiX_ = pageImage_->PixelsPerInchX();
    logicalPpiY_ = pageImage_->PixelsPerInchY();
    const double ratio = pageImage_->DevicePixelRatio();
    pixelRatio_ = std::isfinite(ratio) && ratio > 0 && ratio <= 16 ? ratio : 1;
    XDPI = Round(logicalPpiX_ * pixelRatio_);
    YDPI = Round(logicalPpiY_ * pixelRatio_);
    // Hatch and dash cells, and pictures drawn at their own size, take as
    // many of the bitmap's pixels as they cover on this screen.
    if (pageBitmap_)
        pageBitmap_->SetPixelsPerInch(XDPI, YDPI);
}

void TFilePreview::Finish() {
    if (!Printing)
        return;
    Printing = false;
    pageBitmap_.reset();
    CloseStream();
}

void TFilePreview::SetZoomFactor(double value) {
    if (value < -1.9)
        ZoomFactor = ZoomPageWidthFactor();
    else if (value < 0)
        ZoomFactor = ZoomPageFactor();
    else if (value < 10)
        ZoomFactor = 10;
    else if (value > 200)
        ZoomFactor = 200;
    else
        ZoomFactor = value;
    DoZoomChange();
    if (!OnZoomChange && Printing)
        RedrawPage();
}

void TFilePreview::ZoomIn() {
    SetZoomFactor(GetZoomFactor() + ZoomInc);
}
void TFilePreview::ZoomOut() {
    SetZoomFactor(GetZoomFactor() - ZoomInc);
}

TFilePreview::FitGeometry TFilePreview::Fit() {
    CheckPrinting();
    if (!scrollBox_)
        RaiseError(Translate("ScrollBox must be assigned for FilePreview component"));
    return FitGeometry{double(scrollBox_->Width() - shadowDepth_ - LeftRulerWidth),
                       double(scrollBox_->Height() - shadowDepth_ - TopRulerHeight),
                       logicalPpiX_ * PageWidth, logicalPpiY_ * PageHeight, MarginPercent};
}

namespace {

// A box smaller than the page's margins would give a zoom below the smallest
// one, or below zero, and no bitmap could be made for it.
double AtLeastSmallestZoom(double zoom) {
    return zoom >= 10 ? zoom : 10;
}

} // namespace

double TFilePreview::ZoomPageWidthFactor() {
    const auto [w, h, pw, ph, p] = Fit();
    double z, m;
    if (MarginMethod == mmScaled) {
        z = (w - BoxBorderWidth) / (pw * (p / 50 + 1));
        m = Round(pw * p / 100 * z);
    } else {
        m = Round(pw * p / 100);
        z = (w - (BoxBorderWidth + 2 * m)) / pw;
    }
    if (h - BoxBorderHeight < ph * z + 2 * m) {
        if (MarginMethod == mmScaled)
            z = (w - (BoxBorderWidth + VScrollWidth)) / (pw * (p / 50 + 1));
        else
            z = (w - (BoxBorderWidth + 2 * m + VScrollWidth)) / pw;
    }
    return AtLeastSmallestZoom(z * 100);
}

double TFilePreview::ZoomPageFactor() {
    const auto [w, h, pw, ph, p] = Fit();
    double zx, zy;
    if (MarginMethod == mmScaled) {
        zx = (w - 4) / (pw * (p / 50 + 1));
        zy = (h - 4) / (ph + pw * p / 50);
    } else {
        double m = Round(pw * p / 100);
        zx = (w - 4 - 2 * m) / pw;
        zy = (h - 4 - 2 * m) / ph;
    }
    return AtLeastSmallestZoom((zx > zy ? zy : zx) * 100);
}

// Page numbers are formed as unsigned 16-bit values, as the chain walk takes
// them; a step back past page 1 stops on the first page instead of wrapping
// round to a number past the last.
void TFilePreview::PrevPage() {
    if (PrevPagePos <= 0)
        return;
    int32_t target = CurrentPage - PageInc;
    PrintPage(target < 0 ? 0 : static_cast<uint16_t>(target));
}

void TFilePreview::NextPage() {
    if (NextPagePos <= 0)
        return;
    PrintPage(static_cast<uint16_t>(CurrentPage + PageInc));
}

void TFilePreview::RedrawPage() {
    PrintPage(static_cast<uint16_t>(CurrentPage));
}

void TFilePreview::DoPageChange() {
    if (OnPageChange)
        OnPageChange(*this);
}

void TFilePreview::DoZoomChange() {
    if (OnZoomChange)
        OnZoomChange(*this);
}

void TFilePreview::SetMonochrome(bool value) {
    if (shadowDepth_ > 0 && value) {
        UI().ShowMessage("Monochrome not allowed while shadows are in effect.\r"
                         "Change ShadowDepth to 0 first");
        return;
    }
    monochrome_ = value;
}

void TFilePreview::SetShadowDepth(int32_t value) {
    if (value > 0 && monochrome_) {
        UI().ShowMessage("Shadows not allowed while monochrome in effect.\r"
                         "Change Monochrome to false first");
        return;
    }
    shadowDepth_ = value;
}

} // namespace rpt
