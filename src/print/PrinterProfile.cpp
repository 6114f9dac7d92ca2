#include "print/PrinterProfile.h"

#include <algorithm>
#include <cstring>

namespace rpt {

uint32_t PrinterProfile::GetProfileString(std::string_view section, const std::string* key,
                                          std::string_view defaultValue,
                                          std::span<char> buffer) const {
    // With no room even for a NUL, nothing is written and the answer is 0.
    if (buffer.empty())
        return 0;
    const size_t size = buffer.size();
    if (key) {
        const std::optional<std::string> value = Value(section, *key);
        const std::string_view text = value ? std::string_view(*value) : defaultValue;
        // Cut so the NUL fits: in a 4-byte buffer the value "LPT1:" becomes "LPT" and the answer
        // is 3.
        const size_t n = std::min(text.size(), size - 1);
        std::memcpy(buffer.data(), text.data(), n);
        buffer[n] = '\0';
        return static_cast<uint32_t>(n);
    }
    // An empty list still needs two bytes, one for each closing NUL.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    size_t at = 0;
    for (const std::string& name : KeyNames(section)) {
        // Room for the name, its NUL and the list's closing NUL.
        if (at + name.size() + 2 > size) {
            // Example with a size of 10: "AB" and "PDF" fill bytes 0 to 6, so at is 7. "LONGNAME"
            // needs 17 bytes, so only 1 byte ("L") is copied, bytes 8 and 9 become NULs, and the
            // answer is 8.
            const size_t n = at + 2 <= size ? size - 2 - at : 0;
            std::memcpy(buffer.data() + at, name.data(), n);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return static_cast<uint32_t>(size - 2);
        }
        std::memcpy(buffer.data() + at, name.data(), name.size());
        at += name.size();
        buffer[at++] = '\0';
    }
    // Closes the list with its second NUL.
    buffer[at] = '\0';
    return static_cast<uint32_t>(at);
}

} // namespace rpt
