#include "gdi/Dib.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rpt {

namespace {

// Whitens a short run in place: the few pixels beside a sheet, in every one
// of its rows, cost less stored directly than through a call each.
void WhitenShort(uint32_t* pixels, size_t count) {
#if defined(__SSE2__)
    const __m128i white = _mm_set1_epi32(-1);
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), white);
    for (; i < count; ++i)
        pixels[i] = 0xFFFFFFFFu;
#else
    std::fill_n(pixels, count, 0xFFFFFFFFu);
#endif
}

// Copies a short run with no call, as WhitenShort writes one.
void CopyShort(const uint32_t* from, uint32_t* to, size_t count) {
#if defined(__SSE2__)
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    for (; i < count; ++i)
        to[i] = from[i];
#else
    std::copy_n(from, count, to);
#endif
}

} // namespace

void Dib::WhitenLater(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    rowsLater_.clear();
    whiteLater_ = 0;
    if (Pixels.size() < static_cast<size_t>(Width) * static_cast<size_t>(Height))
        return;
    left = std::clamp(left, 0, Width);
    right = std::clamp(right, left, Width);
    top = std::clamp(top, 0, Height);
    bottom = std::clamp(bottom, top, Height);
    // White is every byte set.
    auto whiten = [&](int32_t y, int32_t from, int32_t to) {
        if (to > from)
            std::memset(Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width) + from,
                        0xFF, static_cast<size_t>(to - from) * sizeof(uint32_t));
    };
    if (right == left || bottom == top) {
        whiten(0, 0, Height * Width);
        return;
    }
    // Above the area, and the row where it starts up to its left edge; then
    // from its right edge in one row to its left edge in the next, which
    // lie side by side in memory; and the rest.
    whiten(0, 0, top * Width + left);
    for (int32_t y = top; y + 1 < bottom; ++y)
        WhitenShort(Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width) + right,
                    static_cast<size_t>(Width - right + left));
    whiten(bottom - 1, right, (Height - bottom + 1) * Width);
    laterLeft_ = left;
    laterTop_ = top;
    laterRight_ = right;
    laterBottom_ = bottom;
    rowsLater_.assign(static_cast<size_t>(bottom - top), 1);
    whiteLater_ = bottom - top;
}

void Dib::WhitenRows(int32_t top, int32_t bottom) {
    top = std::max(top, laterTop_);
    bottom = std::min(bottom, laterBottom_);
    const size_t width = static_cast<size_t>(Width);
    const size_t left = static_cast<size_t>(laterLeft_), right = static_cast<size_t>(laterRight_);
    // What lies beside the area from one row's right edge to the next row's
    // left edge, kept while a run of rows is whitened in one pass.
    const size_t beside = width - right + left;
    static thread_local std::vector<uint32_t> kept;
    for (int32_t y = top; y < bottom;) {
        if (!rowsLater_[static_cast<size_t>(y - laterTop_)]) {
            ++y;
            continue;
        }
        // A run of rows to whiten, at most a few hundred kilobytes, so that
        // what lies beside them is put back while they are in the cache.
        const int32_t most = std::max<int32_t>(
            1, static_cast<int32_t>((size_t{1} << 16) / std::max(width, size_t{1})));
        int32_t end = y + 1;
        while (end < bottom && end - y < most && rowsLater_[static_cast<size_t>(end - laterTop_)])
            ++end;
        uint32_t* first = Pixels.data() + static_cast<size_t>(y) * width;
        const size_t rows = static_cast<size_t>(end - y);
        if (beside > 0)
            kept.resize((rows - 1) * beside);
        for (size_t row = 0; beside > 0 && row + 1 < rows; ++row)
            CopyShort(first + row * width + right, kept.data() + row * beside, beside);
        std::memset(first + left, 0xFF, ((rows - 1) * width + right - left) * sizeof(uint32_t));
        for (size_t row = 0; beside > 0 && row + 1 < rows; ++row)
            CopyShort(kept.data() + row * beside, first + row * width + right, beside);
        std::fill(rowsLater_.begin() + (y - laterTop_), rowsLater_.begin() + (end - laterTop_), 0);
        whiteLater_ -= end - y;
        y = end;
    }
    if (whiteLater_ == 0)
        rowsLater_.clear();
}

} // namespace rpt
