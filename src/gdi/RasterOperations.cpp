/*
 * Evaluates raster operations per bit: a colour becomes an opaque pixel, and a ternary operation's
 * truth-table byte selects minterms, indexed P*4+S*2+D, each ANDing inputs or their complements.
 */
#include "gdi/RasterOperations.h"

namespace rpt {

uint32_t ColorToPixel(TColor color) {
    uint32_t rgb = ColorToRGB(color);
    return 0xFF000000u | (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
}

uint32_t ApplyRop3(uint32_t rop, uint32_t pattern, uint32_t source, uint32_t dest) {
    unsigned table = (rop >> 16) & 0xFF;
    uint32_t result = 0;
    for (unsigned index = 0; index < 8; ++index) {
        if (!(table & (1u << index)))
            continue;
        uint32_t p = (index & 4) ? pattern : ~pattern;
        uint32_t s = (index & 2) ? source : ~source;
        uint32_t d = (index & 1) ? dest : ~dest;
        result |= p & s & d;
    }
    return result & 0x00FFFFFFu;
}

bool Rop3UsesPattern(uint32_t rop) {
    unsigned table = (rop >> 16) & 0xFF;
    // The pattern matters only if the P=1 half (high nibble) differs from the P=0 half.
    return ((table >> 4) & 0x0F) != (table & 0x0F);
}

bool Rop3UsesSource(uint32_t rop) {
    unsigned table = (rop >> 16) & 0xFF;
    // Mask 0x33 keeps the S=0 entries; shifting by two aligns the S=1 entries against them.
    return ((table >> 2) & 0x33) != (table & 0x33);
}

} // namespace rpt
