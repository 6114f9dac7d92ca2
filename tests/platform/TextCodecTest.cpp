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

// A file name enters a message in the message's code page and comes out of
// the error box or standard error as it was, whatever its script; the
// message's own Windows-1252 text reads as before.
TEST(TextCodecTest, FileNamesInMessagesKeepEveryCharacter) {
    for (const std::string name :
         {"/tmp/Relat\u00f3rios/relat\u00f3rio.rpt",
          "/home/\u0430\u043d\u043d\u0430/\u041e\u0442\u0447\u0451\u0442.rpt",
          "\u5831\u544a\u66f8 \u20ac 5 \u00a3.rpt", "\U0001F4C4 \u0141\u00f3d\u017a", "plain.rpt",
          ""}) {
        SCOPED_TRACE(name);
        const std::string message = "Cannot open \"" + SystemTextInMessage(name) + "\". N\xE3o";
        EXPECT_EQ(MessageToUtf8(message), "Cannot open \"" + name + "\". N\u00e3o");
    }
    // Text of the code page itself, and the one way out for other text.
    EXPECT_EQ(SystemTextInMessage("S\u00e3o Paulo \u20ac"), "S\xE3o Paulo \x80");
    EXPECT_EQ(Utf8ToWindows1252("\u041e\u0442\u0447\u0451\u0442 \u00e7"), "????? \xE7");
}

} // namespace
} // namespace rpt
