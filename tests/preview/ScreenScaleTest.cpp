// The preview on a scaled screen: the page is played at the screen's real
// resolution, the frame's fixed sizes and the scroll box's geometry stay in
// logical pixels.
#include "preview/TFilePreview.h"

#include "PagePreview.h"

#include "base/Rounding.h"
#include "fixture/ReportWriter.h"
#include "gdi/Graphics.h"
#include "gdi/MemoryScrollBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace rpt;
using namespace rpt::fixture;
using rpt::test::PagePreview;
using rpt::test::PreviewSetup;

namespace {

Bytes EmptyPage() {
    ReportWriter w(2018);
    w.Header().BeginPage().EndPage();
    return w.Finish();
}

// Two thin vertical lines `gap` inches apart, from 1 to 2 inches down.
Bytes TwoLinesPage(float gap) {
    ReportWriter w(2018);
    w.Header().BeginPage();
    w.Command(Code::Pen).Pen(PenDesc{0, 4, 0, 0.0f});
    for (float x : {1.0f, 1.0f + gap}) {
        w.Command(Code::MoveTo).Single(x).Single(1.0f);
        w.Command(Code::LineTo).Single(x).Single(2.0f);
    }
    w.EndPage();
    return w.Finish();
}

// A vertically and a horizontally hatched box (no outline), each an inch
// wide, and a dashed hairline below them.
Bytes HatchesAndDashPage() {
    ReportWriter w(2018);
    w.Header().BeginPage();
    w.Command(Code::Pen).Pen(PenDesc{0, 4, 5, 0.0f}); // psClear
    for (auto [left, style] : {std::pair{1.0f, uint8_t{3}}, std::pair{3.0f, uint8_t{2}}}) {
        w.Command(Code::Brush).Brush(BrushDesc{0, style}); // bsVertical, bsHorizontal
        w.Command(Code::Rectangle).Single(left).Single(1.0f).Single(left + 1).Single(2.0f);
    }
    w.Command(Code::Pen).Pen(PenDesc{0, 4, 1, 0.0f}); // psDash
    w.Command(Code::MoveTo).Single(1.0f).Single(3.0f);
    w.Command(Code::LineTo).Single(4.0f).Single(3.0f);
    w.EndPage();
    return w.Finish();
}

// The lengths of the runs of dark and of white pixels along a line of the
// page, the first and last left out (cut by the shape's edges).
std::vector<int32_t> InnerRuns(const PagePreview& p, int32_t x, int32_t y, int32_t dx, int32_t dy,
                               int32_t count, bool dark) {
    std::vector<int32_t> runs;
    int32_t length = 0;
    bool last = false;
    for (int32_t i = 0; i < count; ++i, x += dx, y += dy) {
        const bool isDark = p.At(x, y) != 0xFFFFFF;
        if (i > 0 && isDark != last) {
            if (last == dark)
                runs.push_back(length);
            length = 0;
        }
        last = isDark;
        ++length;
    }
    if (runs.size() < 2)
        return {};
    return std::vector<int32_t>(runs.begin() + 1, runs.end());
}

// The preview on a screen of the ratio, with the viewer's margin.
PreviewSetup Scaled(double ratio) {
    return {.PixelRatio = ratio, .MarginPercent = 2.5};
}

constexpr uint32_t kWhite = 0xFFFFFF;

} // namespace

TEST(PreviewScreenScale, TwoLinesAPixelApartStaySeparateOnAScaledScreen) {
    // Played at 96 pixels per inch and scaled up, either pair would merge
    // into one thick line.
    struct Case {
        double ratio;
        float gap;
        int32_t dpi;
    } cases[] = {{2, 1.0f / 96, 192}, {1.5, 1.0f / 72, 144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        PagePreview p(TwoLinesPage(c.gap), Scaled(c.ratio));
        p.preview.Start();
        EXPECT_EQ(p.preview.XDPI, c.dpi);
        EXPECT_EQ(p.preview.YDPI, c.dpi);
        // Along a row through both lines: two dark columns, white between.
        const int32_t y = Round(1.5 * c.dpi);
        std::vector<int32_t> dark;
        for (int32_t x = c.dpi - 4; x < c.dpi + 8; ++x)
            if (p.At(x, y) != kWhite)
                dark.push_back(x);
        ASSERT_EQ(dark.size(), 2u);
        EXPECT_EQ(dark[0], c.dpi);
        EXPECT_GT(dark[1], dark[0] + 1) << "a white column between the lines";
    }
}

// Hatch cells are eight screen pixels and a dash eighteen, its gap six: on a
// scaled screen as many device pixels as those screen pixels cover, so the
// page at ratio 2 is the unscaled page at twice the resolution.
TEST(PreviewScreenScale, HatchCellsAndDashesKeepTheirSizeOnAScaledScreen) {
    struct Case {
        double ratio;
        int32_t cell, dash, gap; // device pixels
    } cases[] = {{1, 8, 18, 6}, {1.5, 12, 27, 9}, {2, 16, 36, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        PagePreview p(HatchesAndDashPage(), Scaled(c.ratio));
        p.preview.Start();
        const int32_t dpi = p.preview.XDPI;
        // From one line's first pixel to the next one's, along a row of the
        // vertical hatch and down a column of the horizontal one.
        auto spacing = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
            std::vector<int32_t> steps;
            bool before = true;
            int32_t since = -1;
            for (int32_t i = 0; i < dpi - 2; ++i, x += dx, y += dy) {
                const bool dark = p.At(x, y) != 0xFFFFFF;
                if (dark && !before && since >= 0)
                    steps.push_back(since);
                if (dark && !before)
                    since = 0;
                if (since >= 0)
                    ++since;
                before = dark;
            }
            return steps;
        };
        const std::vector<int32_t> columns = spacing(dpi + 1, Round(1.5 * dpi), 1, 0);
        const std::vector<int32_t> rows = spacing(Round(3.5 * dpi), dpi + 1, 0, 1);
        ASSERT_GE(columns.size(), 5u);
        ASSERT_GE(rows.size(), 5u);
        for (int32_t step : columns)
            EXPECT_EQ(step, c.cell) << "between vertical hatch lines";
        for (int32_t step : rows)
            EXPECT_EQ(step, c.cell) << "between horizontal hatch lines";
        const int32_t line = Round(3.0 * dpi);
        const std::vector<int32_t> dashes = InnerRuns(p, dpi, line, 1, 0, 3 * dpi - 2, true);
        const std::vector<int32_t> gaps = InnerRuns(p, dpi, line, 1, 0, 3 * dpi - 2, false);
        ASSERT_GE(dashes.size(), 3u);
        ASSERT_GE(gaps.size(), 3u);
        for (int32_t dash : dashes)
            EXPECT_EQ(dash, c.dash);
        for (int32_t gap : gaps)
            EXPECT_EQ(gap, c.gap);
    }
}

TEST(PreviewScreenScale, FittingZoomsMarginAndScrollRangesAreThoseOfAnUnscaledScreen) {
    PagePreview plain(EmptyPage(), Scaled(1));
    plain.preview.RulerType = rtBothCm;
    plain.preview.Start();
    const double width = plain.preview.ZoomPageWidthFactor();
    const double page = plain.preview.ZoomPageFactor();
    for (double ratio : {1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        PagePreview p(EmptyPage(), Scaled(ratio));
        p.preview.RulerType = rtBothCm;
        p.preview.Start();
        EXPECT_DOUBLE_EQ(p.preview.ZoomPageWidthFactor(), width);
        EXPECT_DOUBLE_EQ(p.preview.ZoomPageFactor(), page);
        EXPECT_EQ(p.preview.LeftRulerWidth, 20) << "ruler widths are logical";
        EXPECT_EQ(p.preview.DevOffsetX, Round(20 * ratio));
        // The bitmap holds the sheet at the screen's real resolution; the
        // image covers it in logical pixels, in the unscaled place.
        const int32_t sheet = Round(8.5 * Round(96 * ratio));
        EXPECT_EQ(p.Pixels().Width, sheet + Round(20 * ratio));
        const TImage& image = *p.preview.PageImage();
        const TImage& plainImage = *plain.preview.PageImage();
        EXPECT_EQ(image.Left(), plainImage.Left());
        EXPECT_EQ(image.Top(), plainImage.Top());
        EXPECT_EQ(image.Width(), static_cast<int32_t>(std::ceil(p.Pixels().Width / ratio - 1e-9)));
        EXPECT_NEAR(image.Width(), plainImage.Width(), 1);
        EXPECT_NEAR(image.Height(), plainImage.Height(), 1);
        EXPECT_EQ(p.box.HorzScrollBar().Range, image.Width() + 2 * image.Left());
        EXPECT_EQ(p.box.VertScrollBar().Range, image.Height() + 2 * image.Top());
    }
}

// At ratio 2 the frame is the unscaled frame with every pixel doubled: the
// sheet's outline, shadow, grid, ruler strips and ticks. Only the rulers'
// labels differ, being text at the finer resolution, so the strips are
// compared below and right of them. (Steps of a whole logical pixel: a
// fractional step, as a millimetre's, places ticks to the finer pixel.)
TEST(PreviewScreenScale, FrameAtRatioTwoIsTheUnscaledFrameAtTwiceTheResolution) {
    for (TRulerType rulers : {rtNone, rtBothIn}) {
        SCOPED_TRACE(int(rulers));
        PagePreview plain(EmptyPage(), Scaled(1)), scaled(EmptyPage(), Scaled(2));
        for (PagePreview* p : {&plain, &scaled}) {
            p->preview.RulerType = rulers;
            p->preview.GridHoriz = 0.5;
            p->preview.GridVert = 1;
            p->preview.SetShadowDepth(rulers == rtNone ? 4 : 3);
            p->preview.SetZoomFactor(50);
            p->preview.Start();
        }
        ASSERT_EQ(scaled.Pixels().Width, 2 * plain.Pixels().Width);
        ASSERT_EQ(scaled.Pixels().Height, 2 * plain.Pixels().Height);
        int32_t differing = 0;
        for (int32_t y = 0; y < scaled.Pixels().Height; ++y)
            for (int32_t x = 0; x < scaled.Pixels().Width; ++x) {
                const bool labels =
                    rulers != rtNone && ((y < 24 && x >= 40) || (x < 28 && y >= 40));
                if (!labels && scaled.At(x, y) != plain.At(x / 2, y / 2) && ++differing < 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex
                                  << scaled.At(x, y) << " where the unscaled frame has "
                                  << plain.At(x / 2, y / 2);
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST(PreviewScreenScale, APageAfterAMoveToAScreenOfAnotherScaleIsPlayedAtThatScreensResolution) {
    PagePreview p(EmptyPage(), Scaled(1));
    p.preview.Start();
    const double fit = p.preview.ZoomPageWidthFactor();
    auto& image = dynamic_cast<TMemoryImage&>(*p.preview.PageImage());
    const int32_t width = image.Width();
    image.SetDevicePixelRatio(2);
    p.preview.RedrawPage();
    EXPECT_EQ(p.preview.XDPI, 192);
    EXPECT_EQ(p.Pixels().Width, 2 * 816);
    EXPECT_EQ(image.Width(), width);
    EXPECT_DOUBLE_EQ(p.preview.ZoomPageWidthFactor(), fit);
}
