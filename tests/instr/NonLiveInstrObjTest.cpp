// The instrument of the non-live panel and the shared instrument helpers.
#include "instr/NonLiveInstrObj.h"

#include "instr/InstrObj.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <gtest/gtest.h>
#include <string>

namespace sfp {

namespace {

TEST(NonLiveInstrObjTest, StartsAtOneWireWithTenSecondTimeOut) {
    CNonLiveInstrObj instr;
    EXPECT_FALSE(instr.m_live);
    EXPECT_EQ(instr.GetTimeOut(), 10000);
    EXPECT_EQ(instr.QueryFunction(), 1);
    // One-wire is function 1, for which ChannelCount() gives 256 channels.
    EXPECT_EQ(instr.m_function, 1);
}

TEST(NonLiveInstrObjTest, RemembersTimeOutAndFunctionUnchecked) {
    CNonLiveInstrObj instr;
    instr.SetTimeOut(3);
    EXPECT_EQ(instr.GetTimeOut(), 3);
    // The live instrument sends 0 for a 7 and then reads back 0; here the 7 comes back as it was
    // given.
    instr.SetFunction(7);
    EXPECT_EQ(instr.QueryFunction(), 7);
    EXPECT_EQ(instr.m_function, 7);
}

TEST(NonLiveInstrObjTest, AnswersWithFixedTexts) {
    CNonLiveInstrObj instr;
    std::string card0;
    std::string card100;
    instr.QueryCardType(0, card0);
    instr.QueryCardType(100, card100);
    EXPECT_EQ(card0, "KORVANE-TELLMAR,Q7315A,0,A.10.00");
    // Cards 0 and 100 get the same text as each other: the card number is not checked here, while
    // the live instrument throws for card 0.
    EXPECT_EQ(card100, card0);

    std::string closed = "old";
    instr.QueryClosedList(closed);
    // ClosedListToStates() reads an empty text as all relays open, so the caller needs no special
    // case for this.
    EXPECT_EQ(closed, "");

    std::string driverRev;
    std::string firmwareRev;
    instr.RevisionQuery(driverRev, firmwareRev);
    EXPECT_EQ(driverRev, "Not Live Mode");
    EXPECT_EQ(firmwareRev, "Not Live Mode");

    // Starts at 5 so that the 0 below shows it was written.
    int code = 5;
    std::string message;
    instr.ErrorQuery(code, message);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, "None");

    std::string selfTest;
    instr.SelfTest(selfTest);
    EXPECT_EQ(selfTest, LoadString(ids::IDS_SELF_TEST_PASSED).toStdString());
}

TEST(NonLiveInstrObjTest, NeverFailsAndTouchesNothing) {
    CNonLiveInstrObj instr;
    EXPECT_NO_THROW(instr.RouteClose(10005));
    EXPECT_NO_THROW(instr.RouteOpen(10005));
    EXPECT_NO_THROW(instr.RouteOpenList("1(0000:0994)"));
    EXPECT_NO_THROW(instr.DeviceClear());
    // The queries answer what an idle, healthy switchbox would: operation complete, no status
    // bits, no failure.
    EXPECT_EQ(instr.QueryOpc(), 1);
    EXPECT_EQ(instr.ReadStatusByte(), 0);
    EXPECT_EQ(instr.LastStatus(), 0);
    EXPECT_EQ(instr.GetCardNumber(), 1);
    EXPECT_EQ(instr.GetInterfaceType(), 0);
}

struct ChannelCountCase {
    int function;
    int channels;
};

class ChannelCountTest : public ::testing::TestWithParam<ChannelCountCase> {};

TEST_P(ChannelCountTest, FollowsTheWiringFunction) {
    CNonLiveInstrObj instr;
    instr.SetFunction(GetParam().function);
    EXPECT_EQ(ChannelCount(instr), GetParam().channels);
}

// Functions 3 and 4 both leave 64 channels. Values outside 1 to 4, here 0, 7 and -1, count as 256,
// the same as function 1; since SetFunction() checks nothing, such values do reach ChannelCount().
INSTANTIATE_TEST_SUITE_P(Functions, ChannelCountTest,
                         ::testing::Values(ChannelCountCase{0, 256}, ChannelCountCase{1, 256},
                                           ChannelCountCase{2, 128}, ChannelCountCase{3, 64},
                                           ChannelCountCase{4, 64}, ChannelCountCase{7, 256},
                                           ChannelCountCase{-1, 256}));

TEST(RelayNumberTest, CardTimesTenThousandPlusChannel) {
    // The second argument is a relay index and not always the channel itself. Index 260 is 4 past
    // 256, which stands for channel 990, so it gives channel 994 and 12 * 10000 + 994 = 120994. Up
    // to index 255 the channel equals the index.
    EXPECT_EQ(RelayNumber(12, 260), 120994);
    EXPECT_EQ(RelayNumber(2, 5), 20005);
    EXPECT_EQ(RelayNumber(1, 256), 10990);
    EXPECT_EQ(RelayNumber(99, 255), 990255);
}

TEST(ClosedListToStatesTest, ReadsFlagsAtEvenPositionsAndOpensTheRest) {
    // "1,0,1": relay indices 0 and 2 closed; every index past the text open.
    const RelayStates states = ClosedListToStates("1,0,1");
    // The flag of index i is read at text position 2 * i: positions 0, 2 and 4 here.
    EXPECT_EQ(states[0], 1);
    EXPECT_EQ(states[1], 0);
    EXPECT_EQ(states[2], 1);
    for (std::size_t i = 3; i < states.size(); ++i)
        EXPECT_EQ(states[i], 0) << i;
}

TEST(ClosedListToStatesTest, OnlyOneMeansClosed) {
    // Flags that are neither '0' nor '1' are not an error; they simply count as open, and the ones
    // after them are still read from their own positions.
    const RelayStates states = ClosedListToStates("2,x,1");
    EXPECT_EQ(states[0], 0);
    EXPECT_EQ(states[1], 0);
    EXPECT_EQ(states[2], 1);
    // No flags at all still gives a full set of states, all open.
    const RelayStates empty = ClosedListToStates("");
    for (int state : empty)
        EXPECT_EQ(state, 0);
}

} // namespace

} // namespace sfp
