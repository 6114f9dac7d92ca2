/*
 * Builds report files in memory with ReportWriter, plays them through RecordingFilePrinter, and
 * checks either the logged operation lines or the printer and canvas state that commands leave
 * behind. Play wraps a page body in a header, a page start and a page end, loads the bytes, plays
 * page 1 and copies the log. Other tests build the file by hand when the page must be broken or a
 * failure is expected. Failures are checked by type: EQuillet for codes the reader refuses, and
 * EReadError for data that runs out before a command or block is complete.
 */
#include "RecordingFilePrinter.h"

#include "base/Exceptions.h"
#include "device/EQuillet.h"
#include "fixture/BmpFile.h"
#include "fixture/ReportWriter.h"
#include "fixture/SampleReports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace rpt::testing {
namespace {

using fixture::Bytes;
using fixture::Code;
using fixture::ReportWriter;
using Lines = std::vector<std::string>;

// Holds the printer by unique_ptr so it outlives Play and tests can read the state the page left
// on it; calls is a copy of its log taken right after page 1.
struct Played {
    std::unique_ptr<RecordingFilePrinter> printer = std::make_unique<RecordingFilePrinter>();
    Lines calls;
};

// The version is the format stamped into the header, which decides which optional fields the
// reader expects. The body runs between BeginPage and EndPage, so a body that writes too few or
// too many bytes shows up as a wrong or missing next command.
Played Play(int32_t version, const std::function<void(ReportWriter&)>& page) {
    ReportWriter w(version);
    w.Header();
    w.BeginPage();
    page(w);
    w.EndPage();
    Played result;
    result.printer->Load(w.Finish());
    result.printer->PrintPage(1);
    result.calls = result.printer->Calls;
    return result;
}

// The table fixes how each command's operands reach its operation. Coordinates passed as doubles
// stay in inches as read. TRect and point arguments arrive in device pixels at the printer's 100
// dpi, so Rect(1,1,2,2) becomes [100,100,200,200].
TEST(PrintPage, CarriesEachDrawingCommandToItsOperation) {
    // A 4 by 2 pixel bitmap; the bitmap cases log it as 4x2, which shows the decoded graphic
    // reached the operation.
    const Bytes bmp = fixture::BmpFile(4, 2, 24);
    struct Case {
        const char* name;
        std::function<void(ReportWriter&)> write;
        std::string call;
    };
    // Fractions of a pixel round half to even: fill rect's 0.125 and 0.375 in are 12.5 and 37.5
    // px, which log as 12 and 38.
    const Case cases[] = {
        {"arc", [](ReportWriter& w) { w.Command(Code::Arc).Rect(1, 2, 3, 4).Rect(5, 6, 7, 8); },
         "Arc(1,2,3,4)(5,6,7,8)"},
        {"brush copy",
         [&](ReportWriter& w) {
             // The source rectangle of 0.04 by 0.02 in is [0,0,4,2] at 100 dpi, the whole bitmap;
             // the trailing Int32 255 reaches BrushCopy as its colour unchanged.
             w.Command(Code::BrushCopy)
                 .Graphic(1, bmp)
                 .Rect(1, 1, 2, 2)
                 .Rect(0, 0, 0.04f, 0.02f)
                 .Int32(255);
         },
         "BrushCopy([100,100,200,200],4x2,[0,0,4,2],255)"},
        {"chord", [](ReportWriter& w) { w.Command(Code::Chord).Rect(1, 2, 3, 4).Rect(5, 6, 7, 8); },
         "Chord(1,2,3,4)(5,6,7,8)"},
        {"copy rect",
         [](ReportWriter& w) {
             // The Int32 between the two rectangles reaches CopyRect unchanged, sign included.
             w.Command(Code::CopyRect).Rect(1, 1, 2, 2).Int32(-7).Rect(0, 0, 1, 1);
         },
         "CopyRect([100,100,200,200],-7,[0,0,100,100])"},
        {"draw",
         [&](ReportWriter& w) { w.Command(Code::Draw).Graphic(1, bmp, true).Single(2).Single(3); },
         "Draw(2,3,4x2)"},
        {"focus rect", [](ReportWriter& w) { w.Command(Code::DrawFocusRect).Rect(1, 1, 2, 2); },
         "DrawFocusRect[100,100,200,200]"},
        {"ellipse", [](ReportWriter& w) { w.Command(Code::Ellipse).Rect(1, 2, 3, 4); },
         "Ellipse(1,2,3,4)"},
        {"fill rect", [](ReportWriter& w) { w.Command(Code::FillRect).Rect(0.125f, 0.375f, 1, 1); },
         "FillRect[12,38,100,100]"},
        {"flood fill",
         [](ReportWriter& w) { w.Command(Code::FloodFill).Single(1).Single(2).Int32(99).Int32(1); },
         "FloodFill(1,2,99,1)"},
        {"frame rect", [](ReportWriter& w) { w.Command(Code::FrameRect).Rect(1, 1, 2, 2); },
         "FrameRect[100,100,200,200]"},
        {"line to", [](ReportWriter& w) { w.Command(Code::LineTo).Single(1.5f).Single(2); },
         "LineTo(1.5,2)"},
        {"move to", [](ReportWriter& w) { w.Command(Code::MoveTo).Single(1).Single(2.5f); },
         "MoveTo(1,2.5)"},
        {"pie", [](ReportWriter& w) { w.Command(Code::Pie).Rect(1, 2, 3, 4).Rect(5, 6, 7, 8); },
         "Pie(1,2,3,4)(5,6,7,8)"},
        {"polygon",
         [](ReportWriter& w) {
             // Each point is scaled to pixels like a rectangle corner, so (1,2) in becomes
             // [100,200].
             w.Command(Code::Polygon).PointList({{1, 1}, {2, 1}, {1, 2}});
         },
         "Polygon([100,100][200,100][100,200])"},
        {"polyline",
         [](ReportWriter& w) {
             // The empty polyline case after this writes only an Int16 of -1 where a point list
             // would start, and it plays as a Polyline with no points.
             w.Command(Code::Polyline).PointList({{1, 1}, {2, 2}});
         },
         "Polyline([100,100][200,200])"},
        {"empty polyline", [](ReportWriter& w) { w.Command(Code::Polyline).Int16(-1); },
         "Polyline()"},
        {"print bitmap",
         [&](ReportWriter& w) {
             // The four Singles reach PrintBitmap in inches as read, ahead of the bitmap, which
             // logs its pixel size.
             w.Command(Code::PrintBitmap).Graphic(1, bmp).Single(1).Single(2).Single(3).Single(4);
         },
         "PrintBitmap(1,2,3,4,4x2)"},
        {"print bitmap rect",
         [&](ReportWriter& w) {
             // Unlike StretchDraw, which gets a pixel TRect, PrintBitmapRect takes its rectangle
             // as four inch values.
             w.Command(Code::PrintBitmapRect).Graphic(1, bmp).Rect(1, 2, 3, 4);
         },
         "PrintBitmapRect(1,2,3,4)4x2"},
        {"rectangle", [](ReportWriter& w) { w.Command(Code::Rectangle).Rect(1, 2, 3, 4); },
         "Rectangle(1,2,3,4)"},
        {"tab rectangle", [](ReportWriter& w) { w.Command(Code::TabRectangle).Rect(1, 2, 3, 4); },
         "TabRectangle(1,2,3,4)"},
        {"round rect",
         [](ReportWriter& w) {
             // The two Singles after the rectangle reach RoundRect as its last two arguments,
             // still in inches.
             w.Command(Code::RoundRect).Rect(1, 2, 3, 4).Single(0.5f).Single(0.25f);
         },
         "RoundRect(1,2,3,4)(0.5,0.25)"},
        {"stretch draw",
         [&](ReportWriter& w) { w.Command(Code::StretchDraw).Graphic(1, bmp).Rect(1, 1, 2, 2); },
         "StretchDraw([100,100,200,200],4x2)"},
        {"text rect",
         [](ReportWriter& w) {
             // The rectangle arrives in pixels, the two Singles in inches, and the string last. In
             // the three Print cases that follow, the leading Single sets CursorY, which is logged
             // as y, and the trailing Single is the x argument.
             w.Command(Code::TextRect).Rect(1, 1, 2, 2).Single(1).Single(1.5f).String("in box");
         },
         "TextRect([100,100,200,200],1,1.5,in box)"},
        {"print centred",
         [](ReportWriter& w) { w.Command(Code::PrintCenter).Single(2.5f).String("mid").Single(4); },
         "PrintCenter(mid,4) y=2.5"},
        {"print left",
         [](ReportWriter& w) { w.Command(Code::PrintLeft).Single(1).String("left").Single(0.5f); },
         "PrintLeft(left,0.5) y=1"},
        {"print right",
         [](ReportWriter& w) { w.Command(Code::PrintRight).Single(3).String("right").Single(8); },
         "PrintRight(right,8) y=3"},
        {"back mode", [](ReportWriter& w) { w.Command(Code::BackMode).Byte(1); }, "SetBackMode(1)"},
        {"back colour", [](ReportWriter& w) { w.Command(Code::BackColor).Int32(0x123456); },
         "SetBackColor(1193046)"},
        {"raw data",
         [](ReportWriter& w) {
             // The string goes to PrintData byte for byte, escape byte included. The back colour
             // case above logs 0x123456 as its decimal value, 1193046.
             w.Command(Code::PrintData)
                 .String("\x1B"
                         "E");
         },
         "PrintData(\x1B"
         "E)"},
        {"raw data block",
         [](ReportWriter& w) { w.Command(Code::PrintDataStream).Int32(4).Raw("ABCD"); },
         "PrintDataStream(ABCD)"},
        {"print block 32",
         [](ReportWriter& w) {
             // Both block codes carry the same operands and reach the one PrintBlock operation, so
             // both cases expect the same line.
             w.Command(Code::PrintBlock).Single(1).String("a b").Single(2).Single(3);
         },
         "PrintBlock(a b,2,3) y=1"},
        {"print block 33",
         [](ReportWriter& w) {
             w.Command(Code::PrintBlock2).Single(1).String("a b").Single(2).Single(3);
         },
         "PrintBlock(a b,2,3) y=1"},
        {"frame mode", [](ReportWriter& w) { w.Command(Code::FrameMode).Byte(2); },
         "SetFrameMode(2)"},
        {"image",
         [](ReportWriter& w) {
             // Ten bytes typed JPG: PrintImageRect receives a stream of size 10 at position 0,
             // with the rectangle in inches.
             w.Command(Code::Image).ImageBlock(Bytes(10, 7), "JPG", 1, 2, 3, 4);
         },
         "PrintImageRect(1,2,3,4)10@0,JPG"},
        {"preview only", [](ReportWriter& w) { w.Command(Code::OutputToPreviewOnly); },
         "OutputToPreviewOnly"},
        {"printer only", [](ReportWriter& w) { w.Command(Code::OutputToPrinterOnly); },
         "OutputToPrinterOnly"},
        {"both", [](ReportWriter& w) { w.Command(Code::OutputToBoth); }, "OutputToBoth"},
        {"paper bin", [](ReportWriter& w) { w.Command(Code::SelectBin).String("Tray 2"); },
         "SelectBin(Tray 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in a fresh one-page report, so the state left by one case cannot affect
        // the next.
        Played played = Play(2018, [&](ReportWriter& w) {
            c.write(w);
            w.Command(Code::MoveTo)
                .Single(9)
                .Single(9); // the next command is read from the right place
        });
        // Exactly two lines are expected, so a command that logged twice, or logged nothing, fails
        // here as well.
        EXPECT_EQ(played.calls, (Lines{c.call, "MoveTo(9,9)"}));
    }
}

// State commands log nothing. The assertions read the canvas and printer fields that these
// commands set instead.
TEST(PrintPage, SetsStateCommandsOnTheEngineAndCanvas) {
    Played played = Play(2018, [](ReportWriter& w) {
        w.Command(Code::BitmapRopAnd).Byte(3);
        w.Command(Code::BrushColor).Int32(0x0000FF);
        w.Command(Code::BrushStyle).Byte(bsBDiagonal);
        w.Command(Code::PenColor).Int32(0x00FF00);
        w.Command(Code::PenMode).Byte(pmNot);
        w.Command(Code::PenStyle).Byte(psDashDot);
        w.Command(Code::PenWidth).Single(0.035f);
        w.Command(Code::LineMetrics).Single(0.125f).Single(0.25f).Single(0.5f);
        w.Command(Code::FontName).String("Courier New");
        w.Command(Code::FontColor).Int32(0x808080);
        w.Command(Code::Bold).Byte(1);
        w.Command(Code::Italic).Byte(1);
        // Underline is written with 0, so fsUnderline is absent from the expected style below.
        w.Command(Code::Underline).Byte(0);
        w.Command(Code::StrikeOut).Byte(1);
        w.Command(Code::Superscript).Byte(1);
        w.Command(Code::FontRotation).Int16(45);
        w.Command(Code::FontAlign).Byte(2);
        w.Command(Code::FontCharset).Byte(204);
        // The variable is stored under Name; the later lookup with NAME shows the lookup ignores
        // case.
        w.Command(Code::ReportVar).String("Name").SlotStringReference("Value");
        // Spare28 and Spare29 each carry one Single that is read without any operation or state
        // change, and the page still has to end cleanly after them.
        w.Command(Code::Spare28).Single(99);
        w.Command(Code::Spare29).Single(99);
    });
    RecordingFilePrinter& p = *played.printer;
    EXPECT_TRUE(played.calls.empty());
    EXPECT_TRUE(p.BitmapRopAnd);
    TCanvas& c = p.GetCanvas();
    EXPECT_EQ(c.Brush().Color(), 0x0000FF);
    EXPECT_EQ(c.Brush().Style(), bsBDiagonal);
    EXPECT_EQ(c.Pen().Color(), 0x00FF00);
    EXPECT_EQ(c.Pen().Mode(), pmNot);
    EXPECT_EQ(c.Pen().Style(), psDashDot);
    EXPECT_EQ(c.Pen().Width(), 4); // 3.5 px rounds to even
    EXPECT_EQ(p.LineAscent, 0.125);
    EXPECT_EQ(p.LineDescent, 0.25);
    EXPECT_EQ(p.LineHeight, 0.5);
    EXPECT_EQ(c.Font().Name(), "Courier New");
    EXPECT_EQ(c.Font().Color(), 0x808080);
    // Only the styles written with 1 are set: bold, italic and strikeout.
    EXPECT_EQ(c.Font().Style(), fsBold | fsItalic | fsStrikeOut);
    EXPECT_TRUE(p.FontRecord.Superscript);
    EXPECT_EQ(p.FontRecord.Rotation, 45);
    EXPECT_EQ(p.FontRecord.FontAlign, 2);
    EXPECT_EQ(p.GetReportVar("NAME"), "Value");
}

// NextOrientation only queues a change; the log shows it applied after the page's drawing.
TEST(PrintPage, AppliesTheNextOrientationOnlyAfterThePage) {
    Played played = Play(2018, [](ReportWriter& w) {
        w.Command(Code::NextOrientation).Byte(1);
        w.Command(Code::MoveTo).Single(1).Single(1);
    });
    // The SetOrientation line comes after MoveTo even though its command came first on the page.
    EXPECT_EQ(played.calls, (Lines{"MoveTo(1,1)", "SetOrientation(1)"}));
    // Once the queued change has been applied, the pending value reads 2.
    EXPECT_EQ(played.printer->NextOrientation, 2);

    // Asking for 2, which a default header already sets as its orientation, produces no
    // SetOrientation call at all.
    Played none = Play(2018, [](ReportWriter& w) { w.Command(Code::NextOrientation).Byte(2); });
    EXPECT_TRUE(none.calls.empty());
}

// The page queues orientation 0 and then meets byte 44, which the reader refuses. Because the
// throw stops the page, Aborted is set and no SetOrientation is logged.
TEST(PrintPage, LeavesAPendingOrientationAloneWhenACommandFails) {
    ReportWriter w(2018);
    w.Header().BeginPage().Command(Code::NextOrientation).Byte(0).Byte(44).EndPage();
    RecordingFilePrinter p;
    p.Load(w.Finish());
    try {
        p.PrintPage(1);
        FAIL();
    } catch (const EQuillet& e) {
        EXPECT_STREQ(e.what(), "Unexpected code found in report file.");
    }
    EXPECT_TRUE(p.Aborted);
    EXPECT_TRUE(p.Calls.empty());
}

// Each value is a byte the reader rejects as a command code. In every case it throws EQuillet and
// marks the printer Aborted.
TEST(PrintPage, RefusesEveryCodeThatIsNotACommand) {
    for (int code : {0, 38, 39, 44, 49, 64, 69, 75, 81, 89, 255}) {
        ReportWriter w(2018);
        w.Header().BeginPage().Byte(uint8_t(code)).EndPage();
        RecordingFilePrinter p;
        p.Load(w.Finish());
        EXPECT_THROW(p.PrintPage(1), EQuillet) << code;
        EXPECT_TRUE(p.Aborted) << code;
    }
}

// Rectangle needs four Singles, but only two follow and the file ends with no page end. The read
// runs out, which gives EReadError rather than EQuillet.
TEST(PrintPage, ReportsAPageThatEndsInsideACommandAsAReadError) {
    ReportWriter w(2018);
    w.Header().BeginPage().Command(Code::Rectangle).Single(1).Single(2);
    RecordingFilePrinter p;
    p.Load(w.Finish());
    EXPECT_THROW(p.PrintPage(1), EReadError);
}

// A count of 100 against three remaining bytes, and a negative count, both throw EReadError before
// PrintDataStream logs anything.
TEST(PrintPage, RefusesARawDataBlockLongerThanTheFile) {
    for (int32_t n : {100, -1}) {
        ReportWriter w(2018);
        w.Header().BeginPage().Command(Code::PrintDataStream).Int32(n).Raw("abc").EndPage();
        RecordingFilePrinter p;
        p.Load(w.Finish());
        EXPECT_THROW(p.PrintPage(1), EReadError) << n;
        EXPECT_TRUE(p.Calls.empty());
    }
}

// A count of 0 sends everything left in the file, so the four letters and the trailing byte 82
// arrive together as one block.
TEST(PrintPage, SendsTheRestOfTheFileForARawDataBlockOfZero) {
    ReportWriter w(2018);
    w.Header().BeginPage().Command(Code::PrintDataStream).Int32(0).Raw("tail").Byte(82);
    RecordingFilePrinter p;
    p.Load(w.Finish());
    // The data runs to the end of the file, so no end of page follows.
    EXPECT_THROW(p.PrintPage(1), EReadError);
    EXPECT_EQ(p.Calls, (Lines{"PrintDataStream(tail\x52)"}));
}

// The graphic is written with the icon kind instead of a bitmap. PrintBitmap must never be
// reached, whichever step throws.
TEST(PrintPage, RefusesABitmapCommandHoldingAnotherGraphic) {
    ReportWriter w(2018);
    w.Header().BeginPage().Command(Code::PrintBitmap).Graphic(fixture::kIcon, {0, 0, 1, 0, 0, 0});
    w.Single(1).Single(1).Single(1).Single(1).EndPage();
    RecordingFilePrinter p;
    p.Load(w.Finish());
    EXPECT_ANY_THROW(p.PrintPage(1)); // the icon decoder or the cast refuses it
    EXPECT_TRUE(p.Calls.empty());
}

// From format 2000 on, FontHeight carries a sample width Single, while 1101 has none. In every
// version, 0.5 in becomes 50 px at 100 dpi.
TEST(PrintPage, ReadsTheSampleWidthOfFontHeightFromFormat2000) {
    for (int32_t version : {1101, 2009, 2018}) {
        SCOPED_TRACE(version);
        Played played = Play(version, [&](ReportWriter& w) {
            w.Command(Code::FontHeight).Single(0.5f);
            if (version >= 2000)
                w.Single(100); // wider than the sample: no fitting
            w.Command(Code::MoveTo).Single(1).Single(1);
        });
        EXPECT_EQ(played.calls, (Lines{"MoveTo(1,1)"}));
        EXPECT_EQ(played.printer->GetCanvas().Font().Height(), 50);
    }
}

TEST(PrintPage, ShrinksTheFontHeightUntilTheSampleFits) {
    // The sample is 70 characters; at 0.001 in per character per pixel a
    // 50 px font measures 3.5 in. A limit of 2.85 in needs 40 px or less;
    // each step takes 1.1 px off the height, which rounds to whole pixels.
    Played played =
        Play(2018, [](ReportWriter& w) { w.Command(Code::FontHeight).Single(0.5f).Single(2.85f); });
    // At 0.07 in per pixel, 40 px measures 2.8 in and fits, while 41 px would measure 2.87 in.
    EXPECT_EQ(played.printer->GetCanvas().Font().Height(), 40);
}

TEST(PrintPage, KeepsTheGivenHeightWhenShrinkingStopsHelping) {
    ReportWriter w(2018);
    w.Header().BeginPage().Command(Code::FontHeight).Single(0.5f).Single(0.01f).EndPage();
    RecordingFilePrinter p;
    p.Load(w.Finish());
    p.PrintPage(1);
    // The height bottoms out at 1 px (0.07 in) without reaching 0.01 in.
    EXPECT_EQ(p.GetCanvas().Font().Height(), 50);
}

// A height of 1e7 in is 1e9 px at 100 dpi, the value expected below.
TEST(PrintPage, EndsTheWidthFittingOfAHugeFontInBoundedTime) {
    ReportWriter w(2018);
    w.Header().BeginPage().Command(Code::FontHeight).Single(1e7f).Single(0.001f).EndPage();
    RecordingFilePrinter p;
    p.Load(w.Finish());
    p.PrintPage(1);
    // No height fits 0.001 in: the walk bottoms out at 1 px and the font
    // keeps the height it was given, as a smaller one would.
    EXPECT_EQ(p.GetCanvas().Font().Height(), 1000000000);
}

// Each measurement realises a font; a font taller than any paper is measured
// only near the height where its sample fits, or from the tallest paper
// (17 in) down, and ends where the walk of one pixel a step ends.
TEST(PrintPage, FitsAFontTallerThanAnyPaperWithoutMeasuringEveryStep) {
    // Fonts stop growing somewhere, as the font system's do: a taller font
    // draws as the largest there is.
    constexpr double kLargestFontPixels = 65536;
    // Counts every TextWidth call and caps how wide text can grow, so the fitting walk's cost can
    // be bounded.
    struct CountingPrinter : RecordingFilePrinter {
        int measured = 0;
        double TextWidth(const std::string& text) override {
            ++measured;
            const double pixels = std::abs(static_cast<double>(GetCanvas().Font().Height()));
            // Above 65536 px the width is scaled by 65536 divided by the height, so any taller
            // font measures like a 65536 px one.
            return RecordingFilePrinter::TextWidth(text) *
                   std::min(1.0, kLargestFontPixels / pixels);
        }
    };
    // 256 in is 25,600 px at 100 dpi; the 70-character sample measures
    // 0.07 in per pixel of height. A height no font reaches (1e29 in) is
    // measured at the largest font, whose sample is far narrower than 0.07
    // in a pixel: the first estimate of the fit lands far above it and is
    // made again from there.
    const struct {
        float height;
        float width;
        int32_t pixels;
        int maxMeasured;
    } cases[] = {{256, 1400, 20000, 80}, {256, 8.75f, 125, 1700}, {1e29f, 8.75f, 125, 1710}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.height << " in, " << c.width << " in");
        ReportWriter w(2018);
        w.Header().BeginPage().Command(Code::FontHeight).Single(c.height).Single(c.width).EndPage();
        CountingPrinter p;
        p.Load(w.Finish());
        p.PrintPage(1);
        EXPECT_EQ(p.GetCanvas().Font().Height(), c.pixels);
        EXPECT_LE(p.measured, c.maxMeasured);
    }
}

// Page 1 sets the variable and page 2's text names it, so the value has to carry from one page to
// the next.
TEST(PrintPage, PlaysTheSlotStringValueOfAVariableInLaterText) {
    ReportWriter w(2018);
    w.Header();
    w.BeginPage().Command(Code::ReportVar).String("Client").SlotString("ACME", 12).EndPage();
    w.BeginPage()
        .Command(Code::PrintLeft)
        .Single(1)
        .String("To: \xFD$QLCV\xFC"
                "client\xFB!")
        .Single(1)
        .EndPage();
    RecordingFilePrinter p;
    p.Load(w.Finish());
    p.PrintPage(1);
    // Page 2 is played twice; the same line both times shows the substitution leaves the variable
    // in place.
    p.PrintPage(2);
    p.PrintPage(2);
    EXPECT_EQ(p.Calls, (Lines{"PrintLeft(To: ACME!,1) y=1", "PrintLeft(To: ACME!,1) y=1"}));
}

// Each version is played from a fixture report holding every command.
TEST(PrintPage, PlaysEveryCommandOfEveryVersion) {
    for (int32_t version : {1101, 2009, 2010, 2015, 2016, 2017, 2018}) {
        SCOPED_TRACE(version);
        RecordingFilePrinter p;
        p.Load(fixture::EveryCommandReport(version));
        p.PrintPage(1);
        // 37 drawing, text, mode and output calls; the report variable set
        // earlier on the page shows in the text that names it.
        EXPECT_EQ(p.Calls.size(), 37u);
        EXPECT_NE(std::find(p.Calls.begin(), p.Calls.end(), "PrintLeft(Left ACME,1) y=8.8"),
                  p.Calls.end());
        // The log is cleared so that page 2's single line is checked on its own.
        p.Calls.clear();
        p.PrintPage(2);
        EXPECT_EQ(p.Calls, (Lines{"PrintLeft(Page 2 of 2,1) y=1"}));
    }
}

} // namespace
} // namespace rpt::testing
