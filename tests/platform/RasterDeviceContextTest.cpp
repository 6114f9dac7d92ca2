/*
 * Draws directly on small bitmaps through a RasterDeviceContext and compares the pixels with
 * patterns worked out by hand. The tests pin down which pixels each primitive covers, and how
 * raster modes, hatches, dashes, text, clipping and world transforms behave. They also check that
 * extreme or malformed input neither crashes nor paints where it should not. Each test builds its
 * own bitmap and context, mostly at 96 dpi, where one logical unit is one pixel. Rows and Ink turn
 * a bitmap into text, or into the box around its black pixels, for the checks.
 */
#include "gdi/RasterDeviceContext.h"
#include "base/Rounding.h"
#include "gdi/DeviceGeometry.h"
#include "gdi/FontImpl.h"
#include "gdi/RasterOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rpt {
namespace {

// Pixels are stored with an opaque top byte, so these colours carry it, unlike a plain RGB value.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;

// Rows of the bitmap as text: '#' for black, '.' for white, '?' otherwise.
std::string Rows(const Dib& dib, int x0, int y0, int x1, int y1) {
    std::string text;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            uint32_t p = dib.At(x, y);
            // Any colour other than pure black or white, such as a brush fill, shows as '?'.
            text += p == kBlack ? '#' : p == kWhite ? '.' : '?';
        }
        text += '\n';
    }
    return text;
}

TEST(RasterDeviceContext, RectangleWithOnePixelPenOutlinesLeftToRightMinusOne) {
    Dib dib(12, 12);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SelectBrush(LogBrush{bsSolid, RGB(255, 0, 0), nullptr});
    // Rectangle (2, 2, 7, 6) outlines columns 2 to 6 and rows 2 to 5, one short at right and
    // bottom, and the brush fills only the pixels inside.
    dc.Rectangle(2, 2, 7, 6);
    EXPECT_EQ(Rows(dib, 1, 1, 7, 6), ".......\n"
                                     ".#####.\n"
                                     ".#???#.\n"
                                     ".#???#.\n"
                                     ".#####.\n"
                                     ".......\n");
    EXPECT_EQ(dib.At(3, 3), kRed);
}

TEST(RasterDeviceContext, RectangleWithThreePixelPenIsCentredOnThePath) {
    Dib dib(14, 14);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SelectPen(LogPen{psSolid, 3, clBlack});
    dc.SelectBrush(LogBrush{bsClear, clWhite, nullptr});
    // Width 3 spreads one pixel to each side of the centre path, so the inside 5 to 7 is left
    // white by the clear brush.
    dc.Rectangle(3, 3, 10, 10);
    // The centre path runs over pixels 3..9; the line covers 2..10.
    EXPECT_EQ(Rows(dib, 1, 1, 11, 11), "...........\n"
                                       ".#########.\n"
                                       ".#########.\n"
                                       ".#########.\n"
                                       ".###...###.\n"
                                       ".###...###.\n"
                                       ".###...###.\n"
                                       ".#########.\n"
                                       ".#########.\n"
                                       ".#########.\n"
                                       "...........\n");
}

TEST(RasterDeviceContext, ClearPenRectangleFillsOneLessAndInsideFrameKeepsTheBox) {
    Dib dib(12, 12);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SelectPen(LogPen{psClear, 1, clBlack});
    dc.SelectBrush(LogBrush{bsSolid, clBlack, nullptr});
    // Without a pen the fill stops one pixel shorter each way: (1, 1, 5, 5) fills 1 to 3, not 1 to
    // 4.
    dc.Rectangle(1, 1, 5, 5);
    EXPECT_EQ(Rows(dib, 0, 0, 5, 5), "......\n"
                                     ".###..\n"
                                     ".###..\n"
                                     ".###..\n"
                                     "......\n"
                                     "......\n");
    Dib framed(12, 12);
    RasterDeviceContext inside(framed, 96, 96);
    inside.SelectPen(LogPen{psInsideFrame, 3, clBlack});
    inside.SelectBrush(LogBrush{bsClear, clWhite, nullptr});
    // An inside-frame pen of width 3 stays within the box's pixels 2 to 8. Pixels 2 to 4 and 6 to
    // 8 are inked, 5 is left to the clear brush, and 1 and 9 stay white.
    inside.Rectangle(2, 2, 9, 9);
    EXPECT_EQ(framed.At(2, 2), kBlack);
    EXPECT_EQ(framed.At(8, 8), kBlack);
    EXPECT_EQ(framed.At(1, 5), kWhite);
    EXPECT_EQ(framed.At(9, 5), kWhite);
    EXPECT_EQ(framed.At(5, 5), kWhite);
}

TEST(RasterDeviceContext, LineToLeavesOutItsEndPoint) {
    Dib dib(10, 10);
    RasterDeviceContext dc(dib, 96, 96);
    dc.MoveTo(1, 1);
    dc.LineTo(6, 1);
    dc.MoveTo(1, 3);
    // Each line stops one pixel before its end: 1 to 5 on row 1, and the diagonal from (1, 3) to
    // (4, 6).
    dc.LineTo(5, 7);
    EXPECT_EQ(Rows(dib, 0, 0, 7, 7), "........\n"
                                     ".#####..\n"
                                     "........\n"
                                     ".#......\n"
                                     "..#.....\n"
                                     "...#....\n"
                                     "....#...\n"
                                     "........\n");
}

TEST(RasterDeviceContext, FillRectCoversLeftToRightMinusOneWhateverTheRasterMode) {
    Dib dib(8, 8);
    RasterDeviceContext dc(dib, 96, 96);
    // FillRect paints even under R2_NOP, a mode that would otherwise leave the page alone.
    dc.SetROP2(R2_NOP);
    dc.FillRect(TRect{2, 2, 5, 4}, LogBrush{bsSolid, clBlack, nullptr});
    EXPECT_EQ(Rows(dib, 1, 1, 5, 4), ".....\n"
                                     ".###.\n"
                                     ".###.\n"
                                     ".....\n");
}

struct RopCase {
    int Rop2;
    uint32_t Expected; // pen 0x00F0F0F0-ish over a known background
};

TEST(RasterDeviceContext, EachBinaryRasterModeCombinesPenAndBackgroundBitwise) {
    const uint32_t background = 0x00336699u; // R 0x33, G 0x66, B 0x99
    const TColor pen = RGB(0x0F, 0xF0, 0xAA);
    // p is the pen colour laid out as a pixel, red in bits 16 to 23, so each expected result is
    // worked bitwise on pixels.
    const uint32_t p = 0x000FF0AAu, d = background;
    const RopCase cases[] = {
        {R2_BLACK, 0},
        {R2_NOTMERGEPEN, ~(p | d)},
        {R2_MASKNOTPEN, ~p & d},
        {R2_NOTCOPYPEN, ~p},
        {R2_MASKPENNOT, p & ~d},
        {R2_NOT, ~d},
        {R2_XORPEN, p ^ d},
        {R2_NOTMASKPEN, ~(p & d)},
        {R2_MASKPEN, p & d},
        {R2_NOTXORPEN, ~(p ^ d)},
        {R2_NOP, d},
        {R2_MERGENOTPEN, ~p | d},
        {R2_COPYPEN, p},
        {R2_MERGEPENNOT, p | ~d},
        {R2_MERGEPEN, p | d},
        {R2_WHITE, 0xFFFFFF},
    };
    for (const RopCase& c : cases) {
        Dib dib(10, 10, 0xFF000000u | background);
        RasterDeviceContext dc(dib, 96, 96);
        dc.SetROP2(c.Rop2);
        dc.SelectPen(LogPen{psSolid, 1, pen});
        dc.SelectBrush(LogBrush{bsSolid, pen, nullptr});
        dc.Rectangle(1, 1, 8, 8); // outline and fill each touch a pixel once
        dc.MoveTo(0, 9);
        dc.LineTo(9, 9);
        // Results are masked to 24 bits and given an opaque top byte, since the inverting cases
        // set the top byte too.
        uint32_t expected = 0xFF000000u | (c.Expected & 0xFFFFFFu);
        EXPECT_EQ(dib.At(1, 1), expected) << "outline, R2 " << c.Rop2;
        EXPECT_EQ(dib.At(4, 4), expected) << "fill, R2 " << c.Rop2;
        EXPECT_EQ(dib.At(4, 9), expected) << "line, R2 " << c.Rop2;
        // The line's end pixel (9, 9) is left out, so it keeps the page colour in every mode.
        EXPECT_EQ(dib.At(9, 9), 0xFF000000u | background) << "line end, R2 " << c.Rop2;
    }
}

TEST(RasterDeviceContext, XorRectangleTwiceRestoresThePage) {
    Dib dib(10, 10);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SetROP2(R2_XORPEN);
    dc.SelectPen(LogPen{psSolid, 1, RGB(255, 0, 0)});
    dc.SelectBrush(LogBrush{bsSolid, RGB(0, 0, 255), nullptr});
    dc.Rectangle(1, 1, 8, 8);
    // XOR applied twice cancels only if each pixel is touched exactly once per rectangle, outline
    // and fill included.
    dc.Rectangle(1, 1, 8, 8);
    for (uint32_t pixel : dib.Pixels)
        ASSERT_EQ(pixel, kWhite);
}

TEST(RasterDeviceContext, HatchStylesPaintLinesAndGapsByBackgroundMode) {
    struct Case {
        TBrushStyle Style;
        const char* Cell; // one 8x8 cell, '#' where the hatch line is
    };
    const Case cases[] = {
        {bsHorizontal,
         "........\n........\n........\n........\n........\n........\n........\n########\n"},
        {bsVertical,
         ".......#\n.......#\n.......#\n.......#\n.......#\n.......#\n.......#\n.......#\n"},
        {bsFDiagonal,
         "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n......#.\n.......#\n"},
        {bsBDiagonal,
         ".......#\n......#.\n.....#..\n....#...\n...#....\n..#.....\n.#......\n#.......\n"},
        {bsCross,
         ".......#\n.......#\n.......#\n.......#\n.......#\n.......#\n.......#\n########\n"},
        {bsDiagCross,
         "#......#\n.#....#.\n..#..#..\n...##...\n...##...\n..#..#..\n.#....#.\n#......#\n"},
    };
    for (const Case& c : cases) {
        Dib transparent(16, 16);
        RasterDeviceContext dc(transparent, 96, 96);
        dc.SetBkMode(TRANSPARENT);
        dc.FillRect(TRect{0, 0, 16, 16}, LogBrush{c.Style, clBlack, nullptr});
        // Pixels 8 to 15 hold a whole second cell, so the hatch must repeat every 8 pixels, with
        // its gaps left white.
        EXPECT_EQ(Rows(transparent, 8, 8, 15, 15), c.Cell) << "style " << int(c.Style);

        Dib opaque(16, 16);
        RasterDeviceContext filled(opaque, 96, 96);
        filled.SetBkMode(OPAQUE);
        filled.SetBkColor(RGB(255, 0, 0));
        filled.FillRect(TRect{0, 0, 16, 16}, LogBrush{c.Style, clBlack, nullptr});
        // With an opaque background every gap takes the background colour, so each '.' of the cell
        // becomes '?'.
        std::string expected = c.Cell;
        for (char& ch : expected)
            if (ch == '.')
                ch = '?';
        EXPECT_EQ(Rows(opaque, 0, 0, 7, 7), expected) << "style " << int(c.Style);
        // Pixel (0, 1) is a gap in every style, so it must hold the background red.
        EXPECT_EQ(opaque.At(0, 1), kRed);
    }
}

// On paper a hatch cell and a dash are as large as on the screen: at 600 dpi
// the hatch line is one screen pixel (6 pixels) wide every 8 screen pixels
// (50), a dash 18 screen pixels (113) long, its gap 6 (37).
TEST(RasterDeviceContext, HatchesAndDashesKeepTheirScreenSizeOnPaper) {
    Dib page(120, 120);
    RasterDeviceContext dc(page, 600, 600);
    dc.SetBkMode(TRANSPARENT);
    dc.FillRect(TRect{0, 0, 120, 120}, LogBrush{bsCross, clBlack, nullptr});
    std::string column, row;
    for (int i = 0; i < 120; ++i) {
        column += page.At(10, i) == kBlack ? '#' : '.';
        row += page.At(i, 10) == kBlack ? '#' : '.';
    }
    // At 600 dpi one screen pixel is 600 / 96 = 6.25 device pixels. The cell's last screen pixel,
    // 7, starts at 7 × 6.25 = 43.75, so the line covers 44 to 49 and the next one 94 to 99,
    // leaving 20 white pixels.
    const std::string lines = std::string(44, '.') + std::string(6, '#') + std::string(44, '.') +
                              std::string(6, '#') + std::string(20, '.');
    EXPECT_EQ(column, lines);
    EXPECT_EQ(row, lines);

    // A one-pixel pen, and one the screen draws one pixel wide but six on
    // paper, keep the screen's dashes: drawn solid, a dashed line of a
    // report printed as one unbroken line.
    for (const int32_t width : {1, 6}) {
        SCOPED_TRACE(width);
        Dib paper(400, 12);
        RasterDeviceContext pen(paper, 600, 600);
        pen.SelectPen(LogPen{psDash, width, clBlack});
        pen.MoveTo(0, 6);
        pen.LineTo(400, 6);
        std::string dashes;
        for (int x = 0; x < 300; ++x)
            dashes += paper.At(x, 6) == kBlack ? '#' : '.';
        // Both widths give a dash of 18 × 6.25 = 112.5, rounded to 113, and a gap of 6 × 6.25 =
        // 37.5, rounded to 37. Together they keep the 150-pixel period of 24 screen pixels.
        EXPECT_EQ(dashes, std::string(113, '#') + std::string(37, '.') + std::string(113, '#') +
                              std::string(37, '.'));
    }
    // With an opaque background the wide pen's gaps take the background
    // colour.
    Dib wide(400, 12);
    RasterDeviceContext widePen(wide, 600, 600);
    widePen.SelectPen(LogPen{psDash, 6, clBlack});
    widePen.SetBkMode(OPAQUE);
    widePen.SetBkColor(RGB(255, 0, 0));
    widePen.MoveTo(0, 6);
    widePen.LineTo(400, 6);
    EXPECT_EQ(wide.At(50, 6), kBlack);
    // x = 130 falls in the first gap, 113 to 149, and x = 50 in the first dash.
    EXPECT_EQ(wide.At(130, 6), kRed);
    // A line reaching far past the page is walked to its visible part, not
    // cut into millions of dashes: there it has dashes of 113 and gaps of 37.
    Dib far(400, 12);
    RasterDeviceContext farPen(far, 600, 600);
    farPen.SelectPen(LogPen{psDash, 6, clBlack});
    farPen.MoveTo(-150'000'000, 6);
    farPen.LineTo(150'000'000, 6);
    int inked = 0, changes = 0;
    for (int x = 0; x < 400; ++x) {
        inked += far.At(x, 6) == kBlack;
        changes += x > 0 && (far.At(x, 6) == kBlack) != (far.At(x - 1, 6) == kBlack);
    }
    // Dashes of 113 in every 150 ink about 400 × 113 / 150 = 301 of the 400 pixels. At least four
    // changes show the line is dashed, not solid or empty.
    EXPECT_NEAR(inked, 400 * 113 / 150, 40);
    EXPECT_GE(changes, 4);
}

// A dashed pen the screen draws one pixel wide changes each pixel of its
// line once: drawn in the inverting mode over white, it changes exactly the
// pixels it inks in the copy mode, and the pixels its widened walk reaches
// more than once are not changed back. Every shape, at 192 and 600 dpi, with
// transparent and opaque gaps.
TEST(RasterDeviceContext, AWideDashedLineChangesEachOfItsPixelsOnce) {
    const std::vector<std::pair<const char*, std::function<void(DeviceContext&, int)>>> shapes = {
        {"line", [](DeviceContext& dc, int s) { dc.MoveTo(s, s), dc.LineTo(9 * s, 5 * s); }},
        {"rectangle", [](DeviceContext& dc, int s) { dc.Rectangle(s, s, 9 * s, 7 * s); }},
        {"ellipse", [](DeviceContext& dc, int s) { dc.Ellipse(s, s, 9 * s, 7 * s); }},
        {"round rectangle",
         [](DeviceContext& dc, int s) { dc.RoundRect(s, s, 9 * s, 7 * s, 3 * s, 3 * s); }},
        {"polygon",
         [](DeviceContext& dc, int s) {
             const TPoint points[] = {{s, s}, {9 * s, 2 * s}, {3 * s, 7 * s}};
             dc.Polygon(points);
         }},
        {"arc", [](DeviceContext& dc, int s) { dc.Arc(s, s, 9 * s, 7 * s, 9 * s, s, s, 7 * s); }},
    };
    for (const auto& [name, draw] : shapes)
        for (const int dpi : {192, 600})
            for (const int bkMode : {TRANSPARENT, OPAQUE}) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(dpi) +
                             (bkMode == OPAQUE ? " dpi, opaque" : " dpi, transparent"));
                // width is one screen pixel in device pixels, 192 / 96 = 2 or 600 / 96 = 6. scale
                // keeps the shapes the same size in inches, at 8 or 25 pixels per unit.
                const int scale = dpi / 24, width = dpi / 96;
                auto drawn = [&](int rop) {
                    Dib dib(10 * scale, 8 * scale);
                    RasterDeviceContext dc(dib, dpi, dpi);
                    dc.SelectPen(LogPen{psDashDot, width, clBlack});
                    dc.SelectBrush(LogBrush{bsClear, clBlack, nullptr});
                    dc.SetBkMode(bkMode);
                    // Opaque gaps are also black, so the copy mode blackens every pixel the pen
                    // touches, in a dash or a gap.
                    dc.SetBkColor(clBlack);
                    dc.SetROP2(rop);
                    draw(dc, scale);
                    return dib;
                };
                // R2_NOT ignores the pen colour and flips each pixel it touches. Over white, a
                // pixel touched twice turns white again, so any difference from the copy shows a
                // pixel changed more than once.
                const Dib copied = drawn(R2_COPYPEN), inverted = drawn(R2_NOT);
                int inked = 0, wrong = 0;
                for (size_t i = 0; i < copied.Pixels.size(); ++i) {
                    inked += copied.Pixels[i] == kBlack;
                    wrong += (copied.Pixels[i] == kBlack) != (inverted.Pixels[i] == kBlack);
                }
                EXPECT_GT(inked, 0);
                EXPECT_EQ(wrong, 0);
            }
}

// Hatches are drawn a row at a time from the cell's repeating columns; every
// pixel is where HatchCovers puts the line, at any resolution (square or
// not, cells of eight device pixels or of whole or fractional screen
// pixels), from any brush origin, in a shape's interior and a filled area,
// with a transparent or an opaque background, in the copy mode and XOR.
TEST(RasterDeviceContext, HatchesLieWhereTheirCellsPutThemAtEveryResolution) {
    const std::pair<int, int> resolutions[] = {{96, 96},   {120, 120}, {144, 144}, {192, 192},
                                               {200, 200}, {300, 300}, {192, 96},  {600, 300}};
    const TBrushStyle styles[] = {bsHorizontal, bsVertical, bsFDiagonal,
                                  bsBDiagonal,  bsCross,    bsDiagCross};
    constexpr uint32_t kBackground = 0xFF3366FFu;
    const uint32_t red = ColorToPixel(RGB(255, 0, 0)), blue = ColorToPixel(RGB(0, 0, 255));
    for (auto [dpiX, dpiY] : resolutions)
        for (TBrushStyle style : styles)
            for (int variant = 0; variant < 4; ++variant) {
                // Bit 0 of the variant chooses an opaque background and bit 1 chooses XOR. The
                // brush origin moves by 3 and 5 per variant, so hatch phases are tested away from
                // zero.
                const bool opaque = variant & 1, xorMode = variant & 2;
                const int originX = variant * 3, originY = variant * 5;
                Dib page(90, 80, kBackground);
                RasterDeviceContext dc(page, dpiX, dpiY);
                dc.SetBrushOrigin(originX, originY);
                dc.SetBkMode(opaque ? OPAQUE : TRANSPARENT);
                dc.SetBkColor(RGB(0, 0, 255));
                dc.SetROP2(xorMode ? R2_XORPEN : R2_COPYPEN);
                dc.SelectPen(LogPen{psClear, 1, clBlack});
                dc.SelectBrush(LogBrush{style, RGB(255, 0, 0), nullptr});
                dc.Rectangle(3, 4, 80, 70);
                dc.FillRect(TRect{82, 0, 90, 80}, LogBrush{style, RGB(255, 0, 0), nullptr});
                int wrong = 0;
                for (int y = 0; y < page.Height; ++y)
                    for (int x = 0; x < page.Width; ++x) {
                        // With the clear pen the rectangle (3, 4, 80, 70) fills one less each way,
                        // x 3 to 78 and y 4 to 68; the FillRect strip covers x 82 to 89.
                        const bool shape = x >= 3 && x < 79 && y >= 4 && y < 69;
                        const bool area = x >= 82;
                        uint32_t expected = kBackground;
                        if (shape || area) {
                            const bool line =
                                HatchCovers(style, x - originX, y - originY, dpiX, dpiY);
                            // FillRect ignores the raster mode, so XOR is expected only inside the
                            // rectangle.
                            const int rop = shape && xorMode ? R2_XORPEN : R2_COPYPEN;
                            if (line || opaque)
                                expected =
                                    ApplyRop2(rop, line ? red : blue, kBackground) | 0xFF000000u;
                        }
                        wrong += page.At(x, y) != expected;
                    }
                EXPECT_EQ(wrong, 0) << dpiX << "x" << dpiY << " dpi, style " << int(style)
                                    << ", variant " << variant;
            }
}

TEST(RasterDeviceContext, SrcAndOfABitmapKeepsThePageUnderWhiteAndBlackensUnderBlack) {
    Dib page(6, 2, 0xFF3366FFu);
    RasterDeviceContext dc(page, 96, 96);
    Dib bitmap(2, 1);
    bitmap.At(0, 0) = kWhite;
    bitmap.At(1, 0) = kBlack;
    // The 2 by 1 bitmap is stretched to 6 by 2, each source pixel covering 3 columns: white over 0
    // to 2 and black over 3 to 5.
    dc.StretchDIBits(TRect{0, 0, 6, 2}, TRect{0, 0, 2, 1}, bitmap, SRCAND);
    EXPECT_EQ(page.At(0, 0), 0xFF3366FFu);
    EXPECT_EQ(page.At(2, 1), 0xFF3366FFu);
    EXPECT_EQ(page.At(3, 0), kBlack);
    EXPECT_EQ(page.At(5, 1), kBlack);
    // SRCCOPY replaces the page with the bitmap's own pixels.
    dc.StretchDIBits(TRect{0, 0, 6, 2}, TRect{0, 0, 2, 1}, bitmap, SRCCOPY);
    EXPECT_EQ(page.At(0, 0), kWhite);
    EXPECT_EQ(page.At(5, 0), kBlack);
}

TEST(RasterDeviceContext, FloodFillSurfaceAndBorder) {
    Dib dib(10, 10);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SelectBrush(LogBrush{bsClear, clWhite, nullptr});
    dc.Rectangle(2, 2, 8, 8);
    dc.SelectBrush(LogBrush{bsSolid, RGB(255, 0, 0), nullptr});
    // The border fill spreads from (4, 4) until it meets black, so it fills the outlined box's
    // inside but not the outline.
    EXPECT_TRUE(dc.ExtFloodFill(4, 4, clBlack, FLOODFILLBORDER));
    EXPECT_EQ(dib.At(4, 4), kRed);
    EXPECT_EQ(dib.At(6, 6), kRed);
    EXPECT_EQ(dib.At(2, 2), kBlack);
    EXPECT_EQ(dib.At(1, 1), kWhite);
    dc.SelectBrush(LogBrush{bsSolid, clBlack, nullptr});
    // The surface fill spreads over connected white from (0, 0). The outline walls off the red
    // inside, so only the outside turns black.
    EXPECT_TRUE(dc.ExtFloodFill(0, 0, clWhite, FLOODFILLSURFACE));
    EXPECT_EQ(dib.At(0, 0), kBlack);
    EXPECT_EQ(dib.At(9, 9), kBlack);
    EXPECT_EQ(dib.At(4, 4), kRed);
    EXPECT_FALSE(dc.ExtFloodFill(0, 0, clWhite, FLOODFILLSURFACE))
        << "start pixel no longer matches";
    EXPECT_FALSE(dc.ExtFloodFill(50, 50, clWhite, FLOODFILLSURFACE)) << "outside the bitmap";
}

HFONT Arial(int32_t height, int32_t escapement = 0, uint8_t charset = 0) {
    LogFont f;
    f.Height = height;
    f.Escapement = escapement;
    f.CharSet = charset;
    f.Quality = 3; // not antialiased: the probes look for black pixels
    f.FaceName = "Arial";
    return Font::Create(f);
}

struct Extent {
    // These starting values mean an empty bitmap reports Right and Bottom as -1, with Left and Top
    // left at INT_MAX.
    int Left = INT_MAX, Top = INT_MAX, Right = -1, Bottom = -1;
};

Extent Ink(const Dib& dib) {
    Extent e;
    for (int y = 0; y < dib.Height; ++y)
        for (int x = 0; x < dib.Width; ++x)
            if (dib.At(x, y) == kBlack) {
                e.Left = std::min(e.Left, x);
                e.Right = std::max(e.Right, x);
                e.Top = std::min(e.Top, y);
                e.Bottom = std::max(e.Bottom, y);
            }
    return e;
}

TEST(RasterDeviceContext, BaselineTextSitsOnTheRowAboveTheGivenY) {
    Dib dib(200, 100);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SelectFont(Arial(-40));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BASELINE);
    dc.TextOut(20, 60, "H");
    Extent e = Ink(dib);
    // With baseline alignment the glyph's lowest row is 59, one above y = 60.
    EXPECT_EQ(e.Bottom, 59);
    EXPECT_GE(e.Left, 20);
    EXPECT_LE(e.Left, 24);
    EXPECT_NEAR(60 - e.Top, 29, 2); // the cap height of a 40-pixel Arial
}

TEST(RasterDeviceContext, RightAndCentreAlignmentPlaceTheTextExactly) {
    HFONT font = Arial(-30);
    int width = font->TextExtent("IIII").cx;
    for (unsigned align : {TA_LEFT, TA_RIGHT, TA_CENTER}) {
        Dib dib(300, 60);
        RasterDeviceContext dc(dib, 96, 96);
        dc.SelectFont(font);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(255, 0, 0));
        dc.SetTextAlign(align | TA_TOP);
        dc.TextOut(150, 10, "IIII");
        // Right alignment ends the cell at x = 150, so it starts at 150 - width. Centre alignment
        // starts at 150 - width / 2, with integer division.
        int start = align == TA_RIGHT ? 150 - width : align == TA_CENTER ? 150 - width / 2 : 150;
        // The opaque background shows the text cell exactly.
        EXPECT_NE(dib.At(start, 12), kWhite) << "align " << align;
        EXPECT_EQ(dib.At(start - 1, 12), kWhite) << "align " << align;
        EXPECT_NE(dib.At(start + width - 1, 12), kWhite) << "align " << align;
        EXPECT_EQ(dib.At(start + width, 12), kWhite) << "align " << align;
        EXPECT_EQ(dib.At(start, 9), kWhite);
        // The cell reaches down tmHeight rows from y = 10, covering 10 to 10 + tmHeight - 1.
        EXPECT_NE(dib.At(start, 10 + font->Metrics().tmHeight - 1), kWhite);
        EXPECT_EQ(dib.At(start, 10 + font->Metrics().tmHeight), kWhite);
    }
}

TEST(RasterDeviceContext, RotatedTextTurnsAboutItsReferencePoint) {
    Dib dib(120, 220);
    RasterDeviceContext dc(dib, 96, 96);
    // Escapement 900 is measured in tenths of a degree.
    dc.SelectFont(Arial(-30, 900));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BASELINE);
    dc.TextOut(60, 200, "HHHH");
    Extent e = Ink(dib);
    // Turned a quarter counter-clockwise, the text runs upwards from (60, 200)
    // with its baseline on the column left of x = 60... and letters to its left.
    EXPECT_LE(e.Right, 59);
    EXPECT_GE(e.Right, 56);
    EXPECT_LE(e.Bottom, 200);
    EXPECT_GE(e.Bottom, 195);
    EXPECT_LT(e.Top, 150);
}

TEST(RasterDeviceContext, OpaqueExtTextOutFillsItsRectangleInTheBackgroundColour) {
    Dib dib(50, 30);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SelectFont(Arial(-12));
    dc.SetBkColor(RGB(255, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    TRect box{5, 5, 40, 20};
    // ETO_OPAQUE fills the box in the background colour even in transparent mode and with no text.
    // The box's right and bottom are exclusive, so 40 and 20 stay white.
    dc.ExtTextOut(8, 8, ETO_OPAQUE | ETO_CLIPPED, &box, "");
    EXPECT_EQ(dib.At(5, 5), kRed);
    EXPECT_EQ(dib.At(39, 19), kRed);
    EXPECT_EQ(dib.At(40, 19), kWhite);
    EXPECT_EQ(dib.At(39, 20), kWhite);
}

TEST(RasterDeviceContext, DecodesTextWithTheFontsCharacterSet) {
    HFONT western = Arial(-20, 0, 0);
    HFONT cyrillic = Arial(-20, 0, 204);
    // Charset 0 decodes bytes with the western page, where 0x80 is €, and 204 with the Cyrillic
    // one.
    EXPECT_EQ(western->impl().Decode("\xE3\xE9\xE7\xC7\xF5\x80").toStdString(), "ãéçÇõ€");
    EXPECT_EQ(cyrillic->impl().Decode("\xCF\xF0\xE8\xE2\xE5\xF2").toStdString(), "Привет");
    // The extent of a byte string is the width of its decoded text, so \x80 measures as €, rounded
    // to whole pixels.
    EXPECT_EQ(western->TextExtent("\x80").cx,
              Round(western->impl().ExactWidth(QString::fromUtf8("€"))));
}

// Near the ends of the 32-bit range each drawing neither crashes nor hangs,
// and shows on the bitmap exactly what the same drawing shows at coordinates
// within reach that keep its centre (-0.5) and direction: a hostile file
// cannot make saturated arithmetic draw something else. Outlines that cross
// the bitmap are solid, since a dash's phase there depends on the length
// drawn before it; the dashed outlines lie beyond the bitmap, where dashing
// them must still end. The pie's radial lines run left and up from the
// centre, off the bitmap, so no pixel depends on how a half is rounded.
TEST(RasterDeviceContext, ExtremeCoordinatesDrawAsTheSameShapeWithinReach) {
    struct Ends {
        int32_t lo, hi;
    };
    // INT32_MIN and INT32_MAX have the centre (-2147483648 + 2147483647) / 2 = -0.5, as do -100001
    // and 100000, so both pairs give the same shape about the same centre.
    const Ends extreme{INT32_MIN, INT32_MAX}, withinReach{-100001, 100000};
    struct Case {
        const char* name;
        TPenStyle pen;
        std::function<void(RasterDeviceContext&, Ends)> draw;
    };
    const Case cases[] = {
        {"rectangle", psDash,
         [](RasterDeviceContext& dc, Ends e) { dc.Rectangle(e.lo, e.lo, e.hi, e.hi); }},
        {"ellipse", psDash,
         [](RasterDeviceContext& dc, Ends e) { dc.Ellipse(e.lo, e.lo, e.hi, e.hi); }},
        {"round rectangle", psDash,
         [](RasterDeviceContext& dc, Ends e) { dc.RoundRect(e.lo, e.lo, e.hi, e.hi, e.hi, e.hi); }},
        {"pie", psSolid,
         [](RasterDeviceContext& dc, Ends e) { dc.Pie(e.lo, e.lo, e.hi, e.hi, e.lo, 0, 0, e.lo); }},
        {"line", psSolid,
         [](RasterDeviceContext& dc, Ends e) {
             dc.MoveTo(e.lo, e.lo);
             dc.LineTo(e.hi, e.hi);
         }},
        {"polygon", psSolid,
         [](RasterDeviceContext& dc, Ends e) {
             const TPoint points[] = {{e.lo, 0}, {e.hi, 5}, {0, e.hi}};
             dc.Polygon(points);
         }},
        {"polyline with a wide pen", psSolid,
         [](RasterDeviceContext& dc, Ends e) {
             dc.SelectPen(LogPen{psSolid, 1000000, clBlack});
             const TPoint points[] = {{e.lo, 0}, {e.hi, 5}, {0, e.hi}};
             dc.Polyline(points);
         }},
        {"stretched bitmap", psSolid,
         [](RasterDeviceContext& dc, Ends e) {
             dc.StretchDIBits(TRect{e.lo, e.lo, e.hi, e.hi}, TRect{0, 0, 1, 1}, Dib(1, 1, kBlack),
                              SRCCOPY);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dib far(20, 20), near(20, 20);
        for (auto [dib, ends] : {std::pair{&far, extreme}, std::pair{&near, withinReach}}) {
            RasterDeviceContext dc(*dib, 96, 96);
            dc.SelectPen(LogPen{c.pen, 1, clBlack});
            // A cross-hatched brush makes any shift of the fill visible on the bitmap.
            dc.SelectBrush(LogBrush{bsDiagCross, clBlack, nullptr});
            c.draw(dc, ends);
        }
        EXPECT_TRUE(far.Pixels == near.Pixels) << Rows(far, 0, 0, 19, 19) << "within reach:\n"
                                               << Rows(near, 0, 0, 19, 19);
    }
    // Where the stated answer is plain: a pen wider than the bitmap and a
    // stretched black pixel cover it all, a text placed far off shows nothing.
    for (const char* name : {"polyline with a wide pen", "stretched bitmap"}) {
        Dib dib(20, 20);
        RasterDeviceContext dc(dib, 96, 96);
        for (const Case& c : cases)
            if (std::string(c.name) == name)
                c.draw(dc, extreme);
        // All 20 × 20 = 400 pixels must be black.
        EXPECT_EQ(std::count(dib.Pixels.begin(), dib.Pixels.end(), kBlack), 400) << name;
    }
    Dib text(20, 20);
    RasterDeviceContext dc(text, 96, 96);
    // A font of height INT32_MIN, and text placed at opposite ends of the range, must draw nothing
    // and still return.
    dc.SelectFont(Arial(INT32_MIN));
    dc.TextOut(INT32_MAX, INT32_MIN, "x");
    dc.SelectFont(Arial(-20));
    dc.TextOut(INT32_MIN, INT32_MAX, "x");
    // All 400 pixels must stay white.
    EXPECT_EQ(std::count(text.Pixels.begin(), text.Pixels.end(), kWhite), 400);
}

TEST(RasterDeviceContext, ClipAndSavedStatesLimitDrawing) {
    Dib dib(10, 10);
    RasterDeviceContext dc(dib, 96, 96);
    // SaveDC returns the level that RestoreDC later uses to drop the clip.
    int level = dc.SaveDC();
    dc.IntersectClipRect(TRect{2, 2, 5, 5});
    dc.FillRect(TRect{0, 0, 10, 10}, LogBrush{bsSolid, clBlack, nullptr});
    EXPECT_EQ(dib.At(2, 2), kBlack);
    EXPECT_EQ(dib.At(4, 4), kBlack);
    // The clip's right and bottom are exclusive: 2 to 4 are inked, 5 is not.
    EXPECT_EQ(dib.At(5, 5), kWhite);
    EXPECT_EQ(dib.At(1, 1), kWhite);
    dc.RestoreDC(level);
    dc.FillRect(TRect{0, 0, 10, 10}, LogBrush{bsSolid, clBlack, nullptr});
    EXPECT_EQ(dib.At(9, 9), kBlack);
    // The capabilities report the bitmap's width in pixels and the resolution the context was
    // given. NUMCOLORS is -1 and the pass-through escape returns 0.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 10);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(NUMCOLORS), -1);
    EXPECT_EQ(dc.Escape(PASSTHROUGH, "x"), 0);
}

} // namespace
} // namespace rpt

namespace rpt {
namespace {

TEST(RasterDeviceContext, EllipseFitsItsBoxSymmetricallyWithAThinOutline) {
    Dib dib(12, 12);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SelectBrush(LogBrush{bsSolid, RGB(255, 0, 0), nullptr});
    dc.Ellipse(1, 1, 10, 10);
    // The outline touches each side of the box (1, 1, 10, 10) at 1 and 9, one short of right and
    // bottom, and is symmetric about 5.
    EXPECT_EQ(Rows(dib, 0, 0, 10, 10), "...........\n"
                                       "...#####...\n"
                                       "..#?????#..\n"
                                       ".#???????#.\n"
                                       ".#???????#.\n"
                                       ".#???????#.\n"
                                       ".#???????#.\n"
                                       ".#???????#.\n"
                                       "..#?????#..\n"
                                       "...#####...\n"
                                       "...........\n");
}

// Behind a one-pixel pen the brush reaches the pen's line and never past
// it: no pixel of the brush touches one outside the shape. Chords and pies
// at angles where the line strays from the exact curve, and shapes drawn
// through a world transform, as metafiles draw them.
TEST(RasterDeviceContext, TheBrushNeverShowsPastAOnePixelOutline) {
    struct Case {
        const char* Name;
        XForm Transform;
        std::function<void(RasterDeviceContext&)> Draw;
    };
    const XForm identity{};
    // A non-uniform scale with an offset makes the curve's pixels fall between whole rows and
    // columns.
    const XForm scaled{1.37, 0, 0, 0.83, 3, 4};
    const Case cases[] = {
        {"chord", identity, [](auto& dc) { dc.Chord(5, 5, 67, 45, 5, 17, 67, 29); }},
        {"pie", identity, [](auto& dc) { dc.Pie(5, 5, 80, 62, 80, 12, 5, 36); }},
        {"transformed chord", scaled, [](auto& dc) { dc.Chord(2, 2, 50, 60, 2, 20, 50, 45); }},
        {"transformed pie", scaled, [](auto& dc) { dc.Pie(2, 2, 55, 70, 55, 9, 2, 40); }},
        {"transformed ellipse", scaled, [](auto& dc) { dc.Ellipse(2, 2, 61, 53); }},
        {"transformed rectangle", scaled, [](auto& dc) { dc.Rectangle(2, 2, 61, 53); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Dib dib(100, 100);
        RasterDeviceContext dc(dib, 96, 96);
        dc.SetWorldTransform(c.Transform);
        dc.SelectBrush(LogBrush{bsSolid, RGB(255, 0, 0), nullptr});
        c.Draw(dc);
        int brush = 0, leaks = 0;
        // Rows and columns 1 to 98 keep all four neighbours inside the bitmap. A red pixel next to
        // white is brush lying outside the outline.
        for (int y = 1; y < 99; ++y)
            for (int x = 1; x < 99; ++x) {
                if (dib.At(x, y) != kRed)
                    continue;
                ++brush;
                if (dib.At(x - 1, y) == kWhite || dib.At(x + 1, y) == kWhite ||
                    dib.At(x, y - 1) == kWhite || dib.At(x, y + 1) == kWhite)
                    ++leaks;
            }
        // More than 500 brush pixels keep the test from passing just because nothing was filled.
        EXPECT_GT(brush, 500);
        EXPECT_EQ(leaks, 0);
    }
}

TEST(RasterDeviceContext, DashedLinesFillTheirGapsOnlyWithAnOpaqueBackground) {
    Dib dib(40, 2);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SelectPen(LogPen{psDot, 1, clBlack});
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 0);
    dc.LineTo(12, 0);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 0, 0));
    dc.MoveTo(0, 1);
    dc.LineTo(12, 1);
    // A dotted pen at 96 dpi is 3 pixels on and 3 off. The end pixel 12 stays white even with an
    // opaque background.
    EXPECT_EQ(Rows(dib, 0, 0, 12, 0), "###...###....\n");
    EXPECT_EQ(Rows(dib, 0, 1, 12, 1), "###???###???.\n");
    EXPECT_EQ(dib.At(3, 1), kRed);
}

} // namespace
} // namespace rpt

namespace rpt {
namespace {

TEST(RasterDeviceContext, MonochromePatternsTakeTextAndBackgroundColours) {
    auto pattern = std::make_shared<Dib>(2, 1);
    pattern->At(0, 0) = kBlack;
    pattern->At(1, 0) = kWhite;
    Dib dib(4, 1);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkColor(RGB(0, 0, 255));
    LogBrush mono{bsSolid, clWhite, pattern};
    mono.Monochrome = true;
    dc.FillRect(TRect{0, 0, 4, 1}, mono);
    // Black pattern pixels take the text colour and white ones the background colour. The 2-pixel
    // pattern repeats, so x = 2 is red again.
    EXPECT_EQ(dib.At(0, 0), kRed);
    EXPECT_EQ(dib.At(1, 0), 0xFF0000FFu);
    EXPECT_EQ(dib.At(2, 0), kRed);
    // Without the monochrome flag the pattern's own colours are used.
    dc.FillRect(TRect{0, 0, 4, 1}, LogBrush{bsSolid, clWhite, pattern});
    EXPECT_EQ(dib.At(0, 0), kBlack);
    EXPECT_EQ(dib.At(1, 0), kWhite);
}

TEST(RasterDeviceContext, WorldTransformMapsShapesToDevicePixels) {
    Dib dib(20, 20);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SetWorldTransform(XForm{2, 0, 0, 2, 5, 5});
    // Scale 2 and offset 5 map (0, 0, 2, 2) to (5, 5, 9, 9), so pixels 5 to 8 are inked.
    dc.FillRect(TRect{0, 0, 2, 2}, LogBrush{bsSolid, clBlack, nullptr});
    EXPECT_EQ(dib.At(5, 5), kBlack);
    EXPECT_EQ(dib.At(8, 8), kBlack);
    EXPECT_EQ(dib.At(9, 9), kWhite);
    EXPECT_EQ(dib.At(4, 4), kWhite);
    dc.SetWorldTransform(XForm{0, 0, 0, 0, 0, 0}); // collapsing: refused
    EXPECT_EQ(dc.GetWorldTransform(), (XForm{2, 0, 0, 2, 5, 5}));
}

} // namespace
} // namespace rpt

namespace rpt {
namespace {

TEST(RasterDeviceContext, ADibShorterThanItsSizeIsNeverPainted) {
    Dib dib;
    dib.Width = 100;
    dib.Height = 100;
    // Only 10 pixels back a bitmap that claims 100 by 100, and no drawing call may write to it,
    // whatever the transform.
    dib.Pixels.assign(10, kWhite);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SetWorldTransform(XForm{0, 1, -1, 0, 50, 0});
    dc.FillRect(TRect{0, 0, 100, 100}, LogBrush{bsSolid, clBlack, nullptr});
    dc.StretchDIBits(TRect{0, 0, 100, 100}, TRect{0, 0, 1, 1}, Dib(1, 1, kBlack), SRCCOPY);
    dc.TextOut(1, 1, "x");
    // All ten pixels must stay white.
    for (uint32_t pixel : dib.Pixels)
        EXPECT_EQ(pixel, kWhite);
}

} // namespace
} // namespace rpt
