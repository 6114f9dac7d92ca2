/*
 * Checks the device calls a RecordedReport logs for shapes, lines, bitmaps and text: their corner
 * rules by pen, frame mode and resolution, clamping of huge values, and the guards that refuse
 * drawing outside a job or skip it on a skipped page. Each test starts a job, draws in inches and
 * compares the logged calls as strings.
 */
#include "RecordedReport.h"

#include "device/EQuillet.h"
#include "gdi/Graphics.h"

#include <gtest/gtest.h>

using namespace rpt;
using rpt::test::RecordedReport;

namespace {

// One row of the framed-box table: a label for failures, the device's dpi, the pen's style and
// width, the frame mode, and the expected Rectangle call.
struct FramedCase {
    const char* what;
    int dpi;
    TPenStyle style;
    int32_t width;
    uint8_t frameMode;
    const char* call;
};

} // namespace

// A box from 1 to 2 in. On the screen GDI's rule: the outline covers the
// corners' pixels. On a finer device the far corner's pixel is still a
// screen pixel (1/96 in, 6 pixels at 600 dpi), so the shape is as large on
// paper as on the screen; a pen thinner than that keeps to its near side,
// where a line to the same point lies.
TEST(FramedBox, PlacesTheOutlineByPenAndFrameMode) {
    // At 600 dpi the clear pen's box ends at 1207, and the 18-pixel pen's outline sits 9 pixels,
    // half its width, inside both ends, giving 609 and 1198.
    const FramedCase cases[] = {
        {"1-pixel solid pen", 96, psSolid, 1, 0, "Rectangle(96, 96, 193, 193)"},
        {"3-pixel pen stays inside", 96, psSolid, 3, 0, "Rectangle(97, 97, 192, 192)"},
        {"clear pen", 96, psClear, 1, 0, "Rectangle(96, 96, 194, 194)"},
        {"inside frame", 96, psInsideFrame, 3, 0, "Rectangle(96, 96, 193, 193)"},
        {"frame mode 1 centres", 96, psSolid, 3, 1, "Rectangle(96, 96, 193, 193)"},
        {"hairline on paper", 600, psSolid, 1, 0, "Rectangle(600, 600, 1201, 1201)"},
        {"screen-pixel pen on paper", 600, psSolid, 6, 0, "Rectangle(603, 603, 1204, 1204)"},
        {"wide pen on paper", 600, psSolid, 18, 0, "Rectangle(609, 609, 1198, 1198)"},
        {"clear pen on paper", 600, psClear, 1, 0, "Rectangle(600, 600, 1207, 1207)"},
        {"width-0 pen on paper", 600, psSolid, 0, 0, "Rectangle(600, 600, 1207, 1207)"},
        {"inside frame on paper", 600, psInsideFrame, 18, 0, "Rectangle(600, 600, 1206, 1206)"},
        {"3-pixel pen at 300 dpi", 300, psSolid, 3, 0, "Rectangle(301, 301, 602, 602)"},
    };
    for (const FramedCase& c : cases) {
        RecordedReport report(c.dpi);
        report.Start();
        report.SetPen(clBlack, c.style, c.width, pmCopy);
        report.SetFrameMode(c.frameMode);
        report.Rectangle(1, 1, 2, 2);
        // The swapped corners must give the same call, so the order of the corners never changes
        // the box.
        report.Rectangle(2, 2, 1, 1);
        ASSERT_EQ(report.Calls("Rectangle").size(), 2u) << c.what;
        EXPECT_EQ(report.Calls("Rectangle")[0], c.call) << c.what;
        EXPECT_EQ(report.Calls("Rectangle")[1], c.call) << c.what << " (corners swapped)";
    }
}

TEST(FramedBox, EllipseSharesTheBox) {
    RecordedReport report;
    report.Start();
    // At the default resolution the corners come in unordered, and the expected 300 and 601 show
    // them sorted with the far corner's pixel covered.
    report.Ellipse(2, 1, 1, 2);
    EXPECT_EQ(report.Calls("Ellipse"), std::vector<std::string>{"Ellipse(300, 300, 601, 601)"});
}

// No line is held back for later: an engine that asks for buffered lines
// draws each at once too, and clearing the line buffers draws nothing.
TEST(Lines, AreDrawnAtOnceAndClearingTheBuffersDrawsNothing) {
    RecordedReport report;
    // Buffered lines are asked for here, yet LineTo(2, 1.5) must still log at once as 600, 450.
    report.DirectLines = false;
    report.Start();
    report.MoveTo(1, 1);
    report.LineTo(2, 1.5);
    EXPECT_EQ(report.Calls("LineTo"), std::vector<std::string>{"LineTo(600, 450)"});
    const std::vector<std::string> drawn = report.context.Log();
    report.ClearLineBuffers();
    EXPECT_EQ(report.context.Log(), drawn);
}

TEST(TabRectangle, PassesCornersUnorderedWhateverThePen) {
    RecordedReport report;
    report.Start();
    report.SetPen(clBlack, psSolid, 5, pmCopy);
    // Unlike Rectangle, the pen width does not move the corners, and the swapped call is passed on
    // with its corners in the given order.
    report.TabRectangle(1, 1, 2, 2);
    report.TabRectangle(2, 2, 1, 1);
    EXPECT_EQ(report.Calls("Rectangle"),
              (std::vector<std::string>{"Rectangle(300, 300, 601, 601)",
                                        "Rectangle(600, 600, 301, 301)"}));
}

TEST(RoundRect, CornerIsALengthWithoutOrigin) {
    RecordedReport report;
    report.Start();
    // At zoom 200 and 300 dpi an inch is 600 device pixels, so the origin of 1 in puts the box at
    // 600 to 1200, and the corner is 0.25 × 300 × 2 = 150 with no origin added.
    report.ZoomFactor = 200;
    report.SetOriginX(1);
    report.SetOriginY(1);
    report.RoundRect(0, 0, 1, 1, 0.25, 0.25);
    // The corners move into the middle of their screen pixels (3 pixels at
    // 300 dpi); the corner size is not changed.
    EXPECT_EQ(report.Calls("RoundRect"),
              std::vector<std::string>{"RoundRect(601, 601, 1199, 1199, 150, 150)"});
}

TEST(ShapeGuards, RefuseOutsideAJobAndDrawNothingOnASkippedPage) {
    RecordedReport report;
    try {
        report.Rectangle(1, 1, 2, 2);
        FAIL() << "drawing outside a job must raise";
    } catch (const EQuillet& e) {
        EXPECT_EQ(e.Message(), "Invalid method call.  Quillet is not printing.");
    }
    report.Start();
    // With SkipPage set, shapes, lines and text log nothing, while the job itself stays open.
    report.SkipPage = true;
    report.Rectangle(1, 1, 2, 2);
    report.LineTo(1, 1);
    report.TextRect(TRect{0, 0, 10, 10}, 0, 0, "x");
    EXPECT_TRUE(report.context.Log().empty());
    report.SkipPage = false;
    // After an abort, drawing raises EAbort rather than the not-printing error.
    report.AbortJob();
    EXPECT_THROW(report.Rectangle(1, 1, 2, 2), EAbort);
}

TEST(Lines, MoveAndLineDrawAtOnceAndRememberThePenPosition) {
    RecordedReport report;
    report.Start();
    report.MoveTo(1, 1);
    report.LineTo(3, 2);
    EXPECT_EQ(report.Calls("MoveTo"), std::vector<std::string>{"MoveTo(300, 300)"});
    EXPECT_EQ(report.Calls("LineTo"), std::vector<std::string>{"LineTo(900, 600)"});
    // The test expects PenPosX and PenPosY to stay at the MoveTo point after the LineTo.
    EXPECT_DOUBLE_EQ(report.PenPosX, 1);
    EXPECT_DOUBLE_EQ(report.PenPosY, 1);
}

TEST(Bitmaps, KeepTheirPixelSizeAtEveryZoomAndCombineByTheRopFlag) {
    RecordedReport report;
    report.Start();
    TBitmap bitmap;
    bitmap.SetSize(100, 50);
    // At zoom 50, 1 in is 150 pixels, but the bitmap keeps its own 100 by 50 pixels: scale 1 ends
    // at 250, 200, and scales 2.5 and 0.5 end at 150 + 250 = 400 and 150 + 25 = 175.
    report.ZoomFactor = 50;
    report.PrintBitmap(1, 1, 1, 1, bitmap);
    report.PrintBitmap(1, 1, 2.5, 0.5, bitmap);
    report.BitmapRopAnd = true;
    report.PrintBitmapRect(0, 0, 1, 1, bitmap);
    auto calls = report.Calls("StretchDIBits");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].rfind("StretchDIBits(150, 150, 250, 200, 0, 0, 100, 50, ", 0), 0u)
        << calls[0];
    EXPECT_EQ(calls[1].rfind("StretchDIBits(150, 150, 400, 175, ", 0), 0u) << calls[1];
    EXPECT_EQ(calls[2].rfind("StretchDIBits(0, 0, 150, 150, ", 0), 0u) << calls[2];
    // The raster operation in the logged call changes once BitmapRopAnd is set.
    EXPECT_NE(calls[0].find("$00CC0020"), std::string::npos) << calls[0];
    EXPECT_NE(calls[2].find("$008800C6"), std::string::npos) << calls[2];
}

// Scale factors and pen widths come from the file: however large, the
// device coordinates they produce stay in range.
TEST(Bitmaps, AnEnormousScaleOrPenStaysInsideTheCoordinateRange) {
    RecordedReport report;
    report.Start();
    TBitmap bitmap;
    bitmap.SetSize(100, 50);
    // A scale of 1e12 saturates the far corner at INT32_MAX instead of overflowing.
    report.PrintBitmap(1, 1, 1e12, 1e12, bitmap);
    ASSERT_EQ(report.Calls("StretchDIBits").size(), 1u);
    EXPECT_EQ(report.Calls("StretchDIBits")[0].rfind(
                  "StretchDIBits(300, 300, 2147483647, 2147483647, ", 0),
              0u)
        << report.Calls("StretchDIBits")[0];

    // The pen width is clamped to kMaxPenWidth, and a rectangle spanning ±1e12 inches still
    // produces exactly one call.
    report.GetCanvas().Pen().SetWidth(INT32_MAX);
    EXPECT_EQ(report.GetCanvas().Pen().Width(), kMaxPenWidth);
    report.Rectangle(-1e12, -1e12, 1e12, 1e12);
    ASSERT_EQ(report.Calls("Rectangle").size(), 1u);
}

TEST(ImageBlocks, TheDecoderRunsEvenOnASkippedPage) {
    RecordedReport report;
    report.Start();
    int decoded = 0;
    report.OnDecodeImage = [&](TBaseReport&, TStream&, const std::string& type, TBitmap& bitmap) {
        ++decoded;
        EXPECT_EQ(type, "JPEG");
        bitmap.SetSize(4, 4);
    };
    TMemoryStream image;
    report.SkipPage = true;
    // The image is decoded even on a skipped page, but nothing is drawn there.
    report.PrintImageRect(0, 0, 1, 1, image, "JPEG");
    EXPECT_EQ(decoded, 1);
    EXPECT_TRUE(report.Calls("StretchDIBits").empty());
    report.SkipPage = false;
    report.PrintImageRect(0, 0, 1, 1, image, "JPEG");
    EXPECT_EQ(report.Calls("StretchDIBits").size(), 1u);

    // With no OnDecodeImage handler, an image block logs nothing at all.
    RecordedReport silent;
    silent.Start();
    silent.PrintImageRect(0, 0, 1, 1, image, "JPEG");
    EXPECT_TRUE(silent.context.Log().empty());
}

TEST(TextRect, ClipsAtTheBaselineAndPaintsUnlessTheBrushIsClear) {
    RecordedReport report;
    report.Start();
    // An empty text returns before any device call, even the font selection.
    report.TextRect(TRect{0, 0, 90, 40}, 0, 0, "");
    EXPECT_TRUE(report.context.Log().empty()) << "an empty text selects no font";
    report.SetBrush(clWhite, bsClear, nullptr);
    report.TextRect(TRect{0, 0, 90, 40}, 0.1, 0.1, "Hi");
    report.SetBrush(clWhite, bsSolid, nullptr);
    report.TextRect(TRect{0, 0, 90, 40}, 0.1, 0.1, "Hi");
    auto calls = report.Calls("ExtTextOut");
    ASSERT_EQ(calls.size(), 2u);
    // 0.1 in at 300 dpi is 30. The clear and solid brushes differ only in the third argument of
    // the logged ExtTextOut call.
    EXPECT_EQ(calls[0].rfind("ExtTextOut(30, 30, 4, ", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("ExtTextOut(30, 30, 6, ", 0), 0u) << calls[1];
    EXPECT_EQ(report.Calls("SetTextAlign").back(), "SetTextAlign(24)");
}
