#pragma once
// Graphic objects that report files embed: bitmaps and icons (metafiles are
// in metafile/Metafile.h), each loaded from the bytes of its own file format. A graphic that cannot
// be decoded raises EInvalidGraphic; nothing is drawn from it.
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "gdi/Canvas.h"
#include "gdi/Dib.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rpt {

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
    // The size that drawing at a point gives the graphic on a device of the
    // given pixels per inch. A bitmap keeps its pixel size on every device.
    virtual TSize SizeOnDevice(int32_t pixelsPerInchX, int32_t pixelsPerInchY) const;
    // Reads the graphic from the stream's position to its end.
    virtual void LoadFromStream(TStream& stream) = 0;
    // Draws the graphic scaled into the rectangle of the canvas.
    virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;
};

class RasterDeviceContext;

// A bitmap with a canvas of its own. Decodes BMP files of every bit depth,
// RLE-compressed, top-down or bottom-up, with palettes.
class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    int32_t Width() const override { return dib_->Width; }
    int32_t Height() const override { return dib_->Height; }
    void LoadFromStream(TStream& stream) override;
    void Draw(TCanvas& canvas, const TRect& rect) const override;

    // Resizes to width by height pixels (contents white); raises
    // EOutOfResources beyond kMaxBitmapPixels.
    void SetSize(int32_t width, int32_t height);
    // Makes the bitmap width by height white pixels, dropping what was drawn
    // rather than copying it over: for a picture drawn afresh each time, as
    // the preview's pages are. The rows of `later` (a page's sheet) are
    // whitened only as drawing first reaches them, while they are in the
    // cache (see Dib::WhitenLater). Raises as SetSize does.
    void Blank(int32_t width, int32_t height, const TRect& later = {});
    // Gives up what was drawn, for a picture Blank starts afresh: pixels a
    // window still shows stay with it instead of being copied for whatever
    // the canvas does before Blank. Until then the bitmap holds an earlier
    // picture, or none.
    void Discard();
    bool Monochrome() const { return monochrome_; }
    void SetMonochrome(bool value);
    // The resolution the canvas draws at: what its context answers for the
    // device's pixels per inch, and how many pixels the cells of hatches and
    // pen dashes take. A screen's, 96 by 96, until set: a picture drawn for
    // a finer screen takes that screen's real resolution.
    void SetPixelsPerInch(int32_t x, int32_t y);
    // The pixels as a DIB (its own copy for monochrome bitmaps: two colours).
    const Dib& Pixels() const;
    Dib& MutablePixels();
    // The pixels as they are now, for a window to show without copying them:
    // they never change while it holds them. The bitmap draws on from then on
    // on pixels of its own: a copy of these, or a fresh sheet after Blank,
    // which reuses pixels shown before once their holder has let them go.
    std::shared_ptr<const Dib> SharedPixels();
    // The canvas that draws into this bitmap.
    TCanvas& Canvas();
    // Copies another bitmap's pixels and flags.
    void Assign(const TBitmap& other);
    // Called after the bitmap is loaded, resized, assigned or made monochrome.
    std::function<void()> OnChange;

private:
    class BitmapCanvas;
    // The canvas's context over pixels of the bitmap's own, made when the
    // canvas first draws after the pixels were replaced or shared.
    DeviceContext* MakeContext();
    // Pixels held by someone else as well are copied before they change.
    void Unshare();
    // Detaches the canvas from the context over the pixels it had.
    void DropContext();
    // Drops the context over the old pixels and announces the change.
    void Remake();

    // Never null; shared with whoever SharedPixels gave it to.
    std::shared_ptr<Dib> dib_;
    // Pixels shown before, drawn on again by Blank once nobody else holds them.
    std::shared_ptr<Dib> spare_;
    bool monochrome_ = false;
    int32_t pixelsPerInchX_ = 96, pixelsPerInchY_ = 96;
    std::unique_ptr<BitmapCanvas> canvas_;
    std::unique_ptr<RasterDeviceContext> context_;
};

class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// An icon file; the largest image is used, with its transparency.
class TIcon : public TGraphic {
public:
    int32_t Width() const override { return dib_.Width; }
    int32_t Height() const override { return dib_.Height; }
    // An icon's pixels are screen pixels at 96 per inch, so a printed icon is
    // as large on paper as it looks in the preview.
    TSize SizeOnDevice(int32_t pixelsPerInchX, int32_t pixelsPerInchY) const override;
    void LoadFromStream(TStream& stream) override;
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    const Dib& Pixels() const { return dib_; }

private:
    Dib dib_;
};

} // namespace rpt
