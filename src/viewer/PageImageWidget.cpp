/*
 * A widget that shows a page bitmap inside a scroll box. It keeps its place in content coordinates
 * and subtracts the scroll positions when it moves. It shares the Dib's pixels with a QImage
 * instead of copying them.
 */
#include "viewer/PageImageWidget.h"

#include "gdi/Dib.h"

#include <QPainter>

#include <algorithm>

namespace rpt {

PageImageWidget::PageImageWidget(TComponent* owner, QWidget* parent)
    : QWidget(parent), TImage(owner) {
    setObjectName(QStringLiteral("PageImage"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The widget starts at 100 by 100 pixels until SetBounds sizes it.
    QWidget::setGeometry(0, 0, 100, 100);
    show();
}

void PageImageWidget::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    left_ = left;
    top_ = top;
    resize(std::max(0, width), std::max(0, height));
    // New bounds are placed at once with the last known scroll positions.
    PlaceAt(horzPosition_, vertPosition_);
}

void PageImageWidget::PlaceAt(int32_t horzPosition, int32_t vertPosition) {
    horzPosition_ = horzPosition;
    vertPosition_ = vertPosition;
    // With left_ at 10 and a horizontal scroll of 40, the widget moves to x = -30.
    move(left_ - horzPosition, top_ - vertPosition);
}

namespace {

// The picture keeps the pixels it shows for as long as any copy of it lives.
void ReleasePixels(void* pixels) {
    delete static_cast<std::shared_ptr<const Dib>*>(pixels);
}

} // namespace

void PageImageWidget::SetPicture(std::shared_ptr<const Dib> pixels) {
    if (!pixels || pixels->Empty()) {
        picture_ = QImage();
    } else {
        // Every pixel of a page bitmap is opaque, as the format asks.
        const Dib& dib = *pixels;
        picture_ = QImage(reinterpret_cast<const uchar*>(dib.Pixels.data()), dib.Width, dib.Height,
                          static_cast<qsizetype>(dib.Width) * 4, QImage::Format_RGB32,
                          ReleasePixels, new std::shared_ptr<const Dib>(std::move(pixels)));
        // With the screen's ratio set, drawing at (0,0) maps bitmap pixels one to one onto device
        // pixels.
        picture_.setDevicePixelRatio(devicePixelRatioF());
    }
    update();
}

void PageImageWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The widget paints opaque, so it fills the whole rectangle before drawing the image.
    painter.fillRect(rect(), palette().window());
    if (!picture_.isNull())
        painter.drawImage(QPoint(0, 0), picture_);
}

} // namespace rpt
