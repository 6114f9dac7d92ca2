#pragma once
// Compositing a coverage mask onto bitmap rows when each covered pixel's
// operation depends only on its ink (line or gap of a styled line) and its
// place in the eight-by-eight hatch cell: the pen, solid and hatched brushes.
// The operations are worked out once for each row of the cell, and a row of
// the mask is applied in runs: a fill, a plain loop, or only the columns a
// transparent hatch draws on.
#include "gdi/RasterCoverage.h"
#include "gdi/RasterOperations.h"

#include <algorithm>
#include <cstdint>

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

// The operations of one row of the hatch cell, by column (x & 7), for the
// pixels of a line and for the gaps of a styled line.
struct CellRowOps {
    PixelOp Ink[8];
    PixelOp Gap[8];
};

class CellComposer {
public:
    // rowOps(y, ink, gap) gives the operations of row y, asked once for each
    // row of the cell the box holds; unless byRow, they are those of every
    // row (the pen, a solid brush) and asked once.
    template <typename RowOps>
    CellComposer(const QRect& box, RowOps rowOps, bool byRow) : byRow_(byRow) {
        const int rows = byRow ? std::min(8, box.height()) : 1;
        for (int y = box.top(); y < box.top() + rows; ++y) {
            CellRowOps ops;
            rowOps(y, ops.Ink, ops.Gap);
            rows_[byRow ? y & 7 : 0] = Row(ops);
        }
    }
    // Applies the operations to every pixel the coverage has, on a bitmap
    // of `width` pixels a row.
    void Compose(const RasterCoverage& coverage, uint32_t* bitmap, int width) const;

private:
    // The eight operations of one kind of ink, with what they have in common.
    struct Ops {
        PixelOp Op[8];
        bool Uniform = true;  // all eight alike
        bool Identity = true; // none changes a pixel
        uint8_t Active = 0;   // bit c: column c changes pixels
        int ActiveCount = 0;
        Ops() = default;
        explicit Ops(const PixelOp (&ops)[8]);
        void Apply(uint32_t* pixels, int from, int to) const;
    };
    struct Row {
        Ops Ink, Gap;
        Row() = default;
        explicit Row(const CellRowOps& ops) : Ink(ops.Ink), Gap(ops.Gap) {}
    };
    void ComposeRow(const Row& row, const uint8_t* inks, int left, int width,
                    uint32_t* pixels) const;

    bool byRow_;
    Row rows_[8];
};

} // namespace rpt
