#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "fixture/BmpFile.h"
#include "print/PdfFilePrinterDriver.h"
#include "print/PrintJobSink.h"
#include "printing/PrintingFixture.h"
#include "reader/TFilePrinter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <functional>

namespace rpt::test {
namespace {

// Prints a report file on the built-in PDF printer as `rpt pdf` does.
class PdfPrinterTest : public ::testing::Test {
protected:
    void TearDown() override { ReplaceSharedDevice(nullptr); }

    PdfFacts Print(const ReportSpec& contents, const std::string& selection = "",
                   float pageWidth = 8.5f, float pageHeight = 11.0f) {
        return PrintFile(MultiPageReport(contents), selection, pageWidth, pageHeight);
    }

    PdfFacts PrintFile(const fixture::Bytes& file, const std::string& selection = "",
                       float pageWidth = 8.5f, float pageHeight = 11.0f) {
        const std::string report = scratch_.Write("report.rpt", file);
        output_ = scratch_.Path("out.pdf");
        auto driver = std::make_unique<PdfFilePrinterDriver>(pageWidth, pageHeight, output_);
        driver_ = driver.get();
        ReplaceSharedDevice(
            std::make_unique<TQLDevice>(PdfFilePrinterDriver::Profile(), std::move(driver)));
        TFilePrinter printer(nullptr);
        printer.SetFileName(report);
        printer.SetStreamMode(smFile);
        printer.PageSelection = selection;
        printer.PrintRange(0, 0, 0);
        return InspectPdf(output_);
    }

    ScratchDir scratch_;
    std::string output_;
    PdfFilePrinterDriver* driver_ = nullptr;
};

TEST_F(PdfPrinterTest, WritesOnePdfPageOfTheReportsSizePerReportPage) {
    const PdfFacts pdf = Print({.Pages = 3});
    EXPECT_EQ(pdf.Pages, 3);
    EXPECT_EQ(pdf.PageSizes, (std::vector<std::string>{"612 x 792", "612 x 792", "612 x 792"}));
}

TEST_F(PdfPrinterTest, TextIsSelectableInEmbeddedFonts) {
    const PdfFacts pdf = Print({.Pages = 2});
    EXPECT_NE(pdf.Text.find("Page 1 of the sample"), std::string::npos) << pdf.Text;
    EXPECT_NE(pdf.Text.find("Page 2 of the sample"), std::string::npos) << pdf.Text;
    ASSERT_FALSE(pdf.EmbeddedFonts.empty());
    EXPECT_TRUE(pdf.EmbeddedFonts.front().starts_with(ArialFontNamePrefix()))
        << pdf.EmbeddedFonts.front();
}

// Word boxes of the first page as pdftotext finds them: height in points.
std::vector<double> WordHeights(const std::string& pdf) {
    const std::string html = RunProgram("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}).Out;
    std::vector<double> heights;
    for (size_t at = html.find("<word "); at != std::string::npos;
         at = html.find("<word ", at + 1)) {
        const size_t top = html.find("yMin=\"", at), bottom = html.find("yMax=\"", at);
        heights.push_back(LeadingNumber(std::string_view(html).substr(bottom + 6)) -
                          LeadingNumber(std::string_view(html).substr(top + 6)));
    }
    return heights;
}

// The engine's own ten points stand until a report sets a height, whatever
// other font command comes first; the printer's canvas font is as large in
// points as the screen's.
TEST_F(PdfPrinterTest, TextOfAReportThatNeverSetsAHeightIsTenPoints) {
    using fixture::Code;
    const std::vector<std::function<void(fixture::ReportWriter&)>> firstCommands = {
        [](auto& w) { w.Command(Code::FontName).String("Arial"); },
        [](auto& w) { w.Command(Code::FontColor).Int32(0x000080); },
        [](auto& w) { w.Command(Code::Bold).Byte(1); },
        [](auto& w) { w.Command(Code::FontCharset).Byte(0); },
        [](auto& w) { w.Command(Code::Font).Font({.height = 10.0f / 72}); },
    };
    for (size_t i = 0; i < firstCommands.size(); ++i) {
        fixture::ReportWriter writer(2018);
        writer.Header();
        writer.BeginPage();
        firstCommands[i](writer);
        writer.Command(Code::PrintLeft).Single(1).String("Tall").Single(1);
        writer.EndPage();
        PrintFile(writer.Finish());
        const std::vector<double> heights = WordHeights(output_);
        ASSERT_EQ(heights.size(), 1u) << "case " << i;
        // pdftotext's box of a ten-point word is about eleven points high.
        EXPECT_NEAR(heights[0], 11.5, 2.0) << "case " << i;
        ReplaceSharedDevice(nullptr);
    }
}

// The built-in PDF printer has any paper: a page takes its record's size,
// and nothing near its far edges is cut off.
TEST_F(PdfPrinterTest, EachPageTakesItsRecordsSize) {
    struct Page {
        float width, height;
        std::string size;
    };
    const std::vector<Page> pages = {{8.5f, 14.0f, "612 x 1008"},
                                     {11.0f, 8.5f, "792 x 612"},
                                     {5.83f, 8.27f, "420 x 595"},
                                     {8.5f, 11.0f, "612 x 792"}};
    fixture::ReportWriter writer(2018);
    writer.Header(); // letter paper
    for (const Page& page : pages) {
        writer.BeginPage({.width = page.width, .height = page.height});
        writer.Command(fixture::Code::PrintLeft)
            .Single(page.height - 0.5f)
            .String("Corner")
            .Single(page.width - 1.0f);
        writer.EndPage();
    }
    const PdfFacts pdf = PrintFile(writer.Finish());
    std::vector<std::string> sizes;
    for (const Page& page : pages)
        sizes.push_back(page.size);
    EXPECT_EQ(pdf.PageSizes, sizes);
    size_t corners = 0;
    for (size_t at = pdf.Text.find("Corner"); at != std::string::npos;
         at = pdf.Text.find("Corner", at + 1))
        ++corners;
    EXPECT_EQ(corners, pages.size()) << pdf.Text;
}

TEST_F(PdfPrinterTest, PagesAfterOrientationCommandAreLandscape) {
    const PdfFacts pdf = Print({.Pages = 3, .LandscapeAfterPage = 1});
    EXPECT_EQ(pdf.PageSizes, (std::vector<std::string>{"612 x 792", "792 x 612", "792 x 612"}));
}

TEST_F(PdfPrinterTest, WideReportPageGivesLandscapePaper) {
    ReportSpec contents{.Pages = 1};
    contents.Header.pageWidth = 11.69f;
    contents.Header.pageHeight = 8.27f;
    const PdfFacts pdf = Print(contents, "", 11.69f, 8.27f);
    EXPECT_EQ(pdf.PageSizes, (std::vector<std::string>{"842 x 595"}));
}

TEST_F(PdfPrinterTest, SelectionSkipsAndReversesPages) {
    const PdfFacts reversed = Print({.Pages = 3}, "ALL,R");
    ASSERT_EQ(reversed.Pages, 3);
    EXPECT_LT(reversed.Text.find("Page 3"), reversed.Text.find("Page 1"));

    const PdfFacts even = Print({.Pages = 5}, "even");
    EXPECT_EQ(even.Pages, 2);
    EXPECT_NE(even.Text.find("Page 4"), std::string::npos);
    EXPECT_EQ(even.Text.find("Page 3"), std::string::npos);
}

TEST_F(PdfPrinterTest, RawPrinterDataIsCountedAndLeftOutOfTheDocument) {
    const PdfFacts pdf = Print({.Pages = 2, .RawData = true});
    EXPECT_EQ(pdf.Pages, 2);
    EXPECT_EQ(pdf.Text.find("raw bytes"), std::string::npos);
    QFile file(QString::fromStdString(output_));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("raw bytes"));
}

// A photo-like picture (smooth colours with grain) as a JPEG file.
fixture::Bytes PhotoJpeg(int width, int height) {
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo.setPixel(x, y,
                           qRgb(40 + x * 180 / width + (x * 7 + y * 13) % 17,
                                60 + y * 150 / height + (x * 11 + y * 5) % 13,
                                200 - x * 100 / width));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(75);
    EXPECT_TRUE(writer.write(photo));
    return fixture::Bytes(bytes.begin(), bytes.end());
}

// An image block that came as a JPEG photo reaches the PDF as that file,
// byte for byte (DCTDecode), on every page that shows it, instead of as
// pixels at the printer's resolution; a bitmap stays lossless.
TEST_F(PdfPrinterTest, JpegImageBlockKeepsItsFileAndBitmapsStayLossless) {
    using fixture::Code;
    const fixture::Bytes jpeg = PhotoJpeg(160, 120);
    const fixture::Bytes bitmap = fixture::BmpFile(40, 30, 24, [](int32_t x, int32_t y) {
        return static_cast<uint32_t>((x * 6) << 16 | (y * 8) << 8 | ((x + y) % 2) * 255);
    });
    fixture::ReportWriter writer(2018);
    writer.Header();
    for (int page = 0; page < 2; ++page) {
        writer.BeginPage();
        writer.Command(Code::Image).ImageBlock(jpeg, "JPG", 1, 1, 3, 2.5f);
        writer.Command(Code::Image).ImageBlock(bitmap, "BMP", 4, 1, 6, 2.5f);
        writer.EndPage();
    }
    PrintFile(writer.Finish());

    const std::string list = RunProgram("pdfimages", {"-list", output_}).Out;
    std::vector<QStringList> rows;
    for (const QString& line : QString::fromStdString(list).split('\n').mid(2))
        if (const QStringList columns = line.split(' ', Qt::SkipEmptyParts); columns.size() > 10)
            rows.push_back(columns);
    // page num type width height color comp bpc enc interp object ...
    std::vector<QString> jpegObjects;
    for (const QStringList& row : rows) {
        if (row[8] == "jpeg") {
            EXPECT_EQ(row[3] + "x" + row[4], "160x120") << list;
            jpegObjects.push_back(row[10]);
        } else {
            EXPECT_EQ(row[8], "image") << list;
        }
    }
    ASSERT_EQ(jpegObjects.size(), 2u) << list;
    EXPECT_EQ(jpegObjects[0], jpegObjects[1]) << "stored once";

    QFile file(QString::fromStdString(output_));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    const QByteArray original(reinterpret_cast<const char*>(jpeg.data()),
                              static_cast<qsizetype>(jpeg.size()));
    EXPECT_EQ(pdf.count(original), 1);
    // Text, pages and the rest of the document stay whole around it.
    const PdfFacts facts = InspectPdf(output_);
    EXPECT_EQ(facts.Pages, 2);
    EXPECT_LT(pdf.size(), static_cast<qsizetype>(jpeg.size()) + 60000);

    // The photo shows where the report puts it: at 50 dpi, x 50..150, y 50..125.
    ScratchDir pictures;
    RunProgram("pdftoppm", {"-r", "50", "-f", "1", "-l", "1", "-png", "-singlefile", output_,
                            pictures.Path("page")});
    const QImage page(QString::fromStdString(pictures.Path("page.png")));
    ASSERT_FALSE(page.isNull());
    const QRgb middle = page.pixel(100, 87);
    EXPECT_NEAR(qRed(middle), 40 + 90 + 8, 24);
    EXPECT_NEAR(qGreen(middle), 60 + 75 + 6, 24);
    EXPECT_NEAR(qBlue(middle), 150, 24);
    EXPECT_EQ(page.pixel(45, 87) & 0xFFFFFF, 0xFFFFFFu);
}

// A brush's pattern repeats on paper as often as on the screen: its pixels
// are screen pixels, as a hatch's are. A pattern fill of a page far larger
// than a bitmap may be is drawn at a resolution whose pixels a bitmap can
// hold (at 600 dpi its drawing took a byte for each of 3.6 billion pixels).
TEST_F(PdfPrinterTest, APatternKeepsItsScreenSizeOnPagesOfAnySize) {
    using fixture::Code;
    // Columns of four screen pixels: red, white, red, white.
    const fixture::Bytes stripes = fixture::BmpFile(
        8, 8, 24, [](int32_t x, int32_t) { return x < 4 ? 0x0000FFu : 0xFFFFFFu; });
    for (const float size : {8.5f, 100.0f}) {
        SCOPED_TRACE(size);
        fixture::ReportWriter writer(2018);
        writer.Header({.pageWidth = size, .pageHeight = size});
        writer.BeginPage({.width = size, .height = size});
        writer.Command(Code::Pen).Pen({.colour = 0, .style = 5});
        writer.Command(Code::Brush).Brush({.colour = 0, .style = 0, .pattern = stripes});
        writer.Command(Code::Rectangle).Rect(size - 2, size - 2, size, size);
        writer.EndPage();
        PrintFile(writer.Finish(), "", size, size);
        const std::string points = std::to_string(static_cast<int>(size * 72));
        EXPECT_EQ(InspectPdf(output_).PageSizes, std::vector<std::string>{points + " x " + points});
        // The last inch at 96 dpi: 12 stripes of four pixels each.
        ScratchDir pictures;
        const std::string at = std::to_string(static_cast<int>(size - 1) * 96);
        RunProgram("pdftoppm", {"-r", "96", "-x", at, "-y", at, "-W", "96", "-H", "1", "-png",
                                "-singlefile", output_, pictures.Path("corner")});
        const QImage corner(QString::fromStdString(pictures.Path("corner.png")));
        ASSERT_EQ(corner.width(), 96);
        int changes = 0;
        for (int x = 1; x < corner.width(); ++x)
            changes += (qGreen(corner.pixel(x, 0)) < 128) != (qGreen(corner.pixel(x - 1, 0)) < 128);
        EXPECT_NEAR(changes, 23, 2);
    }
}

TEST_F(PdfPrinterTest, NoSelectedPageWritesNoFile) {
    const PdfFacts pdf = Print({.Pages = 2}, "R");
    EXPECT_EQ(driver_->PagesStarted(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(output_)));
}

} // namespace
} // namespace rpt::test

namespace rpt::test {
namespace {

TEST(PdfPrinterDelivery, UnwritableOutputIsReportedAndLeavesTheDeviceIdle) {
    ScratchDir scratch;
    const std::string report = scratch.Write("r.rpt", MultiPageReport({.Pages = 2}));
    ReplaceSharedDevice(std::make_unique<TQLDevice>(
        PdfFilePrinterDriver::Profile(),
        std::make_unique<PdfFilePrinterDriver>(8.5, 11, scratch.Path("missing/out.pdf"))));
    {
        TFilePrinter printer(nullptr);
        printer.SetFileName(report);
        printer.SetStreamMode(smFile);
        EXPECT_THROW(printer.PrintRange(0, 0, 0), EPrintError);
        EXPECT_FALSE(SharedDevice().Printing());
        EXPECT_FALSE(printer.Printing);
        EXPECT_FALSE(printer.StreamOpen);
        // The device takes the next job.
        EXPECT_THROW(printer.PrintRange(1, 1, 0), EPrintError);
    }
    ReplaceSharedDevice(nullptr);
}

} // namespace
} // namespace rpt::test

namespace rpt::test {
namespace {

// The PDF printer with a printer's unprintable edges: wider at the top and
// bottom than at the sides, so that they trade places in landscape.
class EdgedPdfPrinterDriver : public PdfFilePrinterDriver {
public:
    using PdfFilePrinterDriver::PdfFilePrinterDriver;

protected:
    PageGeometry PageFor(const std::string& device, const TDevMode* devMode) override {
        PageGeometry page = PdfFilePrinterDriver::PageFor(device, devMode);
        PrinterMedia media{"na_letter_8.5x11in", 21590, 27940, 340, 340, 635, 635};
        return PageGeometry::From(media, page.Landscape, page.Dpi);
    }
};

// x of the first word of each page, in points from the paper's left edge.
std::vector<double> FirstWordLeft(const std::string& pdf) {
    const std::string html = RunProgram("pdftotext", {"-bbox", pdf, "-"}).Out;
    std::vector<double> lefts;
    for (size_t at = html.find("<page "); at != std::string::npos;
         at = html.find("<page ", at + 1)) {
        const size_t word = html.find("xMin=\"", at);
        if (word != std::string::npos)
            lefts.push_back(LeadingNumber(std::string_view(html).substr(word + 6)));
    }
    return lefts;
}

TEST(PdfPrinterEdges, TextKeepsItsPlaceOnThePaperWhenTheOrientationChanges) {
    ScratchDir scratch;
    const std::string report =
        scratch.Write("r.rpt", MultiPageReport({.Pages = 2, .LandscapeAfterPage = 1}));
    const std::string output = scratch.Path("out.pdf");
    ReplaceSharedDevice(std::make_unique<TQLDevice>(
        PdfFilePrinterDriver::Profile(), std::make_unique<EdgedPdfPrinterDriver>(8.5, 11, output)));
    {
        TFilePrinter printer(nullptr);
        printer.SetFileName(report);
        printer.SetStreamMode(smFile);
        printer.PrintRange(0, 0, 0);
    }
    ReplaceSharedDevice(nullptr);
    const PdfFacts pdf = InspectPdf(output);
    EXPECT_EQ(pdf.PageSizes, (std::vector<std::string>{"612 x 792", "792 x 612"}));
    // The text starts one inch from the paper's left edge on both pages.
    const std::vector<double> lefts = FirstWordLeft(output);
    ASSERT_EQ(lefts.size(), 2u);
    EXPECT_NEAR(lefts[0], 72.0, 0.5);
    EXPECT_NEAR(lefts[1], 72.0, 0.5);
}

} // namespace
} // namespace rpt::test

namespace rpt::test {
namespace {

TEST(PdfPrinterDelivery, BadCommandEndsTheJobWithThePagesAlreadyMade) {
    fixture::ReportWriter writer(2018);
    fixture::ReportHeader header;
    header.totalPages = 3;
    writer.Header(header);
    writer.BeginPage();
    writer.Command(fixture::Code::PrintLeft).Single(1).String("first").Single(1);
    writer.EndPage();
    writer.BeginPage();
    writer.Byte(0xC8); // no command has this code
    writer.EndPage();
    writer.BeginPage();
    writer.EndPage();
    ScratchDir scratch;
    const std::string report = scratch.Write("bad.rpt", writer.Finish());
    const std::string output = scratch.Path("out.pdf");
    ReplaceSharedDevice(std::make_unique<TQLDevice>(
        PdfFilePrinterDriver::Profile(), std::make_unique<PdfFilePrinterDriver>(8.5, 11, output)));
    {
        TFilePrinter printer(nullptr);
        printer.SetFileName(report);
        printer.SetStreamMode(smFile);
        EXPECT_ANY_THROW(printer.PrintRange(0, 0, 0));
        EXPECT_FALSE(SharedDevice().Printing());
    }
    ReplaceSharedDevice(nullptr);
    const PdfFacts pdf = InspectPdf(output);
    EXPECT_EQ(pdf.Pages, 2);
    EXPECT_NE(pdf.Text.find("first"), std::string::npos);
}

} // namespace
} // namespace rpt::test
