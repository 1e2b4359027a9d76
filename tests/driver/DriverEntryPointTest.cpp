// Each entry point of the driver on the default bench.
#include "tests/driver/DriverSimFixture.h"

#include <array>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

// Runs the driver's calls against a simulated bench and checks the status they return, the values
// they write for the caller and the state they leave in the instrument. A typical case changes the
// bench if it has to, opens a session into m_vi, makes its calls through Api() and reads the
// outcome back with Closed or DrainErrors. A relay number is the card times 10000 plus the
// channel, so 10005 is channel 5 of card 1. With error detection off, a command the instrument
// rejects still returns VI_SUCCESS and only queues its error.
TEST_F(DriverSimTest, InitWithIdentityQueryAndResetOpensASession) {
    Open(VI_TRUE, VI_TRUE);
}

// The relays are closed in the bench before a session exists, as relays 5 and 990 of cards[0],
// which the driver calls 10005 and 10990. Init without reset must leave them closed; init with
// reset opens them.
TEST_F(DriverSimTest, InitResetsOnlyWhenAsked) {
    Switchbox()["instrument"]["cards"][0]["closed"] = Json::array({5, 990});
    Open(VI_TRUE, VI_FALSE);
    EXPECT_EQ(Closed("10005,10990"), "1,1");
    EXPECT_STATUS(Api().close(m_vi), VI_SUCCESS);
    Open(VI_TRUE, VI_TRUE);
    EXPECT_EQ(Closed("10005,10990"), "0,0");
}

// A refused init leaves the handle at VI_NULL. The second init shows that the identity query alone
// causes the refusal, since the same instrument opens without it.
TEST_F(DriverSimTest, IdentityQueryRefusesAnotherInstrument) {
    EXPECT_STATUS(Init(kPlainInstrument, VI_TRUE), VI_ERROR_FAIL_ID_QUERY);
    EXPECT_EQ(m_vi, static_cast<ViSession>(VI_NULL));
    EXPECT_STATUS(Init(kPlainInstrument, VI_FALSE), VI_SUCCESS) << "no identity query asked";
}

TEST_F(DriverSimTest, FunctionQueryGivesEachCardsFunction) {
    Open();
    ViInt16 function = -1;
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 1, &function), VI_SUCCESS);
    EXPECT_EQ(function, 1);
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 2, &function), VI_SUCCESS);
    EXPECT_EQ(function, 2);
}

// The output starts at 7 so that reading 0 proves the call wrote it. The second round turns error
// detection on: the missing card must still be reported as KVQ7315S_ERROR_NO_CARD, not as
// KVQ7315S_INSTR_ERROR_DETECTED.
TEST_F(DriverSimTest, FunctionQueryOfAMissingCardIsNoCardWithFunctionZero) {
    Open();
    ViInt16 function = 7;
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 3, &function), KVQ7315S_ERROR_NO_CARD);
    EXPECT_EQ(function, 0);
    EXPECT_STATUS(Api().errorQueryDetect(m_vi, VI_TRUE), VI_SUCCESS);
    function = 7;
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 3, &function), KVQ7315S_ERROR_NO_CARD);
    EXPECT_EQ(function, 0);
}

TEST_F(DriverSimTest, SetFunctionChangesTheFunctionAndOpensTheCard) {
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_SUCCESS);
    EXPECT_STATUS(Api().routFunc(m_vi, 1, 3), VI_SUCCESS);
    ViInt16 function = -1;
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 1, &function), VI_SUCCESS);
    EXPECT_EQ(function, 3);
    EXPECT_EQ(Closed("1(00:63)"), OpenFlags(64));
    EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(DriverSimTest, CloseAndOpenSwitchOneRelay) {
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_SUCCESS);
    EXPECT_EQ(Closed("1(0000:0007)"), "0,0,0,0,0,1,0,0");
    EXPECT_EQ(Closed("10005"), "1");
    EXPECT_EQ(Closed("20005"), "0") << "the same channel of card 2";
    EXPECT_STATUS(Api().routOpen(m_vi, 10005), VI_SUCCESS);
    EXPECT_EQ(Closed("1(0000:0007)"), OpenFlags(8));
    EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(DriverSimTest, OpenListOpensEveryChannelAndBusRelayOfTheCard) {
    Open();
    for (const ViInt32 relay : {10000, 10127, 10255, 10990, 10994, 20005})
        EXPECT_STATUS(Api().routClos(m_vi, relay), VI_SUCCESS) << relay;
    // The range spans channel numbers that do not exist, such as 300, yet it queues no error,
    // whereas closing 10300 on its own queues -222. The read-back below leaves that gap out.
    EXPECT_STATUS(Api().routOpenList(m_vi, "1(0000:0994)"), VI_SUCCESS);
    EXPECT_EQ(Closed("1(0000:0127)"), OpenFlags(128));
    EXPECT_EQ(Closed("1(0128:0255)"), OpenFlags(128));
    EXPECT_EQ(Closed("1(0990:0994)"), OpenFlags(5));
    EXPECT_EQ(Closed("20005"), "1") << "card 2 is not in the list";
    EXPECT_TRUE(DrainErrors().empty());
}

// The program lays the answers of one card into one buffer of 522 bytes: 128 flags at 0,
// 128 at 256, the bus relays at 512. Each answer must stay within its part.
TEST_F(DriverSimTest, ClosedListWritesOneFlagPerChannelWithinTheCallersPart) {
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 10127), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10128), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10994), VI_SUCCESS);
    std::array<ViChar, kClosedListBuffer> buffer{};
    buffer.fill(kCanary);
    // A 256-byte part is filled to its last byte: 128 flags and 127 commas make 255 characters,
    // plus the terminating null. The bus part takes 5 flags, 4 commas and the null, so the buffer
    // ends at 512 + 10 = 522. One extra character would spill into the next part.
    ViChar *const parts[] = {buffer.data(), buffer.data() + 256, buffer.data() + 512};
    EXPECT_STATUS(Api().routClosList_Q(m_vi, "1(0000:0127)", parts[0]), VI_SUCCESS);
    EXPECT_EQ(parts[1][0], kCanary) << "the first answer ran into the second part";
    EXPECT_STATUS(Api().routClosList_Q(m_vi, "1(0128:0255)", parts[1]), VI_SUCCESS);
    EXPECT_EQ(parts[2][0], kCanary) << "the second answer ran into the bus part";
    EXPECT_STATUS(Api().routClosList_Q(m_vi, "1(0990:0994)", parts[2]), VI_SUCCESS);
    EXPECT_EQ(std::string(parts[0]), OpenFlags(127) + ",1");
    EXPECT_EQ(std::string(parts[1]), "1," + OpenFlags(127));
    EXPECT_EQ(std::string(parts[2]), "0,0,0,0,1");
    EXPECT_EQ(std::strlen(parts[2]), 9u);
}

TEST_F(DriverSimTest, ClosedListOfATwoWireCardHasItsOwnChannels) {
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 20000), VI_SUCCESS);
    std::array<ViChar, kClosedListBuffer> buffer{};
    buffer.fill(kCanary);
    EXPECT_STATUS(Api().routClosList_Q(m_vi, "2(0000:0127)", buffer.data()), VI_SUCCESS);
    EXPECT_EQ(std::string(buffer.data()), "1," + OpenFlags(127));
    EXPECT_EQ(buffer[256], kCanary);
}

// Asking for the type of missing card 9 succeeds with the text NONE, unlike routFunc_Q, which
// returns KVQ7315S_ERROR_NO_CARD for a missing card.
TEST_F(DriverSimTest, CardTypeQueryGivesTheCardsTextOrNone) {
    Open();
    std::array<ViChar, KVQ7315S_TEXT_LEN> text{};
    EXPECT_STATUS(Api().systCtyp_Q(m_vi, 1, text.data()), VI_SUCCESS);
    EXPECT_STREQ(text.data(), kCardType);
    EXPECT_STATUS(Api().systCtyp_Q(m_vi, 9, text.data()), VI_SUCCESS);
    EXPECT_STREQ(text.data(), "NONE");
}

// The instrument answers with a number, a comma and a quoted text; the driver hands out the number
// and the text without its quotes. Reading an entry removes it, so the second query gives code 0.
TEST_F(DriverSimTest, ErrorQuerySplitsCodeAndMessage) {
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 10300), VI_SUCCESS) << "channel 300 does not exist";
    ViInt32 code = 0;
    std::array<ViChar, KVQ7315S_TEXT_LEN> message{};
    EXPECT_STATUS(Api().error_query(m_vi, &code, message.data()), VI_SUCCESS);
    EXPECT_EQ(code, -222);
    EXPECT_STREQ(message.data(), "Data out of range");
    EXPECT_STATUS(Api().error_query(m_vi, &code, message.data()), VI_SUCCESS);
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(message.data(), "No error");
}

TEST_F(DriverSimTest, SelfTestGivesResultAndText) {
    Open();
    ViInt16 result = -1;
    std::array<ViChar, KVQ7315S_TEXT_LEN> message{};
    EXPECT_STATUS(Api().self_test(m_vi, &result, message.data()), VI_SUCCESS);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(message.data(), "Self test passed");
}

// The status tells only whether the exchange worked: a failed self test still returns VI_SUCCESS,
// and the failure shows in result and message.
TEST_F(DriverSimTest, FailedSelfTestGivesItsCode) {
    AddFault({{"match", "*TST?"}, {"action", "answer"}, {"text", "3"}});
    Open();
    ViInt16 result = 0;
    std::array<ViChar, KVQ7315S_TEXT_LEN> message{};
    EXPECT_STATUS(Api().self_test(m_vi, &result, message.data()), VI_SUCCESS);
    EXPECT_EQ(result, 3);
    EXPECT_STREQ(message.data(), "Self test failed");
}

TEST_F(DriverSimTest, OpcAndStatusByte) {
    Open();
    ViInt16 value = -1;
    EXPECT_STATUS(Api().opc_Q(m_vi, &value), VI_SUCCESS);
    EXPECT_EQ(value, 1);
    EXPECT_STATUS(Api().readStatusByte_Q(m_vi, &value), VI_SUCCESS);
    EXPECT_EQ(value & 0x04, 0);
    EXPECT_STATUS(Api().routClos(m_vi, 10300), VI_SUCCESS);
    EXPECT_STATUS(Api().readStatusByte_Q(m_vi, &value), VI_SUCCESS);
    EXPECT_EQ(value & 0x04, 0x04) << "an error is queued";
}

TEST_F(DriverSimTest, RevisionQueryGivesDriverAndFirmwareRevisions) {
    Open();
    std::array<ViChar, KVQ7315S_TEXT_LEN> driverRev{};
    std::array<ViChar, KVQ7315S_TEXT_LEN> instrRev{};
    EXPECT_STATUS(Api().revision_query(m_vi, driverRev.data(), instrRev.data()), VI_SUCCESS);
    EXPECT_STREQ(driverRev.data(), "A.02.01");
    EXPECT_STREQ(instrRev.data(), "A.10.00");
}

TEST_F(DriverSimTest, TimeOutSetsTheSessionsTimeOut) {
    Open();
    // Opening a library the process already holds returns that same copy, so this viGetAttribute
    // knows the session the driver opened. A separate copy would not.
    void *visa = dlopen(kSimVisa, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(visa, nullptr) << dlerror();
    const auto getAttribute = reinterpret_cast<ViGetAttributeFn>(dlsym(visa, "viGetAttribute"));
    ASSERT_NE(getAttribute, nullptr);
    for (const ViInt32 milliseconds : {2000, 500, 0}) {
        EXPECT_STATUS(Api().timeOut(m_vi, milliseconds), VI_SUCCESS);
        ViUInt32 value = 12345;
        EXPECT_EQ(getAttribute(m_vi, VI_ATTR_TMO_VALUE, &value), VI_SUCCESS);
        EXPECT_EQ(value, static_cast<ViUInt32>(milliseconds));
    }
    // Gives back only the reference taken above; the driver still needs the library for its open
    // session.
    dlclose(visa);
}

TEST_F(DriverSimTest, ResetOpensEveryRelayAndClearsErrors) {
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 20990), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10300), VI_SUCCESS);
    EXPECT_STATUS(Api().reset(m_vi), VI_SUCCESS);
    EXPECT_EQ(Closed("10005,20990"), "0,0");
    EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(DriverSimTest, DeviceClearSucceeds) {
    Open();
    EXPECT_STATUS(Api().dcl(m_vi), VI_SUCCESS);
    ViInt16 value = 0;
    EXPECT_STATUS(Api().opc_Q(m_vi, &value), VI_SUCCESS);
    EXPECT_EQ(value, 1);
}

TEST_F(DriverSimTest, CloseEndsTheSession) {
    Open();
    const ViSession vi = m_vi;
    m_vi = VI_NULL;
    EXPECT_STATUS(Api().close(vi), VI_SUCCESS);
    EXPECT_STATUS(Api().close(vi), VI_ERROR_INV_OBJECT);
    EXPECT_STATUS(Api().routClos(vi, 10005), VI_ERROR_INV_OBJECT);
}

TEST_F(DriverSimTest, InitClearsErrorsQueuedBefore) {
    Switchbox()["instrument"]["errors"] = Json::array({Json::array({-310, "System error"})});
    Open();
    EXPECT_TRUE(DrainErrors().empty()) << "init sends *CLS";
}

TEST_F(DriverSimTest, SessionsKeepTheirOwnErrorDetection) {
    Open();
    const ViSession first = m_vi;
    ViSession second = VI_NULL;
    EXPECT_STATUS(Api().init(kSwitchbox, VI_TRUE, VI_FALSE, &second), VI_SUCCESS);
    EXPECT_NE(second, first);
    EXPECT_STATUS(Api().errorQueryDetect(first, VI_TRUE), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(second, 10300), VI_SUCCESS) << "detection is off on this one";
    // Channel 10005 is valid; the poll after the call sees the error queued through the second
    // session, because both sessions talk to one instrument with one error queue. Only the session
    // with detection on reports it.
    EXPECT_STATUS(Api().routClos(first, 10005), KVQ7315S_INSTR_ERROR_DETECTED);
    EXPECT_STATUS(Api().close(second), VI_SUCCESS);
}

TEST_F(DriverSimTest, VisaStaysLoadedOnceLoaded) {
    Open();
    EXPECT_STATUS(Api().close(m_vi), VI_SUCCESS);
    m_vi = VI_NULL;
    // The override now names a library that cannot be loaded, so the second Open works only if the
    // driver keeps the one it already has and does not look again.
    setenv(kVisaOverride, "/nonexistent/libvisa.so", 1);
    Open();
}

} // namespace
