// The driver's reading of channel-list texts and of instrument answers.
#include "driver/AnswerParser.h"
#include "driver/ChannelList.h"
#include "driver/kvq7315s.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct SListCase {
    std::string text;
    std::optional<std::uint64_t> channels; // nothing: not a channel list
};

class ChannelListTest : public testing::TestWithParam<SListCase> {};

// Both sides are optionals, so one comparison covers a wrong count as well as a list wrongly taken
// or refused.
TEST_P(ChannelListTest, CountsTheChannelsTheListNames) {
    const SListCase &testCase = GetParam();
    EXPECT_EQ(kvq7315s::CountChannels(testCase.text), testCase.channels)
        << "list \"" << testCase.text << '"';
}

// Ranges include both ends, so 0000:0127 names 128 channels. Digits before a bracket apply to each
// item inside it, and a comma outside starts a new item: "1(0000:0003,0990),20005" is 4 + 1 + 1 =
// 6.
INSTANTIATE_TEST_SUITE_P(
    Lists, ChannelListTest,
    testing::Values(
        // the lists the program sends
        SListCase{"1(0000:0127)", 128}, SListCase{"1(0128:0255)", 128},
        SListCase{"12(0990:0994)", 5}, SListCase{"1(00:63)", 64}, SListCase{"12(0000:0994)", 995},
        // plain channels and ranges, in either direction
        SListCase{"10005", 1}, SListCase{"10000:10127", 128}, SListCase{"10127:10000", 128},
        SListCase{"10001,10003,10005:10006", 4}, SListCase{"1(0000:0003,0990),20005", 6},
        // not a channel list: injection, stray characters, broken forms
        SListCase{"", std::nullopt}, SListCase{"10005\n", std::nullopt},
        SListCase{"10005;*RST", std::nullopt}, SListCase{"10005),(@10006", std::nullopt},
        SListCase{"1 0005", std::nullopt}, SListCase{"-10005", std::nullopt},
        SListCase{"10005,", std::nullopt}, SListCase{",10005", std::nullopt},
        SListCase{"10000:", std::nullopt}, SListCase{"1(0000:0127", std::nullopt},
        SListCase{"1(0000:0127))", std::nullopt}, SListCase{"1((0000))", std::nullopt},
        SListCase{"1()", std::nullopt}, SListCase{"1:2(0000)", std::nullopt},
        SListCase{"1234567890", std::nullopt},
        SListCase{std::string(KVQ7315S_MAX_LIST_LENGTH + 1, ','), std::nullopt}));

TEST(ChannelListLength, AcceptsTheLongestListAndNoLonger) {
    std::string list = "10000";
    // Each pass adds six characters, a comma and five digits, and stops when six more would not
    // fit. The list therefore ends at most five characters short of the limit and is still well
    // formed.
    while (list.size() + 6 <= KVQ7315S_MAX_LIST_LENGTH)
        list += ",10000";
    // This has to stop the test, since the append below subtracts the size in unsigned arithmetic,
    // and a longer list would wrap to a huge count.
    ASSERT_LE(list.size(), static_cast<std::size_t>(KVQ7315S_MAX_LIST_LENGTH));
    EXPECT_TRUE(kvq7315s::CountChannels(list).has_value());
    // Brings the text to exactly one character over the limit, which takes between one and six
    // zeros.
    list.append(KVQ7315S_MAX_LIST_LENGTH + 1 - list.size(), '0');
    EXPECT_FALSE(kvq7315s::CountChannels(list).has_value()) << list.size() << " characters";
}

TEST(AnswerParser, IntegerTakesTheWholeAnswerWithinItsRange) {
    EXPECT_EQ(kvq7315s::answer::Integer("2", 0, 10), 2);
    EXPECT_EQ(kvq7315s::answer::Integer(" -7 ", -10, 10), -7);
    // All but "11" are refused for their form; "11" is a proper number just above the upper bound
    // of 10.
    for (const char *bad : {"", " ", "1x", "x1", "1.5", "1,2", "11", "NONE"})
        EXPECT_FALSE(kvq7315s::answer::Integer(bad, -10, 10).has_value()) << '"' << bad << '"';
    // The length of 3 is passed because the constructor would otherwise stop at the NUL and leave
    // a valid "1". The literal is in two pieces because "\02" would be read as a single octal
    // escape.
    EXPECT_FALSE(kvq7315s::answer::Integer(std::string("1\0"
                                                       "2",
                                                       3),
                                           0, 100)
                     .has_value())
        << "a NUL inside a number";
}

// A line end is optional: an answer without one comes back unchanged, and one that is nothing else
// becomes an empty text.
TEST(AnswerParser, WithoutTerminatorStripsTheLineEnd) {
    EXPECT_EQ(kvq7315s::answer::WithoutTerminator("1\n"), "1");
    EXPECT_EQ(kvq7315s::answer::WithoutTerminator("1\r\n"), "1");
    EXPECT_EQ(kvq7315s::answer::WithoutTerminator("1"), "1");
    EXPECT_EQ(kvq7315s::answer::WithoutTerminator("\n"), "");
}

TEST(AnswerParser, FlagsAreACommaListOfZeroAndOneWithinTheLimit) {
    EXPECT_EQ(kvq7315s::answer::Flags("1,0,1", 3), "1,0,1");
    EXPECT_EQ(kvq7315s::answer::Flags("0", 1), "0");
    // The result is rebuilt without the blank, so it can be shorter than the answer: four
    // characters in, three out.
    EXPECT_EQ(kvq7315s::answer::Flags("1, 0", 2), "1,0");
    // The limit of 5 is above the number of fields in each of these texts, so they are refused for
    // their form and not for their count.
    for (const char *bad : {"", ",", "1,", ",1", "1,,0", "2", "1,0,x", "10", "1;0", "NONE"})
        EXPECT_FALSE(kvq7315s::answer::Flags(bad, 5).has_value()) << '"' << bad << '"';
    EXPECT_FALSE(kvq7315s::answer::Flags("1,0,1", 2).has_value()) << "more flags than channels";
}

TEST(AnswerParser, ErrorEntrySplitsCodeAndUnquotedMessage) {
    const auto entry = kvq7315s::answer::Error("-222,\"Data out of range\"");
    // Stops the test on an empty optional, which the lines below would otherwise dereference.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->code, -222);
    EXPECT_EQ(entry->message, "Data out of range");

    const auto empty = kvq7315s::answer::Error("0,\"No error\"");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->code, 0);
    EXPECT_EQ(empty->message, "No error");

    // Inside the quotes a doubled quote stands for one quote, and a comma belongs to the message
    // instead of ending it.
    const auto quoted = kvq7315s::answer::Error("-100,\"Say \"\"hi\"\", then a comma, here\"");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->message, "Say \"hi\", then a comma, here");

    // A missing closing quote is tolerated: the message then runs to the end of the answer.
    const auto cut = kvq7315s::answer::Error("-100,\"cut off here");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->message, "cut off here");

    // An entry needs a number, a comma and a message. The last text has all three, but its code is
    // beyond the 32-bit range.
    for (const char *bad : {"", "-222", "x,\"text\"", ",\"text\"", "99999999999,\"big\""})
        EXPECT_FALSE(kvq7315s::answer::Error(bad).has_value()) << '"' << bad << '"';
}

TEST(AnswerParser, FieldPicksOneCommaSeparatedField) {
    const std::string idn = "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00";
    EXPECT_EQ(kvq7315s::answer::Field(idn, 0), "KORVANE-TELLMAR");
    EXPECT_EQ(kvq7315s::answer::Field(idn, 3), "A.10.00");
    // Fields count from 0 and lose the blanks around them, so " d " is returned as "d".
    EXPECT_EQ(kvq7315s::answer::Field("a, b ,c, d ", 3), "d");
    // Three fields end at index 2. Asking for index 3 gives nothing, which differs from a field
    // that is there but empty.
    EXPECT_FALSE(kvq7315s::answer::Field("KORVANE-TELLMAR,SWITCHBOX,0", 3).has_value());
}

} // namespace
