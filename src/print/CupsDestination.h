#pragma once
// One CUPS destination (a queue, or a queue's instance "name/instance") with
// the capabilities the printer reports, looked up once when found.
#include "print/DevMode.h"
#include "print/MediaChoice.h"
#include "print/PageGeometry.h"

#include <cups/cups.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rpt {

class CupsDestination {
public:
    // Null when the scheduler does not know the destination (any more).
    static std::unique_ptr<CupsDestination> Find(const std::string& name);
    ~CupsDestination();
    CupsDestination(const CupsDestination&) = delete;
    CupsDestination& operator=(const CupsDestination&) = delete;

    // "name" or "name/instance".
    std::string Name() const;
    cups_dest_t* Dest() const { return dest_; }
    // Null when the printer's capabilities could not be read.
    cups_dinfo_t* Info() const { return info_; }

    // The option's value among the destination's own, if set.
    std::optional<std::string> Option(const char* name) const;
    // The supported values of a keyword attribute (media-source, sides, ...).
    std::vector<std::string> Supported(const char* option) const;
    bool IsSupported(const char* option, const char* value) const;
    // The printer's default value of a keyword option.
    std::optional<std::string> DefaultKeyword(const char* option) const;
    std::optional<int> DefaultInteger(const char* option) const;
    // Upper bound of copies-supported; 1 when the printer gives none.
    int MaxCopies() const;
    // printer-resolution-default in dots per inch (600 when not reported).
    int Resolution() const;
    // The default medium, and the medium of a given size or name with the
    // printer's margins for it; without an answer from the printer, the
    // size with no margins.
    PrinterMedia DefaultMedia() const;
    PrinterMedia MediaOfSize(int32_t width, int32_t length) const;
    // The media the printer lists, each with its margins.
    std::vector<PrinterMedia> Media() const;
    // The paper a settings record asks for (its paper size code, else its
    // paper width and length, else the printer's default) as the printer
    // can give it: the same paper, a larger one, or its default with the
    // page scaled to fit.
    MediaChoice MediaChoiceFor(const TDevMode& settings) const;
    // The paper a page is laid out on: the chosen medium, or the paper asked
    // for (with the default medium's margins) when the page is scaled onto
    // the default.
    PrinterMedia MediaFor(const TDevMode& settings) const;
    // Portrait size asked for by the record, in hundredths of a millimetre.
    std::pair<int32_t, int32_t> RequestedPaper(const TDevMode& settings) const;

    // A queue without a driver passes the job's bytes to the printer
    // unchanged: it cannot print a PDF document.
    bool IsRaw() const;
    // The printer prints in black only (print-color-mode-supported).
    bool MonochromeOnly() const;

    // The paper sources (media-source), each with its bin number: the
    // platform's numbers for the sources it names, 256 upwards for others.
    std::vector<std::pair<std::string, uint16_t>> Bins() const;
    std::optional<std::string> SourceOfBin(uint16_t bin) const;

    // The printer's defaults as a settings record, with the fields the
    // printer supports marked in dmFields.
    TDevMode DefaultSettings() const;
    bool SupportsDuplex() const;
    bool SupportsCollate() const;

private:
    CupsDestination(cups_dest_t* dest, cups_dinfo_t* info) : dest_(dest), info_(info) {}
    cups_dest_t* dest_;
    cups_dinfo_t* info_;
};

// The URI with any user name and password taken out of its authority, so
// that it can be shown ("ipp://user:secret@host/q" gives "ipp://host/q").
std::string UriWithoutCredentials(const std::string& uri);

} // namespace rpt
