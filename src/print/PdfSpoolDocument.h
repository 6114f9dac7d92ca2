#pragma once
// A print job's document being spooled as PDF in memory: one PDF page per
// device page, each in the size and orientation its page was started with,
// fonts embedded as subsets so that text stays selectable.
#include "print/PageGeometry.h"

#include <memory>
#include <string>

class QPainter;

namespace rpt {

class PdfJpegImages;

// What standard a document keeps to beyond plain PDF.
enum class PdfConformance {
    Plain,
    // PDF/A-1b for archives: every font embedded, colours tied to sRGB by
    // an output intent, the title in the document information and in the
    // XMP metadata, nothing transparent.
    ArchivalA1b,
};

class PdfSpoolDocument {
public:
    // The title is text of the system's 8-bit code page, as reports hold it.
    PdfSpoolDocument(const std::string& title, PdfConformance conformance);
    ~PdfSpoolDocument();
    PdfSpoolDocument(const PdfSpoolDocument&) = delete;
    PdfSpoolDocument& operator=(const PdfSpoolDocument&) = delete;

    // Starts the next page and answers the painter on it, in device pixels
    // of the page's resolution from the paper's top-left corner. The
    // painter is the document's and stays valid until Finish.
    QPainter& StartPage(const PageGeometry& page);
    void EndPage();
    bool PageOpen() const { return pageOpen_; }
    int PageCount() const { return pageCount_; }
    // Ends the document and answers its bytes; empty when no page was made.
    std::string Finish();
    // The JPEG photos its pages keep as they came.
    PdfJpegImages& Jpegs();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool pageOpen_ = false;
    int pageCount_ = 0;
};

} // namespace rpt
