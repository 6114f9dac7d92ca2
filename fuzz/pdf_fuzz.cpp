// Prints the bytes as a report on the built-in PDF printer, as `rpt pdf`
// does, its first pages into a scratch file: the printing playback, the
// PDF device's paths and pixel bands, its images and its text all see the
// input. Errors in the system's manner are fine; anything else is not.
#include "SilentUserInterface.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "print/PdfFilePrinterDriver.h"
#include "reader/TFilePrinter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace rpt;

std::string OutputPath() {
    return "/tmp/pdf_fuzz-" + std::to_string(::getpid()) + ".pdf";
}

void Print(TMemoryStream& stream) {
    double width = 0, height = 0;
    {
        // The PDF printer's paper is the report's page, read before the
        // printer is made.
        ReplaceSharedDevice(nullptr);
        TFilePrinter probe(nullptr);
        probe.Stream = &stream;
        probe.SetStreamMode(smUser);
        if (!probe.OpenStream())
            return;
        probe.ReadHeader();
        width = probe.PageWidth;
        height = probe.PageHeight;
    }
    ReplaceSharedDevice(std::make_unique<TQLDevice>(
        PdfFilePrinterDriver::Profile(),
        std::make_unique<PdfFilePrinterDriver>(width, height, OutputPath())));
    stream.SetPosition(0);
    TFilePrinter printer(nullptr);
    printer.Stream = &stream;
    printer.SetStreamMode(smUser);
    printer.PageSelection = "1-2";
    printer.PrintRange(0, 0, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rpt::fuzz::StartQuietly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpt::TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    try {
        Print(stream);
    } catch (const rpt::Exception&) {
    }
    rpt::ReplaceSharedDevice(nullptr);
    std::remove(OutputPath().c_str());
    return 0;
}
