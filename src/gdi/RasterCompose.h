#pragma once
// Compositing a coverage mask onto bitmap rows when each covered pixel's
// operation depends only on its ink (line or gap of a styled line) and, for
// a hatched brush, on whether the hatch's line runs through it: the pen,
// solid and hatched brushes. A row of the mask is applied in runs: a fill, a
// plain loop, or only the columns a transparent hatch draws on.
#include "gdi/DeviceGeometry.h"
#include "gdi/RasterCoverage.h"
#include "gdi/RasterOperations.h"

#include <cstdint>
#include <optional>

namespace rpt {

// A binary raster mode with a fixed source colour sets, clears, keeps or
// inverts each bit of the destination, so the whole mode is
// (dest & Keep) ^ Flip; Flip also makes the pixel opaque. The identity
// leaves a pixel, its alpha included, as it was.
struct PixelOp {
    uint32_t Keep = 0xFFFFFFFFu;
    uint32_t Flip = 0;

    static PixelOp Rop2(int rop, uint32_t source) {
        const uint32_t overBlack = ApplyRop2(rop, source, 0);
        const uint32_t overWhite = ApplyRop2(rop, source, 0x00FFFFFFu);
        return {overBlack ^ overWhite, overBlack | 0xFF000000u};
    }
    uint32_t operator()(uint32_t dest) const { return (dest & Keep) ^ Flip; }
    // Whether the result is the same colour whatever the destination.
    bool Constant() const { return Keep == 0; }
    bool Identity() const { return Keep == 0xFFFFFFFFu && Flip == 0; }
    friend bool operator==(const PixelOp&, const PixelOp&) = default;
};

class PixelComposer {
public:
    // Every pixel of a line by `ink`, every pixel of a styled line's gap by
    // `gap` (the pen); a brush's coverage has no gaps.
    PixelComposer(PixelOp ink, PixelOp gap);
    // A hatch: the pixels its line covers, (x - originX, y - originY) in the
    // cell's terms, by `line`, the others by `off`. The cell's PeriodX() is
    // at most HatchCell::kMaxRowPeriod.
    PixelComposer(const HatchCell& cell, int64_t originX, int64_t originY, PixelOp line,
                  PixelOp off);

    // A pen's operations on the pixels of its line and of its gaps.
    struct Ops {
        PixelOp Ink, Gap;
    };
    Ops Operations() const { return {ink_, gap_}; }

    // Applies the operations to every pixel the coverage has, on a bitmap
    // of `width` pixels a row.
    void Compose(const RasterCoverage& coverage, uint32_t* bitmap, int width) const;
    // Applies the line's operations to pixels [from, to) of row y, whose
    // pixels start at `row`: a shape's row drawn straight from its extent.
    void ComposeSpan(int y, int from, int to, uint32_t* row) const { Apply(Row(y), row, from, to); }

private:
    // The operations of one row: by column of the period (bit c of Line
    // set: the first operation, else the second), or one for every pixel.
    struct RowOps {
        PixelOp Ops[2];
        bool Uniform;
        uint64_t Line = 0;
    };
    RowOps Row(int y) const;
    // Applies the row's operations to pixels [from, to) of the row.
    void Apply(const RowOps& row, uint32_t* pixels, int from, int to) const;
    static void ApplyUniform(const PixelOp& op, uint32_t* pixels, int from, int to);

    PixelOp ink_, gap_; // a hatch's line and off operations
    std::optional<HatchCell> cell_;
    int64_t originX_ = 0, originY_ = 0;
    int32_t period_ = 1;
};

} // namespace rpt
