/*
 * Implements the printer-driver calls over PDF-spooling contexts, each of which carries its device
 * name, its own copy of the settings record and a pointer to its job's sink. CreateIC and CreateDC
 * both go through MakeContext, which refuses unknown devices and sizes the page with PageFor.
 * StartDoc gets a sink from SinkFor and moves it into the context's document, keeping a plain
 * pointer so that StartPage can hand it the first page's settings; EndDoc and AbortDoc clear that
 * pointer before ending. A job runs StartDoc, then StartPage and EndPage pairs, then EndDoc, and
 * StartPage, EndPage and EndDoc fail with -1 when no document is open. Any call given a context
 * this driver did not make answers -1 or false.
 */
#include "print/PdfSpoolingDriver.h"

#include "print/PdfDeviceContext.h"

namespace rpt {

namespace {

// The printer's name and current settings travel with the context.
class SpoolingContext : public PdfDeviceContext {
public:
    // Without a record the settings are a value-initialized TDevMode, so ResetDC, StartPage and
    // FitPaperToPage always have a record to pass on.
    SpoolingContext(Kind kind, const PageGeometry& page, std::string device,
                    const TDevMode* devMode)
        : PdfDeviceContext(kind, page), Device(std::move(device)),
          Settings(devMode ? *devMode : TDevMode{}) {}
    std::string Device;
    TDevMode Settings;
    // The open document's destination, owned by the context's document.
    PrintJobSink* Sink = nullptr;
};

// Null for a context of any other type, which every call below checks before using it.
SpoolingContext* Spooling(DeviceContext& context) {
    return dynamic_cast<SpoolingContext*>(&context);
}

} // namespace

std::unique_ptr<DeviceContext> PdfSpoolingDriver::MakeContext(bool deviceContext,
                                                              const std::string& device,
                                                              const TDevMode* devMode) {
    if (!Knows(device))
        return nullptr;
    // Only a Device context can start a document; StartDoc answers -1 for an Information one.
    return std::make_unique<SpoolingContext>(deviceContext ? PdfDeviceContext::Kind::Device
                                                           : PdfDeviceContext::Kind::Information,
                                             PageFor(device, devMode), device, devMode);
}

std::unique_ptr<DeviceContext> PdfSpoolingDriver::CreateIC(const std::string&,
                                                           const std::string& device,
                                                           const std::string&,
                                                           const TDevMode* devMode) {
    return MakeContext(false, device, devMode);
}

std::unique_ptr<DeviceContext> PdfSpoolingDriver::CreateDC(const std::string&,
                                                           const std::string& device,
                                                           const std::string&,
                                                           const TDevMode* devMode) {
    return MakeContext(true, device, devMode);
}

bool PdfSpoolingDriver::ResetDC(DeviceContext& context, const TDevMode& devMode) {
    SpoolingContext* spooling = Spooling(context);
    if (!spooling)
        return false;
    // The record is kept before the page is recomputed, so a later FitPaperToPage and the first
    // page's handoff to the sink use the new settings.
    spooling->Settings = devMode;
    spooling->SetPage(PageFor(spooling->Device, &devMode));
    return true;
}

void PdfSpoolingDriver::SetAbortProc(DeviceContext& context, std::function<bool(int)> proc) {
    if (SpoolingContext* spooling = Spooling(context))
        spooling->SetAbortProc(std::move(proc));
}

int PdfSpoolingDriver::StartDoc(DeviceContext& context, const TDocInfo& info) {
    SpoolingContext* spooling = Spooling(context);
    if (!spooling || spooling->ContextKind() != PdfDeviceContext::Kind::Device)
        return -1;
    std::unique_ptr<PrintJobSink> sink = SinkFor(spooling->Device, spooling->Settings, info);
    // Taken before the move, since the unique_ptr is empty once its sink belongs to the document.
    PrintJobSink* destination = sink.get();
    spooling->StartDoc(info.DocName, std::move(sink), Conformance());
    spooling->Sink = destination;
    return 1;
}

int PdfSpoolingDriver::StartPage(DeviceContext& context) {
    SpoolingContext* spooling = Spooling(context);
    if (!spooling || !spooling->DocumentOpen())
        return -1;
    // Settings changed on pages skipped before it (a paper bin) are the job's.
    if (spooling->PagesStarted() == 0 && spooling->Sink)
        spooling->Sink->FirstPageSettings(spooling->Settings);
    spooling->StartPage();
    // Counts across all of this driver's contexts and is never reset by EndDoc or AbortDoc.
    ++pagesStarted_;
    return 1;
}

int PdfSpoolingDriver::EndPage(DeviceContext& context) {
    SpoolingContext* spooling = Spooling(context);
    if (!spooling || !spooling->DocumentOpen())
        return -1;
    spooling->EndPage();
    // Between pages the front end gets its turn, as a spooler's abort
    // procedure gives it.
    return spooling->KeepGoing() ? 1 : -1;
}

int PdfSpoolingDriver::EndDoc(DeviceContext& context) {
    SpoolingContext* spooling = Spooling(context);
    if (!spooling || !spooling->DocumentOpen())
        return -1;
    // The sink is the document's, so no pointer to it is left on the context once the document
    // ends.
    spooling->Sink = nullptr;
    spooling->EndDoc();
    return 1;
}

bool PdfSpoolingDriver::FitPaperToPage(DeviceContext& context, double width, double height) {
    SpoolingContext* spooling = Spooling(context);
    // The base TakePaperSize answers false, so a printer that keeps its own paper leaves the page
    // as it was.
    if (!spooling || !TakePaperSize(width, height))
        return false;
    // The page is derived again from the kept settings, so the paper just taken applies to the
    // page started next.
    spooling->SetPage(PageFor(spooling->Device, &spooling->Settings));
    return true;
}

// Unlike EndDoc, this needs no open document.
int PdfSpoolingDriver::AbortDoc(DeviceContext& context) {
    SpoolingContext* spooling = Spooling(context);
    if (!spooling)
        return -1;
    spooling->Sink = nullptr;
    spooling->AbortDoc();
    return 1;
}

} // namespace rpt
