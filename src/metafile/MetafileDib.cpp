/*
 * Decodes the bitmap payloads of metafile records into Dib pixels, top row first. ReadHeader
 * parses either the 12-byte core header or an info header of at least 40 bytes. DecodeMetafileDib
 * rejects unsupported sizes, depths and compressions, reads the colour table with ReadPalette and
 * checks that the bits cover the image before it allocates anything. It then unpacks rows directly
 * or through DecodeRle, while JPEG and PNG payloads go to QImage. DecodePackedMetafileDib splits
 * one block into header and bits at the end of its colour table, and DecodeMetafileBitmap16 reads
 * the older device-dependent layout.
 */
#include "metafile/MetafileDib.h"

#include "metafile/MetafileCursor.h"

#include <QImage>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

namespace rpt {

namespace {

// Values of the info header's compression field: RGB, bitfields and the two run-length codes are
// unpacked here, and JPEG and PNG go through QImage.
constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5;

// Only the header fields that decoding needs. core marks the 12-byte layout, which has no
// compression or colour count, so those two keep their defaults.
struct DibHeader {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = BI_RGB;
    uint32_t colorsUsed = 0;
    bool core = false;
};

std::optional<DibHeader> ReadHeader(std::span<const uint8_t> info) {
    if (info.size() < 4)
        return std::nullopt;
    MetafileCursor in(info);
    DibHeader h;
    h.headerSize = in.U32();
    // The core header holds 16-bit width and height and no compression field.
    if (h.headerSize == 12) {
        if (info.size() < 12)
            return std::nullopt;
        h.core = true;
        h.width = in.U16();
        h.height = in.I16();
        in.Skip(2);
        h.bitCount = in.U16();
        return h;
    }
    // A header of at least 40 bytes that lies wholly inside info keeps every fixed read below in
    // range, since those reads end at byte 36.
    if (h.headerSize < 40 || h.headerSize > info.size())
        return std::nullopt;
    h.width = in.I32();
    h.height = in.I32();
    in.Skip(2);
    h.bitCount = in.U16();
    h.compression = in.U32();
    // Skips the image size and the two resolution fields.
    in.Skip(12);
    h.colorsUsed = in.U32();
    return h;
}

// Position and width of one channel mask, for expanding it to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            bits = std::popcount(m >> shift);
        }
    }
    // Example: mask 0x03E0 gives shift 5 and bits 5, so max is 31. A field of 31 expands to
    // (31*255+15)/31 = 255, and a field of 16 to (16*255+15)/31 = 132.
    uint32_t Expand(uint32_t value) const {
        if (!bits)
            return 0;
        uint32_t v = (value & mask) >> shift;
        // A full 32-bit mask takes the whole range as its maximum, because 1u << 32 is undefined.
        uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        return static_cast<uint32_t>((static_cast<uint64_t>(v) * 255 + max / 2) / max);
    }
};

// Packs alpha 255, red, green and blue into one 32-bit value from the high byte down.
uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Palette indices have no logical palette behind them during playback: they
// show as the grey ramp of their index.
std::vector<uint32_t> ReadPalette(std::span<const uint8_t> info, const DibHeader& h, size_t offset,
                                  uint32_t usage) {
    std::vector<uint32_t> palette;
    // Deeper pixels carry their colours in the bits or masks, so they get an empty table.
    if (h.bitCount > 8)
        return palette;
    size_t count = size_t{1} << h.bitCount;
    // colorsUsed can only shorten the table below what the bit count can index, never lengthen it.
    if (h.colorsUsed && h.colorsUsed < count)
        count = h.colorsUsed;
    // Entry size: two bytes for a palette index, three for the core header's triples, four
    // otherwise.
    size_t entry = usage == DIB_PAL_COLORS ? 2 : (h.core ? 3 : 4);
    palette.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        size_t at = offset + i * entry;
        // A table cut off by the end of info stops early instead of throwing. The padding below
        // then fills the rest with white, or with black first when nothing was read. Either way
        // every index up to 2^bitCount has an entry.
        if (at + entry > info.size())
            break;
        if (usage == DIB_PAL_COLORS) {
            uint32_t index = info[at] | (info[at + 1] << 8);
            // Example: with 16 entries, index 15 becomes 255 and index 5 becomes 5*255/15 = 85.
            uint32_t grey = (index * 255) / (count > 1 ? count - 1 : 1) & 0xFF;
            palette.push_back(Opaque(grey, grey, grey));
        } else {
            // Entries are stored blue, green, red.
            palette.push_back(Opaque(info[at + 2], info[at + 1], info[at]));
        }
    }
    // A short table still gives every index a colour.
    while (palette.size() < (size_t{1} << h.bitCount))
        palette.push_back(palette.empty() ? Opaque(0, 0, 0) : Opaque(255, 255, 255));
    return palette;
}

// Run-length bits decoded to one palette index per pixel, bottom row first.
std::vector<uint8_t> DecodeRle(std::span<const uint8_t> bits, int32_t width, int32_t height,
                               bool four) {
    // Indices start at 0, so pixels that runs skip or never reach take the first palette colour.
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height, 0);
    int32_t x = 0, y = 0;
    size_t i = 0;
    // put drops pixels outside the bitmap but still advances x, so long runs and deltas cannot
    // write out of range.
    auto put = [&](uint8_t index) {
        if (x < width && y < height)
            indices[static_cast<size_t>(y) * width + x] = index;
        ++x;
    };
    // Each step reads a count byte and a value byte. A nonzero count repeats value, with RLE4
    // alternating its high and low nibbles. A zero count makes value an escape code.
    while (i + 1 < bits.size() && y < height) {
        uint8_t count = bits[i], value = bits[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count && x < width; ++k)
                put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            // End of line: go to the start of the next stored row.
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (i + 1 >= bits.size())
                break;
            // Delta: the next two bytes move x to the right and y on to later stored rows.
            x += bits[i];
            y += bits[i + 1];
            i += 2;
        } else {
            // Absolute mode: value literal indices follow, packed two per byte in RLE4. Example:
            // value 5 in RLE4 takes 3 bytes.
            size_t bytes = four ? (value + 1u) / 2 : value;
            if (i + bytes > bits.size())
                break;
            for (int k = 0; k < value && x < width; ++k) {
                uint8_t b = four ? bits[i + k / 2] : bits[i + k];
                put(four ? ((k & 1) ? b & 0x0F : b >> 4) : b);
            }
            // Literal runs are padded to an even byte count, so 3 bytes move i on by 4.
            i += (bytes + 1) & ~size_t{1};
        }
    }
    return indices;
}

std::optional<MetafileBitmap> DecodeEmbeddedImage(std::span<const uint8_t> bits) {
    QImage image =
        QImage::fromData(bits.data(), static_cast<int>(std::min<size_t>(bits.size(), 0x7FFFFFFF)));
    // The pixel cap can be checked only here, once the decoded size is known.
    if (image.isNull() || static_cast<int64_t>(image.width()) * image.height() > kMaxBitmapPixels)
        return std::nullopt;
    // ARGB32 rows are 32-bit pixels laid out as Opaque builds them, so they copy straight across.
    image = image.convertToFormat(QImage::Format_ARGB32);
    Dib dib(image.width(), image.height());
    dib.HasAlpha = image.hasAlphaChannel();
    for (int y = 0; y < image.height(); ++y) {
        auto row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        std::copy(row, row + image.width(), &dib.At(0, y));
    }
    // QImage rows are already top first.
    return MetafileBitmap{std::move(dib), false};
}

} // namespace

std::optional<MetafileBitmap> DecodeMetafileDib(std::span<const uint8_t> info,
                                                std::span<const uint8_t> bits, uint32_t usage,
                                                bool keepAlpha) {
    auto header = ReadHeader(info);
    if (!header)
        return std::nullopt;
    const DibHeader& h = *header;
    if (h.compression == BI_JPEG || h.compression == BI_PNG)
        return DecodeEmbeddedImage(bits);
    // A negative height marks top-first rows. Taking the absolute value in 64 bits keeps the most
    // negative int32 height representable.
    int64_t height = std::abs(static_cast<int64_t>(h.height));
    bool topDown = h.height < 0;
    // Zero or negative widths, empty heights and oversize images are refused before any
    // allocation.
    if (h.width <= 0 || height == 0 || static_cast<int64_t>(h.width) * height > kMaxBitmapPixels)
        return std::nullopt;
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return std::nullopt;
    }
    bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    // Run-length bits must be stored bottom-up and match their depth: RLE8 needs 8 bits and RLE4
    // needs 4.
    if (rle && (topDown || h.bitCount != (h.compression == BI_RLE8 ? 8 : 4)))
        return std::nullopt;
    if (h.compression != BI_RGB && h.compression != BI_BITFIELDS && !rle)
        return std::nullopt;

    // The default masks give 8 bits per channel, and 16-bit pixels default to five bits per
    // channel.
    uint32_t red = 0x00FF0000, green = 0x0000FF00, blue = 0x000000FF;
    if (h.bitCount == 16) {
        red = 0x7C00;
        green = 0x03E0;
        blue = 0x001F;
    }
    size_t paletteOffset = h.headerSize;
    // Bitfield masks follow the first 40 bytes of an info header. A 40-byte header does not count
    // them in its size, so its colour table starts 12 bytes later. Larger headers already include
    // them.
    if (h.compression == BI_BITFIELDS && !h.core) {
        if (info.size() < 52)
            return std::nullopt;
        MetafileCursor masks(info.subspan(40, 12));
        red = masks.U32();
        green = masks.U32();
        blue = masks.U32();
        if (h.headerSize == 40)
            paletteOffset += 12;
    }
    std::vector<uint32_t> palette = ReadPalette(info, h, paletteOffset, usage);
    Channel r(red), g(green), b(blue);

    // The bits must cover the bitmap before its pixels are allocated, so a
    // short record cannot ask for a huge bitmap; run-length bits describe at
    // most 255 pixels for each byte.
    uint64_t stride = (static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32 * 4;
    uint64_t pixels = static_cast<uint64_t>(h.width) * static_cast<uint64_t>(height);
    // Example: width 10 at 24 bits gives a stride of (240+31)/32*4 = 32 bytes. With height 3 the
    // bits need 32*2 + 30 = 94 bytes, because the last row needs no padding.
    if (rle ? pixels > static_cast<uint64_t>(bits.size()) * 255
            : stride * static_cast<uint64_t>(height - 1) +
                      (static_cast<uint64_t>(h.width) * h.bitCount + 7) / 8 >
                  bits.size())
        return std::nullopt;
    Dib dib(h.width, static_cast<int32_t>(height));
    // Maps a stored row to a Dib row counted from the top: unchanged for top-down bits, flipped
    // for bottom-up ones.
    auto rowOf = [&](int64_t stored) {
        return static_cast<int32_t>(topDown ? stored : height - 1 - stored);
    };
    if (rle) {
        auto indices =
            DecodeRle(bits, h.width, static_cast<int32_t>(height), h.compression == BI_RLE4);
        // The modulo keeps any decoded index inside the palette.
        for (int64_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < h.width; ++x)
                dib.At(x, rowOf(y)) =
                    palette[indices[static_cast<size_t>(y) * h.width + x] % palette.size()];
        return MetafileBitmap{std::move(dib), true};
    }
    for (int64_t y = 0; y < height; ++y) {
        // Rows start stride bytes apart, and the size check above keeps each row's used bytes
        // inside bits.
        const uint8_t* row = bits.data() + stride * static_cast<uint64_t>(y);
        uint32_t* out = &dib.At(0, rowOf(y));
        for (int32_t x = 0; x < h.width; ++x) {
            switch (h.bitCount) {
            // 1-bit pixels take the most significant bit first, and 4-bit pixels take the high
            // nibble first.
            case 1:
                out[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                out[x] = palette[(row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F];
                break;
            case 8:
                out[x] = palette[row[x]];
                break;
            // A 16-bit pixel is a little-endian word, split into channels through the masks.
            case 16: {
                uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
                out[x] = Opaque(r.Expand(v), g.Expand(v), b.Expand(v));
                break;
            }
            case 24:
                // 24-bit pixels are stored blue, green, red.
                out[x] = Opaque(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            case 32: {
                const uint8_t* p = row + 4 * static_cast<size_t>(x);
                uint32_t v =
                    p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
                out[x] = Opaque(r.Expand(v), g.Expand(v), b.Expand(v));
                // Opaque forced alpha to 255, so keepAlpha writes the fourth byte back over it.
                if (keepAlpha)
                    out[x] = (out[x] & 0x00FFFFFF) | (static_cast<uint32_t>(p[3]) << 24);
                break;
            }
            }
        }
    }
    // BottomUp reports how the rows were stored, even though the Dib rows are already top first.
    return MetafileBitmap{std::move(dib), !topDown};
}

std::optional<MetafileBitmap> DecodePackedMetafileDib(std::span<const uint8_t> packed,
                                                      uint32_t usage) {
    auto header = ReadHeader(packed);
    if (!header)
        return std::nullopt;
    const DibHeader& h = *header;
    // The bits start after the header, any masks stored outside a 40-byte header, and a colour
    // table sized as ReadPalette reads it.
    size_t offset = h.headerSize;
    if (h.compression == BI_BITFIELDS && h.headerSize == 40)
        offset += 12;
    if (h.bitCount <= 8) {
        size_t count = size_t{1} << h.bitCount;
        if (h.colorsUsed && h.colorsUsed < count)
            count = h.colorsUsed;
        offset += count * (usage == DIB_PAL_COLORS ? 2 : (h.core ? 3 : 4));
    } else if (h.colorsUsed && h.colorsUsed <= 256 && !h.core) {
        offset += h.colorsUsed * 4;
    }
    if (offset > packed.size())
        return std::nullopt;
    // keepAlpha is false, so packed 32-bit pixels come out opaque.
    return DecodeMetafileDib(packed.first(offset), packed.subspan(offset), usage, false);
}

std::optional<MetafileBitmap> DecodeMetafileBitmap16(std::span<const uint8_t> bitmap) {
    if (bitmap.size() < 10)
        return std::nullopt;
    MetafileCursor in(bitmap);
    // Skips the leading 16-bit field. Width, height, bytes per row, planes and bits per pixel
    // follow.
    in.Skip(2);
    int32_t width = in.I16(), height = in.I16(), stride = in.I16();
    uint8_t planes = in.U8(), bitCount = in.U8();
    // The stride must hold a full row, and all rows must fit after the 10-byte head. Example:
    // width 9 at 1 bit needs a stride of at least 2.
    if (width <= 0 || height <= 0 || planes != 1 ||
        (bitCount != 1 && bitCount != 24 && bitCount != 32) ||
        stride < (width * bitCount + 7) / 8 ||
        static_cast<uint64_t>(stride) * height > in.Remaining())
        return std::nullopt;
    auto bits = in.Take(static_cast<size_t>(stride) * height);
    Dib dib(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = bits.data() + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            if (bitCount == 1) {
                dib.At(x, y) =
                    (row[x / 8] >> (7 - x % 8)) & 1 ? Opaque(255, 255, 255) : Opaque(0, 0, 0);
            } else {
                // 24- and 32-bit pixels are blue, green, red, and the fourth byte of 32-bit pixels
                // is unused.
                const uint8_t* p = row + static_cast<size_t>(x) * (bitCount / 8);
                dib.At(x, y) = Opaque(p[2], p[1], p[0]);
            }
        }
    }
    return MetafileBitmap{std::move(dib), false};
}

} // namespace rpt
