/*
 * Tests the engine's font handling against a fake 300 DPI printer whose context logs each call. It
 * covers how the font record becomes a logical font, the cache of realised fonts, the FontDirty
 * flag and the font push and pop stack. Each test runs inside a job the Fonts fixture begins,
 * because measuring text outside a job is refused. Expectations read the logged SelectFont and
 * SetTextColor lines. The first value of a selection is the negative character height in device
 * pixels.
 */
#include "EngineFixture.h"

#include "device/EQuillet.h"

namespace rpt {
namespace {

using test::PrinterTest;
using test::TestReport;

class Fonts : public PrinterTest {
protected:
    // The canvas font and the record start in step, as after a font command.
    Fonts() {
        // BeginJob opens the device job and marks the engine as printing; setting the size then
        // puts the canvas font and the record in step.
        BeginJob(report);
        report.SetFontSize(10);
    }
    // The size of the logical font of the last font selection.
    std::string LastSelection() {
        const auto calls = Context().Calls("SelectFont");
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (*it != "SelectFont(null)")
                return *it;
        return {};
    }
    TestReport report{nullptr};
};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

TEST_F(Fonts, TenPointsAt300DpiIsACharacterHeightOf42AndAsSuperscript25) {
    // 10 points is 10 / 72 * 300 = 41.67 pixels, rounded to 42. The superscript selection is
    // expected at 25.
    report.SelectFont();
    EXPECT_PRED2(StartsWith, LastSelection(), "SelectFont(-42, 0, 0, 400, 0, 0, 0, ");
    EXPECT_NE(LastSelection().find("\"Arial\")"), std::string::npos);
    report.DeselectFont();
    report.SetSuperscript(true);
    report.SelectFont();
    EXPECT_PRED2(StartsWith, LastSelection(), "SelectFont(-25, ");
    report.DeselectFont();
}

TEST_F(Fonts, AttributesReachTheLogicalFont) {
    report.SetBold(true);
    report.SetItalic(true);
    report.SetUnderline(true);
    report.SetStrikeOut(true);
    report.SetFontRotation(90);
    report.SetFontPitch(fpFixed);
    report.SetFontCharset(204);
    report.SelectFont();
    // Rotation 90 appears as 900 and bold as weight 700. Italic, underline and strike-out follow
    // as 1, then charset 204, then fixed pitch as 1.
    EXPECT_PRED2(StartsWith, LastSelection(), "SelectFont(-42, 0, 900, 700, 1, 1, 1, 204, 1, ");
    report.DeselectFont();
}

TEST_F(Fonts, TheZoomEntersTheRealisedFontAndTheMeasuredWidth) {
    const double normal = report.TextWidth("Invoice total");
    // The preview empties the cache whenever it plays a page at a new zoom.
    report.ZoomFactor = 200;
    report.ClearFontCache();
    report.SelectFont();
    EXPECT_PRED2(StartsWith, LastSelection(), "SelectFont(-83, ");
    report.DeselectFont();
    const double zoomed = report.TextWidth("Invoice total");
    EXPECT_NEAR(zoomed / normal, 2.0, 0.1);
}

TEST_F(Fonts, AnEmptyTextIsOnePixelWide) {
    // Empty text still measures one device pixel: 1/300 inch, or 72/300 in points.
    EXPECT_DOUBLE_EQ(report.TextWidth(""), 1.0 / 300);
    report.SetUnits(unPoint);
    EXPECT_DOUBLE_EQ(report.TextWidth(""), 72.0 / 300);
}

TEST_F(Fonts, MeasuringOutsideAJobIsRefused) {
    report.Printing = false;
    try {
        report.TextWidth("x");
        FAIL() << "measured outside a job";
    } catch (const EQuillet& e) {
        EXPECT_EQ(e.Message(), "Invalid method call.  Quillet is not printing.");
    }
}

TEST_F(Fonts, ColourIsNoPartOfTheCacheKeyButRotationIs) {
    report.SelectFont();
    report.DeselectFont();
    const HFONT black = report.FontRecord.Handle;
    // A colour change dirties the font, yet the next selection reuses the cached handle because
    // colour is not in the key. A new rotation adds a second entry.
    report.SetFontColor(RGB(200, 0, 0));
    EXPECT_TRUE(report.FontDirty);
    report.SelectFont();
    report.DeselectFont();
    EXPECT_EQ(report.FontRecord.Handle, black);
    EXPECT_EQ(report.FontCache().size(), 1u);
    report.SetFontRotation(45);
    report.SelectFont();
    report.DeselectFont();
    EXPECT_NE(report.FontRecord.Handle, black);
    EXPECT_EQ(report.FontCache().size(), 2u);
}

TEST_F(Fonts, ACacheHitMovesTheFontToTheFront) {
    // Rotations 10, 20 and 30 enter at the front in turn; selecting 10 again moves it forward,
    // giving 10, 30, 20.
    for (int rotation : {10, 20, 30, 10}) {
        report.SetFontRotation(rotation);
        report.SelectFont();
        report.DeselectFont();
    }
    std::vector<int> order;
    for (const TFontRecord& cached : report.FontCache())
        order.push_back(cached.Rotation);
    EXPECT_EQ(order, (std::vector<int>{10, 30, 20}));
    // Clearing drops every entry and the record's handle with them.
    report.ClearFontCache();
    EXPECT_TRUE(report.FontCache().empty());
    EXPECT_FALSE(report.FontRecord.Handle);
}

TEST_F(Fonts, SettingAnAttributeToItsValueLeavesTheFontClean) {
    report.SetFontSize(10);
    report.SelectFont();
    report.DeselectFont();
    ASSERT_FALSE(report.FontDirty);
    // Each call writes the value already held, so FontDirty stays false until a different name
    // arrives.
    report.SetFontName("Arial");
    report.SetFontSize(10);
    report.SetFontColor(clBlack);
    report.SetBold(false);
    report.SetFontPitch(fpDefault);
    EXPECT_FALSE(report.FontDirty);
    report.SetFontName("Times New Roman");
    EXPECT_TRUE(report.FontDirty);
    EXPECT_EQ(report.FontRecord.Name, "Times New Roman");
}

TEST_F(Fonts, TheRecordTakesBackWhatDiffersFromTheCanvasFont) {
    // The record is edited directly, without the setters; FontChanged copies the canvas font back
    // over these edits and marks the font dirty.
    report.FontRecord.Name = "Courier New";
    report.FontRecord.Bold = true;
    report.FontDirty = false;
    report.FontChanged();
    EXPECT_TRUE(report.FontDirty);
    EXPECT_EQ(report.FontRecord.Name, "Arial");
    EXPECT_FALSE(report.FontRecord.Bold);
    // The height follows the canvas font's pixels at the device resolution.
    report.GetCanvas().Font().SetHeight(-50);
    report.FontChanged();
    EXPECT_DOUBLE_EQ(report.FontRecord.Height, 50.0 / 300);
    EXPECT_DOUBLE_EQ(report.FontRecord.Size, 12);
}

TEST_F(Fonts, SuperscriptAndSubscriptExcludeEachOther) {
    // Superscript on clears subscript, and superscript off leaves neither set.
    report.SetSubscript(true);
    report.SetSuperscript(true);
    EXPECT_TRUE(report.FontRecord.Superscript);
    EXPECT_FALSE(report.FontRecord.Subscript);
    report.SetSuperscript(false);
    EXPECT_FALSE(report.FontRecord.Superscript);
    EXPECT_FALSE(report.FontRecord.Subscript);
}

TEST_F(Fonts, RotationKeepsTheSignAndStaysWithinAFullTurn) {
    // Values keep their sign and reduce modulo 360: 450 -> 90, -400 -> -40 and 720 -> 0.
    for (const auto& [given, stored] : {std::pair{450, 90}, {-30, -30}, {-400, -40}, {720, 0}}) {
        report.SetFontRotation(given);
        EXPECT_EQ(report.FontRecord.Rotation, stored) << given;
    }
    report.SetFontAlign(2);
    EXPECT_EQ(report.FontRecord.FontAlign, 2);
}

TEST_F(Fonts, ATinyHeightIsOnePixelButATinySizeIsZero) {
    // 0.0001 inch is 0.03 pixels, raised to 1. 0.01 point is about 0.04 pixels and becomes 0. 0.5
    // inch is 150 pixels.
    report.SetFontHeight(0.0001);
    EXPECT_EQ(report.GetCanvas().Font().Height(), 1);
    report.SetFontSize(0.01);
    EXPECT_EQ(report.GetCanvas().Font().Height(), 0);
    report.SetFontHeight(0.5);
    EXPECT_EQ(report.GetCanvas().Font().Height(), 150);
    EXPECT_DOUBLE_EQ(report.GetFontHeight(), 0.5);
}

TEST_F(Fonts, LongFaceNamesAreCutInTheRecordAndInTheLogicalFont) {
    // A 40-character face name stays whole in the record but is cut to 31 characters in the
    // logical font. The record keeps at most 60, so 70 Gs become 60.
    const std::string name40(40, 'F');
    report.SetFontName(name40);
    EXPECT_EQ(report.FontRecord.Name, name40);
    report.SelectFont();
    EXPECT_NE(LastSelection().find("\"" + std::string(31, 'F') + "\")"), std::string::npos);
    report.DeselectFont();
    report.SetFontName(std::string(70, 'G'));
    EXPECT_EQ(report.FontRecord.Name, std::string(60, 'G'));
}

TEST_F(Fonts, ATwoColourPrinterPrintsAllButWhiteTextBlack) {
    // The job is ended and begun again after the capability changes, so the fonts selected next
    // run under a job started with two colours.
    Setup->Caps[NUMCOLORS] = 2;
    SharedDevice().EndJob();
    BeginJob(report);
    // On this printer grey text prints black and white stays white, while as a preview the grey is
    // kept.
    report.SetFontColor(RGB(128, 128, 128));
    report.SelectFont();
    EXPECT_EQ(Context().Calls("SetTextColor").back(), "SetTextColor(#000000)");
    report.DeselectFont();
    report.SetFontColor(clWhite);
    report.SelectFont();
    EXPECT_EQ(Context().Calls("SetTextColor").back(), "SetTextColor(#FFFFFF)");
    report.DeselectFont();
    report.Kind = kOutputPreview;
    report.SetFontColor(RGB(128, 128, 128));
    report.SelectFont();
    EXPECT_EQ(Context().Calls("SetTextColor").back(), "SetTextColor(#808080)");
    report.DeselectFont();
}

TEST_F(Fonts, DeselectPutsBackThePreviousFontAndTheCanvasColour) {
    // Deselecting puts back the font that was current before selection and sets the text colour
    // again.
    const HFONT before = Context().CurrentFont();
    report.SetFontColor(RGB(0, 0, 255));
    report.SelectFont();
    EXPECT_EQ(Context().CurrentFont(), report.FontRecord.Handle);
    report.DeselectFont();
    EXPECT_EQ(Context().CurrentFont(), before);
    EXPECT_EQ(Context().Calls("SetTextColor").back(), "SetTextColor(#0000FF)");
}

TEST_F(Fonts, PopRestoresThePushedFontAndAnEmptyStackAnswersFalse) {
    // The stack starts empty; one push saves bold, name and rotation, and one pop restores all
    // three.
    EXPECT_FALSE(report.PopFont());
    EXPECT_TRUE(report.PushFont());
    report.SetBold(true);
    report.SetFontName("Courier New");
    report.SetFontRotation(30);
    EXPECT_TRUE(report.PopFont());
    EXPECT_FALSE(report.FontRecord.Bold);
    EXPECT_EQ(report.FontRecord.Name, "Arial");
    EXPECT_EQ(report.FontRecord.Rotation, 0);
    EXPECT_FALSE(report.PopFont());
    // Push and pop still work while CellPrinting is set.
    report.CellPrinting = true;
    EXPECT_TRUE(report.PushFont());
    EXPECT_TRUE(report.PopFont());
}

TEST_F(Fonts, ApplyingARecordWithBothScriptsLeavesSuperscript) {
    // With both scripts set, superscript is kept and subscript dropped. Other fields such as
    // italic and height are applied, and the font is marked dirty.
    TFontRecord record = report.GetFontRecord();
    record.Subscript = true;
    record.Superscript = true;
    record.Italic = true;
    record.Height = 0.25;
    report.ApplyFontRecord(record);
    EXPECT_TRUE(report.FontRecord.Superscript);
    EXPECT_FALSE(report.FontRecord.Subscript);
    EXPECT_TRUE(report.FontRecord.Italic);
    EXPECT_DOUBLE_EQ(report.FontRecord.Height, 0.25);
    EXPECT_TRUE(report.FontDirty);
}

TEST_F(Fonts, LineHeightFollowsTheFontDuringAJob) {
    report.SetLinesPerInch(4);
    EXPECT_EQ(report.LineHeight, 0.25);
    EXPECT_GT(report.LineAscent, report.LineDescent);
    EXPECT_GT(report.LineDescent, 0);
    EXPECT_EQ(report.LineAscent, report.FontRecord.Ascent);
    // A line of 120 % of the size: 14.4 points, a fifth of an inch.
    report.LineSpacingMode = 1;
    report.SetFontSize(12);
    report.UpdateLineHeight();
    EXPECT_DOUBLE_EQ(report.LineHeight, 0.2);
}

TEST_F(Fonts, PlainFontResetsEverythingButFaceAndSize) {
    report.SetBold(true);
    report.SetFontRotation(90);
    report.SetSubscript(true);
    report.SetFontColor(RGB(1, 2, 3));
    // Only face and size are taken; bold, rotation, subscript and colour return to their plain
    // values.
    report.SetPlainFont("Courier New", 12);
    EXPECT_EQ(report.FontRecord.Name, "Courier New");
    EXPECT_EQ(report.FontRecord.Size, 12);
    EXPECT_FALSE(report.FontRecord.Bold);
    EXPECT_FALSE(report.FontRecord.Subscript);
    EXPECT_EQ(report.FontRecord.Rotation, 0);
    EXPECT_EQ(report.FontRecord.Color, 0);
}

TEST_F(Fonts, AHookedCanvasFontReportsItsOwnChanges) {
    // While hooked, a name change on the canvas font is copied into the record and dirties it;
    // after unhooking, the record keeps Courier New.
    report.HookFontChange();
    report.FontDirty = false;
    report.GetCanvas().Font().SetName("Courier New");
    EXPECT_EQ(report.FontRecord.Name, "Courier New");
    EXPECT_TRUE(report.FontDirty);
    report.UnhookFontChange();
    report.GetCanvas().Font().SetName("Arial");
    EXPECT_EQ(report.FontRecord.Name, "Courier New");
}

} // namespace
} // namespace rpt
