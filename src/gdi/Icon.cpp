/*
 * Decodes an icon file into the icon's Dib. LoadFromStream reads the directory and picks one
 * entry. It then hands that entry's bytes to DecodePng when they start with the PNG signature, or
 * otherwise to DecodeIconBitmap, which decodes a headerless DIB through DecodeDib and applies the
 * 1-bit AND mask. Both decoders return pixels with HasAlpha set, and Draw passes them to the
 * context's DrawIcon. Malformed input ends in EInvalidGraphic through InvalidIcon, thrown before
 * dib_ is assigned, so a failed load keeps the previous image.
 */
#include "base/Rounding.h"
#include "gdi/BmpDecoder.h"
#include "gdi/Graphics.h"

#include <QImage>

#include <algorithm>

namespace rpt {

namespace {

[[noreturn]] void InvalidIcon() {
    throw EInvalidGraphic("Icon image is not valid");
}

// Little-endian reads, as the icon directory stores its fields; callers check beforehand that
// every byte read lies inside the vector.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// PNG header fields are big-endian; offsets 16 and 20 hold the IHDR width and height, after the
// 8-byte signature and the chunk's length and type.
uint32_t U32BigEndian(const uint8_t* b) {
    return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
           (static_cast<uint32_t>(b[2]) << 8) | b[3];
}

Dib DecodePng(std::span<const uint8_t> image) {
    // The size in the header is checked before the decoder allocates anything.
    if (image.size() < 24)
        InvalidIcon();
    uint32_t width = U32BigEndian(image.data() + 16), height = U32BigEndian(image.data() + 20);
    // Unsigned 64-bit: the product of two 32-bit sizes always fits.
    if (width == 0 || height == 0 ||
        static_cast<uint64_t>(width) * height > static_cast<uint64_t>(kMaxBitmapPixels))
        InvalidIcon();
    QImage decoded = QImage::fromData(image.data(), static_cast<int>(image.size()), "PNG");
    if (decoded.isNull())
        InvalidIcon();
    decoded = decoded.convertToFormat(QImage::Format_ARGB32);
    Dib dib(decoded.width(), decoded.height(), 0);
    dib.HasAlpha = true;
    for (int y = 0; y < dib.Height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(decoded.constScanLine(y));
        std::copy_n(row, dib.Width, &dib.Pixels[static_cast<size_t>(y) * dib.Width]);
    }
    return dib;
}

Dib DecodeIconBitmap(std::span<const uint8_t> image, int32_t height) {
    if (image.size() < 16)
        InvalidIcon();
    int32_t claimed = static_cast<int32_t>(image[8] | (image[9] << 8) | (image[10] << 16) |
                                           (static_cast<uint32_t>(image[11]) << 24));
    // The header counts the colour rows and the mask rows together.
    int32_t rows = height > 0 ? height : std::max(claimed / 2, 1);
    DecodedBitmap colour;
    try {
        colour = DecodeDib(image, rows);
    } catch (const EInvalidGraphic&) {
        InvalidIcon();
    }
    Dib dib = std::move(colour.Pixels);
    dib.HasAlpha = true;
    bool alpha = false;
    // Only a 32-bit image can carry alpha, and one whose alpha bytes are all zero is treated as
    // having none, so the mask decides its transparency.
    if (colour.BitsPerPixel == 32)
        alpha = std::any_of(dib.Pixels.begin(), dib.Pixels.end(),
                            [](uint32_t p) { return (p >> 24) != 0; });
    if (!alpha) {
        for (uint32_t& pixel : dib.Pixels)
            pixel |= 0xFF000000u;
        // Mask rows hold 1 bit per pixel, padded to 4 bytes: a 40-pixel-wide icon takes (40 + 31)
        // / 32 * 4 = 8 bytes per row.
        size_t stride = ((static_cast<size_t>(dib.Width) + 31) / 32) * 4;
        size_t at = colour.End;
        // A missing mask leaves the icon opaque.
        if (at <= image.size() && stride * static_cast<size_t>(dib.Height) <= image.size() - at) {
            for (int32_t row = 0; row < dib.Height; ++row) {
                const uint8_t* line = image.data() + at + static_cast<size_t>(row) * stride;
                // Mask rows run bottom-up, so the first row read is the image's last; a set bit
                // makes that pixel fully transparent.
                int32_t y = dib.Height - 1 - row;
                for (int32_t x = 0; x < dib.Width; ++x)
                    if ((line[x / 8] >> (7 - x % 8)) & 1)
                        dib.At(x, y) = 0;
            }
        }
    }
    return dib;
}

} // namespace

void TIcon::LoadFromStream(TStream& stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Remaining()));
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // The header must read reserved 0, then type 1 or 2, then the entry count; all entries must
    // fit inside the bytes read.
    if (bytes.size() < 6 || U16(bytes, 0) != 0 || (U16(bytes, 2) != 1 && U16(bytes, 2) != 2))
        InvalidIcon();
    size_t count = U16(bytes, 4);
    if (count == 0 || 6 + count * 16 > bytes.size())
        InvalidIcon();
    // The largest image, the deepest colours among equals.
    size_t best = 0;
    int64_t bestArea = -1;
    unsigned bestBits = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t entry = 6 + i * 16;
        // A size byte of 0 stands for 256.
        int64_t w = bytes[entry] ? bytes[entry] : 256,
                h = bytes[entry + 1] ? bytes[entry + 1] : 256;
        unsigned bits = U16(bytes, entry + 6);
        // For example, 48 x 48 at 8 bits (2304) beats 32 x 32 at 32 bits (1024), and of two 48 x
        // 48 entries the deeper one wins; on a full tie the earlier entry stays.
        if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
            best = i;
            bestArea = w * h;
            bestBits = bits;
        }
    }
    size_t entry = 6 + best * 16;
    uint32_t size = U32(bytes, entry + 8), offset = U32(bytes, entry + 12);
    // Comparing size with bytes.size() - offset, after offset is checked, keeps offset + size from
    // overflowing.
    if (offset > bytes.size() || size > bytes.size() - offset || size == 0)
        InvalidIcon();
    std::span<const uint8_t> image(bytes.data() + offset, size);
    static const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    if (size >= 4 && std::equal(png, png + 4, image.begin()))
        dib_ = DecodePng(image);
    else
        dib_ = DecodeIconBitmap(image, bytes[entry + 1] ? bytes[entry + 1] : 0);
}

TSize TIcon::SizeOnDevice(int32_t pixelsPerInchX, int32_t pixelsPerInchY) const {
    // A device that does not tell its resolution is taken for a screen.
    double perInchX = pixelsPerInchX > 0 ? pixelsPerInchX : 96,
           perInchY = pixelsPerInchY > 0 ? pixelsPerInchY : 96;
    // For example, a 32-pixel icon on a 600 dpi printer becomes 32 * 600 / 96 = 200 device pixels.
    return {Round(dib_.Width * perInchX / 96), Round(dib_.Height * perInchY / 96)};
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect) const {
    if (Empty())
        return;
    canvas.Handle().DrawIcon(rect, dib_);
}

} // namespace rpt
