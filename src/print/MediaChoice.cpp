/*
 * Picks a printer medium for a page in three passes. The first looks for a medium of the same size
 * within a millimetre; the second for the smallest medium by area that holds the page; otherwise
 * the printer's default is used, with the page scaled. Sides are compared as short and long, so a
 * landscape page can match portrait media.
 */
#include "print/MediaChoice.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace rpt {

namespace {

// Paper sizes are given in whole millimetres or fractions of inches: a
// millimetre apart is the same paper.
constexpr int32_t kSameSizeTolerance = 100;

std::pair<int32_t, int32_t> ShortLong(int32_t a, int32_t b) {
    return std::minmax(a, b);
}

} // namespace

MediaChoice ChooseMedia(const std::vector<PrinterMedia>& available,
                        const PrinterMedia& printerDefault, int32_t width, int32_t length) {
    const auto [pageShort, pageLong] = ShortLong(width, length);
    for (const PrinterMedia& media : available) {
        const auto [mediaShort, mediaLong] = ShortLong(media.Width, media.Length);
        // A 29700 x 21000 landscape page matches a 21000 x 29700 medium, because both have short
        // side 21000 and long side 29700.
        if (std::abs(mediaShort - pageShort) <= kSameSizeTolerance &&
            std::abs(mediaLong - pageLong) <= kSameSizeTolerance)
            return {media, TMediaFit::mfSame};
    }
    const PrinterMedia* smallest = nullptr;
    for (const PrinterMedia& media : available) {
        const auto [mediaShort, mediaLong] = ShortLong(media.Width, media.Length);
        // A candidate must be at least as large on both the short and the long side.
        if (mediaShort < pageShort || mediaLong < pageLong)
            continue;
        // Areas are computed in 64 bits; on a tie, the earlier medium is kept.
        if (!smallest ||
            int64_t{media.Width} * media.Length < int64_t{smallest->Width} * smallest->Length)
            smallest = &media;
    }
    if (smallest)
        return {*smallest, TMediaFit::mfLarger};
    // An empty list, or one with no medium large enough, ends here.
    return {printerDefault, TMediaFit::mfScaled};
}

} // namespace rpt
