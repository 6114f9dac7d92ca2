/*
 * Decides whether one line of text matches what rpt grep looks for. The constructor folds a
 * pattern that ignores case, compiles it as a basic or extended std::regex, and keeps the text
 * every match must contain. Matches folds the line the same way and looks for that text with a
 * plain find. It runs the slow regular expression only when the text is there, and never for a
 * fixed string.
 */
#include "cli/TextMatcher.h"

#include "base/TextFolding.h"
#include "cli/UsageError.h"

#include <optional>

namespace rpt::cli {

namespace {

// Folds the letters of a regular expression but not what a backslash
// escapes: "\W" must not turn into "\w".
std::string FoldedExpression(std::string_view pattern) {
    // folded collects the finished output; literal holds the plain run since the last escape,
    // which is folded as one piece when an escape or the end closes it.
    std::string folded, literal;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A backslash at the very end has nothing to escape, so it joins the literal run and is
        // folded like any other character.
        if (pattern[i] == '\\' && i + 1 < pattern.size()) {
            folded += WithoutCaseAndAccents(literal);
            literal.clear();
            // The escape pair is copied unchanged, after the run before it, so the order of the
            // pattern is kept.
            folded += pattern.substr(i, 2);
            ++i;
        } else {
            literal += pattern[i];
        }
    }
    return folded + WithoutCaseAndAccents(literal);
}

} // namespace

// Example "ab*cd": "a" starts a run. "b" is followed by "*", so the run ends with best "a". Then
// "cd" builds a longer run, and the answer is "cd".
std::string RequiredText(std::string_view pattern, PatternSyntax syntax) {
    // A fixed string must appear whole, so all of it is required.
    if (syntax == PatternSyntax::Fixed)
        return std::string(pattern);
    const bool extended = syntax == PatternSyntax::Extended;
    std::string best, run;
    const auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    // Whether a repetition starts at i, which makes the character before it
    // optional or repeated (taken broadly: a plain "+" of a basic expression
    // too, which only makes the text found shorter).
    const auto repetitionAt = [&](size_t i) {
        if (i >= pattern.size())
            return false;
        if (std::string_view("*+?{").find(pattern[i]) != std::string_view::npos)
            return true;
        return pattern[i] == '\\' && i + 1 < pattern.size() &&
               std::string_view("{+?").find(pattern[i + 1]) != std::string_view::npos;
    };
    // Characters inside a group never join a run: a repetition or an alternation after the group
    // could make them optional. So "(ab)cde" gives "cde".
    int depth = 0;
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        std::optional<char> literal;
        size_t next = i + 1;
        if (c == '\\') {
            // A trailing backslash leaves the pattern unclear, so nothing is required and every
            // line goes to the expression.
            if (i + 1 >= pattern.size())
                return {};
            const char escaped = pattern[i + 1];
            next = i + 2;
            if (!extended && escaped == '|')
                return {}; // alternation
            // In a basic expression "\{m,n\}" is a bound, and the scan jumps past its closing
            // "\}".
            if (!extended && escaped == '{') {
                // The bounds of a repetition.
                const size_t end = pattern.find("\\}", next);
                if (end == std::string_view::npos)
                    return {};
                next = end + 2;
            } else if (!extended && (escaped == '(' || escaped == ')'))
                depth += escaped == '(' ? 1 : -1;
            else if (std::string_view(".[]*^$\\/+?(){}|").find(escaped) != std::string_view::npos &&
                     !(!extended &&
                       (escaped == '{' || escaped == '}' || escaped == '+' || escaped == '?')))
                literal = escaped;
        } else if (c == '[') {
            // A bracket expression: skipped to its closing bracket.
            size_t j = i + 1;
            // A "^" right after "[" negates the set, and a "]" first in the set is a member rather
            // than its end.
            if (j < pattern.size() && pattern[j] == '^')
                ++j;
            if (j < pattern.size() && pattern[j] == ']')
                ++j;
            while (j < pattern.size() && pattern[j] != ']') {
                if (pattern[j] == '\\')
                    return {}; // read differently by different engines
                // "[:name:]", "[.x.]" and "[=x=]" are skipped to their own closing pair, so the
                // "]" inside them does not end the bracket.
                if (pattern[j] == '[' && j + 1 < pattern.size() &&
                    (pattern[j + 1] == ':' || pattern[j + 1] == '.' || pattern[j + 1] == '=')) {
                    const char closing[] = {pattern[j + 1], ']', '\0'};
                    const size_t end = pattern.find(closing, j + 2);
                    if (end == std::string_view::npos)
                        return {};
                    j = end + 2;
                } else {
                    ++j;
                }
            }
            // An unclosed bracket gives no required text rather than a guess.
            if (j >= pattern.size())
                return {};
            next = j + 1;
        } else if (c == '{') {
            // The bounds of a repetition (or, in a basic expression, a brace).
            const size_t end = pattern.find('}', next);
            if (end == std::string_view::npos)
                return {};
            next = end + 1;
        } else if (extended && c == '|') {
            return {}; // alternation
        } else if (extended && (c == '(' || c == ')')) {
            depth += c == '(' ? 1 : -1;
        } else if (std::string_view(".*^$+?{}|()").find(c) == std::string_view::npos) {
            literal = c;
        }
        // A literal joins the run only outside groups and when no repetition follows it; anything
        // else closes the run, and endRun keeps it if it is the longest so far.
        if (literal && depth == 0 && !repetitionAt(next))
            run += *literal;
        else
            endRun();
        i = next;
    }
    endRun();
    return best;
}

// Throws UsageError when the pattern does not compile, so a wrong pattern reaches the user's exit
// status 2 path.
TextMatcher::TextMatcher(std::string_view pattern, PatternSyntax syntax, bool ignoreCase)
    : syntax_(syntax), ignoreCase_(ignoreCase) {
    if (syntax == PatternSyntax::Fixed) {
        // A fixed string is folded with the same function the lines go through, so the plain find
        // compares like with like.
        pattern_ = ignoreCase ? WithoutCaseAndAccents(pattern) : std::string(pattern);
        required_ = pattern_;
        return;
    }
    // Case and accents are ignored by folding the pattern text, not by a regex flag, because no
    // flag drops accents.
    pattern_ = ignoreCase ? FoldedExpression(pattern) : std::string(pattern);
    try {
        expression_ = std::regex(pattern_, (syntax == PatternSyntax::Extended ? std::regex::extended
                                                                              : std::regex::basic) |
                                               std::regex::nosubs | std::regex::optimize);
    } catch (const std::regex_error& e) {
        throw UsageError("grep: '" + std::string(pattern) +
                         "' is not a valid regular expression (" + e.what() + ")");
    }
    // The required text is taken from the folded pattern so that it can be found in the folded
    // line.
    required_ = RequiredText(pattern_, syntax);
}

// When required_ is empty, find answers position 0, so every line passes on to the expression.
bool TextMatcher::Matches(std::string_view utf8Line) const {
    // The folded copy is made only when case is ignored; otherwise the line is used as given.
    const std::string folded = ignoreCase_ ? WithoutCaseAndAccents(utf8Line) : std::string();
    const std::string_view line = ignoreCase_ ? std::string_view(folded) : utf8Line;
    // Most lines lack what every match holds; the expression is slow.
    if (line.find(required_) == std::string_view::npos)
        return false;
    // For a fixed string the find above has already answered.
    if (syntax_ == PatternSyntax::Fixed)
        return true;
    return std::regex_search(line.begin(), line.end(), expression_);
}

} // namespace rpt::cli
