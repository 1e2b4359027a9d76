// Every query of the driver over a VISA that fails one step of the exchange (the write, the
// read, the serial poll after it): the call returns that failure and leaves its outputs
// cleared, 0 and "". Only the instrument's own queued error leaves the answer good, so the
// outputs are written with it. The VISA is FakeVisaScripted.cpp.
#include "tests/driver/LoadedDriver.h"

#include <array>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char *kScriptedVisa = SFP_BIN_DIR "/libfakevisa_scripted.so";
constexpr ViUInt16 kErrorQueueBit = 0x04;

using ScriptFn = void (*)(ViStatus, ViStatus, ViStatus, ViUInt16, int, const char *);

const CLoadedDriver &Driver() {
    std::string error;
    const CLoadedDriver *driver = CLoadedDriver::Get(error);
    if (driver == nullptr)
        throw std::runtime_error(error);
    return *driver;
}

// One query entry point: its call, its outputs written out as text, and that text after a
// success over the scripted VISA.
struct Query {
    const char *name;
    std::function<ViStatus(ViSession, std::string &outputs)> call;
    std::string answered;
};

const std::vector<Query> kQueries = {
    {"FunctionQuery",
     [](ViSession vi, std::string &outputs) {
         ViInt16 function = -1;
         const ViStatus status = Driver().routFunc_Q(vi, 2, &function);
         outputs = "function=" + std::to_string(function);
         return status;
     },
     "function=2"},
    {"ClosedListQuery",
     [](ViSession vi, std::string &outputs) {
         std::array<ViChar, 4> closed{'X', 'X', 'X', 'X'};
         const ViStatus status = Driver().routClosList_Q(vi, "10005,10006", closed.data());
         outputs = "closed=" + std::string(closed.data());
         return status;
     },
     "closed=0,1"},
    {"CardTypeQuery",
     [](ViSession vi, std::string &outputs) {
         std::array<ViChar, KVQ7315S_TEXT_LEN> type{'X'};
         const ViStatus status = Driver().systCtyp_Q(vi, 1, type.data());
         outputs = "type=" + std::string(type.data());
         return status;
     },
     "type=KORVANE-TELLMAR,Q7315A,0,A.10.00"},
    {"ErrorQuery",
     [](ViSession vi, std::string &outputs) {
         ViInt32 code = -1;
         std::array<ViChar, KVQ7315S_TEXT_LEN> message{'X'};
         const ViStatus status = Driver().error_query(vi, &code, message.data());
         outputs = "code=" + std::to_string(code) + " message=" + message.data();
         return status;
     },
     "code=-222 message=Data out of range"},
    {"SelfTest",
     [](ViSession vi, std::string &outputs) {
         ViInt16 result = -1;
         std::array<ViChar, KVQ7315S_TEXT_LEN> message{'X'};
         const ViStatus status = Driver().self_test(vi, &result, message.data());
         outputs = "result=" + std::to_string(result) + " message=" + message.data();
         return status;
     },
     "result=0 message=Self test passed"},
    {"OpcQuery",
     [](ViSession vi, std::string &outputs) {
         ViInt16 complete = -1;
         const ViStatus status = Driver().opc_Q(vi, &complete);
         outputs = "complete=" + std::to_string(complete);
         return status;
     },
     "complete=1"},
    {"RevisionQuery",
     [](ViSession vi, std::string &outputs) {
         std::array<ViChar, KVQ7315S_TEXT_LEN> driverRev{'X'};
         std::array<ViChar, KVQ7315S_TEXT_LEN> instrRev{'X'};
         const ViStatus status = Driver().revision_query(vi, driverRev.data(), instrRev.data());
         outputs = "driver=" + std::string(driverRev.data()) + " instrument=" + instrRev.data();
         return status;
     },
     "driver=A.02.01 instrument=A.10.00"},
    {"StatusByteQuery",
     [](ViSession vi, std::string &outputs) {
         ViInt16 statusByte = -1;
         const ViStatus status = Driver().readStatusByte_Q(vi, &statusByte);
         outputs = "statusByte=" + std::to_string(statusByte);
         return status;
     },
     "statusByte=0"},
};

// What each query leaves when it fails: every output 0 or "".
const std::vector<std::string> kCleared = {"function=0",          "closed=",           "type=",
                                           "code=0 message=",     "result=0 message=", "complete=0",
                                           "driver= instrument=", "statusByte=0"};

struct Fault {
    const char *name;
    ViStatus write = VI_SUCCESS;
    ViStatus read = VI_SUCCESS;
    ViStatus poll = VI_SUCCESS;
    bool shortWrite = false;
    ViStatus status;                   // what a query touched by the fault returns
    std::set<std::string> untouched{}; // queries that do not take the failing step
};

void PrintTo(const Fault &fault, std::ostream *os) {
    *os << fault.name;
}

const std::set<std::string> kSendsNothing = {"StatusByteQuery"};
const std::set<std::string> kPollsNot = {"ErrorQuery"};

const std::vector<Fault> kFaults = {
    {.name = "SerialPollTimesOut",
     .poll = VI_ERROR_TMO,
     .status = VI_ERROR_TMO,
     .untouched = kPollsNot},
    {.name = "SerialPollIoError",
     .poll = VI_ERROR_IO,
     .status = VI_ERROR_IO,
     .untouched = kPollsNot},
    {.name = "SerialPollConnectionLost",
     .poll = VI_ERROR_CONN_LOST,
     .status = VI_ERROR_CONN_LOST,
     .untouched = kPollsNot},
    {.name = "ReadTimesOut",
     .read = VI_ERROR_TMO,
     .status = VI_ERROR_TMO,
     .untouched = kSendsNothing},
    {.name = "WriteFails", .write = VI_ERROR_IO, .status = VI_ERROR_IO, .untouched = kSendsNothing},
    {.name = "WriteCutShort",
     .shortWrite = true,
     .status = VI_ERROR_IO,
     .untouched = kSendsNothing},
};

class DriverFaultTest : public testing::TestWithParam<Fault> {
protected:
    static void SetUpTestSuite() {
        setenv("SFP_VISA_LIBRARY", kScriptedVisa, 1);
        s_visa = dlopen(kScriptedVisa, RTLD_NOW | RTLD_LOCAL);
        if (s_visa != nullptr)
            s_script = reinterpret_cast<ScriptFn>(dlsym(s_visa, "scripted_visa_set"));
    }
    static void TearDownTestSuite() {
        if (s_visa != nullptr)
            dlclose(s_visa);
        unsetenv("SFP_VISA_LIBRARY");
    }

    void SetUp() override {
        ASSERT_NE(s_script, nullptr) << "build target fakevisa_scripted first";
        s_script(VI_SUCCESS, VI_SUCCESS, VI_SUCCESS, 0, 0, nullptr);
        ASSERT_EQ(StatusName(Driver().init("GPIB0::9::INSTR", VI_TRUE, VI_FALSE, &m_vi)),
                  StatusName(VI_SUCCESS));
        ASSERT_EQ(Driver().errorQueryDetect(m_vi, VI_TRUE), VI_SUCCESS);
    }
    void TearDown() override {
        s_script(VI_SUCCESS, VI_SUCCESS, VI_SUCCESS, 0, 0, nullptr);
        if (m_vi != VI_NULL)
            Driver().close(m_vi);
    }

    static inline void *s_visa = nullptr;
    static inline ScriptFn s_script = nullptr;
    ViSession m_vi = VI_NULL;
};

TEST_P(DriverFaultTest, FailureLeavesEveryOutputCleared) {
    const Fault &fault = GetParam();
    s_script(fault.write, fault.read, fault.poll, 0, fault.shortWrite, nullptr);
    for (std::size_t at = 0; at < kQueries.size(); ++at) {
        const Query &query = kQueries[at];
        const bool touched = fault.untouched.count(query.name) == 0;
        std::string outputs;
        const ViStatus status = query.call(m_vi, outputs);
        EXPECT_EQ(StatusName(status), StatusName(touched ? fault.status : VI_SUCCESS))
            << query.name;
        EXPECT_EQ(outputs, touched ? kCleared[at] : query.answered) << query.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DriverFaultTest, testing::ValuesIn(kFaults),
                         [](const auto &info) { return std::string(info.param.name); });

// The instrument's queued error is a failing status too, but the answer is the
// instrument's own: the outputs carry it, as the program's card scan expects.
TEST_F(DriverFaultTest, QueuedInstrumentErrorKeepsTheAnswer) {
    s_script(VI_SUCCESS, VI_SUCCESS, VI_SUCCESS, kErrorQueueBit, 0, nullptr);
    for (const Query &query : kQueries) {
        std::string outputs;
        const ViStatus status = query.call(m_vi, outputs);
        if (query.name == std::string("ErrorQuery") || query.name == std::string("StatusByteQuery"))
            continue; // reading the queue, and the poll itself, are no operations that fail
        EXPECT_EQ(StatusName(status), StatusName(KVQ7315S_INSTR_ERROR_DETECTED)) << query.name;
        EXPECT_EQ(outputs, query.answered) << query.name;
    }
}

// A garbled answer fails every query that reads one, each output cleared.
TEST_F(DriverFaultTest, GarbledAnswerLeavesEveryOutputCleared) {
    s_script(VI_SUCCESS, VI_SUCCESS, VI_SUCCESS, 0, 0, "garbled");
    for (std::size_t at = 0; at < kQueries.size(); ++at) {
        const Query &query = kQueries[at];
        if (query.name == std::string("CardTypeQuery") ||
            query.name == std::string("StatusByteQuery"))
            continue; // any text is a card type; the poll reads no answer
        std::string outputs;
        EXPECT_EQ(StatusName(query.call(m_vi, outputs)), StatusName(KVQ7315S_ERROR_BAD_ANSWER))
            << query.name;
        EXPECT_EQ(outputs, kCleared[at]) << query.name;
    }
}

} // namespace
