#include "gdi/SymbolFaces.h"
#include "gdi/Font.h"
#include "gdi/FontImpl.h"

#include <gtest/gtest.h>

#include <QRawFont>
#include <QString>

#include <memory>
#include <string>

namespace rpt {
namespace {

constexpr const char* kFaces[] = {"Symbol", "Wingdings", "Wingdings 2", "Wingdings 3", "Webdings"};

// Characters of each face that reports use, as the face draws them, and
// bytes the face's mapping leaves to private use (U+F000 + byte). The face
// name is compared as the font system compares it, ignoring case.
TEST(SymbolFaceText, WellKnownBytesReadAsTheFaceDrawsThem) {
    struct Case {
        const char* Face;
        const char* Bytes;
        const char* Text;
    };
    const Case cases[] = {
        {"Symbol", "abgD\xB3\xD6\xE5", "αβγΔ≥√∑"},
        {"Wingdings", "\xA8\xFE\xFC\xFB\xFD", "◻🗹✔🗶🗷"},
        {"Wingdings", "\x46\x4A\xF5\xF6\xF7\xF8", "☞☺⬁⬀⬃⬂"},
        {"wingdings", "\xCB\xCC\xD1", "🙪🙫🙐"},
        {"Wingdings 2", "\x4F\x50\x51\x52\x53\x54", "🗴🗸🗵☑⮽☒"},
        {"Wingdings 2", "\xA2\xA3\x42\x43\x4A\x4B\x6A\x75", "■□👈👉👆👇①❶"},
        {"Wingdings 3", "\x21\x22\x23\x24\x25\x26", "⭠⭢⭡⭣⭦⭧"},
        {"Wingdings 3", "\x70\x71\x74\x75\x5A\x66", "▲▼◀▶🢠🡐"},
        {"Webdings", "\x61\x72\x30\x31\x32\x71", "✔🗙🗕🗖🗗🗘"},
        {"Webdings", "\x6D\x4C\x24\xFC\xCF\xFF", "🕴🔍🕶🌍🔒🕊"},
        {"Wingdings", "\x5C\x7F\xFF\x01", "\uF05C\uF07F\uF0FF\uF001"},
        {"Wingdings 3", "\x7F\xC0", "\uF07F\uF0C0"},
        {"Webdings", "\x3F\xE8", "\uF03F\uF0E8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeTextOfFace(c.Bytes, c.Face, 1), c.Text) << c.Face << " " << c.Bytes;
}

// Every character a face maps must be drawn by the family that draws the
// face; a character it lacks would come out as a box or as nothing.
TEST(SymbolFaceText, EveryMappedCharacterHasAGlyphInTheDrawingFamily) {
    for (const char* face : kFaces) {
        LogFont description;
        description.FaceName = face;
        description.Height = -40;
        const std::shared_ptr<const Font> font = Font::Create(description);
        const QRawFont raw = QRawFont::fromFont(font->impl().Qt);
        ASSERT_TRUE(raw.isValid()) << face;
        ASSERT_EQ(raw.familyName(), QString::fromLatin1(SymbolDrawingFamily(SymbolFaceOf(face))))
            << face;
        int mapped = 0;
        for (int byte = 0x20; byte <= 0xFF; ++byte) {
            const std::string bytes(1, static_cast<char>(byte));
            const QString text =
                QString::fromStdString(SymbolTextToUtf8(bytes, SymbolFaceOf(face)));
            const char32_t code = text.toUcs4().value(0);
            if (code == 0xF000u + static_cast<unsigned>(byte))
                continue;
            ++mapped;
            EXPECT_TRUE(raw.supportsCharacter(code))
                << face << " byte 0x" << std::hex << byte << " U+" << static_cast<unsigned>(code);
        }
        EXPECT_GT(mapped, 90) << face;
    }
}

} // namespace
} // namespace rpt
