/*
 * Implements the shared base of the report engine. It covers construction with job defaults,
 * conversion of inch positions into device pixels, margins and print area, cursor placement by
 * line and column, and reading the printer's resolution and unprintable edges. RecalcPageMetrics
 * reads the device metrics first and then re-applies the remembered margins. Each margin setter
 * sets the matching area edge, which pulls the cursor inside. All engines reach one shared device
 * through Device().
 */
#include "engine/TBaseReport.h"

#include "base/Exceptions.h"
#include "base/Rounding.h"
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "device/Translate.h"
#include "gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace rpt {

namespace {

// The device offset is added after rounding; the sum stays inside the
// device coordinate range.
int32_t AddOffset(int32_t pixels, int32_t offset) {
    // Summed in 64 bits so the addition cannot overflow before clamping. For example, 2^31-1
    // pixels plus an offset of 10 clamps to 2^29.
    const int64_t sum = static_cast<int64_t>(pixels) + offset;
    constexpr int64_t limit = TBaseReport::kDeviceCoordinateLimit;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, -limit, limit));
}

// A device that reports no resolution is treated like the screen.
constexpr int32_t kFallbackDpi = 96;

} // namespace

TBaseReport::TBaseReport(TComponent* owner, int32_t outputKind)
    : TQLBaseComponent(owner), outputKind_(outputKind) {
    OutputKinds = 0x1F;
    if (!NoPrinters())
        Device().PrinterIndex();
    // Every remembered margin is still 0 here, so the margins and area start at the page edges.
    // With printers the right one lands at the physical width; without them it lands at
    // PaperWidth.
    RecalcPageMetrics();
    CurrentPage = 0;
    StatusFormat = Translate("Printing page %p");
    // A component made while the device prints a job (the viewer's find
    // reading the texts of the report being printed) leaves that job's copy
    // count alone.
    if (Device().Printing())
        Copies = 1;
    else
        SetCopies(1);
    FirstPage = 1;
    LastPage = 9999;
    PageSelection.clear();
    TotalPages = LastPage;
    LineSpacingMode = 0;
    // Printing is false at this point, so UpdateLineHeight returns at once. Only LinesPerInch is
    // stored, and LineHeight stays 0 until a job runs.
    SetLinesPerInch(6);
    SetShadePercent(0);
    ShadeColor = 0;
    ShadePenColor = 0;
    SetBackMode(0);
    JobTitle = kDefaultJobTitle;
    StatusCounter1 = 1;
    StatusCounter2 = 1;
    TabStep = 0.5;
    // The snapshot must follow every default set above; any field changed after this line would
    // not reach FreshJobState.
    SaveEngineFields(freshJobState_);
}

TBaseReport::~TBaseReport() {
    ClearFontCache();
    ClearLineBuffers();
    positionStack_.clear();
    fontStack_.clear();
    // Pops nested tab lists until none is left; ClearTabs then drops the current one.
    while (PopTabs()) {
    }
    ClearTabs();
    if (statusLabel_)
        RemoveFreeNotification(statusLabel_);
    // A device job left running is cancelled. An engine that only shows or
    // reads pages never runs one: made and dropped while another prints (the
    // viewer's find reading texts during a print job), it leaves that job
    // alone. The shared device may already be gone at program end.
    if (outputKind_ != kOutputPreview && SharedDeviceCreated() && !NoPrinters() &&
        Device().Printing())
        Device().CancelJob();
}

TQLDevice& TBaseReport::Device() const {
    return SharedDevice();
}

bool TBaseReport::NoPrinters() const {
    return Device().Printers().Empty();
}

void TBaseReport::AssignTo(TObject& dest) const {
    auto* report = dynamic_cast<TBaseReport*>(&dest);
    if (!report)
        throw EInvalidCast();
    report->FirstPage = FirstPage;
    report->LastPage = LastPage;
    report->PageSelection = PageSelection;
    report->SetStatusLabel(statusLabel_);
    report->StatusFormat = StatusFormat;
    report->SetStatusText(statusText_);
    report->LineSpacingMode = LineSpacingMode;
    report->LineHeight = LineHeight;
    report->SetLinesPerInch(LinesPerInch);
    // The units are copied before the margins so that the given margin values are converted with
    // the same factor as in the source.
    report->SetUnits(Units);
    report->SetUnitsFactor(UnitsFactor);
    report->SetMarginLeft(GetMarginLeft());
    report->SetMarginRight(GetMarginRight());
    report->SetMarginTop(GetMarginTop());
    report->SetMarginBottom(GetMarginBottom());
    report->SetShadePercent(ShadePercent);
    report->ShadeColor = ShadeColor;
    report->ShadePenColor = ShadePenColor;
    report->JobTitle = JobTitle;
    report->SetBackMode(BackMode);
    report->SetCopies(Copies);
    report->SetOrientation(Orientation);
    report->SetScaleX(ScaleX);
    report->SetScaleY(ScaleY);
    report->SetMacroData(macroData_);
    report->OnPrint = OnPrint;
    report->OnPrintPage = OnPrintPage;
    report->OnNewColumn = OnNewColumn;
    report->OnSpareEvent1 = OnSpareEvent1;
    report->OnSpareEvent2 = OnSpareEvent2;
    report->OnSpareEvent3 = OnSpareEvent3;
    report->OnSpareEvent4 = OnSpareEvent4;
    report->OnSpareEvent5 = OnSpareEvent5;
}

// Example: i=1, OriginX=0, ScaleX=100, ZoomFactor=100 gives a factor of 1. With UnprintableLeft
// 0.25 and XDPI 600 this is (1-0.25)*600 = 450 pixels before DevOffsetX. The unprintable edge is
// subtracted because device pixel 0 is the first printable pixel.
int32_t TBaseReport::InchToDevX(double i) const {
    return AddOffset(
        Round(((i + OriginX) * (ScaleX * ZoomFactor / 10000) - UnprintableLeft) * XDPI),
        DevOffsetX);
}

int32_t TBaseReport::InchToDevY(double i) const {
    return AddOffset(Round(((i + OriginY) * (ScaleY * ZoomFactor / 10000) - UnprintableTop) * YDPI),
                     DevOffsetY);
}

// unUser and unknown kinds change only Units and keep the current UnitsFactor.
void TBaseReport::SetUnits(uint8_t kind) {
    Units = kind;
    switch (kind) {
    case unInch:
        UnitsFactor = 1;
        break;
    case unMM:
        UnitsFactor = 25.4;
        break;
    case unCM:
        UnitsFactor = 2.54;
        break;
    case unPoint:
        UnitsFactor = 72;
        break;
    default:
        break;
    }
}

void TBaseReport::SetUnitsFactor(double factor) {
    // NaN fails factor > 0, so zero, negative, NaN and infinite factors are all ignored.
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    UnitsFactor = factor;
    // Exact comparison: 25.4 maps to unMM, while 25.40001 maps to unUser.
    if (factor == 1)
        Units = unInch;
    else if (factor == 25.4)
        Units = unMM;
    else if (factor == 2.54)
        Units = unCM;
    else if (factor == 72)
        Units = unPoint;
    else
        Units = unUser;
}

void TBaseReport::SetScaleX(double percent) {
    ScaleX = percent;
}
void TBaseReport::SetScaleY(double percent) {
    ScaleY = percent;
}

void TBaseReport::SetMarginLeft(double u) {
    // The value is kept in report units so RecalcPageMetrics can re-apply it after the device or
    // its metrics change.
    marginLeftGiven_ = u;
    MarginLeft = UnitToInchX(u);
    SetAreaLeft(InchToUnitX(MarginLeft));
}

void TBaseReport::SetMarginRight(double u) {
    marginRightGiven_ = u;
    // MarginRight is a position from the page's left edge. Printable width plus both unprintable
    // edges is the physical width. For example, 4800 px at 600 dpi is 8 in, plus 0.25+0.25 gives
    // 8.5; a 1-inch margin puts MarginRight at 7.5.
    if (NoPrinters())
        MarginRight = UnitToInchX(PaperWidth - u);
    else
        MarginRight = static_cast<double>(Device().PrintableWidth()) / XDPI + UnprintableLeft +
                      UnprintableRight - UnitToInchX(u);
    SetAreaRight(InchToUnitX(MarginRight));
}

void TBaseReport::SetMarginTop(double u) {
    marginTopGiven_ = u;
    MarginTop = UnitToInchY(u);
    SetAreaTop(InchToUnitY(MarginTop));
}

void TBaseReport::SetMarginBottom(double u) {
    marginBottomGiven_ = u;
    if (NoPrinters())
        MarginBottom = UnitToInchY(PaperHeight - u);
    else
        MarginBottom = static_cast<double>(Device().PrintableHeight()) / YDPI + UnprintableTop +
                       UnprintableBottom - UnitToInchY(u);
    SetAreaBottom(InchToUnitY(MarginBottom));
}

void TBaseReport::SetAreaLeft(double u) {
    AreaLeft = UnitToInchX(u);
    // Each area setter only pulls the cursor inside its own edge; other coordinates are left
    // alone.
    if (CursorX < AreaLeft)
        CursorX = AreaLeft;
}

void TBaseReport::SetAreaRight(double u) {
    AreaRight = UnitToInchX(u);
    if (CursorX > AreaRight)
        CursorX = AreaRight;
}

void TBaseReport::SetAreaTop(double u) {
    AreaTop = UnitToInchY(u);
    if (CursorY < AreaTop)
        CursorY = AreaTop;
}

void TBaseReport::SetAreaBottom(double u) {
    AreaBottom = UnitToInchY(u);
    if (CursorY > AreaBottom)
        CursorY = AreaBottom;
}

void TBaseReport::ResetArea() {
    AreaLeft = MarginLeft;
    AreaRight = MarginRight;
    AreaTop = MarginTop;
    AreaBottom = MarginBottom;
}

void TBaseReport::SetColumnNumber(int32_t n) {
    ColumnNumber = n;
    // ColumnLeft reads ColumnNumber, so the number must be stored first.
    CursorX = ColumnLeft();
    RestartTabs();
}

void TBaseReport::SetLineNumber(int32_t n) {
    LineNumber = n;
    // Refreshes LineHeight and LineDescent before the baseline is placed.
    UpdateLineHeight();
    RestartTabs();
    CursorX = ColumnLeft();
    // The bottom of line n lies n*LineHeight below AreaTop, and the baseline sits LineDescent
    // above it. For example, AreaTop 0.5, LineHeight 1/6, descent 0.04 and n=3 give 0.96.
    CursorY = n * LineHeight + AreaTop - LineDescent;
}

void TBaseReport::Home() {
    SetColumnNumber(1);
    SetLineNumber(1);
}

void TBaseReport::ResetColumns() {
    ColumnWidth = AreaRight - AreaLeft;
    ColumnCount = 1;
    SetColumnNumber(1);
}

void TBaseReport::AdvanceX(double width) {
    const double across = ScaleX * ZoomFactor;
    const double down = ScaleY * ZoomFactor;
    // TextWidth includes the zoom, so the width is divided back by ScaleX*ZoomFactor/10000. One
    // inch at ScaleX 100 and zoom 200 moves the cursor 0.5 inch. A zero product skips the move
    // rather than divide by zero.
    const double inches = UnitToInchX(width) * 10000;
    if (FontRecord.Rotation == 0) {
        if (across != 0)
            CursorX += inches / across;
        return;
    }
    const double angle = FontRecord.Rotation * std::numbers::pi / 180;
    if (across != 0)
        CursorX += std::cos(angle) * inches / across;
    if (down != 0)
        CursorY -= std::sin(angle) * inches / down;
}

bool TBaseReport::PushPos() {
    // Always succeeds; the stack has no bound.
    positionStack_.emplace_back(CursorX, CursorY);
    return true;
}

bool TBaseReport::PopPos() {
    if (positionStack_.empty())
        return false;
    CursorX = positionStack_.back().first;
    CursorY = positionStack_.back().second;
    positionStack_.pop_back();
    return true;
}

void TBaseReport::SetLinesPerInch(int32_t n) {
    // Zero or negative counts are ignored, which keeps 1.0 / LinesPerInch defined.
    if (n <= 0)
        return;
    LinesPerInch = n;
    UpdateLineHeight();
}

void TBaseReport::UpdateLineHeight() {
    // Outside a job the ascent, descent and line height keep their last values.
    if (!Printing)
        return;
    RefreshFont();
    LineAscent = FontRecord.Ascent;
    LineDescent = FontRecord.Descent;
    if (LineSpacingMode == 0)
        LineHeight = 1.0 / LinesPerInch;
    else if (LineSpacingMode == 1)
        LineHeight = FontRecord.Size / 60;
}

void TBaseReport::ReadDeviceMetrics() {
    // Zeroed first so each early return leaves no unprintable edges.
    UnprintableLeft = UnprintableRight = UnprintableTop = UnprintableBottom = 0;
    if (NoPrinters()) {
        XDPI = YDPI = 96;
        return;
    }
    TQLDevice& device = Device();
    device.SetState(dsIC);
    const int32_t kind = OutputKind();
    // Other kinds return here and keep the previous XDPI and YDPI.
    if (kind != 0 && kind != 2 && kind != 4)
        return;
    device.ApplyDevMode(false);
    DeviceContext* context = device.Handle();
    if (!context)
        return;
    const int logX = context->GetDeviceCaps(LOGPIXELSX);
    const int logY = context->GetDeviceCaps(LOGPIXELSY);
    XDPI = logX > 0 ? logX : kFallbackDpi;
    YDPI = logY > 0 ? logY : kFallbackDpi;
    const double ox = context->GetDeviceCaps(PHYSICALOFFSETX);
    const double oy = context->GetDeviceCaps(PHYSICALOFFSETY);
    const double pw = context->GetDeviceCaps(PHYSICALWIDTH);
    const double ph = context->GetDeviceCaps(PHYSICALHEIGHT);
    const double hr = context->GetDeviceCaps(HORZRES);
    const double vr = context->GetDeviceCaps(VERTRES);
    UnprintableLeft = ox / XDPI;
    // Right edge = physical width minus printable width and left offset. For example,
    // (5100-(4800+150))/600 = 0.25 inch.
    UnprintableRight = (pw - (hr + ox)) / XDPI;
    UnprintableTop = oy / YDPI;
    UnprintableBottom = (ph - (vr + oy)) / YDPI;
}

void TBaseReport::RecalcPageMetrics() {
    // Metrics may not change during a job. They are read before the margins because the right and
    // bottom margins depend on DPI and the unprintable edges.
    CheckNotPrinting();
    ReadDeviceMetrics();
    SetMarginLeft(GetMarginLeft());
    SetMarginRight(GetMarginRight());
    SetMarginTop(GetMarginTop());
    SetMarginBottom(GetMarginBottom());
    ResetArea();
}

// Empty in the base; engines may override these.
void TBaseReport::SpareHook1() {}
void TBaseReport::SpareHook2() {}
void TBaseReport::SpareHook3() {}
void TBaseReport::SpareHook4() {}

} // namespace rpt
