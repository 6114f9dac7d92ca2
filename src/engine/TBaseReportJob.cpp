// The report job: guards, page selection, the generic page sequence and the
// job settings passed on to the printer device.
#include "engine/TBaseReport.h"

#include "base/Convert.h"
#include "base/Exceptions.h"
#include "device/EQuillet.h"
#include "device/TQLDevice.h"
#include "device/Translate.h"

namespace rpt {

void TBaseReport::DoPrint() {
    if (OnPrint)
        OnPrint(*this);
}

bool TBaseReport::DoPrintPage() {
    // Without a handler this returns false, which ends the page loop in Execute.
    if (!OnPrintPage)
        return false;
    return OnPrintPage(*this, CurrentPage);
}

void TBaseReport::DoSpareEvent1() {
    if (OnSpareEvent1)
        OnSpareEvent1(*this);
}

void TBaseReport::DoSpareEvent2() {
    if (OnSpareEvent2)
        OnSpareEvent2(*this);
}

void TBaseReport::DoSpareEvent3() {
    if (OnSpareEvent3)
        OnSpareEvent3(*this);
}

void TBaseReport::DoNewColumn() {
    if (OnNewColumn)
        OnNewColumn(*this);
}

void TBaseReport::DoSpareEvent4() {
    if (OnSpareEvent4)
        OnSpareEvent4(*this);
}

void TBaseReport::DoSpareEvent5() {
    if (OnSpareEvent5)
        OnSpareEvent5(*this);
}

void TBaseReport::DoSpareEvent6() {
    if (OnSpareEvent6)
        OnSpareEvent6(*this);
}

void TBaseReport::CheckPrinting() const {
    if (!Printing)
        throw EQuillet(Translate("Invalid method call.  Quillet is not printing."));
    // Abort is called only after the printing check passes.
    if (Aborted)
        Abort();
}

void TBaseReport::CheckNotPrinting() const {
    if (Printing)
        throw EQuillet(Translate("Invalid method call.  Quillet already printing."));
}

void TBaseReport::AbortJob() {
    // Nothing is thrown here. Execute stops its page loop, and the next CheckPrinting calls Abort.
    Aborted = true;
    SkipPage = true;
}

void TBaseReport::AbortPage() {
    CheckPrinting();
    // Only the first call on a page takes effect. The next NewPage increments again, so the same
    // page number is used once more.
    if (SkipPage)
        return;
    SkipPage = true;
    --CurrentPage;
}

bool TBaseReport::OutputSuppressed() const {
    if (SkipPage)
        return true;
    const int32_t kind = OutputKind();
    // A kind outside 0..7 has no bit in the 8-bit mask, so it suppresses output.
    return kind < 0 || kind > 7 || !(OutputKinds & (1u << kind));
}

bool TBaseReport::PageSelected(int32_t page) const {
    if (PageSelection.empty())
        return FirstPage <= page && page <= LastPage;
    std::string token;
    int32_t rangeStart = -1;
    // Closes the pending token: does it select the page?
    auto closeToken = [&]() {
        bool selected = false;
        if (token.empty()) {
            // An empty token after a dash is an open range, so "5-" selects page 9. An empty token
            // without a dash selects nothing.
            selected = rangeStart != -1 && page >= rangeStart;
        } else {
            const std::string word = UpperCaseAscii(token);
            if (word == "E" || word == "EVEN")
                selected = page % 2 == 0;
            else if (word == "O" || word == "ODD")
                selected = page % 2 != 0;
            else if (word == "A" || word == "ALL")
                selected = true;
            else if (word == "R")
                selected = false;
            else {
                const int32_t last = StrToInt(token);
                // Example: for "1-3,5" and page 2, "1-" sets rangeStart to 1, and "3" closes the
                // range as 1 <= 2 <= 3, so the page is selected.
                selected = rangeStart == -1 ? page == last : rangeStart <= page && page <= last;
            }
        }
        rangeStart = -1;
        token.clear();
        return selected;
    };
    for (const char c : PageSelection) {
        if (c == '-') {
            // A dash with nothing before it starts at page 1, so "-3" means 1-3.
            rangeStart = token.empty() ? 1 : StrToInt(token);
            token.clear();
        } else if (c == ',') {
            if (closeToken())
                return true;
        } else {
            token += c;
        }
    }
    return closeToken();
}

void TBaseReport::Execute() {
    try {
        Start();
        // OnPrint takes precedence. The page-by-page loop runs only when OnPrintPage alone is set,
        // with NewPage between pages but not after the last one.
        if (OnPrint || !OnPrintPage) {
            DoPrint();
        } else {
            while (DoPrintPage() && !Aborted)
                NewPage();
        }
    } catch (...) {
        // Finish runs on every path, and the exception is rethrown after it.
        Finish();
        throw;
    }
    Finish();
}

void TBaseReport::NewPage() {
    CheckPrinting();
    ++CurrentPage;
    UpdateStatus();
    // Aborted also skips the page, so pages after AbortJob produce no output.
    SkipPage = !(PageSelected(CurrentPage) && !Aborted);
    SetOriginX(0);
    SetOriginY(0);
    RestartTabs();
    SetMarginBottom(GetMarginBottom());
    SetMarginRight(GetMarginRight());
    ResetArea();
    // The column event fires only for layouts with more than one column.
    if (ColumnCount > 1)
        DoNewColumn();
    Home();
}

void TBaseReport::ResetJobState() {
    SetBrush(clBlack, bsClear, nullptr);
    SetPen(clBlack, psSolid, 1, pmCopy);
    SetOriginX(0);
    SetOriginY(0);
    ResetColumns();
    ClearTabs();
    ResetArea();
    Home();
    TabJustify = 4;
}

void TBaseReport::SelectPrinterIndex(int32_t index) {
    CheckNotPrinting();
    // Indexes below -1 are ignored. Page metrics are recalculated even when there are no printers.
    if (index < -1)
        return;
    if (!NoPrinters())
        Device().SelectPrinterIndex(index);
    RecalcPageMetrics();
}

bool TBaseReport::SelectPrinter(const std::string& name) {
    CheckNotPrinting();
    // Tries SelectPrinter with true first and falls back to false.
    return Device().SelectPrinter(name, true) || Device().SelectPrinter(name, false);
}

void TBaseReport::SetCopies(int32_t copies) {
    CheckNotPrinting();
    if (!NoPrinters() && copies > 0)
        Device().SetCopies(copies);
    // Copies is stored even when the device was left unchanged.
    Copies = copies;
}

void TBaseReport::SetOrientation(uint8_t orientation) {
    // Orientation 2 is stored but never sent to the device.
    if (!NoPrinters() && orientation != 2) {
        Device().SetOrientation(orientation);
        ReadDeviceMetrics();
    }
    Orientation = orientation;
}

void TBaseReport::SetDuplex(int32_t duplex) {
    // Values outside 0..2 are ignored.
    if (duplex >= 0 && duplex <= 2)
        Device().SetDuplex(static_cast<uint8_t>(duplex));
}

void TBaseReport::SetCollate(bool collate) {
    Device().SetCollate(collate);
}

bool TBaseReport::SelectBin(const std::string& name) {
    return Device().SelectBin(name, false);
}

TDevMode* TBaseReport::DevMode() const {
    return NoPrinters() ? nullptr : Device().DevMode();
}

void TBaseReport::SetOutputFileName(const std::string& name) {
    if (NoPrinters())
        return;
    CheckNotPrinting();
    Device().SetOutputFileName(name);
}

std::string TBaseReport::DeviceName() const {
    // In preview, the names come from translated text instead of from the device.
    return OutputKind() == kOutputPreview ? Translate("Preview") : Device().DeviceName();
}

std::string TBaseReport::DriverName() const {
    return OutputKind() == kOutputPreview ? Translate("Preview") : Device().DriverName();
}

std::string TBaseReport::PortName() const {
    return OutputKind() == kOutputPreview ? Translate("Screen") : Device().PortName();
}

void TBaseReport::DispatchTo(TDispatchTarget& object, intptr_t a, intptr_t b) {
    CheckPrinting();
    object.Dispatch(*this, a, b);
}

} // namespace rpt
