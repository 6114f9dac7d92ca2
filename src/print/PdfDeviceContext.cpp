/*
 * Runs one PDF print job on top of a raster drawing context. StartDoc opens the sink and a spool
 * document; StartPage closes any open page and attaches a fresh vector surface to the new page's
 * painter; EndPage detaches it; EndDoc finishes the document and hands its bytes to the sink.
 * Drawing calls go to drawing_, which draws on the current surface, or on nothing between pages.
 * Metrics come from the geometry held at the moment, and SetPage takes effect only at the next
 * StartPage. StartPage and EndDoc do nothing when no document is open.
 */
#include "print/PdfDeviceContext.h"

#include "gdi/VectorPageSurface.h"

#include <QPainter>

namespace rpt {

PdfDeviceContext::PdfDeviceContext(Kind kind, const PageGeometry& page)
    : kind_(kind), page_(page), drawing_(nullptr, page.Dpi, page.Dpi) {}

PdfDeviceContext::~PdfDeviceContext() {
    // Detaching here leaves drawing_ without a pointer to the surface while the members are
    // destroyed.
    AttachPage(nullptr, {});
}

void PdfDeviceContext::AttachPage(QPainter* painter, const TRect& printable) {
    // drawing_ lets go of the surface before it is freed, so it never refers to a destroyed
    // surface.
    drawing_.DrawOn(nullptr);
    surface_.reset();
    // Hatches and patterns start at the paper's corner, as on the preview's
    // sheet, whatever edges the printer cannot print.
    drawing_.SetBrushOrigin(-printable.Left, -printable.Top);
    if (!painter)
        return;
    surface_ = std::make_unique<VectorPageSurface>(
        *painter,
        QRect(printable.Left, printable.Top, printable.Right - printable.Left,
              printable.Bottom - printable.Top),
        conformance_ != PdfConformance::ArchivalA1b, document_ ? &document_->Jpegs() : nullptr);
    drawing_.DrawOn(surface_.get());
}

bool PdfDeviceContext::KeepGoing() {
    // Without an abort procedure, the job always continues; the procedure is asked with argument
    // 0.
    return !abortProc_ || abortProc_(0);
}

void PdfDeviceContext::StartDoc(const std::string& title, std::unique_ptr<PrintJobSink> sink,
                                PdfConformance conformance) {
    // Any earlier job is discarded without being delivered.
    AbortDoc();
    // The sink is opened before it is kept. If Open throws, the new job holds nothing, and the
    // earlier one is already gone.
    sink->Open(title);
    sink_ = std::move(sink);
    document_ = std::make_unique<PdfSpoolDocument>(title, conformance);
    conformance_ = conformance;
    pagesStarted_ = 0;
}

void PdfDeviceContext::StartPage() {
    if (!document_)
        return;
    // Because StartPage closes the previous page, callers may omit EndPage between pages.
    EndPage();
    QPainter& painter = document_->StartPage(page_);
    ++pagesStarted_;
    // Device pixel (0, 0) is the corner of the printable area, as on paper.
    AttachPage(&painter, TRect{page_.OffsetX, page_.OffsetY, page_.OffsetX + page_.PrintableWidth,
                               page_.OffsetY + page_.PrintableHeight});
}

void PdfDeviceContext::EndPage() {
    AttachPage(nullptr, {});
    // With no page open, EndPage only detaches the surface.
    if (document_ && document_->PageOpen())
        document_->EndPage();
}

void PdfDeviceContext::EndDoc() {
    if (!document_)
        return;
    EndPage();
    // Both are released before delivery so that a refusal leaves no job open.
    const std::unique_ptr<PdfSpoolDocument> document = std::move(document_);
    const std::unique_ptr<PrintJobSink> sink = std::move(sink_);
    const std::string bytes = document->Finish();
    if (!bytes.empty())
        sink->Deliver(bytes, [this] { return KeepGoing(); });
}

void PdfDeviceContext::AbortDoc() {
    AttachPage(nullptr, {});
    document_.reset();
    sink_.reset();
}

int PdfDeviceContext::GetDeviceCaps(int index) const {
    switch (index) {
    case TECHNOLOGY:
        return DT_RASPRINTER;
    case HORZSIZE:
        // This converts pixels to millimetres as pixels × 25.4 / dpi with integer division: 4800
        // pixels at 600 dpi gives 203.
        return page_.PrintableWidth * 254 / (page_.Dpi * 10);
    case VERTSIZE:
        return page_.PrintableHeight * 254 / (page_.Dpi * 10);
    case HORZRES:
        return page_.PrintableWidth;
    case VERTRES:
        return page_.PrintableHeight;
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // The answer is 2 for a black-only printer, and -1 otherwise.
        return page_.Monochrome ? 2 : -1;
    // Vector pages: no flood fill and no exact binary raster modes.
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return page_.Dpi;
    case PHYSICALWIDTH:
        return page_.PhysicalWidth;
    case PHYSICALHEIGHT:
        return page_.PhysicalHeight;
    case PHYSICALOFFSETX:
        return page_.OffsetX;
    case PHYSICALOFFSETY:
        return page_.OffsetY;
    default:
        // Any index not listed answers 0.
        return 0;
    }
}

int PdfDeviceContext::Escape(int code, std::string_view data) {
    // Only a device context counts passthrough data; an information context ignores it. Either
    // way, the call returns 0.
    if (code == PASSTHROUGH && kind_ == Kind::Device) {
        ++passthroughBlocks_;
        passthroughBytes_ += static_cast<long long>(data.size());
    }
    return 0;
}

} // namespace rpt
