/*
 * Tests the reading and use of in-text format codes: SplitRun cuts a string into runs of text,
 * each carrying the codes just before it; NextCommand reads one command letter and its argument at
 * a time; and ApplyFormatCodes applies them to the report's current font. Positions passed to
 * SplitRun start at 1, those passed to NextCommand at 0, and both calls move the position on.
 * Width tests run on a fixed-pitch report at 96 dpi, so every expected width can be worked out by
 * hand.
 */
#include "RecordedReport.h"

#include "base/Exceptions.h"
#include "engine/FormattedText.h"

#include <gtest/gtest.h>

using namespace rpt;
using rpt::test::RecordedReport;

namespace {

// One code group that turns bold on, shared by the run and width tests.
const std::string kBold1 = "\x01"
                           "B1\x04";

struct TextRun {
    std::string text, codes;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Calls SplitRun until the position passes the end, keeping each run's text with the codes that
// came just before it.
std::vector<TextRun> Runs(const std::string& s) {
    std::vector<TextRun> runs;
    int32_t pos = 1;
    while (pos <= static_cast<int32_t>(s.size())) {
        TextRun run;
        SplitRun(s, pos, run.text, run.codes);
        runs.push_back(run);
    }
    return runs;
}

// Every character measures 10 pixels, whatever the font, so widths are exact.
class FixedPitchReport : public RecordedReport {
public:
    FixedPitchReport() : RecordedReport(96) {}
    // Ten pixels a character, whatever the font: "abcd" is 40 wide.
    TSize GetTextExtent(const std::string& text) override {
        return TSize{static_cast<int32_t>(text.size()) * 10, 12};
    }
};

} // namespace

// A group with no opening byte stays in the text, and a group left unclosed at the end still
// becomes the codes of an empty run.
TEST(SplitRun, CodesBelongToTheRunAfterThem) {
    EXPECT_EQ(Runs("ab" + kBold1 + "cd"), (std::vector<TextRun>{{"ab", ""}, {"cd", kBold1}}));
    EXPECT_EQ(Runs(kBold1 + "\x01I1\x04"
                            "x"),
              (std::vector<TextRun>{{"x", kBold1 + "\x01I1\x04"}}));
    EXPECT_EQ(Runs("x" + kBold1), (std::vector<TextRun>{{"x", ""}, {"", kBold1}}));
    EXPECT_EQ(Runs("a\x02\x03\x04"
                   "b"),
              (std::vector<TextRun>{{"a\x02\x03\x04"
                                     "b",
                                     ""}}));
    EXPECT_EQ(Runs("x\x01"
                   "B1"),
              (std::vector<TextRun>{{"x", ""},
                                    {"", "\x01"
                                         "B1"}}));
}

TEST(NextCommand, ReadsLettersAndArgumentsWithFillersDropped) {
    const std::string codes = "\x01"
                              "B1\x02N Ar\x03ial\x04\x01Z10\x04";
    int32_t pos = 0;
    char letter;
    std::string arg;
    std::vector<std::pair<char, std::string>> seen;
    do {
        NextCommand(codes, pos, letter, arg);
        // A blank letter marks a filler between commands; the argument keeps its leading space and
        // loses the filler byte inside it.
        if (letter != ' ')
            seen.emplace_back(letter, arg);
    } while (pos <= static_cast<int32_t>(codes.size()));
    EXPECT_EQ(seen, (std::vector<std::pair<char, std::string>>{
                        {'B', "1"}, {'N', " Arial"}, {'Z', "10"}}));
}

TEST(ApplyFormatCodes, ChangesTheCurrentFont) {
    RecordedReport report;
    report.Start();
    struct Case {
        std::string codes;
        std::function<bool(const TFontRecord&)> holds;
        const char* what;
    } cases[] = {
        {"\x01"
         "B1\x04",
         [](const TFontRecord& r) { return r.Bold; }, "B 1 sets bold"},
        {"\x01"
         "B0\x04",
         [](const TFontRecord& r) { return !r.Bold; }, "B 0 clears"},
        {"\x01"
         "B01\x04",
         [](const TFontRecord& r) { return !r.Bold; }, "B 01 clears"},
        {"\x01"
         "B\x04",
         [](const TFontRecord& r) { return !r.Bold; }, "empty clears"},
        {"\x01"
         "HF\x04",
         [](const TFontRecord& r) { return r.Pitch == 2; }, "H F is fixed"},
        {"\x01"
         "HX\x04",
         [](const TFontRecord& r) { return r.Pitch == 0; }, "H X leaves it"},
        {"\x01"
         "Z10\x04",
         [](const TFontRecord& r) { return std::abs(r.Size - 10) < 0.1; }, "Z 10 is ten points"},
        // A report read on another machine than the one that wrote it.
        {"\x01"
         "Z20.5\x04",
         [](const TFontRecord& r) { return std::abs(r.Size - 20.5) < 0.2; }, "Z 20.5 with a point"},
        {"\x01"
         "Z20,5\x04",
         [](const TFontRecord& r) { return std::abs(r.Size - 20.5) < 0.2; }, "Z 20,5 with a comma"},
        {"\x01"
         "C255\x02r\x04",
         [](const TFontRecord& r) { return r.Color == 0; }, "r resets the colour"},
    };
    // Bold and pitch are reset before each case so that every case starts from the same font; the
    // colour case sets 255 itself before resetting it.
    for (const Case& c : cases) {
        report.SetBold(false);
        report.SetFontPitch(0);
        // Only an argument of exactly "1" turns bold on: "0", "01" and an empty one all clear it.
        report.ApplyFormatCodes(c.codes);
        EXPECT_TRUE(c.holds(report.GetFontRecord())) << c.what;
    }
}

TEST(ApplyFormatCodes, FullResetIsArialTwelvePoints) {
    RecordedReport report;
    report.Start();
    report.ApplyFormatCodes("\x01"
                            "NTimes New Roman\x02"
                            "B1\x02"
                            "C255\x04");
    // R undoes the face, bold and colour set just above.
    report.ApplyFormatCodes("\x01R\x04");
    TFontRecord record = report.GetFontRecord();
    EXPECT_EQ(record.Name, "Arial");
    EXPECT_NEAR(record.Size, 12, 0.2);
    EXPECT_FALSE(record.Bold);
    EXPECT_EQ(record.Color, 0);
}

TEST(ApplyFormatCodes, ALongFaceNameIsCutToSixty) {
    RecordedReport report;
    report.Start();
    // 70 characters of face name are cut to 60.
    report.ApplyFormatCodes("\x01N" + std::string(70, 'F') + "\x04");
    EXPECT_EQ(report.GetFontRecord().Name, std::string(60, 'F'));
}

TEST(ApplyFormatCodes, ABadNumberRaisesAndLeavesTheFont) {
    RecordedReport report;
    report.Start();
    // The bold set before the bad colour number in the same group must not stay.
    EXPECT_THROW(report.ApplyFormatCodes("\x01"
                                         "B1\x02"
                                         "Cred\x04"),
                 EConvertError);
    EXPECT_FALSE(report.GetFontRecord().Bold);
    // An empty size raises, even though an empty bold argument only clears.
    EXPECT_THROW(report.ApplyFormatCodes("\x01Z\x04"), EConvertError);
}

TEST(TabbedTextWidth, TabsMoveToMultiplesOfTheStep) {
    FixedPitchReport report;
    report.Start();
    // Half an inch at 96 pixels per inch: a tab stop every 48 pixels.
    EXPECT_EQ(report.TabbedTextWidth("\t", 0), 48);
    EXPECT_EQ(report.TabbedTextWidth("abc\t", 0), 48);
    // "abcd" is 40 pixels: with 8 the tab stops at 48, with 9 it goes on to the next stop, 96.
    EXPECT_EQ(report.TabbedTextWidth("abcd\t", 8), 48);
    EXPECT_EQ(report.TabbedTextWidth("abcd\t", 9), 96);
    // One tab to 48, then "b" adds 10.
    EXPECT_EQ(report.TabbedTextWidth("a\tb", 0), 58);
}

TEST(TabbedTextWidth, AStepOfNoPixelDoesNotDivideByZero) {
    FixedPitchReport report;
    report.Start();
    // 0.001 in at 96 dpi is under one pixel, so the tab adds nothing and "ab\tc" measures only its
    // three characters, 30.
    report.TabStep = 0.001;
    EXPECT_EQ(report.TabbedTextWidth("ab\tc", 0), 30);
}

TEST(FormattedTextWidth, MeasuresRunsInTheirFontsAndKeepsTheFont) {
    FixedPitchReport report;
    report.Start();
    // Each run is measured in its own font, and afterwards the font is back to not bold.
    EXPECT_EQ(report.FormattedTextWidth("ab" + kBold1 + "cd"), 40);
    EXPECT_FALSE(report.GetFontRecord().Bold);
    // A string of codes alone still measures one pixel.
    EXPECT_EQ(report.FormattedTextWidth(kBold1), 1);
}
