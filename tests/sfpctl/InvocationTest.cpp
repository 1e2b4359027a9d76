// sfpctl's command line: channel lists and the invocations it accepts, and a
// one-line error naming what was wrong for everything else.
#include "sfpctl/Invocation.h"

#include "sfpctl/ChannelList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sfp {

namespace {

using sfp::ctl::Command;
using sfp::ctl::Invocation;
using sfp::ctl::ParseChannelList;
using sfp::ctl::ParseInvocation;

// Valid numbers form two blocks, 0 to 255 and 990 to 994. A range may span the gap and skips the
// numbers inside it, so 254-991 yields four channels, not 738.
TEST(SfpctlChannelListTest, TakesTheInstrumentsForms) {
    EXPECT_EQ(ParseChannelList("5"), (std::vector<int>{5}));
    EXPECT_EQ(ParseChannelList("1-8"), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ParseChannelList("5,17,990"), (std::vector<int>{5, 17, 990}));
    EXPECT_EQ(ParseChannelList("254-991"), (std::vector<int>{254, 255, 990, 991}));
    EXPECT_EQ(ParseChannelList("0,994"), (std::vector<int>{0, 994}));
}

TEST(SfpctlChannelListTest, RefusesWhatIsNoChannelList) {
    // 256, 989 and 995 lie just outside the two valid blocks. The rest are empty pieces, a
    // reversed or half-open range, stray blanks, a foreign separator, hexadecimal, and a number
    // too large for a 32-bit int.
    for (const char *text : {"", ",", "5,", ",5", "256", "989", "995", "-1", "8-1", "1-", "-", "a",
                             "5 ", " 5", "1-2-3", "99999999999", "0x5", "5;6"})
        EXPECT_FALSE(ParseChannelList(text).has_value()) << '"' << text << '"';
}

TEST(SfpctlChannelListTest, RefusesAnEndlessList) {
    std::string text = "0-255";
    for (int i = 0; i < 4; ++i)
        text += ",0-255";
    // Each piece is valid alone; it is the total of 5 * 256 = 1280 entries, repeats included, that
    // is refused.
    EXPECT_FALSE(ParseChannelList(text).has_value());
}

TEST(SfpctlInvocationTest, ReadsOptionsCommandAndOperands) {
    std::string error;
    const auto close =
        ParseInvocation({"-a", "GPIB0::9::INSTR", "-c", "12", "close", "5,17"}, error);
    // A failed parse must end the test here, because the lines below dereference the optional.
    ASSERT_TRUE(close.has_value()) << error;
    EXPECT_EQ(close->command, Command::Close);
    EXPECT_EQ(close->resource, "GPIB0::9::INSTR");
    EXPECT_EQ(close->card, 12);
    EXPECT_EQ(close->channels, (std::vector<int>{5, 17}));

    const auto function = ParseInvocation({"function", "3"}, error);
    ASSERT_TRUE(function.has_value()) << error;
    EXPECT_EQ(function->function, 3);
    EXPECT_FALSE(function->resource.has_value());
    const auto query = ParseInvocation({"function"}, error);
    ASSERT_TRUE(query.has_value()) << error;
    // An absent value means "read the setting". It has to stay distinct from 0, which is itself a
    // function number.
    EXPECT_FALSE(query->function.has_value());

    for (const char *help : {"--help", "-h"}) {
        const auto invocation = ParseInvocation({help}, error);
        ASSERT_TRUE(invocation.has_value()) << help;
        EXPECT_EQ(invocation->command, Command::Help);
    }
}

// One refused command line with the fragment its message must contain, so the rest of the wording
// may change freely.
struct SfpctlUsageErrorCase {
    std::vector<std::string> arguments;
    const char *named; // what the message must name
};

class SfpctlUsageErrorTest : public ::testing::TestWithParam<SfpctlUsageErrorCase> {};

TEST_P(SfpctlUsageErrorTest, NamesWhatWasWrongInOneLine) {
    std::string error;
    EXPECT_FALSE(ParseInvocation(GetParam().arguments, error).has_value());
    EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
    // The parser leaves the line end to its caller; the program test counts exactly one newline in
    // the whole error output.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Numeric cases sit at the edges: cards 0 and 100, channel 300 in the gap between the blocks, and
// function 5, one past the last. The 500-digit operand must be shortened with an ellipsis so that
// the message stays readable.
INSTANTIATE_TEST_SUITE_P(
    Cases, SfpctlUsageErrorTest,
    ::testing::Values(SfpctlUsageErrorCase{{}, "no command"},
                      SfpctlUsageErrorCase{{"frob"}, "'frob'"},
                      SfpctlUsageErrorCase{{"close"}, "channel list"},
                      SfpctlUsageErrorCase{{"close", "5", "6"}, "channel list"},
                      SfpctlUsageErrorCase{{"query", "300"}, "'300'"},
                      SfpctlUsageErrorCase{{"open", "5-"}, "'5-'"},
                      SfpctlUsageErrorCase{{"function", "5"}, "'5'"},
                      SfpctlUsageErrorCase{{"function", "x"}, "'x'"},
                      SfpctlUsageErrorCase{{"reset", "now"}, "'now'"},
                      SfpctlUsageErrorCase{{"-c", "0", "idn"}, "card '0'"},
                      SfpctlUsageErrorCase{{"-c", "100", "idn"}, "card '100'"},
                      SfpctlUsageErrorCase{{"-a"}, "-a needs a value"},
                      SfpctlUsageErrorCase{{"-x", "idn"}, "'-x'"},
                      SfpctlUsageErrorCase{{"query", std::string(500, '1')}, "..."}));

} // namespace

} // namespace sfp
