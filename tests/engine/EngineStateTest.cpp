/*
 * Exercises the report engine's coordinate and layout state: conversion from units and inches to
 * device pixels, units factors, margins, the printable area, cursor, line and column positions,
 * and settings copied by AssignTo. It also covers page metrics read from a printer. Tests without
 * printers run on NoPrinterTest's 96 DPI letter defaults; those with printers use PrinterTest's
 * fake 300 DPI printers. Many tests set DPI, offsets or edges directly on the engine and read back
 * pixel values. Those values show the order in which origin, scale, zoom, edge, rounding and
 * offset apply.
 */
#include "EngineFixture.h"

#include "base/Exceptions.h"
#include "device/EQuillet.h"

#include <cmath>

namespace rpt {
namespace {

using test::NoPrinterTest;
using test::PrinterTest;
using test::TestReport;

using Conversions = NoPrinterTest;

TEST_F(Conversions, InchesBecomePixelsRoundedHalfToEvenOnTheFullProduct) {
    TestReport report(nullptr);
    report.XDPI = report.YDPI = 300;
    EXPECT_EQ(report.InchToDevX(1.0), 300);
    // 0.5 inch at 300 DPI is 150 pixels, in the default inch units.
    EXPECT_EQ(report.UnitToDevY(0.5), 150);
    report.XDPI = report.YDPI = 96;
    // Halves go to the even neighbour: 1.5 -> 2, 4.5 -> 4, 7.5 -> 8 and -1.5 -> -2, so rounding is
    // symmetric about zero.
    EXPECT_EQ(report.InchToDevX(1.0 / 64), 2); // 1.5 pixels
    EXPECT_EQ(report.InchToDevX(3.0 / 64), 4); // 4.5 pixels
    EXPECT_EQ(report.InchToDevY(5.0 / 64), 8); // 7.5 pixels
    EXPECT_EQ(report.InchToDevX(-1.0 / 64), -2);
}

// X: 1/64 inch at 96 DPI is 1.5, rounded to 2, plus the offset 10 is 12. Y: 3/64 inch is 4.5,
// rounded to 4, minus 3 is 1; adding first would give 1.5 and round to 2.
TEST_F(Conversions, TheDeviceOffsetIsAddedAfterRounding) {
    TestReport report(nullptr);
    report.XDPI = 96;
    report.DevOffsetX = 10;
    EXPECT_EQ(report.InchToDevX(1.0 / 64), 12);
    report.DevOffsetY = -3;
    report.YDPI = 96;
    EXPECT_EQ(report.InchToDevY(3.0 / 64), 1);
}

TEST_F(Conversions, OriginScaleAndZoomEnterBeforeTheUnprintableEdge) {
    TestReport report(nullptr);
    report.XDPI = report.YDPI = 300;
    report.UnprintableLeft = 0.25;
    report.UnprintableTop = 0.25;
    EXPECT_EQ(report.InchToDevX(0.25), 0);
    // Paper position 0 lies left of the printable edge: -0.25 * 300 = -75 pixels.
    EXPECT_EQ(report.InchToDevX(0.0), -75);
    report.SetOriginX(1);
    // With origin 1, position 0.25 becomes 1.25 - 0.25 = 1 inch past the printable edge, 300
    // pixels.
    EXPECT_EQ(report.InchToDevX(0.25), 300);
    report.ZoomFactor = 50;
    // (0.5 + 1) * 0.5 - 0.25 = 0.5 inch
    EXPECT_EQ(report.InchToDevX(0.5), 150);
    report.SetScaleY(200);
    report.ZoomFactor = 100;
    EXPECT_EQ(report.InchToDevY(1.0), 525); // (1 * 2 - 0.25) * 300
}

TEST_F(Conversions, ExtremePositionsSaturateInsteadOfOverflowing) {
    TestReport report(nullptr);
    report.DevOffsetX = 1000;
    // 1e300 inches far exceeds the limit; the clamp covers the result with its offset, since
    // neither +1000 nor -1000 moves it off the limit.
    EXPECT_EQ(report.InchToDevX(1e300), TBaseReport::kDeviceCoordinateLimit);
    report.DevOffsetX = -1000;
    EXPECT_EQ(report.InchToDevX(-1e300), -TBaseReport::kDeviceCoordinateLimit);
    // A NaN position leaves only the offset in the result.
    EXPECT_EQ(report.InchToDevX(std::nan("")), -1000);
}

TEST_F(Conversions, MillimetreUnitsMeetInchesAtOneInch) {
    TestReport report(nullptr);
    report.XDPI = 300;
    report.SetUnits(unMM);
    EXPECT_EQ(report.UnitsFactor, 25.4);
    EXPECT_EQ(report.UnitToDevX(25.4), report.InchToDevX(1));
    EXPECT_DOUBLE_EQ(report.InchToUnitX(2), 50.8);
}

TEST_F(Conversions, UnitsKindsSetTheirFactorAndOtherKindsKeepIt) {
    TestReport report(nullptr);
    const std::pair<uint8_t, double> kinds[] = {{unCM, 2.54}, {unPoint, 72}, {unInch, 1}};
    for (const auto& [kind, factor] : kinds) {
        report.SetUnits(kind);
        EXPECT_EQ(report.UnitsFactor, factor);
    }
    // unUser keeps the 25.4 left by unMM, not a factor of its own.
    report.SetUnits(unMM);
    report.SetUnits(unUser);
    EXPECT_EQ(report.Units, unUser);
    EXPECT_EQ(report.UnitsFactor, 25.4);
}

TEST_F(Conversions, AFactorNamesItsUnitsOnlyWhenItMatchesExactly) {
    TestReport report(nullptr);
    // 72.0001 misses the points factor only slightly and still falls to unUser.
    const std::pair<double, uint8_t> factors[] = {{72, unPoint}, {72.0001, unUser}, {25.4, unMM},
                                                  {2.54, unCM},  {1, unInch},       {3, unUser}};
    for (const auto& [factor, units] : factors) {
        report.SetUnitsFactor(factor);
        EXPECT_EQ(report.Units, units) << factor;
        EXPECT_EQ(report.UnitsFactor, factor);
    }
    // Zero, negative, NaN and infinite factors are ignored, leaving the 3 and unUser from the last
    // accepted value.
    for (double refused : {0.0, -2.0, std::nan(""), double(INFINITY)}) {
        report.SetUnitsFactor(refused);
        EXPECT_EQ(report.UnitsFactor, 3) << refused;
        EXPECT_EQ(report.Units, unUser);
    }
}

using EngineWithoutPrinters = NoPrinterTest;

TEST_F(EngineWithoutPrinters, CreationTakesScreenResolutionLetterPaperAndDefaults) {
    TestReport report(nullptr);
    EXPECT_TRUE(report.NoPrinters());
    EXPECT_EQ(report.XDPI, 96);
    EXPECT_EQ(report.YDPI, 96);
    // Right and bottom margins hold the whole letter page, 8.5 by 11 inches, measured from the
    // left and top.
    EXPECT_EQ(report.MarginRight, 8.5);
    EXPECT_EQ(report.MarginBottom, 11);
    EXPECT_EQ(report.AreaRight, 8.5);
    EXPECT_EQ(report.CursorX, 0);
    EXPECT_EQ(report.StatusFormat, "Printing page %p");
    EXPECT_EQ(report.JobTitle, "Quillet Report");
    EXPECT_EQ(report.OutputKinds, 0x1F);
    EXPECT_EQ(report.TotalPages, 9999);
    EXPECT_EQ(report.FirstPage, 1);
    EXPECT_EQ(report.LastPage, 9999);
    EXPECT_EQ(report.LinesPerInch, 6);
    EXPECT_EQ(report.Copies, 1);
    EXPECT_EQ(report.TabStep, 0.5);
    EXPECT_EQ(report.TabJustify, 4);
    EXPECT_TRUE(report.FontDirty);
    EXPECT_EQ(report.FontRecord.Name, "Arial");
    EXPECT_EQ(report.FontRecord.Size, 10);
    // The height is the 10-point size in inches, 10 / 72.
    EXPECT_DOUBLE_EQ(report.FontRecord.Height, 10.0 / 72);
    EXPECT_EQ(report.DevMode(), nullptr);
}

TEST_F(EngineWithoutPrinters, RightAndBottomMarginsAreMeasuredFromThePaperSize) {
    TestReport report(nullptr);
    // Right and bottom margins are given from their own paper edge but stored from the left or
    // top: 8.5 - 1 = 7.5 and 11 - 1 = 10. GetMarginRight converts back to 1.
    report.SetMarginRight(1);
    report.SetMarginBottom(1);
    EXPECT_EQ(report.MarginRight, 7.5);
    EXPECT_EQ(report.MarginBottom, 10);
    EXPECT_EQ(report.GetMarginRight(), 1);
    // Margins are taken in the current units and stored in inches, so 25.4 mm is 1; the area's
    // left edge follows the margin.
    report.SetUnits(unMM);
    report.SetMarginLeft(25.4);
    EXPECT_EQ(report.MarginLeft, 1);
    EXPECT_EQ(report.AreaLeft, 1);
}

TEST_F(EngineWithoutPrinters, TheLeftAreaEdgePullsTheCursorOnlyWhenMovedPastIt) {
    TestReport report(nullptr);
    // Moving the left edge past the cursor (1 -> 2) pulls the cursor along, while moving it back
    // to 0.5 leaves the cursor at 2.
    report.CursorX = 1;
    report.SetAreaLeft(2);
    EXPECT_EQ(report.CursorX, 2);
    report.SetAreaLeft(0.5);
    EXPECT_EQ(report.CursorX, 2);
    // The right edge at 1.5 pulls the cursor back to 1.5. In Y the bottom at 2 pulls 3 up to 2,
    // and the top at 2.5 pushes the cursor down to 2.5, below the new bottom.
    report.SetAreaRight(1.5);
    EXPECT_EQ(report.CursorX, 1.5);
    report.CursorY = 3;
    report.SetAreaBottom(2);
    EXPECT_EQ(report.CursorY, 2);
    report.SetAreaTop(2.5);
    EXPECT_EQ(report.CursorY, 2.5);
}

TEST_F(EngineWithoutPrinters, LineNumberPutsTheBaselineLineHeightsBelowTheAreaTop) {
    TestReport report(nullptr);
    report.LineHeight = 1.0 / 6;
    report.AreaTop = 1;
    report.LineDescent = 0.05;
    report.SetLineNumber(1);
    EXPECT_NEAR(report.CursorY, 1.1166666666, 1e-9);
    report.SetLineNumber(3);
    EXPECT_NEAR(report.CursorY, 1.45, 1e-9);
}

TEST_F(EngineWithoutPrinters, ColumnsAndHomeStartAtTheColumnLeftEdge) {
    TestReport report(nullptr);
    report.SetMarginLeft(1);
    report.SetMarginRight(1);
    report.ResetArea();
    report.ResetColumns();
    // One column fills the 8.5 - 1 - 1 = 6.5 inches between the margins.
    EXPECT_EQ(report.ColumnWidth, 6.5);
    EXPECT_EQ(report.ColumnCount, 1);
    report.ColumnWidth = 2;
    // Column 3 starts two widths after the left edge: 1 + 2 * 2 = 5.
    report.SetColumnNumber(3);
    EXPECT_EQ(report.CursorX, 5);
    report.Home();
    EXPECT_EQ(report.ColumnNumber, 1);
    EXPECT_EQ(report.LineNumber, 1);
    EXPECT_EQ(report.CursorX, 1);
}

TEST_F(EngineWithoutPrinters, AdvanceXFollowsTheTextDirectionAndDividesTheZoomOut) {
    TestReport report(nullptr);
    report.CursorX = 1;
    report.CursorY = 5;
    report.ZoomFactor = 200;
    // At zoom 200 an advance of 1 moves the cursor 1 / 2 = 0.5 inch, along X alone while the font
    // is unrotated.
    report.AdvanceX(1);
    EXPECT_EQ(report.CursorX, 1.5);
    EXPECT_EQ(report.CursorY, 5);
    report.FontRecord.Rotation = 90;
    // Rotated 90 degrees the same advance moves up the page, lowering CursorY by 0.5; at 180 it
    // moves left back to 1.
    report.AdvanceX(1);
    EXPECT_NEAR(report.CursorX, 1.5, 1e-12);
    EXPECT_NEAR(report.CursorY, 4.5, 1e-12);
    report.FontRecord.Rotation = 180;
    report.AdvanceX(1);
    EXPECT_NEAR(report.CursorX, 1.0, 1e-12);
}

TEST_F(EngineWithoutPrinters, PositionsPopInReverseOrderAndAnEmptyStackAnswersFalse) {
    TestReport report(nullptr);
    EXPECT_FALSE(report.PopPos());
    report.CursorX = 1;
    report.CursorY = 2;
    EXPECT_TRUE(report.PushPos());
    report.CursorX = 3;
    report.CursorY = 4;
    report.PushPos();
    report.CursorX = report.CursorY = 9;
    // The last position pushed comes back first: (3, 4), then (1, 2), then the stack is empty.
    EXPECT_TRUE(report.PopPos());
    EXPECT_EQ(std::pair(report.CursorX, report.CursorY), std::pair(3.0, 4.0));
    EXPECT_TRUE(report.PopPos());
    EXPECT_EQ(std::pair(report.CursorX, report.CursorY), std::pair(1.0, 2.0));
    EXPECT_FALSE(report.PopPos());
}

TEST_F(EngineWithoutPrinters, LineTextGeometryIsMeasuredFromTheBaseline) {
    TestReport report(nullptr);
    report.CursorY = 2;
    report.LineAscent = 0.1;
    report.LineDescent = 0.05;
    report.LineHeight = 0.2;
    // Text top is baseline minus ascent (2 - 0.1), text bottom is baseline plus descent (2.05),
    // and the line reaches LineHeight up from that bottom: 2.05 - 0.2 = 1.85.
    EXPECT_DOUBLE_EQ(report.TextTop(), 1.9);
    EXPECT_DOUBLE_EQ(report.TextBaseline(), 2);
    EXPECT_DOUBLE_EQ(report.TextBottom(), 2.05);
    EXPECT_DOUBLE_EQ(report.LineTop(), 1.85);
    EXPECT_DOUBLE_EQ(report.LineBottom(), 2.05);
}

TEST_F(EngineWithoutPrinters, LinesPerInchRefusesZeroAndNegative) {
    TestReport report(nullptr);
    report.SetLinesPerInch(8);
    // Zero and negative values are ignored, keeping 8.
    report.SetLinesPerInch(0);
    report.SetLinesPerInch(-3);
    EXPECT_EQ(report.LinesPerInch, 8);
}

TEST_F(EngineWithoutPrinters, AssignToCopiesTheJobSettingsAndTheHandlers) {
    TestReport source(nullptr);
    TestReport dest(nullptr);
    source.FirstPage = 3;
    source.LastPage = 7;
    source.PageSelection = "ODD";
    source.StatusFormat = "Page %p";
    source.SetUnits(unMM);
    source.SetMarginLeft(25.4);
    source.SetShadePercent(40);
    source.JobTitle = "Invoices";
    source.SetBackMode(1);
    source.SetCopies(4);
    source.SetScaleX(150);
    TStringList data;
    data.Add("first line");
    source.SetMacroData(data);
    // Both handlers count into the same variable. After both Do calls it reaches 1, so exactly one
    // of them reaches the destination, and the image decoder is not carried over.
    int printed = 0;
    source.OnPrint = [&](TBaseReport&) { ++printed; };
    source.OnSpareEvent6 = [&](TBaseReport&) { ++printed; };
    source.OnDecodeImage = [](TBaseReport&, TStream&, const std::string&, TBitmap&) {};
    source.AssignTo(dest);
    EXPECT_EQ(dest.FirstPage, 3);
    EXPECT_EQ(dest.LastPage, 7);
    EXPECT_EQ(dest.PageSelection, "ODD");
    EXPECT_EQ(dest.StatusFormat, "Page %p");
    EXPECT_EQ(dest.Units, unMM);
    EXPECT_EQ(dest.MarginLeft, 1);
    // MarginLeft is kept in inches, and GetMarginLeft reads it back in the copied millimetre
    // units.
    EXPECT_EQ(dest.GetMarginLeft(), 25.4);
    EXPECT_EQ(dest.ShadePercent, 40);
    EXPECT_EQ(dest.JobTitle, "Invoices");
    EXPECT_EQ(dest.BackMode, 1);
    EXPECT_EQ(dest.Copies, 4);
    EXPECT_EQ(dest.ScaleX, 150);
    EXPECT_EQ(dest.MacroData().Strings(0), "first line");
    dest.DoPrint();
    dest.DoSpareEvent6();
    EXPECT_EQ(printed, 1);
    EXPECT_FALSE(dest.OnDecodeImage);
}

TEST_F(EngineWithoutPrinters, AssignToAnythingButAReportIsAnInvalidCast) {
    TestReport source(nullptr);
    TComponent other(nullptr);
    // AssignTo accepts only another report; a plain component throws EInvalidCast.
    EXPECT_THROW(source.AssignTo(other), EInvalidCast);
}

using EngineWithPrinters = PrinterTest;

TEST_F(EngineWithPrinters, MetricsComeFromTheSelectedPrinter) {
    TestReport report(nullptr);
    EXPECT_FALSE(report.NoPrinters());
    // Laser 1 is the profile's default entry, so the engine takes its metrics.
    EXPECT_EQ(report.DeviceName(), "Laser 1");
    EXPECT_EQ(report.XDPI, 300);
    EXPECT_EQ(report.YDPI, 300);
    EXPECT_EQ(report.UnprintableLeft, 0.25);
    EXPECT_EQ(report.UnprintableRight, 0.25);
    EXPECT_EQ(report.UnprintableTop, 0.25);
    EXPECT_EQ(report.UnprintableBottom, 0.25);
    // The whole paper: the printable width plus both edges.
    EXPECT_EQ(report.MarginRight, 8.5);
    EXPECT_EQ(report.MarginBottom, 11);
    report.SetMarginRight(1);
    EXPECT_EQ(report.MarginRight, 7.5);
    // Paper position 0.25 inch is the printable area's first pixel.
    EXPECT_EQ(report.InchToDevX(0.25), 0);
    EXPECT_EQ(report.InchToDevY(0.0), -75);
}

TEST_F(EngineWithPrinters, AnEngineOfAnotherKindReadsNoPrinterEdges) {
    TestReport report(nullptr);
    report.Kind = kOutputPreview;
    // Recalculated as a preview, the metrics set every unprintable edge to zero.
    report.RecalcPageMetrics();
    EXPECT_EQ(report.UnprintableLeft, 0);
    EXPECT_EQ(report.UnprintableBottom, 0);
}

TEST_F(EngineWithPrinters, AResolutionOfZeroFromTheDriverIsNotDividedBy) {
    // With a driver that reports 0 pixels per inch, the engine keeps 96 DPI and its margins stay
    // finite.
    Setup->Caps[LOGPIXELSX] = 0;
    Setup->Caps[LOGPIXELSY] = 0;
    TestReport report(nullptr);
    EXPECT_EQ(report.XDPI, 96);
    EXPECT_TRUE(std::isfinite(report.MarginRight));
}

TEST_F(EngineWithPrinters, RecalculatingMetricsDuringAJobIsRefused) {
    TestReport report(nullptr);
    // Marking the engine as printing is enough for RecalcPageMetrics to throw.
    report.Printing = true;
    try {
        report.RecalcPageMetrics();
        FAIL() << "not refused";
    } catch (const EQuillet& e) {
        EXPECT_EQ(e.Message(), "Invalid method call.  Quillet already printing.");
    }
}

} // namespace
} // namespace rpt
