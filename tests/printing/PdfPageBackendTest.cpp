#include "gdi/Dib.h"
#include "gdi/RasterDeviceContext.h"
#include "print/PdfDeviceContext.h"
#include "print/PdfFilePrinterDriver.h"
#include "printing/PdfContent.h"
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <functional>

namespace rpt::test {
namespace {

constexpr int kDpi = 100;
constexpr int kSize = 100; // a one-inch square page

// Keeps the finished document instead of printing it.
class KeptDocument : public PrintJobSink {
public:
    explicit KeptDocument(std::string& bytes) : bytes_(bytes) {}
    void Open(const std::string&) override {}
    void FirstPageSettings(const TDevMode&) override {}
    void Deliver(std::string_view document, const std::function<bool()>&) override {
        bytes_.assign(document);
    }

private:
    std::string& bytes_;
};

using Drawing = std::function<void(DeviceContext&)>;

LogBrush BrushOf(TBrushStyle style, TColor color) {
    LogBrush brush;
    brush.Style = style;
    brush.Color = color;
    return brush;
}

QImage OnBitmap(const Drawing& draw) {
    Dib target(kSize, kSize);
    {
        RasterDeviceContext context(target, kDpi, kDpi);
        draw(context);
    }
    return QImage(reinterpret_cast<const uchar*>(target.Pixels.data()), kSize, kSize, kSize * 4,
                  QImage::Format_RGB32)
        .copy();
}

// `edge` hundredths of a millimetre of unprintable paper on every side;
// `document`, when given, keeps the PDF's bytes.
QImage OnPdfPage(const Drawing& draw, const ScratchDir& scratch, int32_t edge = 0,
                 PdfConformance conformance = PdfConformance::Plain,
                 std::string* document = nullptr) {
    PrinterMedia square{"custom", 2540, 2540, edge, edge, edge, edge};
    std::string bytes;
    {
        PdfDeviceContext context(PdfDeviceContext::Kind::Device,
                                 PageGeometry::From(square, false, kDpi));
        context.StartDoc("page", std::make_unique<KeptDocument>(bytes), conformance);
        context.StartPage();
        draw(context);
        context.EndDoc();
    }
    if (document)
        *document = bytes;
    const std::string pdf = scratch.Write("page.pdf", fixture::Bytes(bytes.begin(), bytes.end()));
    RunProgram("pdftoppm", {"-r", std::to_string(kDpi), "-aa", "no", "-aaVector", "no", "-png",
                            "-singlefile", pdf, scratch.Path("page")});
    return QImage(QString::fromStdString(scratch.Path("page.png")))
        .convertToFormat(QImage::Format_RGB32);
}

// The pixels of `from` whose colour `to` has nowhere within two pixels:
// an edge within a pixel of its place, drawn by a rasteriser whose rule for
// the pixels an edge or a one-pixel line takes is its own.
std::vector<QPoint> AwayFromTheirColour(const QImage& from, const QImage& to) {
    std::vector<QPoint> away;
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x) {
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    near = to.valid(x + dx, y + dy) &&
                           (to.pixel(x + dx, y + dy) & 0xFFFFFF) == (from.pixel(x, y) & 0xFFFFFF);
            if (!near)
                away.push_back({x, y});
        }
    return away;
}

// The same drawing calls on the screen's bitmap and on a PDF page, the PDF
// rasterised back at the page's resolution: shapes in the copy mode go onto
// the page as paths, a painting operator or three each and no image, whose
// edges lie within a pixel of the bitmap's.
TEST(PdfPageBackend, ShapesGoOntoThePageAsPathsOverTheBitmapsPixels) {
    const Drawing draw = [](DeviceContext& dc) {
        dc.FillRect(TRect{10, 10, 30, 20}, BrushOf(bsSolid, RGB(255, 0, 0)));
        dc.SelectPen(LogPen{psSolid, 1, clBlack});
        dc.SelectBrush(BrushOf(bsSolid, RGB(0, 0, 255)));
        dc.Rectangle(40, 10, 60, 30);
        dc.Ellipse(10, 40, 50, 80);
        dc.MoveTo(60, 60);
        dc.LineTo(90, 90);
        dc.SelectBrush(BrushOf(bsCross, RGB(0, 128, 0)));
        dc.SetBkMode(TRANSPARENT);
        dc.Rectangle(65, 10, 95, 40);
        // A styled pen with its gaps in the background colour, a hatch on it.
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(255, 255, 0));
        dc.SelectPen(LogPen{psDash, 1, RGB(128, 0, 0)});
        dc.SelectBrush(BrushOf(bsFDiagonal, RGB(0, 0, 128)));
        dc.RoundRect(55, 43, 97, 57, 12, 12);
        dc.SetBkMode(TRANSPARENT);
        // A wide pen, round caps and joins.
        dc.SelectPen(LogPen{psSolid, 3, RGB(0, 128, 128)});
        dc.SelectBrush(BrushOf(bsSolid, RGB(255, 128, 0)));
        dc.Pie(2, 82, 32, 99, 32, 90, 17, 82);
        dc.SelectPen(LogPen{psDot, 1, clBlack});
        dc.SelectBrush(BrushOf(bsBDiagonal, RGB(128, 0, 128)));
        dc.Chord(34, 82, 58, 99, 58, 95, 34, 85);
        const TPoint triangle[] = {{78, 60}, {98, 60}, {98, 76}};
        dc.Polygon(triangle);
        dc.SelectPen(LogPen{psSolid, 1, RGB(0, 0, 255)});
        dc.Arc(2, 2, 20, 8, 20, 5, 2, 5);
        const TPoint zigzag[] = {{2, 22}, {8, 35}, {14, 22}, {20, 35}};
        dc.Polyline(zigzag);
        dc.FrameRect(TRect{25, 25, 38, 36}, BrushOf(bsSolid, RGB(0, 160, 0)));
    };
    constexpr int kShapes = 13;
    ScratchDir scratch;
    const QImage bitmap = OnBitmap(draw);
    std::string document;
    const QImage page = OnPdfPage(draw, scratch, 0, PdfConformance::Plain, &document);
    ASSERT_EQ(page.size(), bitmap.size());

    // Stated pixels: the fill, the rectangle's outline and inside, paper.
    EXPECT_EQ(page.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page.pixel(29, 19) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page.pixel(30, 19) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(page.pixel(40, 10) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(page.pixel(59, 29) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(page.pixel(50, 20) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(page.pixel(60, 30) & 0xFFFFFF, 0xFFFFFFu);

    for (const auto& [from, to] : {std::pair{&page, &bitmap}, std::pair{&bitmap, &page}}) {
        const std::vector<QPoint> away = AwayFromTheirColour(*from, *to);
        std::string where;
        for (size_t i = 0; i < away.size() && i < 12; ++i)
            where += " (" + std::to_string(away[i].x()) + ", " + std::to_string(away[i].y()) + ")";
        EXPECT_TRUE(away.empty()) << (from == &page ? "on the page" : "on the bitmap")
                                  << ", not near the other's colour:" << where;
    }
    const PdfDrawing drawing = CountDrawing(document);
    EXPECT_LE(drawing.PathPaintings, 3 * kShapes);
    EXPECT_EQ(drawing.Images, 0);
}

TEST(PdfPageBackend, TextLandsWhereTheBitmapPutsIt) {
    const Drawing draw = [](DeviceContext& dc) {
        LogFont font;
        font.Height = -30;
        font.FaceName = "Arial";
        dc.SelectFont(Font::Create(font));
        dc.SetTextAlign(TA_BASELINE);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 60, "HI");
    };
    ScratchDir scratch;
    const QImage bitmap = OnBitmap(draw);
    const QImage page = OnPdfPage(draw, scratch);
    ASSERT_EQ(page.size(), bitmap.size());
    auto inkBox = [](const QImage& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect expected = inkBox(bitmap);
    const QRect drawn = inkBox(page);
    ASSERT_FALSE(expected.isEmpty());
    // Glyph rasterisers differ by a pixel at the edges, no more.
    EXPECT_NEAR(drawn.left(), expected.left(), 1);
    EXPECT_NEAR(drawn.right(), expected.right(), 1);
    EXPECT_NEAR(drawn.top(), expected.top(), 1);
    EXPECT_NEAR(drawn.bottom(), expected.bottom(), 1);
    EXPECT_EQ(expected.bottom(), 59); // the baseline row is the glyphs' last
}

// On paper with unprintable edges, device pixel (0, 0) is the printable
// area's corner for shapes drawn after text as much as before it.
TEST(PdfPageBackend, ShapesAfterTextKeepThePrintableAreasOrigin) {
    const Drawing draw = [](DeviceContext& dc) {
        dc.FillRect(TRect{5, 5, 15, 10}, BrushOf(bsSolid, RGB(0, 0, 255)));
        LogFont font;
        font.Height = -20;
        font.FaceName = "Arial";
        dc.SelectFont(Font::Create(font));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(5, 12, "H");
        dc.FillRect(TRect{10, 40, 30, 50}, BrushOf(bsSolid, RGB(255, 0, 0)));
        dc.SelectPen(LogPen{psSolid, 1, clBlack});
        dc.SelectBrush(BrushOf(bsClear, 0));
        dc.Rectangle(40, 40, 60, 60);
    };
    ScratchDir scratch;
    const QImage page = OnPdfPage(draw, scratch, 254); // a tenth of an inch: 10 pixels
    const int edge = 10;
    EXPECT_EQ(page.pixel(edge + 5, edge + 5) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(page.pixel(edge + 10, edge + 40) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page.pixel(edge + 29, edge + 49) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page.pixel(edge + 30, edge + 50) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(page.pixel(edge + 40, edge + 40) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(page.pixel(edge + 59, edge + 59) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(page.pixel(edge + 50, edge + 50) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(page.pixel(edge + 69, edge + 69) & 0xFFFFFF, 0xFFFFFFu);
}

// A bitmap of many colours goes into the document losslessly, never as
// JPEG, whose blocks smear sharp colour steps.
TEST(PdfPageBackend, ManyColouredBitmapIsStoredLosslessly) {
    Dib picture(40, 30);
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x)
            picture.Pixels[static_cast<size_t>(y) * picture.Width + x] =
                static_cast<uint32_t>((x * 6) << 16 | (y * 8) << 8 | ((x + y) % 2) * 255);
    PrinterMedia square{"custom", 2540, 2540, 0, 0, 0, 0};
    std::string bytes;
    {
        PdfDeviceContext context(PdfDeviceContext::Kind::Device,
                                 PageGeometry::From(square, false, kDpi));
        context.StartDoc("page", std::make_unique<KeptDocument>(bytes), PdfConformance::Plain);
        context.StartPage();
        context.StretchDIBits(TRect{10, 10, 90, 70}, TRect{0, 0, 40, 30}, picture, SRCCOPY);
        context.EndDoc();
    }
    EXPECT_NE(bytes.find("/Subtype /Image"), std::string::npos);
    EXPECT_EQ(bytes.find("/DCTDecode"), std::string::npos);
}

TEST(PdfPageBackend, RawPrinterDataIsCountedNotDrawn) {
    PdfDeviceContext context(PdfDeviceContext::Kind::Device,
                             PageGeometry::From(PrinterMedia{}, false, kDpi));
    EXPECT_EQ(context.Escape(PASSTHROUGH, "\x1B"
                                          "E"),
              0);
    EXPECT_EQ(context.Escape(PASSTHROUGH, "abc"), 0);
    EXPECT_EQ(context.PassthroughBlocks(), 2);
    EXPECT_EQ(context.PassthroughBytes(), 5);
    EXPECT_EQ(context.GetDeviceCaps(RASTERCAPS) & RC_FLOODFILL, 0);
    EXPECT_FALSE(context.ExtFloodFill(5, 5, clBlack, FLOODFILLBORDER));
}

} // namespace
} // namespace rpt::test

namespace rpt::test {
namespace {

// What the PDF printer draws as pixels takes a byte a pixel for a page's
// shape: a page larger than a bitmap may be at 600 dpi (a report's page may
// say 200 in) is printed at half, a quarter or an eighth of it.
TEST(PdfFilePrinter, HugePagesTakeAResolutionWhosePixelsABitmapCanHold) {
    ScratchDir scratch;
    struct Case {
        double Width, Height;
        int32_t Dpi;
    };
    for (const Case& c : {Case{8.5, 11, 600}, Case{27, 27, 600}, Case{24, 36, 300},
                          Case{100, 100, 150}, Case{200, 200, 75}, Case{200, 0.5, 600}}) {
        PdfFilePrinterDriver driver(c.Width, c.Height, scratch.Path("out.pdf"));
        std::unique_ptr<DeviceContext> context =
            driver.CreateDC(PdfFilePrinterDriver::kDriverName, PdfFilePrinterDriver::kDeviceName,
                            PdfFilePrinterDriver::kPortName, nullptr);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->GetDeviceCaps(LOGPIXELSX), c.Dpi) << c.Width << " x " << c.Height;
        EXPECT_LE(int64_t{context->GetDeviceCaps(HORZRES)} * context->GetDeviceCaps(VERTRES),
                  kMaxBitmapPixels);
    }
}

TEST(PdfSpoolingDriver, AbortProcedureRunsBetweenPagesAndCanCancelDelivery) {
    ScratchDir scratch;
    for (const bool keepGoing : {true, false}) {
        const std::string output = scratch.Path(keepGoing ? "kept.pdf" : "cancelled.pdf");
        PdfFilePrinterDriver driver(8.5, 11, output);
        std::unique_ptr<DeviceContext> context =
            driver.CreateDC(PdfFilePrinterDriver::kDriverName, PdfFilePrinterDriver::kDeviceName,
                            PdfFilePrinterDriver::kPortName, nullptr);
        ASSERT_NE(context, nullptr);
        int asked = 0;
        driver.SetAbortProc(*context, [&](int) {
            ++asked;
            return keepGoing;
        });
        ASSERT_GT(driver.StartDoc(*context, TDocInfo{"job", std::nullopt}), 0);
        for (int page = 0; page < 2; ++page) {
            driver.StartPage(*context);
            driver.EndPage(*context);
        }
        driver.EndDoc(*context);
        EXPECT_GE(asked, 3) << "after each page and while the document is delivered";
        EXPECT_EQ(QFile::exists(QString::fromStdString(output)), keepGoing);
    }
}

} // namespace
} // namespace rpt::test

namespace rpt::test {
namespace {

TEST(PdfPageBackend, PenModeThatLeavesThePageAloneDrawsNothingOnIt) {
    const Drawing draw = [](DeviceContext& dc) {
        dc.FillRect(TRect{10, 10, 60, 60}, BrushOf(bsSolid, RGB(255, 0, 0)));
        dc.SetROP2(R2_NOP);
        dc.SelectPen(LogPen{psSolid, 3, clBlack});
        dc.SelectBrush(BrushOf(bsSolid, RGB(0, 0, 255)));
        dc.Rectangle(20, 20, 50, 50);
    };
    ScratchDir scratch;
    const QImage page = OnPdfPage(draw, scratch);
    EXPECT_EQ(page.pixel(20, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page.pixel(35, 35) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(OnBitmap(draw).pixel(35, 35) & 0xFFFFFF, 0xFF0000u);
}

} // namespace
} // namespace rpt::test

namespace rpt::test {
namespace {

// A shape painted in many colours goes onto the page as an image over its
// box, whose pixels the shape leaves alone let the page show through: by
// the image's mask, or on PDF/A-1, which allows no masks, by a clip. The
// two pages show the same.
TEST(PdfPageBackend, ManyColouredShapeLeavesWhatLiesBeneathItsCornersOnEveryKindOfPage) {
    auto pattern = std::make_shared<Dib>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pattern->At(x, y) =
                0xFF000000u | static_cast<uint32_t>(x * 16 << 16 | y * 16 << 8 | 0x80);
    const Drawing draw = [&](DeviceContext& dc) {
        dc.FillRect(TRect{0, 0, 100, 100}, BrushOf(bsSolid, RGB(255, 0, 0)));
        dc.SelectPen(LogPen{psClear, 0, clBlack});
        dc.SelectBrush(LogBrush{bsSolid, clWhite, pattern});
        dc.Ellipse(10, 10, 90, 90);
    };
    ScratchDir scratch;
    auto beneath = [](const QImage& image, int x, int y) {
        return (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
    };
    const QImage plain = OnPdfPage(draw, scratch, 0, PdfConformance::Plain);
    const QImage archival = OnPdfPage(draw, scratch, 0, PdfConformance::ArchivalA1b);
    ASSERT_EQ(archival.size(), plain.size());
    for (const QImage* page : {&plain, &archival}) {
        EXPECT_TRUE(beneath(*page, 12, 12));
        EXPECT_TRUE(beneath(*page, 87, 87));
        EXPECT_FALSE(beneath(*page, 50, 50));
    }
    int different = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (beneath(plain, x, y) != beneath(archival, x, y))
                ++different;
    EXPECT_EQ(different, 0);
}

// An icon drawn through a world transform keeps its transparent pixels on
// PDF/A-1 pages too: the page beneath shows through them.
TEST(PdfPageBackend, TransformedIconIsTransparentWhereItIsOnEveryKindOfPage) {
    Dib icon(10, 10);
    icon.HasAlpha = true;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            icon.At(x, y) = x < 5 ? 0xFF0000FFu : 0x00000000u; // left half blue
    const Drawing draw = [&](DeviceContext& dc) {
        dc.FillRect(TRect{0, 0, 100, 100}, BrushOf(bsSolid, RGB(255, 0, 0)));
        dc.SetWorldTransform(XForm{2, 0, 0, 2, 0, 0});
        dc.DrawIcon(TRect{10, 10, 40, 40}, icon);
    };
    ScratchDir scratch;
    for (const PdfConformance conformance : {PdfConformance::Plain, PdfConformance::ArchivalA1b}) {
        const QImage page = OnPdfPage(draw, scratch, 0, conformance);
        EXPECT_EQ(page.pixel(30, 50) & 0xFFFFFF, 0x0000FFu) << static_cast<int>(conformance);
        EXPECT_EQ(page.pixel(70, 50) & 0xFFFFFF, 0xFF0000u) << static_cast<int>(conformance);
    }
}

} // namespace
} // namespace rpt::test
