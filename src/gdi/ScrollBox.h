#pragma once
// The scroll box the preview shows its page in, and the image control inside
// it. The viewer supplies widgets; tools and tests use the detached versions
// (MemoryScrollBox.h), which keep the same geometry without a display.
#include "base/Component.h"
#include "gdi/Color.h"

#include <cstdint>
#include <memory>

namespace rpt {

struct Dib;

// The image control that shows a page bitmap.
class TImage : public TComponent {
public:
    using TComponent::TComponent;
    virtual int32_t Left() const = 0;
    virtual int32_t Top() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // Place and size in the screen's logical pixels.
    virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    // Shows these pixels, which are device pixels, at the image's device
    // pixel ratio: one bitmap pixel per screen pixel. They are kept, not
    // copied (a page at a screen's real resolution is many megabytes); their
    // giver never changes them, and a null picture shows none.
    virtual void SetPicture(std::shared_ptr<const Dib> pixels) = 0;
    // The logical resolution of the screen the image is shown on.
    virtual int32_t PixelsPerInchX() const = 0;
    virtual int32_t PixelsPerInchY() const = 0;
    // Screen pixels per logical pixel: 2 on a screen scaled by 2, 1.5 on one
    // scaled by 1.5. The screen's real resolution is the logical one times this.
    virtual double DevicePixelRatio() const = 0;
};

struct TScrollBarState {
    int32_t Range = 0;
    int32_t Position = 0;
};

class TScrollBox : public TComponent {
public:
    using TComponent::TComponent;
    // Outer size, and the client size left by the border and the scroll bars
    // that the ranges make visible.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;
    virtual TColor Color() const = 0;

    // A scroll bar is shown while its range exceeds the client extent.
    virtual TScrollBarState HorzScrollBar() const = 0;
    virtual TScrollBarState VertScrollBar() const = 0;
    virtual void SetHorzRange(int32_t range) = 0;
    virtual void SetVertRange(int32_t range) = 0;
    // Positions are kept within 0 .. range - client extent.
    virtual void SetHorzPosition(int32_t position) = 0;
    virtual void SetVertPosition(int32_t position) = 0;

    // A new image control inside this box, owned by `owner`.
    virtual TImage* CreateImage(TComponent* owner) = 0;
};

} // namespace rpt
