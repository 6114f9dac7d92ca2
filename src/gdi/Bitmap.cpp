#include "gdi/BmpDecoder.h"
#include "gdi/Graphics.h"
#include "gdi/RasterDeviceContext.h"

#include <algorithm>
#include <cstring>

namespace rpt {

namespace {

std::vector<uint8_t> ReadRest(TStream& stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Remaining()));
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

} // namespace

TSize TGraphic::SizeOnDevice(int32_t, int32_t) const {
    return {Width(), Height()};
}

// The bitmap's canvas asks it for a context whenever it has none: after the
// pixels were replaced or shared, the next drawing finds pixels of its own.
class TBitmap::BitmapCanvas : public TCanvas {
public:
    explicit BitmapCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

protected:
    DeviceContext* CreateHandle() override { return bitmap_.MakeContext(); }

private:
    TBitmap& bitmap_;
};

TBitmap::TBitmap() : dib_(std::make_shared<Dib>()) {}
TBitmap::~TBitmap() = default;

void TBitmap::LoadFromStream(TStream& stream) {
    std::vector<uint8_t> bytes = ReadRest(stream);
    DecodedBitmap decoded = DecodeBmpFile(bytes);
    dib_ = std::make_shared<Dib>(std::move(decoded.Pixels));
    dib_->HasAlpha = false;
    monochrome_ = decoded.Monochrome;
    Remake();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const {
    if (Empty())
        return;
    dib_->WhitenAll();
    canvas.Handle().StretchDIBits(rect, TRect{0, 0, dib_->Width, dib_->Height}, *dib_,
                                  canvas.CopyMode);
}

namespace {

void CheckSize(int32_t width, int32_t height) {
    if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > kMaxBitmapPixels)
        throw EOutOfResources("Out of system resources");
}

} // namespace

void TBitmap::SetSize(int32_t width, int32_t height) {
    CheckSize(width, height);
    if (width == dib_->Width && height == dib_->Height)
        return;
    dib_->WhitenAll();
    // What was drawn stays where it was; new pixels are white.
    auto resized = std::make_shared<Dib>(width, height);
    // A size of zero in either direction (a sheet that rounds to nothing)
    // keeps no pixels and holds none.
    const int32_t keepWidth = std::min(width, dib_->Width),
                  keepHeight = std::min(height, dib_->Height);
    if (keepWidth > 0)
        for (int32_t y = 0; y < keepHeight; ++y)
            std::copy_n(dib_->Pixels.data() + static_cast<size_t>(y) * dib_->Width, keepWidth,
                        resized->Pixels.data() + static_cast<size_t>(y) * width);
    dib_ = std::move(resized);
    Remake();
}

void TBitmap::Blank(int32_t width, int32_t height, const TRect& later) {
    CheckSize(width, height);
    Discard();
    DropContext();
    if (dib_->Width != width || dib_->Height != height) {
        // The memory of a picture drawn before is drawn on again (a zoom step
        // back), unless it is far more than this picture needs.
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        std::vector<uint32_t>& pixels = dib_->Pixels;
        if (count > pixels.capacity() || count < pixels.capacity() / 4)
            pixels = std::vector<uint32_t>(count, 0xFFFFFFFFu);
        else
            pixels.resize(count);
        dib_->Width = width;
        dib_->Height = height;
    }
    dib_->WhitenLater(later.Left, later.Top, later.Right, later.Bottom);
    dib_->HasAlpha = false;
    dib_->Jpeg.reset();
    if (OnChange)
        OnChange();
}

void TBitmap::Discard() {
    if (dib_.use_count() == 1)
        return;
    // Pixels a window still shows are left to it; the ones shown before
    // these are drawn on again once it has let them go.
    DropContext();
    std::swap(dib_, spare_);
    if (!dib_ || dib_.use_count() > 1)
        dib_ = std::make_shared<Dib>();
}

void TBitmap::SetMonochrome(bool value) {
    if (value == monochrome_)
        return;
    monochrome_ = value;
    Unshare();
    Remake();
}

void TBitmap::SetPixelsPerInch(int32_t x, int32_t y) {
    if (x == pixelsPerInchX_ && y == pixelsPerInchY_)
        return;
    pixelsPerInchX_ = x;
    pixelsPerInchY_ = y;
    // The next drawing makes a context at the new resolution.
    DropContext();
}

const Dib& TBitmap::Pixels() const {
    dib_->WhitenAll();
    return *dib_;
}

Dib& TBitmap::MutablePixels() {
    Unshare();
    dib_->WhitenAll();
    return *dib_;
}

std::shared_ptr<const Dib> TBitmap::SharedPixels() {
    DropContext();
    dib_->WhitenAll();
    return dib_;
}

TCanvas& TBitmap::Canvas() {
    // What is drawn on the canvas changes the pixels a JPEG file gave.
    if (dib_->Jpeg) {
        Unshare();
        dib_->Jpeg.reset();
    }
    if (!canvas_)
        canvas_ = std::make_unique<BitmapCanvas>(*this);
    return *canvas_;
}

DeviceContext* TBitmap::MakeContext() {
    Unshare();
    dib_->Jpeg.reset();
    context_ = std::make_unique<RasterDeviceContext>(*dib_, pixelsPerInchX_, pixelsPerInchY_);
    context_->SetMonochrome(monochrome_);
    return context_.get();
}

void TBitmap::Unshare() {
    if (dib_.use_count() > 1) {
        DropContext();
        dib_ = std::make_shared<Dib>(*dib_);
    }
}

void TBitmap::DropContext() {
    if (canvas_)
        canvas_->SetHandle(nullptr);
    context_.reset();
}

void TBitmap::Assign(const TBitmap& other) {
    if (&other == this)
        return;
    other.dib_->WhitenAll();
    dib_ = std::make_shared<Dib>(*other.dib_);
    monochrome_ = other.monochrome_;
    Remake();
}

void TBitmap::Remake() {
    // The context paints on the pixel buffer, which a new size replaces.
    DropContext();
    if (monochrome_) {
        dib_->Jpeg.reset();
        RasterDeviceContext reducer(*dib_, 96, 96);
        reducer.ReduceToMonochrome();
    }
    if (OnChange)
        OnChange();
}

} // namespace rpt
