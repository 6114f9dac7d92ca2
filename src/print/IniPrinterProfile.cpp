/*
 * Parses profile text once, at construction, into sections of key/value pairs kept in file order,
 * and answers lookups by matching names case-insensitively. Lines are split at newlines and
 * trimmed of spaces, tabs and carriage returns; blank lines and lines starting with ";" are
 * skipped. A repeated section header continues the first section of that name. A repeated key
 * overwrites the value in the key's first position. FromFile reads the whole file as bytes and
 * passes it to the same parser.
 */
#include "print/IniPrinterProfile.h"

#include "base/Convert.h"
#include "base/Exceptions.h"
#include "base/TextCodec.h"

#include <fstream>
#include <sstream>

namespace rpt {

namespace {

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    // For example, "  a=b\r" becomes "a=b", and an all-blank line becomes empty.
    return s.substr(first, last - first + 1);
}

} // namespace

IniPrinterProfile::IniPrinterProfile(std::string_view text) {
    Section* current = nullptr;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // When there is no newline, this was the last line, and the loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without "]" takes the rest of the line as its name, so "[ devices" gives
            // "devices".
            const std::string name(Trim(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            current = nullptr;
            for (Section& s : sections_)
                if (SameTextAscii(s.name, name))
                    current = &s;
            if (!current) {
                sections_.push_back(Section{name, {}});
                // sections_ grows only here, and current is set again right after, so it always
                // points into the vector's current storage.
                current = &sections_.back();
            }
            continue;
        }
        const size_t eq = line.find('=');
        // Lines before any header, and lines without "=", are dropped.
        if (!current || eq == std::string_view::npos)
            continue;
        std::string key(Trim(line.substr(0, eq)));
        // Only the first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
        std::string value(Trim(line.substr(eq + 1)));
        bool replaced = false;
        // Replacing in place keeps the key's original position for KeyNames.
        for (auto& entry : current->entries)
            if (SameTextAscii(entry.first, key)) {
                entry.second = value;
                replaced = true;
            }
        if (!replaced)
            current->entries.emplace_back(std::move(key), std::move(value));
    }
}

IniPrinterProfile IniPrinterProfile::FromFile(const std::string& fileName) {
    // Binary mode passes "\r\n" through unchanged; the parser's trimming then removes the "\r".
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw EFOpenError("Cannot open file \"" + SystemTextInMessage(fileName) + "\"");
    std::ostringstream text;
    text << file.rdbuf();
    return IniPrinterProfile(text.str());
}

const IniPrinterProfile::Section* IniPrinterProfile::Find(std::string_view section) const {
    // Headers are merged during parsing, so at most one section matches.
    for (const Section& s : sections_)
        if (SameTextAscii(s.name, section))
            return &s;
    return nullptr;
}

std::vector<std::string> IniPrinterProfile::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    // An unknown section gives an empty list.
    if (const Section* s = Find(section))
        for (const auto& entry : s->entries)
            names.push_back(entry.first);
    return names;
}

std::optional<std::string> IniPrinterProfile::Value(std::string_view section,
                                                    std::string_view key) const {
    if (const Section* s = Find(section))
        for (const auto& entry : s->entries)
            if (SameTextAscii(entry.first, key))
                return entry.second;
    return std::nullopt;
}

} // namespace rpt
