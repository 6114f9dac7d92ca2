/*
 * Plays an enhanced-metafile record stream onto a device context. Play scales the header's frame
 * onto the destination, builds one MetafilePlayback for the whole playing, then walks the records
 * with a cursor, giving each record its own cursor cut to its declared size. PlayRecord reads that
 * record's parameters in file order and calls the matching playback method. Pens, brushes, fonts
 * and palettes go into the playback's object table by slot and are selected from it later, while
 * stock objects are selected directly. A record that raises EInvalidGraphic is dropped and playing
 * goes on with the next one.
 */
#include "metafile/EmfPlayer.h"

#include "base/TextCodec.h"
#include "metafile/MetafileCursor.h"
#include "metafile/MetafileDib.h"
#include "metafile/MetafilePlayback.h"
#include "metafile/MetafileText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace rpt {

namespace {

// Record type numbers as found in the first word of each record; a type not listed here reaches
// PlayRecord's default and draws nothing.
enum EmfRecord : uint32_t {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_CREATEPALETTE = 49,
    EMR_EXTFLOODFILL = 53,
    EMR_LINETO = 54,
    EMR_ARCTO = 55,
    EMR_SETARCDIRECTION = 57,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_SETDIBITSTODEVICE = 80,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
    EMR_SMALLTEXTOUT = 108,
    EMR_ALPHABLEND = 114,
};

// A selection index with this bit set names a stock object by its remaining bits, not a table
// slot; e.g. 0x80000004 selects BLACK_BRUSH.
constexpr uint32_t kStockObject = 0x80000000u;
enum StockObject : uint32_t {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH,
    GRAY_BRUSH,
    DKGRAY_BRUSH,
    BLACK_BRUSH,
    NULL_BRUSH,
    WHITE_PEN,
    BLACK_PEN,
    NULL_PEN,
    DC_BRUSH = 18,
    DC_PEN = 19,
};
// Region combine modes the clip-region record acts on; any other mode leaves the clip alone.
constexpr uint32_t RGN_AND = 1, RGN_COPY = 5;
// Set in an extended pen's style when its width is kept; without it the width becomes 0.
constexpr uint32_t PS_GEOMETRIC = 0x00010000;
// Small text-out options: ETO_NO_RECT means no clip rectangle follows, ETO_SMALL_CHARS means one
// byte per character instead of two.
constexpr uint32_t ETO_NO_RECT = 0x100, ETO_SMALL_CHARS = 0x200;

TPoint ReadPoint(MetafileCursor& in) {
    int32_t x = in.I32();
    int32_t y = in.I32();
    return {x, y};
}

// Reads left, top, right, bottom in that order; the separate initialisers of one declaration run
// left to right.
TRect ReadRect(MetafileCursor& in) {
    int32_t l = in.I32(), t = in.I32(), r = in.I32(), b = in.I32();
    return {l, t, r, b};
}

// Reads count points, each as two I16 values when small or two I32 values otherwise. The count is
// checked against the bytes left before the vector is sized, so a huge count in a short record
// throws instead of allocating; e.g. with 100 bytes left at most 25 small or 12 full points are
// allowed.
std::vector<TPoint> ReadPoints(MetafileCursor& in, uint32_t count, bool small) {
    if (count > in.Remaining() / (small ? 4 : 8))
        throw EInvalidGraphic("Metafile record is truncated");
    std::vector<TPoint> points(count);
    for (TPoint& p : points) {
        p.X = small ? in.I16() : in.I32();
        p.Y = small ? in.I16() : in.I32();
    }
    return points;
}

// Six F32 values in matrix order: eM11, eM12, eM21, eM22, then the offsets eDx and eDy.
XForm ReadXForm(MetafileCursor& in) {
    XForm t;
    t.eM11 = in.F32();
    t.eM12 = in.F32();
    t.eM21 = in.F32();
    t.eM22 = in.F32();
    t.eDx = in.F32();
    t.eDy = in.F32();
    return t;
}

// A brush with only its colour set; every other field keeps LogBrush's default.
LogBrush SolidBrush(TColor color) {
    LogBrush brush;
    brush.Color = color;
    return brush;
}

// The colour's top byte is dropped. Style 1 makes a clear brush, style 2 with hatch 0 to 5 maps
// onto the hatched styles from bsHorizontal on (hatch 3 gives bsHorizontal + 3), and any other
// style or a larger hatch leaves the brush as SolidBrush made it.
LogBrush MakeBrush(uint32_t style, TColor color, uint32_t hatch) {
    constexpr uint32_t BS_NULL = 1, BS_HATCHED = 2;
    LogBrush brush = SolidBrush(color & 0x00FFFFFF);
    if (style == BS_NULL)
        brush.Style = bsClear;
    else if (style == BS_HATCHED && hatch <= 5)
        brush.Style = static_cast<TBrushStyle>(bsHorizontal + hatch);
    return brush;
}

// Selects a stock object straight into the playback without touching the object table. DC_BRUSH is
// taken as white and DC_PEN as black. The numbers 10 to 14, 16 and 17 select no font; 15 and any
// unlisted number select nothing.
void SelectStock(MetafilePlayback& playback, uint32_t which) {
    switch (which) {
    case WHITE_BRUSH:
    case DC_BRUSH:
        playback.SelectBrush(SolidBrush(clWhite));
        break;
    case LTGRAY_BRUSH:
        playback.SelectBrush(SolidBrush(RGB(0xC0, 0xC0, 0xC0)));
        break;
    case GRAY_BRUSH:
        playback.SelectBrush(SolidBrush(RGB(0x80, 0x80, 0x80)));
        break;
    case DKGRAY_BRUSH:
        playback.SelectBrush(SolidBrush(RGB(0x40, 0x40, 0x40)));
        break;
    case BLACK_BRUSH:
        playback.SelectBrush(SolidBrush(clBlack));
        break;
    case NULL_BRUSH: {
        LogBrush brush;
        brush.Style = bsClear;
        playback.SelectBrush(brush);
        break;
    }
    case WHITE_PEN:
        playback.SelectPen({psSolid, 0, clWhite});
        break;
    case BLACK_PEN:
    case DC_PEN:
        playback.SelectPen({psSolid, 0, clBlack});
        break;
    case NULL_PEN:
        playback.SelectPen({psClear, 0, clBlack});
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        playback.SelectFont(std::nullopt);
        break;
    default:
        break;
    }
}

// A bitmap given by offsets into its record.
std::optional<MetafileBitmap> RecordDib(const MetafileCursor& record, uint32_t offInfo,
                                        uint32_t cbInfo, uint32_t offBits, uint32_t cbBits,
                                        uint32_t usage, bool keepAlpha = false) {
    // A zero-size header means the record carries no bitmap. Otherwise header and bits are cut
    // from the record by their offsets, which count from the record's first byte because the
    // cursor holds the whole record, type word included.
    if (cbInfo == 0)
        return std::nullopt;
    return DecodeMetafileDib(record.Slice(offInfo, cbInfo), record.Slice(offBits, cbBits), usage,
                             keepAlpha);
}

// Turns an origin and size into a rectangle, working out the far edges in 64 bits and clamping
// them to int32; e.g. x = 2147483000 and w = 1000 give Right = 2147483647 instead of a wrapped
// negative value. A negative size is kept, giving Right below Left.
TRect Box(int32_t x, int32_t y, int32_t w, int32_t h) {
    auto end = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return {x, y, end(static_cast<int64_t>(x) + w), end(static_cast<int64_t>(y) + h)};
}

// Wide text is converted by this charset; with no font selected ANSI_CHARSET is used.
uint8_t SelectedCharset(const MetafilePlayback& playback) {
    const auto& font = playback.SelectedFont();
    return font ? font->CharSet : uint8_t{ANSI_CHARSET};
}

// Plays a record of several figures: after the 16-byte bounds come the figure count, the total
// point count, one count per figure, then every point.
void PlayPolyPoly(MetafilePlayback& playback, MetafileCursor& in, bool polygon, bool small) {
    in.Skip(16);
    uint32_t polys = in.U32();
    uint32_t total = in.U32();
    // The figure count is checked against the bytes left before the counts vector is sized, four
    // bytes per count.
    if (polys > in.Remaining() / 4)
        throw EInvalidGraphic("Metafile record is truncated");
    std::vector<int32_t> counts(polys);
    // Counts are summed in 64 bits so many large counts cannot wrap past the total; each stored
    // count is capped at INT32_MAX to fit the int32 vector.
    uint64_t sum = 0;
    for (int32_t& count : counts) {
        uint32_t c = in.U32();
        sum += c;
        count = static_cast<int32_t>(std::min<uint32_t>(c, INT32_MAX));
    }
    // Counts that don't add up to the total skip the record; e.g. counts 3 and 4 play with total 7
    // but draw nothing with total 8.
    if (sum != total)
        return;
    auto points = ReadPoints(in, total, small);
    if (polygon)
        playback.PolyPolygon(points, counts);
    else
        playback.PolyPolyline(points, counts);
}

} // namespace

void EmfPlayer::Play(DeviceContext& dc, const TRect& destination) const {
    double frameWidth = info_.FrameRight - info_.FrameLeft;
    double frameHeight = info_.FrameBottom - info_.FrameTop;
    // In doubles: a destination from a hostile report may span the whole int32 range.
    double width = static_cast<double>(destination.Right) - destination.Left;
    double height = static_cast<double>(destination.Bottom) - destination.Top;
    // A zero destination side, or a frame that is not positive in both directions, draws nothing;
    // a negative destination size gives a negative scale and mirrors the picture.
    if (width == 0 || height == 0 || !(frameWidth > 0) || !(frameHeight > 0))
        return;
    // Reference-device pixels of the frame land on the destination.
    XForm base;
    // e.g. a frame from 100 to 1100 onto a destination from 0 to 500 gives eM11 = 0.5 and eDx = 0
    // - 100 * 0.5 = -50, so frame x 100 lands on 0 and 1100 on 500.
    base.eM11 = width / frameWidth;
    base.eM22 = height / frameHeight;
    base.eDx = destination.Left - info_.FrameLeft * base.eM11;
    base.eDy = destination.Top - info_.FrameTop * base.eM22;
    MetafileMapping mapping(info_.PixelsPerMmX, info_.PixelsPerMmY);
    MetafilePlayback playback(dc, destination, base, mapping, info_.ObjectCapacity);

    MetafileCursor in(bytes_);
    // Playing starts at the header's first-record offset, not at the start of the bytes.
    in.Seek(info_.FirstRecord);
    // The record cap bounds the work on a picture made of very many tiny records.
    for (size_t records = 0; in.Remaining() >= 8 && records < kMaxMetafileRecords; ++records) {
        size_t start = in.Position();
        uint32_t type = in.U32();
        uint32_t size = in.U32();
        // Stops at the end-of-file record, at a size below the 8 bytes of type and size, or at a
        // size running past the data; size < 8 is tested first so size - 8 cannot wrap.
        if (type == EMR_EOF || size < 8 || size - 8 > in.Remaining())
            break;
        // The outer cursor is moved past the record before it is played, so a record read short or
        // long never shifts where the next one starts.
        MetafileCursor record(in.Slice(start, size));
        in.Seek(start + size);
        // Skipping type and size puts the cursor on the first parameter while offsets stay
        // relative to the record start.
        record.Skip(8);
        try {
            PlayRecord(playback, type, record);
        } catch (const EInvalidGraphic&) {
            // A record shorter than its parameters draws nothing; the rest
            // of the picture still shows.
        }
    }
}

// Reads one record's parameters in file order and hands them to playback; unhandled types fall to
// the default and are ignored.
void EmfPlayer::PlayRecord(MetafilePlayback& playback, uint32_t type, MetafileCursor& in) {
    switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: {
        // The 16-bit types run from EMR_POLYBEZIER16 in the same order as the 32-bit ones, so
        // EMR_POLYGON16 (86) maps to 86 - 85 + 2 = EMR_POLYGON (3).
        bool small = type >= EMR_POLYBEZIER16;
        // The 16-byte bounds are skipped; the point count follows them.
        in.Skip(16);
        auto points = ReadPoints(in, in.U32(), small);
        switch (small ? type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : type) {
        case EMR_POLYBEZIER:
            playback.PolyBezier(points);
            break;
        case EMR_POLYGON:
            playback.Polygon(points);
            break;
        case EMR_POLYLINE:
            playback.Polyline(points);
            break;
        case EMR_POLYBEZIERTO:
            playback.PolyBezierTo(points);
            break;
        case EMR_POLYLINETO:
            playback.PolylineTo(points);
            break;
        }
        break;
    }
    case EMR_POLYPOLYLINE:
        PlayPolyPoly(playback, in, false, false);
        break;
    case EMR_POLYPOLYGON:
        PlayPolyPoly(playback, in, true, false);
        break;
    case EMR_POLYPOLYLINE16:
        PlayPolyPoly(playback, in, false, true);
        break;
    case EMR_POLYPOLYGON16:
        PlayPolyPoly(playback, in, true, true);
        break;
    case EMR_SETWINDOWEXTEX: {
        TPoint p = ReadPoint(in);
        playback.Mapping().SetWindowExt(p.X, p.Y);
        break;
    }
    case EMR_SETWINDOWORGEX: {
        TPoint p = ReadPoint(in);
        playback.Mapping().SetWindowOrg(p.X, p.Y);
        break;
    }
    case EMR_SETVIEWPORTEXTEX: {
        TPoint p = ReadPoint(in);
        playback.Mapping().SetViewportExt(p.X, p.Y);
        break;
    }
    case EMR_SETVIEWPORTORGEX: {
        TPoint p = ReadPoint(in);
        playback.Mapping().SetViewportOrg(p.X, p.Y);
        break;
    }
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
        // Both records share this layout: x numerator, x denominator, y numerator, y denominator;
        // they differ only in which extent is scaled.
        int32_t xNum = in.I32(), xDenom = in.I32(), yNum = in.I32(), yDenom = in.I32();
        if (type == EMR_SCALEWINDOWEXTEX)
            playback.Mapping().ScaleWindowExt(xNum, xDenom, yNum, yDenom);
        else
            playback.Mapping().ScaleViewportExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case EMR_SETPIXELV: {
        TPoint p = ReadPoint(in);
        playback.SetPixel(p, static_cast<TColor>(in.U32()));
        break;
    }
    case EMR_SETMAPMODE:
        playback.Mapping().SetMapMode(in.I32());
        break;
    case EMR_SETBKMODE:
        playback.SetBkMode(in.I32());
        break;
    case EMR_SETPOLYFILLMODE:
        playback.SetPolyFillMode(in.I32());
        break;
    case EMR_SETROP2:
        playback.SetROP2(in.I32());
        break;
    case EMR_SETTEXTALIGN:
        playback.SetTextAlign(in.U32());
        break;
    case EMR_SETTEXTCOLOR:
        playback.SetTextColor(static_cast<TColor>(in.U32()));
        break;
    case EMR_SETBKCOLOR:
        playback.SetBkColor(static_cast<TColor>(in.U32()));
        break;
    case EMR_SETARCDIRECTION:
        playback.SetArcDirection(in.I32());
        break;
    case EMR_MOVETOEX:
        playback.MoveTo(ReadPoint(in));
        break;
    case EMR_LINETO:
        playback.LineTo(ReadPoint(in));
        break;
    case EMR_INTERSECTCLIPRECT:
        playback.IntersectClipRect(ReadRect(in));
        break;
    case EMR_EXTSELECTCLIPRGN: {
        uint32_t dataSize = in.U32();
        uint32_t mode = in.U32();
        // RGN_COPY with no region data resets the clip. With RGN_COPY or RGN_AND, data of at least
        // 32 bytes covers the 16 bytes skipped and the rectangle read after them; other modes or
        // shorter data leave the clip unchanged.
        if (mode == RGN_COPY && dataSize == 0) {
            playback.ResetClip();
        } else if ((mode == RGN_COPY || mode == RGN_AND) && dataSize >= 32) {
            // The region is clipped to by its bounding rectangle.
            in.Skip(16);
            TRect bound = ReadRect(in);
            // RGN_COPY replaces the clip, so it is reset before intersecting; RGN_AND narrows the
            // clip already there.
            if (mode == RGN_COPY)
                playback.ResetClip();
            playback.IntersectViewportClipRect(bound);
        }
        break;
    }
    case EMR_SAVEDC:
        playback.SaveDC();
        break;
    case EMR_RESTOREDC:
        playback.RestoreDC(in.I32());
        break;
    case EMR_SETWORLDTRANSFORM:
        playback.SetWorldTransform(ReadXForm(in));
        break;
    case EMR_MODIFYWORLDTRANSFORM: {
        XForm t = ReadXForm(in);
        // The mode word follows the six matrix values.
        playback.ModifyWorldTransform(t, in.I32());
        break;
    }
    case EMR_SELECTOBJECT: {
        uint32_t index = in.U32();
        // With the high bit set the rest is a stock object number; without it the index is a slot
        // in the object table.
        if (index & kStockObject)
            SelectStock(playback, index & ~kStockObject);
        else
            playback.SelectObject(index);
        break;
    }
    case EMR_DELETEOBJECT:
        playback.Objects().Remove(in.U32());
        break;
    case EMR_CREATEPEN: {
        uint32_t slot = in.U32();
        uint32_t style = in.U32();
        int32_t width = in.I32();
        // The four bytes after the width are skipped; only the first width word is used.
        in.Skip(4);
        MetafileObject object;
        object.kind = MetafileObject::Pen;
        // The low four bits hold the line style; a value above psInsideFrame becomes psSolid, a
        // negative width becomes 0, and the colour's top byte is dropped.
        uint32_t kind = style & 0x0F;
        object.pen.Style = kind <= psInsideFrame ? static_cast<TPenStyle>(kind) : psSolid;
        object.pen.Width = width < 0 ? 0 : width;
        object.pen.Color = static_cast<TColor>(in.U32()) & 0x00FFFFFF;
        playback.Objects().Put(slot, object);
        break;
    }
    case EMR_EXTCREATEPEN: {
        uint32_t slot = in.U32();
        // Skips the 16 bytes between the slot and the style.
        in.Skip(16);
        uint32_t style = in.U32();
        uint32_t width = in.U32();
        uint32_t brushStyle = in.U32();
        TColor color = static_cast<TColor>(in.U32());
        MetafileObject object;
        object.kind = MetafileObject::Pen;
        uint32_t kind = style & 0x0F;
        // A brush style of 1 makes the pen clear whatever its line style.
        object.pen.Style = brushStyle == 1         ? psClear
                           : kind <= psInsideFrame ? static_cast<TPenStyle>(kind)
                                                   : psSolid;
        // A cosmetic pen is one device pixel wide whatever the mapping.
        object.pen.Width =
            (style & PS_GEOMETRIC) ? static_cast<int32_t>(std::min<uint32_t>(width, INT32_MAX)) : 0;
        object.pen.Color = color & 0x00FFFFFF;
        playback.Objects().Put(slot, object);
        break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
        uint32_t slot = in.U32();
        uint32_t style = in.U32();
        TColor color = static_cast<TColor>(in.U32());
        MetafileObject object;
        object.kind = MetafileObject::Brush;
        // The fourth word is the hatch, which MakeBrush uses only for style 2.
        object.brush = MakeBrush(style, color, in.U32());
        playback.Objects().Put(slot, object);
        break;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
        uint32_t slot = in.U32();
        uint32_t usage = in.U32();
        uint32_t offInfo = in.U32(), cbInfo = in.U32(), offBits = in.U32(), cbBits = in.U32();
        MetafileObject object;
        object.kind = MetafileObject::Brush;
        // A bitmap that is absent or fails to decode still stores a brush, with no pattern.
        if (auto bitmap = RecordDib(in, offInfo, cbInfo, offBits, cbBits, usage))
            object.brush.Pattern = std::make_shared<const Dib>(std::move(bitmap->Pixels));
        // A monochrome brush paints in the text and background colours.
        object.brush.Monochrome = type == EMR_CREATEMONOBRUSH;
        playback.Objects().Put(slot, object);
        break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        uint32_t slot = in.U32();
        MetafileObject object;
        object.kind = MetafileObject::Font;
        LogFont& f = object.font;
        // The fixed fields are read in record order before the face name.
        f.Height = in.I32();
        f.Width = in.I32();
        f.Escapement = in.I32();
        f.Orientation = in.I32();
        f.Weight = in.I32();
        f.Italic = in.U8() != 0;
        f.Underline = in.U8() != 0;
        f.StrikeOut = in.U8() != 0;
        f.CharSet = in.U8();
        f.OutPrecision = in.U8();
        f.ClipPrecision = in.U8();
        f.Quality = in.U8();
        f.PitchAndFamily = in.U8();
        // Takes at most LF_FACESIZE two-byte units, and fewer when the record ends sooner, so a
        // name cut short still yields what is there.
        auto name = in.Take(std::min<size_t>(in.Remaining(), LF_FACESIZE * 2));
        size_t length = 0;
        // Advances one two-byte unit at a time and stops at a unit whose both bytes are zero or
        // when fewer than two bytes remain; e.g. three units then a zero unit give length 6, and a
        // trailing odd byte is dropped.
        while (length + 1 < name.size() && (name[length] | name[length + 1]))
            length += 2;
        f.FaceName = EncodeUtf16ForCharset(name.first(length), ANSI_CHARSET);
        playback.Objects().Put(slot, object);
        break;
    }
    case EMR_CREATEPALETTE:
        // A palette is not played; an empty object is stored in its slot.
        playback.Objects().Put(in.U32(), MetafileObject{});
        break;
    case EMR_ELLIPSE:
        playback.Ellipse(ReadRect(in));
        break;
    case EMR_RECTANGLE:
        playback.Rectangle(ReadRect(in));
        break;
    case EMR_ROUNDRECT: {
        TRect box = ReadRect(in);
        // The corner width and height follow the box.
        int32_t w = in.I32(), h = in.I32();
        playback.RoundRect(box, w, h);
        break;
    }
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: {
        TRect box = ReadRect(in);
        TPoint start = ReadPoint(in);
        TPoint end = ReadPoint(in);
        // The four records share the box, start and end point layout and differ only in the call
        // made.
        if (type == EMR_ARC)
            playback.Arc(box, start, end);
        else if (type == EMR_CHORD)
            playback.Chord(box, start, end);
        else if (type == EMR_PIE)
            playback.Pie(box, start, end);
        else
            playback.ArcTo(box, start, end);
        break;
    }
    case EMR_EXTFLOODFILL: {
        TPoint p = ReadPoint(in);
        TColor color = static_cast<TColor>(in.U32());
        // The fill mode word follows the colour.
        playback.FloodFill(p, color, in.I32());
        break;
    }
    case EMR_BEGINPATH:
        playback.BeginPath();
        break;
    case EMR_ENDPATH:
        playback.EndPath();
        break;
    case EMR_CLOSEFIGURE:
        playback.CloseFigure();
        break;
    case EMR_FILLPATH:
        playback.FillPath();
        break;
    case EMR_STROKEANDFILLPATH:
        playback.StrokeAndFillPath();
        break;
    case EMR_STROKEPATH:
        playback.StrokePath();
        break;
    case EMR_SELECTCLIPPATH:
        playback.SelectClipPath();
        break;
    case EMR_ABORTPATH:
        playback.AbortPath();
        break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
        in.Skip(16);
        int32_t x = in.I32(), y = in.I32(), w = in.I32(), h = in.I32();
        uint32_t rop = in.U32();
        int32_t sx = in.I32(), sy = in.I32();
        // The 28 bytes after the source origin are skipped; the usage word and bitmap fields
        // follow.
        in.Skip(24 + 4);
        uint32_t usage = in.U32();
        uint32_t offInfo = in.U32(), cbInfo = in.U32(), offBits = in.U32(), cbBits = in.U32();
        // BitBlt has no source size, so the source is taken as the destination size; StretchBlt
        // reads it after the bitmap fields.
        int32_t sw = w, sh = h;
        if (type == EMR_STRETCHBLT) {
            sw = in.I32();
            sh = in.I32();
        }
        if (cbInfo == 0) {
            // With no bitmap the raster op is applied over the destination box alone; a bitmap
            // that fails to decode draws nothing.
            playback.PatBlt(Box(x, y, w, h), rop);
        } else if (auto bitmap = RecordDib(in, offInfo, cbInfo, offBits, cbBits, usage)) {
            // These records keep their rows top-down in source coordinates.
            bitmap->BottomUp = false;
            playback.StretchDib(Box(x, y, w, h), Box(sx, sy, sw, sh), *bitmap, rop);
        }
        break;
    }
    case EMR_ALPHABLEND: {
        in.Skip(16);
        int32_t x = in.I32(), y = in.I32(), w = in.I32(), h = in.I32();
        uint32_t blend = in.U32();
        int32_t sx = in.I32(), sy = in.I32();
        in.Skip(24 + 4);
        uint32_t usage = in.U32();
        uint32_t offInfo = in.U32(), cbInfo = in.U32(), offBits = in.U32(), cbBits = in.U32();
        int32_t sw = in.I32(), sh = in.I32();
        // The blend function: operation, flags, constant alpha, alpha format.
        auto constantAlpha = static_cast<uint8_t>(blend >> 16);
        // e.g. blend 0x01FF0000 gives constant alpha 255 and per-pixel alpha on; per-pixel alpha
        // also asks the decoder to keep the bitmap's alpha channel.
        bool perPixelAlpha = (blend >> 24) & 1;
        // Unlike the blt records, a record with no bitmap here draws nothing.
        if (auto bitmap = RecordDib(in, offInfo, cbInfo, offBits, cbBits, usage, perPixelAlpha)) {
            bitmap->BottomUp = false;
            playback.AlphaDib(Box(x, y, w, h), Box(sx, sy, sw, sh), *bitmap, constantAlpha,
                              perPixelAlpha);
        }
        break;
    }
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS: {
        in.Skip(16);
        int32_t x = in.I32(), y = in.I32(), sx = in.I32(), sy = in.I32();
        int32_t sw = in.I32(), sh = in.I32();
        uint32_t offInfo = in.U32(), cbInfo = in.U32(), offBits = in.U32(), cbBits = in.U32();
        uint32_t usage = in.U32();
        // SetDIBitsToDevice has no raster op or destination size, so it copies with SRCCOPY at the
        // source size; StretchDIBits reads both after the usage word. BottomUp is left as the
        // decoder set it.
        uint32_t rop = SRCCOPY;
        int32_t w = sw, h = sh;
        if (type == EMR_STRETCHDIBITS) {
            rop = in.U32();
            w = in.I32();
            h = in.I32();
        }
        if (auto bitmap = RecordDib(in, offInfo, cbInfo, offBits, cbBits, usage))
            playback.StretchDib(Box(x, y, w, h), Box(sx, sy, sw, sh), *bitmap, rop);
        break;
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
        // The bounds and the 12 bytes after them are skipped.
        in.Skip(16 + 12);
        TPoint p = ReadPoint(in);
        uint32_t chars = in.U32();
        uint32_t offString = in.U32();
        uint32_t options = in.U32();
        TRect clip = ReadRect(in);
        bool wide = type == EMR_EXTTEXTOUTW;
        // A character count larger than the whole record cannot fit, so the record draws nothing;
        // otherwise the string is cut at its offset from the record start.
        if (chars > in.Size())
            break;
        auto bytes = in.Slice(offString, size_t{chars} * (wide ? 2 : 1));
        // Wide text is converted by the selected font's charset; one-byte text passes through
        // unchanged.
        std::string text = wide ? EncodeUtf16ForCharset(bytes, SelectedCharset(playback))
                                : std::string(bytes.begin(), bytes.end());
        // The clip rectangle is used only with ETO_OPAQUE or ETO_CLIPPED set and a non-empty
        // rectangle; e.g. one with Right equal to Left is ignored.
        bool hasClip = (options & (ETO_OPAQUE | ETO_CLIPPED)) && clip.Right > clip.Left &&
                       clip.Bottom > clip.Top;
        playback.Text(p, options, hasClip ? &clip : nullptr, text);
        break;
    }
    case EMR_SMALLTEXTOUT: {
        TPoint p = ReadPoint(in);
        uint32_t chars = in.U32();
        uint32_t options = in.U32();
        in.Skip(12);
        TRect clip;
        // The rectangle is present only without ETO_NO_RECT, and the characters follow right after
        // it at the cursor, not at an offset.
        bool hasClip = !(options & ETO_NO_RECT);
        if (hasClip)
            clip = ReadRect(in);
        bool wide = !(options & ETO_SMALL_CHARS);
        // As with the extended records, a count larger than the record draws nothing.
        if (chars > in.Size())
            break;
        auto bytes = in.Take(size_t{chars} * (wide ? 2 : 1));
        std::string text = wide ? EncodeUtf16ForCharset(bytes, SelectedCharset(playback))
                                : std::string(bytes.begin(), bytes.end());
        playback.Text(p, options, hasClip ? &clip : nullptr, text);
        break;
    }
    default:
        break;
    }
}

} // namespace rpt
