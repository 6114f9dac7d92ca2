/*
 * Tests TFilePreview through the PagePreview fixture: how it frames a played page with rulers,
 * shadow, grid and margin, how it holds and fits the zoom, how it steps through pages, which
 * options it refuses together, and what input it refuses. Each test writes a report with
 * ReportWriter, sets the preview's fields before Start so that the first draw uses them, then
 * checks pixels through At or the geometry of PageImage. Pixels is read after each redraw, because
 * paging and zooming draw the page again.
 */
#include "preview/TFilePreview.h"

#include "PagePreview.h"

#include "base/Rounding.h"
#include "base/UserInterface.h"
#include "device/EQuillet.h"
#include "fixture/RecordingUserInterface.h"
#include "fixture/ReportWriter.h"
#include "gdi/Graphics.h"
#include "gdi/MemoryScrollBox.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rpt;
using namespace rpt::fixture;
using rpt::test::PagePreview;

namespace {

// Every page record repeats the header's size, so the pages match the sheet size a test asks for,
// including the bad sizes given at the end.
Bytes Report(int pages, float width = 8.5f, float height = 11.0f) {
    ReportWriter w(2018);
    ReportHeader header;
    header.pageWidth = width;
    header.pageHeight = height;
    w.Header(header);
    for (int i = 0; i < pages; ++i) {
        w.BeginPage(PageRecord{std::nullopt, width, height, 0});
        w.EndPage();
    }
    return w.Finish();
}

// Colours are 24-bit RGB, matching what At returns.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kYellow = 0xFFFF80, kSilver = 0xC0C0C0;

} // namespace

TEST(PreviewFrame, InchRulersFrameAnEightAndAHalfByElevenSheet) {
    PagePreview p(Report(1));
    p.preview.RulerType = rtBothIn;
    p.preview.Start();
    // 836 is 8.5 × 96 plus the 20-pixel vertical strip, and 1076 is 11 × 96 plus the 20-pixel
    // horizontal strip.
    ASSERT_EQ(p.Pixels().Width, 836);
    ASSERT_EQ(p.Pixels().Height, 1076);
    EXPECT_EQ(p.At(10, 10), kSilver) << "corner where the strips meet";
    EXPECT_EQ(p.At(20, 20), kBlack) << "sheet outline";
    EXPECT_EQ(p.At(835, 1075), kBlack);
    EXPECT_EQ(p.At(21, 21), kWhite);
    EXPECT_EQ(p.At(506, 5), kYellow) << "horizontal strip";
    EXPECT_EQ(p.At(5, 506), kYellow) << "vertical strip";
    // A tick every 12 pixels from the strip's edge (row 20, under the sheet's
    // outline), its end pixel left out: 5 long at the eighths, 15 at the
    // half inch, 18 at the inch with its label left of it.
    for (int32_t y = 17; y <= 19; ++y)
        EXPECT_EQ(p.At(32, y), kBlack) << "eighth tick, row " << y;
    // The pixel just past each tick's end is still the strip's colour, which pins each tick's
    // length exactly: the eighth at 20 + 12, the inch at 20 + 96 and the half inch at 20 + 48.
    EXPECT_EQ(p.At(32, 16), kYellow);
    for (int32_t y = 4; y <= 19; ++y)
        EXPECT_EQ(p.At(116, y), kBlack) << "inch tick, row " << y;
    EXPECT_EQ(p.At(116, 3), kYellow);
    EXPECT_EQ(p.At(68, 7), kBlack) << "half-inch tick";
    EXPECT_EQ(p.At(68, 6), kYellow);
    bool label = false;
    for (int32_t x = 100; x < 116; ++x)
        for (int32_t y = 0; y < 14; ++y)
            label = label || p.At(x, y) == kBlack;
    EXPECT_TRUE(label) << "the label 1 ends left of its tick";
}

TEST(PreviewFrame, RulersLookTheSameWhicheverPageWasShownBefore) {
    // Each page's text leaves the baseline as the text alignment.
    ReportWriter w(2018);
    w.Header();
    for (int page = 0; page < 2; ++page) {
        w.BeginPage();
        w.Command(Code::PrintLeft).Single(1).String("Vendas").Single(1);
        w.EndPage();
    }
    const Bytes report = w.Finish();
    for (TRulerType rulers : {rtBothIn, rtBothCm}) {
        PagePreview p(report);
        p.preview.RulerType = rulers;
        p.preview.Start();
        // Copied, not referenced, so the comparison is with the bitmap as it was before the two
        // page turns redrew it.
        const Dib first = p.Pixels();
        p.preview.NextPage();
        p.preview.PrevPage();
        EXPECT_TRUE(p.Pixels().Pixels == first.Pixels) << "rulers " << int(rulers);
    }
}

TEST(PreviewFrame, ShadowFallsRightAndBelowWithBoxColouredCorners) {
    PagePreview p(Report(1));
    p.box.SetColor(0x808080);
    p.preview.SetShadowDepth(4);
    p.preview.Start();
    const int32_t bw = p.Pixels().Width, bh = p.Pixels().Height;
    // 816 for the sheet plus the 4-pixel shadow.
    EXPECT_EQ(bw, 820);
    EXPECT_EQ(p.At(bw - 2, 10), kBlack);
    EXPECT_EQ(p.At(10, bh - 2), kBlack);
    // The shadow starts 4 pixels in from the sheet's corners, so the top-right and bottom-left
    // corners keep the box's colour.
    EXPECT_EQ(p.At(bw - 2, 2), 0x808080u);
    EXPECT_EQ(p.At(2, bh - 2), 0x808080u);
    EXPECT_EQ(p.At(bw - 5, 10), kBlack) << "sheet outline";
    EXPECT_EQ(p.At(bw - 6, 10), kWhite);
}

TEST(PreviewFrame, GridLinesEveryGridStepAtTheZoom) {
    PagePreview p(Report(1));
    p.preview.GridHoriz = 1;
    p.preview.SetZoomFactor(50);
    p.preview.Start();
    // A one-inch grid at 50% zoom is 48 pixels apart, so lines fall on rows 48 and 96 and the rows
    // between stay white.
    EXPECT_EQ(p.At(100, 48), kBlack);
    EXPECT_EQ(p.At(100, 96), kBlack);
    EXPECT_EQ(p.At(100, 47), kWhite);
    EXPECT_EQ(p.At(100, 60), kWhite);
}

TEST(PreviewFrame, MarginPlacesTheImageAndScrollPositionsSurvivePages) {
    PagePreview p(Report(3));
    p.preview.MarginPercent = 2.5;
    p.preview.Start();
    // 2.5% of the 816-pixel sheet is 20.4, which gives 20.
    EXPECT_EQ(p.preview.PageImage()->Left(), 20);
    EXPECT_EQ(p.preview.PageImage()->Top(), 20);
    p.box.SetVertPosition(300);
    p.preview.NextPage();
    EXPECT_EQ(p.box.VertScrollBar().Position, 300);
    p.preview.MarginMethod = mmScaled;
    p.preview.SetZoomFactor(200);
    // With mmScaled the margin follows the zoom: 2.5% of 1632 is 40.8, which gives 41.
    EXPECT_EQ(p.preview.PageImage()->Left(), 41);
}

TEST(PreviewZoom, ValuesAreHeldToTheRangeAndNegativeOnesFit) {
    PagePreview p(Report(1));
    p.preview.MarginPercent = 2.5;
    struct Case {
        double value, expected;
    } cases[] = {{5, 10}, {250, 200}, {10, 10}, {200, 200}, {150, 150}};
    for (const Case& c : cases) {
        p.preview.SetZoomFactor(c.value);
        EXPECT_DOUBLE_EQ(p.preview.GetZoomFactor(), c.expected) << c.value;
    }
    EXPECT_THROW(p.preview.SetZoomFactor(-1), EQuillet) << "fitting needs a running preview";
    p.preview.Start();
    double width = p.preview.ZoomPageWidthFactor();
    double page = p.preview.ZoomPageFactor();
    // The fit to width is (608 − 60) / 816 × 100, about 67.16.
    EXPECT_NEAR(width, (608.0 - (4 + 40 + 16)) / 816 * 100, 1e-9);
    EXPECT_NEAR(width, 67.16, 0.01);
    EXPECT_NEAR(page, 30.30, 0.01);
    p.preview.SetZoomFactor(-2);
    EXPECT_DOUBLE_EQ(p.preview.GetZoomFactor(), width);
    p.preview.SetZoomFactor(-1.95);
    EXPECT_DOUBLE_EQ(p.preview.GetZoomFactor(), width);
    p.preview.SetZoomFactor(-1.9);
    // -2 and -1.95 both choose the page-width fit, while -1.9 already chooses the whole-page fit.
    EXPECT_DOUBLE_EQ(p.preview.GetZoomFactor(), page);
    p.preview.SetZoomFactor(15);
    p.preview.ZoomOut();
    // ZoomOut from 15 and ZoomIn from 195 both stop at the bounds of the range.
    EXPECT_DOUBLE_EQ(p.preview.GetZoomFactor(), 10);
    p.preview.SetZoomFactor(195);
    p.preview.ZoomIn();
    EXPECT_DOUBLE_EQ(p.preview.GetZoomFactor(), 200);
}

TEST(PreviewZoom, FittingIntoATooSmallBoxGivesTheSmallestZoom) {
    for (const auto method : {mmFixed, mmScaled}) {
        PagePreview p(Report(1), {.BoxWidth = 30, .BoxHeight = 20});
        p.preview.MarginPercent = 2.5;
        p.preview.MarginMethod = method;
        p.preview.Start();
        EXPECT_EQ(p.preview.ZoomPageFactor(), 10);
        EXPECT_EQ(p.preview.ZoomPageWidthFactor(), 10);
        p.preview.SetZoomFactor(-1);
        EXPECT_EQ(p.preview.GetZoomFactor(), 10);
        // At the smallest zoom the image is Round(81.6) = 82 pixels wide.
        EXPECT_EQ(p.preview.PageImage()->Width(), Round(816 * 0.1));
    }
}

TEST(PreviewPages, SteppingStopsAtTheEndsOfTheChain) {
    PagePreview p(Report(5));
    std::vector<int32_t> shown;
    p.preview.OnPageChange = [&](TFilePreview& sender) { shown.push_back(sender.CurrentPage); };
    p.preview.Start();
    p.preview.PrevPage();
    p.preview.PrintPage(4);
    p.preview.PageInc = 3;
    p.preview.NextPage();
    p.preview.NextPage();
    p.preview.PrevPage();
    // Trace of the steps: Start shows page 1, and PrevPage on page 1 raises no event. PrintPage(4)
    // shows page 4. With a step of 3, NextPage would reach 7 but stops at 5. The next NextPage
    // stays on 5 without an event, and PrevPage goes to 5 − 3 = 2.
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 4, 5, 2}));
}

TEST(PreviewOptions, MonochromeAndShadowsRefuseEachOther) {
    const ScopedUserInterface ui;
    TFilePreview preview(nullptr);
    preview.SetShadowDepth(5);
    preview.SetMonochrome(true);
    EXPECT_FALSE(preview.Monochrome());
    preview.SetShadowDepth(0);
    preview.SetMonochrome(true);
    preview.SetShadowDepth(5);
    // A refused setting keeps its old value, and each refusal adds one message to the recording
    // interface.
    EXPECT_EQ(preview.ShadowDepth(), 0);
    EXPECT_EQ(
        ui->Messages,
        (std::vector<std::string>{
            "Monochrome not allowed while shadows are in effect.\rChange ShadowDepth to 0 first",
            "Shadows not allowed while monochrome in effect.\rChange Monochrome to false first"}));
}

TEST(PreviewStart, NeedsAScrollBox) {
    TFilePreview preview(nullptr);
    try {
        preview.Start();
        FAIL();
    } catch (const EQuillet& e) {
        EXPECT_EQ(e.Message(), "ScrollBox must be assigned for FilePreview component");
    }
}

TEST(PreviewHostileInput, PageSizesThatMakeNoBitmapAreRefused) {
    // The values are zero, negative, NaN and a width far too large for a bitmap, and Start refuses
    // each one with EQuillet.
    for (float width : {0.0f, -3.0f, NAN, 1e9f}) {
        PagePreview p(Report(1, width, 11));
        EXPECT_THROW(p.preview.Start(), EQuillet) << width;
    }
}
