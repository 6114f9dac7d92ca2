#pragma once
// The preview tests' harness: a preview over a report held in memory, on a
// detached scroll box of the viewer's design size, with no margin, rulers or
// shadow unless the setup or the test asks for them.
#include "base/Stream.h"
#include "fixture/ReportWriter.h"
#include "gdi/Graphics.h"
#include "gdi/MemoryScrollBox.h"
#include "preview/TFilePreview.h"

#include <cstdint>
#include <utility>

namespace rpt::test {

struct PreviewSetup {
    int32_t BoxWidth = 608;
    int32_t BoxHeight = 364;
    double PixelRatio = 1; // of the screen the box stands on
    double MarginPercent = 0;
};

struct PagePreview {
    explicit PagePreview(fixture::Bytes bytes, const PreviewSetup& setup = {})
        : box(nullptr, setup.BoxWidth, setup.BoxHeight), stream(std::move(bytes)) {
        if (setup.PixelRatio != 1)
            box.SetDevicePixelRatio(setup.PixelRatio);
        preview.SetStreamMode(smUser);
        preview.Stream = &stream;
        preview.SetScrollBox(&box);
        preview.MarginPercent = setup.MarginPercent;
    }
    ~PagePreview() { preview.Finish(); }
    PagePreview(const PagePreview&) = delete;
    PagePreview& operator=(const PagePreview&) = delete;

    const Dib& Pixels() const { return preview.PageBitmap()->Pixels(); }
    // The pixel's colour, without its alpha.
    uint32_t At(int32_t x, int32_t y) const { return Pixels().At(x, y) & 0xFFFFFF; }

    TMemoryScrollBox box;
    TMemoryStream stream;
    TFilePreview preview{nullptr};
};

} // namespace rpt::test
