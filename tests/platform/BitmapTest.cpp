/*
 * Tests TBitmap: decoding BMP streams of every bit depth and both run-length forms, refusing
 * malformed headers, size limits, and how the canvas, SharedPixels, MutablePixels, Blank and
 * Discard share or separate pixel buffers. Bmp writes a minimal file and info header around given
 * palette and pixel bytes, Load decodes bytes through a memory stream, and Picture gives the
 * checkerboard colours fixture::BmpFile paints. Pixels read back as opaque 0xAARRGGBB values, so
 * red given as 0x000000FF reads as 0xFFFF0000.
 */
#include "gdi/Graphics.h"
#include "gdi/RasterDeviceContext.h"
#include "gdi/RecordingDeviceContext.h"

#include "fixture/BmpFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace rpt {
namespace {

// Writes v little-endian at offset at; b must already hold four bytes there.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP file header and info header for the given pixel bytes and palette.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                         const std::vector<uint32_t>& palette, const std::vector<uint8_t>& data) {
    // The first 54 bytes are the 14-byte file header and the 40-byte info header; the palette
    // follows, and the pixel bytes are appended last.
    std::vector<uint8_t> b(54 + palette.size() * 4);
    b[0] = 'B';
    b[1] = 'M';
    // Offset 10 is where pixel data starts, right after the palette; 14 holds the info header
    // size, 18 and 22 width and height, 26 the plane count, 28 bits per pixel, 30 compression and
    // 46 the palette entry count.
    Put32(b, 10, static_cast<uint32_t>(b.size()));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    Put32(b, 22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<uint8_t>(bits);
    Put32(b, 30, compression);
    Put32(b, 46, static_cast<uint32_t>(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i)
        Put32(b, 54 + i * 4, palette[i]);
    // The file size at offset 2 counts the pixel bytes appended next.
    Put32(b, 2, static_cast<uint32_t>(b.size() + data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::unique_ptr<TBitmap> Load(const std::vector<uint8_t>& bytes) {
    TMemoryStream stream(bytes);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromStream(stream);
    return bitmap;
}

// Colour (0x00BBGGRR) of pixel x, y in the fixture's pictures.
uint32_t Picture(int32_t x, int32_t y) {
    // Alternates red and blue by the parity of x + y.
    return (x + y) % 2 ? 0x000000FFu : 0x00FF0000u;
}

TEST(Bitmap, DecodesEveryBitDepthTopRowFirst) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        auto loaded = Load(fixture::BmpFile(5, 3, bits, Picture));
        const TBitmap& bitmap = *loaded;
        ASSERT_EQ(bitmap.Width(), 5) << bits;
        ASSERT_EQ(bitmap.Height(), 3) << bits;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // Whatever the depth, rows come back top row first, so y is the picture's own row.
                uint32_t expected = (x + y) % 2 ? 0xFFFF0000u : 0xFF0000FFu;
                EXPECT_EQ(bitmap.Pixels().At(x, y), expected)
                    << bits << " bits at " << x << "," << y;
            }
    }
}

TEST(Bitmap, DecodesRunLengthBitmapsBottomUp) {
    const std::vector<uint32_t> palette = {0x000000, 0xFFFFFF, 0xFF0000};
    // Bottom row: two of colour 2, an absolute run of 1 2 1, end of line;
    // top row: a delta of one pixel, one of colour 1, end of bitmap.
    std::vector<uint8_t> rle8 = {2, 2, 0, 3, 1, 2, 1, 0, 0, 0, 0, 2, 1, 0, 1, 1, 0, 1};
    // Compression 1 is 8-bit run-length, stored bottom-up, so the first decoded row lands at y =
    // 1; pixel 0 of the top row is skipped by the delta and reads black.
    auto eight = Load(Bmp(5, 2, 8, 1, palette, rle8));
    const Dib& p = eight->Pixels();
    EXPECT_EQ(p.At(0, 1), 0xFFFF0000u);
    EXPECT_EQ(p.At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(p.At(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(p.At(3, 1), 0xFFFF0000u);
    EXPECT_EQ(p.At(4, 1), 0xFFFFFFFFu);
    EXPECT_EQ(p.At(0, 0), 0xFF000000u);
    EXPECT_EQ(p.At(1, 0), 0xFFFFFFFFu);

    // In 4-bit run-length a count of 4 with byte 0x21 alternates indices 2 and 1, giving red,
    // white, red, white, then end of bitmap.
    std::vector<uint8_t> rle4 = {4, 0x21, 0, 1};
    auto four = Load(Bmp(4, 1, 4, 2, palette, rle4));
    EXPECT_EQ(four->Pixels().At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(four->Pixels().At(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(four->Pixels().At(2, 0), 0xFFFF0000u);
}

TEST(Bitmap, HostileHeadersAreRefusedAsInvalid) {
    std::vector<uint8_t> good = fixture::BmpFile(4, 4, 24);
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"not a bitmap", {'X', 'Y', 1, 2, 3}});
    // Copies the valid 4×4 24-bit file with one header field overwritten.
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        Put32(b, at, value);
        return b;
    };
    cases.push_back({"huge width", with(18, 0x7FFFFFFF)});
    // 0x80000001 is negative as a signed height and huge in magnitude.
    cases.push_back({"huge height", with(22, 0x80000001)});
    cases.push_back({"beyond the pixel limit", with(18, 20000)});
    cases.push_back({"zero width", with(18, 0)});
    cases.push_back({"unknown header size", with(14, 7)});
    cases.push_back({"unknown compression", with(30, 9)});
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    cases.push_back({"rows beyond the bytes", truncated});
    // An 8-bit image that declares no palette entries and carries no pixel bytes.
    cases.push_back({"palette beyond the bytes", Bmp(2, 2, 8, 0, {}, {})});
    // An absolute run claims 200 pixels but only one byte follows.
    std::vector<uint8_t> rle = Bmp(4, 1, 8, 1, {0}, {0, 200, 1});
    cases.push_back({"absolute run beyond the bytes", rle});
    for (const Case& c : cases) {
        TMemoryStream stream(c.Bytes);
        TBitmap bitmap;
        try {
            bitmap.LoadFromStream(stream);
            ADD_FAILURE() << c.What << " was accepted";
        } catch (const EInvalidGraphic& e) {
            // Every malformed input must raise EInvalidGraphic with this one message.
            EXPECT_STREQ(e.what(), "Bitmap image is not valid") << c.What;
        }
    }
}

TEST(Bitmap, SetSizeRefusesNegativeAndEnormousSizesWithoutAllocating) {
    TBitmap bitmap;
    // Each refused size throws EOutOfResources before any pixels exist, leaving the bitmap empty.
    EXPECT_THROW(bitmap.SetSize(-1, 10), EOutOfResources);
    EXPECT_THROW(bitmap.SetSize(100000, 100000), EOutOfResources);
    EXPECT_THROW(bitmap.SetSize(INT32_MAX, INT32_MAX), EOutOfResources);
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetSize(0, 0);
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetSize(3, 2);
    // New pixels start white.
    EXPECT_EQ(bitmap.Pixels().At(2, 1), 0xFFFFFFFFu);
    // A page that rounds to no pixels across, at a small zoom, and back.
    bitmap.SetSize(0, 5);
    // A zero dimension leaves the bitmap empty, and a later valid size still gives white pixels.
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetSize(4, 0);
    bitmap.SetSize(2, 2);
    EXPECT_EQ(bitmap.Pixels().At(1, 1), 0xFFFFFFFFu);
}

TEST(Bitmap, CanvasDrawsIntoItsPixelsAndFollowsAResize) {
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    bitmap.Canvas().Brush().SetColor(clBlack);
    bitmap.Canvas().FillRect(TRect{0, 0, 2, 2});
    EXPECT_EQ(bitmap.Pixels().At(1, 1), 0xFF000000u);
    EXPECT_EQ(bitmap.Pixels().At(2, 2), 0xFFFFFFFFu);
    // Growing keeps the drawn pixels, and the same canvas keeps drawing into the larger size.
    bitmap.SetSize(8, 8);
    EXPECT_EQ(bitmap.Pixels().At(1, 1), 0xFF000000u) << "a resize keeps what was drawn";
    bitmap.Canvas().FillRect(TRect{6, 6, 8, 8});
    EXPECT_EQ(bitmap.Pixels().At(7, 7), 0xFF000000u);
}

TEST(Bitmap, SharedPixelsStayAsTheyWereWhateverTheBitmapDoesNext) {
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clBlack);
    canvas.FillRect(TRect{0, 0, 2, 2});
    const std::shared_ptr<const Dib> shown = bitmap.SharedPixels();
    // SharedPixels hands out the bitmap's current buffer itself.
    EXPECT_EQ(shown.get(), &bitmap.Pixels()) << "shared, not copied";
    const Dib before = *shown;

    // Drawing through a canvas taken before the pixels were shared.
    canvas.FillRect(TRect{2, 2, 4, 4});
    // Drawing after sharing goes into a separate buffer that starts as a copy, so the shared one
    // keeps its earlier content.
    EXPECT_EQ(bitmap.Pixels().At(3, 3), 0xFF000000u);
    EXPECT_EQ(bitmap.Pixels().At(1, 1), 0xFF000000u) << "what was drawn before stays";
    EXPECT_TRUE(shown->Pixels == before.Pixels);

    const std::shared_ptr<const Dib> second = bitmap.SharedPixels();
    // MutablePixels likewise separates from the second shared buffer before the write.
    bitmap.MutablePixels().At(0, 3) = 0xFF102030u;
    EXPECT_EQ(second->At(0, 3), 0xFFFFFFFFu);

    // A blank page, again and at another size, while both are still shown.
    for (auto [width, height] : {std::pair{4, 4}, std::pair{6, 3}}) {
        // Blank gives a fresh white buffer of the new size without touching either shared buffer,
        // and the canvas taken earlier draws into it.
        bitmap.Blank(width, height);
        EXPECT_EQ(bitmap.Pixels().Width, width);
        EXPECT_TRUE(std::all_of(bitmap.Pixels().Pixels.begin(), bitmap.Pixels().Pixels.end(),
                                [](uint32_t pixel) { return pixel == 0xFFFFFFFFu; }));
        canvas.FillRect(TRect{0, 0, 1, 1});
        EXPECT_EQ(bitmap.Pixels().At(0, 0), 0xFF000000u);
        EXPECT_TRUE(shown->Pixels == before.Pixels);
        EXPECT_EQ(second->At(3, 3), 0xFF000000u);
        EXPECT_EQ(second->At(0, 3), 0xFFFFFFFFu);
    }
    // Blank applies the same size limit as SetSize.
    EXPECT_THROW(bitmap.Blank(100000, 100000), EOutOfResources);
}

// The preview sets its canvas up for the next page before it knows the
// page's size: that must not copy the page the window shows.
TEST(Bitmap, APictureDrawnAfreshTakesTurnsWithTheOneShownInsteadOfCopyingIt) {
    TBitmap bitmap;
    TCanvas& canvas = bitmap.Canvas();
    auto picture = [&](TColor colour) {
        // Discard, taking the canvas handle and blanking is the sequence used for each new page;
        // each picture is returned shared.
        bitmap.Discard();
        canvas.Handle();
        bitmap.Blank(4, 4);
        canvas.Brush().SetColor(colour);
        canvas.FillRect(TRect{0, 0, 2, 2});
        return bitmap.SharedPixels();
    };
    std::shared_ptr<const Dib> first = picture(0x0000FF);
    const std::shared_ptr<const Dib> second = picture(clBlack);
    first.reset(); // the window shows the second and lets the first go

    // With the first picture released, the next Discard and Handle reuse its buffer, which still
    // holds the red corner drawn with 0x0000FF.
    bitmap.Discard();
    canvas.Handle();
    EXPECT_EQ(bitmap.Pixels().At(0, 0), 0xFFFF0000u)
        << "the first drawn on again, not a copy of the second";
    const std::shared_ptr<const Dib> third = picture(0xFF0000);
    // 0xFF0000 as 0x00BBGGRR is blue, read back as 0xFF0000FF.
    EXPECT_EQ(third->At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(third->At(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(second->At(0, 0), 0xFF000000u) << "the page shown never changes";
}

// A page's sheet is whitened row by row as drawing first reaches it: what is
// drawn there sees white beneath (an XOR over it gives the inverse colour),
// what is drawn beside it is never whitened over, and every pixel reads as
// drawn or white however the pixels are asked for.
TEST(Bitmap, ASheetWhitenedAsDrawingReachesItIsWhiteToEveryoneWhoLooks) {
    TBitmap bitmap;
    for (int page = 0; page < 2; ++page) {
        bitmap.Blank(20, 16);
        bitmap.Canvas().Brush().SetColor(clBlack);
        bitmap.Canvas().FillRect(TRect{0, 0, 20, 16}); // the page before, all black
        // Only the rectangle from 2, 3 to 18, 14 is given as the sheet, yet the black from the
        // page before must read white everywhere that is not drawn.
        bitmap.Blank(20, 16, TRect{2, 3, 18, 14});
        DeviceContext& dc = bitmap.Canvas().Handle();
        // Drawn beside the sheet at x = 0, this column stays black.
        dc.FillRect(TRect{0, 0, 1, 16}, LogBrush{bsSolid, clBlack, nullptr}); // beside the sheet
        dc.SetROP2(R2_XORPEN);
        dc.SelectPen(LogPen{psClear, 1, clBlack});
        dc.SelectBrush(LogBrush{bsSolid, RGB(255, 0, 0), nullptr});
        // With a clear pen the fill covers x and y from 5 to 7, one short of the right and bottom
        // edges; XOR of red over the white beneath gives 0xFF00FFFF.
        dc.Rectangle(5, 5, 9, 9);
        dc.SetROP2(R2_COPYPEN);
        // The first pass reads through Pixels and the second through SharedPixels; both must see
        // the same result.
        const Dib& pixels = page == 0 ? bitmap.Pixels() : *bitmap.SharedPixels();
        int wrong = 0;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 20; ++x) {
                const bool xored = x >= 5 && x < 8 && y >= 5 && y < 8;
                const uint32_t expected = x == 0 ? 0xFF000000u : xored ? 0xFF00FFFFu : 0xFFFFFFFFu;
                wrong += pixels.At(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << (page == 0 ? "Pixels" : "SharedPixels");
    }
}

TEST(Bitmap, MonochromeBitmapsHoldOnlyBlackAndWhite) {
    TBitmap bitmap;
    bitmap.SetSize(2, 1);
    bitmap.MutablePixels().At(0, 0) = 0xFF202020u;
    bitmap.MutablePixels().At(1, 0) = 0xFFE0E0E0u;
    // Switching to monochrome maps the dark grey 0x202020 to black and the light 0xE0E0E0 to
    // white.
    bitmap.SetMonochrome(true);
    EXPECT_EQ(bitmap.Pixels().At(0, 0), 0xFF000000u);
    EXPECT_EQ(bitmap.Pixels().At(1, 0), 0xFFFFFFFFu);
    bitmap.Canvas().Brush().SetColor(RGB(200, 200, 0));
    // Colours drawn afterwards are mapped too, so RGB(200, 200, 0) lands as white.
    bitmap.Canvas().FillRect(TRect{0, 0, 2, 1});
    EXPECT_EQ(bitmap.Pixels().At(0, 0), 0xFFFFFFFFu);
    // A 1-bit file loads as a monochrome bitmap.
    EXPECT_TRUE(Load(fixture::BmpFile(3, 3, 1, [](int32_t x, int32_t) {
                    return x ? 0xFFFFFFu : 0u;
                }))->Monochrome());
}

TEST(Bitmap, DrawStretchesTheWholeBitmapOntoTheCanvas) {
    auto loaded = Load(fixture::BmpFile(2, 1, 24, Picture));
    const TBitmap& bitmap = *loaded;
    RecordingDeviceContext recording;
    TCanvas canvas;
    canvas.SetHandle(&recording);
    canvas.StretchDraw(TRect{10, 20, 50, 40}, bitmap);
    canvas.Draw(5, 6, bitmap);
    // Each recorded call shows the destination corners, the source values 0, 0, 2, 1, the image
    // size and the SRCCOPY raster code; Draw at 5, 6 gives corners 7, 7 from the 2×1 size.
    EXPECT_EQ(recording.Calls("StretchDIBits"),
              (std::vector<std::string>{"StretchDIBits(10, 20, 50, 40, 0, 0, 2, 1, 2x1, $00CC0020)",
                                        "StretchDIBits(5, 6, 7, 7, 0, 0, 2, 1, 2x1, $00CC0020)"}));
}

} // namespace
} // namespace rpt
