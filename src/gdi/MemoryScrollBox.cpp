/*
 * Keeps a scroll box's size, scroll state and its images' bounds and pictures in plain fields, so
 * layout code runs without a display. Client size depends on which bars are shown, and each bar
 * depends on both ranges. Setting a range therefore re-clamps the position against the client
 * extent that results.
 */
#include "gdi/MemoryScrollBox.h"

#include <algorithm>

namespace rpt {

TMemoryImage::TMemoryImage(TComponent* owner, int32_t dpiX, int32_t dpiY, double pixelRatio)
    : TImage(owner), dpiX_(dpiX), dpiY_(dpiY), pixelRatio_(pixelRatio) {}

void TMemoryImage::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void TMemoryImage::SetPicture(std::shared_ptr<const Dib> pixels) {
    picture_ = std::move(pixels);
}

const Dib& TMemoryImage::Picture() const {
    static const Dib none;
    // With no picture set, a reference to one static empty Dib is returned instead.
    return picture_ ? *picture_ : none;
}

TMemoryScrollBox::TMemoryScrollBox(TComponent* owner, int32_t width, int32_t height, int32_t dpiX,
                                   int32_t dpiY, int32_t border, int32_t scrollBar)
    : TScrollBox(owner), width_(width), height_(height), dpiX_(dpiX), dpiY_(dpiY), border_(border),
      scrollBar_(scrollBar) {}

// Each bar is shown when its range exceeds the extent it scrolls; the other
// bar's thickness is taken off first when that one is shown.
bool TMemoryScrollBox::HorzShown() const {
    // For example, with a 200 x 150 box, border 4 and bar 16, a vertical range of 300 exceeds 146,
    // so the width left is 196 - 16 = 180, and a horizontal range of 190 shows that bar too.
    int32_t extent = width_ - border_;
    if (vert_.Range > height_ - border_)
        extent -= scrollBar_;
    return horz_.Range > extent;
}

bool TMemoryScrollBox::VertShown() const {
    int32_t extent = height_ - border_;
    if (horz_.Range > width_ - border_)
        extent -= scrollBar_;
    return vert_.Range > extent;
}

int32_t TMemoryScrollBox::ClientWidth() const {
    return std::max(0, width_ - border_ - (VertShown() ? scrollBar_ : 0));
}

int32_t TMemoryScrollBox::ClientHeight() const {
    return std::max(0, height_ - border_ - (HorzShown() ? scrollBar_ : 0));
}

void TMemoryScrollBox::SetHorzRange(int32_t range) {
    horz_.Range = std::max(0, range);
    SetHorzPosition(horz_.Position);
}

void TMemoryScrollBox::SetVertRange(int32_t range) {
    vert_.Range = std::max(0, range);
    SetVertPosition(vert_.Position);
}

void TMemoryScrollBox::SetHorzPosition(int32_t position) {
    // The position is clamped to between 0 and Range - ClientWidth: a range of 500 with a client
    // width of 180 allows 0 to 320, and a range no wider than the client pins it to 0.
    horz_.Position = std::clamp(position, 0, std::max(0, horz_.Range - ClientWidth()));
}

void TMemoryScrollBox::SetVertPosition(int32_t position) {
    vert_.Position = std::clamp(position, 0, std::max(0, vert_.Range - ClientHeight()));
}

TImage* TMemoryScrollBox::CreateImage(TComponent* owner) {
    // An image made without an owner belongs to the box; it takes the box's resolution and the
    // pixel ratio set at the moment it is made.
    return new TMemoryImage(owner ? owner : this, dpiX_, dpiY_, pixelRatio_);
}

} // namespace rpt
