// The line matching of rpt grep: passing over lines that lack the text
// every match holds must never lose a match.
#include "cli/TextMatcher.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace rpt::cli {
namespace {

// Each case pairs a pattern with the literal text RequiredText must report. As the cases expect,
// the answer is one literal run outside groups and brackets: in "ab{2}cd" the repeated b splits
// the runs into "a" and "cd", and "cd" is expected. Alternation, as in "abc|d", gives an empty
// result. Fixed syntax gives the pattern back unchanged.
TEST(TextMatcherTest, TheTextEveryMatchHoldsIsRequiredOnlyWhereItIs) {
    struct Case {
        PatternSyntax syntax;
        std::string pattern;
        std::string required;
    } cases[] = {
        {PatternSyntax::Basic, "cliente 4242[0-9]", "cliente 4242"},
        {PatternSyntax::Extended, "Nota [0-9]+", "Nota "},
        {PatternSyntax::Extended, "ab{2}cd", "cd"},
        {PatternSyntax::Basic, "ab\\{2\\}cd", "cd"},
        {PatternSyntax::Extended, "xy?z", "x"},
        {PatternSyntax::Basic, "x*yz", "yz"},
        {PatternSyntax::Extended, "(abcd)ef", "ef"},
        {PatternSyntax::Basic, "\\(abcd\\)ef", "ef"},
        {PatternSyntax::Extended, "[]abc]xyz", "xyz"},
        {PatternSyntax::Extended, "[[:digit:]]+ reais", " reais"},
        {PatternSyntax::Basic, "\\.txt$", ".txt"},
        {PatternSyntax::Extended, "Folha (1|777|1100)$", ""},
        {PatternSyntax::Extended, "abc|d", ""},
        {PatternSyntax::Basic, "[\\]abc]x", ""},
        {PatternSyntax::Fixed, "[0-9]+", "[0-9]+"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RequiredText(c.pattern, c.syntax), c.required) << c.pattern;

    // Whatever is passed over, the answers are the expression's own.
    const std::vector<std::string> lines = {
        "",
        "cliente 42421",
        "Cliente 4242",
        "Nota 4711",
        "Nota x",
        "abbcd",
        "abcd",
        "xz",
        "xyyz",
        "yz",
        "abcdef",
        "]xyz",
        "12 reais",
        "a.txt",
        "atxt",
        "Folha 777",
        "d",
        "\\x",
        "ax",
        "S\xC3\xA3o Paulo",
    };
    // These checks prove that skipping lines never changes an answer. On every line, including
    // lines that lack the required text (for example "Cliente 4242" for "cliente 4242") and lines
    // that have it but still fail, the matcher must agree with std::regex. Fixed patterns are
    // skipped because std::regex would read "[0-9]+" as an expression.
    for (const Case& c : cases) {
        if (c.syntax == PatternSyntax::Fixed)
            continue;
        const TextMatcher matcher(c.pattern, c.syntax, false);
        const std::regex expression(
            c.pattern,
            (c.syntax == PatternSyntax::Extended ? std::regex::extended : std::regex::basic));
        for (const std::string& line : lines)
            EXPECT_EQ(matcher.Matches(line), std::regex_search(line, expression))
                << c.pattern << " on " << line;
    }
    // With the last argument true, the expectations have the pattern find a line that differs in
    // letter case and in the escaped bytes. The trailing [0-9] must still match a digit, so the
    // line ending in "x" is rejected.
    const TextMatcher folded("s\xC3\xA3o PAULO [0-9]", PatternSyntax::Basic, true);
    EXPECT_TRUE(folded.Matches("Ana  SAO paulo 3"));
    EXPECT_FALSE(folded.Matches("Ana  SAO paulo x"));
}

} // namespace
} // namespace rpt::cli
