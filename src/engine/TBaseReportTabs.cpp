// Tab cells: a line of text laid out in cells with margins, justification,
// borders and shading.
#include "engine/TBaseReport.h"

#include "base/Rounding.h"
#include "device/ShadeToColor.h"
#include "engine/BackModeGuard.h"
#include "gdi/DeviceContext.h"

#include <algorithm>

namespace rpt {

namespace {

// Separator inside a text: PrintTab moves to the next cell at each one, and PrintInCell moves to
// the next default tab position within the cell.
constexpr char kTab = '\t';
const std::string kMacroPrefix = "\xFD$QLC";

// Keeps the canvas pen and brush and puts them back on every path.
class CanvasToolsGuard {
public:
    // The pen and brush as they are now are assigned into the guard's own objects. The destructor
    // assigns them back, so whatever NextTab sets in between is undone when the scope ends, on
    // every path.
    explicit CanvasToolsGuard(TCanvas& canvas) : canvas_(canvas) {
        pen_.Assign(canvas.Pen());
        brush_.Assign(canvas.Brush());
    }
    ~CanvasToolsGuard() {
        canvas_.Pen().Assign(pen_);
        canvas_.Brush().Assign(brush_);
    }
    CanvasToolsGuard(const CanvasToolsGuard&) = delete;
    CanvasToolsGuard& operator=(const CanvasToolsGuard&) = delete;

private:
    TCanvas& canvas_;
    TPen pen_;
    TBrush brush_;
};

} // namespace

// An empty vector leaves no list at all. TabAt then returns null for every index, and NextTab sees
// a count of zero and never opens a cell.
void TBaseReport::SetTabs(std::vector<TTabStop> stops) {
    tabList_.reset();
    if (!stops.empty())
        tabList_ = std::make_shared<TTabList>(TTabList{std::move(stops)});
    RestartTabs();
}

// currentTab_ 0 means that no cell is open. tabsRestart_ lets the next NextTab step from 0 to cell
// 1 once. Without it, NextTab would stay at 0 after the last cell.
void TBaseReport::RestartTabs() {
    currentTab_ = 0;
    tabActive_ = false;
    tabsRestart_ = tabList_ && !tabList_->Stops.empty();
}

void TBaseReport::ClearTabs() {
    tabList_.reset();
    RestartTabs();
}

bool TBaseReport::PopTabs() {
    return false;
}

// Stops are numbered from 1, and n == 0 asks for the current cell. With 3 stops, TabAt(2) gives
// Stops[1]. TabAt(0) while currentTab_ is 0 gives null, and so does TabAt(4).
const TTabStop* TBaseReport::TabAt(int32_t n) const {
    if (n < 0 || !tabList_)
        return nullptr;
    const int32_t index = n == 0 ? currentTab_ : n;
    if (index < 1 || static_cast<size_t>(index) > tabList_->Stops.size())
        return nullptr;
    return &tabList_->Stops[static_cast<size_t>(index - 1)];
}

// This is the cell's width less a margin on each side, converted to device units. For example,
// Width 1.5 and Margin 0.1 give 1.3 inches. It is 0 when there is no such cell.
double TBaseReport::TabTextWidth(int32_t n) const {
    const TTabStop* tab = TabAt(n);
    return tab ? InchToUnitX(tab->Width - 2 * tab->Margin) : 0;
}

void TBaseReport::SetShadePercent(int32_t percent) {
    ShadePercent = std::clamp(percent, 0, 100);
}

// left, right, top and bottom are border widths and shade is a percent. kTabDefault means the
// stop's own setting is used. With 3 stops, the cell steps 1→2→3→0. From 0 it reaches 1 only while
// tabsRestart_ is set, which this call clears, so a row is laid out once per RestartTabs.
void TBaseReport::NextTab(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t shade) {
    CheckPrinting();
    if (OutputSuppressed())
        return;
    const int32_t count = tabList_ ? static_cast<int32_t>(tabList_->Stops.size()) : 0;
    int32_t next = currentTab_ > 0 && currentTab_ < count ? currentTab_ + 1 : 0;
    if (next == 0 && tabsRestart_ && count > 0) {
        next = 1;
        tabsRestart_ = false;
    }
    currentTab_ = next;
    if (currentTab_ == 0) {
        tabActive_ = false;
        return;
    }
    tabActive_ = true;
    const TTabStop& tab = *TabAt(0);
    // The cell is open for printing, but it has no box, so no shading and no borders are drawn.
    if (tab.Width <= 0)
        return;
    // Stop positions are relative to the current column. In column 2 with ColumnWidth 3, a stop at
    // 0.5 inches lands at 3.5 inches.
    const double offset = (ColumnNumber - 1) * ColumnWidth;
    const double x1 = InchToUnitX(offset + tab.Position);
    const double x2 = InchToUnitX(offset + tab.Position + tab.Width);
    const double width = x2 - x1;
    const double lineTop = LineTop();
    const double lineBottom = LineBottom();
    const double height = InchToUnitY(LineHeight);
    TCanvas& canvas = GetCanvas();

    // An explicit shade replaces the stop's. A result of zero falls back to the engine's
    // ShadePercent, and only a positive percent fills the cell.
    int32_t percent = shade != kTabDefault ? shade : tab.Shade;
    if (percent == 0)
        percent = ShadePercent;
    if (percent > 0) {
        // This scope restores the pen and brush before the borders are drawn. The clear pen keeps
        // an outline off the fill, and the background mode goes back when the guard ends.
        CanvasToolsGuard tools(canvas);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(
            ShadeToColor(ShadeColor, static_cast<uint8_t>(std::min(percent, 100))));
        SetPen(ShadePenColor, psClear, 1, pmMask);
        BackModeGuard background(canvas.Handle(), TRANSPARENT);
        TabRectangle(x1, lineTop, x2, lineBottom);
    }

    // Borders use the canvas pen as it was, or a black pen of the given width.
    CanvasToolsGuard tools(canvas);
    // Each border may replace the canvas pen, so the pen as it was must be copied here, before the
    // first border runs.
    TPen original;
    original.Assign(canvas.Pen());
    auto border = [&](int32_t argument, bool own, double fromX, double fromY, double toX,
                      double toY) {
        // kTabDefault draws only if the stop's flag is set, and uses the original pen. A nonzero
        // width draws a black pen of that width whatever the flag says. Any other value draws
        // nothing.
        const bool explicitWidth = argument != kTabDefault && argument != 0;
        if (!explicitWidth && !(argument == kTabDefault && own))
            return;
        if (explicitWidth)
            canvas.Pen().Assign(*CreatePen(clBlack, psSolid, argument, pmCopy));
        else
            canvas.Pen().Assign(original);
        MoveTo(fromX, fromY);
        LineTo(toX, toY);
    };
    // The four strokes run around the box: up the left side, down the right, along the top to the
    // right, and along the bottom to the left. The vertical strokes span LineHeight.
    border(left, tab.LeftBorder, x1, lineBottom, x1, lineBottom - height);
    border(right, tab.RightBorder, x2, lineTop, x2, lineTop + height);
    border(top, tab.TopBorder, x1, lineTop, x1 + width, lineTop);
    border(bottom, tab.BottomBorder, x2, lineBottom, x2 - width, lineBottom);
}

void TBaseReport::PrintInCell(const std::string& text) {
    const TTabStop* tab = TabAt(0);
    // When no cell is open, the text prints at the cursor like plain text.
    if (!tabActive_ || !tab) {
        PrintLeft(text, InchToUnitX(CursorX));
        return;
    }
    const double offset = (ColumnNumber - 1) * ColumnWidth;
    const double x = offset + tab->Position;
    // A TabJustify of 4 defers to the stop's Justify. Values other than 0, 2 and 3 justify left.
    const uint8_t justify = TabJustify == 4 ? tab->Justify : TabJustify;
    switch (justify) {
    case 0:
        PrintCenter(text, InchToUnitX(x + tab->Width / 2));
        break;
    case 2:
        PrintRight(text, InchToUnitX(x + tab->Width - tab->Margin));
        break;
    case 3:
        PrintBlock(text, InchToUnitX(x + tab->Margin), InchToUnitX(tab->Width - 2 * tab->Margin));
        break;
    default: {
        std::string rest = text;
        const double step = UnitToInchX(TabStep);
        double start = x + tab->Margin;
        // Embedded tabs move on to the next default tab position of the cell.
        for (size_t at = rest.find(kTab); at != std::string::npos; at = rest.find(kTab)) {
            // Each segment before a tab is printed with CellPrinting set. It is cleared only
            // before the last segment.
            CellPrinting = true;
            PrintLeft(rest.substr(0, at), InchToUnitX(start));
            rest.erase(0, at + 1);
            if (step > 0)
                start = x + (Trunc((CursorX - x + 0.001) / step) + 1) * step;
            else
                start = CursorX;
        }
        CellPrinting = false;
        PrintLeft(rest, InchToUnitX(start));
        break;
    }
    }
    // The cell is closed after one print. A second PrintInCell without NextTab prints at the
    // cursor.
    tabActive_ = false;
}

void TBaseReport::PrintTab(const std::string& text) {
    // The first cell opens before anything is measured, so TabAt(0) below refers to the cell this
    // text starts in.
    NextTab(kTabDefault, kTabDefault, kTabDefault, kTabDefault, kTabDefault);
    std::string fitted = text;
    // Only a cell has a width to fit; a text with macros is fitted after expansion.
    if (tabActive_ && TabAt(0) && fitted.find(kMacroPrefix) == std::string::npos) {
        const double room = TabTextWidth(0);
        // Characters are dropped from the end of the whole text, tabs included, until it fits the
        // first cell's room.
        while (!fitted.empty() && TextWidth(fitted) > room)
            fitted.pop_back();
    }
    size_t at = fitted.find(kTab);
    while (at != std::string::npos) {
        PrintInCell(fitted.substr(0, at));
        NextTab(kTabDefault, kTabDefault, kTabDefault, kTabDefault, kTabDefault);
        fitted.erase(0, at + 1);
        at = fitted.find(kTab);
    }
    PrintInCell(fitted);
}

} // namespace rpt
