/*
 * Checks a whole metafile once at load and fills the Info that playback relies on.
 * ReadMetafileInfo picks the enhanced reader when the first 32-bit value is the header record
 * type, and otherwise the 16-bit reader, which also accepts a placeable header in front. Both
 * readers walk every record, checking its size against the bytes left and the record count against
 * kMaxMetafileRecords, and throw EInvalidGraphic through Invalid on any failure. Along the way
 * they derive the picture's frame and its size in millimetres.
 */
#include "metafile/MetafileInfo.h"

#include "metafile/MetafileCursor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace rpt {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kWmfHeaderSize = 18;
constexpr uint32_t kEmfSignature = 0x464D4520;
constexpr size_t kEmfMinimumHeader = 88;
constexpr uint32_t EMR_HEADER = 1, EMR_EOF = 14;
// Writers often count their objects wrong in the header; a table this large
// still costs nothing until records fill it.
constexpr uint32_t kMinObjectCapacity = 1024;
constexpr uint16_t META_EOF = 0x0000, META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C;
constexpr uint16_t META_MOVETO = 0x0214, META_LINETO = 0x0213, META_RECTANGLE = 0x041B,
                   META_ELLIPSE = 0x0418, META_POLYGON = 0x0324, META_POLYLINE = 0x0325;

[[noreturn]] void Invalid(const char* why) {
    throw EInvalidGraphic(std::string("Invalid metafile: ") + why);
}

// The extent of what a picture without a window draws, from its plainest records.
struct Bounds {
    // Starting with left at the largest double and right at the lowest lets the first Add set all
    // four edges. Valid needs a nonzero width and height, so a lone point or a straight horizontal
    // or vertical line is rejected.
    double left = std::numeric_limits<double>::max(), top = left;
    double right = std::numeric_limits<double>::lowest(), bottom = right;
    void Add(double x, double y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    bool Valid() const { return right > left && bottom > top; }
};

// params is a copy, so reading here leaves the caller's cursor alone. Points are stored y before
// x, and rectangles as bottom, right, top, left, hence the order the pairs unpack in.
void AddWmfRecordBounds(uint16_t function, MetafileCursor params, Bounds& bounds) {
    auto pair = [&] {
        int16_t a = params.I16();
        int16_t b = params.I16();
        return std::pair{a, b};
    };
    switch (function) {
    case META_MOVETO:
    case META_LINETO: {
        if (params.Remaining() < 4)
            return;
        auto [y, x] = pair();
        bounds.Add(x, y);
        break;
    }
    case META_RECTANGLE:
    case META_ELLIPSE: {
        if (params.Remaining() < 8)
            return;
        auto [b, r] = pair();
        auto [t, l] = pair();
        bounds.Add(l, t);
        bounds.Add(r, b);
        break;
    }
    case META_POLYGON:
    case META_POLYLINE: {
        // The point count is clamped to the pairs actually present, so an overlarge count cannot
        // throw.
        size_t count = std::min<size_t>(params.U16(), params.Remaining() / 4);
        for (size_t i = 0; i < count; ++i) {
            auto [x, y] = pair();
            bounds.Add(x, y);
        }
        break;
    }
    default:
        break;
    }
}

TMetafile::Info ReadWmf(std::span<const uint8_t> bytes) {
    TMetafile::Info info;
    MetafileCursor in(bytes);
    std::optional<TMetafile::Info> placeable;
    // A separate cursor tests the key, so in stays at the start until the header is confirmed.
    if (bytes.size() >= 4 && MetafileCursor(bytes).U32() == kPlaceableKey) {
        if (bytes.size() < kPlaceableSize)
            Invalid("the placeable header is truncated");
        // Skips the key and the next 16-bit field; the later skip passes the last six bytes of the
        // 22-byte header.
        in.Skip(6);
        int16_t left = in.I16(), top = in.I16(), right = in.I16(), bottom = in.I16();
        uint16_t inch = in.U16();
        in.Skip(6);
        // Example: with 1440 units per inch, a box 2880 units wide is 2880*25.4/1440 = 50.8 mm.
        if (inch == 0)
            inch = 1440;
        info.FrameLeft = left;
        info.FrameTop = top;
        info.FrameRight = right;
        info.FrameBottom = bottom;
        info.WidthMm = std::fabs(static_cast<double>(right) - left) * 25.4 / inch;
        info.HeightMm = std::fabs(static_cast<double>(bottom) - top) * 25.4 / inch;
        // Once placeable is set, the walk below only validates records and reads the window.
        placeable = info;
    }
    if (in.Remaining() < kWmfHeaderSize)
        Invalid("the header is truncated");
    uint16_t type = in.U16();
    uint16_t headerWords = in.U16();
    // Skips the version and file size; the later skip passes the largest-record size and the last
    // field.
    in.Skip(2 + 4);
    uint16_t objects = in.U16();
    in.Skip(4 + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        Invalid("not a Windows metafile");
    // The object table takes the header's count, but no fewer than kMinObjectCapacity slots.
    info.ObjectCapacity = std::max<uint32_t>(objects, kMinObjectCapacity);
    // Records start after the 18-byte header, which comes after the placeable header when there is
    // one.
    info.FirstRecord = in.Position();

    std::optional<std::pair<int16_t, int16_t>> windowOrg, windowExt;
    Bounds bounds;
    // A record is a 32-bit size in 16-bit words and a 16-bit function, then its parameters. The
    // walk ends at META_EOF or when fewer than 6 bytes are left.
    for (size_t records = 0; in.Remaining() >= 6; ++records) {
        if (records >= kMaxMetafileRecords)
            Invalid("too many records");
        size_t start = in.Position();
        uint32_t words = in.U32();
        uint16_t function = in.U16();
        if (function == META_EOF)
            break;
        // words includes the 6-byte head, so it is at least 3. Bounding it by Remaining()/2 + 3
        // avoids multiplying an untrusted value. Example: 10 bytes left allow up to 8 words, a
        // 16-byte record.
        if (words < 3 || words > in.Remaining() / 2 + 3)
            Invalid("a record runs past the end of the file");
        // params spans only this record's parameters, so the bounds helpers cannot read into the
        // next record.
        MetafileCursor params(in.Slice(in.Position(), size_t{words} * 2 - 6));
        in.Seek(start + size_t{words} * 2);
        if (params.Remaining() >= 4 &&
            (function == META_SETWINDOWORG || function == META_SETWINDOWEXT)) {
            int16_t y = params.I16(), x = params.I16();
            auto& slot = function == META_SETWINDOWORG ? windowOrg : windowExt;
            // Only the first origin and the first extent are kept.
            if (!slot)
                slot = std::pair{x, y};
        } else if (!placeable && params.Remaining() >= 2) {
            AddWmfRecordBounds(function, params, bounds);
        }
    }
    if (placeable)
        return info;
    // Without a placeable header the window the records set up is the picture;
    // without one either, whatever the simple records draw; its logical units
    // count as pixels at 96 per inch.
    if (windowExt && windowExt->first != 0 && windowExt->second != 0) {
        // Example: origin (0,0) and extent (960,480) give a frame of 960 by 480 units, which at 96
        // per inch is 254 by 127 mm.
        double x0 = windowOrg ? windowOrg->first : 0, y0 = windowOrg ? windowOrg->second : 0;
        info.FrameLeft = x0;
        info.FrameTop = y0;
        info.FrameRight = x0 + windowExt->first;
        info.FrameBottom = y0 + windowExt->second;
    } else if (bounds.Valid()) {
        info.FrameLeft = bounds.left;
        info.FrameTop = bounds.top;
        info.FrameRight = bounds.right;
        info.FrameBottom = bounds.bottom;
    } else {
        // With neither a window nor a drawn extent, the picture counts as one inch square.
        info.FrameRight = info.FrameBottom = 96;
    }
    // fabs turns a negative extent into a positive size.
    info.WidthMm = std::fabs(info.FrameRight - info.FrameLeft) * 25.4 / 96;
    info.HeightMm = std::fabs(info.FrameBottom - info.FrameTop) * 25.4 / 96;
    return info;
}

TMetafile::Info ReadEmf(std::span<const uint8_t> bytes) {
    TMetafile::Info info;
    info.Enhanced = true;
    MetafileCursor in(bytes);
    // Skips the record type, which ReadMetafileInfo has already matched.
    in.Skip(4);
    uint32_t headerSize = in.U32();
    // The header must hold the fixed 88 bytes, fit in the file and keep 4-byte alignment. This
    // also keeps every read below inside the header.
    if (headerSize < kEmfMinimumHeader || headerSize > bytes.size() || headerSize % 4)
        Invalid("the enhanced header is truncated");
    int32_t bounds[4], frame[4];
    for (int32_t& v : bounds)
        v = in.I32();
    for (int32_t& v : frame)
        v = in.I32();
    if (in.U32() != kEmfSignature)
        Invalid("not an enhanced metafile");
    // Skips the version, the byte count and the record count.
    in.Skip(12);
    info.ObjectCapacity = std::max<uint32_t>(in.U16(), kMinObjectCapacity);
    // Skips the reserved field and the description and palette fields.
    in.Skip(2 + 12);
    int32_t deviceX = in.I32(), deviceY = in.I32(), mmX = in.I32(), mmY = in.I32();
    // The reference device's pixels per millimetre come from its size in pixels over its size in
    // millimetres. They stay at 96 per inch when any of those values is not positive.
    if (deviceX > 0 && deviceY > 0 && mmX > 0 && mmY > 0) {
        info.PixelsPerMmX = static_cast<double>(deviceX) / mmX;
        info.PixelsPerMmY = static_cast<double>(deviceY) / mmY;
    }
    // The frame is in hundredths of a millimetre. Example: 0,0 to 21000,29700 gives 210 by 297 mm,
    // and at 96 per inch a right edge of 210*96/25.4 ≈ 793.7 pixels.
    double widthMm = (static_cast<double>(frame[2]) - frame[0]) / 100;
    double heightMm = (static_cast<double>(frame[3]) - frame[1]) / 100;
    if (widthMm > 0 && heightMm > 0) {
        info.FrameLeft = frame[0] / 100.0 * info.PixelsPerMmX;
        info.FrameTop = frame[1] / 100.0 * info.PixelsPerMmY;
        info.FrameRight = frame[2] / 100.0 * info.PixelsPerMmX;
        info.FrameBottom = frame[3] / 100.0 * info.PixelsPerMmY;
    } else {
        // No usable frame: the bounds, inclusive device pixels, stand in.
        info.FrameLeft = bounds[0];
        info.FrameTop = bounds[1];
        // Bounds are inclusive, so one is added: bounds 0 to 99 give 100 pixels.
        info.FrameRight = static_cast<double>(bounds[2]) + 1;
        info.FrameBottom = static_cast<double>(bounds[3]) + 1;
        widthMm = (info.FrameRight - info.FrameLeft) / info.PixelsPerMmX;
        heightMm = (info.FrameBottom - info.FrameTop) / info.PixelsPerMmY;
    }
    // Reversed bounds would give a negative size, which is clamped to zero.
    info.WidthMm = std::max(0.0, widthMm);
    info.HeightMm = std::max(0.0, heightMm);
    info.FirstRecord = headerSize;

    in.Seek(headerSize);
    for (size_t records = 0; in.Remaining() >= 8; ++records) {
        if (records >= kMaxMetafileRecords)
            Invalid("too many records");
        size_t start = in.Position();
        uint32_t type = in.U32();
        uint32_t size = in.U32();
        // size includes the 8-byte type and size fields. Comparing size - 8 with what is left
        // avoids computing start + size unchecked.
        if (size < 8 || size - 8 > in.Remaining())
            Invalid("a record runs past the end of the file");
        in.Seek(start + size);
        if (type == EMR_EOF)
            break;
    }
    return info;
}

} // namespace

TMetafile::Info ReadMetafileInfo(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 8 && MetafileCursor(bytes).U32() == EMR_HEADER)
        return ReadEmf(bytes);
    // Anything not starting with the enhanced header record must at least hold the 18-byte 16-bit
    // header.
    if (bytes.size() < kWmfHeaderSize)
        Invalid("the file is too short");
    return ReadWmf(bytes);
}

} // namespace rpt
