/*
 * Parses whole-text integers and floats independently of the process locale, and formats numbers
 * back. TryStrToInt scans the digits by hand. TryStrToFloat checks the grammar itself, then lets
 * strtod_l under a cached C locale compute the value. The throwing forms wrap the Try forms with
 * EConvertError, and the case helpers fold only ASCII letters.
 */
#include "base/Convert.h"

#include "base/Exceptions.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace rpt {

namespace {

// The process locale follows the user's desktop (the windowing library sets
// it at start), but the system's numbers always take "." as the decimal
// point, so the C library is asked with a locale of its own.
locale_t CLocale() {
    // Created on first use and kept for the life of the process; every float parse shares it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

std::optional<int32_t> TryStrToInt(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // Hexadecimal is marked by "$" or "0x" after the sign. "0x", "$" or "-$" with nothing after
    // them fail below because no digits remain.
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return std::nullopt;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // These caps keep the 64-bit accumulator far from overflow. Hex may fill 32 bits, and
        // decimal may reach 2147483648 so that "-2147483648" still parses; a positive 2147483648
        // is rejected after the loop.
        if (value > (base == 16 ? 0xFFFFFFFFull : 0x80000000ull))
            return std::nullopt;
    }
    if (base == 16) {
        // Hexadecimal spells the 32-bit pattern.
        auto pattern = static_cast<uint32_t>(value);
        int32_t v = static_cast<int32_t>(pattern);
        // A negative hex value negates the pattern modulo 2^32. "-$1" gives -1, "$FFFFFFFF" also
        // gives -1, and "-$80000000" gives the smallest int32.
        return negative ? static_cast<int32_t>(0u - pattern) : v;
    }
    if (negative)
        return static_cast<int32_t>(-static_cast<int64_t>(value));
    if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<double> TryStrToFloat(std::string_view text) {
    // sign? digits* ('.' digits*)? (e sign? digits+)? with at least one digit.
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    // digits counts both sides of the point, so ".5" and "5." pass while "." alone fails. An "e"
    // with no digits after it fails as well.
    size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t exp = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i, ++exp;
        if (exp == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // strtod_l needs a terminated string, which a string_view need not be. Values that overflow to
    // infinity, such as "1e999", are rejected.
    std::string copy(text);
    char* end = nullptr;
    double value = strtod_l(copy.c_str(), &end, CLocale());
    if (end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int32_t StrToInt(std::string_view text) {
    if (auto v = TryStrToInt(text))
        return *v;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

double StrToFloat(std::string_view text) {
    if (auto v = TryStrToFloat(text))
        return *v;
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

std::string IntToStr(int64_t value) {
    return std::to_string(value);
}

std::string FloatToStrFixed(double value, int decimals) {
    // The largest double has 309 digits before the point.
    char buffer[512];
    // Decimals are clamped to 0..150, so 309 integer digits plus 150 decimals fit in the 512-byte
    // buffer. Any conversion error yields an empty string.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                            std::chars_format::fixed, std::clamp(decimals, 0, 150));
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string UpperCaseAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Only a-z are folded, so bytes above 127, such as accented Windows-1252 letters, must match
// exactly.
bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace rpt
