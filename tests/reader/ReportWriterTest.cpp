/*
 * Checks the fixture writers that build test files byte by byte. ReportWriter is given a format
 * version, writes a header, pages and strings whose layout depends on that version, and returns
 * the whole file from Finish. Here, PageOffset, PrevLinkAt and NextLinkAt report positions in that
 * output, so a test can read back the values stored there. BmpFile builds a bitmap from a callback
 * that gives each pixel's colour.
 */
#include "fixture/ReportWriter.h"
#include "fixture/BmpFile.h"

#include <gtest/gtest.h>

namespace rpt::fixture {
namespace {

TEST(ReportWriter, WritesTheEmptyOnePageFileOfFormat2018In68Bytes) {
    // The whole output is compared with a fixed 68-byte image. Each row's trailing comment gives
    // the offset of its first byte, so the last row runs from 59 to 67.
    const Bytes expected = {
        0x5A, 0xE2, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,                      //  0
        0x00, 0x00, 0x08, 0x41, 0x00, 0x00, 0x30, 0x41,                                  // 10
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, // 18
        0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,                            // 34
        0x6F, 0x08, 0xEA, 0x0A, 0x00,                                                    // 43
        0x50, 0,    0,    0,    0,    0,    0,    0,    0,    0x01, 0x00,                // 48
        0x00, 0x00, 0x08, 0x41, 0x00, 0x00, 0x30, 0x41, 0x52,                            // 59
    };
    ReportWriter w(2018);
    // The smallest complete file: the header and one page with nothing on it.
    w.Header().BeginPage().EndPage();
    EXPECT_EQ(w.Finish(), expected);
}

TEST(ReportWriter, PicksTheVersionCodeAndLayoutByVersion) {
    struct Case {
        int32_t version;
        Bytes start;
        size_t headerSize;
    };
    // header sizes: code [+2] [+title] + 2+2+2 + 4+4 + 16 + 1 [+4] + 8 + 1
    for (const Case& c : {Case{1101, {'Q'}, 1 + 6 + 8 + 16 + 1 + 8 + 1},
                          Case{2009, {'Y'}, 1 + 6 + 8 + 16 + 1 + 4 + 8 + 1},
                          Case{2010, {'Z', 0xDA, 0x07}, 3 + 1 + 6 + 8 + 16 + 1 + 4 + 8 + 1}}) {
        // Only the header is written, so Here is its length. Summing the comment's parts gives
        // 1101 → 41, 2009 → 45 (adds the 4) and 2010 → 48 (adds a 3-byte start and the 1-byte
        // title).
        ReportWriter w(c.version);
        w.Header();
        EXPECT_EQ(size_t(w.Here()), c.headerSize) << c.version;
        Bytes file = w.Finish();
        // Only the first bytes are compared, as many as the case lists, so one case checks a
        // single code byte and another checks three.
        EXPECT_TRUE(std::equal(c.start.begin(), c.start.end(), file.begin())) << c.version;
    }
}

TEST(ReportWriter, ChainsPagesBothWays) {
    ReportWriter w(2018);
    w.Header();
    for (int i = 0; i < 3; ++i)
        w.BeginPage().EndPage();
    Bytes f = w.Finish();
    auto int32At = [&](int32_t at) {
        // Reads a little-endian int32 at an offset. The top byte is shifted as uint32_t so that a
        // value of 0x80 or more does not shift into the sign bit of int.
        return int32_t(f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24);
    };
    // The links run both ways: the first page has no previous page and the last has no next page,
    // so both of those read 0. The middle page's offset is what its two neighbours point at.
    EXPECT_EQ(int32At(w.PrevLinkAt(0)), 0);
    EXPECT_EQ(int32At(w.NextLinkAt(0)), w.PageOffset(1));
    EXPECT_EQ(int32At(w.PrevLinkAt(2)), w.PageOffset(1));
    EXPECT_EQ(int32At(w.NextLinkAt(2)), 0);
    EXPECT_EQ(f[4], 3); // page count filled in
}

TEST(ReportWriter, UsesTheTwoByteStringLengthOnlyFrom2016) {
    const std::string text(261, 'x');
    ReportWriter newer(2016);
    newer.String(text);
    Bytes a = newer.Finish();
    // 261 is more than one length byte can hold. From version 2016 the length takes two bytes, at
    // offsets 3 and 4; version 2015 refuses the string, while 200 still fits in a single byte.
    EXPECT_EQ(a[3], 0xC1);
    EXPECT_EQ(a[4], 0x05);

    ReportWriter older(2015);
    EXPECT_THROW(older.String(text), std::invalid_argument);
    older.String(std::string(200, 'y'));
    EXPECT_EQ(older.Finish()[3], 200);
}

TEST(BmpFile, LaysOutHeaderPaletteAndPaddedRows) {
    Bytes bmp =
        BmpFile(3, 2, 1, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 0u : 0xFFFFFFu; });
    // 14-byte file header, 40-byte info header, two 4-byte palette entries, and two rows of 3
    // one-bit pixels. Each row is padded to 4 bytes, giving 8 bytes of pixels.
    ASSERT_EQ(bmp.size(), 14u + 40 + 8 + 8);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[10], 62); // bits offset
    // Palette in order of first use from the top-left: black, then white.
    EXPECT_EQ((Bytes{bmp.begin() + 54, bmp.begin() + 62}), (Bytes{0, 0, 0, 0, 255, 255, 255, 0}));
    // Rows are 4 bytes apart, so the top row starts at 62 + 4 = 66. Black takes palette index 0,
    // so only the top row's leftmost bit is clear.
    EXPECT_EQ(bmp[62], 0b11100000); // bottom row first: all white
    EXPECT_EQ(bmp[66], 0b01100000); // top row: black at x 0
}

} // namespace
} // namespace rpt::fixture
