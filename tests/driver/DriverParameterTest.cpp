// Arguments out of range are refused before anything reaches the instrument.
#include "tests/driver/DriverSimFixture.h"

#include <array>
#include <functional>
#include <ostream>
#include <string>

namespace {

// One refused call. Each case should break a single argument and keep the others valid, so that
// the status points at that argument and no other.
struct SParameterCase {
    const char *name;
    // Receives the fixture's open session. The init cases ignore it, as they take a resource name
    // and a session pointer of their own.
    std::function<ViStatus(ViSession)> call;
    ViStatus status;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; a failure then shows the case name instead of the raw bytes of the object.
void PrintTo(const SParameterCase &testCase, std::ostream *os) {
    *os << testCase.name;
}

class DriverParameterTest : public DriverSimTest,
                            public testing::WithParamInterface<SParameterCase> {};

// The status alone would not show that nothing was sent, so the test also asks the instrument: its
// error queue must be empty and the relays in the two ranges read below must be open. These
// questions use the same session after the refused call, which therefore also has to leave the
// session usable.
TEST_P(DriverParameterTest, ArgumentOutOfRangeIsRefused) {
    // Without the identity query; the reset is off by default as well.
    Open(VI_FALSE);
    EXPECT_STATUS(GetParam().call(m_vi), GetParam().status);
    // DrainErrors() returns an empty list only if the first entry read has code 0. It must run on
    // a working session, since each read inside it expects VI_SUCCESS.
    EXPECT_TRUE(DrainErrors().empty()) << "a refused call must not reach the instrument";
    // Two queries are needed because a list of more than 256 channels is itself refused, as a case
    // below checks. 0000 to 0255 is exactly 256 channels and includes 0005 and 0006, the channels
    // named in the list cases. The flags are only 0, 1 and commas, so finding no '1' means that no
    // relay is closed.
    EXPECT_EQ(Closed("1(0000:0255)").find('1'), std::string::npos);
    // These 5 channels and the 256 above make 261 flags, the number kClosedListBuffer is sized
    // for.
    EXPECT_EQ(Closed("1(0990:0994)").find('1'), std::string::npos);
}

// Valid targets for the output arguments that a case does not test. They are shared by the cases
// and their contents are not checked, so no case may rely on what they hold.
std::array<ViChar, kClosedListBuffer> g_text{};
ViInt16 g_short = 0;
ViInt32 g_long = 0;
// The init cases point here instead of at m_vi, so they cannot overwrite the session that the test
// goes on using and TearDown() closes.
ViSession g_session = 0;

// VI_ERROR_PARAMETERn counts from 1 and includes the session: the card in routFunc(vi, 0, 1) is
// parameter 2, while the resource name of init is parameter 1. Channel numbers are card * 10000 +
// channel, so 10005 is channel 0005 of card 1, 9999 falls below card 1 and 1000000 is card 100.
// Two open lists carry a ROUT:CLOS for 10006 after a line feed or a semicolon; if sent, that relay
// would show up in the first range read by the test.
INSTANTIATE_TEST_SUITE_P(
    Parameters, DriverParameterTest,
    testing::Values(
        SParameterCase{"InitNullName",
                       [](ViSession) { return Api().init(nullptr, 0, 0, &g_session); },
                       VI_ERROR_PARAMETER1},
        SParameterCase{"InitIdQuery2",
                       [](ViSession) { return Api().init(kSwitchbox, 2, 0, &g_session); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"InitReset2",
                       [](ViSession) { return Api().init(kSwitchbox, 0, 2, &g_session); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"InitNullSession",
                       [](ViSession) { return Api().init(kSwitchbox, 0, 0, nullptr); },
                       VI_ERROR_PARAMETER4},
        SParameterCase{"TimeOutNegative", [](ViSession vi) { return Api().timeOut(vi, -1); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"ErrorQueryDetect2",
                       [](ViSession vi) { return Api().errorQueryDetect(vi, 2); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutFuncCard0", [](ViSession vi) { return Api().routFunc(vi, 0, 1); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutFuncCard100", [](ViSession vi) { return Api().routFunc(vi, 100, 1); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutFuncFunction5", [](ViSession vi) { return Api().routFunc(vi, 1, 5); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"RoutFuncFunctionNegative",
                       [](ViSession vi) { return Api().routFunc(vi, 1, -1); }, VI_ERROR_PARAMETER3},
        SParameterCase{"RoutFuncQCard0",
                       [](ViSession vi) { return Api().routFunc_Q(vi, 0, &g_short); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutFuncQNullFunction",
                       [](ViSession vi) { return Api().routFunc_Q(vi, 1, nullptr); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"RoutClosBelowCard1", [](ViSession vi) { return Api().routClos(vi, 9999); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutClosBeyondCard99",
                       [](ViSession vi) { return Api().routClos(vi, 1000000); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutOpenNegative", [](ViSession vi) { return Api().routOpen(vi, -10005); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutOpenListNull",
                       [](ViSession vi) { return Api().routOpenList(vi, nullptr); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutOpenListEmpty", [](ViSession vi) { return Api().routOpenList(vi, ""); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{
            "RoutOpenListLineFeedInjection",
            [](ViSession vi) { return Api().routOpenList(vi, "10005)\nROUT:CLOS (@10006"); },
            VI_ERROR_PARAMETER2},
        SParameterCase{
            "RoutOpenListSemicolonInjection",
            [](ViSession vi) { return Api().routOpenList(vi, "10005);:ROUT:CLOS (@10006"); },
            VI_ERROR_PARAMETER2},
        SParameterCase{"RoutOpenListTooLong",
                       [](ViSession vi) {
                           // One character over the limit, and digits only, so the length is what
                           // is tested. The temporary string lives until the end of the full
                           // expression, so c_str() stays valid during the call.
                           return Api().routOpenList(
                               vi, std::string(KVQ7315S_MAX_LIST_LENGTH + 1, '1').c_str());
                       },
                       VI_ERROR_PARAMETER2},
        SParameterCase{
            "RoutClosListQNullList",
            [](ViSession vi) { return Api().routClosList_Q(vi, nullptr, g_text.data()); },
            VI_ERROR_PARAMETER2},
        SParameterCase{
            "RoutClosListQBracketInjection",
            [](ViSession vi) { return Api().routClosList_Q(vi, "10005),(@10006", g_text.data()); },
            VI_ERROR_PARAMETER2},
        SParameterCase{
            "RoutClosListQMoreThan256Channels",
            [](ViSession vi) { return Api().routClosList_Q(vi, "1(0000:0994)", g_text.data()); },
            VI_ERROR_PARAMETER2},
        SParameterCase{"RoutClosListQNullBuffer",
                       [](ViSession vi) { return Api().routClosList_Q(vi, "10005", nullptr); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"SystCtypQCard0",
                       [](ViSession vi) { return Api().systCtyp_Q(vi, 0, g_text.data()); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"SystCtypQNullBuffer",
                       [](ViSession vi) { return Api().systCtyp_Q(vi, 1, nullptr); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"ErrorQueryNullCode",
                       [](ViSession vi) { return Api().error_query(vi, nullptr, g_text.data()); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"ErrorQueryNullMessage",
                       [](ViSession vi) { return Api().error_query(vi, &g_long, nullptr); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"SelfTestNullResult",
                       [](ViSession vi) { return Api().self_test(vi, nullptr, g_text.data()); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"SelfTestNullMessage",
                       [](ViSession vi) { return Api().self_test(vi, &g_short, nullptr); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"ReadStatusByteNull",
                       [](ViSession vi) { return Api().readStatusByte_Q(vi, nullptr); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"OpcNull", [](ViSession vi) { return Api().opc_Q(vi, nullptr); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{
            "RevisionNullDriverRev",
            [](ViSession vi) { return Api().revision_query(vi, nullptr, g_text.data()); },
            VI_ERROR_PARAMETER2},
        SParameterCase{
            "RevisionNullInstrRev",
            [](ViSession vi) { return Api().revision_query(vi, g_text.data(), nullptr); },
            VI_ERROR_PARAMETER3},
        SParameterCase{"ErrorMessageNullBuffer",
                       [](ViSession vi) { return Api().error_message(vi, VI_ERROR_TMO, nullptr); },
                       VI_ERROR_PARAMETER3}),
    [](const testing::TestParamInfo<SParameterCase> &info) {
        // GoogleTest appends this to the test name, so each case name must be unique within the
        // list and hold only letters, digits and underscores.
        return std::string(info.param.name);
    });

} // namespace
