// A failed init leaves nothing open.
#include "tests/driver/DriverSimFixture.h"

#include <functional>
#include <ostream>
#include <string>

namespace {

// The simulator reads SIMVISA_BENCH again only while no resource manager is open: an init
// after a failed one sees a new bench only if the failed init closed everything.
struct SInitFailureCase {
    const char *name;
    // Edits the bench in place before the simulator reads it; does nothing where the resource name
    // alone makes init fail.
    std::function<void(Json &)> fault;
    const char *resource;
    ViStatus status;
};
void PrintTo(const SInitFailureCase &testCase, std::ostream *os) {
    *os << testCase.name;
}

class DriverInitFailureTest : public DriverSimTest,
                              public testing::WithParamInterface<SInitFailureCase> {};

TEST_P(DriverInitFailureTest, FailedInitLeavesNothingOpen) {
    const SInitFailureCase &testCase = GetParam();
    // The copy must be taken before the fault edits m_bench, because Open() later writes whatever
    // m_bench holds.
    const Json good = m_bench;
    testCase.fault(m_bench);
    // Starts non-zero, so a VI_NULL found after the call was written by init itself. Being a
    // local, it leaves m_vi at VI_NULL, and TearDown() has nothing to close after the failed init.
    ViSession vi = 0xDEAD;
    UseBench(m_bench);
    EXPECT_STATUS(Api().init(testCase.resource, VI_TRUE, VI_TRUE, &vi), testCase.status);
    EXPECT_EQ(vi, static_cast<ViSession>(VI_NULL));
    m_bench = good;
    // Writes a second bench file; a resource manager left open would keep the faulty bench, and
    // this init would meet the same fault again.
    Open();
}

// A free function, because the case lambdas have no fixture object to call AddFault() on. A
// missing "faults" entry starts as null, which push_back turns into an array.
void AddFaultTo(Json &bench, Json fault) {
    bench["resources"][0]["faults"].push_back(fault);
}

INSTANTIATE_TEST_SUITE_P(
    InitFailures, DriverInitFailureTest,
    testing::Values(
        SInitFailureCase{"ResourceNotFound", [](Json &) {}, "GPIB0::9::INSTR",
                         VI_ERROR_RSRC_NFOUND},
        SInitFailureCase{"OpenFails",
                         [](Json &bench) {
                             AddFaultTo(bench, {{"action", "open-fails"}});
                         },
                         kSwitchbox, VI_ERROR_RSRC_NFOUND},
        SInitFailureCase{"IdentityTimesOut",
                         [](Json &bench) {
                             AddFaultTo(bench, {{"match", "*IDN?"}, {"action", "timeout"}});
                         },
                         kSwitchbox, VI_ERROR_TMO},
        SInitFailureCase{"ResetFails",
                         [](Json &bench) {
                             AddFaultTo(bench, {{"match", "*RST"}, {"action", "io-error"}});
                         },
                         kSwitchbox, VI_ERROR_IO},
        SInitFailureCase{"ClearStatusFails",
                         [](Json &bench) {
                             AddFaultTo(bench, {{"match", "*CLS"}, {"action", "io-error"}});
                         },
                         kSwitchbox, VI_ERROR_IO},
        SInitFailureCase{"NotASwitchbox",
                         [](Json &bench) {
                             // No exchange fails here: only the identity text differs, so the
                             // status comes from checking the answer.
                             bench["resources"][0]["instrument"]["idn"] = "ACME,SWITCHBOX,1,1.0";
                         },
                         kSwitchbox, VI_ERROR_FAIL_ID_QUERY}),
    [](const testing::TestParamInfo<SInitFailureCase> &info) {
        return std::string(info.param.name);
    });

} // namespace
