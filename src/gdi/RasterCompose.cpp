#include "gdi/RasterCompose.h"

#include <algorithm>
#include <cstring>

namespace rpt {

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// 0xFF in each byte of the word that is not zero, 0 in the others.
uint64_t NonZeroBytes(uint64_t word) {
    constexpr uint64_t low = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t high = (((word & low) + low) | word) & ~low;
    return (high >> 7) * 0xFF;
}

// The index of the first byte set in a word of 0x00 and 0xFF bytes (the
// mask's bytes are in memory order: the lowest byte comes first).
int FirstByte(uint64_t bytes) {
    return __builtin_ctzll(bytes) >> 3;
}

// The first pixel at or after i whose mask byte stops a scan, or width:
// eight bytes at a time (stopWord marks them in a word), the last few one by
// one (stopByte).
template <typename StopWord, typename StopByte>
inline int Scan(const uint8_t* inks, int i, int width, StopWord stopWord, StopByte stopByte) {
    for (uint64_t word; i + 8 <= width; i += 8) {
        std::memcpy(&word, inks + i, 8);
        if (const uint64_t marked = stopWord(word))
            return i + FirstByte(marked);
    }
    while (i < width && !stopByte(inks[i]))
        ++i;
    return i;
}

// The first covered pixel of a mask row at or after i (width if none).
int NextInk(const uint8_t* inks, int i, int width) {
    return Scan(
        inks, i, width, [](uint64_t word) { return NonZeroBytes(word); },
        [](uint8_t ink) { return ink != 0; });
}

// The end of the run of pixels at i whose ink is the same kind: the gap of a
// styled line, or the line (any other value but zero).
int RunEnd(const uint8_t* inks, int i, int width) {
    constexpr uint8_t kGap = RasterCoverage::kGap;
    constexpr uint64_t kGaps = kEveryByte * kGap;
    if (inks[i] == kGap)
        return Scan(
            inks, i, width, [](uint64_t word) { return NonZeroBytes(word ^ kGaps); },
            [](uint8_t ink) { return ink != kGap; });
    return Scan(
        inks, i, width,
        [](uint64_t word) { return ~NonZeroBytes(word) | ~NonZeroBytes(word ^ kGaps); },
        [](uint8_t ink) { return ink == 0 || ink == kGap; });
}

} // namespace

CellComposer::Ops::Ops(const PixelOp (&ops)[8]) {
    for (int c = 0; c < 8; ++c) {
        Op[c] = ops[c];
        Uniform = Uniform && ops[c] == ops[0];
        if (!ops[c].Identity()) {
            Active |= static_cast<uint8_t>(1u << c);
            ++ActiveCount;
        }
    }
    Identity = Active == 0;
}

void CellComposer::Ops::Apply(uint32_t* pixels, int from, int to) const {
    if (Identity)
        return;
    if (Uniform) {
        const PixelOp op = Op[0];
        if (op.Constant())
            std::fill(pixels + from, pixels + to, op.Flip);
        else
            for (int x = from; x < to; ++x)
                pixels[x] = op(pixels[x]);
        return;
    }
    // A transparent hatch draws on one or two columns of the eight: only
    // those are visited.
    if (ActiveCount <= 2) {
        for (int c = 0; c < 8; ++c) {
            if (!(Active & (1u << c)))
                continue;
            const PixelOp op = Op[c];
            for (int x = from + ((c - from) & 7); x < to; x += 8)
                pixels[x] = op(pixels[x]);
        }
        return;
    }
    for (int x = from; x < to; ++x)
        pixels[x] = Op[x & 7](pixels[x]);
}

void CellComposer::Compose(const RasterCoverage& coverage, uint32_t* bitmap, int width) const {
    const QRect& box = coverage.Box();
    for (int y = box.top(); y <= box.bottom(); ++y)
        ComposeRow(rows_[byRow_ ? y & 7 : 0], coverage.Row(y), box.left(), box.width(),
                   bitmap + static_cast<size_t>(y) * static_cast<size_t>(width));
}

void CellComposer::ComposeRow(const Row& row, const uint8_t* inks, int left, int width,
                              uint32_t* pixels) const {
    if (row.Ink.Identity && row.Gap.Identity)
        return;
    for (int i = NextInk(inks, 0, width); i < width; i = NextInk(inks, i, width)) {
        const int end = RunEnd(inks, i, width);
        (inks[i] == RasterCoverage::kGap ? row.Gap : row.Ink).Apply(pixels, left + i, left + end);
        i = end;
    }
}

} // namespace rpt
