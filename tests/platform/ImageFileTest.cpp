#include "image/ImageFile.h"

#include "fixture/BmpFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace rpt {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

void PutInt32(std::string& bytes, size_t at, int32_t value) {
    std::memcpy(&bytes[at], &value, 4);
}

// An image block's picture is as large as its bytes can fill: a header that
// claims more rows than follow is refused instead of allocating them.
TEST(ImageBlockDecoding, ABitmapClaimingMoreRowsThanItCarriesIsRefused) {
    const std::string whole = Text(fixture::BmpFile(
        13, 7, 1, [](int32_t x, int32_t y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; }));
    Dib pixels(2, 2, 0xFF123456u);
    ASSERT_TRUE(DecodeImage(whole, pixels));
    EXPECT_EQ(pixels.Width, 13);

    const struct {
        const char* Name;
        int32_t Width, Height;
        size_t Keep;
    } cases[] = {
        {"a few bytes claiming four million columns", 0x0041000D, 7, whole.size()},
        {"millions of rows", 13, 5000000, whole.size()},
        {"rows stored top-down", 13, -5000000, whole.size()},
        {"the last row cut short", 13, 7, whole.size() - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string bytes = whole.substr(0, c.Keep);
        PutInt32(bytes, 18, c.Width);
        PutInt32(bytes, 22, c.Height);
        Dib untouched(2, 2, 0xFF123456u);
        EXPECT_FALSE(DecodeImage(bytes, untouched));
        EXPECT_EQ(untouched.Width, 2);
        EXPECT_EQ(untouched.At(1, 1), 0xFF123456u);
    }
}

// Pictures are converted to 32-bit pixels a band of rows at a time; every
// band holds the rows it should.
TEST(ImageBlockDecoding, EveryRowOfATallOneBitPictureKeepsItsPixels) {
    auto colour = [](int32_t x, int32_t y) { return (x / 7 + y / 3) % 2 ? 0x0000FFu : 0xFFFFFFu; };
    const int32_t width = 3000, height = 1200;
    Dib pixels;
    ASSERT_TRUE(DecodeImage(Text(fixture::BmpFile(width, height, 1, colour)), pixels));
    ASSERT_EQ(pixels.Width, width);
    ASSERT_EQ(pixels.Height, height);
    for (int32_t y = 0; y < height; y += 37)
        for (int32_t x : {0, 1, 6, 7, 1499, width - 1})
            ASSERT_EQ(pixels.At(x, y), colour(x, y) == 0x0000FFu ? 0xFFFF0000u : 0xFFFFFFFFu)
                << x << ", " << y;
}

} // namespace
} // namespace rpt
