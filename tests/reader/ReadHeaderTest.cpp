/*
 * Builds report files with ReportWriter and checks what TFilePrinter takes from the header and how
 * it opens its input stream. The ReadHeader tests load bytes through RecordingFilePrinter and
 * compare header fields across format versions. The OpenStream tests use a plain TFilePrinter with
 * either a file path or an owner stream. They cover each TStreamMode, the error shown for a
 * missing file, and who owns the stream.
 */
#include "RecordingFilePrinter.h"

#include "base/Exceptions.h"
#include "device/EQuillet.h"
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "fixture/FakePrinter.h"
#include "fixture/ReportWriter.h"
#include "print/IniPrinterProfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace rpt::testing {
namespace {

using fixture::Bytes;
using fixture::ReportHeader;
using fixture::ReportWriter;

// The smallest file: the first page starts at byte 48, where NextPagePos points, and the empty
// page takes the remaining 20 bytes.
TEST(ReadHeader, ReadsTheEmptyOnePageFileOf68Bytes) {
    ReportWriter w(2018);
    w.Header().BeginPage().EndPage();
    Bytes file = w.Finish();
    ASSERT_EQ(file.size(), 68u);

    RecordingFilePrinter p;
    p.Load(file);
    EXPECT_EQ(p.FormatVersion, 2018);
    EXPECT_EQ(p.TotalPages, 1);
    EXPECT_EQ(p.PageWidth, 8.5);
    EXPECT_EQ(p.PageHeight, 11.0);
    EXPECT_EQ(p.FileHeader.Orientation, 2);
    EXPECT_EQ(p.FileHeader.Copies, 1);
    EXPECT_EQ(p.FileHeader.PaperSize, 1);
    // Paper size is in tenths of a millimetre: 8.5 by 11 in is 215.9 by 279.4 mm.
    EXPECT_EQ(p.FileHeader.PaperWidth, 2159);
    EXPECT_EQ(p.FileHeader.PaperLength, 2794);
    EXPECT_EQ(p.FileHeader.OutputFileName, "");
    EXPECT_EQ(p.NextPagePos, 48);

    // Playing the page reads it to the end of the file and logs nothing.
    p.PrintPage(1);
    EXPECT_EQ(p.CurrentPage, 1);
    EXPECT_EQ(p.CurPagePos, 48);
    EXPECT_EQ(p.Input().Position(), 68);
    EXPECT_TRUE(p.Calls.empty());
}

TEST(ReadHeader, ReadsEveryFormatVersionBoundary) {
    struct Case {
        int32_t version;
        bool hasTitle;
        bool hasPrinterExtras;
    };
    // The title appears only from 2010. Bin, collate and duplex appear from 2000, so 2000 and 2009
    // carry them too. Copies and the output file name appear in every version, and missing fields
    // read as empty or 0.
    for (const Case& c : {Case{1101, false, false}, Case{2009, false, true},
                          Case{2000, false, true}, Case{2010, true, true}, Case{2015, true, true},
                          Case{2016, true, true}, Case{2017, true, true}, Case{2018, true, true}}) {
        SCOPED_TRACE(c.version);
        ReportWriter w(c.version);
        w.Header({.title = "Sales",
                  .paperBin = 7,
                  .collate = 1,
                  .duplex = 2,
                  .copies = 3,
                  .outputFile = "out.prn"});
        // The page record gives a landscape size that differs from the 8.5 by 11 in default, so
        // the checks below can tell which one was used.
        w.BeginPage({.width = 11, .height = 8.5f, .spare = 9}).EndPage();
        RecordingFilePrinter p;
        p.Load(w.Finish());
        EXPECT_EQ(p.FormatVersion, c.version);
        EXPECT_EQ(p.FileHeader.Title, c.hasTitle ? "Sales" : "");
        EXPECT_EQ(p.FileHeader.PaperBin, c.hasPrinterExtras ? 7 : 0);
        EXPECT_EQ(p.FileHeader.Collate, c.hasPrinterExtras ? 1 : 0);
        EXPECT_EQ(p.FileHeader.Duplex, c.hasPrinterExtras ? 2 : 0);
        EXPECT_EQ(p.FileHeader.Copies, 3);
        EXPECT_EQ(p.FileHeader.OutputFileName, "out.prn");
        if (c.hasTitle) {
            EXPECT_EQ(p.JobTitle, "Sales");
        }
        // The page record carries the page size only from format 2000 on.
        p.PrintPage(1);
        EXPECT_EQ(p.PageWidth, c.version >= 2000 ? 11.0 : 8.5);
        EXPECT_EQ(p.PageHeight, c.version >= 2000 ? 8.5 : 11.0);
    }
}

TEST(ReadHeader, ThePrintFileNamedInWindows1252ReachesTheDeviceInUtf8) {
    struct OnePrinter {
        OnePrinter() {
            // Installs a shared device with one printer profile and a fake driver, so the output
            // file name has a device to reach. The destructor resets it to nullptr so later tests
            // see no shared device.
            ReplaceSharedDevice(std::make_unique<TQLDevice>(
                std::make_unique<IniPrinterProfile>("[DEVICES]\nLaser=winspool,LPT1:\n"
                                                    "[windows]\ndevice=Laser,winspool,LPT1:\n"),
                std::make_unique<fixture::FakePrinterDriver>(
                    std::make_shared<fixture::PrinterLog>(),
                    std::make_shared<fixture::FakePrinterSetup>())));
        }
        ~OnePrinter() { ReplaceSharedDevice(nullptr); }
    } printer;
    ReportWriter w(2018);
    w.Header({.outputFile = "relat\xF3rio.prn"}).BeginPage().EndPage();
    RecordingFilePrinter p;
    p.Load(w.Finish());
    // The single Windows-1252 byte \xF3 arrives as the two-byte UTF-8 sequence \xC3\xB3.
    EXPECT_EQ(SharedDevice().OutputFileName(), std::optional<std::string>("relat\xC3\xB3rio.prn"));
}

TEST(ReadHeader, RefusesAnUnknownVersionCode) {
    for (uint8_t code : {uint8_t('X'), uint8_t(0), uint8_t('q')}) {
        // This constructor writes the given byte as the header's version code instead of a valid
        // one.
        ReportWriter w(code, 2018);
        w.Header();
        RecordingFilePrinter p;
        try {
            p.Load(w.Finish());
            FAIL() << "accepted code " << int(code);
        } catch (const EQuillet& e) {
            EXPECT_STREQ(e.what(), "Unexpected header code found in report file.");
        }
    }
}

// Cutting the file anywhere, from empty to one byte short, makes Load throw EReadError.
TEST(ReadHeader, ReportsATruncatedHeaderAsAStreamReadError) {
    ReportWriter w(2018);
    w.Header({.title = "Title"});
    Bytes file = w.Finish();
    for (size_t keep : {size_t(0), size_t(2), size_t(5), file.size() - 1}) {
        RecordingFilePrinter p;
        EXPECT_THROW(p.Load(Bytes(file.begin(), file.begin() + long(keep))), EReadError) << keep;
    }
}

TEST(ReadHeader, LeavesAStreamPositionAfterTheStartWhereItWas) {
    ReportWriter w(2018);
    w.Header().BeginPage().EndPage();
    RecordingFilePrinter p;
    p.Load(w.Finish());
    // ReadHeader is called with the stream at 50 and puts that position back when it is done.
    p.Input().SetPosition(50);
    p.ReadHeader();
    EXPECT_EQ(p.Input().Position(), 50);
}

// For each mode, a missing file shows exactly one error box, GetPageCount returns 9999, and no
// stream is left open or held.
TEST(OpenStream, ShowsTheErrorBoxOnceAndKeepsThePageCountForAMissingFile) {
    ScopedUserInterface ui;
    TFilePrinter p(nullptr);
    p.SetFileName("/nonexistent/report.rpt");
    for (TStreamMode mode : {smMemory, smFile, smTempFile}) {
        ui->Errors.clear();
        p.SetStreamMode(mode);
        EXPECT_EQ(p.GetPageCount(), 9999);
        ASSERT_EQ(ui->Errors.size(), 1u);
        EXPECT_EQ(ui->Errors[0], "Error initializing input stream \"/nonexistent/report.rpt\"");
        EXPECT_FALSE(p.StreamOpen);
        EXPECT_EQ(p.InputStream, nullptr);
    }
}

// In smUser mode with no Stream set, OpenStream throws and the stream stays closed.
TEST(OpenStream, RefusesUserModeWithoutAStream) {
    TFilePrinter p(nullptr);
    p.SetStreamMode(smUser);
    try {
        p.OpenStream();
        FAIL();
    } catch (const EQuillet& e) {
        EXPECT_STREQ(e.what(), "StreamMode is smUser but Stream is nil");
    }
    EXPECT_FALSE(p.StreamOpen);
}

TEST(OpenStream, ReadsTheSameFileInMemoryAndFileModes) {
    const std::string path = ::testing::TempDir() + "open_stream_modes.rpt";
    // Format 2016 carries the title, so JobTitle shows that the header was read in each mode.
    ReportWriter w(2016);
    w.Header({.title = "On disk"});
    for (int i = 0; i < 3; ++i)
        w.BeginPage().EndPage();
    w.SaveTo(path);
    for (TStreamMode mode : {smMemory, smFile, smTempFile}) {
        TFilePrinter p(nullptr);
        p.SetFileName(path);
        p.SetStreamMode(mode);
        EXPECT_EQ(p.GetPageCount(), 3) << int(mode);
        EXPECT_TRUE(p.StreamOpen);
        EXPECT_EQ(p.JobTitle, "On disk");
        p.CloseStream();
        EXPECT_FALSE(p.StreamOpen);
    }
    std::remove(path.c_str());
}

// GetPageCount moves the owner stream from 30 back to the header and leaves it at 48, the first
// page. After the printer is destroyed, the stream still reports its 68 bytes.
TEST(OpenStream, RewindsAnOwnerStreamAndNeverFreesIt) {
    ReportWriter w(2018);
    w.Header().BeginPage().EndPage();
    TMemoryStream stream(w.Finish());
    stream.SetPosition(30);
    {
        TFilePrinter p(nullptr);
        p.SetStreamMode(smUser);
        p.Stream = &stream;
        EXPECT_EQ(p.GetPageCount(), 1);
        EXPECT_EQ(stream.Position(), 48);
    }
    EXPECT_EQ(stream.Size(), 68); // still usable after the printer is gone
}

} // namespace
} // namespace rpt::testing
