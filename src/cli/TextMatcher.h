#pragma once
// Whether a line of text matches what rpt grep looks for: a fixed string, a
// basic or an extended regular expression, and with case and accents
// ignored, the way a person types a name without them ("sao paulo" finds
// "São Paulo").
#include <regex>
#include <string>
#include <string_view>

namespace rpt::cli {

enum class PatternSyntax { Basic, Extended, Fixed };

class TextMatcher {
public:
    // Raises UsageError for a regular expression that does not compile.
    TextMatcher(std::string_view pattern, PatternSyntax syntax, bool ignoreCase);
    bool Matches(std::string_view utf8Line) const;

private:
    std::string pattern_;
    PatternSyntax syntax_;
    bool ignoreCase_;
    std::regex expression_;
    std::string required_; // what every matching line holds
};

// A text that every line the pattern matches holds (empty when the pattern
// is read as having none), so most lines are passed over without running the
// expression: the longest run of plain characters outside groups and
// brackets, none of them repeated or optional; nothing for an alternation.
std::string RequiredText(std::string_view pattern, PatternSyntax syntax);

} // namespace rpt::cli
