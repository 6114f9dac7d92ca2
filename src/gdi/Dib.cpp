#include "gdi/Dib.h"

#include <algorithm>
#include <cstring>

namespace rpt {

void Dib::WhitenLater(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    rowsLater_.clear();
    whiteLater_ = 0;
    if (Pixels.size() < static_cast<size_t>(Width) * static_cast<size_t>(Height))
        return;
    left = std::clamp(left, 0, Width);
    right = std::clamp(right, left, Width);
    top = std::clamp(top, 0, Height);
    bottom = std::clamp(bottom, top, Height);
    if (right == left)
        top = bottom = 0;
    // White is every byte set.
    auto whiten = [&](int32_t y, int32_t from, int32_t to) {
        if (to > from)
            std::memset(Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width) + from,
                        0xFF, static_cast<size_t>(to - from) * sizeof(uint32_t));
    };
    if (top > 0)
        whiten(0, 0, top * Width);
    for (int32_t y = top; y < bottom; ++y) {
        whiten(y, 0, left);
        whiten(y, right, Width);
    }
    if (bottom < Height)
        whiten(bottom, 0, (Height - bottom) * Width);
    if (bottom == top)
        return;
    laterLeft_ = left;
    laterTop_ = top;
    laterRight_ = right;
    laterBottom_ = bottom;
    rowsLater_.assign(static_cast<size_t>(bottom - top), 1);
    whiteLater_ = bottom - top;
}

void Dib::WhitenRows(int32_t top, int32_t bottom) {
    top = std::max(top, laterTop_);
    bottom = std::min(bottom, laterBottom_);
    const size_t width = static_cast<size_t>(laterRight_ - laterLeft_);
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t& later = rowsLater_[static_cast<size_t>(y - laterTop_)];
        if (!later)
            continue;
        later = 0;
        std::memset(Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width) +
                        laterLeft_,
                    0xFF, width * sizeof(uint32_t));
        if (--whiteLater_ == 0) {
            rowsLater_.clear();
            return;
        }
    }
}

} // namespace rpt
