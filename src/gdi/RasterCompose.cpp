#include "gdi/RasterCompose.h"

#include <algorithm>
#include <cstring>

namespace rpt {

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// The first covered pixel of a mask row at or after i (width if none). An
// outline's mask is mostly empty, so empty stretches are skipped eight
// bytes at a time.
int NextInk(const uint8_t* inks, int i, int width) {
    for (uint64_t word; i + 8 <= width && (std::memcpy(&word, inks + i, 8), word == 0);)
        i += 8;
    while (i < width && !inks[i])
        ++i;
    return i;
}

// The end of the run of pixels at i whose ink is the same kind (line or gap).
int RunEnd(const uint8_t* inks, int i, int width) {
    const uint8_t value = inks[i];
    if (value == RasterCoverage::kGap) {
        for (uint64_t word;
             i + 8 <= width && (std::memcpy(&word, inks + i, 8), word == kEveryByte * value);)
            i += 8;
        while (i < width && inks[i] == value)
            ++i;
        return i;
    }
    // A line's ink is any value but zero and the gap's.
    auto line = [](uint8_t v) { return v != 0 && v != RasterCoverage::kGap; };
    for (uint64_t word; i + 8 <= width && (std::memcpy(&word, inks + i, 8),
                                           word == kEveryByte * RasterCoverage::kInk);)
        i += 8;
    while (i < width && line(inks[i]))
        ++i;
    return i;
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

void CellComposer::ComposeRow(int y, const uint8_t* inks, int left, int width,
                              uint32_t* pixels) const {
    const Row& row = rows_[y & 7];
    if (row.Ink.Identity && row.Gap.Identity)
        return;
    for (int i = NextInk(inks, 0, width); i < width; i = NextInk(inks, i, width)) {
        const int end = RunEnd(inks, i, width);
        (inks[i] == RasterCoverage::kGap ? row.Gap : row.Ink).Apply(pixels, left + i, left + end);
        i = end;
    }
}

} // namespace rpt
