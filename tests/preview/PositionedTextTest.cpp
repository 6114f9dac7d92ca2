// Texts with their places, from the same playback as the drawing: each box
// holds the ink the preview draws for its text, and each character starts
// where its glyph is drawn.
#include "preview/TFilePreview.h"
#include "preview/TTextExtractor.h"

#include "fixture/ReportWriter.h"
#include "gdi/MemoryScrollBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace rpt;
using namespace rpt::fixture;

namespace {

constexpr float kFontHeight = 0.25f; // inches: 24 pixels at 96 per inch and zoom 100
constexpr double kDpi = 96;          // the preview's pixels per inch at zoom 100

struct Ink {
    int32_t left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    bool Empty() const { return right < left; }
};

bool IsInk(uint32_t pixel) {
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r + g + b < 3 * 128;
}

Bytes OneTextReport(const std::function<void(ReportWriter&)>& body) {
    ReportWriter w(2018);
    w.Header();
    w.BeginPage();
    w.Command(Code::FontName).String("Arial");
    w.Command(Code::FontHeight).Single(kFontHeight).Single(100.0f);
    body(w);
    w.EndPage();
    return w.Finish();
}

// The dark pixels of the page the preview draws at zoom 100, away from the
// sheet's outline.
Ink PreviewInk(const Bytes& bytes) {
    TMemoryScrollBox box(nullptr, 608, 364);
    TMemoryStream stream(bytes);
    TFilePreview preview(nullptr);
    preview.SetStreamMode(smUser);
    preview.Stream = &stream;
    preview.SetScrollBox(&box);
    preview.SetZoomFactor(100);
    preview.Start();
    const Dib& dib = preview.PageBitmap()->Pixels();
    Ink ink;
    for (int32_t y = 1; y < dib.Height - 1; ++y)
        for (int32_t x = 1; x < dib.Width - 1; ++x)
            if (IsInk(dib.At(x, y))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    preview.Finish();
    return ink;
}

std::vector<PositionedText> PlacedTexts(const Bytes& bytes, bool characterPlaces = true) {
    TMemoryStream stream(bytes);
    TTextExtractor extractor(nullptr, static_cast<int32_t>(kDpi));
    extractor.SetStreamMode(smUser);
    extractor.Stream = &stream;
    extractor.SetPlacing(true);
    extractor.SetCharacterPlaces(characterPlaces);
    EXPECT_TRUE(extractor.Open());
    extractor.PageText(1);
    std::vector<PositionedText> texts = extractor.PlacedTexts();
    extractor.Finish();
    return texts;
}

void Text(ReportWriter& w, Code code, float x, float y, const std::string& text) {
    w.Command(code).Single(y).String(text).Single(x);
}

struct Case {
    const char* name;
    std::function<void(ReportWriter&)> body;
    std::string text;
};

// One text of each kind the engine writes.
std::vector<Case> TextCases() {
    return {
        {"left", [](ReportWriter& w) { Text(w, Code::PrintLeft, 1, 2, "Hamburg jpq"); },
         "Hamburg jpq"},
        {"centred", [](ReportWriter& w) { Text(w, Code::PrintCenter, 4, 2, "Centred"); },
         "Centred"},
        {"right", [](ReportWriter& w) { Text(w, Code::PrintRight, 6, 2, "Right"); }, "Right"},
        {"italic overhang",
         [](ReportWriter& w) {
             w.Command(Code::Italic).Byte(1);
             Text(w, Code::PrintLeft, 1, 2, "ffff");
         },
         "ffff"},
        {"formatted",
         [](ReportWriter& w) {
             Text(w, Code::PrintLeft, 1, 2,
                  "plain \x01"
                  "B1\x04"
                  "bold");
         },
         "plain bold"},
        {"justified",
         [](ReportWriter& w) {
             w.Command(Code::PrintBlock).Single(2).String("Ham  Hamburg").Single(1).Single(4);
         },
         "Ham  Hamburg"},
        {"rotated 90",
         [](ReportWriter& w) {
             w.Command(Code::FontRotation).Int16(90);
             Text(w, Code::PrintLeft, 4, 5, "HHHjj");
         },
         "HHHjj"},
        {"rotated 180",
         [](ReportWriter& w) {
             w.Command(Code::FontRotation).Int16(180);
             Text(w, Code::PrintLeft, 4, 5, "HHHjj");
         },
         "HHHjj"},
        {"rotated 30",
         [](ReportWriter& w) {
             w.Command(Code::FontRotation).Int16(30);
             Text(w, Code::PrintLeft, 4, 5, "Slanted");
         },
         "Slanted"},
        {"cell cutting its text",
         [](ReportWriter& w) {
             w.Command(Code::TextRect)
                 .Rect(1, 1.7f, 1.6f, 2.1f)
                 .Single(1)
                 .Single(2)
                 .String("Clipped text");
         },
         "Clipped text"},
    };
}

} // namespace

TEST(PositionedText, BoxesHoldTheInkThePreviewDraws) {
    const std::vector<Case> cases = TextCases();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = OneTextReport(c.body);
        const Ink ink = PreviewInk(bytes);
        const std::vector<PositionedText> texts = PlacedTexts(bytes);
        ASSERT_FALSE(ink.Empty());
        ASSERT_EQ(texts.size(), 1u);
        const PositionedText& t = texts[0];
        EXPECT_EQ(t.Text, c.text);
        EXPECT_EQ(t.Page, 1);
        EXPECT_EQ(t.Font, "Arial");
        EXPECT_DOUBLE_EQ(t.Size, kFontHeight * 72);
        // Ink pixel x covers [x, x + 1): all of it inside, within a pixel.
        EXPECT_LE(t.Left * kDpi, ink.left + 1);
        EXPECT_GE(t.Right * kDpi, ink.right + 1 - 1);
        EXPECT_LE(t.Top * kDpi, ink.top + 1);
        EXPECT_GE(t.Bottom * kDpi, ink.bottom + 1 - 1);
        // ... and no wider than the character cells around it.
        EXPECT_GE(t.Left * kDpi, ink.left - 0.25 * kFontHeight * kDpi);
        EXPECT_LE(t.Right * kDpi, ink.right + 0.25 * kFontHeight * kDpi);
        EXPECT_GE(t.Top * kDpi, ink.top - 0.4 * kFontHeight * kDpi);
        EXPECT_LE(t.Bottom * kDpi, ink.bottom + 0.4 * kFontHeight * kDpi);
        ASSERT_EQ(t.CharacterStarts.size(), t.CharacterOffsets.size());
    }
}

// Layouts and listings drop where each character starts, to be faster:
// everything else about every kind of text stays as it is.
TEST(PositionedText, TextsWithoutCharacterPlacesAreOtherwiseTheSame) {
    std::vector<Case> cases = TextCases();
    cases.push_back({"blanks around",
                     [](ReportWriter& w) { Text(w, Code::PrintRight, 6, 2, "  padded  "); },
                     "  padded  "});
    cases.push_back({"empty", [](ReportWriter& w) { Text(w, Code::PrintCenter, 3, 2, ""); }, ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = OneTextReport(c.body);
        const std::vector<PositionedText> kept = PlacedTexts(bytes, true);
        const std::vector<PositionedText> dropped = PlacedTexts(bytes, false);
        ASSERT_EQ(kept.size(), dropped.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            const PositionedText& k = kept[i];
            const PositionedText& d = dropped[i];
            EXPECT_EQ(d.Text, k.Text);
            EXPECT_EQ(d.Page, k.Page);
            EXPECT_EQ(d.Font, k.Font);
            EXPECT_EQ(d.Size, k.Size);
            EXPECT_EQ(d.Escapement, k.Escapement);
            EXPECT_EQ(d.Ascent, k.Ascent);
            EXPECT_EQ(d.Descent, k.Descent);
            EXPECT_EQ(d.Left, k.Left);
            EXPECT_EQ(d.Top, k.Top);
            EXPECT_EQ(d.Right, k.Right);
            EXPECT_EQ(d.Bottom, k.Bottom);
            EXPECT_EQ(d.BaselineStart.X, k.BaselineStart.X);
            EXPECT_EQ(d.BaselineStart.Y, k.BaselineStart.Y);
            EXPECT_EQ(d.BaselineEnd.X, k.BaselineEnd.X);
            EXPECT_EQ(d.BaselineEnd.Y, k.BaselineEnd.Y);
            EXPECT_EQ(k.CharacterStarts.size(), k.CharacterOffsets.size());
        }
    }
}

TEST(PositionedText, CharactersStartWhereTheirGlyphsAreDrawn) {
    // Each prefix of a left-aligned text ends where the same prefix drawn
    // alone ends, so the start of character n is the width of the first n.
    const std::string text = "Wall Street 12";
    const std::vector<PositionedText> whole =
        PlacedTexts(OneTextReport([&](ReportWriter& w) { Text(w, Code::PrintLeft, 1, 2, text); }));
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_EQ(whole[0].CharacterStarts.size(), text.size());
    EXPECT_NEAR(whole[0].CharacterStarts[0].X, 1.0, 1 / kDpi);
    EXPECT_NEAR(whole[0].BaselineStart.Y, whole[0].CharacterStarts[5].Y, 1e-9);
    for (size_t n : {5u, 12u}) {
        const PositionedText prefix = PlacedTexts(OneTextReport(
            [&](ReportWriter& w) { Text(w, Code::PrintLeft, 1, 2, text.substr(0, n)); }))[0];
        EXPECT_NEAR(whole[0].CharacterStarts[n].X, prefix.BaselineEnd.X, 1.5 / kDpi) << n;
    }

    // A justified block: each word starts where it is drawn, the blanks
    // between take the widened gap.
    const PositionedText block = PlacedTexts(OneTextReport([](ReportWriter& w) {
        Text(w, Code::PrintRight, 5, 1, "Hamburg");
        w.Command(Code::PrintBlock).Single(2).String("Ham  Hamburg").Single(1).Single(4);
    }))[1];
    ASSERT_EQ(block.Text, "Ham  Hamburg");
    EXPECT_NEAR(block.CharacterStarts[0].X, 1.0, 1 / kDpi);
    EXPECT_GT(block.CharacterStarts[5].X, 3.0);
    EXPECT_NEAR(block.BaselineEnd.X, 5.0, 1.5 / kDpi);
    EXPECT_LT(block.CharacterStarts[3].X, block.CharacterStarts[4].X);

    // Turned a quarter: the characters climb the page.
    const PositionedText up = PlacedTexts(OneTextReport([](ReportWriter& w) {
        w.Command(Code::FontRotation).Int16(90);
        Text(w, Code::PrintLeft, 4, 5, "HHH");
    }))[0];
    EXPECT_NEAR(up.CharacterStarts[0].X, up.CharacterStarts[2].X, 1e-6);
    EXPECT_GT(up.CharacterStarts[0].Y, up.CharacterStarts[1].Y);
    EXPECT_GT(up.CharacterStarts[1].Y, up.CharacterStarts[2].Y);
}

TEST(PositionedText, TextsAreDecodedWithTheirFontsCodePage) {
    // Cyrillic bytes in a Russian font, Latin-1 accents in a Western one.
    const std::vector<PositionedText> texts = PlacedTexts(OneTextReport([](ReportWriter& w) {
        Text(w, Code::PrintLeft, 1, 1, "S\xE3o Paulo");
        w.Command(Code::FontCharset).Byte(204);
        Text(w, Code::PrintLeft, 1, 2, "\xCF\xF0\xE8");
    }));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, "São Paulo");
    EXPECT_EQ(texts[0].CharacterOffsets[1], 1u);
    EXPECT_EQ(texts[0].CharacterOffsets[2], 3u) << "ã takes two bytes";
    EXPECT_EQ(texts[1].Text, "При");
}

// Each page prints with the font the page before it left, then changes it:
// read in order, in any order or alone, a page starts from what the pages
// before it leave (reading in order keeps each page's end as the next one's
// start instead of playing it again).
TEST(PositionedText, PagesStartFromWhatThePagesBeforeLeaveInWhateverOrderTheyAreRead) {
    const char* faces[] = {"Arial", "Courier New", "Times New Roman", "DejaVu Sans", "Arial"};
    ReportWriter w(2018);
    w.Header();
    for (int page = 1; page <= 5; ++page) {
        w.BeginPage();
        Text(w, Code::PrintLeft, 1, 1, "Page " + std::to_string(page));
        w.Command(Code::FontName).String(faces[page - 1]);
        w.Command(Code::FontHeight).Single(0.1f * static_cast<float>(page)).Single(100.0f);
        w.EndPage();
    }
    const Bytes bytes = w.Finish();

    struct Read {
        std::string Font;
        double Size = 0;
    };
    auto read = [&](const std::vector<int32_t>& order) {
        TMemoryStream stream(bytes);
        TTextExtractor extractor(nullptr, static_cast<int32_t>(kDpi));
        extractor.SetStreamMode(smUser);
        extractor.Stream = &stream;
        extractor.SetPlacing(true);
        EXPECT_TRUE(extractor.Open());
        std::vector<Read> pages(6);
        for (const int32_t page : order) {
            extractor.PageText(page);
            EXPECT_EQ(extractor.PlacedTexts().size(), 1u);
            if (!extractor.PlacedTexts().empty())
                pages[page] =
                    Read{extractor.PlacedTexts()[0].Font, extractor.PlacedTexts()[0].Size};
        }
        extractor.Finish();
        return pages;
    };
    const std::vector<Read> inOrder = read({1, 2, 3, 4, 5});
    const std::vector<Read> shuffled = read({4, 2, 5, 1, 3, 3, 4});
    for (int32_t page = 2; page <= 5; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(inOrder[page].Font, faces[page - 2]);
        EXPECT_NEAR(inOrder[page].Size, 7.2 * (page - 1), 0.5); // fitted to whole pixels
        const Read alone = read({page})[page];
        for (const Read& other : {shuffled[page], alone}) {
            EXPECT_EQ(other.Font, inOrder[page].Font);
            EXPECT_EQ(other.Size, inOrder[page].Size);
        }
    }
}
