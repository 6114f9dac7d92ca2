// The job state as a value: saved where a page begins, put back where the
// page is played again, so that a page looks the same however it is reached.
#include "engine/TBaseReport.h"

#include "base/Rounding.h"

namespace rpt {

namespace {

TJobState::PenState PenStateOf(const TPen& pen) {
    return {pen.Color(), pen.Mode(), pen.Style(), pen.Width()};
}

TJobState::BrushState BrushStateOf(const TBrush& brush) {
    return {brush.Color(), brush.Style(), brush.Pattern()};
}

} // namespace

// Needs no canvas, so it also works when the device is not printing. The pen and brush it writes
// are defaults, which SaveJobState then replaces with the canvas ones.
void TBaseReport::SaveEngineFields(TJobState& state) const {
    state.Font = FontRecord;
    // The device handle is dropped so a saved state never holds a realised font; the font is built
    // again after a restore.
    state.Font.Handle.reset();
    state.BackColor = backColor_;
    state.Aborted = Aborted;
    state.SkipPage = SkipPage;
    state.OutputKinds = OutputKinds;
    state.CursorX = CursorX;
    state.CursorY = CursorY;
    state.PenPosX = PenPosX;
    state.PenPosY = PenPosY;
    state.OriginX = OriginX;
    state.OriginY = OriginY;
    state.LineAscent = LineAscent;
    state.LineDescent = LineDescent;
    state.LineHeight = LineHeight;
    state.AreaLeft = AreaLeft;
    state.AreaRight = AreaRight;
    state.AreaTop = AreaTop;
    state.AreaBottom = AreaBottom;
    state.ColumnWidth = ColumnWidth;
    state.LineNumber = LineNumber;
    state.ColumnNumber = ColumnNumber;
    state.ColumnCount = ColumnCount;
    state.TabJustify = TabJustify;
    state.BackMode = BackMode;
    state.FrameMode = FrameMode;
    state.BitmapRopAnd = BitmapRopAnd;
    state.CellPrinting = CellPrinting;
    state.ShadePercent = ShadePercent;
    state.ShadeColor = ShadeColor;
    state.ShadePenColor = ShadePenColor;
    state.Positions = positionStack_;
    state.Fonts = fontStack_;
    // Stacked fonts lose their handles for the same reason.
    for (TFontRecord& font : state.Fonts)
        font.Handle.reset();
    // A missing tab list is saved as an empty one, and RestoreJobState leaves the list absent for
    // an empty vector, so both restore alike.
    state.TabStops = tabList_ ? tabList_->Stops : std::vector<TTabStop>{};
    state.CurrentTab = currentTab_;
    state.TabActive = tabActive_;
    state.TabsRestart = tabsRestart_;
    // A fresh engine's canvas objects are the platform's defaults.
    state.Pen = PenStateOf(TPen());
    state.Brush = BrushStateOf(TBrush());
}

TJobState TBaseReport::SaveJobState() {
    TJobState state;
    SaveEngineFields(state);
    // GetCanvas throws unless the device is printing, so a full save needs an active job.
    TCanvas& canvas = GetCanvas();
    state.Pen = PenStateOf(canvas.Pen());
    state.Brush = BrushStateOf(canvas.Brush());
    return state;
}

void TBaseReport::RestoreJobState(const TJobState& state) {
    TCanvas& canvas = GetCanvas();
    FontRecord = state.Font;
    FontRecord.Handle.reset();
    // The font cache is left as it is; marking the record dirty makes the next SelectFont look the
    // font up again.
    FontDirty = true;
    backColor_ = state.BackColor;
    Aborted = state.Aborted;
    SkipPage = state.SkipPage;
    OutputKinds = state.OutputKinds;
    CursorX = state.CursorX;
    CursorY = state.CursorY;
    PenPosX = state.PenPosX;
    PenPosY = state.PenPosY;
    OriginX = state.OriginX;
    OriginY = state.OriginY;
    LineAscent = state.LineAscent;
    LineDescent = state.LineDescent;
    LineHeight = state.LineHeight;
    AreaLeft = state.AreaLeft;
    AreaRight = state.AreaRight;
    AreaTop = state.AreaTop;
    AreaBottom = state.AreaBottom;
    ColumnWidth = state.ColumnWidth;
    LineNumber = state.LineNumber;
    ColumnNumber = state.ColumnNumber;
    ColumnCount = state.ColumnCount;
    TabJustify = state.TabJustify;
    BackMode = state.BackMode;
    FrameMode = state.FrameMode;
    BitmapRopAnd = state.BitmapRopAnd;
    CellPrinting = state.CellPrinting;
    ShadePercent = state.ShadePercent;
    ShadeColor = state.ShadeColor;
    ShadePenColor = state.ShadePenColor;
    // The stacks are copied, so later pushes and pops do not change the saved state.
    positionStack_ = state.Positions;
    fontStack_ = state.Fonts;
    tabList_.reset();
    if (!state.TabStops.empty())
        tabList_ = std::make_shared<TTabList>(TTabList{state.TabStops});
    currentTab_ = state.CurrentTab;
    tabActive_ = state.TabActive;
    tabsRestart_ = state.TabsRestart;

    TPen& pen = canvas.Pen();
    pen.SetColor(state.Pen.Color);
    pen.SetMode(state.Pen.Mode);
    pen.SetStyle(state.Pen.Style);
    // The saved width is already in pixels, so it is set as it is.
    pen.SetWidth(state.Pen.Width);
    TBrush& brush = canvas.Brush();
    brush.SetColor(state.Brush.Color);
    brush.SetStyle(state.Brush.Style);
    brush.SetPattern(state.Brush.Pattern);

    // The canvas font mirrors the record at this engine's scale, so that
    // the next font command takes back the height the record holds, never
    // one realised at another zoom or resolution.
    TFont& font = canvas.Font();
    font.SetName(FontRecord.Name);
    font.SetColor(FontRecord.Color);
    font.SetCharset(FontRecord.Charset);
    font.SetPitch(static_cast<TFontPitch>(FontRecord.Pitch));
    font.SetStyle(static_cast<TFontStyles>(
        (FontRecord.Bold ? fsBold : 0) | (FontRecord.Italic ? fsItalic : 0) |
        (FontRecord.Underline ? fsUnderline : 0) | (FontRecord.StrikeOut ? fsStrikeOut : 0)));
    // Example: 0.1667 inch at YDPI 96, ScaleY 100 and ZoomFactor 100 gives 16 pixels. Anything
    // below one pixel becomes 1.
    const int32_t pixels = Round(FontRecord.Height * YDPI * ScaleY * ZoomFactor / 10000);
    font.SetHeight(pixels <= 0 ? 1 : pixels);

    DeviceContext& context = canvas.Handle();
    // The background colour is applied to the device context again, not only stored.
    context.SetBkColor(backColor_);
    // The canvas pen goes back to the saved position, taken relative to the origin and converted
    // to device pixels.
    canvas.MoveTo(UnitToDevX(PenPosX - GetOriginX()), UnitToDevY(PenPosY - GetOriginY()));
}

} // namespace rpt
