/*
 * Turns values into text for output. SingleText gives a double at float precision, QuotedText
 * quotes Windows-1252 bytes as UTF-8 with control bytes escaped as \xHH, JsonUtf8String escapes
 * UTF-8 for a JSON string, and JsonString decodes Windows-1252 first and then does the same.
 */
#include "cli/TextFormat.h"

#include "base/TextCodec.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rpt::cli {

std::string SingleText(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char buffer[64];
    // to_chars on a float writes the shortest text that reads back as the same float, with "."
    // whatever the locale, e.g. 1.0/3 gives "0.33333334".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return std::string(buffer, result.ptr);
}

std::string QuotedText(std::string_view bytes) {
    std::string text = "\"";
    for (unsigned char c : bytes) {
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            if (c == '"' || c == '\\')
                std::snprintf(escaped, sizeof escaped, "\\%c", c);
            else
                std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        } else {
            // Windows-1252 has one byte a character, so each byte can be decoded alone.
            text += Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1));
        }
    }
    return text + "\"";
}

std::string JsonUtf8String(std::string_view utf8) {
    std::string text = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\b':
            text += "\\b";
            break;
        case '\f':
            text += "\\f";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                text += escaped;
            } else {
                text += c;
            }
        }
    }
    return text + "\"";
}

std::string JsonString(std::string_view bytes) {
    return JsonUtf8String(Windows1252ToUtf8(bytes));
}

} // namespace rpt::cli
