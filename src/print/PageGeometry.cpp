/*
 * Converts a portrait medium in hundredths of a millimetre into device pixels at the given
 * resolution, turning the paper and its margins for landscape.
 */
#include "print/PageGeometry.h"

#include "base/Rounding.h"

#include <algorithm>

namespace rpt {

namespace {

int32_t ToPixels(int32_t hundredthsOfMm, int32_t dpi) {
    // There are 2540 hundredths of a millimetre per inch: A4's width of 21000 at 600 dpi gives
    // 4960.6, which rounds to 4961.
    return Round(hundredthsOfMm / 2540.0 * dpi);
}

} // namespace

PageGeometry PageGeometry::From(const PrinterMedia& media, bool landscape, int32_t dpi) {
    PageGeometry page;
    page.Dpi = dpi;
    page.Landscape = landscape;
    int32_t left = media.Left, right = media.Right, top = media.Top, bottom = media.Bottom;
    page.PaperWidth = media.Width;
    page.PaperLength = media.Length;
    if (landscape) {
        std::swap(page.PaperWidth, page.PaperLength);
        // After the quarter turn, the paper's top margin becomes the left, its bottom becomes the
        // right, its right becomes the top, and its left becomes the bottom.
        left = media.Top;
        right = media.Bottom;
        top = media.Right;
        bottom = media.Left;
    }
    page.PhysicalWidth = ToPixels(page.PaperWidth, dpi);
    page.PhysicalHeight = ToPixels(page.PaperLength, dpi);
    page.OffsetX = ToPixels(left, dpi);
    page.OffsetY = ToPixels(top, dpi);
    // If the margins exceed the paper, the printable size is 0 rather than negative.
    page.PrintableWidth = std::max(0, page.PhysicalWidth - page.OffsetX - ToPixels(right, dpi));
    page.PrintableHeight = std::max(0, page.PhysicalHeight - page.OffsetY - ToPixels(bottom, dpi));
    return page;
}

} // namespace rpt
