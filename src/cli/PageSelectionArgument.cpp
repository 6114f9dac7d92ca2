/*
 * Checks page selection texts and count options for the commands. A selection is a comma-separated
 * list of tokens, each a case-insensitive word (A, ALL, E, EVEN, O, ODD, R), a page number, or a
 * range with either end left open; the text is returned unchanged once every token passes.
 * CountArgument reads a whole decimal number and demands it lie between 1 and the given maximum.
 */
#include "cli/PageSelectionArgument.h"

#include "base/Convert.h"
#include "cli/UsageError.h"

#include <charconv>

namespace rpt::cli {

namespace {

bool IsPageNumber(std::string_view text) {
    // Up to six digits and no value check, so "000012" and "999999" both pass.
    if (text.empty() || text.size() > 6)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsSelectionToken(std::string_view token) {
    const std::string word = UpperCaseAscii(token);
    if (word == "A" || word == "ALL" || word == "E" || word == "EVEN" || word == "O" ||
        word == "ODD" || word == "R")
        return true;
    const size_t dash = token.find('-');
    if (dash == std::string_view::npos)
        return IsPageNumber(token);
    const std::string_view from = token.substr(0, dash);
    const std::string_view to = token.substr(dash + 1);
    // "-5" and "5-" pass with one open end; "-" alone, with both ends empty, is refused.
    return (from.empty() || IsPageNumber(from)) && (to.empty() || IsPageNumber(to)) &&
           !(from.empty() && to.empty());
}

} // namespace

std::string PageSelectionArgument(std::string_view command, std::string_view text) {
    std::string_view rest = text;
    bool any = false;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view token = rest.substr(0, comma);
        // An empty token is refused, so an empty text or a trailing comma such as "1," fails here.
        if (!IsSelectionToken(token))
            throw UsageError(std::string(command) + ": '" + std::string(text) +
                             "' is not a page selection");
        any = true;
        if (comma == std::string_view::npos)
            break;
        rest = rest.substr(comma + 1);
    }
    if (!any)
        throw UsageError(std::string(command) + ": empty page selection");
    return std::string(text);
}

int CountArgument(std::string_view command, std::string_view option, std::string_view text,
                  int maximum) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "3x" stops early and is refused, and "0" falls below the
    // minimum of 1.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > maximum)
        throw UsageError(std::string(command) + ": " + std::string(option) +
                         " needs a number from 1 to " + std::to_string(maximum) + ", not '" +
                         std::string(text) + "'");
    return value;
}

} // namespace rpt::cli
