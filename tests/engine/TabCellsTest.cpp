/*
 * Tests tab cells on the shared printer device: SetTabs defines the stops, NextTab advances to the
 * next stop and draws its shading and borders, and PrintTab splits text at tab characters and
 * prints each piece in its cell with the justification the stop asks for. TestReport records print
 * and drawing calls in Calls, so positions are checked as text.
 */
#include "EngineFixture.h"

namespace rpt {
namespace {

using test::NoPrinterTest;
using test::PrinterTest;
using test::TestReport;
using Calls = std::vector<std::string>;

using TabCells = PrinterTest;

TEST_F(TabCells, WithNoTabsNextTabDrawsNothingAndPrintTabPrintsAtTheCursor) {
    TestReport report(nullptr);
    BeginJob(report);
    report.CursorX = 1.5;
    // With no stops NextTab leaves no current tab and records no drawing.
    report.NextTab(kTabDefault, kTabDefault, kTabDefault, kTabDefault, kTabDefault);
    EXPECT_EQ(report.TabAt(0), nullptr);
    EXPECT_TRUE(report.Calls.empty());
    report.PrintTab("Amount");
    EXPECT_EQ(report.Calls, (Calls{"PrintLeft(\"Amount\", 1.5)"}));
}

TEST_F(TabCells, PrintTabMovesToTheNextCellAtEveryTabCharacter) {
    TestReport report(nullptr);
    BeginJob(report);
    // The recorded positions show each stop's position, justification, width and margin: left text
    // starts at 0.5 + 0.1 = 0.6, right text ends at 4 + 3 - 0.1 = 6.9, and centred text sits at 8
    // + 2 / 2 = 9.
    report.SetTabs({TTabStop{0.5, 1, 3.0, 0.1}, TTabStop{4, 2, 3.0, 0.1}, TTabStop{8, 0, 2.0, 0}});
    report.PrintTab("Qty\tPrice\tTotal");
    EXPECT_EQ(report.Calls, (Calls{"PrintLeft(\"Qty\", 0.6)", "PrintRight(\"Price\", 6.9)",
                                   "PrintCenter(\"Total\", 9)"}));
    EXPECT_NE(report.TabAt(0), nullptr);
    EXPECT_EQ(report.TabAt(0)->Position, 8);
}

TEST_F(TabCells, ForcedJustificationAndBlockCells) {
    TestReport report(nullptr);
    BeginJob(report);
    report.SetTabs({TTabStop{1, 1, 2.0, 0.25}});
    // TabJustify 3 overrides the stop's own justification with a block that starts at 1 + 0.25 and
    // is 2 - 2 × 0.25 = 1.5 wide.
    report.TabJustify = 3;
    report.PrintTab("a b");
    EXPECT_EQ(report.Calls, (Calls{"PrintBlock(\"a b\", 1.25, 1.5)"}));
}

TEST_F(TabCells, TabsRestartAtTheFirstCellOnANewLine) {
    TestReport report(nullptr);
    BeginJob(report);
    report.SetTabs({TTabStop{1, 1, 1, 0}, TTabStop{3, 1, 1, 0}});
    report.NextTab(kTabDefault, kTabDefault, kTabDefault, kTabDefault, kTabDefault);
    report.NextTab(kTabDefault, kTabDefault, kTabDefault, kTabDefault, kTabDefault);
    EXPECT_EQ(report.TabAt(0)->Position, 3);
    // A third NextTab passes the last stop and leaves no current tab.
    report.NextTab(kTabDefault, kTabDefault, kTabDefault, kTabDefault, kTabDefault);
    EXPECT_EQ(report.TabAt(0), nullptr);
    // A new line number makes the next NextTab restart at the first stop; TabAt(0) is the current
    // stop, higher indexes count stops from 1, and an index past the list gives null, as
    // TabTextWidth(7) gives 0.
    report.SetLineNumber(2);
    report.NextTab(kTabDefault, kTabDefault, kTabDefault, kTabDefault, kTabDefault);
    EXPECT_EQ(report.TabAt(0)->Position, 1);
    EXPECT_EQ(report.TabAt(2)->Position, 3);
    EXPECT_EQ(report.TabAt(3), nullptr);
    EXPECT_DOUBLE_EQ(report.TabTextWidth(1), 1);
    EXPECT_EQ(report.TabTextWidth(7), 0);
}

TEST_F(TabCells, ACellDrawsItsShadingAndBordersAndPutsThePenBack) {
    TestReport report(nullptr);
    BeginJob(report);
    report.SetPen(RGB(0, 0, 255), psSolid, 2, pmCopy);
    report.CursorY = 2;
    report.LineDescent = 0.05;
    report.LineHeight = 0.25;
    report.ShadeColor = RGB(255, 0, 0);
    TTabStop cell{1, 1, 2, 0};
    cell.LeftBorder = true;
    cell.Shade = 50;
    report.SetTabs({cell});
    // With these arguments the cell is shaded from CursorY - LineHeight + LineDescent = 1.8 to
    // CursorY + LineDescent = 2.05 between x 1 and 3, then the left border is drawn upward and a
    // line runs along the top.
    report.NextTab(kTabDefault, 0, -1, kTabDefault, kTabDefault);
    EXPECT_EQ(report.Calls, (Calls{"TabRectangle(1, 1.8, 3, 2.05)", "MoveTo(1, 2.05)",
                                   "LineTo(1, 1.8)", "MoveTo(1, 1.8)", "LineTo(3, 1.8)"}));
    // The caller's pen is restored after the borders, and the brush is left white.
    const TPen& pen = report.GetCanvas().Pen();
    EXPECT_EQ(pen.Color(), RGB(0, 0, 255));
    EXPECT_EQ(pen.Width(), 2);
    EXPECT_EQ(report.GetCanvas().Brush().Color(), clWhite);
}

TEST_F(TabCells, TextWiderThanItsCellIsCutToFit) {
    TestReport report(nullptr);
    BeginJob(report);
    // A 0.2-wide cell with no margin cannot hold the text, so it is shortened but still printed
    // from its start.
    report.SetTabs({TTabStop{0, 1, 0.2, 0}});
    report.PrintTab("a rather long description");
    ASSERT_EQ(report.Calls.size(), 1u);
    const std::string& call = report.Calls[0];
    EXPECT_LT(call.size(), std::string("PrintLeft(\"a rather long description\", 0)").size());
    EXPECT_EQ(call.rfind("PrintLeft(\"a", 0), 0u);
}

using ShadePercent = NoPrinterTest;

TEST_F(ShadePercent, IsClampedToAPercentage) {
    TestReport report(nullptr);
    // Values above 100 store 100 and values below 0 store 0.
    for (const auto& [given, stored] : {std::pair{150, 100}, {-5, 0}, {40, 40}}) {
        report.SetShadePercent(given);
        EXPECT_EQ(report.ShadePercent, stored);
    }
}

} // namespace
} // namespace rpt
