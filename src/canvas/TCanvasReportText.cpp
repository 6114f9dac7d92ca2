// Text output of the canvas renderer: the writer, the four alignments and
// justified blocks.
#include "canvas/TCanvasReport.h"

#include "base/Rounding.h"
#include "engine/BackModeGuard.h"
#include "engine/TSelectedFont.h"
#include "gdi/DeviceGeometry.h"

#include <algorithm>

namespace rpt {

namespace {

// Byte 1 marks embedded format codes. Text without it is written in one call; text with it is
// written run by run.
bool HasFormatCodes(const std::string& text) {
    return text.find('\x01') != std::string::npos;
}

// Keeps the position stack balanced on every path through a justified word.
class SavedPosition {
public:
    // Pushing in the constructor and popping in the destructor restores the position when the
    // scope ends, even on an early exit.
    explicit SavedPosition(TBaseReport& report) : report_(report) { report_.PushPos(); }
    ~SavedPosition() { report_.PopPos(); }
    SavedPosition(const SavedPosition&) = delete;
    SavedPosition& operator=(const SavedPosition&) = delete;

private:
    TBaseReport& report_;
};

// The gap before a justified word is filled with blanks so that underline,
// strike-out and an opaque background run through it; a gap wider than any
// page would need more blanks than this and is capped rather than allocated.
constexpr int32_t kMaxGapBlanks = 4096;

} // namespace

void TCanvasReport::WriteText(const std::string& text, unsigned align, double x) {
    DeviceContext& dc = GetCanvas().Handle();
    {
        // The guard and the selected font last only through this block, before the cursor is moved
        // below.
        const BackModeGuard background(dc, BackMode + 1);
        const TSelectedFont selected(*this);
        unsigned vertical;
        int32_t y;
        // The baseline and bottom placements take in the pixel of their
        // position, one screen pixel on every device, as a box's far edge does.
        const int32_t below = ScreenPixel(YDPI);
        if (FontRecord.Superscript) {
            vertical = TA_TOP;
            // Superscript is top-aligned halfway between TextTop and LineTop.
            y = InchToDevY(UnitToInchY((TextTop() + LineTop()) / 2));
        } else if (FontRecord.Subscript) {
            vertical = TA_BOTTOM;
            y = UnitToDevY(TextBottom()) + below;
        } else if (FontRecord.FontAlign == 0) {
            vertical = TA_BASELINE;
            y = UnitToDevY(TextBaseline()) + below;
        } else if (FontRecord.FontAlign == 1) {
            vertical = TA_TOP;
            // InternalLeading is subtracted in inches before the conversion, which raises the top
            // by the font's internal leading.
            y = InchToDevY(UnitToInchY(TextTop()) - FontRecord.InternalLeading);
        } else {
            vertical = TA_BOTTOM;
            // Subscript, and any FontAlign other than 0 or 1, is placed by its bottom.
            y = UnitToDevY(TextBottom()) + below;
        }
        // The horizontal and vertical flags occupy separate bits, so adding them combines them.
        dc.SetTextAlign(align + vertical);
        if (!text.empty())
            dc.TextOut(InchToDevX(x), y, text);
    }
    // Empty text draws nothing but still sets the cursor. The cursor moves past the whole width
    // when left-aligned, past half when centred, and stays at x when right-aligned.
    CursorX = x;
    if (align == TA_LEFT)
        AdvanceX(TextWidth(text));
    else if (align == TA_CENTER)
        AdvanceX(TextWidth(text) / 2);
}

void TCanvasReport::PrintLeft(const std::string& text, double x) {
    if (!BeginOutput())
        return;
    if (!HasFormatCodes(text)) {
        WriteText(text, TA_LEFT, x);
        return;
    }
    // pos counts from 1 and is advanced by NextFormattedRun. Each run starts where the last ended:
    // at ZoomFactor 200, a run 1 inch wide moves x by 0.5.
    int32_t pos = 1;
    std::string run;
    while (pos <= static_cast<int32_t>(text.size())) {
        NextFormattedRun(text, pos, run);
        WriteText(run, TA_LEFT, x);
        x += UnitToInchX(TextWidth(run)) * 100 / ZoomFactor;
    }
}

void TCanvasReport::PrintCenter(const std::string& text, double x) {
    if (!BeginOutput())
        return;
    if (!HasFormatCodes(text)) {
        WriteText(text, TA_CENTER, x);
        return;
    }
    int32_t width = FormattedTextWidth(text);
    // The pixel width is turned back into unzoomed inches and halved: 600 pixels at 300 DPI and
    // zoom 100 move x back 1 inch.
    PrintLeft(text, x - width / (ZoomFactor / 100 * XDPI * 2));
}

void TCanvasReport::PrintRight(const std::string& text, double x) {
    if (!BeginOutput())
        return;
    if (!HasFormatCodes(text)) {
        WriteText(text, TA_RIGHT, x);
        return;
    }
    int32_t width = FormattedTextWidth(text);
    // This is the same conversion without the halving, so the text ends at x.
    PrintLeft(text, x - width / (ZoomFactor / 100 * XDPI));
}

void TCanvasReport::PrintBlock(const std::string& original, double x, double width) {
    if (!BeginOutput())
        return;
    std::string text = original;
    int32_t blanks = CountInnerBlanks(text);
    if (blanks == 0) {
        // A single word is letter-spaced: a blank between every two adjacent
        // non-blank characters.
        for (size_t j = 1; j < text.size(); ++j) {
            if (text[j - 1] != ' ' && text[j] != ' ') {
                text.insert(j, 1, ' ');
                ++blanks;
                ++j;
            }
        }
    }
    // Empty or all-blank text keeps 1 here, so the division below never divides by zero.
    if (blanks == 0)
        blanks = 1;
    // The spare width, which is the block's zoomed width less the text's, is shared among the
    // blanks. pitch is what each blank then occupies; both are smaller than the plain blank when
    // the text is too wide.
    double extra = (InchToUnitX(width) * ScaleX * ZoomFactor / 10000 - TextWidth(text)) / blanks;
    double pitch = TextWidth(" ") + extra;
    std::string word;
    // The first word, with any leading blanks, is written plainly at x.
    NextWord(text, word);
    WriteText(word, TA_LEFT, x);
    std::string gap;
    while (!text.empty()) {
        NextBlanks(text, gap);
        double count = static_cast<double>(gap.size());
        NextWord(text, word);
        // dist runs from the cursor to the end of the next word: its width plus its gap's blanks
        // at pitch each.
        WriteJustifiedWord(word, TextWidth(word) + count * pitch);
    }
}

void TCanvasReport::WriteJustifiedWord(const std::string& word, double dist) {
    {
        // The outer position restores the cursor after the filler and the lone blank, so the word
        // is placed from where it started.
        SavedPosition start(*this);
        double gap = dist - TextWidth(word);
        // A gap 3.7 blanks wide gets 3 blanks, and a negative gap gets none.
        int32_t blanks = std::min(Trunc(gap / TextWidth(" ")), kMaxGapBlanks);
        if (blanks > 0) {
            SavedPosition fill(*this);
            WriteText(std::string(static_cast<size_t>(blanks), ' '), TA_LEFT, CursorX);
        }
        AdvanceX(gap);
        WriteText(" ", TA_RIGHT, CursorX);
    }
    AdvanceX(dist);
    // The word is written right-aligned at cursor + dist, so it ends exactly dist away.
    WriteText(word, TA_RIGHT, CursorX);
}

void TCanvasReport::NextWord(std::string& s, std::string& word) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    while (i < s.size() && s[i] != ' ')
        ++i;
    // A word that runs to the end takes all of s, leaving it empty, which ends PrintBlock's loop.
    if (i >= s.size()) {
        word = std::move(s);
        s.clear();
        return;
    }
    word = s.substr(0, i);
    s.erase(0, i);
}

void TCanvasReport::NextBlanks(std::string& s, std::string& blanks) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    // Blanks that run to the end also empty s; the NextWord after them then answers an empty word.
    if (i >= s.size()) {
        blanks = std::move(s);
        s.clear();
        return;
    }
    blanks = s.substr(0, i);
    s.erase(0, i);
}

int32_t TCanvasReport::CountInnerBlanks(const std::string& s) {
    // Leading and trailing blanks are not counted: "  a b  c " has 3 inner blanks. Empty or
    // all-blank text has 0.
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0;
    size_t last = s.find_last_not_of(' ');
    return static_cast<int32_t>(std::count(s.begin() + first, s.begin() + last + 1, ' '));
}

} // namespace rpt
