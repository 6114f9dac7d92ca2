/*
 * Each install makes a driver, hands it with a printer profile to a new TQLDevice that replaces
 * the shared device, and returns the driver.
 */
#include "cli/PrintingSystems.h"

#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "print/CupsPrinterDriver.h"
#include "print/CupsPrinterProfile.h"
#include "print/PdfFilePrinterDriver.h"

namespace rpt::cli {

CupsPrinterDriver& InstallCupsPrinters() {
    auto driver = std::make_unique<CupsPrinterDriver>();
    // The reference is taken before the move empties the pointer; the shared device then owns the
    // driver.
    CupsPrinterDriver& installed = *driver;
    ReplaceSharedDevice(
        std::make_unique<TQLDevice>(std::make_unique<CupsPrinterProfile>(), std::move(driver)));
    return installed;
}

PdfFilePrinterDriver& InstallPdfPrinter(double pageWidth, double pageHeight,
                                        const std::string& outputFile, PdfConformance conformance) {
    auto driver =
        std::make_unique<PdfFilePrinterDriver>(pageWidth, pageHeight, outputFile, conformance);
    PdfFilePrinterDriver& installed = *driver;
    ReplaceSharedDevice(
        std::make_unique<TQLDevice>(PdfFilePrinterDriver::Profile(), std::move(driver)));
    return installed;
}

} // namespace rpt::cli
