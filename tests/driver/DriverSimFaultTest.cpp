// Faults of the simulated switchbox: time-outs, I/O errors, untrusted answers.
#include "tests/driver/DriverSimFixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

namespace {

TEST_F(DriverSimTest, TimeOutOnCloseIsVisasTimeOut) {
    // Faults have to be added before Open(), which writes the bench that the simulator then reads;
    // a later change to m_bench would have no effect on the open session.
    AddFault({{"match", "ROUT:CLOS"}, {"action", "timeout"}});
    Open();
    // With detection on, a call can also end in KVQ7315S_INSTR_ERROR_DETECTED; the time-out must
    // come back as it is and not be replaced by that status.
    EXPECT_STATUS(Api().errorQueryDetect(m_vi, VI_TRUE), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_ERROR_TMO);
}

TEST_F(DriverSimTest, TimeOutOnErrorQueryEndsTheQueueWithCodeZero) {
    AddFault({{"match", "SYST:ERR?"}, {"action", "timeout"}});
    Open();
    // Neither this nor the stale text is a value the call should leave, so the checks below prove
    // that both outputs were written despite the failure.
    ViInt32 code = -5;
    std::array<ViChar, KVQ7315S_TEXT_LEN> message{};
    std::strcpy(message.data(), kStale);
    EXPECT_STATUS(Api().error_query(m_vi, &code, message.data()), VI_ERROR_TMO);
    // Readers such as DrainErrors() stop at code 0. Any other value after a failed read would keep
    // such a loop asking a queue that does not answer.
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(message.data(), "");
    EXPECT_STATUS(Api().dcl(m_vi), VI_SUCCESS);
}

TEST_F(DriverSimTest, IoErrorPassesThrough) {
    AddFault({{"match", "ROUT:CLOS"}, {"action", "io-error"}});
    AddFault({{"match", "ROUT:FUNC?"}, {"action", "io-error"}});
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_ERROR_IO);
    ViInt16 function = 9;
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 1, &function), VI_ERROR_IO);
    EXPECT_EQ(function, 0);
}

// One call whose answer the bench replaces with `answer`: the status and the text output
// ("" when the call fails).
struct SAnswerCase {
    const char *name;
    const char *match;
    // A std::string, because some answers hold a zero byte in the middle and a plain C string
    // would end there.
    std::string answer;
    std::function<ViStatus(ViSession, ViChar *)> call;
    ViStatus status;
    std::string output;
    // Also the index of the byte that must stay untouched, so it has to be smaller than the test's
    // output array.
    std::size_t limit = KVQ7315S_TEXT_LEN; // bytes the call may write, zero included
};
void PrintTo(const SAnswerCase &testCase, std::ostream *os) {
    *os << testCase.name;
}

class DriverAnswerTest : public DriverSimTest, public testing::WithParamInterface<SAnswerCase> {};

TEST_P(DriverAnswerTest, UntrustedAnswerGivesBoundedOutput) {
    const SAnswerCase &testCase = GetParam();
    AddFault({{"match", testCase.match}, {"action", "answer"}, {"text", testCase.answer}});
    Open(VI_FALSE);
    std::array<ViChar, kClosedListBuffer + 1> output{};
    // The order matters: the canary fills the array first, then the stale text covers its start. A
    // call that writes nothing leaves "stale" and fails the comparison.
    output.fill(kCanary);
    std::strcpy(output.data(), kStale);
    EXPECT_STATUS(testCase.call(m_vi, output.data()), testCase.status);
    // Must stop the test on failure: without a zero, building the std::string further down could
    // read past the array.
    const auto end = std::find(output.begin(), output.begin() + testCase.limit, '\0');
    ASSERT_NE(end, output.begin() + testCase.limit)
        << "output not zero-terminated within its buffer";
    EXPECT_EQ(output[testCase.limit], kCanary) << "written beyond the buffer";
    EXPECT_EQ(std::string(output.data()), testCase.output);
    // The whole answer was read: the next exchange gets its own answer.
    ViInt16 complete = 0;
    EXPECT_STATUS(Api().opc_Q(m_vi, &complete), VI_SUCCESS);
    EXPECT_EQ(complete, 1);
}

// This and the next five functions bring queries of different shapes to the one signature of
// SAnswerCase::call, a session and a text buffer.
ViStatus CardType(ViSession vi, ViChar *out) {
    return Api().systCtyp_Q(vi, 1, out);
}
// Four channels give at most "1,0,1,0", 7 characters and the zero; a change to this list needs a
// matching kFourFlags.
ViStatus ClosedList(ViSession vi, ViChar *out) {
    return Api().routClosList_Q(vi, "1(0000:0003)", out);
}
// Turns the number into text even after a failure, so the expected "0" shows that the driver
// cleared the -1.
ViStatus Function(ViSession vi, ViChar *out) {
    ViInt16 function = -1;
    const ViStatus status = Api().routFunc_Q(vi, 1, &function);
    std::snprintf(out, KVQ7315S_TEXT_LEN, "%d", function);
    return status;
}
ViStatus ErrorMessage(ViSession vi, ViChar *out) {
    ViInt32 code = -1;
    return Api().error_query(vi, &code, out);
}
ViStatus SelfTest(ViSession vi, ViChar *out) {
    ViInt16 result = -1;
    return Api().self_test(vi, &result, out);
}
// The driver revision is not checked, but its buffer has to be there because a null one is
// refused.
ViStatus Firmware(ViSession vi, ViChar *out) {
    std::array<ViChar, KVQ7315S_TEXT_LEN> driverRev{};
    return Api().revision_query(vi, driverRev.data(), out);
}

// Expected outputs are its first KVQ7315S_TEXT_LEN - 1 characters, which leaves room for the zero.
const std::string kLong = std::string(10000, 'A');
constexpr std::size_t kFourFlags = 8; // "1(0000:0003)": 4 flags, 3 commas, the zero

// Overlong free text is cut and still succeeds, while a flag list that does not fit the question
// is refused whole: five flags for four channels give "" and not the first four. A function of 5
// is passed on, although routFunc refuses 5 as an argument. The literal "1\0" "2" is split because
// "\02" would be read as a single octal escape; its length 3 keeps the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Answers, DriverAnswerTest,
    testing::Values(
        SAnswerCase{"GarbledFunction", "ROUT:FUNC?", "one", Function, KVQ7315S_ERROR_BAD_ANSWER,
                    "0"},
        SAnswerCase{"FunctionOutsideRangeIsPassedOn", "ROUT:FUNC?", "5", Function, VI_SUCCESS, "5"},
        SAnswerCase{"NulInsideFunction", "ROUT:FUNC?",
                    std::string("1\0"
                                "2",
                                3),
                    Function, KVQ7315S_ERROR_BAD_ANSWER, "0"},
        SAnswerCase{"FlagsRewritten", "ROUT:CLOS?", "1, 0,1 ,0", ClosedList, VI_SUCCESS, "1,0,1,0",
                    kFourFlags},
        SAnswerCase{"GarbledFlags", "ROUT:CLOS?", "1,0,2,0", ClosedList, KVQ7315S_ERROR_BAD_ANSWER,
                    "", kFourFlags},
        SAnswerCase{"TooManyFlags", "ROUT:CLOS?", "1,0,1,0,1", ClosedList,
                    KVQ7315S_ERROR_BAD_ANSWER, "", kFourFlags},
        SAnswerCase{"EmptyFlags", "ROUT:CLOS?", "", ClosedList, KVQ7315S_ERROR_BAD_ANSWER, "",
                    kFourFlags},
        SAnswerCase{"OverlongFlags", "ROUT:CLOS?", Repeated("1,", 5000) + "1", ClosedList,
                    KVQ7315S_ERROR_BAD_ANSWER, "", kFourFlags},
        SAnswerCase{"GarbledErrorEntry", "SYST:ERR?", "oops", ErrorMessage,
                    KVQ7315S_ERROR_BAD_ANSWER, ""},
        SAnswerCase{"OverlongErrorMessage", "SYST:ERR?", "-100,\"" + kLong + "\"", ErrorMessage,
                    VI_SUCCESS, kLong.substr(0, KVQ7315S_TEXT_LEN - 1)},
        SAnswerCase{"GarbledSelfTest", "*TST?", "PASSED", SelfTest, KVQ7315S_ERROR_BAD_ANSWER, ""},
        SAnswerCase{"IdentityWithoutFirmware", "*IDN?", "KORVANE-TELLMAR,SWITCHBOX", Firmware,
                    KVQ7315S_ERROR_BAD_ANSWER, ""},
        SAnswerCase{"OverlongFirmware", "*IDN?", "KORVANE-TELLMAR,SWITCHBOX,0," + kLong, Firmware,
                    VI_SUCCESS, kLong.substr(0, KVQ7315S_TEXT_LEN - 1)},
        SAnswerCase{"OverlongCardType", "SYST:CTYP?", kLong, CardType, VI_SUCCESS,
                    kLong.substr(0, KVQ7315S_TEXT_LEN - 1)},
        SAnswerCase{"NulInsideCardType", "SYST:CTYP?", std::string("KORVANE\0HIDDEN", 14), CardType,
                    VI_SUCCESS, "KORVANE"}),
    [](const testing::TestParamInfo<SAnswerCase> &info) { return std::string(info.param.name); });

} // namespace
