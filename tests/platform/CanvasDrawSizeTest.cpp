/*
 * Checks the size at which TCanvas::Draw lays each kind of graphic onto a recording device of a
 * chosen resolution. Metafiles that state a size keep it in inches, a metafile without one is
 * scaled as if its units were 96-per-inch pixels, icons scale with the resolution and bitmaps keep
 * their pixel size. Each test loads bytes built by the fixtures, draws through DrawnAt and
 * compares the recorded calls as text.
 */
#include "MetafileMappedRecording.h"
#include "gdi/Canvas.h"
#include "gdi/Graphics.h"
#include "gdi/RecordingDeviceContext.h"
#include "metafile/Metafile.h"

#include "fixture/BmpFile.h"
#include "fixture/IcoFile.h"
#include "fixture/MetafileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rpt {
namespace {

using fixture::MetafileWriter;

// Builds an empty graphic and fills it from the bytes through a memory stream; anything
// LoadFromStream throws reaches the test.
template <class Graphic> std::unique_ptr<Graphic> Load(const std::vector<uint8_t>& bytes) {
    auto graphic = std::make_unique<Graphic>();
    TMemoryStream stream(bytes);
    graphic->LoadFromStream(stream);
    return graphic;
}

// Drawing the graphic at (10, 20) on a device of the given resolution: the
// calls named `call`, or with no name the shapes in device pixels.
std::string DrawnAt(const TGraphic& graphic, int pixelsPerInch, const std::string& call = {}) {
    MetafileMappedRecording dc;
    // Both axes get the same resolution, so each expected box scales equally in x and y.
    dc.SetDeviceCaps(LOGPIXELSX, pixelsPerInch);
    dc.SetDeviceCaps(LOGPIXELSY, pixelsPerInch);
    TCanvas canvas;
    canvas.SetHandle(&dc);
    canvas.Draw(10, 20, graphic);
    std::string lines;
    for (const std::string& line : call.empty() ? dc.Drawn() : dc.Calls(call))
        lines += line + "\n";
    return lines;
}

TEST(CanvasDrawSize, MetafileKeepsItsPhysicalSizeOnEveryDevice) {
    // An inch by half an inch in both formats, filled by one rectangle; the
    // picture is clipped to the box it is drawn into.
    auto placeable = Load<TMetafile>(
        MetafileWriter::PlaceableWmf(0, 0, 1440, 720, 1440).Rectangle(0, 0, 1440, 720).Bytes());
    auto enhanced = Load<TMetafile>(
        MetafileWriter::Emf(0, 0, 99, 49, 0, 0, 2540, 1270).Rectangle(0, 0, 100, 50).Bytes());
    for (const TMetafile* metafile : {placeable.get(), enhanced.get()}) {
        // One inch by half an inch is 600 by 300 pixels at 600 per inch, so from (10, 20) it ends
        // at (610, 320); at 96 per inch it is 96 by 48 and ends at (106, 68).
        EXPECT_EQ(DrawnAt(*metafile, 600),
                  "IntersectClipRect(10, 20, 610, 320)\nRectangle(10, 20, 610, 320)\n")
            << (metafile->Enhanced() ? "enhanced" : "placeable");
        EXPECT_EQ(DrawnAt(*metafile, 96),
                  "IntersectClipRect(10, 20, 106, 68)\nRectangle(10, 20, 106, 68)\n")
            << (metafile->Enhanced() ? "enhanced" : "placeable");
    }
}

TEST(CanvasDrawSize, MetafileWithoutPlaceableHeaderCountsItsUnitsAsScreenPixels) {
    auto plain = Load<TMetafile>(MetafileWriter::Wmf()
                                     .SetWindowOrg(0, 0)
                                     .SetWindowExt(192, 96)
                                     .Rectangle(0, 0, 192, 96)
                                     .Bytes());
    // The 192 by 96 window is two inches by one at 96 per inch, so at 600 per inch it spans 1200
    // by 600 pixels and ends at (1210, 620).
    EXPECT_EQ(DrawnAt(*plain, 600),
              "IntersectClipRect(10, 20, 1210, 620)\nRectangle(10, 20, 1210, 620)\n");
}

TEST(CanvasDrawSize, IconIsAsLargeOnPaperAsOnTheScreenAndBitmapKeepsItsPixels) {
    auto icon = Load<TIcon>(fixture::IcoFile(32, [](int32_t, int32_t) { return 0xFF0000FFu; }));
    // A 32-pixel icon spans 32 * 600 / 96 = 200 pixels at 600 per inch while the icon image itself
    // stays 32x32.
    EXPECT_EQ(DrawnAt(*icon, 600, "DrawIcon"), "DrawIcon(10, 20, 210, 220, 32x32)\n");
    EXPECT_EQ(DrawnAt(*icon, 96, "DrawIcon"), "DrawIcon(10, 20, 42, 52, 32x32)\n");
    auto bitmap = Load<TBitmap>(fixture::BmpFile(32, 16, 24));
    // Only the start of the call is matched: the 32 by 16 bitmap covers 32 by 16 device pixels
    // even at 600 per inch, ending at (42, 36), and takes its whole source.
    EXPECT_NE(DrawnAt(*bitmap, 600, "StretchDIBits").find("(10, 20, 42, 36, 0, 0, 32, 16,"),
              std::string::npos)
        << DrawnAt(*bitmap, 600, "StretchDIBits");
}

} // namespace
} // namespace rpt
