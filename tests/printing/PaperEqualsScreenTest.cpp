#include "fixture/BmpFile.h"
#include "fixture/SampleReports.h"
#include "fixture/TextArchive.h"
#include "printing/CupsTestServer.h"
#include "printing/PdfContent.h"
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace rpt::test {
namespace {

constexpr int kDpi = 96;

// An area of a page, in inches, where paper and screen differ by design.
struct Exempt {
    int Page;
    double Left, Top, Right, Bottom;
    const char* Why;
};

struct Compared {
    std::string Name;
    fixture::Bytes File; // empty: the bundled sample
    std::vector<Exempt> Exempts;
    // How far a shape's ink may lie from the screen's.
    int ShapeReach = 1;
};

// Styled pens a hundredth of an inch wide: one pixel on the screen, which
// dashes them, six on paper.
fixture::Bytes DashedPensReport() {
    using fixture::Code;
    fixture::ReportWriter w(2018);
    w.Header({.title = "Dashed pens"});
    w.BeginPage();
    w.Command(Code::Brush).Brush({.colour = 0xFFFFFF, .style = 1});
    for (uint8_t style = 1; style <= 4; ++style) {
        w.Command(Code::Pen).Pen({.colour = 0x800000, .style = style, .width = 0.01f});
        const float y = 1 + style * 0.5f;
        w.Command(Code::MoveTo).Single(1).Single(y);
        w.Command(Code::LineTo).Single(5).Single(y);
        w.Command(Code::Rectangle).Rect(5.5f, y - 0.2f, 7, y + 0.2f);
    }
    w.Command(Code::BackMode).Byte(1);
    w.Command(Code::BackColor).Int32(0x00FFFF);
    w.Command(Code::Pen).Pen({.colour = 0x008000, .style = 1, .width = 0.01f});
    w.Command(Code::Ellipse).Rect(1, 4.5f, 3, 5.5f);
    w.Command(Code::Chord).Rect(3.5f, 4.5f, 5, 5.5f).Point(3.5f, 5).Point(5, 5);
    w.Command(Code::RoundRect).Rect(5.5f, 4.5f, 7, 5.5f).Point(0.3f, 0.3f);
    w.EndPage();
    return w.Finish();
}

// Shapes filled with a pattern brush, which goes onto paper as pixels,
// outlined by a pen of no width (the device's thinnest line, on paper as
// on the screen) and by pens a pixel and three pixels wide on the screen.
fixture::Bytes PatternBrushReport() {
    using fixture::Code;
    fixture::ReportWriter w(2018);
    w.Header({.title = "Pattern brushes"});
    w.BeginPage();
    w.Command(Code::Brush)
        .Brush({.colour = 0,
                .style = 0,
                .pattern = fixture::BmpFile(8, 8, 1, [](int32_t x, int32_t y) {
                    return (x + y) % 4 == 0 ? 0x00C08000u : 0x00FFFFFFu;
                })});
    const float widths[] = {0, 0.01f, 0.03f};
    for (int i = 0; i < 3; ++i) {
        w.Command(Code::Pen).Pen({.colour = 0x000080, .width = widths[i]});
        const float y = 1 + i * 1.5f;
        w.Command(Code::Rectangle).Rect(1, y, 2.5f, y + 1);
        w.Command(Code::Ellipse).Rect(3, y, 4.5f, y + 1);
        w.Command(Code::RoundRect).Rect(5, y, 6.5f, y + 1).Point(0.3f, 0.3f);
        w.Command(Code::Polygon).PointList({{1, y + 1.1f}, {2.5f, y + 1.1f}, {1.75f, y + 1.4f}});
        w.Command(Code::Chord)
            .Rect(3, y + 1.05f, 4.5f, y + 1.45f)
            .Point(3, y + 1.25f)
            .Point(4.5f, y + 1.25f);
        w.Command(Code::Arc)
            .Rect(5, y + 1.05f, 6.5f, y + 1.45f)
            .Point(6.5f, y + 1.25f)
            .Point(5, y + 1.25f);
    }
    w.EndPage();
    return w.Finish();
}

// The places where paper and screen differ by design: raster modes that
// read the page (a PDF page has no pixels to read), flood fill, bitmaps
// that commands 5 and 16 keep at their own pixel size, and one glyph.
std::vector<Compared> Reports() {
    std::vector<Compared> reports;
    reports.push_back({"sample",
                       {},
                       {{3, 0.9, 3.7, 7.3, 4.4, "pen modes that read the page"},
                        {3, 5.9, 5.7, 6.25, 6.05, "command 16 keeps the bitmap's pixels"},
                        {3, 0.9, 8.2, 1.8, 9.1, "flood fill"}}});
    reports.push_back({"every command",
                       fixture::EveryCommandReport(2018),
                       {{1, 2, 3, 2.1, 3.05, "command 5 keeps the bitmap's pixels"},
                        {1, 3, 3, 4, 4, "the focus rectangle inverts the page"},
                        {1, 4, 3, 5, 4, "flood fill"},
                        {1, 5, 6, 5.1, 6.05, "command 16 keeps the bitmap's pixels"},
                        // The screen fits glyph heights to its pixels; the
                        // end of a small bold italic "t" lands 3 px away.
                        {1, 5.7, 7.7, 5.85, 7.85, "slanted glyph fitted to the screen's pixels"}}});
    // Command 87 turns the pages after page 2; their records say so, as the
    // program that writes reports records each page's own size.
    reports.push_back(
        {"pages",
         MultiPageReport({.Pages = 3, .LandscapeAfterPage = 2, .TurnedRecords = true}),
         {}});
    // Text reports as archives hold them: ledgers and listings.
    reports.push_back({"ledger", fixture::LedgerReport(1), {}});
    reports.push_back({"listing", fixture::ListingReport(1), {}});
    reports.push_back({"empty", fixture::EmptyPagesReport(2018, 1), {}});
    // The screen counts a dash along a curve in its own pixel steps, paper
    // in finer ones: after a corner a dash's end may lie two pixels away,
    // after the round rectangle's three corners further.
    reports.push_back({"dashed pens",
                       DashedPensReport(),
                       {{1, 5.5, 4.5, 7, 5.5, "dashes counted round three corners"}},
                       2});
    reports.push_back({"pattern brushes", PatternBrushReport(), {}, 2});
    return reports;
}

bool IsInk(QRgb pixel) {
    return qRed(pixel) < 192 || qGreen(pixel) < 192 || qBlue(pixel) < 192;
}

// Glyph edges are smoothed differently by the two rasterisers: in text the
// colours may stray further.
bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Whether `image` has ink of about the colour within `reach` pixels, or
// two colours the pixel is a blend of: a rasteriser that smooths edges
// mixes the colours on either side of an edge where it crosses a pixel.
bool InkNear(const QImage& image, int x, int y, QRgb colour, int reach) {
    const int tolerance = reach > 1 ? 160 : 96;
    std::vector<QRgb> around;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height())
                continue;
            const QRgb other = image.pixel(nx, ny);
            if (Near(other, colour, tolerance))
                return true;
            around.push_back(other);
        }
    const double c[] = {double(qRed(colour)), double(qGreen(colour)), double(qBlue(colour))};
    for (size_t i = 0; i < around.size(); ++i)
        for (size_t j = i + 1; j < around.size(); ++j) {
            const double a[] = {double(qRed(around[i])), double(qGreen(around[i])),
                                double(qBlue(around[i]))};
            const double b[] = {double(qRed(around[j])), double(qGreen(around[j])),
                                double(qBlue(around[j]))};
            double along = 0, length = 0;
            for (int k = 0; k < 3; ++k) {
                along += (c[k] - b[k]) * (a[k] - b[k]);
                length += (a[k] - b[k]) * (a[k] - b[k]);
            }
            const double t = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0;
            bool blend = true;
            for (int k = 0; k < 3; ++k)
                blend = blend && std::abs(b[k] + t * (a[k] - b[k]) - c[k]) <= 32;
            if (blend)
                return true;
        }
    return false;
}

// Ink of `from` with no ink of its colour near it in `to`: text within two
// pixels, everything else within `shapeReach`.
std::vector<QPoint> Unmatched(const QImage& from, const QImage& to, const std::vector<QRect>& text,
                              const std::vector<QRect>& exempt, int shapeReach) {
    std::vector<QPoint> unmatched;
    auto inside = [](const std::vector<QRect>& boxes, QPoint p) {
        for (const QRect& box : boxes)
            if (box.contains(p))
                return true;
        return false;
    };
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x) {
            const QRgb pixel = from.pixel(x, y);
            // The preview outlines the sheet: its edge is the frame's, not the page's.
            const bool edge = x == 0 || y == 0 || x >= from.width() - 1 || y >= from.height() - 1;
            if (!IsInk(pixel) || edge || inside(exempt, {x, y}))
                continue;
            if (!InkNear(to, x, y, pixel, inside(text, {x, y}) ? 2 : shapeReach))
                unmatched.push_back({x, y});
        }
    return unmatched;
}

// Word boxes of each page of a PDF, in pixels at 96 dpi, grown by the reach.
std::vector<std::vector<QRect>> WordBoxes(const std::string& pdf) {
    const std::string html = RunProgram("pdftotext", {"-bbox", pdf, "-"}).Out;
    std::vector<std::vector<QRect>> pages;
    const std::string_view all(html);
    for (size_t at = all.find("<page "); at != std::string::npos; at = all.find("<page ", at + 1)) {
        pages.emplace_back();
        const size_t end = all.find("</page>", at);
        for (size_t word = all.find("<word ", at); word != std::string::npos && word < end;
             word = all.find("<word ", word + 1)) {
            auto number = [&](const char* key) {
                return LeadingNumber(
                           all.substr(all.find(key, word) + std::string_view(key).size())) *
                       kDpi / 72.0;
            };
            pages.back().push_back(QRect(QPoint(static_cast<int>(number("xMin=\"")) - 3,
                                                static_cast<int>(number("yMin=\"")) - 3),
                                         QPoint(static_cast<int>(number("xMax=\"")) + 3,
                                                static_cast<int>(number("yMax=\"")) + 3)));
        }
    }
    return pages;
}

QImage Load(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// Compares the rasterised PDF's pages with `rpt render --margin 0` of the
// same pages. Where the printer cannot print (`unprintable` inches along
// every edge) the paper stays white.
void ComparePages(const Compared& report, const std::string& file, const std::string& pdf,
                  double unprintable, const ScratchDir& scratch) {
    const std::string prefix = scratch.Path(report.Name + "-paper");
    ASSERT_EQ(RunProgram("pdftoppm", {"-r", std::to_string(kDpi), "-png", pdf, prefix}).Status, 0);
    const std::string screen = scratch.Path(report.Name + "-screen%d.png");
    const ProgramResult rendered =
        RunProgram(RPT_EXE, {"render", "--margin", "0", "-p", "all", file, screen});
    ASSERT_EQ(rendered.Status, 0) << rendered.Err;
    const std::vector<std::vector<QRect>> words = WordBoxes(pdf);
    for (size_t page = 1; page <= words.size(); ++page) {
        SCOPED_TRACE(report.Name + ", page " + std::to_string(page));
        QStringList found = QDir(QString::fromStdString(scratch.Path("")))
                                .entryList({QString::fromStdString(report.Name + "-paper-*" +
                                                                   std::to_string(page) + ".png")});
        ASSERT_FALSE(found.isEmpty());
        QImage paper = Load(scratch.Path(found.front().toStdString()));
        char name[32];
        std::snprintf(name, sizeof name, "%zu", page);
        const QImage shown = Load(scratch.Path(report.Name + "-screen" + name + ".png"));
        ASSERT_FALSE(paper.isNull());
        ASSERT_FALSE(shown.isNull());
        std::vector<QRect> text = words[page - 1];
        // A printer turns a landscape page onto its upright paper, the
        // page's top along the paper's right edge: turned back here.
        if ((paper.width() > paper.height()) != (shown.width() > shown.height())) {
            const QTransform turn = QTransform().rotate(-90);
            const QTransform exact = QImage::trueMatrix(turn, paper.width(), paper.height());
            for (QRect& box : text)
                box = exact.mapRect(box);
            paper = paper.transformed(turn);
        }
        EXPECT_NEAR(paper.width(), shown.width(), 1);
        EXPECT_NEAR(paper.height(), shown.height(), 1);
        std::vector<QRect> exempt;
        if (unprintable > 0) {
            const int edge = static_cast<int>(std::ceil(unprintable * kDpi)) + 1;
            exempt.push_back(QRect(0, 0, shown.width(), edge));
            exempt.push_back(QRect(0, shown.height() - edge, shown.width(), edge));
            exempt.push_back(QRect(0, 0, edge, shown.height()));
            exempt.push_back(QRect(shown.width() - edge, 0, edge, shown.height()));
        }
        for (const Exempt& e : report.Exempts)
            if (e.Page == static_cast<int>(page))
                exempt.push_back(QRect(
                    QPoint(static_cast<int>(e.Left * kDpi) - 2, static_cast<int>(e.Top * kDpi) - 2),
                    QPoint(static_cast<int>(e.Right * kDpi) + 2,
                           static_cast<int>(e.Bottom * kDpi) + 2)));
        for (const bool fromPaper : {true, false}) {
            const std::vector<QPoint> unmatched =
                fromPaper ? Unmatched(paper, shown, text, exempt, report.ShapeReach)
                          : Unmatched(shown, paper, text, exempt, report.ShapeReach);
            std::string where;
            for (size_t i = 0; i < unmatched.size() && i < 12; ++i)
                where += " (" + std::to_string(unmatched[i].x()) + ", " +
                         std::to_string(unmatched[i].y()) + ")";
            EXPECT_EQ(unmatched.size(), 0u)
                << (fromPaper ? "ink on paper missing on screen" : "ink on screen missing on paper")
                << " at" << where;
        }
    }
}

// Page 1 of the every-command report ends with a pattern brush; the
// preview's sheet of page 2 is white all the same, as the paper is.
TEST(PaperEqualsScreen, PreviewSheetIsWhiteWhateverBrushThePageBeforeLeft) {
    ScratchDir scratch;
    const std::string file = scratch.Write("every.rpt", fixture::EveryCommandReport(2018));
    const std::string screen = scratch.Path("every%d.png");
    const ProgramResult rendered =
        RunProgram(RPT_EXE, {"render", "--margin", "0", "-p", "all", file, screen});
    ASSERT_EQ(rendered.Status, 0) << rendered.Err;
    const QImage page = Load(scratch.Path("every2.png"));
    ASSERT_FALSE(page.isNull());
    int ink = 0;
    for (int y = 5 * kDpi; y < 6 * kDpi; ++y)
        for (int x = 3 * kDpi; x < 5 * kDpi; ++x)
            ink += IsInk(page.pixel(x, y)) ? 1 : 0;
    EXPECT_EQ(ink, 0);
}

// The bundled sample's PDF draws its shapes as paths: a few hundred
// painting operators in a small file (a rectangle for every run of pixels
// before, 69,245 of them in 265 KB). How its pages compare with the preview
// is the comparisons below.
TEST(PaperEqualsScreen, SamplePdfDrawsItsShapesAsPaths) {
    ScratchDir scratch;
    const std::string file = std::string(RPT_SOURCE_DIR) + "/samples/sample.rpt";
    const std::string pdf = scratch.Path("sample.pdf");
    const ProgramResult printed = RunProgram(RPT_EXE, {"pdf", file, pdf});
    ASSERT_EQ(printed.Status, 0) << printed.Err;
    QFile written(QString::fromStdString(pdf));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_LE(bytes.size(), 120 * 1024);
    EXPECT_LE(CountDrawing(bytes.toStdString()).PathPaintings, 500);
}

std::string ReportFile(const Compared& report, const ScratchDir& scratch) {
    return report.File.empty() ? std::string(RPT_SOURCE_DIR) + "/samples/sample.rpt"
                               : scratch.Write(report.Name + ".rpt", report.File);
}

// Pens finer than a screen pixel on paper (a metafile's frame, a chord's
// edge) must still show as lines, and bitmaps' colours meet without paper
// showing through between them or between bands.
TEST(PaperEqualsScreen, PdfPagesLookAsThePreviewShowsThem) {
    ScratchDir scratch;
    for (const Compared& report : Reports()) {
        const std::string file = ReportFile(report, scratch);
        const std::string pdf = scratch.Path(report.Name + ".pdf");
        const ProgramResult printed = RunProgram(RPT_EXE, {"pdf", file, pdf});
        ASSERT_EQ(printed.Status, 0) << printed.Err;
        ComparePages(report, file, pdf, 0, scratch);
    }
}

// What a print job delivers to a printer whose paper has 0.25-in unprintable
// edges, as the printer kept it: the page sits on the paper where the
// preview shows it.
TEST(PaperEqualsScreen, PrintedPagesLookAsThePreviewShowsThem) {
    std::unique_ptr<CupsTestServer> server;
    StartCupsServer(server);
    if (IsSkipped() || HasFatalFailure())
        return;
    // A colour printer: one that prints black only makes every colour black.
    // It stacks its paper face up, for which the scheduler would reverse
    // the pages: the queue keeps them in order, page 1 first.
    ASSERT_TRUE(server->AddColorQueue("Colour"));
    ASSERT_TRUE(server->SetQueueDefault("Colour", "outputorder-default=normal"));
    ScratchDir scratch;
    size_t printed = 0;
    for (const Compared& report : Reports()) {
        const std::string file = ReportFile(report, scratch);
        const ProgramResult result = RunProgram(RPT_EXE, {"print", "--printer", "Colour", file},
                                                {{"CUPS_SERVER", server->Socket()}});
        ASSERT_EQ(result.Status, 0) << result.Err;
        const std::vector<ReceivedJob> jobs = server->WaitForJobs(++printed, true);
        ASSERT_EQ(jobs.size(), printed);
        ASSERT_FALSE(jobs.back().Document.empty());
        ComparePages(report, file, jobs.back().Document, 0.25, scratch);
    }
}

} // namespace
} // namespace rpt::test
