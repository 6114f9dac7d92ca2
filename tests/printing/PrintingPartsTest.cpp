#include "device/TQLDevice.h"
#include "print/CupsDestination.h"
#include "print/CupsPrinterProfile.h"
#include "print/PageGeometry.h"
#include "print/PaperSizes.h"
#include "print/PdfFilePrinterDriver.h"
#include "print/PrintOutputFile.h"
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace rpt::test {
namespace {

TEST(UriWithoutCredentials, TakesUserAndPasswordOutOfTheAuthorityOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"ipp://user:secret@printhost:631/printers/q", "ipp://printhost:631/printers/q"},
        {"smb://DOMAIN;user:p%40ss@server/share", "smb://server/share"},
        {"socket://user@10.0.0.5:9100", "socket://10.0.0.5:9100"},
        {"ipp://printhost/q?user=a@b", "ipp://printhost/q?user=a@b"},
        {"usb://Maker/Model?serial=1", "usb://Maker/Model?serial=1"},
        {"file:/tmp/out", "file:/tmp/out"},
        {"", ""},
    };
    for (const auto& [uri, shown] : cases)
        EXPECT_EQ(UriWithoutCredentials(uri), shown) << uri;
}

TEST(PageGeometry, PortraitAndLandscapeAtThePrintersResolution) {
    PrinterMedia letter{"na_letter_8.5x11in", 21590, 27940, 635, 635, 1270, 1270};
    const PageGeometry portrait = PageGeometry::From(letter, false, 600);
    EXPECT_EQ(portrait.PhysicalWidth, 5100);
    EXPECT_EQ(portrait.PhysicalHeight, 6600);
    EXPECT_EQ(portrait.OffsetX, 150);
    EXPECT_EQ(portrait.OffsetY, 300);
    EXPECT_EQ(portrait.PrintableWidth, 4800);
    EXPECT_EQ(portrait.PrintableHeight, 6000);
    const PageGeometry landscape = PageGeometry::From(letter, true, 600);
    EXPECT_EQ(landscape.PhysicalWidth, 6600);
    EXPECT_EQ(landscape.PhysicalHeight, 5100);
    EXPECT_EQ(landscape.OffsetX, 300);
    EXPECT_EQ(landscape.OffsetY, 150);
    EXPECT_EQ(landscape.PrintableWidth, 6000);
    EXPECT_EQ(landscape.PrintableHeight, 4800);
}

TEST(PaperSizes, CodesNamesAndCustomSizes) {
    EXPECT_EQ(PaperCodeForSize(21000, 29700), DMPAPER_A4);
    EXPECT_EQ(PaperCodeForSize(21590, 27950), DMPAPER_LETTER);
    EXPECT_EQ(PaperCodeForSize(12345, 23456), DMPAPER_USER);
    EXPECT_EQ(MediaNameForSize(21000, 29700), "iso_a4_210x297mm");
    EXPECT_EQ(MediaNameForSize(10000, 20000), "custom_100.00x200.00mm_100.00x200.00mm");
    EXPECT_FALSE(PaperByCode(0).has_value());
}

TEST(CupsPrinterProfile, ListsEachDestinationOnceAndNamesTheDefault) {
    TQLDevice device(std::make_unique<CupsPrinterProfile>(
                         std::vector<CupsProfileEntry>{
                             {"Office", "HP LaserJet  Postscript", "ipp://office/ipp/print"},
                             {"Office/duplex", "HP LaserJet  Postscript", "ipp://office/ipp/print"},
                             {"Label", "CUPS", "usb://Label"}},
                         2),
                     nullptr);
    const TStringList& printers = device.Printers();
    ASSERT_EQ(printers.Count(), 3u);
    EXPECT_EQ(printers.Strings(0), "Office on ipp://office/ipp/print");
    EXPECT_EQ(printers.Strings(1), "Office/duplex on ipp://office/ipp/print");
    EXPECT_EQ(printers.Strings(2), "Label on usb://Label");
    EXPECT_EQ(device.PrinterIndex(), 2);
}

TEST(CupsPrinterProfile, WithoutADefaultTheLastPrinterIsSelected) {
    TQLDevice device(
        std::make_unique<CupsPrinterProfile>(
            std::vector<CupsProfileEntry>{{"A", "CUPS", "ipp://a"}, {"B", "CUPS", "ipp://b"}}, -1),
        nullptr);
    EXPECT_EQ(device.PrinterIndex(), 1);
}

TEST(PrintOutputFile, CancelledOrRefusedWritingLeavesTheOldFile) {
    ScratchDir scratch;
    const std::string path = scratch.Write("out.pdf", {'o', 'l', 'd'});
    PrintOutputFile file(path, false);
    file.Open("job");
    file.Deliver(std::string(200000, 'x'), [] { return false; });
    QFile kept(QString::fromStdString(path));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));

    PrintOutputFile folder(scratch.Path(""), false);
    EXPECT_THROW(folder.Open("job"), EPrintError);
    PrintOutputFile nowhere(scratch.Path("no/such/folder/out.pdf"), false);
    nowhere.Open("job");
    EXPECT_THROW(nowhere.Deliver("%PDF", {}), EPrintError);
}

TEST(PrintOutputFile, NamesTheFileInTheMessagesCodePage) {
    ScratchDir scratch;
    const std::string folder = scratch.Path("Relat\xC3\xB3rios");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    PrintOutputFile file(folder, false);
    try {
        file.Open("job");
        FAIL() << "a folder was accepted as the print file";
    } catch (const EPrintError& e) {
        EXPECT_NE(e.Message().find("Relat\xF3rios\" is a folder."), std::string::npos)
            << e.Message();
    }
}

} // namespace
} // namespace rpt::test
