// The bench keys of LAN use: `lan` (LAN instruments the library lists and
// opens over the network), and a resource's `socket_port` and `lan_device`
// (where simvisa-server serves it).
#include "simvisa/Bench.h"
#include "tests/simvisa/SimVisaFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using simvisa::CBench;
using simvisa::SimVisaFixture;

TEST(LanBench, ReadsLanInstrumentsAndServerKeys) {
    // An entry of the list may be a plain name or an object with further keys.
    const CBench bench = CBench::FromText(R"({"bench": 1, "lan": [
        "tcpip::10.1.2.3::5025::socket",
        {"name": "TCPIP1::gateway::gpib0,9", "portmapper": 4111}],
        "resources": [{"name": "GPIB0::9::INSTR", "socket_port": 5026, "lan_device": "box"}]})",
                                          "inline");
    ASSERT_EQ(bench.Lan().size(), 2u);
    // Names are kept in expanded form: upper-case interface and class, board 0 filled in, and
    // INSTR added where the class is left out.
    EXPECT_EQ(bench.Lan()[0].name, "TCPIP0::10.1.2.3::5025::SOCKET");
    // Without a "portmapper" key the standard port of the RPC port mapper applies.
    EXPECT_EQ(bench.Lan()[0].portmapperPort, 111);
    EXPECT_EQ(bench.Lan()[1].name, "TCPIP1::gateway::gpib0,9::INSTR");
    EXPECT_EQ(bench.Lan()[1].portmapperPort, 4111);
    EXPECT_EQ(bench.Resources()[0].socketPort, 5026);
    EXPECT_EQ(bench.Resources()[0].lanDevice, "box");
}

// `what` becomes the test's name, `lan` is raw JSON including its quotes, `key` is the path the
// message must name, and `reason` is text that must occur in it.
struct SBadLan {
    const char *what;
    std::string lan;
    std::string key;
    std::string reason;
};

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in a second copy of that base.
class MalformedLan : public SimVisaFixture, public testing::WithParamInterface<SBadLan> {};

TEST_P(MalformedLan, IsNamedAndServesNothing) {
    UseBench(R"({"bench": 1, "resources": [], "lan": )" + GetParam().lan + "}");
    // Capturing must begin before the resource manager is opened, as the bench is read and
    // complained about there. The open itself still succeeds, so stderr is what tells the user.
    testing::internal::CaptureStderr();
    ViSession rm = VI_NULL;
    EXPECT_EQ(m_visa.OpenDefaultRM(&rm), VI_SUCCESS);
    const std::string message = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the start, so this checks a prefix such as "simvisa:
    // <path>: lan[0].port: ".
    EXPECT_EQ(message.rfind("simvisa: " + m_bench->Path() + ": " + GetParam().key + ": ", 0), 0u)
        << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    std::array<char, VI_FIND_BUFLEN> name{};
    // "?*" matches every name, so "not found" means that nothing at all is listed.
    EXPECT_EQ(m_visa.FindRsrc(rm, "?*", &list, &count, name.data()), VI_ERROR_RSRC_NFOUND);
}

// The function at the end turns `what` into the test name, so these texts must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedLan,
    testing::Values(
        SBadLan{"NotAList", R"("TCPIP::h::INSTR")", "lan", "must be a list"},
        SBadLan{"NotTcpip", R"(["GPIB0::9::INSTR"])", "lan[0]", "is not a TCPIP resource name"},
        SBadLan{"NotAName", R"(["TCPIP0::"])", "lan[0]", "is not a TCPIP resource name"},
        SBadLan{"NumberItem", R"([5])", "lan[0]", "must be an object"},
        SBadLan{"UnknownKey", R"([{"name": "TCPIP::h::INSTR", "port": 1}])", "lan[0].port",
                "unknown key"},
        SBadLan{"PortmapperOnSocket", R"([{"name": "TCPIP::h::5025::SOCKET", "portmapper": 9}])",
                "lan[0].portmapper", "only an INSTR resource has it"},
        SBadLan{"PortmapperOutOfRange", R"([{"name": "TCPIP::h::INSTR", "portmapper": 70000}])",
                "lan[0].portmapper", "out of range"}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
