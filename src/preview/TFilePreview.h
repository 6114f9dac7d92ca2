#pragma once
// The preview: a reader that keeps a job open on an off-screen bitmap, plays
// one page at a time into it, frames it with margin, shadow, rulers and grid,
// and shows it in a scroll box with zoom and page stepping.
#include "reader/TFilePrinter.h"

#include "gdi/Canvas.h"

#include <functional>
#include <memory>

namespace rpt {

class TBitmap;
class TImage;
class TScrollBox;

enum TRulerType : uint8_t { rtNone, rtHorizCm, rtVertCm, rtBothCm, rtHorizIn, rtVertIn, rtBothIn };
enum TMarginMethod : uint8_t { mmScaled, mmFixed };

class TFilePreview : public TFilePrinter {
public:
    explicit TFilePreview(TComponent* owner);
    ~TFilePreview() override;

    TCanvas& GetCanvas() override;
    void Start() override;
    void Finish() override;
    void Execute() override;
    // Plays page n into the page frame and shows it; nothing unless previewing.
    void PrintPage(int32_t n) override;

    double GetZoomFactor() const { return ZoomFactor; }
    // Below -1.9 fits the page width, from -1.9 up to 0 the whole page;
    // other values are held to 10..200.
    void SetZoomFactor(double value);
    void ZoomIn();
    void ZoomOut();
    double ZoomPageWidthFactor();
    double ZoomPageFactor();
    void PrevPage();
    void NextPage();
    void RedrawPage();

    virtual void DoPageChange();
    virtual void DoZoomChange();

    TScrollBox* ScrollBox() const { return scrollBox_; }
    void SetScrollBox(TScrollBox* value);
    TImage* PageImage() const { return pageImage_; }
    TBitmap* PageBitmap() const { return pageBitmap_.get(); }
    // The sheet in the page bitmap, inside its outline, without shadow and
    // rulers: the page alone, as a thumbnail shows it.
    const TRect& SheetArea() const { return sheetArea_; }
    const TPen& GridPen() const { return gridPen_; }
    void SetGridPen(const TPen& value) { gridPen_.Assign(value); }
    bool Monochrome() const { return monochrome_; }
    void SetMonochrome(bool value);
    int32_t ShadowDepth() const { return shadowDepth_; }
    void SetShadowDepth(int32_t value);
    void SetZoomInc(int32_t value) { ZoomInc = value; }

    int32_t ZoomInc = 10;
    TMarginMethod MarginMethod = mmFixed;
    double MarginPercent = 0;
    TRulerType RulerType = rtNone;
    double GridHoriz = 0;
    double GridVert = 0;
    int32_t PageInc = 1;
    int32_t VScrollWidth = 0;
    int32_t HScrollHeight = 0;
    int32_t BoxBorderWidth = 0;
    int32_t BoxBorderHeight = 0;
    int32_t LeftRulerWidth = 0;
    int32_t TopRulerHeight = 0;

    std::function<void(TFilePreview& sender)> OnPageChange;
    std::function<void(TFilePreview& sender)> OnZoomChange;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The scroll box less shadow and rulers, and the page at 100 %, in the
    // screen's logical pixels.
    struct FitGeometry {
        double Width, Height, PageWidth, PageHeight, MarginPercent;
    };
    // The page bitmap's layout in device pixels: its size, the shadow's
    // depth, the ruler strips' widths and one logical pixel (outlines, ticks).
    struct FrameLayout {
        int32_t Width, Height, Shadow, LeftRuler, TopRuler, Line;
    };
    FitGeometry Fit();
    void MeasureScrollBox();
    void TakeScreenResolution();
    // A length of the frame in logical pixels as device pixels, and back.
    int32_t FramePixels(int32_t logical) const;
    int32_t LogicalPixels(int32_t device) const;
    void DrawFrame(const FrameLayout& frame);
    void DrawRulers(const FrameLayout& frame);
    void DrawGrid(const FrameLayout& frame);
    // An outline `line` pixels wide in `pen` around an interior in `brush`,
    // right and bottom edges exclusive; an interior already in the brush's
    // colour (the blank sheet) is left as it is.
    enum class Interior : uint8_t { Fill, Blank };
    void FrameRectangle(TColor pen, TColor brush, const TRect& rect, int32_t line,
                        Interior interior = Interior::Fill);

    TScrollBox* scrollBox_ = nullptr;
    TImage* pageImage_ = nullptr;
    std::unique_ptr<TBitmap> pageBitmap_;
    TRect sheetArea_;
    TPen gridPen_;
    bool monochrome_ = false;
    int32_t shadowDepth_ = 0;
    // The screen's logical resolution and device pixel ratio, taken by Start:
    // XDPI and YDPI are their products, the frame's fixed sizes and the
    // scroll box's geometry stay logical.
    int32_t logicalPpiX_ = 96;
    int32_t logicalPpiY_ = 96;
    double pixelRatio_ = 1;
};

} // namespace rpt
