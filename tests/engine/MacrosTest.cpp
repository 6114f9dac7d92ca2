/*
 * Tests how the engine expands macro markers in text and builds its status line. Numbered and
 * Variable build the two marker forms from a fixed prefix; ExpandMacros rewrites a string in
 * place, and MacroText answers a single macro number. VariableReport keeps named values so
 * GetReportVar lookups can be shown, including values that hold further markers. The StatusLine
 * fixture ties a report to a CaptionLabel and counts the user-interface event waits each status
 * update asks for.
 */
#include "EngineFixture.h"

#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/UserInterface.h"
#include "engine/TTextControl.h"
#include "fixture/RecordingUserInterface.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace rpt {
namespace {

using test::NoPrinterTest;
using test::TestReport;

// Builds a numbered marker: the prefix followed by the number as two zero-padded digits, so 8
// gives "08"; the three-byte buffer keeps at most two digits.
std::string Numbered(int number) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return std::string("\xFD$QLCM") + digits;
}

// Builds a variable marker: the name between the marker's name-start and closing bytes.
std::string Variable(const std::string& name) {
    return std::string("\xFD$QLCV\xFC") + name + "\xFB";
}

class VariableReport : public TestReport {
public:
    using TestReport::TestReport;
    std::map<std::string, std::string> Values;
    // Unknown names answer an empty string, unlike the bare engine, which answers the name itself.
    std::string GetReportVar(const std::string& name) override {
        const auto it = Values.find(name);
        return it == Values.end() ? std::string() : it->second;
    }
};

using Macros = NoPrinterTest;

TEST_F(Macros, PageNumbersReadAsOnTheCurrentPage) {
    TestReport report(nullptr);
    report.CurrentPage = 3;
    report.TotalPages = 12;
    // Number 11 reads the current page and 10 the total page count.
    std::string footer = Numbered(11) + " of " + Numbered(10);
    report.ExpandMacros(footer);
    EXPECT_EQ(footer, "3 of 12");
}

TEST_F(Macros, NumbersGiveTheirValuesAndUnknownNumbersNothing) {
    TestReport report(nullptr);
    report.CurrentPage = 7;
    report.FirstPage = 2;
    report.LastPage = 40;
    TStringList data;
    data.Add("customer");
    data.Add("address");
    report.SetMacroData(data);
    // Number 12 must read the same as 11, the current page.
    EXPECT_EQ(report.MacroText(12), report.MacroText(11));
    EXPECT_EQ(report.MacroText(11), "7");
    EXPECT_EQ(report.MacroText(8), "2");
    EXPECT_EQ(report.MacroText(9), "40");
    // Numbers 16 and 17 read the first two SetMacroData lines; 18 lies past the list and reads
    // empty.
    EXPECT_EQ(report.MacroText(16), "customer");
    EXPECT_EQ(report.MacroText(17), "address");
    EXPECT_EQ(report.MacroText(18), "");
    for (int n = 36; n <= 99; ++n)
        EXPECT_EQ(report.MacroText(n), "") << n;
    // Numbers are taken modulo 256, so 267 reads as 11 and gives the current page 7; -1 reads
    // empty.
    EXPECT_EQ(report.MacroText(256 + 11), "7");
    EXPECT_EQ(report.MacroText(-1), "");
}

TEST_F(Macros, DatesAndTimesAreTheJobsMomentInTheLocalesFormats) {
    TestReport report(nullptr);
    report.JobDateTime = EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 9, 0);
    // Numbers 3 and 7 give the same form under pt_BR below, so those formats are fixed, while 0
    // and 5 follow the desktop locale.
    EXPECT_EQ(report.MacroText(2), "03/07/26");
    EXPECT_EQ(report.MacroText(3), "07/03/26");
    EXPECT_EQ(report.MacroText(6), "02:05 PM");
    EXPECT_EQ(report.MacroText(7), "14:05");
    // The short date and the long time are the desktop's, as Qt writes them
    // (its long time without the zone, which a report never shows).
    const QLocale desktop = QLocale::system();
    EXPECT_EQ(report.MacroText(0),
              desktop.toString(QDate(2026, 3, 7), QLocale::ShortFormat).toStdString());
    // Qt's long time format is used with its 't' zone token removed and the result trimmed.
    const QString longTime = desktop.timeFormat(QLocale::LongFormat).remove(u't').trimmed();
    EXPECT_EQ(report.MacroText(5), QTime(14, 5, 9).toString(longTime).toStdString());
}

// The runs under pt_BR.UTF-8 show a Portuguese desktop's formats.
TEST_F(Macros, DatesFollowTheUsersLocale) {
    // Runs only when the process locale is pt_BR; elsewhere the case is skipped, not failed.
    if (QLocale::system().name() != QStringLiteral("pt_BR"))
        GTEST_SKIP() << "needs the pt_BR.UTF-8 locale";
    TestReport report(nullptr);
    report.JobDateTime = EncodeDate(2026, 12, 11) + EncodeTime(14, 5, 9, 0);
    EXPECT_EQ(report.MacroText(0), "11/12/2026");
    EXPECT_EQ(report.MacroText(3), "11/12/26");
    EXPECT_EQ(report.MacroText(4), "14:05");
    EXPECT_EQ(report.MacroText(7), "14:05");
}

TEST_F(Macros, ThePrinterNamesAreThePreviewsInThePreview) {
    TestReport report(nullptr);
    report.Kind = kOutputPreview;
    // Numbers 13, 14 and 15 give the device, driver and port names, which in preview are the
    // preview's own.
    std::string text = Numbered(13) + "/" + Numbered(14) + "/" + Numbered(15);
    report.ExpandMacros(text);
    EXPECT_EQ(text, "Preview/Preview/Screen");
}

struct VariableCase {
    std::string text;
    std::string expanded;
};

class VariableMarkers : public NoPrinterTest, public testing::WithParamInterface<VariableCase> {};

TEST_P(VariableMarkers, ABareEngineAnswersTheNameItself) {
    TestReport report(nullptr);
    std::string text = GetParam().text;
    report.ExpandMacros(text);
    EXPECT_EQ(text, GetParam().expanded);
}

// The last row joins two variables with numbered marker 8, which reads the default FirstPage of 1.
INSTANTIATE_TEST_SUITE_P(
    Markers, VariableMarkers,
    testing::Values(VariableCase{"Total: " + Variable("SUM") + "!", "Total: SUM!"},
                    // Without its closing byte the marker swallows the rest of the text.
                    VariableCase{std::string("a \xFD$QLCV\xFCNAME rest"), "a NAME rest"},
                    // Anything but the name start after the marker is deleted with it.
                    VariableCase{std::string("a\xFD$QLCVxb"), "ab"},
                    // A name start as the last character opens no name.
                    VariableCase{std::string("a\xFD$QLCV\xFC"), "a"},
                    VariableCase{std::string("a\xFD$QLCV"), "a"},
                    VariableCase{Variable("A") + Numbered(8) + Variable("B"), "A1B"}));

TEST_F(Macros, AnUnknownVariableReadsEmptyInAnEngineThatKeepsVariables) {
    VariableReport report(nullptr);
    // KNOWN comes from Values; UNKNOWN reads empty through the override, leaving only the comma
    // and the period.
    report.Values["KNOWN"] = "yes";
    std::string text = Variable("KNOWN") + "," + Variable("UNKNOWN") + ".";
    report.ExpandMacros(text);
    EXPECT_EQ(text, "yes,.");
}

TEST_F(Macros, AValueHoldingMarkersIsExpandedInTurn) {
    VariableReport report(nullptr);
    report.CurrentPage = 4;
    // HEADER's value holds a PAGE marker whose value holds a page-number marker, so expansion goes
    // two levels deep to give "[page 4]".
    report.Values["PAGE"] = "page " + Numbered(11);
    report.Values["HEADER"] = "[" + Variable("PAGE") + "]";
    std::string text = Variable("HEADER");
    report.ExpandMacros(text);
    EXPECT_EQ(text, "[page 4]");
}

TEST_F(Macros, AValueHoldingItsOwnMarkerEndsWithTheMarkersRemoved) {
    VariableReport report(nullptr);
    // SELF expands to itself and GROW to two copies of itself plus text; expansion must still stop
    // with every marker byte gone, the text under 256 KiB and the brackets around it intact.
    report.Values["SELF"] = Variable("SELF");
    report.Values["GROW"] = "ab" + Variable("GROW") + Variable("GROW");
    for (const std::string name : {"SELF", "GROW"}) {
        std::string text = "<" + Variable(name) + ">";
        report.ExpandMacros(text);
        EXPECT_EQ(text.find('\xFD'), std::string::npos) << name;
        EXPECT_LE(text.size(), 256u * 1024) << name;
        EXPECT_EQ(text.front(), '<');
        EXPECT_EQ(text.back(), '>');
    }
}

TEST_F(Macros, MacroDataHoldingItsOwnMarkerEnds) {
    TestReport report(nullptr);
    TStringList data;
    // The data line for 16 holds marker 16 again; the result starting with "xxx" shows the repeat
    // is expanded at least three times before expansion stops.
    data.Add("x" + Numbered(16));
    report.SetMacroData(data);
    std::string text = Numbered(16);
    report.ExpandMacros(text);
    EXPECT_EQ(text.find('\xFD'), std::string::npos);
    EXPECT_EQ(text.substr(0, 3), "xxx");
}

TEST_F(Macros, ManyMarkersInOneTextAreAllExpanded) {
    TestReport report(nullptr);
    report.CurrentPage = 1;
    std::string text;
    // 5000 separate markers in one text must all expand, so the bound on self-expanding values
    // does not cut off a long text of plain markers.
    for (int i = 0; i < 5000; ++i)
        text += Numbered(11);
    report.ExpandMacros(text);
    EXPECT_EQ(text, std::string(5000, '1'));
}

// The two characters go through the platform's integer conversion, modulo
// 256; what does not convert stands for nothing and never fails the text.
TEST_F(Macros, ANumberedMarkerWithoutTwoPlainDigitsConvertsOrStandsForNothing) {
    TestReport report(nullptr);
    report.FirstPage = 2;
    report.TotalPages = 12;
    const std::string marker = "\xFD$QLCM";
    // "+8" converts to 8, FirstPage; "$A" converts as hexadecimal 10, the total page count; a lone
    // trailing digit is used by itself; "-1", "x1", "1x" and a marker cut short by the end of the
    // text expand to nothing.
    const struct {
        std::string text, expanded;
    } cases[] = {
        {marker + "+8|", "2|"},
        {marker + "$A|", "12|"},
        {"end " + marker + "8", "end 2"},
        {marker + "-1|", "|"},
        {marker + "x1|", "|"},
        {marker + "1x|", "|"},
        {"end " + marker, "end "},
        {"end " + marker + "-", "end "},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_NO_THROW(report.ExpandMacros(text)) << c.text;
        EXPECT_EQ(text, c.expanded) << c.text;
    }
}

// SetText stores what it gets, so a test can read what the status line showed; "(none)" means
// nothing was set.
class CaptionLabel : public TTextControl {
public:
    using TTextControl::TTextControl;
    void SetText(const std::string& text) override { Text = text; }
    std::string Text = "(none)";
};

class StatusLine : public NoPrinterTest {
protected:
    // Sets the format, runs one status update and returns what the label received.
    std::string Status(const std::string& format) {
        report_.StatusFormat = format;
        report_.UpdateStatus();
        return label_.Text;
    }
    // Declared before ui_, whose callback increments it; members are destroyed in reverse order,
    // so report_ goes before the label it may refer to.
    int processed_ = 0;
    // Counts the waits for events the status line asks for.
    const fixture::ScopedUserInterface ui_{[this] { ++processed_; }};
    CaptionLabel label_{nullptr};
    TestReport report_{nullptr};
};

TEST_F(StatusLine, WithoutALabelNothingIsShown) {
    // No label has been set, so the update neither writes text nor waits for events.
    report_.UpdateStatus();
    EXPECT_EQ(label_.Text, "(none)");
    EXPECT_EQ(processed_, 0);
}

TEST_F(StatusLine, CodesAreReplacedAndTheWindowRepaints) {
    report_.SetStatusLabel(&label_);
    report_.CurrentPage = 5;
    report_.FirstPage = 2;
    report_.LastPage = 8;
    TStringList texts;
    texts.Add("zero");
    texts.Add("one");
    report_.SetStatusText(texts);
    // The default format shows the current page, and one update asks for exactly one event wait.
    EXPECT_EQ(Status(report_.StatusFormat), "Printing page 5");
    EXPECT_EQ(processed_, 1);
    // An unknown code becomes an error text naming it in upper case, "%%" gives one percent sign,
    // a trailing lone percent is kept, %f and %L give FirstPage and LastPage, digits pick
    // SetStatusText lines with missing ones empty, and %n becomes a carriage return.
    const std::pair<const char*, const char*> cases[] = {
        {"%x", "<ERROR-%X>"},
        {"page %p%", "page 5%"},
        {"100%%", "100%"},
        {"%%p", "%p"},
        {"%f-%L of %c/%S", "2-8 of 1/1"},
        {"%1 %0", "one zero"},
        {"%9%P", "%P"},
        {"a%nb", "a\rb"},
        {"%d on %t via %r", "Preview on Screen via Preview"},
    };
    // Preview mode makes %d, %t and %r give the preview's device, port and driver names.
    report_.Kind = kOutputPreview;
    for (const auto& [format, shown] : cases)
        EXPECT_EQ(Status(format), shown) << format;
}

TEST_F(StatusLine, AFreedLabelIsForgotten) {
    auto* label = new CaptionLabel(nullptr);
    report_.SetStatusLabel(label);
    EXPECT_EQ(report_.StatusLabel(), label);
    // Deleting the label clears the report's reference to it, so the following UpdateStatus runs
    // with no label.
    delete label;
    EXPECT_EQ(report_.StatusLabel(), nullptr);
    report_.UpdateStatus();
}

} // namespace
} // namespace rpt
