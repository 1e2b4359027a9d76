// The exchange of each entry point, read from the simulator's trace.
#include "tests/driver/DriverSimFixture.h"

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks the exact VISA calls behind each driver call by comparing the simulator's trace with a
// list of expected lines. A case pairs a call with its exchange; the fixture opens a session,
// notes how long the trace is, makes the call and compares only what was added. Further cases
// cover opening and closing, the read termination of socket resources, and arguments that are
// refused before anything is sent. Tracing has to be on before the calls that are to be seen.
struct SExchangeCase {
    const char *name;
    std::function<ViStatus(ViSession)> call;
    std::vector<std::string> exchange;
};
// GoogleTest finds this overload by the argument's type and prints the case name on failure,
// instead of the raw bytes of the struct.
void PrintTo(const SExchangeCase &testCase, std::ostream *os) {
    *os << testCase.name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one of DriverSimTest.
class DriverExchangeTest : public DriverSimTest,
                           public testing::WithParamInterface<SExchangeCase> {};

TEST_P(DriverExchangeTest, SendsItsMessageReadsItsAnswerAndPolls) {
    TraceOn();
    Open(VI_FALSE);
    EXPECT_STATUS(Api().errorQueryDetect(m_vi, VI_TRUE), VI_SUCCESS);
    // Opening the session has already filled part of the trace. The count is taken after detection
    // is turned on, so the exchange starts with the call under test.
    const std::size_t before = Trace().size();
    EXPECT_STATUS(GetParam().call(m_vi), VI_SUCCESS);
    std::vector<std::string> calls = Trace();
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(calls, GetParam().exchange);
}

// Targets for the output arguments of the calls below, whose lambdas capture nothing. The cases
// share them, and their contents are not checked.
std::array<ViChar, kClosedListBuffer> g_out{};
ViInt16 g_value = 0;
ViInt32 g_code = 0;

// The expected lines are raw strings because the trace prints a line feed as a backslash and an n,
// and quotes inside an answer with a backslash. Three groups have no poll after the exchange:
// error_query, timeOut and dcl. For readStatusByte_Q the single poll is the operation itself.
INSTANTIATE_TEST_SUITE_P(
    Exchanges, DriverExchangeTest,
    testing::Values(
        SExchangeCase{"RoutClos",
                      [](ViSession vi) { return Api().routClos(vi, 10005); },
                      {R"(viWrite "ROUT:CLOS (@10005)\n")", "viReadSTB stb=0"}},
        SExchangeCase{"RoutOpen",
                      [](ViSession vi) { return Api().routOpen(vi, 20990); },
                      {R"(viWrite "ROUT:OPEN (@20990)\n")", "viReadSTB stb=0"}},
        SExchangeCase{"RoutOpenList",
                      [](ViSession vi) { return Api().routOpenList(vi, "1(0000:0994)"); },
                      {R"(viWrite "ROUT:OPEN (@1(0000:0994))\n")", "viReadSTB stb=0"}},
        SExchangeCase{
            "RoutClosListQ",
            [](ViSession vi) { return Api().routClosList_Q(vi, "1(0990:0994)", g_out.data()); },
            {R"(viWrite "ROUT:CLOS? (@1(0990:0994))\n")", R"(viRead "0,0,0,0,0\n")",
             "viReadSTB stb=0"}},
        SExchangeCase{"RoutFunc",
                      [](ViSession vi) { return Api().routFunc(vi, 2, 3); },
                      {R"(viWrite "ROUT:FUNC 2,3\n")", "viReadSTB stb=0"}},
        SExchangeCase{"RoutFuncQ",
                      [](ViSession vi) { return Api().routFunc_Q(vi, 2, &g_value); },
                      {R"(viWrite "ROUT:FUNC? 2\n")", R"(viRead "2\n")", "viReadSTB stb=0"}},
        SExchangeCase{"SystCtypQ",
                      [](ViSession vi) { return Api().systCtyp_Q(vi, 2, g_out.data()); },
                      {R"(viWrite "SYST:CTYP? 2\n")",
                       R"(viRead "KORVANE-TELLMAR,Q7315A,0,A.10.00\n")", "viReadSTB stb=0"}},
        SExchangeCase{"ErrorQueryDoesNotPoll",
                      [](ViSession vi) { return Api().error_query(vi, &g_code, g_out.data()); },
                      {R"(viWrite "SYST:ERR?\n")", R"(viRead "0,\"No error\"\n")"}},
        SExchangeCase{"SelfTest",
                      [](ViSession vi) { return Api().self_test(vi, &g_value, g_out.data()); },
                      {R"(viWrite "*TST?\n")", R"(viRead "0\n")", "viReadSTB stb=0"}},
        SExchangeCase{"OpcQ",
                      [](ViSession vi) { return Api().opc_Q(vi, &g_value); },
                      {R"(viWrite "*OPC?\n")", R"(viRead "1\n")", "viReadSTB stb=0"}},
        SExchangeCase{"ReadStatusByteQIsOneSerialPoll",
                      [](ViSession vi) { return Api().readStatusByte_Q(vi, &g_value); },
                      {"viReadSTB stb=0"}},
        SExchangeCase{
            "RevisionQuery",
            [](ViSession vi) { return Api().revision_query(vi, g_out.data(), g_out.data() + 256); },
            {R"(viWrite "*IDN?\n")", R"(viRead "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n")",
             "viReadSTB stb=0"}},
        SExchangeCase{"Reset",
                      [](ViSession vi) { return Api().reset(vi); },
                      {R"(viWrite "*RST\n")", R"(viWrite "*CLS\n")", "viReadSTB stb=0"}},
        SExchangeCase{"TimeOut",
                      [](ViSession vi) { return Api().timeOut(vi, 2000); },
                      {"viSetAttribute VI_ATTR_TMO_VALUE:=2000"}},
        SExchangeCase{"Dcl", [](ViSession vi) { return Api().dcl(vi); }, {"viClear"}}),
    [](const testing::TestParamInfo<SExchangeCase> &info) { return std::string(info.param.name); });

// The rest of a viOpen line is cut off before comparing. The space in the searched prefix keeps
// viOpenDefaultRM from matching. Of the two viClose calls at the end, one is for the session and
// one for the resource manager.
TEST_F(DriverSimTest, InitIdentifiesResetsAndClearsCloseClosesBoth) {
    TraceOn();
    Open(VI_TRUE, VI_TRUE);
    EXPECT_STATUS(Api().close(m_vi), VI_SUCCESS);
    m_vi = VI_NULL;
    std::vector<std::string> calls = Trace();
    for (std::string &call : calls)
        if (call.rfind("viOpen ", 0) == 0)
            call = "viOpen";
    EXPECT_EQ(calls, (std::vector<std::string>{"viOpenDefaultRM", "viOpen", R"(viWrite "*IDN?\n")",
                                               R"(viRead "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n")",
                                               R"(viWrite "*RST\n")", R"(viWrite "*CLS\n")",
                                               "viClose", "viClose"}));
}

struct SLanResourceCase {
    const char *name;
    bool socket;
};
void PrintTo(const SLanResourceCase &testCase, std::ostream *os) {
    *os << testCase.name;
}

class DriverLanResourceTest : public DriverSimTest,
                              public testing::WithParamInterface<SLanResourceCase> {};

// A raw socket ends a message only with its line feed: the session's reads
// end there, set before the first exchange; other resources keep VISA's default.
TEST_P(DriverLanResourceTest, ASocketsReadsEndAtTheLineFeed) {
    // The bench gets a single resource under the case's name, backed by the usual switchbox, so
    // only the name differs between cases. This must precede Init, which looks the name up.
    m_bench["resources"] =
        Json::array({Json{{"name", GetParam().name}, {"instrument", Switchbox()["instrument"]}}});
    TraceOn();
    ASSERT_TRUE(IsStatus(Init(GetParam().name, VI_FALSE), VI_SUCCESS));
    std::vector<std::string> calls = Trace();
    ASSERT_GE(calls.size(), 3u);
    calls.erase(calls.begin(), calls.begin() + 2); // viOpenDefaultRM, viOpen
    const std::vector<std::string> termination{"viSetAttribute VI_ATTR_TERMCHAR:=10",
                                               "viSetAttribute VI_ATTR_TERMCHAR_EN:=1"};
    std::vector<std::string> expected =
        GetParam().socket ? termination : std::vector<std::string>{};
    expected.push_back(R"(viWrite "*CLS\n")");
    // Only the start of the trace matters: three lines for a socket, one otherwise. The min keeps
    // resize from padding a short trace with empty strings.
    calls.resize(std::min(calls.size(), expected.size()));
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Closed("1(0990:0994)"), "0,0,0,0,0");
}

// The resource class at the end decides, in upper or lower case; the last case has SOCKET as its
// host name and must not count as a socket.
INSTANTIATE_TEST_SUITE_P(Resources, DriverLanResourceTest,
                         testing::Values(SLanResourceCase{"TCPIP0::10.0.0.9::5025::SOCKET", true},
                                         SLanResourceCase{"tcpip0::10.0.0.9::5025::socket", true},
                                         SLanResourceCase{"TCPIP0::10.0.0.9::inst0::INSTR", false},
                                         SLanResourceCase{"TCPIP0::SOCKET::INSTR", false}));

TEST_F(DriverSimTest, RefusedArgumentsSendNothing) {
    TraceOn();
    Open(VI_FALSE);
    const std::size_t before = Trace().size();
    // Placed between "ROUT:OPEN (@" and ")", this text would close the list early and add *RST and
    // a ROUT:CLOS as messages of their own. It is refused as parameter 2, the session being
    // parameter 1.
    EXPECT_STATUS(Api().routOpenList(m_vi, "10005)\n*RST\nROUT:CLOS (@10006"), VI_ERROR_PARAMETER2);
    EXPECT_STATUS(Api().routClosList_Q(m_vi, "10005);*RST;ROUT:CLOS? (@10006", g_out.data()),
                  VI_ERROR_PARAMETER2);
    EXPECT_STATUS(Api().routFunc(m_vi, 1, 9), VI_ERROR_PARAMETER3);
    EXPECT_EQ(Trace().size(), before);
}

} // namespace
