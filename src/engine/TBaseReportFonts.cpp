// Fonts: the engine's font record kept in step with the canvas font, realised
// at the device resolution and zoom through a most-recently-used cache.
#include "engine/TBaseReport.h"

#include "base/Rounding.h"
#include "engine/TSelectedFont.h"
#include "gdi/DeviceContext.h"

#include <cmath>

namespace rpt {

namespace {

// The record keeps at most this many characters of a face name.
constexpr size_t kRecordNameLength = 60;
// Compared with the record colour in SelectFont: white is the one colour a two-colour printer
// keeps as it is.
constexpr TColor kWhite = 0xFFFFFF;
// Super- and subscript fonts are this much smaller.
constexpr double kScriptDivisor = 1.667;

// Sets a flag for its lifetime, so that FontChanged waits for the last setter.
class UpdatingGuard {
public:
    // The flag is set on construction and cleared on destruction, even when a setter throws, so a
    // batch of setters syncs the record once, after the scope ends. The destructor writes false,
    // not the earlier value, so a nested guard ends the outer batch as well.
    explicit UpdatingGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~UpdatingGuard() { flag_ = false; }
    UpdatingGuard(const UpdatingGuard&) = delete;
    UpdatingGuard& operator=(const UpdatingGuard&) = delete;

private:
    bool& flag_;
};

// A face installed in one character set only takes that set; a face in
// several (or none) keeps the default.
uint8_t ResolveCharset(const std::vector<uint8_t>& charsets) {
    // Examples: {0} gives 0, {0, 0} gives 0, {0, 128} gives 1, and an empty list gives 1. A 1 in
    // the list does not end the search, so {1, 5} gives 5.
    uint8_t result = 1;
    for (const uint8_t charset : charsets) {
        if (result == 1)
            result = charset;
        else if (charset != result)
            return 1;
    }
    return result;
}

} // namespace

void TBaseReport::SetFontName(const std::string& name) {
    GetCanvas().Font().SetName(name);
    FontChanged();
}

void TBaseReport::SetFontColor(TColor color) {
    GetCanvas().Font().SetColor(color);
    FontChanged();
}

void TBaseReport::SetFontPitch(uint8_t pitch) {
    GetCanvas().Font().SetPitch(static_cast<TFontPitch>(pitch));
    FontChanged();
}

void TBaseReport::SetFontCharset(uint8_t charset) {
    GetCanvas().Font().SetCharset(charset);
    // The record is written and marked dirty directly, and not only through FontChanged, so the
    // next SelectFont rebuilds the font even when the value is unchanged.
    FontRecord.Charset = charset;
    FontDirty = true;
    FontChanged();
}

void TBaseReport::SetFontSize(double points) {
    // A size too small for a pixel leaves the canvas font at height 0.
    const double scaled = points * ScaleY / 100;
    // Example: 12 points at ScaleY 50 become 6 points, which is 1/12 inch.
    SetExactFontHeight(scaled / 72, scaled, 0);
}

void TBaseReport::SetFontHeight(double u) {
    // Unlike SetFontSize, a height too small for a pixel leaves the canvas font at height 1.
    const double inches = UnitToInchY(u) * ScaleY / 100;
    SetExactFontHeight(inches, inches * 72, 1);
}

void TBaseReport::SetExactFontHeight(double inches, double points, int32_t smallest) {
    // The record keeps the height asked for, not the whole pixels of this
    // device's canvas font: taken back from those, a height would differ
    // from device to device (11 points are 15 pixels at 96 dpi, 11.25
    // points read back) and text would be wider on the screen than on paper.
    const int32_t pixels = Round(YDPI * inches * ZoomFactor / 100);
    // The canvas then gets exactly the rounded record height, so FontChanged finds the two equal
    // and keeps the height that was asked for. A height with no whole pixel leaves the record
    // unchanged, for FontChanged to compare with the smallest canvas height.
    if (pixels > 0 && inches != FontRecord.Height) {
        FontRecord.Height = inches;
        FontRecord.Size = points;
        FontDirty = true;
    }
    GetCanvas().Font().SetHeight(pixels <= 0 ? smallest : pixels);
    FontChanged();
}

void TBaseReport::SetStyle(TFontStyle style, bool value) {
    TFont& font = GetCanvas().Font();
    const TFontStyles styles = font.Style();
    font.SetStyle(value ? static_cast<TFontStyles>(styles | style)
                        : static_cast<TFontStyles>(styles & ~style));
    FontChanged();
}

void TBaseReport::SetBold(bool value) {
    SetStyle(fsBold, value);
}
void TBaseReport::SetUnderline(bool value) {
    SetStyle(fsUnderline, value);
}
void TBaseReport::SetItalic(bool value) {
    SetStyle(fsItalic, value);
}
void TBaseReport::SetStrikeOut(bool value) {
    SetStyle(fsStrikeOut, value);
}

void TBaseReport::SetSuperscript(bool value) {
    // Superscript and subscript exclude each other. The canvas font has neither, so only the
    // record changes and FontChanged is not called.
    if (value)
        FontRecord.Subscript = false;
    FontRecord.Superscript = value;
    FontDirty = true;
}

void TBaseReport::SetSubscript(bool value) {
    if (value)
        FontRecord.Superscript = false;
    FontRecord.Subscript = value;
    FontDirty = true;
}

void TBaseReport::SetFontRotation(int32_t degrees) {
    // The remainder keeps the sign: 450 gives 90 and -450 gives -90. SelectFont passes the result
    // on in tenths of a degree.
    FontRecord.Rotation = static_cast<int16_t>(degrees % 360);
    FontDirty = true;
}

void TBaseReport::SetFontAlign(uint8_t align) {
    // FontDirty is left as it is, because SelectFont does not use the alignment.
    FontRecord.FontAlign = align;
}

void TBaseReport::FontChanged(TGraphicsObject* sender) {
    // The handler saved by HookFontChange is called first, even while a batch of setters is
    // running.
    if (savedFontChange_)
        savedFontChange_(sender);
    if (fontUpdating_)
        return;
    const TFont& font = GetCanvas().Font();
    TFontRecord& record = FontRecord;
    // The name is cut to the record's length, so after the first sync a longer name compares equal
    // with the stored one.
    const std::string name = font.Name().substr(0, kRecordNameLength);
    if (name != record.Name) {
        FontDirty = true;
        record.Name = name;
    }
    if (font.Color() != record.Color) {
        FontDirty = true;
        record.Color = font.Color();
    }
    if (font.Charset() != record.Charset) {
        FontDirty = true;
        record.Charset = font.Charset();
    }
    if (font.Pitch() != record.Pitch) {
        FontDirty = true;
        record.Pitch = font.Pitch();
    }
    // Widened: a canvas font of any height, even the most negative, converts.
    const int64_t height = std::abs(static_cast<int64_t>(font.Height()));
    const double zoomed = YDPI * ZoomFactor;
    // The zoomed check avoids a division by zero. Example: a canvas height of 16 at YDPI 96 and
    // ZoomFactor 100 differs from a record of 0.1528 inch (15 pixels), so the record becomes 1600
    // / 9600 = 0.1667 inch, which is 12 points.
    if (height != Round(YDPI * record.Height * ZoomFactor / 100) && zoomed != 0) {
        FontDirty = true;
        record.Height = static_cast<double>(height) * 100 / zoomed;
        record.Size = record.Height * 72;
    }
    const TFontStyles styles = font.Style();
    auto syncStyle = [this](bool& field, bool value) {
        if (field != value) {
            FontDirty = true;
            field = value;
        }
    };
    syncStyle(record.Bold, (styles & fsBold) != 0);
    syncStyle(record.Italic, (styles & fsItalic) != 0);
    syncStyle(record.Underline, (styles & fsUnderline) != 0);
    syncStyle(record.StrikeOut, (styles & fsStrikeOut) != 0);
}

void TBaseReport::HookFontChange() {
    TFont& font = GetCanvas().Font();
    // Only the first hook saves the canvas handler. Otherwise a second hook would save this
    // engine's own handler as the one to forward to.
    if (!fontChangeHooked_) {
        savedFontChange_ = font.OnChange;
        fontChangeHooked_ = true;
    }
    font.OnChange = [this](TGraphicsObject* sender) { FontChanged(sender); };
    fontUpdating_ = false;
}

void TBaseReport::UnhookFontChange() {
    if (!fontChangeHooked_)
        return;
    GetCanvas().Font().OnChange = savedFontChange_;
    savedFontChange_ = nullptr;
    fontChangeHooked_ = false;
}

void TBaseReport::SetPlainFont(const std::string& name, double points) {
    // Written as a negation, so NaN is rejected along with zero and negative sizes.
    if (!(points > 0))
        return;
    {
        UpdatingGuard updating(fontUpdating_);
        SetFontName(name);
        SetFontColor(clBlack);
        SetFontPitch(fpDefault);
        SetFontCharset(1);
        SetFontSize(points);
        SetBold(false);
        SetItalic(false);
        SetUnderline(false);
        SetStrikeOut(false);
    }
    // These fields have no canvas counterpart, so they are reset on the record after the batch,
    // and the final FontChanged syncs everything at once.
    FontRecord.Superscript = false;
    FontRecord.Subscript = false;
    FontRecord.Rotation = 0;
    FontRecord.Width = 0;
    FontRecord.FontAlign = 0;
    FontChanged();
}

void TBaseReport::SelectFont() {
    TFontRecord& record = FontRecord;
    // A dirty record drops its handle, so a matching font is then looked up in the cache or built
    // anew.
    if (FontDirty) {
        record.Handle.reset();
        FontDirty = false;
    }
    if (!record.Handle) {
        for (auto node = fontCache_.begin(); node != fontCache_.end(); ++node) {
            if (!SameRealisedFont(*node, record))
                continue;
            record.Handle = node->Handle;
            record.Ascent = node->Ascent;
            record.Descent = node->Descent;
            record.InternalLeading = node->InternalLeading;
            // A hit is moved to the front without copying, which keeps the cache in
            // most-recently-used order.
            if (node != fontCache_.begin())
                fontCache_.splice(fontCache_.begin(), fontCache_, node);
            break;
        }
    }
    TCanvas& canvas = GetCanvas();
    DeviceContext& context = canvas.Handle();
    if (record.Handle) {
        // DeselectFont puts previousFont_ back, so every SelectFont call must be paired with one.
        previousFont_ = context.SelectFont(record.Handle);
    } else {
        const bool script = record.Superscript || record.Subscript;
        LogFont description;
        // The exact size keeps text as wide on the screen as on paper.
        description.ExactHeight =
            script ? -(ZoomFactor / 100 * (record.Height / kScriptDivisor) * YDPI)
                   : -(ZoomFactor / 100 * YDPI * record.Height);
        description.Height = Round(description.ExactHeight);
        description.Width = Round(XDPI * record.Width * ZoomFactor / 100);
        description.Escapement = record.Rotation * 10;
        description.Orientation = 0;
        description.Weight = record.Bold ? FW_BOLD : FW_NORMAL;
        description.Italic = record.Italic;
        description.Underline = record.Underline;
        description.StrikeOut = record.StrikeOut;
        // Charset 1 asks for the face's own set, which ResolveCharset picks when the face is
        // installed in only one set.
        description.CharSet = record.Charset == 1
                                  ? ResolveCharset(context.EnumFontCharsets(record.Name))
                                  : record.Charset;
        description.OutPrecision = 0;
        description.ClipPrecision = 0;
        description.Quality = 0;
        description.PitchAndFamily = record.Pitch == fpVariable ? VARIABLE_PITCH
                                     : record.Pitch == fpFixed  ? FIXED_PITCH
                                                                : DEFAULT_PITCH;
        // One character below LF_FACESIZE is left for the terminator.
        description.FaceName = record.Name.substr(0, LF_FACESIZE - 1);
        record.Handle = Font::Create(description);
        previousFont_ = context.SelectFont(record.Handle);
        const TextMetric metrics = context.GetTextMetrics();
        // The metrics go from device pixels back to inches, undoing ScaleY and ZoomFactor. For
        // example, tmAscent 13 at YDPI 96, ScaleY 100 and zoom 100 gives 130000 / 960000 = 0.135
        // inch. With c at zero the earlier values stay.
        const double c = YDPI * ScaleY * ZoomFactor;
        if (c != 0) {
            record.Ascent = metrics.tmAscent * 10000 / c;
            record.Descent = metrics.tmDescent * 10000 / c;
            record.InternalLeading = metrics.tmInternalLeading * 10000 / c;
        }
        if (script) {
            record.Ascent /= 2;
            record.Descent /= 2;
            record.InternalLeading /= 2;
        }
        // The new font goes to the front of the cache. Nothing here trims the cache; only
        // ClearFontCache empties it.
        fontCache_.push_front(record);
    }
    // A two-colour printer prints any colour but white as black.
    const bool monochromePrinter = context.GetDeviceCaps(NUMCOLORS) == 2 &&
                                   OutputKind() == kOutputPrinter && record.Color != kWhite;
    context.SetTextColor(monochromePrinter ? clBlack
                                           : static_cast<TColor>(ColorToRGB(record.Color)));
}

void TBaseReport::DeselectFont() {
    TCanvas& canvas = GetCanvas();
    DeviceContext& context = canvas.Handle();
    // Puts back the font that SelectFont replaced, and restores the canvas font colour as the text
    // colour.
    context.SelectFont(previousFont_);
    previousFont_.reset();
    context.SetTextColor(static_cast<TColor>(ColorToRGB(canvas.Font().Color())));
}

void TBaseReport::RefreshFont() {
    // Does nothing unless FontDirty is set.
    if (!FontDirty)
        return;
    TSelectedFont selected(*this);
}

void TBaseReport::ClearFontCache() {
    // The record's handle is dropped as well, so the next SelectFont builds a font rather than
    // reusing one that is no longer cached.
    FontRecord.Handle.reset();
    fontCache_.clear();
}

double TBaseReport::TextWidth(const std::string& text) {
    CheckPrinting();
    double cx = 1;
    if (text.find('\x01') != std::string::npos) {
        cx = FormattedTextWidth(text);
    } else if (!text.empty()) {
        TSelectedFont selected(*this);
        // Unrounded: the next text starts where this one ends on every
        // device, not where whole pixels of this device put it.
        cx = GetCanvas().Handle().GetTextWidthExact(text);
        // Empty text and a zero measured width both count as one pixel.
        if (cx == 0)
            cx = 1;
    }
    // Example: 96 pixels at XDPI 96 and ScaleX 100 give 96 * 100 / 9600 = 1 inch before the
    // conversion to units.
    return InchToUnitX(cx * ScaleX / (static_cast<double>(XDPI) * 100));
}

TSize TBaseReport::GetTextExtent(const std::string& text) {
    // Empty text returns a zero size without touching the canvas; otherwise GetCanvas throws when
    // the device is not printing.
    if (text.empty())
        return TSize{0, 0};
    return GetCanvas().Handle().GetTextExtentPoint(text);
}

void TBaseReport::ApplyFontRecord(const TFontRecord& record) {
    {
        UpdatingGuard updating(fontUpdating_);
        SetFontName(record.Name);
        SetFontColor(record.Color);
        SetFontPitch(record.Pitch);
        SetFontCharset(record.Charset);
        SetFontHeight(InchToUnitY(record.Height));
        SetBold(record.Bold);
        SetUnderline(record.Underline);
        SetItalic(record.Italic);
        SetStrikeOut(record.StrikeOut);
    }
    // Subscript is set before superscript. Each clears the other only when it is set, so a record
    // with neither flag, or just one, ends up the same.
    SetSubscript(record.Subscript);
    SetSuperscript(record.Superscript);
    SetFontRotation(record.Rotation);
    SetFontAlign(record.FontAlign);
    FontDirty = true;
    FontChanged();
}

bool TBaseReport::PushFont() {
    // While CellPrinting is set, pushes and pops do nothing and report success.
    if (!CellPrinting)
        fontStack_.push_back(FontRecord);
    return true;
}

bool TBaseReport::PopFont() {
    if (CellPrinting)
        return true;
    // An unmatched pop leaves the font unchanged and returns false.
    if (fontStack_.empty())
        return false;
    ApplyFontRecord(fontStack_.back());
    fontStack_.pop_back();
    return true;
}

} // namespace rpt
