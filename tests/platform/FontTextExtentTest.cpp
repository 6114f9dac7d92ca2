#include "base/Rounding.h"
#include "base/TextCodec.h"
#include "gdi/Font.h"
#include "gdi/FontImpl.h"
#include "gdi/RasterDeviceContext.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace rpt {
namespace {

// Text widths lay out every line: however they are computed, they must be
// what the font draws, the decoded string measured as a whole.
TEST(FontTextExtent, EqualsTheWidthOfTheWholeDecodedString) {
    std::mt19937 random(20261211);
    struct Case {
        const char* Face;
        uint8_t CharSet;
    };
    const Case cases[] = {
        {"Arial", ANSI_CHARSET},       {"Times New Roman", ANSI_CHARSET},
        {"Courier New", ANSI_CHARSET}, {"Arial", EASTEUROPE_CHARSET},
        {"Arial", RUSSIAN_CHARSET},    {"Times New Roman", GREEK_CHARSET},
        {"Arial", TURKISH_CHARSET},    {"Arial", BALTIC_CHARSET},
        {"Arial", ARABIC_CHARSET},     {"Arial", HEBREW_CHARSET},
        {"Arial", THAI_CHARSET},       {"Arial", VIETNAMESE_CHARSET},
    };
    for (const Case& c : cases)
        for (int32_t height : {-9, -13, -42, -83, 20})
            for (int32_t width : {0, 7}) {
                LogFont description;
                description.FaceName = c.Face;
                description.CharSet = c.CharSet;
                description.Height = height;
                description.Width = width;
                description.Weight = height == -42 ? FW_BOLD : FW_NORMAL;
                description.Italic = height == -13;
                const std::shared_ptr<const Font> font = Font::Create(description);
                for (int sample = 0; sample < 20; ++sample) {
                    std::string bytes;
                    const int length = 1 + static_cast<int>(random() % 60);
                    for (int i = 0; i < length; ++i)
                        bytes.push_back(static_cast<char>(sample % 4 == 0 ? 0x20 + random() % 0x5F
                                                                          : 1 + random() % 255));
                    SCOPED_TRACE(std::string(c.Face) + " charset " + std::to_string(c.CharSet) +
                                 " height " + std::to_string(height));
                    const Font::Impl& qt = font->impl();
                    EXPECT_EQ(font->TextExtent(bytes).cx, Round(qt.ExactWidth(qt.Decode(bytes))))
                        << QString::fromStdString(DecodeToUtf8(bytes, c.CharSet)).toStdString();
                }
            }
}

// A line of text is as wide on a 96-dpi screen as on paper: the glyphs take
// their design advances at the font's exact size, however the height rounds
// to whole pixels on each device, so the widths differ only by each device's
// rounding.
TEST(FontTextExtent, ALineIsAsWideOnTheScreenAsOnPaper) {
    // \xE7 ends its literal: a hex escape goes on through the "ad" after it.
    const std::string line = "fim do per\xEDodo escolar. A ger\xEAncia recomenda manter os "
                             "estoques de cal\xE7"
                             "ados.";
    for (const char* face : {"Arial", "Times New Roman", "Courier New"})
        for (double points : {7.0, 8.0, 10.0, 11.0, 12.0, 14.0}) {
            auto at = [&](int dpi) {
                LogFont description;
                description.FaceName = face;
                description.ExactHeight = -points * dpi / 72;
                description.Height = Round(description.ExactHeight);
                return Font::Create(description);
            };
            const HFONT screen = at(96);
            EXPECT_NEAR(screen->ExactTextWidth(line), screen->TextExtent(line).cx, 0.5);
            for (int dpi : {300, 600}) {
                SCOPED_TRACE(std::string(face) + " " + std::to_string(points) + " pt at " +
                             std::to_string(dpi) + " dpi");
                const HFONT paper = at(dpi);
                const double back = 96.0 / dpi;
                EXPECT_NEAR(paper->ExactTextWidth(line) * back, screen->ExactTextWidth(line), 0.01);
                EXPECT_NEAR(paper->TextExtent(line).cx * back, screen->TextExtent(line).cx,
                            0.5 + 0.5 * back);
            }
        }
}

// The width measured is the width drawn: a text's ink ends where its extent
// says, and a text written at the end of another continues it without a gap.
TEST(FontTextExtent, TheInkEndsWhereTheExtentSays) {
    for (double points : {8.0, 11.0, 14.0}) {
        SCOPED_TRACE(std::to_string(points) + " pt");
        LogFont description;
        description.FaceName = "Arial";
        description.ExactHeight = -points * 96 / 72;
        description.Height = Round(description.ExactHeight);
        const HFONT font = Font::Create(description);
        const std::string text = "Page 1 of the sample IIII";
        Dib page(800, 60);
        RasterDeviceContext dc(page, 96, 96);
        dc.FillRect(TRect{0, 0, 800, 60}, LogBrush{bsSolid, clWhite});
        dc.SelectFont(font);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 10, text);
        int right = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 800; ++x)
                if ((page.At(x, y) & 0xFF) < 128)
                    right = std::max(right, x);
        // The last glyph is an I: its stem ends within a pixel or two of its advance.
        const int end = 10 + font->TextExtent(text).cx;
        EXPECT_LE(right, end);
        EXPECT_GE(right, end - 3);
    }
}

} // namespace
} // namespace rpt

namespace rpt {
namespace {

// The glyphs of runs in order, each with its face, size and place: drawing
// them in one run or in several is the same.
struct PlacedGlyph {
    QRawFont Face;
    quint32 Index = 0;
    QPointF Place;
    friend bool operator==(const PlacedGlyph&, const PlacedGlyph&) = default;
};

std::vector<PlacedGlyph> Glyphs(const std::vector<QGlyphRun>& runs) {
    std::vector<PlacedGlyph> glyphs;
    for (const QGlyphRun& run : runs) {
        EXPECT_FALSE(run.underline() || run.strikeOut() || run.overline());
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
            glyphs.push_back({run.rawFont(), run.glyphIndexes()[i], run.positions().value(i)});
    }
    return glyphs;
}

std::string GlyphsText(const std::vector<PlacedGlyph>& glyphs) {
    std::string text;
    for (const PlacedGlyph& glyph : glyphs)
        text += " " + glyph.Face.familyName().toStdString() + ":" +
                std::to_string(glyph.Face.pixelSize()) + ":" + std::to_string(glyph.Index) + "@" +
                std::to_string(glyph.Place.x()) + "," + std::to_string(glyph.Place.y());
    return text;
}

// Lines are drawn from a table of each byte's glyph instead of being shaped:
// the glyphs and their places must be exactly those shaping the decoded
// line gives, faces that lack a character included, except that no
// ligature joins two characters (checked below).
TEST(FontTextExtent, TheByteTableDrawsTheGlyphsShapingGives) {
    std::mt19937 random(20261213);
    struct Case {
        const char* Face;
        uint8_t CharSet;
    };
    const Case cases[] = {
        {"Arial", ANSI_CHARSET},
        {"Times New Roman", ANSI_CHARSET},
        {"Courier New", ANSI_CHARSET},
        {"MS Sans Serif", ANSI_CHARSET},
        {"Arial", EASTEUROPE_CHARSET},
        {"Arial", RUSSIAN_CHARSET},
        {"Times New Roman", GREEK_CHARSET},
        {"Arial", HEBREW_CHARSET},
    };
    // Letters the fallback face would join, checked apart below.
    const std::string often = "iil .,0123 ";
    for (const Case& c : cases)
        for (double height : {-9.0, -13.4, -42.0, -83.25, 20.0}) {
            LogFont description;
            description.FaceName = c.Face;
            description.CharSet = c.CharSet;
            description.ExactHeight = height;
            description.Height = Round(height);
            description.Weight = height == -42 ? FW_BOLD : FW_NORMAL;
            description.Italic = height == -13.4;
            description.Underline = height == 20;
            const HFONT font = Font::Create(description);
            const Font::Impl& qt = font->impl();
            SCOPED_TRACE(std::string(c.Face) + " charset " + std::to_string(c.CharSet) +
                         " height " + std::to_string(height));
            const QPointF origin(10.3, 20.6);
            // A plain line of an unshaped code page comes from the table.
            EXPECT_EQ(qt.TabledRun("Total 1234", origin).has_value(), qt.Unshaped());
            for (int sample = 0; sample < 40; ++sample) {
                std::string bytes;
                const int length = 1 + static_cast<int>(random() % 30);
                for (int i = 0; i < length; ++i)
                    bytes.push_back(sample % 2 == 0 ? often[random() % often.size()]
                                                    : static_cast<char>(0x20 + random() % 0xE0));
                const std::vector<PlacedGlyph> tabled = Glyphs(qt.PlaceBytes(bytes, origin));
                const std::vector<PlacedGlyph> shaped = Glyphs(qt.Place(qt.Decode(bytes), origin));
                EXPECT_TRUE(tabled == shaped) << qt.Decode(bytes).toStdString() << "\n"
                                              << GlyphsText(tabled) << "\n"
                                              << GlyphsText(shaped);
            }
        }
}

// A text is drawn as it is measured, each character its own glyph at its
// advance: the fallback face's ligatures ("fi", "fl", "ff"), narrower than
// the letters they join, would end a right-aligned text short of its place
// and leave a gap before the text that follows.
TEST(FontTextExtent, NoLigatureJoinsCharactersOfAMeasuredText) {
    for (const bool bold : {false, true}) {
        LogFont description;
        description.FaceName = "MS Sans Serif";
        description.ExactHeight = -16.4;
        description.Height = -16;
        description.Weight = bold ? FW_BOLD : FW_NORMAL;
        const HFONT font = Font::Create(description);
        const Font::Impl& qt = font->impl();
        const std::string text = "office floor";
        const std::vector<PlacedGlyph> glyphs = Glyphs(qt.PlaceBytes(text, QPointF(0, 0)));
        ASSERT_EQ(glyphs.size(), text.size()) << "bold " << bold;
        double along = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(glyphs[i].Place.x(), Round(along)) << "bold " << bold << " at " << i;
            along += font->ExactTextWidth(text.substr(i, 1));
            EXPECT_EQ(glyphs[i].Index,
                      Glyphs(qt.Place(qt.Decode(text.substr(i, 1)), QPointF()))[0].Index);
        }
        EXPECT_DOUBLE_EQ(along, font->ExactTextWidth(text));
    }
}

} // namespace
} // namespace rpt
