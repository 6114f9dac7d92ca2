#include "gdi/RasterCompose.h"

#include <algorithm>
#include <bit>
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

// v modulo a positive period, in [0, period).
int32_t Modulo(int64_t v, int32_t period) {
    return static_cast<int32_t>(((v % period) + period) % period);
}

} // namespace

PixelComposer::PixelComposer(PixelOp ink, PixelOp gap) : ink_(ink), gap_(gap) {}

PixelComposer::PixelComposer(const HatchCell& cell, int64_t originX, int64_t originY, PixelOp line,
                             PixelOp off)
    : ink_(line), gap_(off), cell_(cell), originX_(originX), originY_(originY),
      period_(cell.PeriodX()) {}

PixelComposer::RowOps PixelComposer::Row(int y) const {
    if (!cell_)
        return RowOps{{ink_, ink_}, true};
    const uint64_t every = period_ == 64 ? ~uint64_t{0} : (uint64_t{1} << period_) - 1;
    const uint64_t line = cell_->RowColumns(y - originY_);
    if (line == every)
        return RowOps{{ink_, ink_}, true};
    if (line == 0)
        return RowOps{{gap_, gap_}, true};
    return RowOps{{ink_, gap_}, false, line};
}

void PixelComposer::ApplyUniform(const PixelOp& op, uint32_t* pixels, int from, int to) {
    if (op.Identity())
        return;
    if (op.Constant())
        std::fill(pixels + from, pixels + to, op.Flip);
    else
        for (int x = from; x < to; ++x)
            pixels[x] = op(pixels[x]);
}

void PixelComposer::Apply(const RowOps& row, uint32_t* pixels, int from, int to) const {
    if (row.Uniform)
        return ApplyUniform(row.Ops[0], pixels, from, to);
    const int32_t period = period_;
    const uint64_t every = period == 64 ? ~uint64_t{0} : (uint64_t{1} << period) - 1;
    // The columns each operation changes pixels in.
    const uint64_t line = row.Ops[0].Identity() ? 0 : row.Line;
    const uint64_t off = row.Ops[1].Identity() ? 0 : every & ~row.Line;
    const int active = std::popcount(line) + std::popcount(off);
    const int32_t first = Modulo(from - originX_, period);
    // A transparent hatch draws on a few columns of the period: only those
    // are visited.
    if (active * 4 <= period) {
        for (int which = 0; which < 2; ++which) {
            const PixelOp op = row.Ops[which];
            for (uint64_t columns = which == 0 ? line : off; columns; columns &= columns - 1) {
                const int32_t column = std::countr_zero(columns);
                for (int x = from + Modulo(column - first, period); x < to; x += period)
                    pixels[x] = op(pixels[x]);
            }
        }
        return;
    }
    int32_t column = first;
    for (int x = from; x < to; ++x) {
        pixels[x] = row.Ops[((row.Line >> column) & 1) ? 0 : 1](pixels[x]);
        if (++column == period)
            column = 0;
    }
}

void PixelComposer::Compose(const RasterCoverage& coverage, uint32_t* bitmap, int width) const {
    const QRect& box = coverage.Box();
    const int left = box.left(), count = box.width();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const RowOps row = Row(y);
        // A hatch's gaps are its coverage like any other pixel.
        const RowOps gaps = cell_ ? row : RowOps{{gap_, gap_}, true};
        if (row.Uniform && row.Ops[0].Identity() && gaps.Uniform && gaps.Ops[0].Identity())
            continue;
        const uint8_t* inks = coverage.Row(y);
        uint32_t* pixels = bitmap + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int i = NextInk(inks, 0, count); i < count; i = NextInk(inks, i, count)) {
            const int end = RunEnd(inks, i, count);
            Apply(inks[i] == RasterCoverage::kGap ? gaps : row, pixels, left + i, left + end);
            i = end;
        }
    }
}

} // namespace rpt
