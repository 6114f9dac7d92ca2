/*
 * Exercises TCanvas, TFont and the font helpers against recording, forwarding and raster device
 * contexts. Canvas tests attach a context with SetHandle, draw, then read back either the recorded
 * call text or a bitmap's pixels. Font tests convert between points and pixel heights at a given
 * resolution and check the cached handle and change notifications.
 */
#include "gdi/Canvas.h"
#include "base/TextCodec.h"
#include "gdi/ForwardingDeviceContext.h"
#include "gdi/Graphics.h"
#include "gdi/RasterDeviceContext.h"
#include "gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rpt {
namespace {

TEST(Canvas, SelectsPenBrushAndFontLazilyBeforeItsOwnCalls) {
    RecordingDeviceContext dc;
    TCanvas canvas;
    canvas.SetHandle(&dc);
    canvas.Pen().SetMode(pmXor);
    canvas.Pen().SetWidth(3);
    canvas.Brush().SetColor(RGB(255, 0, 0));
    // Nothing reaches the context before the first drawing call; then pen and brush are selected
    // together, the xor mode appearing as SetROP2(7) and the solid brush bringing SetBkColor and
    // SetBkMode(2).
    canvas.Rectangle(1, 2, 3, 4);
    // Nothing changed since the Rectangle, so the Ellipse goes out with no selection before it.
    canvas.Ellipse(5, 6, 7, 8);
    canvas.Brush().SetStyle(bsCross);
    // Only the brush changed, so only it is reselected; the cross style comes with #00FFFF and
    // SetBkMode(1) in place of the solid brush's values.
    canvas.Rectangle(1, 2, 3, 4);
    // Refresh drops what was selected, so LineTo reselects pen and brush though neither changed;
    // no font is ever selected because no text is drawn.
    canvas.Refresh();
    canvas.LineTo(9, 9);
    EXPECT_EQ(dc.Text(), "SelectPen(psSolid, 3, #000000)\n"
                         "SetROP2(7)\n"
                         "SelectBrush(bsSolid, #FF0000)\n"
                         "SetBkColor(#FF0000)\n"
                         "SetBkMode(2)\n"
                         "Rectangle(1, 2, 3, 4)\n"
                         "Ellipse(5, 6, 7, 8)\n"
                         "SelectBrush(bsCross, #FF0000)\n"
                         "SetBkColor(#00FFFF)\n"
                         "SetBkMode(1)\n"
                         "Rectangle(1, 2, 3, 4)\n"
                         "SelectPen(psSolid, 3, #000000)\n"
                         "SetROP2(7)\n"
                         "SelectBrush(bsCross, #FF0000)\n"
                         "SetBkColor(#00FFFF)\n"
                         "SetBkMode(1)\n"
                         "LineTo(9, 9)\n");
}

TEST(Canvas, TextCallsSelectTheFontAndItsColour) {
    RecordingDeviceContext dc;
    TCanvas canvas;
    canvas.SetHandle(&dc);
    canvas.Font().SetPixelsPerInch(300);
    canvas.Font().SetSize(10);
    canvas.Font().SetColor(clWindowText);
    canvas.Font().SetStyle(fsBold | fsItalic);
    canvas.Brush().SetStyle(bsClear);
    // Ten points at 300 per inch are 10 * 300 / 72 = 41.7, sent as the height -42, and bold gives
    // weight 700; with a clear brush ExtTextOut gets option 4 only.
    canvas.TextRect(TRect{0, 0, 50, 20}, 3, 4, "ab");
    std::vector<std::string> fonts = dc.Calls("SelectFont");
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0], "SelectFont(-42, 0, 0, 700, 1, 0, 0, 1, 0, \"Arial\")");
    EXPECT_EQ(dc.Calls("SetTextColor"), std::vector<std::string>{"SetTextColor(#000000)"});
    EXPECT_EQ(dc.Calls("ExtTextOut"),
              std::vector<std::string>{"ExtTextOut(3, 4, 4, (0, 0, 50, 20), \"ab\")"});
    canvas.Brush().SetStyle(bsSolid);
    // A solid brush adds the opaque flag 2, making 6, so the text background is filled.
    canvas.TextRect(TRect{0, 0, 50, 20}, 3, 4, "ab");
    EXPECT_EQ(dc.Calls("ExtTextOut").back(), "ExtTextOut(3, 4, 6, (0, 0, 50, 20), \"ab\")");
}

TEST(Canvas, FontMovedToAnotherDeviceKeepsItsSizeInPoints) {
    TFont font; // the screen's ten points
    font.SetPixelsPerInch(600);
    // Ten points at 600 per inch are 10 * 600 / 72 = 83.3, so -83, while the size in points stays
    // 10.
    EXPECT_EQ(font.Height(), -83);
    EXPECT_EQ(font.Size(), 10);
    font.SetSize(7);
    // Seven points at 96 per inch are 7 * 96 / 72 = 9.3, so -9.
    font.SetPixelsPerInch(96);
    EXPECT_EQ(font.Height(), -9);
}

TEST(Canvas, FontSizeAndHeightConvertAtThePixelsPerInch) {
    TFont font;
    font.SetPixelsPerInch(300);
    font.SetSize(10);
    EXPECT_EQ(font.Height(), -42);
    EXPECT_EQ(font.Size(), 10);
    font.SetHeight(-13);
    // 13 * 72 / 300 = 3.12 points, reported as the whole number 3.
    EXPECT_EQ(font.Size(), 3);
    font.SetName("");
    // An empty name falls back to Arial.
    EXPECT_EQ(font.Name(), "Arial");
    int changes = 0;
    font.OnChange = [&changes](TGraphicsObject*) { ++changes; };
    // Both this colour and the height below equal the current values, so neither call reaches the
    // handler.
    font.SetColor(clBlack);
    font.SetHeight(-13);
    EXPECT_EQ(changes, 0) << "setting the same value announces nothing";
    font.SetHeight(-14);
    EXPECT_EQ(changes, 1);
    HFONT first = font.Handle();
    EXPECT_EQ(font.Handle(), first);
    // The handle is reused until a property changes; the underline style then yields a new handle
    // whose description carries the flag.
    font.SetStyle(fsUnderline);
    EXPECT_NE(font.Handle(), first);
    EXPECT_TRUE(font.Handle()->Description().Underline);
}

TEST(Canvas, DrawingWithoutAContextRaises) {
    TCanvas canvas;
    try {
        // With no context attached the canvas raises EInvalidOperation instead of drawing.
        canvas.Rectangle(0, 0, 1, 1);
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Canvas does not allow drawing");
    }
}

TEST(Canvas, BrushCopyPaintsTheKeyColourWithTheBrush) {
    TBitmap target;
    target.SetSize(4, 1);
    TBitmap source;
    source.SetSize(2, 1);
    source.MutablePixels().At(0, 0) = 0xFF000000u;
    source.MutablePixels().At(1, 0) = 0xFF00FF00u;
    target.Canvas().Brush().SetColor(RGB(255, 0, 0));
    // The two source pixels stretch over four target pixels, two each; target pixels whose source
    // matches the key colour clBlack take the brush's red, the others get the source pixel.
    target.Canvas().BrushCopy(TRect{0, 0, 4, 1}, source, TRect{0, 0, 2, 1}, clBlack);
    EXPECT_EQ(target.Pixels().At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(target.Pixels().At(1, 0), 0xFFFF0000u);
    EXPECT_EQ(target.Pixels().At(3, 0), 0xFF00FF00u);
}

TEST(Canvas, CopyRectCopiesFromARasterCanvas) {
    TBitmap from;
    from.SetSize(4, 4);
    from.Canvas().Brush().SetColor(clBlack);
    from.Canvas().FillRect(TRect{2, 2, 4, 4});
    TBitmap to;
    to.SetSize(4, 4);
    // The black 2-by-2 corner of from lands in the top-left of to, while (2, 2) keeps the white a
    // new bitmap starts with.
    to.Canvas().CopyRect(TRect{0, 0, 2, 2}, from.Canvas(), TRect{2, 2, 4, 4});
    EXPECT_EQ(to.Pixels().At(0, 0), 0xFF000000u);
    EXPECT_EQ(to.Pixels().At(1, 1), 0xFF000000u);
    EXPECT_EQ(to.Pixels().At(2, 2), 0xFFFFFFFFu);
}

// A canvas copies from any context that keeps its pixels, whatever the
// context is: one that hands its calls to a bitmap's context lends the
// bitmap's pixels; one that keeps none (a recording) lends nothing.
TEST(Canvas, CopyRectCopiesFromWhateverContextKeepsItsPixels) {
    Dib pixels(4, 4);
    RasterDeviceContext raster(pixels, 96, 96);
    raster.FillRect(TRect{2, 2, 4, 4}, LogBrush{bsSolid, clBlack});
    // HandedOn only names the raster context as the target that ForwardingDeviceContext hands
    // calls to.
    class HandedOn : public ForwardingDeviceContext {
    public:
        explicit HandedOn(DeviceContext& to) : to_(to) {}

    protected:
        DeviceContext& To() override { return to_; }
        const DeviceContext& To() const override { return to_; }

    private:
        DeviceContext& to_;
    };
    HandedOn handedOn(raster);
    RecordingDeviceContext recording;
    for (DeviceContext* source :
         {static_cast<DeviceContext*>(&handedOn), static_cast<DeviceContext*>(&recording)}) {
        TCanvas from;
        from.SetHandle(source);
        TBitmap to;
        to.SetSize(4, 4);
        to.Canvas().CopyRect(TRect{0, 0, 2, 2}, from, TRect{2, 2, 4, 4});
        // Through HandedOn the raster's black square arrives; the recording holds no pixels, so
        // the target keeps its white.
        const uint32_t copied = source == &recording ? 0xFFFFFFFFu : 0xFF000000u;
        EXPECT_EQ(to.Pixels().At(0, 0), copied);
        EXPECT_EQ(to.Pixels().At(1, 1), copied);
        EXPECT_EQ(to.Pixels().At(2, 2), 0xFFFFFFFFu);
        from.SetHandle(nullptr);
    }
}

// The stated metrics are those of Times New Roman and Arial, which their
// metric-compatible substitutes Liberation Serif and Liberation Sans share:
// either the real face or its substitute must be what the face resolves to.
TEST(Font, MetricsAreThoseOfTheSubstitutedFace) {
    LogFont character;
    character.Height = -42;
    character.FaceName = "Times New Roman";
    // A height of -42 is the character height, so ascent 37 plus descent 9 make a 46-pixel cell.
    HFONT serif = Font::Create(character);
    EXPECT_TRUE(serif->ActualFamily() == "Liberation Serif" ||
                serif->ActualFamily() == "Times New Roman")
        << serif->ActualFamily();
    EXPECT_EQ(serif->Metrics().tmAscent, 37);
    EXPECT_EQ(serif->Metrics().tmDescent, 9);
    LogFont cell;
    cell.Height = 47;
    cell.FaceName = "Arial";
    HFONT arial = Font::Create(cell);
    EXPECT_EQ(arial->Metrics().tmHeight, 47) << "a positive height is the cell height";
    EXPECT_EQ(arial->Metrics().tmInternalLeading, 5);
    LogFont longName;
    longName.FaceName = std::string(40, 'x');
    // Face names longer than 31 characters are cut to 31.
    EXPECT_EQ(Font::Create(longName)->Description().FaceName.size(), 31u);
}

TEST(Font, EnumFontCharsetsListsTheInstalledSetsOfAFace) {
    // Arial must list at least the Western, Cyrillic and Greek sets, while an unknown or empty
    // face lists none.
    std::vector<uint8_t> arial = EnumFontCharsets("Arial");
    EXPECT_NE(std::find(arial.begin(), arial.end(), ANSI_CHARSET), arial.end());
    EXPECT_NE(std::find(arial.begin(), arial.end(), RUSSIAN_CHARSET), arial.end());
    EXPECT_NE(std::find(arial.begin(), arial.end(), GREEK_CHARSET), arial.end());
    EXPECT_TRUE(EnumFontCharsets("No Such Face At All").empty());
    EXPECT_TRUE(EnumFontCharsets("").empty());
}

} // namespace
} // namespace rpt

namespace rpt {
namespace {

// A graphic drawn at the edge of the coordinate range ends at that edge.
TEST(Canvas, DrawAtTheEdgeOfTheCoordinateRangeSaturates) {
    RecordingDeviceContext dc;
    TCanvas canvas;
    canvas.SetHandle(&dc);
    TBitmap bitmap;
    bitmap.SetSize(10, 4);
    // The 10 by 4 bitmap would end past INT32_MAX on both axes; its right and bottom edges are
    // clamped to INT32_MAX instead of wrapping.
    canvas.Draw(INT32_MAX - 3, INT32_MAX - 1, bitmap);
    const std::string text = dc.Text();
    EXPECT_NE(text.find("StretchDIBits(2147483644, 2147483646, 2147483647, 2147483647"),
              std::string::npos)
        << text;
}

} // namespace
} // namespace rpt
