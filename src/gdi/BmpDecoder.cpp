/*
 * Decodes BMP files and headerless DIBs into 32-bit Dibs. Reader makes every little-endian read
 * bounds-checked, and any overrun throws EInvalidGraphic. Decode parses a 12-byte core header or a
 * 40-byte-and-larger info header, then the colour masks and palette. It then reads either
 * RLE-compressed or plain padded rows and records where the pixel data ended. DecodeBmpFile checks
 * the file header and takes the pixel offset from it, while DecodeDib starts at the header and may
 * override the row count.
 */
#include "gdi/BmpDecoder.h"

#include "gdi/Graphics.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace rpt {

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

[[noreturn]] void Invalid() {
    throw EInvalidGraphic("Bitmap image is not valid");
}

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t Size() const { return bytes_.size(); }
    void Need(size_t offset, size_t count) const {
        // Comparing count with the bytes left after offset, rather than adding offset to count,
        // keeps a huge count from wrapping around.
        if (offset > bytes_.size() || count > bytes_.size() - offset)
            Invalid();
    }
    uint8_t U8(size_t offset) const {
        Need(offset, 1);
        return bytes_[offset];
    }
    uint16_t U16(size_t offset) const {
        Need(offset, 2);
        return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
    }
    uint32_t U32(size_t offset) const {
        Need(offset, 4);
        return static_cast<uint32_t>(bytes_[offset]) |
               (static_cast<uint32_t>(bytes_[offset + 1]) << 8) |
               (static_cast<uint32_t>(bytes_[offset + 2]) << 16) |
               (static_cast<uint32_t>(bytes_[offset + 3]) << 24);
    }
    int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }

private:
    std::span<const uint8_t> bytes_;
};

// One colour channel from a bit mask, widened to eight bits.
struct Channel {
    uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;
    // Shift is the mask's lowest set bit, and Bits counts its set bits above that. A channel wider
    // than 8 bits keeps its top 8. For example, mask 0x7C00 gives shift 10 and 5 bits.
    explicit Channel(uint32_t mask) : Mask(mask) {
        if (mask) {
            Shift = std::countr_zero(mask);
            Bits = std::popcount(mask >> Shift);
            if (Bits > 8) {
                Shift += Bits - 8;
                Bits = 8;
            }
        }
    }
    uint32_t Value(uint32_t pixel) const {
        if (!Bits)
            return 0;
        uint32_t maximum = (1u << Bits) - 1;
        uint32_t v = (pixel >> Shift) & maximum;
        // This scales to 0..255 with rounding. A 5-bit 31 gives (7905+15)/31 = 255, and 16 gives
        // 4095/31 = 132.
        return (v * 255 + maximum / 2) / maximum;
    }
};

// pixelsAt 0 means the pixels follow the palette. A positive rowsOverride replaces the header's
// row count.
DecodedBitmap Decode(Reader in, size_t header, size_t pixelsAt, int32_t rowsOverride) {
    uint32_t headerSize = in.U32(header);
    int64_t width, height;
    unsigned planes, bits;
    uint32_t compression = BI_RGB, colorsUsed = 0;
    size_t paletteEntry = 4;
    if (headerSize == 12) {
        width = in.U16(header + 4);
        height = static_cast<int16_t>(in.U16(header + 6));
        planes = in.U16(header + 8);
        bits = in.U16(header + 10);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= 124 + 1024) {
        width = in.I32(header + 4);
        height = in.I32(header + 8);
        planes = in.U16(header + 12);
        bits = in.U16(header + 14);
        compression = in.U32(header + 16);
        colorsUsed = in.U32(header + 32);
    } else {
        Invalid();
    }
    if (rowsOverride > 0)
        height = height < 0 ? -static_cast<int64_t>(rowsOverride) : rowsOverride;
    bool topDown = height < 0;
    height = height < 0 ? -height : height;
    // width and height are 64-bit here, so their product cannot overflow before the size limit is
    // checked.
    if (planes != 1 || width <= 0 || height <= 0 || width * height > kMaxBitmapPixels)
        Invalid();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        Invalid();
    // Invalid cases are: a compression that does not match the bit depth, an unknown compression,
    // or RLE data stored top-down.
    if ((compression == BI_RLE8 && bits != 8) || (compression == BI_RLE4 && bits != 4) ||
        ((compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) && bits != 16 &&
         bits != 32) ||
        (compression != BI_RGB && compression != BI_RLE8 && compression != BI_RLE4 &&
         compression != BI_BITFIELDS && compression != BI_ALPHABITFIELDS) ||
        ((compression == BI_RLE8 || compression == BI_RLE4) && topDown))
        Invalid();

    size_t cursor = header + headerSize;
    // The default masks are 5-5-5 for 16 bits and 8-8-8 for 24 and 32 bits.
    uint32_t red = 0x7C00, green = 0x03E0, blue = 0x001F;
    if (bits == 24 || bits == 32) {
        red = 0xFF0000;
        green = 0x00FF00;
        blue = 0x0000FF;
    }
    if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
        // The masks follow a plain info header and sit inside the larger ones.
        size_t masks = header + 40;
        red = in.U32(masks);
        green = in.U32(masks + 4);
        blue = in.U32(masks + 8);
        // With a 40-byte header, the masks come after it, so the palette or pixels start 12 or 16
        // bytes later.
        if (headerSize == 40)
            cursor += compression == BI_ALPHABITFIELDS ? 16 : 12;
    }

    std::vector<uint32_t> palette;
    if (bits <= 8) {
        // colorsUsed 0 means the full 2^bits entries. Larger values are capped, so at 8 bits a
        // colorsUsed of 300 reads 256 entries.
        size_t count =
            colorsUsed == 0 ? (size_t{1} << bits) : std::min<size_t>(colorsUsed, size_t{1} << bits);
        in.Need(cursor, count * paletteEntry);
        palette.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            size_t at = cursor + i * paletteEntry;
            palette.push_back(0xFF000000u | (uint32_t{in.U8(at + 2)} << 16) |
                              (uint32_t{in.U8(at + 1)} << 8) | in.U8(at));
        }
        // The skip still covers every declared entry, up to 65536, so in that example 300 entries
        // are passed over.
        cursor += (colorsUsed > count && headerSize != 12 ? std::min<size_t>(colorsUsed, 1u << 16)
                                                          : count) *
                  paletteEntry;
    }
    // An offset of 0 or one past the data falls back to the end of the palette.
    if (pixelsAt == 0 || pixelsAt >= in.Size())
        pixelsAt = cursor;

    auto colour = [&palette](uint32_t index) {
        // An index beyond the palette gives opaque black.
        return index < palette.size() ? palette[index] : 0xFF000000u;
    };
    const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    DecodedBitmap result;
    result.BitsPerPixel = static_cast<int>(bits);

    if (compression == BI_RLE8 || compression == BI_RLE4) {
        // The fill is palette entry 0, so pixels skipped by a delta or an early end keep that
        // colour.
        result.Pixels = Dib(w, h, colour(0));
        size_t at = pixelsAt;
        int64_t x = 0, y = 0; // y counts rows from the bottom
        auto put = [&](uint32_t index) {
            // Pixels past the row or past the last row are dropped rather than wrapped, but x
            // still advances.
            if (x < w && y < h)
                result.Pixels.At(static_cast<int32_t>(x), static_cast<int32_t>(h - 1 - y)) =
                    colour(index);
            ++x;
        };
        // Decoding stops at the end-of-bitmap escape, when every row is filled, or when fewer than
        // two bytes remain.
        while (at + 1 < in.Size() && y < h) {
            uint8_t count = in.U8(at), value = in.U8(at + 1);
            at += 2;
            if (count > 0) {
                for (unsigned i = 0; i < count; ++i)
                    put(compression == BI_RLE8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
            } else if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                // A delta moves right and up by the next two bytes. Reading past the end throws.
                x += in.U8(at);
                y += in.U8(at + 1);
                at += 2;
            } else {
                size_t bytes = compression == BI_RLE8 ? value : (value + 1u) / 2;
                in.Need(at, bytes);
                for (unsigned i = 0; i < value; ++i) {
                    uint8_t b = in.U8(at + (compression == BI_RLE8 ? i : i / 2));
                    put(compression == BI_RLE8 ? b : (i % 2 == 0 ? b >> 4 : b & 0x0F));
                }
                // Absolute runs are padded to an even byte count. For example, RLE4 with value 5
                // takes 3 bytes and advances 4.
                at += (bytes + 1) & ~size_t{1};
            }
        }
        result.End = std::min(at, in.Size());
    } else {
        // Rows are padded to 4 bytes. For example, width 3 at 24 bits is 72 bits, which gives 3
        // words, or 12 bytes.
        size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
        size_t need = stride * static_cast<size_t>(height);
        in.Need(pixelsAt, need);
        result.Pixels = Dib(w, h, 0xFF000000u);
        Channel r(red), g(green), b(blue);
        for (int32_t row = 0; row < h; ++row) {
            size_t line = pixelsAt + static_cast<size_t>(row) * stride;
            // Rows are stored bottom-up unless the height was negative.
            int32_t target = topDown ? row : h - 1 - row;
            uint32_t* out = &result.Pixels.Pixels[static_cast<size_t>(target) * w];
            for (int32_t x = 0; x < w; ++x) {
                uint32_t value;
                switch (bits) {
                case 1:
                    // The leftmost pixel is the most significant bit.
                    value = colour((in.U8(line + x / 8) >> (7 - x % 8)) & 1);
                    break;
                case 4:
                    value = colour((in.U8(line + x / 2) >> (x % 2 ? 0 : 4)) & 0x0F);
                    break;
                case 8:
                    value = colour(in.U8(line + x));
                    break;
                case 24:
                    // Bytes are stored in blue, green, red order.
                    value = 0xFF000000u | (uint32_t{in.U8(line + x * 3 + 2)} << 16) |
                            (uint32_t{in.U8(line + x * 3 + 1)} << 8) | in.U8(line + x * 3);
                    break;
                default: {
                    uint32_t raw = bits == 16 ? in.U16(line + x * 2) : in.U32(line + x * 4);
                    value = 0xFF000000u | (r.Value(raw) << 16) | (g.Value(raw) << 8) | b.Value(raw);
                    // Plain 32-bit data keeps its top byte as alpha, while masked data stays
                    // opaque.
                    if (bits == 32 && compression == BI_RGB)
                        value = (value & 0x00FFFFFFu) | (raw & 0xFF000000u);
                    break;
                }
                }
                out[x] = value;
            }
        }
        result.End = pixelsAt + need;
    }
    // The image is marked monochrome only for a two-entry palette whose colours are pure black or
    // white, ignoring alpha.
    if (bits == 1 && palette.size() == 2) {
        auto plain = [](uint32_t c) {
            return (c & 0xFFFFFFu) == 0 || (c & 0xFFFFFFu) == 0xFFFFFFu;
        };
        result.Monochrome = plain(palette[0]) && plain(palette[1]);
    }
    return result;
}

} // namespace

DecodedBitmap DecodeBmpFile(std::span<const uint8_t> bytes) {
    Reader in(bytes);
    // At least the 14-byte file header and the 4-byte header size must be present.
    if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M')
        Invalid();
    // The pixel data offset is at byte 10 of the file header.
    DecodedBitmap result = Decode(in, 14, in.U32(10), 0);
    // Pixels of 32-bit bitmaps keep their fourth byte for icons only.
    for (uint32_t& pixel : result.Pixels.Pixels)
        pixel |= 0xFF000000u;
    return result;
}

DecodedBitmap DecodeDib(std::span<const uint8_t> bytes, int32_t rows) {
    // Unlike DecodeBmpFile, this keeps the fourth byte of 32-bit pixels.
    return Decode(Reader(bytes), 0, 0, rows);
}

} // namespace rpt
