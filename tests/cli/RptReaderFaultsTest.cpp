// Reports that every front end of the rpt tool must read alike: image blocks
// drawn in a PDF as on a bitmap, and page chains shorter than their header.
#include "fixture/BmpFile.h"
#include "fixture/ReportWriter.h"
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace rpt::test {
namespace {

using fixture::Code;
using fixture::ReportWriter;

ProgramResult Rpt(const std::vector<std::string>& args) {
    return RunProgram(RPT_EXE, args);
}

// One line per image of pdfimages -list, its header left out.
std::vector<std::string> PdfImages(const std::string& pdf) {
    const ProgramResult listed = RunProgram("pdfimages", {"-list", pdf});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    std::vector<std::string> images;
    std::istringstream lines(listed.Out);
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n)
        if (n >= 2 && !line.empty())
            images.push_back(line);
    return images;
}

TEST(RptPdfImages, AnImageBlockIsInThePdf) {
    ScratchDir scratch;
    ReportWriter w(2018);
    w.Header();
    w.BeginPage();
    // A colour per column: too many colours to become filled areas.
    const auto bitmap = fixture::BmpFile(
        16, 8, 24, [](int32_t x, int32_t) { return static_cast<uint32_t>(x) * 0x0F0F0Fu; });
    w.Command(Code::Image).ImageBlock(bitmap, "BMP", 1, 1, 3, 2);
    w.EndPage();
    const std::string report = scratch.Write("image.rpt", w.Finish());
    const std::string pdf = scratch.Path("image.pdf");
    const ProgramResult result = Rpt({"pdf", report, pdf});
    ASSERT_EQ(result.Status, 0) << result.Err;
    const std::vector<std::string> images = PdfImages(pdf);
    // The page goes to the PDF in bands, so one image block may be several images.
    ASSERT_FALSE(images.empty());
    EXPECT_NE(images[0].find("image"), std::string::npos) << images[0];
}

// Five records whose header promises seven pages: pages 6 and 7 are the last
// record again, as for any page beyond the chain's end.
TEST(RptPdfChains, ReverseOrderThroughAChainShorterThanItsHeader) {
    ScratchDir scratch;
    ReportWriter w(2018);
    w.Header({.totalPages = 7});
    for (int i = 1; i <= 5; ++i)
        w.BeginPage()
            .Command(Code::PrintLeft)
            .Single(1)
            .String("Record " + std::to_string(i))
            .Single(1)
            .EndPage();
    const std::string report = scratch.Write("short.rpt", w.Finish());
    const std::string pdf = scratch.Path("short.pdf");
    const ProgramResult result = Rpt({"pdf", "-p", "all,r", report, pdf});
    ASSERT_EQ(result.Status, 0) << result.Err;
    const PdfFacts facts = InspectPdf(pdf);
    EXPECT_EQ(facts.Pages, 7);
    std::vector<size_t> at;
    for (const char* text : {"Record 5", "Record 4", "Record 3", "Record 2", "Record 1"})
        at.push_back(facts.Text.find(text));
    EXPECT_EQ(std::count(at.begin(), at.end(), std::string::npos), 0) << facts.Text;
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << facts.Text;
}

} // namespace
} // namespace rpt::test
