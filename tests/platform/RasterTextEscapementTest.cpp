/*
 * Draws "HHH" with a font of height -30 on its baseline at the centre of a 160 by 160 bitmap at a
 * chosen escapement, then compares the raw pixels of different runs. The checks show that
 * escapements far outside one turn draw exactly like their remainder modulo 3600 tenths of a
 * degree, and that the sign of the angle matters. TextAtEscapement renders one case, and InkPixels
 * counts pixels other than 0xFFFFFFFF.
 */
#include "gdi/Font.h"
#include "gdi/RasterDeviceContext.h"

#include <gtest/gtest.h>

#include <climits>

namespace rpt {
namespace {

Dib TextAtEscapement(int32_t escapement) {
    LogFont f;
    f.Height = -30;
    f.Escapement = escapement;
    f.Quality = 3;
    f.FaceName = "Arial";
    Dib dib(160, 160);
    RasterDeviceContext dc(dib, 96, 96);
    dc.SelectFont(Font::Create(f));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BASELINE);
    dc.TextOut(80, 80, "HHH");
    return dib;
}

int InkPixels(const Dib& dib) {
    int count = 0;
    for (uint32_t pixel : dib.Pixels)
        count += pixel != 0xFFFFFFFFu;
    return count;
}

TEST(RasterTextEscapement, ExtremeEscapementTurnsTheTextLikeTheSameAngleWithinOneTurn) {
    // INT_MIN tenths of a degree are 596,523 whole turns and -84.8 degrees more.
    Dib extreme = TextAtEscapement(INT_MIN);
    EXPECT_EQ(extreme.Pixels, TextAtEscapement(-848).Pixels);
    EXPECT_NE(extreme.Pixels, TextAtEscapement(848).Pixels);
    // This guards the equality checks above, since two blank bitmaps would also compare equal.
    EXPECT_GT(InkPixels(extreme), 100);
    EXPECT_EQ(TextAtEscapement(INT_MAX).Pixels, TextAtEscapement(INT_MAX % 3600).Pixels);
    EXPECT_EQ(TextAtEscapement(3600).Pixels, TextAtEscapement(0).Pixels);
}

} // namespace
} // namespace rpt
