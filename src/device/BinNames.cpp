/*
 * Maps a paper-source name recorded in a report to the source keywords printing systems use. The
 * name is first folded to lower-case ASCII, then tested against word lists in a fixed order, and
 * the first group that matches gives the answer. An unknown name gets an empty list.
 */
#include "device/BinNames.h"

#include <cctype>

namespace rpt {

namespace {

// Lower case without accents, Windows-1252 letters folded to ASCII, so that
// "Alimentação" and "ALIMENTACAO" read alike.
std::string Folded(std::string_view name) {
    // kAccented and kPlain are parallel: a byte found at position n in the first is replaced by
    // the letter at position n in the second, so both must keep the same length.
    static constexpr std::string_view kAccented =
        "\xE0\xE1\xE2\xE3\xE4\xE5\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF1\xF2\xF3\xF4\xF5\xF6"
        "\xF9\xFA\xFB\xFC\xC0\xC1\xC2\xC3\xC4\xC5\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD1\xD2"
        "\xD3\xD4\xD5\xD6\xD9\xDA\xDB\xDC";
    static constexpr std::string_view kPlain = "aaaaaaceeeeiiiinooooouuuuaaaaaaceeeeiiiinooooouuuu";
    std::string folded;
    for (char c : name) {
        const size_t accented = kAccented.find(c);
        if (accented != std::string_view::npos)
            folded += kPlain[accented];
        else
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

bool Contains(const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
}

// The tray's number after a word for tray in any of the languages reports
// come in: "Tray 2", "Bandeja 2", "Bac 2", "Fach 2", "Cassette 2".
std::string TrayNumber(const std::string& name) {
    // Words are tried in list order, and the first one followed by a one- or two-digit number
    // gives it. Any non-digits between the word and the number are skipped, so "bandeja n. 2"
    // gives "2". A run of three or more digits moves on to the next word.
    for (std::string_view word : {"tray", "bandeja", "cassette", "bac", "fach", "drawer", "gaveta",
                                  "cajon", "cassetto", "vassoio", "lade"}) {
        const size_t at = name.find(word);
        if (at == std::string::npos)
            continue;
        size_t digit = at + word.size();
        while (digit < name.size() && !std::isdigit(static_cast<unsigned char>(name[digit])))
            ++digit;
        size_t end = digit;
        while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])))
            ++end;
        if (end > digit && end - digit <= 2)
            return name.substr(digit, end - digit);
    }
    return {};
}

} // namespace

// The order of the tests decides mixed names. "manual envelope feed" gives "envelope", because
// envelopes are tested before manual feed, and "auto" is tested before any tray number.
std::vector<std::string> SourceKeywordsForBinName(std::string_view name) {
    const std::string folded = Folded(name);
    if (Contains(folded, "envelope") || Contains(folded, "sobre") ||
        Contains(folded, "enveloppe") || Contains(folded, "umschlag"))
        return {"envelope"};
    if (Contains(folded, "manual") || Contains(folded, "manuel") || Contains(folded, "manuell"))
        return {"manual", "by-pass-tray"};
    if (Contains(folded, "bypass") || Contains(folded, "by-pass") ||
        Contains(folded, "multi-purpose") || Contains(folded, "multipurpose") ||
        Contains(folded, "multiuso") || Contains(folded, "mp tray"))
        return {"by-pass-tray", "manual"};
    if (Contains(folded, "large capacity") || Contains(folded, "high capacity") ||
        Contains(folded, "grande capacidade") || Contains(folded, "gran capacidad") ||
        Contains(folded, "alta capacidade"))
        return {"large-capacity"};
    if (Contains(folded, "auto"))
        return {"auto"};
    if (const std::string number = TrayNumber(folded); !number.empty())
        return {"tray-" + std::to_string(std::stoi(number))};
    // Position words come only after tray numbers. Each is paired with a numbered tray as a second
    // choice.
    if (Contains(folded, "upper") || Contains(folded, "superior"))
        return {"top", "tray-1"};
    if (Contains(folded, "middle") || Contains(folded, "central"))
        return {"middle"};
    if (Contains(folded, "lower") || Contains(folded, "inferior"))
        return {"bottom", "tray-2"};
    return {};
}

} // namespace rpt
