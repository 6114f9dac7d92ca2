#pragma once
// Marks painted over the page image without touching its pixels: the text
// a find matched, the texts a selection took and the rectangle being
// dragged. It lies on the image as a child of it, so it scrolls with it, and
// lets the mouse through to the page.
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>

namespace rpt {

class PageOverlay : public QWidget {
public:
    // Covers `image` (the page image control) for as long as it lives.
    explicit PageOverlay(QWidget* image);

    // Shapes in the page bitmap's pixels, which the image shows at its
    // device pixel ratio.
    void SetMatch(const QPolygonF& match);
    void SetSelection(const QList<QPolygonF>& selection);
    void SetBand(const QRectF& band);
    void Clear();

    const QPolygonF& Match() const { return match_; }
    const QList<QPolygonF>& Selection() const { return selection_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPolygonF match_;
    QList<QPolygonF> selection_;
    QRectF band_;
};

} // namespace rpt
