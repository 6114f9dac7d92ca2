#pragma once
// The texts of the page the preview shows, placed where its pixels are: a
// text extractor of their own plays the report at the preview's resolution
// and zoom (so every font is realised at the same pixel size as on the
// page), from the preview's file and job time. Kept while the report, the
// page and the scale stay the same.
#include "preview/PositionedText.h"
#include "preview/TextRun.h"

#include <QPointF>
#include <QPointer>
#include <QPolygonF>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace rpt {

class PageOverlay;
class TFilePreview;
class TTextExtractor;

class ShownPageTexts {
public:
    explicit ShownPageTexts(TFilePreview& preview);
    ~ShownPageTexts();

    // The extractor of the report shown, at the preview's scale; null when
    // no report is shown or its file cannot be opened (the reader's error
    // box has said so).
    std::shared_ptr<TTextExtractor> Reader();
    // The placed texts of the page shown; empty without a report.
    const std::vector<PositionedText>& Texts();
    // Forgets the report: another one is shown, even under the same name.
    void Reset();

    // A place on the page in inches as pixels of the page bitmap, and back.
    QPointF ToBitmap(PagePoint point) const;
    PagePoint FromBitmap(QPointF point) const;
    // A point of `widget` as pixels of the page bitmap.
    QPointF BitmapPoint(const QWidget& widget, QPointF point) const;
    // A run of the shown page's texts in pixels of the page bitmap; empty
    // for a run the page does not have.
    QPolygonF Outline(const TextRun& run);
    // The marks over the page image, made when first asked for; null
    // without an image.
    PageOverlay* Overlay();
    // The page image the preview shows its page in; null without one.
    QWidget* Image() const;

private:
    double PixelsPerInchX() const;
    double PixelsPerInchY() const;
    double Ratio() const;

    TFilePreview& preview_;
    std::shared_ptr<TTextExtractor> reader_;
    std::string readerFile_;
    int32_t readerDpi_ = 0;
    double readerZoom_ = 0;
    std::vector<PositionedText> texts_;
    const TTextExtractor* textsReader_ = nullptr;
    int32_t textsPage_ = 0;
    QPointer<PageOverlay> overlay_;
};

} // namespace rpt
