#pragma once
// What a report job carries from one page to the next: the engine's fields
// that page commands change, and the canvas pen, brush and text background
// they set. The canvas font is not kept: it always follows the font record,
// realised at the engine's resolution and zoom when the state is put back.
#include "engine/TFontRecord.h"
#include "engine/TTabStop.h"
#include "gdi/Color.h"
#include "gdi/Graphics.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace rpt {

class TBitmap;

struct TJobState {
    struct PenState {
        TColor Color = clBlack;
        TPenMode Mode = pmCopy;
        TPenStyle Style = psSolid;
        int32_t Width = 1;
    };
    struct BrushState {
        TColor Color = clWhite;
        TBrushStyle Style = bsSolid;
        // Patterns are never changed once loaded, so states share them.
        std::shared_ptr<TBitmap> Pattern;
    };

    TFontRecord Font; // Handle left empty
    PenState Pen;
    BrushState Brush;
    TColor BackColor = clWhite; // the device context's text background

    bool Aborted = false;
    bool SkipPage = false;
    uint8_t OutputKinds = 0x1F;
    double CursorX = 0, CursorY = 0;
    double PenPosX = 0, PenPosY = 0;
    double OriginX = 0, OriginY = 0;
    double LineAscent = 0, LineDescent = 0, LineHeight = 0;
    double AreaLeft = 0, AreaRight = 0, AreaTop = 0, AreaBottom = 0;
    double ColumnWidth = 0;
    int32_t LineNumber = 0, ColumnNumber = 0, ColumnCount = 0;
    uint8_t TabJustify = 4;
    uint8_t BackMode = 0;
    uint8_t FrameMode = 0;
    bool BitmapRopAnd = false;
    bool CellPrinting = false;
    uint8_t Orientation = 0;
    int32_t ShadePercent = 0;
    TColor ShadeColor = 0, ShadePenColor = 0;
    std::vector<std::pair<double, double>> Positions;
    std::vector<TFontRecord> Fonts;
    std::vector<TTabStop> TabStops;
    int32_t CurrentTab = 0;
    bool TabActive = false;
    bool TabsRestart = false;
};

} // namespace rpt
