/*
 * Tests how TQLDevice builds its printer list from a profile's DEVICES section, picks the default
 * from the windows device entry, and selects printers by name or index. It also tests how the
 * device reacts when the fake cannot open a printer, fill its record or make a context. Separate
 * tests cover the profile string reader, which cuts its output to a fixed buffer, and NextToken,
 * which splits comma-separated fields in place. Each test builds its own device, so the selection
 * made on the first PrinterIndex read starts fresh every time.
 */
#include "DeviceFixture.h"

#include "device/EQuillet.h"
#include "device/TQLDeviceItem.h"
#include "print/PrinterProfile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rpt {
namespace {

using test::FakeDevice;

std::vector<std::string> Names(const TStringList& list) {
    std::vector<std::string> names;
    for (size_t i = 0; i < list.Count(); ++i)
        names.push_back(list.Strings(i));
    return names;
}

// There is one entry per port, so Laser 1 appears twice. Driver Only has no port and gives no
// entry, and Rendering Subsystem is skipped. Each entry's object is a TQLDeviceItem holding its
// device, driver and port names.
TEST(PrinterList, ListsEachPortOfEachDeviceAndSkipsTheRenderingSubsystem) {
    FakeDevice fake;
    const TStringList& printers = fake.Device->Printers();
    EXPECT_EQ(Names(printers), (std::vector<std::string>{
                                   "Laser 1 on LPT1:", "Laser 1 on FILE:", "Inkjet on USB001"}));
    const auto& item = static_cast<const TQLDeviceItem&>(*printers.Objects(1));
    EXPECT_EQ(item.DeviceName, "Laser 1");
    EXPECT_EQ(item.DriverName, "winspool");
    EXPECT_EQ(item.PortName, "FILE:");
}

// The skip matches the name exactly, letter case included, so this capitalised name is listed.
TEST(PrinterList, ADeviceNamedLikeTheRenderingSubsystemInOtherLettersIsListed) {
    FakeDevice fake("[DEVICES]\nRENDERING SUBSYSTEM=winspool,Ne01:\n");
    EXPECT_EQ(Names(fake.Device->Printers()),
              (std::vector<std::string>{"RENDERING SUBSYSTEM on Ne01:"}));
}

TEST(PrinterList, IsReadFromAProfileFile) {
    const IniPrinterProfile profile =
        IniPrinterProfile::FromFile(RPT_SOURCE_DIR "/tests/device/data/printers.ini");
    // No driver is given; building the list needs only the profile.
    TQLDevice device(std::make_unique<IniPrinterProfile>(profile), nullptr);
    EXPECT_EQ(Names(device.Printers()),
              (std::vector<std::string>{"Office Laser on IP_10.0.0.7", "Label Printer on COM1:"}));
}

TEST(PrinterList, MissingProfileFileIsAnOpenError) {
    EXPECT_THROW(IniPrinterProfile::FromFile(RPT_SOURCE_DIR "/tests/device/data/none.ini"),
                 EFOpenError);
}

// Counts how often the device list is read.
class CountingProfile : public PrinterProfile {
public:
    // ListReads counts KeyNames calls. Value gives "drv,PORT" for every device, so each device
    // makes exactly one entry.
    explicit CountingProfile(std::vector<std::string> devices) : devices_(std::move(devices)) {}
    mutable int ListReads = 0;

protected:
    std::vector<std::string> KeyNames(std::string_view section) const override {
        ++ListReads;
        return section == "DEVICES" ? devices_ : std::vector<std::string>{};
    }
    std::optional<std::string> Value(std::string_view section, std::string_view) const override {
        if (section == "DEVICES")
            return "drv,PORT";
        return std::nullopt;
    }

private:
    std::vector<std::string> devices_;
};

// Names of 15 characters (16 bytes with the terminator), the last one cut
// to lastLength.
std::vector<std::string> DeviceNames(int count, size_t lastLength) {
    std::vector<std::string> devices;
    for (int i = 0; i < count; ++i) {
        char name[24];
        // "Printer " plus seven digits is 15 characters, which fits easily in the 24-byte buffer.
        std::snprintf(name, sizeof name, "Printer %07d", i);
        devices.push_back(std::string(name).substr(0, i == count - 1 ? lastLength : 15));
    }
    return devices;
}

// Each full name takes 16 bytes in the list. For 55 names, 54 * 16 + 15 = 879 bytes, read once.
// For 56 full names, 896 bytes, read twice. For 119, 1904 bytes still takes two reads, while 120
// names (1920 bytes) take three.
TEST(PrinterList, ADeviceListOf896BytesIsReadAgainIntoALargerBuffer) {
    struct Case {
        int count;
        size_t lastLength;
        int reads;
    };
    for (const Case c :
         {Case{55, 14, 1}, Case{56, 15, 2}, Case{119, 15, 2}, Case{120, 15, 3}, Case{130, 15, 3}}) {
        auto profile = std::make_unique<CountingProfile>(DeviceNames(c.count, c.lastLength));
        // The reference is taken before the move; after it, the device owns the profile.
        const CountingProfile& counting = *profile;
        TQLDevice device(std::move(profile), nullptr);
        ASSERT_EQ(device.Printers().Count(), size_t(c.count)) << c.count;
        EXPECT_EQ(device.Printers().Strings(c.count - 1),
                  DeviceNames(c.count, c.lastLength).back() + " on PORT");
        EXPECT_EQ(counting.ListReads, c.reads) << c.count;
    }
}

// The key list "Alpha\0Bravo\0\0" does not fit in 9 bytes, so it is cut to "Alpha\0B\0\0" and 9 -
// 2 = 7 is returned. A single value is cut to size - 1 bytes ("dflt" becomes "df" in 3 bytes). The
// section name is matched without regard to letter case.
TEST(ProfileString, CutsAnOverlongKeyListWithTwoTerminatorsAndAnswersSizeLessTwo) {
    IniPrinterProfile profile("[DEVICES]\nAlpha=a\nBravo=b\n");
    char buffer[9];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(profile.GetProfileString("DEVICES", nullptr, "", buffer), 7u);
    EXPECT_EQ(std::string(buffer, 9), std::string("Alpha\0B\0\0", 9));
    const std::string key = "Alpha";
    char small[3];
    EXPECT_EQ(profile.GetProfileString("devices", &key, "", small), 1u);
    EXPECT_STREQ(small, "a");
    const std::string missing = "Zulu";
    EXPECT_EQ(profile.GetProfileString("DEVICES", &missing, "dflt", small), 2u);
    EXPECT_STREQ(small, "df");
}

struct TokenCase {
    const char* text;
    std::vector<std::string> fields;
};

class NextTokenTable : public testing::TestWithParam<TokenCase> {};

// Only leading spaces are dropped: "drv " keeps its trailing space and a leading tab stays. Empty
// text gives one empty field, and a trailing comma gives an empty last field. After the last field
// the cursor is null. The guard stops the loop if NextToken never returns null.
TEST_P(NextTokenTable, SplitsAtCommasSkippingLeadingSpacesOnly) {
    std::string text = GetParam().text;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* cursor = buffer.data();
    std::vector<std::string> fields;
    for (int guard = 0; guard < 10; ++guard) {
        char* field = TQLDevice::NextToken(cursor);
        if (!field)
            break;
        fields.push_back(field);
    }
    EXPECT_EQ(fields, GetParam().fields);
    EXPECT_EQ(cursor, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, NextTokenTable,
    testing::Values(TokenCase{"winspool,LPT1:,FILE:", {"winspool", "LPT1:", "FILE:"}},
                    TokenCase{"  drv ,  port", {"drv ", "port"}}, TokenCase{"", {""}},
                    TokenCase{"a,,b,", {"a", "", "b", ""}}, TokenCase{"\tdrv", {"\tdrv"}}));

// The first PrinterIndex read selects the printer matching device=Inkjet,winspool,USB001, which is
// entry 2.
TEST(DefaultPrinter, TheProfilesDefaultIsSelectedOnTheFirstIndexRead) {
    FakeDevice fake;
    EXPECT_EQ(fake.Device->PrinterIndex(), 2);
    EXPECT_EQ(fake.Device->DeviceName(), "Inkjet");
    EXPECT_EQ(fake.Device->DriverName(), "winspool");
    EXPECT_EQ(fake.Device->PortName(), "USB001");
}

class DefaultPrinterFallback : public testing::TestWithParam<const char*> {};

// When the device entry names an unlisted port, is empty or missing, or lacks a driver or port,
// the last listed printer is selected.
TEST_P(DefaultPrinterFallback, SelectsTheLastListedPrinter) {
    FakeDevice fake(std::string("[DEVICES]\nLaser 1=winspool,LPT1:,FILE:\nInkjet=winspool,USB001\n"
                                "[WINDOWS]\n") +
                    GetParam());
    EXPECT_EQ(fake.Device->PrinterIndex(), 2);
    EXPECT_EQ(fake.Device->Printers().Strings(2), "Inkjet on USB001");
}

INSTANTIATE_TEST_SUITE_P(Entries, DefaultPrinterFallback,
                         testing::Values("DEVICE=Laser 1,winspool,LPT9:", "DEVICE=", "",
                                         "DEVICE=Laser 1", "DEVICE=Laser 1,winspool"));

// The device entry "LASER 1 ... file:" picks entry 1. FindPrinter ignores case but needs the whole
// device name, so "Laser" gives -1.
TEST(DefaultPrinter, DeviceAndPortAreMatchedWithoutLetterCase) {
    FakeDevice fake("[DEVICES]\nLaser 1=winspool,LPT1:,FILE:\nInkjet=winspool,USB001\n"
                    "[WINDOWS]\nDEVICE=LASER 1,winspool,file:\n");
    EXPECT_EQ(fake.Device->PrinterIndex(), 1);
    EXPECT_EQ(fake.Device->FindPrinter("laser 1", "lpt1:"), 0);
    EXPECT_EQ(fake.Device->FindPrinter("Laser", "LPT1:"), -1);
}

TEST(NoPrinters, AnEmptyProfileListsNothingAndSelectsNothing) {
    // With neither a profile nor a driver, the index is -2, there is no record and no handle, the
    // maximum copies is 1, and SelectPrinter fails.
    TQLDevice device(nullptr, nullptr);
    EXPECT_TRUE(device.Printers().Empty());
    EXPECT_EQ(device.PrinterIndex(), -2);
    EXPECT_EQ(device.DevMode(), nullptr);
    EXPECT_EQ(device.MaxCopies(), 1);
    EXPECT_EQ(device.Handle(), nullptr);
    EXPECT_EQ(device.State(), dsIC);
    EXPECT_TRUE(device.Bins().Empty());
    EXPECT_FALSE(device.SelectPrinter("Laser", false));
}

struct SelectCase {
    const char* name;
    bool exact;
    bool matched;
    int32_t index; // the selection afterwards
};

class SelectPrinterTable : public testing::TestWithParam<SelectCase> {};

TEST_P(SelectPrinterTable, MatchesExactlyOrByContainedText) {
    FakeDevice fake;
    // Reading the index first selects the default, so a failed selection leaves 2. An exact match
    // takes the full entry text or the device name, letter case included; "Laser 1" finds the
    // first entry, 0. A contained match ignores case. An empty name never matches.
    fake.Device->PrinterIndex(); // the default, Inkjet on USB001
    const SelectCase& c = GetParam();
    EXPECT_EQ(fake.Device->SelectPrinter(c.name, c.exact), c.matched);
    EXPECT_EQ(fake.Device->PrinterIndex(), c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SelectPrinterTable,
    testing::Values(SelectCase{"Laser 1 on FILE:", true, true, 1},
                    SelectCase{"Laser 1", true, true, 0}, SelectCase{"laser 1", true, false, 2},
                    SelectCase{"Laser 1 on COM1:", true, false, 2},
                    SelectCase{"laser", false, true, 0}, SelectCase{"ON FILE", false, true, 1},
                    SelectCase{"", false, false, 2}, SelectCase{"", true, false, 2}));

// Index 4 is past the three entries and is ignored. A negative index selects the default, Inkjet
// at 2.
TEST(SelectPrinterIndex, IgnoresAnIndexPastTheListAndNegativeSelectsTheDefault) {
    FakeDevice fake;
    fake.Device->SelectPrinterIndex(0);
    EXPECT_EQ(fake.Device->PrinterIndex(), 0);
    fake.Device->SelectPrinterIndex(4);
    EXPECT_EQ(fake.Device->PrinterIndex(), 0);
    fake.Device->SelectPrinterIndex(-1);
    EXPECT_EQ(fake.Device->PrinterIndex(), 2);
    EXPECT_EQ(fake.Device->DeviceName(), "Inkjet");
}

// Switching printers closes the old printer and opens the new one. The state stays dsNone until
// the next Handle call makes an information context on the new port, FILE:.
TEST(SelectPrinterIndex, ChangingThePrinterReleasesTheOldOneAndItsContext) {
    FakeDevice fake;
    fake.Device->SelectPrinterIndex(0);
    ASSERT_NE(fake.Device->Handle(), nullptr);
    fake.Log->Calls.clear();
    fake.Device->SelectPrinterIndex(1);
    EXPECT_EQ(fake.Device->State(), dsNone);
    EXPECT_EQ(fake.Log->Calls,
              (std::vector<std::string>{"ClosePrinter(Laser 1)", "OpenPrinter(Laser 1)"}));
    fake.Device->Handle();
    EXPECT_EQ(fake.Log->Calls.back(), "CreateIC(Laser 1, FILE:, orientation 1, copies 1)");
}

// A printer that cannot be opened is still selected but has no record. Orientation and copies then
// mark nothing as changed, and the context is made with "no record".
TEST(LoadPrinter, APrinterThatCannotBeOpenedIsSelectedWithoutARecord) {
    FakeDevice fake;
    fake.Setup->CanOpen = false;
    EXPECT_EQ(fake.Device->PrinterIndex(), 2);
    EXPECT_EQ(fake.Device->DevMode(), nullptr);
    fake.Device->SetOrientation(1);
    fake.Device->SetCopies(3);
    EXPECT_FALSE(fake.Device->SettingsChanged());
    EXPECT_NE(fake.Device->Handle(), nullptr);
    EXPECT_EQ(fake.Log->Calls.back(), "CreateIC(Inkjet, USB001, no record)");
}

// When the record cannot be filled, the selection falls back to -2. Handle then throws before any
// CreateIC is logged.
TEST(LoadPrinter, ARecordThatCannotBeFilledDropsTheSelectionAndContextsFail) {
    FakeDevice fake;
    fake.Setup->FillFails = true;
    EXPECT_EQ(fake.Device->PrinterIndex(), -2);
    EXPECT_EQ(fake.Device->DevMode(), nullptr);
    try {
        fake.Device->Handle();
        FAIL() << "a context was made without a selected printer";
    } catch (const EQuillet& e) {
        EXPECT_EQ(e.Message(), "No printer is selected.");
    }
    EXPECT_TRUE(fake.Log->Starting("CreateIC").empty());
}

// The error names the device, port and driver. A failure is not remembered: once ContextFails is
// cleared, Handle makes a context and the state is dsIC.
TEST(Context, AFailedContextRaisesWithThePrinterNamesAndIsAskedForAgainLater) {
    FakeDevice fake;
    fake.Setup->ContextFails = true;
    try {
        fake.Device->Handle();
        FAIL() << "no error";
    } catch (const EQuillet& e) {
        EXPECT_EQ(e.Message(), "Invalid Printer - Inkjet on USB001 (winspool)");
    }
    fake.Setup->ContextFails = false;
    EXPECT_NE(fake.Device->Handle(), nullptr);
    EXPECT_EQ(fake.Device->State(), dsIC);
}

} // namespace
} // namespace rpt
