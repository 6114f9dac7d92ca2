/*
 * A transparent child laid over the page image that paints the text selection, the current match
 * and a dashed rubber band. It follows the image's size through an event filter. Its shapes are
 * given in device pixels and scaled down by the screen ratio when painted.
 */
#include "viewer/PageOverlay.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace rpt {

namespace {

// Translucent, so the text stays readable under its mark.
const QColor kMatchFill(255, 150, 0, 110);
const QColor kMatchEdge(230, 110, 0);
const QColor kSelectionFill(51, 140, 255, 80);

} // namespace

PageOverlay::PageOverlay(QWidget* image) : QWidget(image) {
    setObjectName(QStringLiteral("PageOverlay"));
    // Mouse events pass through to the image underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // The overlay starts with the image's size, and the filter keeps it that size after every
    // resize.
    setGeometry(image->rect());
    image->installEventFilter(this);
    show();
}

void PageOverlay::SetMatch(const QPolygonF& match) {
    match_ = match;
    update();
}

void PageOverlay::SetSelection(const QList<QPolygonF>& selection) {
    selection_ = selection;
    update();
}

void PageOverlay::SetBand(const QRectF& band) {
    band_ = band;
    update();
}

void PageOverlay::Clear() {
    match_.clear();
    selection_.clear();
    band_ = QRectF();
    update();
}

bool PageOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void PageOverlay::paintEvent(QPaintEvent*) {
    // With nothing to show, no painter is created at all.
    if (match_.isEmpty() && selection_.isEmpty() && band_.isNull())
        return;
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    // The shapes are in device pixels: at ratio 2, a point at 200 paints at logical 100.
    painter.scale(1 / ratio, 1 / ratio);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSelectionFill);
    QPainterPath selected;
    // Winding fill makes overlapping runs fill once; odd-even fill would leave holes where they
    // overlap.
    selected.setFillRule(Qt::WindingFill);
    for (const QPolygonF& run : selection_)
        selected.addPolygon(run);
    painter.drawPath(selected);
    if (!match_.isEmpty()) {
        painter.setBrush(kMatchFill);
        // A pen width equal to the ratio, drawn after scaling by 1/ratio, gives an edge one
        // logical pixel wide.
        painter.setPen(QPen(kMatchEdge, ratio, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawPolygon(match_);
    }
    if (!band_.isNull()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), ratio, Qt::DashLine));
        painter.drawRect(band_);
    }
}

} // namespace rpt
