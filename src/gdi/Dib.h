#pragma once
// A device-independent bitmap: 32-bit pixels, top row first. Pixels are
// 0xAARRGGBB; alpha matters only where `HasAlpha` is set (icons).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rpt {

struct Dib {
    int32_t Width = 0;
    int32_t Height = 0;
    bool HasAlpha = false;
    std::vector<uint32_t> Pixels;
    // The JPEG file the pixels were decoded from, as it came, while they
    // are exactly its pixels: a device that stores images (PDF) keeps the
    // file instead of the pixels. Whatever changes the pixels drops it.
    std::shared_ptr<const std::string> Jpeg;

    Dib() = default;
    Dib(int32_t width, int32_t height, uint32_t fill = 0xFFFFFFFFu)
        : Width(width), Height(height),
          Pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}
    bool Empty() const { return Width <= 0 || Height <= 0; }

    // A picture drawn afresh starts white. Whitening a large one at once
    // leaves it out of the cache for the drawing that follows, so an area of
    // it (the page's sheet) can be whitened row by row as drawing first
    // reaches each row instead: its pixels count as white but are not, and
    // whatever reads or writes pixels of the area makes them so first.
    // Makes every pixel white, those of [left, right) x [top, bottom) as
    // drawing first reaches their row.
    void WhitenLater(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Whitens the rows still to be whitened that the box [left, right) x
    // [top, bottom) meets, across the whole area.
    void Whiten(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        if (whiteLater_ > 0 && left < laterRight_ && right > laterLeft_ && top < laterBottom_ &&
            bottom > laterTop_)
            WhitenRows(top, bottom);
    }
    void WhitenAll() {
        if (whiteLater_ > 0)
            WhitenRows(laterTop_, laterBottom_);
    }
    uint32_t& At(int32_t x, int32_t y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
    uint32_t At(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }

private:
    void WhitenRows(int32_t top, int32_t bottom);

    // The area whitened later, and which of its rows (from its top) still are.
    int32_t laterLeft_ = 0, laterTop_ = 0, laterRight_ = 0, laterBottom_ = 0;
    std::vector<uint8_t> rowsLater_;
    int32_t whiteLater_ = 0; // how many
};

// Largest bitmap the system allocates, in pixels: anything a report asks for
// beyond this is refused rather than exhausting memory.
constexpr int64_t kMaxBitmapPixels = 16384LL * 16384LL;

} // namespace rpt
