/*
 * Keeps a text extractor and the placed texts of the current page for the preview's find and
 * select tools. Reader rebuilds the extractor when the file, the resolution or the zoom changes.
 * Texts replays the page when the extractor or the page changes. The conversion methods map
 * between inches on the page, bitmap pixels and widget points, using the preview's resolution,
 * zoom and ruler offsets and the image's device pixel ratio. Overlay makes the marks widget on the
 * current page image and makes it again when the image changes.
 */
#include "viewer/ShownPageTexts.h"

#include "base/UserInterface.h"
#include "gdi/ScrollBox.h"
#include "preview/TFilePreview.h"
#include "preview/TTextExtractor.h"
#include "preview/TextSelection.h"
#include "viewer/PageOverlay.h"

#include <QWidget>

namespace rpt {

ShownPageTexts::ShownPageTexts(TFilePreview& preview) : preview_(preview) {}

ShownPageTexts::~ShownPageTexts() = default;

// Clears the texts along with the extractor, since they belong to it.
void ShownPageTexts::Reset() {
    reader_.reset();
    readerFile_.clear();
    texts_.clear();
    textsReader_ = nullptr;
    textsPage_ = 0;
}

std::shared_ptr<TTextExtractor> ShownPageTexts::Reader() {
    if (!preview_.Printing)
        return nullptr;
    // A reader is reused only while all three keys match; a change of any of them plays the report
    // again.
    if (reader_ && readerFile_ == preview_.GetFileName() && readerDpi_ == preview_.XDPI &&
        readerZoom_ == preview_.ZoomFactor)
        return reader_;
    // Reset runs before Open, so after a failed open nothing is cached, and the next call tries
    // again.
    Reset();
    auto reader = std::make_shared<TTextExtractor>(nullptr, preview_.XDPI);
    reader->ZoomFactor = preview_.ZoomFactor;
    reader->SetFileName(preview_.GetFileName());
    reader->SetStreamMode(smFile);
    if (!reader->Open())
        return nullptr;
    // Date and time macros expand as on the page shown.
    reader->JobDateTime = preview_.JobDateTime;
    reader_ = std::move(reader);
    readerFile_ = preview_.GetFileName();
    readerDpi_ = preview_.XDPI;
    readerZoom_ = preview_.ZoomFactor;
    return reader_;
}

const std::vector<PositionedText>& ShownPageTexts::Texts() {
    const std::shared_ptr<TTextExtractor> reader = Reader();
    if (!reader) {
        texts_.clear();
        textsReader_ = nullptr;
        return texts_;
    }
    // The extractor's address identifies which extractor the texts came from, so texts from a
    // replaced extractor are never returned.
    if (textsReader_ != reader.get() || textsPage_ != preview_.CurrentPage) {
        // A far page at a new zoom plays the pages before it first.
        BusyCursor busy;
        // The cache is emptied before the replay, so an exception thrown from it leaves an empty
        // cache that the next call fills again.
        texts_.clear();
        textsReader_ = nullptr;
        reader->SetPlacing(true);
        reader->PageText(preview_.CurrentPage);
        texts_ = reader->PlacedTexts();
        textsReader_ = reader.get();
        textsPage_ = preview_.CurrentPage;
    }
    return texts_;
}

// Pixels per inch of the bitmap: 96 DPI at a zoom of 150 gives 144.
double ShownPageTexts::PixelsPerInchX() const {
    return preview_.XDPI * preview_.ZoomFactor / 100;
}
double ShownPageTexts::PixelsPerInchY() const {
    return preview_.YDPI * preview_.ZoomFactor / 100;
}

// With no image, or a ratio that is not positive, the ratio is taken as 1.
double ShownPageTexts::Ratio() const {
    const TImage* image = preview_.PageImage();
    const double ratio = image ? image->DevicePixelRatio() : 1;
    return ratio > 0 ? ratio : 1;
}

// The sheet starts after the ruler strips, which the preview keeps as the
// device offsets of the page it played.
QPointF ShownPageTexts::ToBitmap(PagePoint point) const {
    return {point.X * PixelsPerInchX() + preview_.DevOffsetX,
            point.Y * PixelsPerInchY() + preview_.DevOffsetY};
}

// A zero scale gives 0 rather than dividing by zero. For example, at 144 pixels per inch and an
// offset of 20, bitmap x 164 is 1 inch.
PagePoint ShownPageTexts::FromBitmap(QPointF point) const {
    const double x = PixelsPerInchX(), y = PixelsPerInchY();
    return {x > 0 ? (point.x() - preview_.DevOffsetX) / x : 0,
            y > 0 ? (point.y() - preview_.DevOffsetY) / y : 0};
}

QWidget* ShownPageTexts::Image() const {
    return dynamic_cast<QWidget*>(preview_.PageImage());
}

// The point is first mapped into the image's logical coordinates, then scaled to bitmap pixels: at
// a ratio of 2, image point (10, 5) becomes (20, 10).
QPointF ShownPageTexts::BitmapPoint(const QWidget& widget, QPointF point) const {
    QWidget* image = Image();
    if (!image)
        return {};
    return image->mapFrom(&widget, point) * Ratio();
}

QPolygonF ShownPageTexts::Outline(const TextRun& run) {
    const std::vector<PositionedText>& texts = Texts();
    // A run whose text index, end or order does not fit the current page gives an empty outline
    // instead of reading out of range.
    if (run.Text >= texts.size() || run.End > texts[run.Text].CharacterStarts.size() ||
        run.First >= run.End)
        return {};
    QPolygonF outline;
    for (const PagePoint& corner : RunOutline(texts[run.Text], run.First, run.End))
        outline << ToBitmap(corner);
    return outline;
}

PageOverlay* ShownPageTexts::Overlay() {
    QWidget* image = Image();
    if (!image)
        return nullptr;
    // The QPointer goes null once the overlay is destroyed, so a new overlay is made then, and
    // also when the page image has been replaced.
    if (!overlay_ || overlay_->parentWidget() != image)
        overlay_ = new PageOverlay(image);
    return overlay_;
}

} // namespace rpt
