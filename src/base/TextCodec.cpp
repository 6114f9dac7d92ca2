#include "base/TextCodec.h"

#include <QList>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>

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

namespace {

// Undefined in Windows-1252: around characters a message keeps as UTF-8.
constexpr char kKeptOpen = '\x81';
constexpr char kKeptClose = '\x8D';

// The Windows-1252 byte of each character the code page has beyond ASCII.
const std::unordered_map<char32_t, char>& Windows1252Bytes() {
    static const std::unordered_map<char32_t, char> bytes = [] {
        std::unordered_map<char32_t, char> map;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char c = static_cast<char>(byte);
            const QString decoded = QString::fromStdString(Windows1252ToUtf8({&c, 1}));
            const QList<uint> points = decoded.toUcs4();
            // The bytes the code page leaves undefined decode to no
            // character of their own.
            if (points.size() == 1 && points[0] != 0xFFFD &&
                !(points[0] >= 0x80 && points[0] < 0xA0))
                map.emplace(static_cast<char32_t>(points[0]), c);
        }
        return map;
    }();
    return bytes;
}

// Encodes UTF-8 character by character; `lacking` says what to write for a
// character Windows-1252 does not have.
template <typename Lacking>
std::string EncodeWindows1252(std::string_view utf8, Lacking&& lacking) {
    const QList<uint> points =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
    const auto& bytes = Windows1252Bytes();
    std::string out;
    out.reserve(utf8.size());
    for (uint point : points) {
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (auto found = bytes.find(static_cast<char32_t>(point)); found != bytes.end()) {
            out += found->second;
        } else {
            lacking(out, point);
        }
    }
    return out;
}

} // namespace

std::string Utf8ToWindows1252(std::string_view utf8) {
    return EncodeWindows1252(utf8, [](std::string& out, uint) { out += '?'; });
}

std::string SystemTextInMessage(std::string_view utf8) {
    return EncodeWindows1252(utf8, [](std::string& out, uint point) {
        const char32_t character = static_cast<char32_t>(point);
        const std::string kept = QString::fromUcs4(&character, 1).toStdString();
        // Characters kept side by side share one pair of marks.
        if (!out.empty() && out.back() == kKeptClose)
            out.pop_back();
        else
            out += kKeptOpen;
        out += kept;
        out += kKeptClose;
    });
}

std::string MessageToUtf8(std::string_view message) {
    std::string out;
    size_t at = 0;
    while (at < message.size()) {
        const size_t open = message.find(kKeptOpen, at);
        const size_t close =
            open == std::string_view::npos ? open : message.find(kKeptClose, open + 1);
        if (close == std::string_view::npos) {
            out += Windows1252ToUtf8(message.substr(at));
            break;
        }
        out += Windows1252ToUtf8(message.substr(at, open - at));
        out.append(message.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return out;
}

} // namespace rpt
