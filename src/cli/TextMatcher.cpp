#include "cli/TextMatcher.h"

#include "cli/UsageError.h"
#include "platform/TextFolding.h"

namespace rpt::cli {

namespace {

// Folds the letters of a regular expression but not what a backslash
// escapes: "\W" must not turn into "\w".
std::string FoldedExpression(std::string_view pattern) {
    std::string folded, literal;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\' && i + 1 < pattern.size()) {
            folded += WithoutCaseAndAccents(literal);
            literal.clear();
            folded += pattern.substr(i, 2);
            ++i;
        } else {
            literal += pattern[i];
        }
    }
    return folded + WithoutCaseAndAccents(literal);
}

} // namespace

TextMatcher::TextMatcher(std::string_view pattern, PatternSyntax syntax, bool ignoreCase)
    : syntax_(syntax), ignoreCase_(ignoreCase) {
    if (syntax == PatternSyntax::Fixed) {
        pattern_ = ignoreCase ? WithoutCaseAndAccents(pattern) : std::string(pattern);
        return;
    }
    pattern_ = ignoreCase ? FoldedExpression(pattern) : std::string(pattern);
    try {
        expression_ = std::regex(pattern_, (syntax == PatternSyntax::Extended ? std::regex::extended
                                                                               : std::regex::basic) |
                                               std::regex::nosubs | std::regex::optimize);
    } catch (const std::regex_error& e) {
        throw UsageError("grep: '" + std::string(pattern) + "' is not a valid regular expression (" +
                         e.what() + ")");
    }
}

bool TextMatcher::Matches(std::string_view utf8Line) const {
    const std::string folded = ignoreCase_ ? WithoutCaseAndAccents(utf8Line) : std::string();
    const std::string_view line = ignoreCase_ ? std::string_view(folded) : utf8Line;
    if (syntax_ == PatternSyntax::Fixed)
        return line.find(pattern_) != std::string_view::npos;
    return std::regex_search(line.begin(), line.end(), expression_);
}

} // namespace rpt::cli
