#include "fixture/MetafileWriter.h"
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace rpt::test {
namespace {

using fixture::Code;

constexpr int kDpi = 96;

// "Symbol" text with the default character set and with set 2, Wingdings
// check boxes, and a formula metafile whose operators are in "Symbol".
fixture::Bytes SymbolReport() {
    const std::vector<uint8_t> formula =
        fixture::MetafileWriter::Emf(0, 0, 400, 100, 0, 0, 10160, 2540)
            .SetBkMode(1)
            .CreateFont(1, -60, "Symbol", 400, 2)
            .SelectObject(1)
            .TextOut(10, 10, "D=(r)")
            .Bytes();
    fixture::ReportWriter w(2018);
    w.Header();
    w.BeginPage();
    w.Command(Code::FontName).String("Symbol");
    w.Command(Code::FontHeight).Single(20.0f / 72).Single(100.0f);
    w.Command(Code::PrintLeft).Single(1).String("abgdDpr").Single(1);
    w.Command(Code::FontCharset).Byte(2);
    w.Command(Code::PrintLeft).Single(1.5f).String("abgdDpr").Single(1);
    w.Command(Code::FontName).String("Wingdings");
    w.Command(Code::FontCharset).Byte(1);
    w.Command(Code::PrintLeft).Single(2).String("\xA8\xFE\xFC").Single(1);
    w.Command(Code::StretchDraw).Graphic(fixture::kMetafile, formula).Rect(1, 3, 5, 4);
    w.EndPage();
    return w.Finish();
}

ProgramResult Rpt(const std::vector<std::string>& args) {
    return RunProgram(RPT_EXE, args);
}

// Dark pixels in the box (pixels of the page at 96 dpi).
int Ink(const QImage& page, int left, int top, int right, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (qGray(page.pixel(x, y)) < 128)
                ++ink;
    return ink;
}

// The symbol faces have their own characters whatever character set the
// text asks for: the same ones in `rpt text`, in the PDF's text layer and
// on the page.
TEST(SymbolFaces, TextPdfAndPageShowTheFacesOwnCharacters) {
    ScratchDir scratch;
    const std::string report = scratch.Write("symbols.rpt", SymbolReport());

    const ProgramResult text = Rpt({"text", report});
    ASSERT_EQ(text.Status, 0) << text.Err;
    EXPECT_EQ(text.Out, "αβγδΔπρ\nαβγδΔπρ\n◻🗹✔\n\f");

    const std::string pdf = scratch.Path("symbols.pdf");
    ASSERT_EQ(Rpt({"pdf", report, pdf}).Status, 0);
    const std::string layer = InspectPdf(pdf).Text;
    const size_t greek = layer.find("αβγδΔπρ");
    ASSERT_NE(greek, std::string::npos) << layer;
    EXPECT_NE(layer.find("αβγδΔπρ", greek + 1), std::string::npos) << layer;
    EXPECT_NE(layer.find("Δ=(ρ)"), std::string::npos) << layer;

    const std::string png = scratch.Path("symbols.png");
    ASSERT_EQ(Rpt({"render", "--margin", "0", report, png}).Status, 0);
    const QImage page = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    for (const double baseline : {1.0, 1.5, 2.0})
        EXPECT_GT(Ink(page, kDpi, static_cast<int>(baseline * kDpi) - 20, 3 * kDpi,
                      static_cast<int>(baseline * kDpi) + 4),
                  40)
            << "line at " << baseline << " in";
    // The formula's characters draw: ink in each fifth of its run, which
    // starts a tenth of an inch into the picture and spans about an inch.
    const int top = 3 * kDpi, bottom = 4 * kDpi, left = kDpi + 10, run = kDpi;
    for (int character = 0; character < 5; ++character)
        EXPECT_GT(
            Ink(page, left + character * run / 5, top, left + (character + 1) * run / 5, bottom), 5)
            << "formula character " << character;
}

} // namespace
} // namespace rpt::test
