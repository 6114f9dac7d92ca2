// A page looks the same however it is reached: each job starts from a fresh
// engine, and each page from the state a print job has there.
#include "PagePreview.h"

#include "base/Stream.h"
#include "base/UserInterface.h"
#include "device/EQuillet.h"
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "fixture/FakePrinter.h"
#include "fixture/RecordingUserInterface.h"
#include "fixture/ReportWriter.h"
#include "gdi/Graphics.h"
#include "gdi/MemoryScrollBox.h"
#include "preview/TFilePreview.h"
#include "print/IniPrinterProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace rpt;
using namespace rpt::fixture;
using rpt::test::PagePreview;

namespace {

// Installs a printer whose pages have quarter-inch unprintable edges at 300
// dpi for the test's lifetime.
class PrinterWithEdges {
public:
    PrinterWithEdges() {
        ReplaceSharedDevice(std::make_unique<TQLDevice>(
            std::make_unique<IniPrinterProfile>("[DEVICES]\nLaser=winspool,LPT1:\n"
                                                "[windows]\ndevice=Laser,winspool,LPT1:\n"),
            std::make_unique<FakePrinterDriver>(std::make_shared<PrinterLog>(),
                                                std::make_shared<FakePrinterSetup>())));
    }
    ~PrinterWithEdges() { ReplaceSharedDevice(nullptr); }
};

void Text(ReportWriter& w, float y, const std::string& text, float x) {
    w.Command(Code::PrintLeft).Single(y).String(text).Single(x);
}

// Every page draws the same things from the state it inherits, then leaves
// a different state behind: a bold 24-point font and a wide pen after odd
// pages, a plain 12-point font after even ones. A box is drawn around text
// before any brush command, raised and top-aligned text before any line
// metrics.
Bytes CarriedStateReport(int pages) {
    ReportWriter w(2018);
    w.Header();
    for (int page = 1; page <= pages; ++page) {
        w.BeginPage();
        Text(w, 1.3f, "Carried state", 1.1f);
        w.Command(Code::Rectangle).Single(1.0f).Single(0.8f).Single(4.0f).Single(1.6f);
        w.Command(Code::Superscript).Byte(1);
        Text(w, 2.0f, "Super", 1.0f);
        w.Command(Code::Superscript).Byte(0);
        w.Command(Code::FontAlign).Byte(1);
        Text(w, 2.5f, "Top", 1.0f);
        w.Command(Code::FontAlign).Byte(0);
        w.Command(Code::MoveTo).Single(1.0f).Single(3.0f);
        w.Command(Code::LineTo).Single(5.0f).Single(3.2f);
        const bool odd = page % 2 == 1;
        w.Command(Code::FontHeight).Single(odd ? 24.0f / 72 : 12.0f / 72).Single(100.0f);
        w.Command(Code::Bold).Byte(odd ? 1 : 0);
        w.Command(Code::PenWidth).Single(odd ? 0.04f : 0.01f);
        w.Command(Code::ReportVar).String("Who").SlotString(odd ? "odd" : "even", 8);
        w.EndPage();
    }
    return w.Finish();
}

// Page n as a print job draws it: pages 1 to n - 1 played in order with
// every drawing suppressed, then page n, on a white 96-dpi page bitmap.
class PrintedPage : public TFilePrinter {
public:
    explicit PrintedPage(Bytes bytes)
        : TFilePrinter(nullptr, kOutputPreview), stream_(std::move(bytes)) {
        SetStreamMode(smUser);
        Stream = &stream_;
        XDPI = YDPI = 96;
    }
    TCanvas& GetCanvas() override { return bitmap_.Canvas(); }

    const Dib& Print(int32_t n) {
        bitmap_.SetSize(816, 1056);
        bitmap_.Canvas().Brush().SetColor(clWhite);
        bitmap_.Canvas().FillRect(TRect{0, 0, 816, 1056});
        if (!OpenReportFile())
            throw std::runtime_error("report not opened");
        BeginJobState();
        for (int32_t page = 1; page <= n; ++page) {
            SkipPage = page != n;
            PrintPage(page);
            CurrentPage = page;
        }
        return bitmap_.Pixels();
    }

private:
    TMemoryStream stream_;
    TBitmap bitmap_;
};

// The pixels inside the sheet's outline, which a printed page does not have.
std::string SheetDifference(const Dib& shown, const Dib& expected) {
    if (shown.Width != expected.Width || shown.Height != expected.Height)
        return "sizes differ";
    for (int32_t y = 1; y + 1 < shown.Height; ++y)
        for (int32_t x = 1; x + 1 < shown.Width; ++x)
            if ((shown.At(x, y) & 0xFFFFFF) != (expected.At(x, y) & 0xFFFFFF))
                return "first difference at " + std::to_string(x) + ", " + std::to_string(y);
    return {};
}

std::string Difference(const Dib& shown, const Dib& expected) {
    if (shown.Width != expected.Width || shown.Height != expected.Height)
        return "sizes differ";
    return shown.Pixels == expected.Pixels ? std::string() : SheetDifference(shown, expected);
}

// Ink (anything not white) inside a box of the bitmap.
TRect InkBox(const Dib& dib, const TRect& area) {
    TRect ink{area.Right, area.Bottom, area.Left, area.Top};
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        for (int32_t x = area.Left; x < area.Right; ++x)
            if ((dib.At(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                ink.Left = std::min(ink.Left, x);
                ink.Top = std::min(ink.Top, y);
                ink.Right = std::max(ink.Right, x + 1);
                ink.Bottom = std::max(ink.Bottom, y + 1);
            }
    return ink;
}

} // namespace

TEST(PageStartState, APageLooksAsPrintedWhicheverPageWasShownBefore) {
    const Bytes report = CarriedStateReport(4);
    PrintedPage printed(report);
    const Dib expected = printed.Print(3);

    struct Order {
        const char* name;
        std::function<void(TFilePreview&)> steps;
    } orders[] = {
        {"1, 3", [](TFilePreview& p) { p.PrintPage(3); }},
        {"2, 3",
         [](TFilePreview& p) {
             p.PrintPage(2);
             p.PrintPage(3);
         }},
        {"4, 3",
         [](TFilePreview& p) {
             p.PrintPage(4);
             p.PrintPage(3);
         }},
        {"3, back and forth",
         [](TFilePreview& p) {
             p.PrintPage(3);
             p.PrevPage();
             p.NextPage();
             p.NextPage();
             p.PrevPage();
         }},
        {"3 at zoom 50, then 100",
         [](TFilePreview& p) {
             p.SetZoomFactor(50);
             p.PrintPage(3);
             p.SetZoomFactor(100);
         }},
        {"3 twice, as rpt render -p 3",
         [](TFilePreview& p) {
             p.PrintPage(3);
             p.PrintPage(3);
         }},
    };
    for (const Order& order : orders) {
        PagePreview p(report);
        p.preview.Start();
        order.steps(p.preview);
        ASSERT_EQ(p.preview.CurrentPage, 3) << order.name;
        EXPECT_EQ(SheetDifference(p.Pixels(), expected), "") << order.name;
    }
}

TEST(PageStartState, PageOneShownTwiceStartsFromTheJobStart) {
    const Bytes report = CarriedStateReport(2);
    PrintedPage printed(report);
    const Dib expected = printed.Print(1);
    PagePreview p(report);
    p.preview.Start();
    p.preview.RedrawPage();
    EXPECT_EQ(SheetDifference(p.Pixels(), expected), "") << "not bold from the page's own end";
}

// Page 1 sets a 24-point font; page 2 only turns it bold.
TEST(PageStartState, AZoomChangeDrawsAnInheritedFontAtTheNewZoom) {
    ReportWriter w(2018);
    w.Header();
    w.BeginPage();
    w.Command(Code::FontHeight).Single(24.0f / 72).Single(100.0f);
    Text(w, 1, "Page one", 1);
    w.EndPage();
    w.BeginPage();
    w.Command(Code::Bold).Byte(1);
    Text(w, 1, "Inherited size", 1);
    w.EndPage();
    const Bytes report = w.Finish();

    for (double zoom : {50.0, 37.0, 200.0}) {
        PagePreview fresh(report);
        fresh.preview.SetZoomFactor(zoom);
        fresh.preview.Start();
        fresh.preview.PrintPage(2);

        PagePreview zoomed(report);
        zoomed.preview.Start();
        zoomed.preview.NextPage();
        zoomed.preview.SetZoomFactor(zoom);
        EXPECT_EQ(Difference(zoomed.Pixels(), fresh.Pixels()), "") << "zoom " << zoom;
    }
}

TEST(PreviewStart, AFileWhoseHeaderCannotBeReadLeavesNothingOpen) {
    const ScopedUserInterface quiet;
    ReportWriter bad('X', 2018);
    bad.Header();
    bad.BeginPage();
    bad.EndPage();
    TMemoryStream badStream(bad.Finish());
    ReportWriter good(2018);
    good.Header();
    good.BeginPage();
    Text(good, 1, "Shown", 1);
    good.EndPage();
    TMemoryStream goodStream(good.Finish());

    TMemoryScrollBox box(nullptr, 608, 364);
    TFilePreview preview(nullptr);
    preview.SetScrollBox(&box);
    preview.SetStreamMode(smUser);
    preview.Stream = &badStream;
    EXPECT_THROW(preview.Start(), EQuillet);
    EXPECT_FALSE(preview.Printing);
    EXPECT_FALSE(preview.StreamOpen);
    EXPECT_EQ(preview.PageBitmap(), nullptr);

    preview.Stream = &goodStream;
    preview.Start();
    ASSERT_TRUE(preview.Printing);
    const TRect ink = InkBox(preview.PageBitmap()->Pixels(), TRect{90, 70, 300, 100});
    EXPECT_LT(ink.Left, ink.Right) << "the valid file's text is drawn";
}

// Whatever the report before it left behind, a report shows as in a fresh
// preview: an abort on a malformed page, output kept for the printer only,
// a bold rotated font, a variable.
TEST(NewJob, StartsFromTheStateOfAFreshEngine) {
    ReportWriter malformed(2018);
    malformed.Header();
    malformed.BeginPage();
    malformed.EndPage();
    malformed.BeginPage();
    malformed.Command(Code::Bold).Byte(1);
    malformed.Byte(0);
    malformed.EndPage();
    ReportWriter printerOnly(2018);
    printerOnly.Header();
    printerOnly.BeginPage();
    printerOnly.Command(Code::Bold).Byte(1);
    printerOnly.Command(Code::FontRotation).Int16(90);
    printerOnly.Command(Code::ReportVar).String("Left").SlotString("over", 8);
    printerOnly.Command(Code::OutputToPrinterOnly);
    printerOnly.EndPage();
    const Bytes before[] = {malformed.Finish(), printerOnly.Finish()};

    ReportWriter next(2018);
    next.Header();
    next.BeginPage();
    next.Command(Code::Rectangle).Single(1).Single(1).Single(2).Single(2);
    Text(next, 3, "Plain", 1);
    next.EndPage();
    const Bytes report = next.Finish();

    PagePreview fresh(report);
    fresh.preview.Start();
    for (const Bytes& first : before) {
        const ScopedUserInterface quiet;
        TMemoryStream firstStream(first);
        TMemoryStream stream(report);
        TMemoryScrollBox box(nullptr, 608, 364);
        TFilePreview preview(nullptr);
        preview.SetScrollBox(&box);
        preview.SetStreamMode(smUser);
        preview.Stream = &firstStream;
        preview.Start();
        try {
            preview.PrintPage(2);
        } catch (const EQuillet&) {
        }
        preview.Finish();
        preview.Stream = &stream;
        preview.Start();
        EXPECT_EQ(Difference(preview.PageBitmap()->Pixels(), fresh.Pixels()), "");
        EXPECT_EQ(preview.GetReportVar("Left"), "");
        preview.Finish();
    }
}

// The preview draws on the screen's sheet, which has no unprintable edges,
// whatever the printer installed has.
TEST(PreviewEdges, AreNoneWithAPrinterThatHasEdges) {
    PrinterWithEdges printer;
    ReportWriter w(2018);
    ReportHeader header;
    header.orientation = 2;
    w.Header(header);
    w.BeginPage();
    w.Command(Code::Brush).Brush(BrushDesc{0, 0});
    w.Command(Code::Rectangle).Single(1).Single(1).Single(2).Single(2);
    w.EndPage();
    PagePreview p(w.Finish());
    p.preview.Start();
    const TRect ink = InkBox(p.Pixels(), TRect{1, 1, 815, 1055});
    EXPECT_EQ(ink.Left, 96);
    EXPECT_EQ(ink.Top, 96);
}

// A font description that changes only the rotation turns the text that
// follows on the first play, as on every replay, with a printer installed
// or not.
TEST(FontDescription, ARotationAloneTurnsTheTextOnTheFirstPlay) {
    ReportWriter w(2018);
    w.Header();
    w.BeginPage();
    FontDesc font;
    w.Command(Code::Font).Font(font);
    Text(w, 1, "Across", 1);
    font.rotation = 90;
    w.Command(Code::Font).Font(font);
    Text(w, 5, "Upright", 2);
    w.EndPage();
    const Bytes report = w.Finish();

    for (bool withPrinter : {false, true}) {
        std::unique_ptr<PrinterWithEdges> printer;
        if (withPrinter)
            printer = std::make_unique<PrinterWithEdges>();
        PagePreview p(report);
        p.preview.Start();
        const Dib first = p.Pixels();
        const TRect ink = InkBox(first, TRect{150, 380, 300, 500});
        EXPECT_GT(ink.Bottom - ink.Top, 2 * (ink.Right - ink.Left))
            << "upright text, printer " << withPrinter;
        p.preview.RedrawPage();
        EXPECT_EQ(Difference(p.Pixels(), first), "") << "printer " << withPrinter;
    }
}

namespace {

// A printer that notes the font each text it prints goes out in.
class FontNotingPrinter : public TFilePrinter {
public:
    explicit FontNotingPrinter(TStream& stream) : TFilePrinter(nullptr) {
        SetStreamMode(smUser);
        Stream = &stream;
    }
    void PrintLeft(const std::string& text, double x) override {
        if (!OutputSuppressed())
            Fonts += text + ": " + std::to_string(FontRecord.Height * 72) +
                     (FontRecord.Bold ? " bold" : "") + "; ";
        TFilePrinter::PrintLeft(text, x);
    }
    std::string Fonts;
};

} // namespace

// A range or a reverse order prints page 2 in the font page 1 left, as the
// whole job does.
TEST(PrintJob, APagePrintedAloneOrInReverseStartsFromThePagesBeforeIt) {
    PrinterWithEdges printer;
    ReportWriter w(2018);
    w.Header();
    w.BeginPage();
    w.Command(Code::FontHeight).Single(20.0f / 72).Single(100.0f);
    w.Command(Code::Bold).Byte(1);
    w.EndPage();
    w.BeginPage();
    Text(w, 1, "Second", 1);
    w.EndPage();
    w.BeginPage();
    w.EndPage();
    TMemoryStream stream(w.Finish());

    auto print = [&](int32_t first, int32_t last, const std::string& selection) {
        FontNotingPrinter noting(stream);
        noting.PageSelection = selection;
        noting.PrintRange(first, last, 0);
        return noting.Fonts;
    };
    const std::string whole = print(0, 0, "");
    ASSERT_NE(whole.find("bold"), std::string::npos) << whole;
    EXPECT_EQ(print(2, 2, ""), whole) << "page 2 alone";
    EXPECT_EQ(print(0, 0, "ALL,R"), whole) << "last page first";
}

// A record may claim any number: the pages played to learn its state are
// the ones the chain holds before it, not every number below its own.
TEST(PageStartState, ARecordClaimingAFarNumberStartsFromTheRecordsBeforeIt) {
    ReportWriter w(2018);
    w.Header();
    w.BeginPage();
    w.Command(Code::Bold).Byte(1);
    w.EndPage();
    w.BeginPage(PageRecord{30000});
    Text(w, 1, "Far", 1);
    w.EndPage();
    PagePreview p(w.Finish());
    p.preview.Start();
    p.preview.NextPage();
    EXPECT_EQ(p.preview.CurrentPage, 30000);
    EXPECT_TRUE(p.preview.FontRecord.Bold) << "the state page 1 leaves";
}
