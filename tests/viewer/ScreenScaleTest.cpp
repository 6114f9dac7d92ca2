// The window on the screen it runs on. CTest runs these tests again at
// QT_SCALE_FACTOR=2 and 1.5, where every check here must hold as well.
#include "ViewerFixture.h"

#include "viewer/PageImageWidget.h"
#include "viewer/ScrollBoxWidget.h"

#include <QPixmap>

namespace rpt::test {
namespace {

// Two thin vertical lines closer than two pixels of an unscaled screen
// (1/96 inch from ratio 2 up, else 1/72), from 1 to 2 inches down.
std::string WriteTwoLines(const std::string& path, float gap) {
    fixture::ReportWriter w(2018);
    w.Header().BeginPage();
    w.Command(fixture::Code::Pen).Pen(fixture::PenDesc{0, 4, 0, 0.0f});
    for (float x : {1.0f, 1.0f + gap}) {
        w.Command(fixture::Code::MoveTo).Single(x).Single(1.0f);
        w.Command(fixture::Code::LineTo).Single(x).Single(2.0f);
    }
    w.EndPage();
    w.SaveTo(path);
    return path;
}

TEST_F(ViewerTest, PageIsPlayedAtTheScreensRealResolutionAndShownPixelForPixel) {
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const float gap = ratio >= 2 ? 1.0f / 96 : 1.0f / 72;
    TPreviewForm& form = Open({WriteTwoLines(Path("lines.rpt"), gap)});
    auto* image = dynamic_cast<PageImageWidget*>(form.FilePreview1->PageImage());
    ASSERT_NE(image, nullptr);
    ASSERT_DOUBLE_EQ(image->devicePixelRatioF(), ratio);
    const int dpi = Round(96 * ratio);
    EXPECT_EQ(form.FilePreview1->XDPI, dpi);

    // Logical geometry as on an unscaled screen; the picture in device pixels.
    EXPECT_EQ(image->Left(), 20);
    EXPECT_EQ(image->size(), QSize(816, 1056));
    EXPECT_EQ(image->Picture().size(), QSize(Round(816 * ratio), Round(1056 * ratio)));
    EXPECT_EQ(ZoomText(), "100.0");

    // What the screen shows is the bitmap, one pixel on one pixel.
    const QPixmap shot = image->grab();
    EXPECT_DOUBLE_EQ(shot.devicePixelRatio(), ratio);
    const QImage shown = shot.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& picture = image->Picture();
    ASSERT_GE(shown.width(), picture.width());
    int differing = 0;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); ++x)
            differing += shown.pixel(x, y) != picture.pixel(x, y);
    EXPECT_EQ(differing, 0);

    if (ratio > 1) {
        std::vector<int> dark;
        const int y = Round(1.5 * dpi);
        for (int x = dpi - 4; x < dpi + 8; ++x)
            if (shown.pixel(x, y) != qRgb(255, 255, 255))
                dark.push_back(x);
        ASSERT_EQ(dark.size(), 2u) << "two sharp lines";
        EXPECT_GT(dark[1], dark[0] + 1) << "a white column between them";
    }
}

} // namespace
} // namespace rpt::test
