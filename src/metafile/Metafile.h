#pragma once
// The metafile graphic: a report's embedded WMF or EMF picture, loaded once
// (every record checked) and played onto a canvas whenever it is drawn.
#include "gdi/Graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rpt {

// A Windows metafile: WMF (with or without the placeable header) or EMF.
// Drawing plays its records onto the canvas's device context.
class TMetafile : public TGraphic {
public:
    TMetafile();
    ~TMetafile() override;
    int32_t Width() const override; // pixels at 96 per inch
    int32_t Height() const override;
    // The picture's own physical size at the device's resolution.
    TSize SizeOnDevice(int32_t pixelsPerInchX, int32_t pixelsPerInchY) const override;
    void LoadFromStream(TStream& stream) override;
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    bool Enhanced() const;
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

    struct Info;

private:
    std::vector<uint8_t> bytes_;
    std::unique_ptr<Info> info_;
};

} // namespace rpt
