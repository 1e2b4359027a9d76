/*
 * Checks how VISA find expressions are compiled and then matched against resource names. Compile
 * gives an empty optional for an expression it refuses, so the matching tests first assert that
 * there is a value and then compare Matches with the expected result. One table pairs expressions
 * with names, another lists expressions that must be refused. The remaining tests deal with size:
 * deep nesting, and expressions exactly at and beyond kMaxLength.
 */
#include "simvisa/FindExpression.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace simvisa {
namespace {

struct SMatchCase {
    std::string expression;
    std::string name;
    bool matches;
};

// `?` stands for any one character, `*` and `+` repeat the item before them, `[^...]` excludes
// characters and a backslash takes the next one literally. So 7+2 accepts 72 and 772 but not 2,
// while 7*2 accepts 2 too. A hyphen first in a set, as in [-A], is an ordinary character.
const std::vector<SMatchCase> kMatchCases = {
    {"?*INSTR", "GPIB0::9::INSTR", true},
    {"?*INSTR", "GPIB-VXI0::72::INSTR", true},
    {"?*INSTR", "TCPIP0::host::5025::SOCKET", false},
    {"?*::INSTR", "VXI0::72::INSTR", true}, // PyVISA's default
    {"?*instr", "GPIB0::9::INSTR", true},   // case does not matter
    {"GPIB?*INSTR", "GPIB0::9::INSTR", true},
    {"GPIB?*INSTR", "GPIB-VXI0::72::INSTR", true},
    {"GPIB?*INSTR", "VXI0::72::INSTR", false},
    {"gpib?*INSTR", "GPIB0::9::INSTR", true},
    {"GPIB", "GPIB0::9::INSTR", false}, // the whole name must match
    {"GPIB[0-9]::?*INSTR", "GPIB0::9::INSTR", true},
    {"GPIB[0-9]::?*INSTR", "GPIB-VXI0::72::INSTR", false},
    {"GPIB[^-]?*", "GPIB0::9::INSTR", true},
    {"GPIB[^-]?*", "GPIB-VXI0::72::INSTR", false},
    {"[a-z]+[0-9]::?*", "GPIB0::9::INSTR", true},
    {"[a-z]+[0-9]::?*", "GPIB-VXI0::72::INSTR", false},
    {"VXI0::7+2::INSTR", "VXI0::72::INSTR", true},
    {"VXI0::7+2::INSTR", "VXI0::772::INSTR", true},
    {"VXI0::7+2::INSTR", "VXI0::2::INSTR", false},
    {"VXI0::7*2::INSTR", "VXI0::2::INSTR", true},
    {"GPIB0::\\?::INSTR", "GPIB0::?::INSTR", true},
    {"GPIB0::\\?::INSTR", "GPIB0::9::INSTR", false},
    {"(GPIB|VXI)0::?*", "GPIB0::9::INSTR", true},
    {"(GPIB|VXI)0::?*", "VXI0::72::INSTR", true},
    {"(GPIB|VXI)0::?*", "GPIB-VXI0::72::INSTR", false},
    {"GPIB0::9::INSTR|VXI?*", "GPIB0::9::INSTR", true}, // | takes whole expressions
    {"GPIB0::9::INSTR|VXI?*", "VXI0::72::INSTR", true},
    {"GPIB0::9::INSTR|VXI?*", "GPIB0::10::INSTR", false},
    {"GPIB0(::[0-9]+)+::INSTR", "GPIB0::9::0::INSTR", true},
    {"GPIB0(::[0-9]+)+::INSTR", "GPIB0::9::INSTR", true},
    {"GPIB0(::[0-9]+)+::INSTR", "GPIB0::INSTR", false},
    {"[-A]?*", "-x", true},
    {"?", "A", true},
    {"?", "", false},
    {"?*", "", true},
    {"(?*)*?*X", std::string(200, 'a'), false}, // nested repeats stay linear
};

class FindExpressionMatch : public testing::TestWithParam<SMatchCase> {};

TEST_P(FindExpressionMatch, MatchesWholeNamesIgnoringCase) {
    const SMatchCase &c = GetParam();
    const auto expression = CFindExpression::Compile(c.expression);
    ASSERT_TRUE(expression.has_value()) << c.expression;
    EXPECT_EQ(expression->Matches(c.name), c.matches) << c.expression << " against " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, FindExpressionMatch, testing::ValuesIn(kMatchCases));

// Refused are repeats with nothing to repeat or following another repeat, empty groups and
// alternatives, unclosed or empty sets, reversed ranges, a backslash at the end, and an attribute
// test in braces.
const std::vector<std::string> kInvalidExpressions = {
    "",        "*",     "+INSTR", "?**",   "?*+",
    "(",       ")",     "(GPIB",  "GPIB)", "()",
    "(|GPIB)", "GPIB|", "|",      "[",     "[]",
    "[^]",     "[z-a]", "GPIB\\", "[a\\",  "?*INSTR{VI_ATTR_SLOT==3}",
    "(*)",
};

class FindExpressionInvalid : public testing::TestWithParam<std::string> {};

TEST_P(FindExpressionInvalid, IsRefused) {
    EXPECT_FALSE(CFindExpression::Compile(GetParam()).has_value()) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Table, FindExpressionInvalid, testing::ValuesIn(kInvalidExpressions));

TEST(FindExpressionNesting, DeepGroupsAreRefusedNotRecursedInto) {
    // With 10000 levels, a parser that called itself for each group without a limit could exhaust
    // the stack.
    const std::string deep = std::string(10000, '(') + "a" + std::string(10000, ')');
    EXPECT_FALSE(CFindExpression::Compile(deep).has_value());
}

// Alternatives of the form (a|a|...|a)*X, `length` characters long.
std::string Alternatives(std::size_t length) {
    std::string expression = "(a";
    // The 2 is the size of the next "|a" and the 3 that of the closing ")*X". For length 10 the
    // loop stops at "(a|a|a", the ending makes 9 characters and one more X fills it up. The length
    // must be at least 5, the size of "(a)*X", or the subtraction below would wrap.
    while (expression.size() + 2 + 3 < length)
        expression += "|a";
    expression += ")*X";
    return expression + std::string(length - expression.size(), 'X');
}

TEST(FindExpressionLength, LongestAllowedExpressionStillMatches) {
    const std::string longest = Alternatives(CFindExpression::kMaxLength);
    ASSERT_EQ(longest.size(), CFindExpression::kMaxLength);
    const auto expression = CFindExpression::Compile(longest);
    ASSERT_TRUE(expression.has_value());
    // Skipping ")*" leaves just the run of X at the end, whose length depends on the padding;
    // "aaa" is taken by the repeated group.
    EXPECT_TRUE(expression->Matches("aaa" + longest.substr(longest.find(')') + 2)));
    EXPECT_FALSE(expression->Matches("aaab"));
}

TEST(FindExpressionLength, LongerExpressionsAreRefused) {
    EXPECT_FALSE(CFindExpression::Compile(Alternatives(CFindExpression::kMaxLength + 1)));
    EXPECT_FALSE(CFindExpression::Compile(Alternatives(1024 * 1024)));
}

} // namespace
} // namespace simvisa
