/*
 * The report engine's printer device. It lists the printers named in the profile's DEVICES
 * section, opens the selected one through the driver, and keeps that printer's settings record and
 * the context the canvas draws on. SetState moves the device between no context, an information
 * context and a job's device context. The settings setters mark settingsChanged_, and ApplyDevMode
 * passes the record to the context with ResetDC when an information context is queried or between
 * pages of a job. A job runs BeginJob, then PageBreak for each page, then EndJob or CancelJob.
 */
#include "device/TQLDevice.h"

#include "base/Convert.h"
#include "base/TextCodec.h"
#include "base/UserInterface.h"
#include "device/BinNames.h"
#include "device/EQuillet.h"
#include "device/PrintFileName.h"
#include "device/TQLDeviceItem.h"
#include "device/Translate.h"
#include "gdi/DeviceContext.h"
#include "gdi/Graphics.h"
#include "print/PrinterDriver.h"
#include "print/PrinterProfile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace rpt {

namespace {

// The printer-name buffer grows in steps of kDeviceListStep until an answer leaves at least
// kDeviceListSpare bytes unused, so a filled buffer is never taken for the whole list.
constexpr size_t kDeviceListStep = 1024;
constexpr size_t kDeviceListSpare = 128;
// The starting size for one profile value; ProfileValue doubles it as needed.
constexpr size_t kProfileValueSize = 256;
// More bins than any printer has; a driver answering more is cut here.
constexpr int32_t kMaxBins = 1024;

// Upper case of the system's 8-bit code page (Windows-1252).
std::string AnsiUpperCase(std::string_view text) {
    // Maps ASCII letters and the code page's lower-case letters to their upper-case bytes and
    // keeps every other byte, so the length never changes.
    std::string result(text);
    for (char& ch : result) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            ch = static_cast<char>(c - 0x20);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            ch = static_cast<char>(c - 0x10);
        else if (c == 0xFF)
            ch = static_cast<char>(0x9F);
    }
    return result;
}

// Attached to each entry of bins_, so that BinNumber can read the driver's number for a bin name
// by its index.
class TBinNumber : public TObject {
public:
    explicit TBinNumber(uint16_t value) : Value(value) {}
    uint16_t Value;
};

// The static_cast relies on BuildPrinters attaching a TQLDeviceItem to every entry.
const TQLDeviceItem& ItemAt(const TStringList& printers, size_t index) {
    return static_cast<const TQLDeviceItem&>(*printers.Objects(index));
}

} // namespace

// A null profile is replaced, so profile_ is never null. driver_ may be null, and every use checks
// it.
TQLDevice::TQLDevice(std::unique_ptr<PrinterProfile> profile, std::unique_ptr<PrinterDriver> driver)
    : profile_(profile ? std::move(profile) : std::make_unique<NoPrinterProfile>()),
      driver_(std::move(driver)) {}

// The canvas goes before the context it draws on, and the context before the settings and the
// printer it was made from.
TQLDevice::~TQLDevice() {
    canvas_.reset();
    handle_.reset();
    devMode_.reset();
    printer_.reset();
}

// Splits the buffer in place: it skips leading spaces, writes a terminator over the next comma,
// and moves the cursor past it. "drv,LPT1:,FILE:" gives "drv", then "LPT1:", then "FILE:", then
// null. Trailing spaces are kept.
char* TQLDevice::NextToken(char*& cursor) {
    if (!cursor)
        return nullptr;
    while (*cursor == ' ')
        ++cursor;
    char* start = cursor;
    char* comma = std::strchr(cursor, ',');
    if (comma) {
        *comma = '\0';
        cursor = comma + 1;
    } else {
        cursor = nullptr;
    }
    return start;
}

// Built on first use and kept for the device's lifetime.
const TStringList& TQLDevice::Printers() {
    if (!printers_)
        BuildPrinters();
    return *printers_;
}

void TQLDevice::BuildPrinters() {
    auto list = std::make_unique<TStringList>();
    const std::string section = "DEVICES";
    std::vector<char> names(kDeviceListStep);
    size_t length = 0;
    for (;;) {
        // With no key, the answer is the section's key names, each ending in a nul, with an empty
        // name after the last.
        length = profile_->GetProfileString(section, nullptr, "", names);
        if (length + kDeviceListSpare < names.size())
            break;
        names.assign(names.size() + kDeviceListStep, '\0');
    }
    size_t at = 0;
    // The empty name that ends the list stops the loop.
    while (at < length && names[at] != '\0') {
        const size_t nameLength = strnlen(&names[at], length - at);
        const std::string device(&names[at], nameLength);
        at += nameLength + 1;
        std::string value = ProfileValue(section, device);
        char* cursor = value.data();
        const std::string driver = NextToken(cursor);
        // A device with several ports gives one "DEVICE on PORT" entry for each port.
        while (char* port = NextToken(cursor)) {
            if (device == "Rendering Subsystem")
                continue;
            list->AddObject(device + " on " + port,
                            std::make_unique<TQLDeviceItem>(device, driver, port));
        }
    }
    printers_ = std::move(list);
}

// Compares device and port with ASCII case ignored, and answers the first matching index or -1.
int32_t TQLDevice::FindPrinter(const std::string& device, const std::string& port) {
    const TStringList& printers = Printers();
    const std::string wantedDevice = UpperCaseAscii(device);
    const std::string wantedPort = UpperCaseAscii(port);
    for (size_t i = 0; i < printers.Count(); ++i) {
        const TQLDeviceItem& item = ItemAt(printers, i);
        if (UpperCaseAscii(item.DeviceName) == wantedDevice &&
            UpperCaseAscii(item.PortName) == wantedPort)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Example: a value of 255 characters fills a 256-byte buffer with no byte to spare, so it is read
// again into 512 bytes.
std::string TQLDevice::ProfileValue(const std::string& section, const std::string& key) const {
    // A value that fills the buffer may have been cut: read it again into
    // a larger one (device URIs can be long).
    std::vector<char> value(kProfileValueSize);
    for (;;) {
        const size_t length = profile_->GetProfileString(section, &key, "", value);
        if (length + 1 < value.size())
            return std::string(value.data(), length);
        value.assign(value.size() * 2, '\0');
    }
}

// Answers the printer named by the profile's DEVICE entry. It falls back to the last listed
// printer, which is -1 when there are none.
int32_t TQLDevice::DefaultPrinterIndex() {
    const int32_t last = static_cast<int32_t>(Printers().Count()) - 1;
    const std::string value = ProfileValue("WINDOWS", "DEVICE");
    // "device,driver,port": the driver and the port hold no comma, the
    // device name may, so the fields are split from the right.
    const size_t portComma = value.rfind(',');
    if (portComma == std::string::npos || portComma == 0)
        return last;
    const size_t driverComma = value.rfind(',', portComma - 1);
    // An entry without a port cannot name a listed printer.
    if (driverComma == std::string::npos)
        return last;
    // Only leading spaces are removed.
    auto trimmed = [](std::string field) {
        field.erase(0, field.find_first_not_of(' '));
        return field;
    };
    // "Office, Color,drv,LPT1:" gives device "Office, Color" and port "LPT1:".
    const std::string device = trimmed(value.substr(0, driverComma));
    const std::string port = trimmed(value.substr(portComma + 1));
    const int32_t found = FindPrinter(device, port);
    return found >= 0 ? found : last;
}

// The -2 makes the request for -1 differ from the current index, so SelectPrinterIndex does not
// return early and looks up the default printer.
int32_t TQLDevice::PrinterIndex() {
    if (printerIndex_ < 0) {
        printerIndex_ = -2;
        SelectPrinterIndex(-1);
    }
    return printerIndex_;
}

// An index past the list is ignored, and a negative one means the default printer.
void TQLDevice::SelectPrinterIndex(int32_t index) {
    CheckNotPrinting();
    if (index == printerIndex_ || index >= static_cast<int32_t>(Printers().Count()))
        return;
    if (index < 0)
        index = DefaultPrinterIndex();
    if (index >= 0)
        LoadPrinter(index);
}

// An exact name containing " on " must equal the full "DEVICE on PORT"; without it only the device
// name is compared. Otherwise any case-insensitive part of the display name matches, and an empty
// name matches nothing. The first match in list order wins.
bool TQLDevice::SelectPrinter(const std::string& name, bool exact) {
    CheckNotPrinting();
    const TStringList& printers = Printers();
    const bool joined = name.find(" on ") != std::string::npos;
    const std::string wanted = AnsiUpperCase(name);
    for (size_t i = 0; i < printers.Count(); ++i) {
        const TQLDeviceItem& item = ItemAt(printers, i);
        const std::string display = item.DeviceName + " on " + item.PortName;
        bool match;
        if (exact)
            match = joined ? name == display : name == item.DeviceName;
        else
            match = !name.empty() && AnsiUpperCase(display).find(wanted) != std::string::npos;
        if (match) {
            SelectPrinterIndex(static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

// Opens the printer and reads its current settings into devMode_. A driver that reports no
// settings size leaves the printer selected without a record, so DevMode answers null.
void TQLDevice::LoadPrinter(int32_t index) {
    if (index == printerIndex_)
        return;
    ReleasePrinter();
    printerIndex_ = index;
    const TQLDeviceItem& item = ItemAt(Printers(), static_cast<size_t>(index));
    deviceName_ = item.DeviceName;
    driverName_ = item.DriverName;
    portName_ = item.PortName;
    if (driver_)
        printer_ = driver_->OpenPrinter(deviceName_);
    if (!printer_)
        return;
    if (printer_->DocumentProperties(nullptr, nullptr, 0) <= 0)
        return;
    devMode_ = std::make_unique<TDevMode>();
    settingsChanged_ = false;
    // If the settings cannot be read, the printer is released again and the index reset.
    if (printer_->DocumentProperties(devMode_.get(), devMode_.get(), DM_OUT_BUFFER) < 0)
        ReleasePrinter();
}

// Reads the driver's settings afresh and marks them changed, so the next ApplyDevMode sends them
// to the context.
void TQLDevice::RestorePrinterDefaults() {
    CheckNotPrinting();
    if (!printer_ || !devMode_)
        return;
    auto defaults = std::make_unique<TDevMode>();
    if (printer_->DocumentProperties(defaults.get(), defaults.get(), DM_OUT_BUFFER) < 0)
        return;
    devMode_ = std::move(defaults);
    settingsChanged_ = true;
}

// The context is dropped before the printer it was made for.
void TQLDevice::ReleasePrinter() {
    SetState(dsNone);
    if (devMode_) {
        devMode_.reset();
        settingsChanged_ = false;
        // The index is reset only when a settings record existed.
        printerIndex_ = -2;
    }
    printer_.reset();
    bins_.reset();
    deviceName_.clear();
    driverName_.clear();
    portName_.clear();
}

// Nothing is done when the state is unchanged and its context is held.
void TQLDevice::SetState(TDeviceState newState) {
    const bool noPrinters = Printers().Empty();
    // A context that could not be made is asked for again rather than
    // answered as held.
    const bool contextMissing = newState != dsNone && !noPrinters && !handle_;
    if (newState == state_ && !contextMissing)
        return;
    // An information-context request during a job keeps the job's context, so queries do not end
    // the job. BeginJob's call to Canvas depends on this.
    if (state_ == dsDC && newState == dsIC && !contextMissing)
        return;
    // The canvas saves its drawing state and lets go of the handle before the handle is destroyed.
    if (handle_) {
        SaveCanvasState();
        handle_.reset();
    }
    // With no printers the state changes without any context, and Handle answers null.
    if (newState != dsNone && !noPrinters) {
        if (PrinterIndex() < 0)
            throw EQuillet(Translate("No printer is selected."));
        const TQLDeviceItem& item = ItemAt(Printers(), static_cast<size_t>(printerIndex_));
        if (driver_)
            handle_ = newState == dsIC ? driver_->CreateIC(item.DriverName, item.DeviceName,
                                                           item.PortName, devMode_.get())
                                       : driver_->CreateDC(item.DriverName, item.DeviceName,
                                                           item.PortName, devMode_.get());
        // A failed context raises, and state_ keeps its old value while handle_ stays empty, so
        // the next call asks again.
        if (!handle_)
            throw EQuillet(Translate("Invalid Printer - " + deviceName_ + " on " + portName_ +
                                     " (" + driverName_ + ")"));
        if (canvas_)
            canvas_->SetHandle(handle_.get());
    }
    state_ = newState;
}

DeviceContext* TQLDevice::Handle() {
    SetState(dsIC);
    return handle_.get();
}

// Made on first use. Its font resolution is the context's vertical pixels per inch, so point sizes
// map to printer pixels.
TQLCanvas& TQLDevice::Canvas() {
    if (!canvas_) {
        auto canvas = std::make_unique<TQLCanvas>(*this);
        if (DeviceContext* context = Handle()) {
            canvas->SetHandle(context);
            canvas->Font().SetPixelsPerInch(context->GetDeviceCaps(LOGPIXELSY));
        }
        canvas_ = std::move(canvas);
    }
    return *canvas_;
}

// Without force, pending settings reach only an information context. During a job, PageBreak
// passes force.
void TQLDevice::ApplyDevMode(bool force) {
    if (!force && !(state_ == dsIC && settingsChanged_))
        return;
    settingsChanged_ = false;
    SaveCanvasState();
    if (devMode_ && handle_ && driver_)
        driver_->ResetDC(*handle_, *devMode_);
    RestoreCanvasState();
}

void TQLDevice::SaveCanvasState() {
    canvasSaved_ = canvas_ != nullptr;
    if (!canvas_)
        return;
    const TBrush& brush = canvas_->Brush();
    saved_.brushColor = brush.Color();
    saved_.brushStyle = brush.Style();
    saved_.brushPattern.reset();
    // The pattern is copied into a new bitmap so that it outlives the handle change.
    if (brush.HasPattern() && !brush.Pattern()->Empty()) {
        saved_.brushPattern = std::make_shared<TBitmap>();
        saved_.brushPattern->Assign(*brush.Pattern());
    }
    const TPen& pen = canvas_->Pen();
    saved_.penColor = pen.Color();
    saved_.penMode = pen.Mode();
    saved_.penStyle = pen.Style();
    saved_.penWidth = pen.Width();
    const TFont& font = canvas_->Font();
    saved_.fontName = font.Name();
    saved_.fontSize = font.Size();
    saved_.fontColor = font.Color();
    saved_.fontStyle = font.Style();
    canvas_->SetHandle(nullptr);
}

// Points the canvas at the current handle and puts back what SaveCanvasState recorded.
void TQLDevice::RestoreCanvasState() {
    if (!canvasSaved_ || !canvas_)
        return;
    canvas_->SetHandle(handle_.get());
    if (handle_)
        canvas_->Font().SetPixelsPerInch(handle_->GetDeviceCaps(LOGPIXELSY));
    TBrush& brush = canvas_->Brush();
    brush.SetColor(saved_.brushColor);
    brush.SetStyle(static_cast<TBrushStyle>(saved_.brushStyle));
    // The pattern is moved out, so one save supplies the pattern to only one restore.
    if (saved_.brushPattern)
        brush.SetPattern(std::move(saved_.brushPattern));
    TPen& pen = canvas_->Pen();
    pen.SetColor(saved_.penColor);
    pen.SetMode(static_cast<TPenMode>(saved_.penMode));
    pen.SetStyle(static_cast<TPenStyle>(saved_.penStyle));
    pen.SetWidth(saved_.penWidth);
    TFont& font = canvas_->Font();
    font.SetName(saved_.fontName);
    font.SetSize(saved_.fontSize);
    font.SetColor(saved_.fontColor);
    font.SetStyle(saved_.fontStyle);
}

// The width in device pixels, after pending settings are applied so that a changed orientation
// shows. It is 0 without a context.
int32_t TQLDevice::PrintableWidth() {
    SetState(dsIC);
    ApplyDevMode(false);
    return handle_ ? handle_->GetDeviceCaps(HORZRES) : 0;
}

int32_t TQLDevice::PrintableHeight() {
    SetState(dsIC);
    ApplyDevMode(false);
    return handle_ ? handle_->GetDeviceCaps(VERTRES) : 0;
}

// Selects the default printer on first use. Answers null when there are no printers or the printer
// gave no settings.
TDevMode* TQLDevice::DevMode() {
    if (Printers().Empty())
        return nullptr;
    PrinterIndex();
    return devMode_.get();
}

void TQLDevice::SetOrientation(uint8_t value) {
    TDevMode* record = DevMode();
    // Only portrait and landscape are orientations; anything else keeps the
    // printer's setting.
    if (!record || value > 1)
        return;
    // The record counts orientations from 1, so value 1 is stored as 2.
    const auto wanted = static_cast<int16_t>(value + 1);
    if (record->dmOrientation != wanted) {
        record->dmOrientation = wanted;
        record->dmFields |= DM_ORIENTATION;
        settingsChanged_ = true;
    }
}

// The driver's largest copy count, or 1 when there are no printers or no driver.
int32_t TQLDevice::MaxCopies() {
    if (Printers().Empty())
        return 1;
    SetState(dsIC);
    if (!driver_)
        return 1;
    return driver_->DeviceCapabilities(deviceName_, portName_, DC_COPIES, {}, devMode_.get());
}

// Out-of-range counts are ignored, not clamped: with a maximum of 99, a request for 150 changes
// nothing.
void TQLDevice::SetCopies(int32_t count) {
    CheckNotPrinting();
    TDevMode* record = DevMode();
    if (!record || count <= 0 || count > INT16_MAX)
        return;
    // The driver's maximum is itself a count the printer can make.
    if (count > MaxCopies())
        return;
    if (record->dmCopies != count) {
        record->dmCopies = static_cast<int16_t>(count);
        record->dmFields |= DM_COPIES;
        settingsChanged_ = true;
    }
}

// Duplex counts as supported only when the driver's own record marks the field.
bool TQLDevice::SupportsDuplex() {
    const TDevMode* record = DevMode();
    return record && (record->dmFields & DM_DUPLEX);
}

void TQLDevice::SetDuplex(uint8_t value) {
    CheckNotPrinting();
    TDevMode* record = DevMode();
    if (!record || !SupportsDuplex() || value > 2)
        return;
    // Values 0 to 2 are stored as 1 to 3.
    const auto wanted = static_cast<int16_t>(value + 1);
    if (record->dmDuplex != wanted) {
        record->dmDuplex = wanted;
        record->dmFields |= DM_DUPLEX;
        settingsChanged_ = true;
    }
}

bool TQLDevice::SupportsCollate() {
    const TDevMode* record = DevMode();
    return record && (record->dmFields & DM_COLLATE);
}

void TQLDevice::SetCollate(bool value) {
    CheckNotPrinting();
    TDevMode* record = DevMode();
    if (!record || !SupportsCollate())
        return;
    if (value != (record->dmCollate == DMCOLLATE_TRUE)) {
        record->dmCollate = value ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
        record->dmFields |= DM_COLLATE;
        settingsChanged_ = true;
    }
}

// DM_COLOR must already be marked by the driver, so it is not set here.
void TQLDevice::SetMonochrome(bool value) {
    CheckNotPrinting();
    TDevMode* record = DevMode();
    if (!record || !(record->dmFields & DM_COLOR))
        return;
    const int16_t wanted = value ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    if (record->dmColor != wanted) {
        record->dmColor = wanted;
        settingsChanged_ = true;
    }
}

// Built on first use for the current printer; ReleasePrinter clears it, so the next printer builds
// its own.
const TStringList& TQLDevice::Bins() {
    if (!bins_)
        BuildBins();
    return *bins_;
}

uint16_t TQLDevice::BinNumber(size_t index) {
    return static_cast<const TBinNumber&>(*Bins().Objects(index)).Value;
}

void TQLDevice::BuildBins() {
    auto list = std::make_unique<TStringList>();
    SetState(dsIC);
    if (!Printers().Empty() && driver_) {
        // The first query, with no buffer, answers the bin count, capped at kMaxBins.
        const int32_t count =
            std::min(driver_->DeviceCapabilities(deviceName_, portName_, DC_BINNAMES, {}, nullptr),
                     kMaxBins);
        if (count > 0) {
            std::vector<uint8_t> names(static_cast<size_t>(count) * kBinNameLength);
            std::vector<uint8_t> numbers(static_cast<size_t>(count) * 2);
            if (driver_->DeviceCapabilities(deviceName_, portName_, DC_BINNAMES, names, nullptr) >=
                0) {
                driver_->DeviceCapabilities(deviceName_, portName_, DC_BINS, numbers, nullptr);
                for (int32_t i = 0; i < count; ++i) {
                    const char* field = reinterpret_cast<const char*>(&names[i * kBinNameLength]);
                    // Each bin number is two bytes, low byte first.
                    const uint16_t number =
                        static_cast<uint16_t>(numbers[i * 2] | (numbers[i * 2 + 1] << 8));
                    // strnlen stops at the field length, because a name that fills its field has
                    // no terminator.
                    list->AddObject(std::string(field, strnlen(field, kBinNameLength)),
                                    std::make_unique<TBinNumber>(number));
                }
            }
        }
    }
    bins_ = std::move(list);
}

// An exact name must equal a bin name; otherwise any case-insensitive part of a bin name matches.
// A name that does not match in the inexact mode then goes through the keyword table: "Bandeja 2"
// gives "tray-2" and selects a bin named "Tray-2".
bool TQLDevice::SelectBin(const std::string& name, bool exact) {
    const TStringList& bins = Bins();
    const std::string wanted = AnsiUpperCase(name);
    for (size_t i = 0; i < bins.Count(); ++i) {
        const std::string& bin = bins.Strings(i);
        // An empty name asks for no bin in particular.
        const bool match =
            exact ? bin == name
                  : !name.empty() && AnsiUpperCase(bin).find(wanted) != std::string::npos;
        if (match)
            return UseBin(i);
    }
    if (exact)
        return false;
    // Reports name the bins as the program that wrote them knew them
    // ("Tray 2", "Alimentação manual"); the printer's names are keywords.
    for (const std::string& keyword : SourceKeywordsForBinName(name))
        for (size_t i = 0; i < bins.Count(); ++i)
            if (UpperCaseAscii(bins.Strings(i)) == UpperCaseAscii(keyword))
                return UseBin(i);
    return false;
}

// Writes the bin's number as the default paper source. Answers false only when there is no
// settings record.
bool TQLDevice::UseBin(size_t index) {
    TDevMode* record = DevMode();
    if (!record)
        return false;
    const auto number = static_cast<int16_t>(BinNumber(index));
    if (record->dmDefaultSource != number) {
        record->dmDefaultSource = number;
        record->dmFields |= DM_DEFAULTSOURCE;
        settingsChanged_ = true;
    }
    return true;
}

// An empty name clears the print file, so the job goes to the printer.
void TQLDevice::SetOutputFileName(const std::string& name) {
    CheckNotPrinting();
    outputFileName_.reset();
    if (!name.empty())
        outputFileName_ = name;
}

void TQLDevice::CheckPrinting() const {
    if (!printing_)
        throw EQuillet(Translate("Invalid method call.  Device is not printing."));
}

void TQLDevice::CheckNotPrinting() const {
    if (printing_)
        throw EQuillet(Translate("Invalid method call.  Device already printing."));
}

// The driver calls this during a job. It lets the interface handle pending messages, where StopJob
// can set aborted_, and a false answer tells the driver to abort.
bool TQLDevice::AbortProc() {
    UI().ProcessMessages();
    return !aborted_;
}

// Only a name of this system becomes the job's output file. A Windows path is reported to the user
// and sent to the printer, and a port name means the printer itself.
std::optional<std::string> TQLDevice::JobOutput() const {
    if (!outputFileName_)
        return std::nullopt;
    switch (ClassifyPrintFile(*outputFileName_)) {
    case TPrintFileKind::pfFile:
        return outputFileName_;
    case TPrintFileKind::pfUnusable:
        UI().ShowMessage(Translate("The print file \"" + SystemTextInMessage(*outputFileName_) +
                                   "\" is a Windows path that cannot be written here; "
                                   "the job goes to the printer \"" +
                                   deviceName_ + "\" instead."));
        return std::nullopt;
    case TPrintFileKind::pfPort:
    case TPrintFileKind::pfNone:
        return std::nullopt;
    }
    return std::nullopt;
}

void TQLDevice::StopJob() {
    if (printing_)
        aborted_ = true;
}

// Pending settings go to the information context before the job's device context is made from the
// same record.
void TQLDevice::BeginJob() {
    CheckNotPrinting();
    ApplyDevMode(false);
    SetState(dsDC);
    printing_ = true;
    aborted_ = false;
    // Canvas asks for an information context, which keeps the job's device context because of the
    // rule in SetState.
    Canvas().Refresh();
    jobOutputFile_ = JobOutput();
    if (handle_ && driver_) {
        const TDocInfo info{Title, jobOutputFile_};
        driver_->SetAbortProc(*handle_, [this](int) { return AbortProc(); });
        driver_->StartDoc(*handle_, info);
    }
    pageOpen_ = false;
}

// Ends the open page, passes settings changed since then to the context, and opens the next page
// only when startNext is true.
void TQLDevice::PageBreak(bool startNext) {
    CheckPrinting();
    if (pageOpen_ && handle_ && driver_)
        driver_->EndPage(*handle_);
    pageOpen_ = false;
    // Forced because during a job the state is the device context, which ApplyDevMode would
    // otherwise skip.
    if (settingsChanged_)
        ApplyDevMode(true);
    else if (canvas_)
        canvas_->Refresh();
    if (startNext && handle_ && driver_)
        driver_->StartPage(*handle_);
    pageOpen_ = startNext;
}

// Does nothing without a context or a driver.
void TQLDevice::FitPaperToPage(double width, double height) {
    if (handle_ && driver_)
        driver_->FitPaperToPage(*handle_, width, height);
}

void TQLDevice::EndJob() {
    CheckPrinting();
    // The device is idle afterwards even when the spooler refuses the
    // document and the driver raises, so that the refusal can be reported
    // and the next job can start.
    struct Idle {
        TQLDevice& device;
        ~Idle() {
            device.pageOpen_ = false;
            device.printing_ = false;
            device.aborted_ = false;
            device.SetState(dsNone);
        }
    } idle{*this};
    if (pageOpen_ && handle_ && driver_)
        driver_->EndPage(*handle_);
    pageOpen_ = false;
    // An aborted document is not ended normally; only its open page was closed.
    if (!aborted_ && handle_ && driver_)
        driver_->EndDoc(*handle_);
}

// The driver aborts the document, and the device is left idle through EndJob.
void TQLDevice::CancelJob() {
    CheckPrinting();
    if (handle_ && driver_)
        driver_->AbortDoc(*handle_);
    aborted_ = true;
    EndJob();
}

} // namespace rpt
