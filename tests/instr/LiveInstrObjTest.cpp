// The driver-backed instrument over the real driver and the simulated switchbox.
#include "instr/LiveInstrObj.h"

#include "driver/kvq7315s.h"
#include "instr/InstrException.h"
#include "instr/InstrObj.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/instr/InstrCoreFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace sfp {

namespace {

// The cast keeps the bit pattern, so the status is a negative 32-bit number that compares equal to
// what LastStatus() returns.
constexpr std::int32_t kNoCard = static_cast<std::int32_t>(0xBFFC0D06u);
// Expected both from QueryCardType() with card 0 and from SetTimeOut() with -1.
constexpr std::int32_t kParameter2 = static_cast<std::int32_t>(0xBFFC0002u);

class LiveInstrObjTest : public InstrCoreFixture {
protected:
    // The live instrument on GPIB-VXI0::72::INSTR of bench, current card 1.
    CInstrObj &Live(const char *bench) {
        Connect(QString::fromLatin1(bench), "GPIB-VXI0::72::INSTR");
        // An ASSERT_ macro only compiles in a function returning void, so a failed connection is
        // recorded here and the test still runs on.
        EXPECT_TRUE(instrument->m_live);
        return *instrument;
    }

    // Writes the program sent to the switchbox since the trace began.
    QStringList Writes() const {
        QStringList writes;
        // section() with 1, 1 takes the text between the first and the second quote of the trace
        // line. A line end shows there as a backslash and an n, two characters, which is why the
        // tests look for "\\n". Writes made while connecting are in the list too if the trace was
        // started before Live().
        for (const QString &line : TraceOf(QStringLiteral("viWrite")))
            writes << line.section(QLatin1Char('"'), 1, 1);
        return writes;
    }
};

TEST_F(LiveInstrObjTest, OperationsReachTheSwitchbox) {
    CInstrObj &instr = Live("instr-cards.json");
    std::string text;
    instr.SelfTest(text);
    // rfind() with position 0 can only match at the start of the text, so this asks whether the
    // text begins with "0, ".
    EXPECT_EQ(text.rfind("0, ", 0), 0u) << text;
    std::string driverRev;
    std::string firmwareRev;
    instr.RevisionQuery(driverRev, firmwareRev);
    EXPECT_EQ(driverRev, "A.02.01");
    EXPECT_EQ(firmwareRev, "A.10.00");
    EXPECT_EQ(instr.QueryOpc(), 1);
    instr.QueryCardType(1, text);
    EXPECT_EQ(text, "KORVANE-TELLMAR,Q7315A,0,A.10.00");
    // A card number the bench has no card for still gives an answer, "NONE", and no exception;
    // card 0 is refused instead, as FailedTextOperationLeavesTheTextEmpty shows.
    instr.QueryCardType(9, text);
    EXPECT_EQ(text, "NONE");

    // The bench starts card 1 with relay index 5 closed, among others (see the first
    // ClosedListCase). Opening the whole range first means the flags checked below come from the
    // two RouteClose() calls alone.
    instr.RouteOpenList("1(0000:0994)");
    instr.RouteClose(10007);
    instr.RouteClose(10992);
    std::string closed;
    instr.QueryClosedList(closed);
    RelayStates states = ClosedListToStates(closed);
    EXPECT_EQ(states[7], 1);
    // Relay 10992 is card 1, channel 992. Channels 990 to 994 follow the 256 ordinary ones in the
    // flag list, so its index is 256 + (992 - 990) = 258.
    EXPECT_EQ(states[258], 1);
    EXPECT_EQ(states[5], 0) << "opened by the list";
    instr.RouteOpen(10007);
    instr.QueryClosedList(closed);
    states = ClosedListToStates(closed);
    EXPECT_EQ(states[7], 0);
    EXPECT_EQ(instr.LastStatus(), 0);
    EXPECT_TRUE(op.messages.empty());
}

TEST_F(LiveInstrObjTest, CardNumberAndInterfaceTypeComeFromTheApplication) {
    CInstrObj &instr = Live("instr-cards.json");
    EXPECT_EQ(instr.GetInterfaceType(), 3);
    // Set after connecting on purpose: the instrument reads the card number from the connection at
    // each call and does not keep the one it had when it was opened.
    connection.m_cardNumber = 17;
    EXPECT_EQ(instr.GetCardNumber(), 17);
}

TEST_F(LiveInstrObjTest, SetFunctionOutsideOneToFourSendsZeroAndKeepsTheArgument) {
    // The trace has to run before the writes it should show. It then also holds what connecting
    // sends, so the checks below use contains() and not an exact list.
    TraceVisa();
    CInstrObj &instr = Live("instr-cards.json");
    connection.m_cardNumber = 3;
    instr.SetFunction(7);
    // The member keeps the 7 although the program sent carries 0; the two agree again only when
    // the function is queried.
    EXPECT_EQ(instr.m_function, 7);
    EXPECT_TRUE(Writes().contains(QStringLiteral("ROUT:FUNC 3,0\\n")));
    EXPECT_EQ(instr.QueryFunction(), 0);
    instr.SetFunction(2);
    EXPECT_TRUE(Writes().contains(QStringLiteral("ROUT:FUNC 3,2\\n")));
    EXPECT_EQ(instr.QueryFunction(), 2);
}

TEST_F(LiveInstrObjTest, FailedTextOperationLeavesTheTextEmpty) {
    CInstrObj &instr = Live("instr-cards.json");
    // Filled beforehand, so that an empty text at the end proves the call cleared it even though
    // it threw.
    std::string text = "old";
    EXPECT_THROW(instr.QueryCardType(0, text), CInstrException);
    EXPECT_EQ(instr.LastStatus(), kParameter2);
    EXPECT_EQ(text, "");
}

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class OutOfRangeCardTest : public LiveInstrObjTest, public ::testing::WithParamInterface<short> {};

TEST_P(OutOfRangeCardTest, MakesNoDriverCall) {
    TraceVisa();
    CInstrObj &instr = Live("instr-cards.json");
    connection.m_cardNumber = 7; // no card 7: leaves a status of its own
    EXPECT_THROW(instr.QueryFunction(), CInstrException);
    // Taken after the failed query for card 7, whose own write is therefore in both lists. Equal
    // lists at the end mean that none of the three calls below sent anything.
    const QStringList before = Writes();
    connection.m_cardNumber = GetParam();

    instr.SetFunction(2);
    // With the card number out of range the answer is a plain 1, and m_function is not updated to
    // match it.
    EXPECT_EQ(instr.QueryFunction(), 1);
    std::string closed = "old";
    instr.QueryClosedList(closed);

    EXPECT_EQ(closed, "");
    // The 0 was left by the failed query for card 7. SetFunction(2) would have stored 2 if it had
    // got past the card check.
    EXPECT_EQ(instr.m_function, 0);
    // Also left over from card 7: a call that stops at the card check does not even reset the last
    // status.
    EXPECT_EQ(instr.LastStatus(), kNoCard);
    EXPECT_EQ(Writes(), before);
}

// The nearest values on either side of 1 to 99.
INSTANTIATE_TEST_SUITE_P(Cards, OutOfRangeCardTest, ::testing::Values(short{0}, short{100}));

TEST_F(LiveInstrObjTest, QueryFunctionOfMissingCardGivesFunctionZeroAndThrows) {
    CInstrObj &instr = Live("instr-cards.json");
    // Starts at a value other than 0, so the check below shows that the failed query itself resets
    // the member.
    instr.m_function = 3;
    connection.m_cardNumber = 7;
    EXPECT_THROW(instr.QueryFunction(), CInstrException);
    EXPECT_EQ(instr.m_function, 0);
    EXPECT_EQ(instr.LastStatus(), kNoCard);
    // The exception is the whole report at this level; telling the operator is left to whoever
    // catches it.
    EXPECT_TRUE(op.messages.empty());
}

// A function the program does not know is handled unlike a missing card: the operator gets a
// message, the result is 0, and there is neither an exception nor a failure status, since the
// driver call itself succeeded.
TEST_F(LiveInstrObjTest, QueryFunctionAnsweredFiveShowsOneBoxAndGivesZero) {
    CInstrObj &instr = Live("instr-function-answer-5.json");
    EXPECT_EQ(instr.QueryFunction(), 0);
    EXPECT_EQ(instr.m_function, 0);
    EXPECT_EQ(instr.LastStatus(), 0);
    EXPECT_EQ(op.messages, QStringList{LoadString(ids::IDS_UNKNOWN_FUNCTION)});
    ASSERT_EQ(op.messages.size(), 1u);
}

struct ClosedListCase {
    // Becomes the connection's card number before the query; the bench gives cards 1, 2 and 3
    // different wiring functions.
    short card;
    // What m_function must hold after the query.
    int function;
    // Indices 0 to 255 are channels and 256 to 260 stand for channels 990 to 994. An index not
    // listed must come back as '0'.
    std::set<int> closed; // relay indices
};

class QueryClosedListTest : public LiveInstrObjTest,
                            public ::testing::WithParamInterface<ClosedListCase> {};

// 261 flags whatever the wiring function, zeros where the card has no channel.
TEST_P(QueryClosedListTest, GivesAllFlagsInRelayIndexOrder) {
    const ClosedListCase &c = GetParam();
    CInstrObj &instr = Live("instr-cards.json");
    connection.m_cardNumber = c.card;
    std::string closed;
    instr.QueryClosedList(closed);
    // The test never asks for the function itself. For cards 2 and 3 it differs from that of card
    // 1, on which the instrument was opened, so QueryClosedList() must have found it out on the
    // way.
    EXPECT_EQ(instr.m_function, c.function);
    // 261 flags with 260 commas between them make 521 characters. This must be an ASSERT, because
    // the loop below indexes the text up to its last position and would read past the end of a
    // shorter one.
    ASSERT_EQ(closed.size(), static_cast<std::size_t>(CLOSED_LIST_LENGTH));
    for (int i = 0; i < RELAY_STATE_COUNT; ++i) {
        // Flag i stands at position 2 * i, with its comma right after it: index 260 is at position
        // 520, the last character.
        EXPECT_EQ(closed[2 * i], c.closed.count(i) != 0 ? '1' : '0') << "relay index " << i;
        if (i + 1 < RELAY_STATE_COUNT) {
            EXPECT_EQ(closed[2 * i + 1], ',') << "after relay index " << i;
        }
    }
}

// The closed relays sit at the edges, where an offset would show: the last channel of each
// function (255, 127 and 63 for functions 1, 2 and 4), and relays from 256 on, which must keep
// their place even when the card has only 64 channels before them.
INSTANTIATE_TEST_SUITE_P(Functions, QueryClosedListTest,
                         ::testing::Values(ClosedListCase{1, 1, {0, 5, 128, 255, 256, 260}},
                                           ClosedListCase{2, 2, {1, 127, 257}},
                                           ClosedListCase{3, 4, {0, 63, 258}}),
                         [](const auto &info) {
                             // Test names within a suite must differ, which holds as long as no
                             // two cases share a wiring function.
                             return "Function" + std::to_string(info.param.function);
                         });

// An answer with another number of flags than the list names channels would put
// the flags against other relays: it is a bad answer, as a garbled one is.
struct ShortAnswerCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    short card;           // of instr-cards.json
    const char *channels; // the list whose answer is replaced
    int flags;            // how many flags the replaced answer holds
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const ShortAnswerCase &c, std::ostream *os) {
    *os << c.name;
}

class ClosedListAnswerCountTest : public LiveInstrObjTest,
                                  public ::testing::WithParamInterface<ShortAnswerCase> {
protected:
    // instr-cards.json with the answer to channels replaced by flags "1,1,...".
    QString BenchWithAnswer(const ShortAnswerCase &c) {
        QFile original(QStringLiteral(SFP_TEST_BENCHES "/instr-cards.json"));
        EXPECT_TRUE(original.open(QIODevice::ReadOnly));
        QString json = QString::fromLatin1(original.readAll());
        QStringList flags;
        for (int i = 0; i < c.flags; ++i)
            flags << QStringLiteral("1");
        // The text ends with the brackets that the truncation below cuts off: "}" for the last
        // object, "]" for its array and "}" for the whole bench.
        const char *faultFormat =
            R"json("faults": [{"match": "ROUT:CLOS? (@%1)", "action": "answer", "text": "%2"}] }] })json";
        // Both placeholders are filled in one call. For the bus relay case this gives the match
        // "ROUT:CLOS? (@1(0990:0994))" and the text "1,1".
        const QString fault =
            QString::fromLatin1(faultFormat)
                .arg(QString::fromLatin1(c.channels), flags.join(QLatin1Char(',')));
        // Finds the last "]" of the file, then the last "}" before it, and cuts from there, so the
        // new "faults" member lands at the end of the last object of that array. This relies on
        // the bench ending in "}", "]" and "}", and on that object having a member already, as a
        // comma is put in front.
        json.truncate(json.lastIndexOf(QLatin1Char('}'), json.lastIndexOf(QLatin1Char(']'))));
        json += QStringLiteral(", ") + fault;
        EXPECT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("bench.json"));
        // Local, so that its destructor flushes and closes the file before the caller connects to
        // the bench.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json.toLatin1());
        return path;
    }

private:
    // A member and not a local of BenchWithAnswer(), since the folder is deleted with the object
    // and the bench must still be there when the test connects.
    QTemporaryDir m_dir;
};

TEST_P(ClosedListAnswerCountTest, IsABadAnswer) {
    const ShortAnswerCase &c = GetParam();
    Connect(BenchWithAnswer(c), "GPIB-VXI0::72::INSTR");
    // Everything below needs the live instrument; if connecting failed, the operator's messages
    // say why.
    ASSERT_TRUE(instrument->m_live) << op.messages.join(QLatin1Char('|')).toStdString();
    CInstrObj &instr = *instrument;
    connection.m_cardNumber = c.card;
    std::string closed;
    EXPECT_THROW(instr.QueryClosedList(closed), CInstrException);
    EXPECT_EQ(instr.LastStatus(), KVQ7315S_ERROR_BAD_ANSWER);
    EXPECT_TRUE(op.messages.empty());
}

// Each answer is shorter than its list: 1 flag for 128 channels, 127 for 128, 2 for 5, 64 for 128
// and 63 for 64. Between them they cover the separate queries for cards 1, 2 and 3, so a count
// check missing from one of them would show.
INSTANTIATE_TEST_SUITE_P(
    Answers, ClosedListAnswerCountTest,
    ::testing::Values(ShortAnswerCase{"OneFlagOfTheLowChannels", 1, "1(0000:0127)", 1},
                      ShortAnswerCase{"OneFlagShortOfTheHighChannels", 1, "1(0128:0255)", 127},
                      ShortAnswerCase{"TwoFlagsOfTheBusRelays", 1, "1(0990:0994)", 2},
                      ShortAnswerCase{"TwoWireLowChannelsShort", 2, "2(0000:0127)", 64},
                      ShortAnswerCase{"SixtyFourChannelsShort", 3, "3(00:63)", 63}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LiveInstrObjTest, ReadStatusByteResetsTheLastStatus) {
    CInstrObj &instr = Live("instr-cards.json");
    connection.m_cardNumber = 7;
    // Leaves a failure status behind, without which the 0 expected below would prove nothing.
    EXPECT_THROW(instr.QueryFunction(), CInstrException);
    EXPECT_EQ(instr.ReadStatusByte(), 0);
    EXPECT_EQ(instr.LastStatus(), 0);
}

TEST_F(LiveInstrObjTest, ErrorQueryTimingOutClearsTheDeviceAndSaysSo) {
    TraceVisa();
    CInstrObj &instr = Live("instr-error-query-timeout.json");
    int code = 0;
    std::string message = "old";
    // Unlike the other operations, ErrorQuery() handles its own time-out: it shows the message,
    // clears the device and returns code 0 with an empty text. A caller that reads until code 0
    // therefore stops.
    EXPECT_NO_THROW(instr.ErrorQuery(code, message));
    EXPECT_EQ(instr.LastStatus(), STATUS_VI_ERROR_TMO);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, "");
    EXPECT_EQ(op.messages, QStringList{LoadString(ids::IDS_TIME_OUT)});
    EXPECT_EQ(op.beeps, 0);
    EXPECT_EQ(TraceOf(QStringLiteral("viClear")).size(), 1);
}

TEST_F(LiveInstrObjTest, ErrorQueryReadsTheQueue) {
    CInstrObj &instr = Live("instr-cards.json");
    EXPECT_THROW(instr.RouteClose(10300), CInstrException); // card 1 has no channel 300
    // This status only says that the switchbox has queued something; the code and text stay in its
    // queue until ErrorQuery() fetches them.
    EXPECT_EQ(instr.LastStatus(), INSTR_ERROR_DETECTED);
    int code = 0;
    std::string message;
    instr.ErrorQuery(code, message);
    EXPECT_EQ(code, -222);
    EXPECT_EQ(message, "Data out of range");
    // The first read removed the entry, so this one finds the queue empty, which is code 0.
    instr.ErrorQuery(code, message);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(instr.LastStatus(), 0);
}

// The time-out the configuration panel sets reaches the driver session.
TEST_F(LiveInstrObjTest, SetTimeOutReachesTheDriverAndIsRemembered) {
    TraceVisa();
    CInstrObj &instr = Live("instr-cards.json");
    EXPECT_EQ(instr.GetTimeOut(), 2000);
    instr.SetTimeOut(5000);
    EXPECT_EQ(instr.GetTimeOut(), 5000);
    EXPECT_EQ(instr.LastStatus(), 0);
    // Connecting may set attributes as well, so only the last one counts. The list is taken before
    // the refused call below.
    const QStringList sets = TraceOf(QStringLiteral("viSetAttribute"));
    ASSERT_FALSE(sets.isEmpty());
    EXPECT_TRUE(sets.last().contains(QLatin1String(":=5000"))) << sets.last().toStdString();

    EXPECT_THROW(instr.SetTimeOut(-1), CInstrException);
    EXPECT_EQ(instr.LastStatus(), kParameter2);
    EXPECT_EQ(instr.GetTimeOut(), 5000) << "a time-out the driver refused is not remembered";
}

} // namespace

} // namespace sfp
