// The preview, as the viewer makes it, draws a report's image blocks with
// nothing installed by its owner.
#include "preview/TFilePreview.h"

#include "base/Stream.h"
#include "fixture/BmpFile.h"
#include "fixture/ReportWriter.h"
#include "gdi/Graphics.h"
#include "gdi/MemoryScrollBox.h"

#include <gtest/gtest.h>

using namespace rpt;
using namespace rpt::fixture;

namespace {

TEST(PreviewImageBlock, AnImageBlockIsDrawnIntoItsRectangle) {
    ReportWriter w(2018);
    w.Header();
    w.BeginPage();
    w.Command(Code::Image).ImageBlock(BmpFile(4, 4, 24, 0x000000FF), "BMP", 1, 1, 2, 1.5f);
    w.EndPage();
    TMemoryScrollBox box(nullptr, 608, 364);
    TMemoryStream stream(w.Finish());
    TFilePreview preview(nullptr);
    preview.SetStreamMode(smUser);
    preview.Stream = &stream;
    preview.SetScrollBox(&box);
    preview.SetZoomFactor(100);
    preview.Start();
    const Dib& pixels = preview.PageBitmap()->Pixels();
    int red = 0;
    for (uint32_t pixel : pixels.Pixels)
        red += (pixel & 0xFFFFFF) == 0xFF0000;
    preview.Finish();
    // One inch by half an inch at 96 pixels per inch.
    EXPECT_EQ(red, 96 * 48);
}

} // namespace
