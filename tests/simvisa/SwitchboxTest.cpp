/*
 * Tests the instruments behind the sessions directly: a message goes in through Receive, its
 * answer is taken with PendingAnswer and Consume, and errors are fetched with a query like any
 * other. A new switchbox with the same six cards is made for each fixture test, so relays,
 * functions and errors do not carry over. Channel numbers are the card number times 10000 plus the
 * channel, with bus relays at 990 to 994. The later tests cover how much work and how long an
 * answer one message may ask for.
 */
#include "simvisa/Switchbox.h"

#include "simvisa/PlainInstrument.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace simvisa {
namespace {

// The instrument adds the line feed that ends an answer, so it is not part of this text or the
// next, and expectations append it.
const std::string kIdn = "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00";
const std::string kCardType = "KORVANE-TELLMAR,Q7315A,0,A.10.00";

// Cards 1..5 with functions 1, 2, 3, 4, 0, and card 12 with function 1.
class Switchbox : public testing::Test {
protected:
    // The arguments are card number, card type and function. The gap between 5 and 12 provides
    // card numbers that do not exist below one that does.
    static std::vector<CCard> Cards() {
        return {CCard(1, kCardType, 1), CCard(2, kCardType, 2), CCard(3, kCardType, 3),
                CCard(4, kCardType, 4), CCard(5, kCardType, 0), CCard(12, kCardType, 1)};
    }

    // Sends a message and returns its whole answer ("" when none).
    std::string Ask(const std::string &message) {
        m_box.Receive(message);
        // Copied before Consume takes it from the box. Leaving it there would make the next
        // message queue an interrupted-query error.
        std::string answer(m_box.PendingAnswer());
        m_box.Consume(answer.size());
        return answer;
    }

    // Checks only that no answer comes. An error stays in the queue until the test asks for it.
    void Send(const std::string &message) { EXPECT_EQ(Ask(message), "") << message; }

    // Each call removes the oldest error, so a test that expects two errors has to call it twice.
    std::string NextError() { return Ask("SYST:ERR?"); }

    void ExpectNoError() { EXPECT_EQ(NextError(), "0,\"No error\"\n"); }

    // Builds the answer expected when all relays are in the same state: 3 and '1' give 1,1,1 and a
    // line feed, and 0 gives the line feed alone, as for an empty list.
    static std::string Flags(std::size_t count, char flag) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += i == 0 ? std::string(1, flag) : std::string(",") + flag;
        return text + "\n";
    }

    CSwitchbox m_box{kIdn, Cards()};
};

TEST_F(Switchbox, AnswersIdentificationAndCommonQueries) {
    EXPECT_EQ(Ask("*IDN?"), kIdn + "\n");
    EXPECT_EQ(Ask("*OPC?"), "1\n");
    EXPECT_EQ(Ask("*TST?"), "0\n");
    EXPECT_EQ(Ask("*STB?"), "0\n");
    ExpectNoError();
}

TEST_F(Switchbox, SelfTestFailureAnswersItsCodeAndQueuesAnError) {
    // The third argument is the result of the self-test: a nonzero one is both the answer and the
    // reason for a queued error.
    CSwitchbox failing(kIdn, Cards(), 7);
    failing.Receive("*TST?");
    EXPECT_EQ(failing.PendingAnswer(), "7\n");
    EXPECT_EQ(failing.Errors().Pop().code, CInstrument::kSelfTestFailed.code);
}

TEST_F(Switchbox, ClosesOpensAndQueriesSingleChannels) {
    Send("ROUT:CLOS (@10005)");
    EXPECT_EQ(Ask("ROUT:CLOS? (@10005,10006)"), "1,0\n");
    // The open query is the exact opposite of the closed query for the same list.
    EXPECT_EQ(Ask("ROUT:OPEN? (@10005,10006)"), "0,1\n");
    Send("ROUT:OPEN (@10005)");
    EXPECT_EQ(Ask("ROUT:CLOS? (@10005)"), "0\n");
    ExpectNoError();
}

struct SListForm {
    std::string list;
    std::size_t channels; // that exist in it
};

class SwitchboxListForm : public Switchbox, public testing::WithParamInterface<SListForm> {};

// The same list text goes through close, query and open. The number of flags shows how many
// channels it expanded to, and the second query shows that all of them were opened again.
TEST_P(SwitchboxListForm, ClosesQueriesAndOpensEveryListedChannel) {
    const SListForm &form = GetParam();
    Send("ROUT:CLOS " + form.list);
    EXPECT_EQ(Ask("ROUT:CLOS? " + form.list), Flags(form.channels, '1'));
    Send("ROUT:OPEN " + form.list);
    EXPECT_EQ(Ask("ROUT:CLOS? " + form.list), Flags(form.channels, '0'));
    ExpectNoError();
}

// A card has its function's channels plus five bus relays: 256 + 5 = 261, 128 + 5 = 133 or 64 + 5
// = 69. In 20000:20255 only 128 exist, as card 2 ends at 127. A number before parentheses is the
// card, so 10005,10990,2(0:3) is 1 + 1 + 4 = 6.
INSTANTIATE_TEST_SUITE_P(
    Forms, SwitchboxListForm,
    testing::Values(SListForm{"(@10005)", 1}, SListForm{"(@10000:10127)", 128},
                    SListForm{"(@10127:10000)", 128}, SListForm{"(@1(0000:0127))", 128},
                    SListForm{"(@1(00:63))", 64}, SListForm{"(@12(0000:0994))", 261},
                    SListForm{"(@1(0000:0994))", 261}, SListForm{"(@2(0000:0994))", 133},
                    SListForm{"(@3(0000:0994))", 69}, SListForm{"(@4(0000:0994))", 69},
                    SListForm{"(@5(0000:0994))", 261}, SListForm{"(@20000:20255)", 128},
                    SListForm{"(@10005,10990,2(0:3))", 6}, SListForm{"( @ 10001 , 10002 )", 2},
                    SListForm{"(@1(5,7,990:991))", 4}, SListForm{"(@10000:20994)", 261 + 133},
                    SListForm{"(@)", 0}));

TEST_F(Switchbox, QueryAnswersInListOrder) {
    Send("ROUT:CLOS (@10002,10990)");
    // A falling range is walked downwards: 10003, 10002, 10001, 10000, of which only the second is
    // closed.
    EXPECT_EQ(Ask("ROUT:CLOS? (@10003:10000)"), "0,1,0,0\n");
    EXPECT_EQ(Ask("ROUT:CLOS? (@10990,10002,10001)"), "1,1,0\n");
}

TEST_F(Switchbox, RangeSkipsChannelsTheFunctionDoesNotHave) {
    // Channels missing inside a range are passed over without an error, unlike a missing channel
    // that is listed by itself.
    Send("ROUT:CLOS (@20000:20994)"); // card 2 has 0..127 and the bus relays
    EXPECT_EQ(Ask("ROUT:CLOS? (@20127,20990,20994)"), "1,1,1\n");
    ExpectNoError();
}

struct SFunctionChannels {
    int card;
    // Ordinary channels, counted from 0; the bus relays come on top.
    int channelCount;
};

class SwitchboxFunction : public Switchbox,
                          public testing::WithParamInterface<SFunctionChannels> {};

// For card 3 the base is 30000 and the last channel 30063. That one and 30990 to 30994 are
// accepted, while 30064, 30989 and 30995, the neighbours on either side, are out of range.
TEST_P(SwitchboxFunction, AllowsItsChannelsAndEveryBusRelay) {
    const int base = GetParam().card * 10000;
    const int last = base + GetParam().channelCount - 1;
    Send("ROUT:CLOS (@" + std::to_string(last) + ")");
    ExpectNoError();
    for (int bus = 990; bus <= 994; ++bus)
        Send("ROUT:CLOS (@" + std::to_string(base + bus) + ")");
    ExpectNoError();
    // The number after the last channel is tried for the smaller cards only; 10256 is tried in the
    // next test.
    if (GetParam().channelCount < 256) {
        Send("ROUT:CLOS (@" + std::to_string(last + 1) + ")");
        EXPECT_EQ(NextError(), "-222,\"Data out of range\"\n");
    }
    Send("ROUT:CLOS (@" + std::to_string(base + 989) + ")");
    EXPECT_EQ(NextError(), "-222,\"Data out of range\"\n");
    Send("ROUT:CLOS (@" + std::to_string(base + 995) + ")");
    EXPECT_EQ(NextError(), "-222,\"Data out of range\"\n");
}

INSTANTIATE_TEST_SUITE_P(Functions, SwitchboxFunction,
                         testing::Values(SFunctionChannels{1, 256}, SFunctionChannels{2, 128},
                                         SFunctionChannels{3, 64}, SFunctionChannels{4, 64},
                                         SFunctionChannels{5, 256}));

TEST_F(Switchbox, ListWithABadChannelChangesNothing) {
    Send("ROUT:CLOS (@10005)");
    // The bad channel stands in the middle, so the query further down can tell whether a relay
    // before or after it was closed. The list is checked as a whole before a relay moves.
    Send("ROUT:CLOS (@10006,10256,10007)"); // function 1 ends at channel 255
    EXPECT_EQ(NextError(), "-222,\"Data out of range\"\n");
    Send("ROUT:CLOS (@10006,20200)"); // card 2 (function 2) has no channel 200
    EXPECT_EQ(NextError(), "-222,\"Data out of range\"\n");
    Send("ROUT:OPEN (@10005,60000)"); // there is no card 6
    EXPECT_EQ(NextError(), "-222,\"Data out of range\"\n");
    EXPECT_EQ(Ask("ROUT:CLOS? (@10005,10006,10007)"), "1,0,0\n");
    // A query follows the same rule: one bad channel and there is no answer at all, not even for
    // the good one.
    EXPECT_EQ(Ask("ROUT:CLOS? (@10005,10999)"), "");
    EXPECT_EQ(NextError(), "-222,\"Data out of range\"\n");
    ExpectNoError();
}

struct SBadList {
    std::string message;
    std::string error;
};

class SwitchboxBadList : public Switchbox, public testing::WithParamInterface<SBadList> {};

TEST_P(SwitchboxBadList, QueuesItsErrorAndAnswersNothing) {
    EXPECT_EQ(Ask(GetParam().message), "");
    EXPECT_EQ(NextError(), GetParam().error);
    // One bad message queues exactly one error, so the queue is empty after it has been read.
    ExpectNoError();
}

// Malformed text gives -102, a missing parameter -109, a surplus one -108, and well-formed numbers
// that name nothing -222. The list (@5) means channel 5 of card 0. A range has to end on an
// existing card, which 60000 does not, although it may pass over missing cards on the way, as
// 10000:120994 does further down.
INSTANTIATE_TEST_SUITE_P(
    Lists, SwitchboxBadList,
    testing::Values(SBadList{"ROUT:CLOS 10005", "-102,\"Syntax error\"\n"},
                    SBadList{"ROUT:CLOS (@10005", "-102,\"Syntax error\"\n"},
                    SBadList{"ROUT:CLOS (@10005,)", "-102,\"Syntax error\"\n"},
                    SBadList{"ROUT:CLOS (@1(0005)", "-102,\"Syntax error\"\n"},
                    SBadList{"ROUT:CLOS? (@abc)", "-102,\"Syntax error\"\n"},
                    SBadList{"ROUT:CLOS", "-109,\"Missing parameter\"\n"},
                    SBadList{"ROUT:CLOS? (@1(10000))", "-222,\"Data out of range\"\n"},
                    SBadList{"ROUT:CLOS? (@100(0005))", "-222,\"Data out of range\"\n"},
                    SBadList{"ROUT:CLOS? (@1000005)", "-222,\"Data out of range\"\n"},
                    SBadList{"ROUT:CLOS (@5)", "-222,\"Data out of range\"\n"},
                    SBadList{"ROUT:CLOS (@10000:60000)", "-222,\"Data out of range\"\n"},
                    SBadList{"ROUT:FUNC 7,1", "-222,\"Data out of range\"\n"},
                    SBadList{"ROUT:FUNC 1,5", "-222,\"Data out of range\"\n"},
                    SBadList{"ROUT:FUNC 1,-1", "-222,\"Data out of range\"\n"},
                    SBadList{"ROUT:FUNC 1", "-109,\"Missing parameter\"\n"},
                    SBadList{"ROUT:FUNC 1,2,3", "-108,\"Parameter not allowed\"\n"},
                    SBadList{"ROUT:FUNC one,2", "-102,\"Syntax error\"\n"},
                    SBadList{"SYST:CTYP?", "-109,\"Missing parameter\"\n"},
                    SBadList{"*IDN? 1", "-108,\"Parameter not allowed\"\n"}));

TEST_F(Switchbox, FunctionChangeOpensEveryRelayOfThatCardOnly) {
    // Ordinary channels and a bus relay on card 1, and one relay on card 2 that has to stay closed
    // when card 1 changes.
    Send("ROUT:CLOS (@10005,10200,10990,20005)");
    Send("ROUT:FUNC 1,2");
    EXPECT_EQ(Ask("ROUT:FUNC? 1"), "2\n");
    EXPECT_EQ(Ask("ROUT:CLOS? (@10005,10990)"), "0,0\n");
    EXPECT_EQ(Ask("ROUT:CLOS? (@20005)"), "1\n");
    ExpectNoError();
    Send("ROUT:CLOS (@10200)"); // gone under function 2
    // Channel 200 was valid under function 1, but function 2 ends at 127.
    EXPECT_EQ(NextError(), "-222,\"Data out of range\"\n");
}

TEST_F(Switchbox, UnknownCardsAnswerNone) {
    EXPECT_EQ(Ask("ROUT:FUNC? 2"), "2\n");
    EXPECT_EQ(Ask("ROUT:FUNC? 5"), "0\n");
    // Asking about a card that is not there is no error, whereas setting its function queues -222.
    EXPECT_EQ(Ask("ROUT:FUNC? 7"), "NONE\n");
    EXPECT_EQ(Ask("ROUT:FUNC? 100"), "NONE\n");
    EXPECT_EQ(Ask("SYST:CTYP? 1"), kCardType + "\n");
    EXPECT_EQ(Ask("SYST:CTYP? 6"), "NONE\n");
    EXPECT_EQ(Ask("SYST:CTYP? 0"), "NONE\n");
    ExpectNoError();
}

TEST_F(Switchbox, UnknownHeaderQueuesUndefinedHeaderAndSetsTheErrorBit) {
    // The headers fail for different reasons: an unknown keyword, a missing question mark, and
    // CLO, which is neither the short form CLOS nor the long form CLOSE.
    for (const char *message : {"ROUT:FOO (@10005)", "*IDN", "ROUTE:CLO (@10005)", "HELLO"}) {
        Send(message);
        EXPECT_EQ(m_box.StatusByte() & CInstrument::kErrorQueueBit, CInstrument::kErrorQueueBit);
        // The answer is 4 and not 20: the query does not count its own answer as a waiting
        // message.
        EXPECT_EQ(Ask("*STB?"), "4\n");
        EXPECT_EQ(NextError(), "-113,\"Undefined header\"\n") << message;
        EXPECT_EQ(m_box.StatusByte(), 0);
    }
}

TEST_F(Switchbox, ErrorQueueOverflowKeepsTheOldestAndEndsWithQueueOverflow) {
    // Sends one error more than the queue can hold.
    for (std::size_t i = 0; i <= CErrorQueue::kCapacity; ++i)
        Send("BAD" + std::to_string(i));
    // With a capacity of N, the oldest N - 1 errors survive and the last place holds the overflow
    // entry, which replaces what did not fit.
    for (std::size_t i = 0; i + 1 < CErrorQueue::kCapacity; ++i)
        EXPECT_EQ(NextError(), "-113,\"Undefined header\"\n");
    EXPECT_EQ(NextError(), "-350,\"Queue overflow\"\n");
    ExpectNoError();
}

TEST_F(Switchbox, ResetOpensEveryRelayAndKeepsFunctions) {
    Send("ROUT:CLOS (@10005,20990,120000)");
    // Done on card 3, where no relay was closed, so the zeros below come from the reset and not
    // from the function change.
    Send("ROUT:FUNC 3,4");
    Send("*RST");
    EXPECT_EQ(Ask("ROUT:CLOS? (@10005,20990,120000)"), "0,0,0\n");
    EXPECT_EQ(Ask("ROUT:FUNC? 3"), "4\n");
}

TEST_F(Switchbox, ClearStatusEmptiesTheErrorQueue) {
    // Two errors, so that removing just one would not be enough to pass.
    Send("BAD");
    Send("BAD");
    Send("*CLS");
    EXPECT_EQ(m_box.StatusByte(), 0);
    ExpectNoError();
}

TEST_F(Switchbox, AnswerWaitingSetsMessageAvailable) {
    m_box.Receive("*IDN?");
    // Receive runs the message at once. The bit is set as soon as the answer exists and drops when
    // its last byte is consumed.
    EXPECT_EQ(m_box.StatusByte(), CInstrument::kMessageAvailableBit);
    m_box.Consume(m_box.PendingAnswer().size());
    EXPECT_EQ(m_box.StatusByte(), 0);
}

TEST_F(Switchbox, TakesLongAndShortFormsInAnyCase) {
    Send("route:close (@10005)");
    // A leading colon is allowed, and each keyword may be short or long independently of the
    // others, as in syst:ctype? below.
    EXPECT_EQ(Ask(":ROUTe:CLOSe? (@10005)"), "1\n");
    Send("ROUTE:OPEN (@10005)");
    EXPECT_EQ(Ask("rout:clos? (@10005)"), "0\n");
    EXPECT_EQ(Ask("SYSTem:ERRor?"), "0,\"No error\"\n");
    EXPECT_EQ(Ask("syst:ctype? 1"), kCardType + "\n");
    EXPECT_EQ(Ask("ROUTE:FUNCTION? 1"), "1\n");
}

TEST_F(Switchbox, ExecutesEveryCommandOfAMessage) {
    // Commands run from left to right, so the query sees the relay that the same message closed.
    // The close adds nothing to the answer, and the two query results are joined by a semicolon
    // with one line feed at the end.
    EXPECT_EQ(Ask("ROUT:CLOS (@10001);ROUT:CLOS? (@10001);*OPC?"), "1;1\n");
    EXPECT_EQ(Ask("ROUT:CLOS? (@10001,10002)\n"), "1,0\n"); // trailing white space is no command
}

TEST_F(Switchbox, UnreadAnswerIsLostWhenTheNextMessageComes) {
    // Received without consuming, which leaves the identification unread for the next message to
    // interrupt.
    m_box.Receive("*IDN?");
    // Only the new answer comes out; the old one is dropped, not placed in front of it.
    EXPECT_EQ(Ask("*OPC?"), "1\n");
    EXPECT_EQ(NextError(), "-410,\"Query INTERRUPTED\"\n");
}

// ---- What one message may ask for ----

const std::string kTooMuchData = "-223,\"Too much data\"\n";

// `count` copies of `text`, each followed by `separator` but the last.
std::string Repeated(const std::string &text, std::size_t count, char separator) {
    std::string joined;
    for (std::size_t i = 0; i < count; ++i)
        joined += (i > 0 ? std::string(1, separator) : std::string()) + text;
    return joined;
}

TEST_F(Switchbox, ChannelListsUpToTheBoundAreAnswered) {
    // The query itself is one item of the message's work, each listed relay one more.
    const std::size_t most = CInstrument::kMaxMessageItems - 1;
    // The same relay listed again counts again, both as work and as a flag in the answer.
    const std::string answer = Ask("ROUT:CLOS? (@" + Repeated("10005", most, ',') + ")");
    EXPECT_EQ(answer, Flags(most, '0'));
    EXPECT_LE(answer.size(), CInstrument::kMaxAnswerSize);
    ExpectNoError();
    // One relay more, and the query is refused as a whole instead of being answered up to the
    // bound.
    EXPECT_EQ(Ask("ROUT:CLOS? (@" + Repeated("10005", most + 1, ',') + ")"), "");
    EXPECT_EQ(NextError(), kTooMuchData);
    ExpectNoError();
}

TEST_F(Switchbox, WideRangesPastTheBoundChangeNothing) {
    // Every relay of every card, 32 times over, and a 1 MiB list of ranges.
    const std::string everyRelay = "10000:120994";
    // The range covers all six cards, 1054 relays, so 32 copies ask for 33728.
    Send("ROUT:CLOS (@" + Repeated(everyRelay, 32, ',') + ")");
    EXPECT_EQ(NextError(), kTooMuchData);
    // A range with its comma takes 12 characters, so dividing by 12 gives the number of copies
    // that fill 1 MiB.
    EXPECT_EQ(Ask("ROUT:CLOS? (@" + Repeated("10000:20994", 1024 * 1024 / 12, ',') + ")"), "");
    EXPECT_EQ(NextError(), kTooMuchData);
    ExpectNoError();
    // One copy of the range is still within the bound, and it shows that the refused close moved
    // no relay.
    EXPECT_EQ(Ask("ROUT:CLOS? (@" + everyRelay + ")"), Flags(261 + 133 + 69 + 69 + 261 + 261, '0'));
}

TEST_F(Switchbox, AnswerPastTheBoundDropsTheRestOfTheMessage) {
    const std::string answer =
        Ask("ROUT:CLOS (@10005);" + Repeated("*IDN?", 4000, ';') + ";ROUT:CLOS (@10006)");
    EXPECT_LE(answer.size(), CInstrument::kMaxAnswerSize);
    // Each identification takes its own length plus one character, the semicolon or the final line
    // feed. Rounding down means that only whole answers are kept; none is cut in the middle.
    const std::size_t answered = CInstrument::kMaxAnswerSize / (kIdn.size() + 1);
    EXPECT_EQ(answer, Repeated(kIdn, answered, ';') + "\n");
    EXPECT_EQ(NextError(), kTooMuchData);
    ExpectNoError();
    // What ran before the bound keeps its effect, so 10005 is closed, and the close after the
    // bound was not run.
    EXPECT_EQ(Ask("ROUT:CLOS? (@10005,10006)"), "1,0\n");
}

TEST_F(Switchbox, CommandsPastTheBoundAreNotRun) {
    // The close takes two items: itself and its relay.
    const std::size_t most = CInstrument::kMaxMessageItems;
    // Two items short of the bound plus a close worth two fills it exactly. The repeated command
    // gives neither an answer nor an error, so only the amount of work decides.
    Send(Repeated("*OPC", most - 2, ';') + ";ROUT:CLOS (@10005)");
    ExpectNoError();
    // Here the bound is used up before the close is reached, so 10006 stays open.
    Send(Repeated("*OPC", most, ';') + ";ROUT:CLOS (@10006)");
    EXPECT_EQ(NextError(), kTooMuchData);
    ExpectNoError();
    EXPECT_EQ(Ask("ROUT:CLOS? (@10005,10006)"), "1,0\n");
}

TEST(PlainInstrument, AnswersIdnAndCardTypesOnly) {
    // Card types are numbered from 1 in the order given, so 0 and 3 lie outside the two entries
    // and answer NONE.
    CPlainInstrument plain("ACME,DMM,1,1.0", {"ACME,CARD-A", "ACME,CARD-B"});
    // Does the same as the fixture's Ask, as this test has no fixture.
    const auto ask = [&plain](const std::string &message) {
        plain.Receive(message);
        std::string answer(plain.PendingAnswer());
        plain.Consume(answer.size());
        return answer;
    };
    EXPECT_EQ(ask("*IDN?"), "ACME,DMM,1,1.0\n");
    EXPECT_EQ(ask("SYST:CTYP? 1"), "ACME,CARD-A\n");
    EXPECT_EQ(ask("SYST:CTYP? 2"), "ACME,CARD-B\n");
    EXPECT_EQ(ask("SYST:CTYP? 3"), "NONE\n");
    EXPECT_EQ(ask("SYST:CTYP? 0"), "NONE\n");
    // Relay commands and even the reset are unknown to this instrument. Each queues an
    // undefined-header error, which is why two are read back below.
    EXPECT_EQ(ask("ROUT:CLOS (@10005)"), "");
    EXPECT_EQ(ask("*RST"), "");
    EXPECT_EQ(plain.StatusByte(), CInstrument::kErrorQueueBit);
    EXPECT_EQ(ask("SYST:ERR?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(ask("SYST:ERR?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(ask("SYST:ERR?"), "0,\"No error\"\n");
}

} // namespace
} // namespace simvisa
