#pragma once
// The built-in PDF printer: one printer, "PDF", whose jobs are written to a
// PDF file chosen when it is made. Its paper is the report's page, with no
// unprintable edges, and each page takes its own size; it works with no
// printer installed.
#include "print/PageGeometry.h"
#include "print/PdfSpoolingDriver.h"
#include "print/PrinterProfile.h"

#include <memory>
#include <string>

namespace rpt {

class PdfFilePrinterDriver : public PdfSpoolingDriver {
public:
    static constexpr const char* kDeviceName = "PDF";
    static constexpr const char* kDriverName = "rptview PDF";
    static constexpr const char* kPortName = "FILE:";
    // The resolution of a job whose pages are of a usual size; a job of
    // pages larger than a bitmap may be at it takes half, or a quarter, so
    // that what is drawn as pixels never needs more memory than the
    // largest bitmap.
    static constexpr int32_t kResolution = 600;

    // The page in inches, as the report gives it: wider than high means
    // landscape paper unless a report asks otherwise.
    PdfFilePrinterDriver(double pageWidth, double pageHeight, std::string outputFile,
                         PdfConformance conformance = PdfConformance::Plain);

    // The profile listing this printer as the only and default one.
    static std::unique_ptr<PrinterProfile> Profile();

    std::unique_ptr<PrinterConnection> OpenPrinter(const std::string& deviceName) override;
    int32_t DeviceCapabilities(const std::string& device, const std::string& port,
                               uint16_t capability, std::span<uint8_t> output,
                               const TDevMode* devMode) override;

protected:
    PageGeometry PageFor(const std::string& device, const TDevMode* devMode) override;
    bool Knows(const std::string& device) override;
    PdfConformance Conformance() const override { return conformance_; }
    bool TakePaperSize(double width, double height) override;
    std::unique_ptr<PrintJobSink> SinkFor(const std::string& device, const TDevMode& settings,
                                          const TDocInfo& info) override;

private:
    void SetPaper(int32_t width, int32_t height);
    // Whether a page of the size (hundredths of a millimetre) is at most
    // as many pixels as a bitmap may have at the job's resolution.
    bool Fits(int32_t width, int32_t height) const;

    PrinterMedia media_;
    // The paper is wider than high as the page lies.
    bool landscape_ = false;
    std::string outputFile_;
    PdfConformance conformance_;
    int32_t resolution_ = kResolution;
};

} // namespace rpt
