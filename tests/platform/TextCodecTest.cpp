#include "base/TextCodec.h"

#include <gtest/gtest.h>

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <string>

namespace rpt {
namespace {

// What the code page's converter makes of the bytes as one string.
std::string ConverterText(const std::string& bytes, const char* codePage) {
    QStringDecoder decoder(codePage);
    EXPECT_TRUE(decoder.isValid()) << codePage;
    return QString(
               decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))))
        .toUtf8()
        .toStdString();
}

// Single-byte code pages are decoded a byte at a time from what the
// converter answered for each byte; a whole string must read the same as the
// converter reads it, undefined bytes and controls included.
TEST(TextCodecTest, SingleByteCodePagesDecodeAsTheirConverter) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    const std::string backwards(everyByte.rbegin(), everyByte.rend());
    const uint8_t charsets[] = {ANSI_CHARSET,    DEFAULT_CHARSET,    GREEK_CHARSET,
                                TURKISH_CHARSET, VIETNAMESE_CHARSET, HEBREW_CHARSET,
                                ARABIC_CHARSET,  BALTIC_CHARSET,     RUSSIAN_CHARSET,
                                THAI_CHARSET,    EASTEUROPE_CHARSET, OEM_CHARSET};
    for (const uint8_t charset : charsets) {
        SCOPED_TRACE(CodePageName(charset));
        EXPECT_EQ(DecodeToUtf8(everyByte, charset),
                  ConverterText(everyByte, CodePageName(charset)));
        EXPECT_EQ(DecodeToUtf8(backwards, charset),
                  ConverterText(backwards, CodePageName(charset)));
    }
    EXPECT_EQ(DecodeToUtf8("S\xE3o Paulo \x80", ANSI_CHARSET), "S\xC3\xA3o Paulo \xE2\x82\xAC");
    EXPECT_EQ(DecodeToUtf8("", ANSI_CHARSET), "");
}

TEST(TextCodecTest, SymbolAndDoubleByteText) {
    EXPECT_EQ(DecodeToUtf8("A\xFF", SYMBOL_CHARSET), "\xEF\x81\x81\xEF\x83\xBF"); // U+F041 U+F0FF
    // Two bytes, one character: 日 in Shift_JIS.
    EXPECT_EQ(DecodeToUtf8("\x93\xfa", SHIFTJIS_CHARSET), "\xE6\x97\xA5");
}

} // namespace
} // namespace rpt
