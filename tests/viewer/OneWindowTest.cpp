// One window, many reports, with a printer that has unprintable edges
// installed: whatever was opened, zoomed or printed before, a page shows as
// it shows in a fresh window, and a print job prints as a fresh printer does.
#include "ViewerFixture.h"

#include "device/EQuillet.h"
#include "fixture/BmpFile.h"
#include "gdi/Graphics.h"
#include "print/CupsPrinterDriver.h"
#include "print/CupsPrinterProfile.h"
#include "printing/CupsTestServer.h"
#include "reader/TFilePrinter.h"
#include "viewer/PageImageWidget.h"

#include <QFile>
#include <QFileDialog>
#include <QProcess>

#include <cstring>
#include <exception>
#include <functional>
#include <optional>

namespace rpt::test {
namespace {

using fixture::Code;
using fixture::ReportWriter;

// Writes one PrintLeft command as y, then the text, then x, in that order; x defaults to 1.
void Text(ReportWriter& w, float y, const std::string& text, float x = 1) {
    w.Command(Code::PrintLeft).Single(y).String(text).Single(x);
}

// The reports a user might open one after another, each written twice: the
// second copy differs only in the print file its header names.
struct Report {
    // Used as the trace label and as the name in the list of files.
    std::string Name;
    // Writes the whole report into the writer. The second argument is the file the header prints
    // to, so the two copies of a report differ only in that name.
    std::function<void(ReportWriter&, const std::string& printFile)> Write;
    // Passed to the ReportWriter. Every report except the bad header keeps 'Z', and the printing
    // test reads any other code as meaning nothing is printed.
    uint8_t VersionCode = 'Z';
};

// A default header with only outputFile set, so printing the report goes to the given file.
fixture::ReportHeader HeaderPrintingTo(const std::string& printFile) {
    fixture::ReportHeader header;
    header.outputFile = printFile;
    return header;
}

// Each report exercises a different case: a bad version code, a damaged middle page, a trailing
// printer-only command, a rotated font carried to the next page, an embedded bitmap, and a header
// that claims more pages than are written.
std::vector<Report> Reports() {
    return {
        {"bad header",
         [](ReportWriter& w, const std::string& file) {
             w.Header(HeaderPrintingTo(file));
             w.BeginPage();
             Text(w, 1, "Never shown");
             w.EndPage();
         },
         'X'},
        {"malformed page 2",
         [](ReportWriter& w, const std::string& file) {
             w.Header(HeaderPrintingTo(file));
             for (int page = 1; page <= 3; ++page) {
                 w.BeginPage();
                 Text(w, 1, "Page " + std::to_string(page));
                 if (page == 2)
                     w.Command(Code::Bold).Byte(1).Byte(0);
                 w.EndPage();
             }
         }},
        {"ends with command 85",
         [](ReportWriter& w, const std::string& file) {
             w.Header(HeaderPrintingTo(file));
             w.BeginPage();
             Text(w, 1, "Both");
             w.EndPage();
             w.BeginPage();
             Text(w, 1, "Then for the printer only");
             // The second page ends with Italic followed by OutputToPrinterOnly, and nothing comes
             // after them.
             w.Command(Code::Italic).Byte(1);
             w.Command(Code::OutputToPrinterOnly);
             w.EndPage();
         }},
        {"rotation by font description",
         [](ReportWriter& w, const std::string& file) {
             w.Header(HeaderPrintingTo(file));
             fixture::FontDesc font;
             w.BeginPage();
             w.Command(Code::Font).Font(font);
             Text(w, 1, "Across");
             // The rotation is set only after the first line, so "Across" is unrotated and
             // "Upright" is at 90. Page 2 selects no font, so it relies on whatever font is still
             // current.
             font.rotation = 90;
             w.Command(Code::Font).Font(font);
             Text(w, 5, "Upright", 2);
             w.EndPage();
             w.BeginPage();
             Text(w, 5, "Still upright", 2);
             w.EndPage();
         }},
        {"image block",
         [](ReportWriter& w, const std::string& file) {
             w.Header(HeaderPrintingTo(file));
             w.BeginPage();
             w.Command(Code::Image)
                 .ImageBlock(fixture::BmpFile(4, 4, 24, 0x000000FF), "BMP", 1, 1, 2, 1.5f);
             w.EndPage();
             w.BeginPage();
             Text(w, 1, "After the image");
             w.EndPage();
         }},
        {"chain shorter than its header",
         [](ReportWriter& w, const std::string& file) {
             fixture::ReportHeader header = HeaderPrintingTo(file);
             // The header claims 7 pages, but the loop below writes only 5.
             header.totalPages = 7;
             w.Header(header);
             for (int page = 1; page <= 5; ++page) {
                 w.BeginPage();
                 // The font height grows with each page, from (8 + 4)/72 = 1/6 on page 1 to 28/72
                 // on page 5, so each page renders differently.
                 w.Command(Code::FontHeight).Single((8.0f + 4 * page) / 72).Single(100.0f);
                 Text(w, 1, "Page " + std::to_string(page));
                 w.EndPage();
             }
         }},
    };
}

// A step of the user's: what it does to the window's preview.
struct Step {
    const char* Name;
    std::function<void(TFilePreview&)> Do;
};

// Built once and run in order. Page moves and zooms alternate so that each page is seen at several
// zooms. The last-page step asks for page 65535, more than any report here has.
const std::vector<Step>& Steps() {
    static const std::vector<Step> steps = {
        {"zoom 37", [](TFilePreview& p) { p.SetZoomFactor(37); }},
        {"next page", [](TFilePreview& p) { p.NextPage(); }},
        {"zoom 200", [](TFilePreview& p) { p.SetZoomFactor(200); }},
        {"next page", [](TFilePreview& p) { p.NextPage(); }},
        {"previous page", [](TFilePreview& p) { p.PrevPage(); }},
        {"zoom 100", [](TFilePreview& p) { p.SetZoomFactor(100); }},
        {"last page", [](TFilePreview& p) { p.PrintPage(0xFFFF); }},
        {"previous page", [](TFilePreview& p) { p.PrevPage(); }},
        {"first page", [](TFilePreview& p) { p.PrintPage(1); }},
    };
    return steps;
}

// Runs an action of the window; an error is the window's to show, so it
// only answers whether there was one.
bool Fails(const std::function<void()>& action) {
    // Only std::exception is caught; anything else still propagates.
    try {
        action();
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

// The pages of a PDF, rasterised.
std::string Raster(const std::string& pdf) {
    // A missing PDF yields a fixed marker, so two missing files compare equal and the printing
    // test can tell that nothing was printed.
    if (!QFile::exists(QString::fromStdString(pdf)))
        return "no document";
    QProcess process;
    // pdftoppm renders every page at 24 dpi in gray to standard output, which is returned whole;
    // the process gets up to 30 seconds.
    process.start("pdftoppm", {"-r", "24", "-gray", QString::fromStdString(pdf)});
    process.waitForFinished(30000);
    return process.readAllStandardOutput().toStdString();
}

// Runs the viewer tests against a private CUPS server, with the shared device replaced by a
// CUPS-backed printer.
class OneWindowTest : public ViewerTest {
protected:
    // StartCupsServer may skip or fail the test, and the device is replaced only when it did
    // neither.
    void SetUp() override {
        StartCupsServer(server_);
        if (IsSkipped() || HasFatalFailure())
            return;
        ReplaceSharedDevice(std::make_unique<TQLDevice>(std::make_unique<CupsPrinterProfile>(),
                                                        std::make_unique<CupsPrinterDriver>()));
        ASSERT_FALSE(SharedDevice().Printers().Empty()) << "the private queue is installed";
    }

    // The report as file `name`, its header printing to `name`.pdf.
    std::string WriteReport(const Report& report, const std::string& name) {
        // Each report is written with its own version code, and 2018 is passed as it stands.
        ReportWriter w(report.VersionCode, 2018);
        report.Write(w, Path(name + ".pdf"));
        w.SaveTo(Path(name));
        return Path(name);
    }

    // The page a fresh window shows for a file at a zoom, or nothing when
    // it cannot show it.
    std::optional<Dib> FreshPage(const std::string& file, double zoom, int32_t page) {
        // The argv entries point into the strings of arguments, which stays in scope and unchanged
        // for the whole call.
        std::vector<std::string> arguments{"rptview", file};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        // A second window is created as though the program had been started with the file as its
        // only argument.
        auto fresh = CreateMainForm(argv);
        fresh->show();
        QCoreApplication::processEvents();
        TFilePreview& preview = *fresh->FilePreview1;
        // A window that did not start printing cannot show a page.
        if (!preview.Printing)
            return std::nullopt;
        // The zoom is set before the page so that the page is played at that zoom; a thrown error
        // means there is no page.
        if (Fails([&] {
                preview.SetZoomFactor(zoom);
                preview.PrintPage(page);
            }))
            return std::nullopt;
        return preview.PageBitmap()->Pixels();
    }

    // Whether the page image holds exactly these pixels.
    static bool Shows(TFilePreview& preview, const Dib& page) {
        // A dynamic_cast on a reference throws std::bad_cast if the page image has another type.
        const QImage& shown = dynamic_cast<PageImageWidget&>(*preview.PageImage()).Picture();
        // An empty page must leave no picture at all.
        if (page.Empty())
            return shown.isNull();
        if (shown.size() != QSize(page.Width, page.Height))
            return false;
        // Each row compares Width × 4 bytes of the image's scan line with the matching row of
        // Pixels, which stores rows one after another.
        for (int32_t y = 0; y < page.Height; ++y)
            if (std::memcmp(shown.constScanLine(y),
                            page.Pixels.data() + static_cast<size_t>(y) * page.Width,
                            static_cast<size_t>(page.Width) * 4) != 0)
                return false;
        return true;
    }

    // Filled by StartCupsServer and owned by the fixture.
    std::unique_ptr<CupsTestServer> server_;
};

// One window opens every report in turn and runs all the steps on each. After every step, the page
// must render exactly as in a fresh window at the same zoom and page, and a step must fail exactly
// when the fresh window fails.
TEST_F(OneWindowTest, EveryReportShowsAsInAFreshWindow) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const Report& report : Reports())
        files.emplace_back(report.Name, WriteReport(report, report.Name + ".rpt"));
    // A sample from the source tree is added to the written reports.
    files.emplace_back("bundled sample", std::string(RPT_SOURCE_DIR) + "/samples/sample.rpt");
    // Reports that cannot be shown, after one that was.
    files.emplace_back("missing", Path("missing.rpt"));
    // files.front() is the bad header report, so a report that cannot be shown is opened again
    // after others that could.
    files.emplace_back("bad header again", files.front().second);

    TPreviewForm& form = Open();
    TFilePreview& preview = *form.FilePreview1;
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        const bool loadFailed = Fails([&] { form.LoadReport(QString::fromStdString(file)); });
        // A load that throws and a load that leaves the preview not printing are handled the same
        // way.
        if (loadFailed || !preview.Printing) {
            // The fresh window is asked for page 1 at the same zoom and must also show nothing.
            EXPECT_FALSE(FreshPage(file, preview.GetZoomFactor(), 1)) << "a fresh window shows it";
            EXPECT_FALSE(preview.StreamOpen) << "nothing stays open";
            EXPECT_EQ(PageLabelText(), "Página 1 de 1") << "nothing of the report before";
            EXPECT_EQ(form.PageEdit->text().toStdString(), "");
            continue;
        }
        for (const Step& step : Steps()) {
            SCOPED_TRACE(step.Name);
            const bool failed = Fails([&] { step.Do(preview); });
            const std::optional<Dib> fresh =
                FreshPage(file, preview.GetZoomFactor(), preview.CurrentPage);
            // ASSERT ends this report's steps at the first mismatch, because later comparisons
            // would start from a different state.
            ASSERT_EQ(failed, !fresh.has_value()) << "on page " << preview.CurrentPage;
            if (!failed) {
                // First the played bitmap is compared, then what the widget actually displays.
                EXPECT_TRUE(preview.PageBitmap()->Pixels().Pixels == fresh->Pixels)
                    << "page " << preview.CurrentPage << " at zoom " << preview.GetZoomFactor();
                EXPECT_TRUE(Shows(preview, *fresh)) << "the window shows the page played";
            }
        }
    }
}

// One TFilePrinter prints every report in turn, while a new printer prints a second copy of each.
// Failure and the rasterised output must match between the two.
TEST_F(OneWindowTest, OnePrinterPrintsEveryReportAsAFreshPrinterDoes) {
    TFilePrinter printer(nullptr);
    printer.SetStreamMode(smFile);
    int index = 0;
    for (const Report& report : Reports()) {
        SCOPED_TRACE(report.Name);
        const std::string base = "print" + std::to_string(++index);
        // The two copies have different names, so each printer writes its own PDF.
        const std::string shared = WriteReport(report, base + "a.rpt");
        const std::string single = WriteReport(report, base + "b.rpt");
        printer.SetFileName(shared);
        // Between reports the shared printer is only pointed at the new file, never rebuilt.
        const bool failed = Fails([&] { printer.PrintRange(0, 0, 0); });

        TFilePrinter fresh(nullptr);
        fresh.SetStreamMode(smFile);
        fresh.SetFileName(single);
        EXPECT_EQ(Fails([&] { fresh.PrintRange(0, 0, 0); }), failed);
        const std::string printed = Raster(Path(base + "a.rpt.pdf"));
        EXPECT_EQ(printed, Raster(Path(base + "b.rpt.pdf")));
        // This ties a missing PDF to the version code rather than to a failure, so a report that
        // fails part way must still print something.
        EXPECT_EQ(printed == "no document", report.VersionCode != 'Z')
            << "only a bad header prints nothing";
    }
}

// The save dialog keeps its folder from report to report, but not the name
// the report before was saved under: saving the next report at once would
// replace that copy.
TEST_F(ViewerTest, TheSaveDialogProposesNoNameOfTheReportBefore) {
    TPreviewForm& form = Open({WriteReport("a.rpt", 2)});
    const std::string copy = Path("copy of a.rpt");
    // ExecDialog replaces the dialog's modal run. This first version picks the copy's path and
    // accepts, so Salvar1 saves a copy there.
    form.ExecDialog = [&](QDialog& dialog) {
        form.SaveDialog1->selectFile(QString::fromStdString(copy));
        dialog.accept();
        return int(QDialog::Accepted);
    };
    form.Salvar1->trigger();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(copy)));

    // Another report is loaded into the same window before saving again.
    form.LoadReport(QString::fromStdString(WriteReport("b.rpt", 3)));
    QStringList proposed;
    // This time the dialog only records the files it proposes and is rejected, so nothing is
    // saved.
    form.ExecDialog = [&](QDialog&) {
        proposed = form.SaveDialog1->selectedFiles();
        return int(QDialog::Rejected);
    };
    form.Salvar1->trigger();
    EXPECT_FALSE(proposed.contains(QString::fromStdString(copy)))
        << proposed.join(QStringLiteral(", ")).toStdString();
    // The folder of the first save must be kept; Dir is where the copy was written.
    EXPECT_EQ(form.SaveDialog1->directory().path().toStdString(), Dir.path().toStdString());
    EXPECT_TRUE(Record->Errors.empty());
}

} // namespace
} // namespace rpt::test
