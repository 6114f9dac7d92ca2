#include "base/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <memory>
#include <mutex>

namespace rpt {

const char* CodePageName(uint8_t charset) {
    switch (charset) {
    case SHIFTJIS_CHARSET:
        return "Shift_JIS";
    case HANGEUL_CHARSET:
        return "windows-949";
    case GB2312_CHARSET:
        return "GBK";
    case CHINESEBIG5_CHARSET:
        return "Big5";
    case GREEK_CHARSET:
        return "windows-1253";
    case TURKISH_CHARSET:
        return "windows-1254";
    case VIETNAMESE_CHARSET:
        return "windows-1258";
    case HEBREW_CHARSET:
        return "windows-1255";
    case ARABIC_CHARSET:
        return "windows-1256";
    case BALTIC_CHARSET:
        return "windows-1257";
    case RUSSIAN_CHARSET:
        return "windows-1251";
    case THAI_CHARSET:
        return "windows-874";
    case EASTEUROPE_CHARSET:
        return "windows-1250";
    case OEM_CHARSET:
        return "IBM437";
    default:
        return "windows-1252";
    }
}

namespace {

// The code pages that take two bytes for some characters; every other one
// decodes each byte on its own.
bool MultiByte(uint8_t charset) {
    switch (charset) {
    case SHIFTJIS_CHARSET:
    case HANGEUL_CHARSET:
    case GB2312_CHARSET:
    case CHINESEBIG5_CHARSET:
        return true;
    default:
        return false;
    }
}

QStringDecoder DecoderFor(uint8_t charset) {
    QStringDecoder decoder(CodePageName(charset));
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    return decoder;
}

// The UTF-8 of each byte of a single-byte code page. Opening a converter
// costs more than decoding a whole line, and every text drawn is decoded,
// so each code page is asked once per byte and the answers kept.
struct ByteTable {
    std::array<std::string, 256> Utf8;
    bool AsciiAsIs = true; // the bytes below 128 stand for themselves
};

const ByteTable& TableFor(uint8_t charset) {
    static std::array<std::unique_ptr<const ByteTable>, 256> tables;
    static std::array<std::once_flag, 256> built;
    std::call_once(built[charset], [charset] {
        auto table = std::make_unique<ByteTable>();
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            if (charset == SYMBOL_CHARSET) {
                table->Utf8[byte] =
                    QString(QChar(static_cast<char16_t>(0xF000 + byte))).toUtf8().toStdString();
                continue;
            }
            QStringDecoder decoder = DecoderFor(charset);
            table->Utf8[byte] =
                QString(decoder.decode(QByteArrayView(&c, 1))).toUtf8().toStdString();
        }
        for (int byte = 0; byte < 128; ++byte)
            table->AsciiAsIs =
                table->AsciiAsIs && table->Utf8[byte] == std::string(1, static_cast<char>(byte));
        tables[charset] = std::move(table);
    });
    return *tables[charset];
}

} // namespace

std::string DecodeToUtf8(std::string_view bytes, uint8_t charset) {
    if (MultiByte(charset)) {
        QStringDecoder decoder = DecoderFor(charset);
        QString text =
            decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return text.toUtf8().toStdString();
    }
    const ByteTable& table = TableFor(charset);
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        // Runs of ASCII at once: most of a report's text.
        size_t run = at;
        while (table.AsciiAsIs && run < bytes.size() && static_cast<uint8_t>(bytes[run]) < 0x80)
            ++run;
        if (run > at) {
            text.append(bytes.data() + at, run - at);
            at = run;
            continue;
        }
        text += table.Utf8[static_cast<uint8_t>(bytes[at++])];
    }
    return text;
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    QStringEncoder encoder("windows-1252");
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QByteArray out = encoder.encode(text);
    return out.toStdString();
}

} // namespace rpt
