#include "gdi/RasterCoverage.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace rpt {

namespace {

// 0xFF in each byte of the word that is not zero, 0 in the others.
uint64_t CoveredBytes(uint64_t word) {
    constexpr uint64_t low = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t high = (((word & low) + low) | word) & ~low;
    return (high >> 7) * 0xFF;
}

// Clears the bytes of a mask row that the other row covers (Keep false) or
// leaves uncovered (Keep true), eight at a time.
template <bool Keep> void ClearBy(uint8_t* row, const uint8_t* other, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word, bytes;
        std::memcpy(&word, other + i, 8);
        const uint64_t cut = Keep ? ~CoveredBytes(word) : CoveredBytes(word);
        if (cut == 0)
            continue;
        std::memcpy(&bytes, row + i, 8);
        bytes &= ~cut;
        std::memcpy(row + i, &bytes, 8);
    }
    for (; i < count; ++i)
        if ((other[i] != 0) != Keep)
            row[i] = 0;
}

// Filling a path on a mask of its own makes a painter and a paint engine
// for it, which cost more than filling a small shape: small paths are filled
// on one mask with a painter kept open on it instead. Boxes wider or taller
// than this are filled on their own mask, so the shared one never holds
// more than a megabyte.
constexpr int kSharedMaskSide = 1024;

class SharedMask {
public:
    // Fills the path into the top-left part of the size given, which is
    // clear, as it would be filled on a mask of that size.
    void Fill(QSize size, const QPainterPath& path, const QTransform& transform) {
        if (image_.width() < size.width() || image_.height() < size.height()) {
            painter_.reset();
            image_ = QImage(std::max(image_.width(), size.width()),
                            std::max(image_.height(), size.height()), QImage::Format_Alpha8);
            image_.fill(0);
            painter_.emplace(&image_);
            painter_->setRenderHint(QPainter::Antialiasing, false);
            painter_->setPen(Qt::NoPen);
            painter_->setBrush(Qt::black);
        }
        // The rasteriser sees the same bounds as on a mask of that size.
        painter_->resetTransform();
        painter_->setClipRect(QRect(QPoint(0, 0), size));
        painter_->setTransform(transform);
        painter_->drawPath(path);
    }
    uint8_t* Row(int y) { return image_.bits() + y * image_.bytesPerLine(); }

private:
    QImage image_;
    std::optional<QPainter> painter_; // ends before the image goes
};

void Fill(QImage& mask, const QPainterPath& path, const QTransform& transform) {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.setTransform(transform);
    painter.drawPath(path);
}

} // namespace

RasterCoverage::RasterCoverage(const QRect& box) : box_(box.isValid() ? box : QRect()) {
    if (!box_.isEmpty()) {
        mask_ = QImage(box_.size(), QImage::Format_Alpha8);
        mask_.fill(0);
    }
    Bind();
}

RasterCoverage::RasterCoverage(const RasterCoverage& other)
    : box_(other.box_), mask_(other.mask_.copy()) {
    Bind();
}

RasterCoverage::RasterCoverage(RasterCoverage&& other) noexcept
    : box_(std::exchange(other.box_, QRect())), mask_(std::move(other.mask_)), bits_(other.bits_),
      stride_(other.stride_) {
    other.bits_ = nullptr;
    other.stride_ = 0;
}

RasterCoverage& RasterCoverage::operator=(const RasterCoverage& other) {
    if (this != &other) {
        box_ = other.box_;
        mask_ = other.mask_.copy();
        Bind();
    }
    return *this;
}

RasterCoverage& RasterCoverage::operator=(RasterCoverage&& other) noexcept {
    if (this != &other) {
        box_ = std::exchange(other.box_, QRect());
        mask_ = std::move(other.mask_);
        bits_ = std::exchange(other.bits_, nullptr);
        stride_ = std::exchange(other.stride_, 0);
    }
    return *this;
}

void RasterCoverage::Bind() {
    if (mask_.isNull()) {
        box_ = QRect();
        bits_ = nullptr;
        stride_ = 0;
        return;
    }
    bits_ = mask_.bits();
    stride_ = mask_.bytesPerLine();
}

void RasterCoverage::Span(int64_t y, int64_t x0, int64_t x1, uint8_t value) {
    if (Empty() || y < box_.top() || y > box_.bottom())
        return;
    int64_t from = std::max<int64_t>(x0, box_.left());
    int64_t to = std::min<int64_t>(x1, box_.right());
    if (from > to)
        return;
    uint8_t* row = bits_ + (static_cast<int>(y) - box_.top()) * stride_;
    std::memset(row + (from - box_.left()), value, static_cast<size_t>(to - from + 1));
}

void RasterCoverage::FillPath(const QPainterPath& path, const QTransform& transform) {
    if (Empty())
        return;
    const QTransform toBox = transform * QTransform::fromTranslate(-box_.left(), -box_.top());
    const QSize size = box_.size();
    if (size.width() > kSharedMaskSide || size.height() > kSharedMaskSide) {
        Fill(mask_, path, toBox);
        return;
    }
    // Filled over what the mask has, then cleared for the next path.
    static thread_local SharedMask shared;
    shared.Fill(size, path, toBox);
    for (int y = 0; y < size.height(); ++y) {
        uint8_t* from = shared.Row(y);
        uint8_t* to = bits_ + y * stride_;
        int x = 0;
        for (uint64_t filled, had; x + 8 <= size.width(); x += 8) {
            std::memcpy(&filled, from + x, 8);
            if (!filled)
                continue;
            std::memcpy(&had, to + x, 8);
            had |= filled;
            std::memcpy(to + x, &had, 8);
        }
        for (; x < size.width(); ++x)
            to[x] |= from[x];
        std::memset(from, 0, static_cast<size_t>(size.width()));
    }
}

void RasterCoverage::Subtract(const RasterCoverage& other) {
    if (Empty() || other.Empty())
        return;
    const QRect common = box_.intersected(other.box_);
    for (int y = common.top(); y <= common.bottom(); ++y)
        ClearBy<false>(bits_ + (y - box_.top()) * stride_ + (common.left() - box_.left()),
                       other.Row(y) + (common.left() - other.box_.left()), common.width());
}

void RasterCoverage::Intersect(const RasterCoverage& other) {
    if (Empty())
        return;
    const QRect common = box_.intersected(other.box_);
    const int width = box_.width();
    for (int y = box_.top(); y <= box_.bottom(); ++y) {
        uint8_t* row = bits_ + (y - box_.top()) * stride_;
        if (common.isEmpty() || y < common.top() || y > common.bottom()) {
            std::memset(row, 0, static_cast<size_t>(width));
            continue;
        }
        // Outside the other's box nothing is kept; inside, what it has.
        const int from = common.left() - box_.left();
        const int to = common.right() - box_.left();
        std::memset(row, 0, static_cast<size_t>(from));
        std::memset(row + to + 1, 0, static_cast<size_t>(width - to - 1));
        ClearBy<true>(row + from, other.Row(y) + (common.left() - other.box_.left()),
                      to - from + 1);
    }
}

} // namespace rpt
