// simvisa-server against clients: the project's VISA library (its LAN
// resources, over VXI-11 and raw sockets), raw TCP and hand-made RPC calls.
// Every server binds free ports on 127.0.0.1.
#include "simvisa/SimVisa.h"
#include "simvisa/lan/RecordAssembler.h"
#include "simvisa/lan/RpcClient.h"
#include "simvisa/lan/RpcMessage.h"
#include "simvisa/lan/TcpStream.h"
#include "simvisa/lan/Vxi11.h"
#include "simvisa/lan/XdrReader.h"
#include "simvisa/lan/XdrWriter.h"
#include "tests/simvisa-server/ServerProcess.h"
#include "tests/simvisa/TempFile.h"

#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <vector>

namespace {

using simvisa::CRpcClient;
using simvisa::CSimVisa;
using simvisa::CTcpStream;
using simvisa::CXdrReader;
using simvisa::CXdrWriter;
namespace vxi11 = simvisa::vxi11;

// SFP_TEST_BENCHES is a string literal set by the build, so it joins with the file name at compile
// time.
const std::string kDefaultBench = SFP_TEST_BENCHES "/default.json";
// inst0 reaches the first resource of the server's bench, whatever its own name is.
const std::string kInstr = "TCPIP0::127.0.0.1::inst0::INSTR";
// The newline belongs to the answer, which makes it 36 bytes long; the short-read test depends on
// that length.
constexpr const char *kIdn = "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n";
// Upper limit for one raw network step, generous because it is only used up when something is
// broken.
constexpr std::uint32_t kWaitMs = 5000;

// The default switchbox with the given faults (a JSON list).
std::string SwitchboxWithFaults(const std::string &faults) {
    // The faults are pasted in as they stand, so the argument must already be a valid JSON list.
    return R"({"bench": 1, "resources": [{"name": "GPIB-VXI0::72::INSTR",
        "instrument": {"kind": "switchbox", "idn": "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00",
          "cards": [{"number": 1, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00"}]},
        "faults": )" +
           faults + "}]}";
}

// Runs a server process and a client VISA library inside the test process, each with a bench of
// its own. A test first calls StartServer or StartServerOn; only then are m_server and the
// resource manager session ready for Open, Query and SocketName.
class ServerTest : public testing::Test {
protected:
    // Runs after failed tests as well, hence the check for a session that was never opened. The
    // variable is removed so that the next test does not inherit the path of a deleted file.
    void TearDown() override {
        if (m_rm != VI_NULL)
            m_visa.Close(m_rm);
        unsetenv(CSimVisa::kBenchVariable);
    }

    void StartServer(const std::string &benchPath, std::vector<std::string> extra = {},
                     std::vector<std::string> environment = {}) {
        // The child is forked before the bench variable is set below, so the client's bench never
        // reaches the server through the environment.
        m_server = std::make_unique<CServerProcess>(benchPath, extra, environment);
        ASSERT_GT(m_server->Port("vxi11"), 0) << "the server did not start";
        // The client's bench names the server's resources as LAN instruments.
        const std::string portmapper = std::to_string(m_server->Port("portmapper"));
        // The portmapper port has to be spelled out because the server takes a free one instead of
        // the standard 111. gpib0,5 is listed so that a client can ask for a device the server
        // does not have. The file is held in a member so that it lasts as long as the test.
        m_clientBench = std::make_unique<CTempFile>(
            R"({"bench": 1, "resources": [], "lan": [
                {"name": "TCPIP0::127.0.0.1::inst0::INSTR", "portmapper": )" +
            portmapper + R"(},
                {"name": "TCPIP0::127.0.0.1::gpib0,72::INSTR", "portmapper": )" +
            portmapper + R"(},
                {"name": "TCPIP0::127.0.0.1::gpib0,9::INSTR", "portmapper": )" +
            portmapper + R"(},
                {"name": "TCPIP0::127.0.0.1::gpib0,5::INSTR", "portmapper": )" +
            portmapper + R"(},
                "TCPIP0::127.0.0.1::)" +
            std::to_string(m_server->Port("socket")) + R"(::SOCKET"]})");
        // The variable must be in place before the resource manager is opened on the next line.
        setenv(CSimVisa::kBenchVariable, m_clientBench->Path().c_str(), 1);
        ASSERT_EQ(m_visa.OpenDefaultRM(&m_rm), VI_SUCCESS);
    }
    void StartServerOn(const std::string &benchText, std::vector<std::string> extra = {}) {
        m_serverBench = std::make_unique<CTempFile>(benchText);
        StartServer(m_serverBench->Path(), extra);
    }

    // Valid only after StartServer, since the port is new for every server.
    std::string SocketName() const {
        return "TCPIP0::127.0.0.1::" + std::to_string(m_server->Port("socket")) + "::SOCKET";
    }

    // Checks the status itself, so tests that expect a refusal can ignore the result, and returns
    // VI_NULL if no session came about.
    ViSession Open(const std::string &name, ViStatus expected = VI_SUCCESS,
                   ViAccessMode mode = VI_NO_LOCK) {
        ViSession vi = VI_NULL;
        EXPECT_EQ(m_visa.Open(m_rm, name.c_str(), mode, 0, &vi), expected) << name;
        // A raw socket has no mark for the end of a message. Without the termination character, a
        // read of a short answer would wait until it timed out.
        if (vi != VI_NULL && name.find("SOCKET") != std::string::npos)
            m_visa.SetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
        return vi;
    }

    ViStatus Write(ViSession vi, const std::string &message) {
        ViUInt32 written = 0;
        return m_visa.Write(vi, reinterpret_cast<const ViByte *>(message.data()),
                            static_cast<ViUInt32>(message.size()), &written);
    }

    // Sends a message and reads one answer of up to 4096 bytes. If the write fails nothing is
    // read, the text is empty and the write's status is the one reported.
    std::string Query(ViSession vi, const std::string &message, ViStatus *status = nullptr) {
        std::array<ViByte, 4096> buffer{};
        ViUInt32 read = 0;
        ViStatus result = Write(vi, message);
        // VISA errors are negative and warnings positive, so this lets completed calls with a
        // warning through.
        if (result >= VI_SUCCESS)
            result = m_visa.Read(vi, buffer.data(), static_cast<ViUInt32>(buffer.size()), &read);
        if (status != nullptr)
            *status = result;
        return {reinterpret_cast<const char *>(buffer.data()), read};
    }

    CSimVisa m_visa;
    ViSession m_rm = VI_NULL;
    std::unique_ptr<CServerProcess> m_server;
    std::unique_ptr<CTempFile> m_serverBench;
    std::unique_ptr<CTempFile> m_clientBench;
};

// A core-channel client speaking the protocol by hand.
class CRawCore {
public:
    // A constructor cannot use a fatal assertion, so the outcome is stored and tests check Ok()
    // before going on.
    explicit CRawCore(int port) {
        m_ok = m_rpc.Connect("127.0.0.1", static_cast<std::uint16_t>(port), kWaitMs) ==
               CRpcClient::EResult::Ok;
    }

    CRpcClient::EResult Call(std::uint32_t procedure, const std::string &arguments,
                             std::string &results) {
        return m_rpc.Call(procedure, arguments, kWaitMs, results);
    }
    // create_link: error and link id.
    std::pair<std::int32_t, std::int32_t> CreateLink(const std::string &device, bool lock = false) {
        CXdrWriter parms;
        // The order is fixed by the protocol: client id, lock wish, lock time-out, device name. A
        // lock time-out of 0 means that a device locked by someone else is refused at once.
        parms.Int32(1).Bool(lock).UInt32(0).Opaque(device);
        std::string results;
        EXPECT_EQ(Call(vxi11::kCreateLink, parms.Bytes(), results), CRpcClient::EResult::Ok);
        CXdrReader reader(results);
        // Starting at -1 keeps a reply that cannot be decoded from looking like kNoError. The
        // reply's remaining fields are not needed and stay unread.
        std::int32_t error = -1;
        std::int32_t lid = 0;
        reader.Int32(error);
        reader.Int32(lid);
        return {error, lid};
    }
    std::int32_t Write(std::int32_t lid, const std::string &data) {
        CXdrWriter parms;
        // Link, I/O time-out, lock time-out, flags, data. The end flag says that this one call
        // carries the whole message.
        parms.Int32(lid).UInt32(kWaitMs).UInt32(0).Int32(vxi11::kFlagEnd).Opaque(data);
        std::string results;
        EXPECT_EQ(Call(vxi11::kDeviceWrite, parms.Bytes(), results), CRpcClient::EResult::Ok);
        CXdrReader reader(results);
        std::int32_t error = -1;
        reader.Int32(error);
        return error;
    }
    bool Ok() const { return m_ok; }
    // Lets a test send bytes past the RPC layer or drop the connection without destroying the link
    // first.
    CTcpStream &Stream() { return m_rpc.Stream(); }

private:
    CRpcClient m_rpc{vxi11::kCoreProgram, vxi11::kVersion};
    bool m_ok = false;
};

TEST_F(ServerTest, StartUpLinesNameEveryListeningPort) {
    StartServer(kDefaultBench);
    // One socket, the core channel, the abort channel, and the portmapper over TCP and over UDP.
    // The order matters as well, since CServerProcess stops reading at the last of them.
    ASSERT_EQ(m_server->Lines().size(), 5u);
    EXPECT_EQ(m_server->Lines()[0].rfind("socket 127.0.0.1:", 0), 0u);
    EXPECT_NE(m_server->Lines()[0].find("GPIB-VXI0::72::INSTR"), std::string::npos);
    EXPECT_EQ(m_server->Lines()[1].rfind("vxi11 127.0.0.1:", 0), 0u);
    EXPECT_EQ(m_server->Lines()[2].rfind("vxi11-abort 127.0.0.1:", 0), 0u);
    // TCP and UDP port numbers are separate spaces, so the portmapper can hold the same number in
    // both.
    EXPECT_EQ(m_server->Port("portmapper"), m_server->Port("portmapper-udp"));
    EXPECT_EQ(m_server->Stop(), 0) << "SIGTERM ends the server cleanly";
}

// The same cases through both kinds of LAN resource.
class LanResourceTest : public ServerTest, public testing::WithParamInterface<bool> {
protected:
    // True selects the VXI-11 device and false the raw socket. It is a method because the socket's
    // name is known only once the server runs.
    std::string Name() const { return GetParam() ? kInstr : SocketName(); }
};

TEST_P(LanResourceTest, TalksToTheServersSwitchbox) {
    StartServer(kDefaultBench);
    const ViSession vi = Open(Name());
    ASSERT_NE(vi, VI_NULL);
    EXPECT_EQ(Query(vi, "*IDN?\n"), kIdn);
    EXPECT_EQ(Write(vi, "ROUT:CLOS (@10005)\n"), VI_SUCCESS);
    // One digit for each channel in the order asked: 10005 was just closed, 10006 was not.
    EXPECT_EQ(Query(vi, "ROUT:CLOS? (@10005,10006)\n"), "1,0\n");
    // The write succeeds although there is no such channel. The instrument records the mistake in
    // its own error queue, which shows up as bit 2 (0x04) of the status byte read next.
    EXPECT_EQ(Write(vi, "ROUT:CLOS (@99999)\n"), VI_SUCCESS);
    ViUInt16 stb = 0;
    EXPECT_EQ(m_visa.ReadSTB(vi, &stb), VI_SUCCESS);
    EXPECT_EQ(stb & 0x04, 0x04) << "the error queue holds -222";
    EXPECT_EQ(m_visa.Clear(vi), VI_SUCCESS);
    if (!GetParam()) {
        // A raw socket's clear is *CLS: the error queue is empty.
        EXPECT_EQ(m_visa.ReadSTB(vi, &stb), VI_SUCCESS);
        EXPECT_EQ(stb, 0);
    }
    EXPECT_EQ(m_visa.Close(vi), VI_SUCCESS);
}

TEST_P(LanResourceTest, AnswersItsLanAttributes) {
    StartServer(kDefaultBench);
    const ViSession vi = Open(Name());
    ASSERT_NE(vi, VI_NULL);
    ViUInt16 type = 0;
    EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_INTF_TYPE, &type), VI_SUCCESS);
    EXPECT_EQ(type, VI_INTF_TCPIP);
    std::array<char, 256> text{};
    EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_TCPIP_ADDR, text.data()), VI_SUCCESS);
    EXPECT_STREQ(text.data(), "127.0.0.1");
    EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_TCPIP_HOSTNAME, text.data()), VI_SUCCESS);
    EXPECT_STREQ(text.data(), "127.0.0.1");
    EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_RSRC_NAME, text.data()), VI_SUCCESS);
    EXPECT_EQ(text.data(), Name());
    ViUInt16 port = 0;
    std::array<char, 256> device{};
    // Each kind of resource answers the attribute that belongs to it and reports the other kind's
    // as unsupported.
    if (GetParam()) {
        EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_TCPIP_DEVICE_NAME, device.data()), VI_SUCCESS);
        EXPECT_STREQ(device.data(), "inst0");
        EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_TCPIP_PORT, &port), VI_ERROR_NSUP_ATTR);
    } else {
        EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_TCPIP_PORT, &port), VI_SUCCESS);
        EXPECT_EQ(port, m_server->Port("socket"));
        EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_TCPIP_DEVICE_NAME, device.data()),
                  VI_ERROR_NSUP_ATTR);
    }
    // Refused as read-only for both kinds, even for the VXI-11 session that could not read the
    // port either.
    EXPECT_EQ(m_visa.SetAttribute(vi, VI_ATTR_TCPIP_PORT, 1), VI_ERROR_ATTR_READONLY);
    EXPECT_EQ(m_visa.SetAttribute(vi, VI_ATTR_TMO_VALUE, 1234), VI_SUCCESS);
    ViUInt32 timeout = 0;
    EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_TMO_VALUE, &timeout), VI_SUCCESS);
    // An odd value shows that the time-out is kept as given and not rounded to a step.
    EXPECT_EQ(timeout, 1234u);
}

TEST_P(LanResourceTest, TimeoutFaultGivesTheClientsTimeout) {
    // The fault matches only the relay query, so the identification query further down is still
    // answered.
    StartServerOn(SwitchboxWithFaults(R"([{"action": "timeout", "match": "ROUT:CLOS?"}])"));
    const ViSession vi = Open(Name());
    ASSERT_NE(vi, VI_NULL);
    // A short limit keeps the test quick, since the whole of it has to pass before the error
    // appears.
    m_visa.SetAttribute(vi, VI_ATTR_TMO_VALUE, 200);
    ViStatus status = VI_SUCCESS;
    Query(vi, "ROUT:CLOS? (@10005)\n", &status);
    EXPECT_EQ(status, VI_ERROR_TMO);
    // It also shows that no leftover of the failed query is taken for this answer.
    EXPECT_EQ(Query(vi, "*IDN?\n"), kIdn) << "the session goes on after a time-out";
}

TEST_P(LanResourceTest, LongMessageArrivesWhole) {
    StartServer(kDefaultBench);
    const ViSession vi = Open(Name());
    ASSERT_NE(vi, VI_NULL);
    // Longer than the server's maxRecvSize (64 KiB): written in pieces, END on the last.
    std::string list = "10007";
    while (list.size() < 100000)
        list += ",10007";
    // The list stops at 100001 characters, so the message is 100015 bytes and needs at least two
    // pieces of up to 65536. Cut into separate commands, it would leave errors in the queue
    // checked below.
    EXPECT_EQ(Write(vi, "ROUT:CLOS (@" + list + ")\n"), VI_SUCCESS);
    EXPECT_EQ(Query(vi, "ROUT:CLOS? (@10007)\n"), "1\n");
    EXPECT_EQ(Query(vi, "SYST:ERR?\n"), "0,\"No error\"\n");
}

TEST_P(LanResourceTest, ShortReadsGiveTheAnswerInPieces) {
    StartServer(kDefaultBench);
    const ViSession vi = Open(Name());
    ASSERT_NE(vi, VI_NULL);
    // Open switched this on for sockets; it goes off here to show how each transport ends a
    // message by itself.
    m_visa.SetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_FALSE);
    m_visa.SetAttribute(vi, VI_ATTR_TMO_VALUE, 200);
    ASSERT_EQ(Write(vi, "*IDN?\n"), VI_SUCCESS);
    std::array<ViByte, 16> buffer{};
    std::string answer;
    std::vector<ViStatus> statuses;
    ViUInt32 read = 0;
    // Repeats while a read reports a full buffer. The bound of five reads stops the loop if the
    // end of the message never shows.
    for (ViStatus status = VI_SUCCESS_MAX_CNT;
         status == VI_SUCCESS_MAX_CNT && statuses.size() < 5;) {
        status = m_visa.Read(vi, buffer.data(), 16, &read);
        statuses.push_back(status);
        answer.append(reinterpret_cast<const char *>(buffer.data()), read);
    }
    // 36 bytes: two full buffers, then the rest; VXI-11 marks the end of the
    // message, a raw socket without the termination character only times out.
    EXPECT_EQ(answer, kIdn);
    // The reads bring 16, 16 and 4 bytes. The socket's third read times out, yet the 4 bytes it
    // had received are still handed over, or the text above would be incomplete.
    EXPECT_EQ(statuses, (std::vector<ViStatus>{VI_SUCCESS_MAX_CNT, VI_SUCCESS_MAX_CNT,
                                               GetParam() ? VI_SUCCESS : VI_ERROR_TMO}));
    // With the termination character on, a read ends on it.
    m_visa.SetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    m_visa.SetAttribute(vi, VI_ATTR_TERMCHAR, ',');
    ASSERT_EQ(Write(vi, "ROUT:CLOS? (@10005,10006)\n"), VI_SUCCESS);
    // The answer is "0,0" and a newline. The read stops after the comma, far short of 16 bytes,
    // and reports the character as its reason.
    EXPECT_EQ(m_visa.Read(vi, buffer.data(), 16, &read), VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(buffer.data()), read), "0,");
}

// The generator replaces the default suffixes 0 and 1, so a failure names the transport.
INSTANTIATE_TEST_SUITE_P(InstrAndSocket, LanResourceTest, testing::Bool(),
                         [](const auto &info) { return info.param ? "Vxi11" : "Socket"; });

TEST_F(ServerTest, ClientsShareOneBench) {
    StartServer(kDefaultBench);
    const ViSession instr = Open(kInstr);
    // This gateway name, inst0 and the socket all lead to the same switchbox.
    const ViSession gateway = Open("TCPIP0::127.0.0.1::gpib0,72::INSTR");
    const ViSession socket = Open(SocketName());
    ASSERT_NE(socket, VI_NULL);
    EXPECT_EQ(Write(instr, "ROUT:CLOS (@10012)\n"), VI_SUCCESS);
    // A VXI-11 write returns only after the server has replied to it, so another session can look
    // for the effect at once.
    EXPECT_EQ(Query(gateway, "ROUT:CLOS? (@10012)\n"), "1\n");
    EXPECT_EQ(Query(socket, "ROUT:CLOS? (@10012)\n"), "1\n");
    EXPECT_EQ(Write(socket, "ROUT:OPEN (@10012)\n"), VI_SUCCESS);
    // A raw socket says nothing when a command is done: its own query first.
    EXPECT_EQ(Query(socket, "ROUT:CLOS? (@10012)\n"), "0\n");
    EXPECT_EQ(Query(instr, "ROUT:CLOS? (@10012)\n"), "0\n");
}

TEST_F(ServerTest, ResourcesWithSocketPortsHaveSocketsOfTheirOwn) {
    CTempFile bench(R"({"bench": 1, "resources": [
        {"name": "GPIB0::9::INSTR", "socket_port": 0,
         "instrument": {"kind": "plain", "idn": "MAKER,METER,1,1"}},
        {"name": "GPIB0::10::INSTR", "socket_port": 0,
         "instrument": {"kind": "plain", "idn": "MAKER,SOURCE,2,1"}}]})");
    // Talks to the server without the client library, because the fixture's client bench has room
    // for one socket only.
    CServerProcess server(bench.Path());
    // Built from Lines() because Port() keeps one number for each kind. The text after the last
    // space is the resource, and the last colon before that space precedes the port.
    std::map<std::string, int> ports;
    for (const std::string &line : server.Lines())
        if (line.rfind("socket ", 0) == 0)
            ports[line.substr(line.rfind(' ') + 1)] =
                std::stoi(line.substr(line.rfind(':', line.rfind(' ')) + 1));
    ASSERT_EQ(ports.size(), 2u);
    for (const auto &[resource, idn] : {std::pair{"GPIB0::9::INSTR", "MAKER,METER,1,1\n"},
                                        std::pair{"GPIB0::10::INSTR", "MAKER,SOURCE,2,1\n"}}) {
        CTcpStream stream;
        ASSERT_EQ(stream.Connect("127.0.0.1", static_cast<std::uint16_t>(ports[resource]), kWaitMs),
                  CTcpStream::EResult::Ok);
        ASSERT_EQ(stream.SendAll("*IDN?\n", kWaitMs), CTcpStream::EResult::Ok);
        std::string answer;
        // TCP may deliver the answer in parts, so receiving goes on until the newline arrives or a
        // receive fails.
        while (answer.find('\n') == std::string::npos &&
               stream.Receive(answer, 256, kWaitMs) == CTcpStream::EResult::Ok) {
        }
        EXPECT_EQ(answer, idn) << resource;
    }
}

TEST_F(ServerTest, DeviceNamesReachTheirResources) {
    // This bench has two switchboxes, one on GPIB and one behind GPIB-VXI, so a name that led to
    // the wrong one would be noticed.
    StartServer(SFP_TEST_BENCHES "/gpib-and-gpib-vxi.json");
    struct SCase {
        const char *name;
        ViStatus open;
    };
    for (const SCase &c : {SCase{"TCPIP0::127.0.0.1::inst0::INSTR", VI_SUCCESS},
                           SCase{"TCPIP0::127.0.0.1::gpib0,9::INSTR", VI_SUCCESS},
                           SCase{"TCPIP0::127.0.0.1::gpib0,72::INSTR", VI_SUCCESS},
                           SCase{"TCPIP0::127.0.0.1::gpib0,5::INSTR", VI_ERROR_RSRC_NFOUND}}) {
        // Open compares the status with the expected one; a refused name gives VI_NULL and skips
        // the query.
        const ViSession vi = Open(c.name, c.open);
        if (vi != VI_NULL) {
            // Both switchboxes share this 16-character maker prefix, so the check fits either of
            // them. Which name reaches which box is settled by the relay below.
            EXPECT_EQ(Query(vi, "*IDN?\n").substr(0, 16), "KORVANE-TELLMAR,") << c.name;
            m_visa.Close(vi);
        }
    }
    // inst0 and gpib0,9 are the same (first) switchbox; gpib0,72 is the other one.
    const ViSession first = Open("TCPIP0::127.0.0.1::inst0::INSTR");
    const ViSession gpib = Open("TCPIP0::127.0.0.1::gpib0,9::INSTR");
    const ViSession gpibVxi = Open("TCPIP0::127.0.0.1::gpib0,72::INSTR");
    EXPECT_EQ(Write(first, "ROUT:CLOS (@10003)\n"), VI_SUCCESS);
    EXPECT_EQ(Query(gpib, "ROUT:CLOS? (@10003)\n"), "1\n");
    EXPECT_EQ(Query(gpibVxi, "ROUT:CLOS? (@10003)\n"), "0\n");
}

TEST_F(ServerTest, ExclusiveLockIsRefusedToASecondLink) {
    StartServer(kDefaultBench);
    // Two sessions on one resource are two links for the server, and the lock belongs to one link.
    const ViSession owner = Open(kInstr);
    const ViSession other = Open(kInstr);
    ASSERT_EQ(m_visa.Lock(owner, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS);
    EXPECT_EQ(Write(other, "ROUT:CLOS (@10001)\n"), VI_ERROR_RSRC_LOCKED);
    // A lock request that was willing to wait ends with a time-out, while the write above, and the
    // open with a lock below, report the resource as locked.
    EXPECT_EQ(m_visa.Lock(other, VI_EXCLUSIVE_LOCK, 100, nullptr, nullptr), VI_ERROR_TMO);
    Open(kInstr, VI_ERROR_RSRC_LOCKED, VI_EXCLUSIVE_LOCK);
    // Still 0: the refused write had no effect on the relay.
    EXPECT_EQ(Query(owner, "ROUT:CLOS? (@10001)\n"), "0\n");
    EXPECT_EQ(m_visa.Unlock(other), VI_ERROR_SESN_NLOCKED);
    EXPECT_EQ(m_visa.Unlock(owner), VI_SUCCESS);
    EXPECT_EQ(Write(other, "ROUT:CLOS (@10001)\n"), VI_SUCCESS);
    // A lock waited for is had once its owner lets go.
    ASSERT_EQ(m_visa.Lock(owner, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS);
    // The waiting call blocks, so it runs on a thread of its own while this one releases the lock.
    auto waiter = std::async(std::launch::async, [&] {
        return m_visa.Lock(other, VI_EXCLUSIVE_LOCK, kWaitMs, nullptr, nullptr);
    });
    // Gives the other thread time to be waiting already, so that the lock is handed over and not
    // simply free.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Closing without an unlock must release the lock as well.
    EXPECT_EQ(m_visa.Close(owner), VI_SUCCESS);
    EXPECT_EQ(waiter.get(), VI_SUCCESS);
}

TEST_F(ServerTest, DelayHoldsUpOnlyItsOwnClient) {
    // The delay applies to one identification query only and leaves relay queries alone.
    StartServerOn(
        SwitchboxWithFaults(R"([{"action": "delay", "match": "*IDN?", "ms": 1500, "times": 1}])"));
    const ViSession slow = Open(kInstr);
    const ViSession quick = Open(SocketName());
    // Atomic because one thread sets it while the other reads it.
    std::atomic<bool> slowDone{false};
    auto slowQuery = std::async(std::launch::async, [&] {
        std::string answer = Query(slow, "*IDN?\n");
        slowDone = true;
        return answer;
    });
    // Lets the slow query reach the server first; 1300 of its 1500 ms are then left for the quick
    // one to finish in.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Query(quick, "ROUT:CLOS? (@10005)\n"), "0\n");
    EXPECT_FALSE(slowDone) << "the other client's answer came before the delayed one";
    EXPECT_EQ(slowQuery.get(), kIdn);
}

TEST_F(ServerTest, DelayLongerThanTheClientsTimeoutTimesOut) {
    // The delay is ten times the client's 100 ms limit, so the outcome does not hang on small
    // timing differences.
    StartServerOn(SwitchboxWithFaults(R"([{"action": "delay", "match": "*IDN?", "ms": 1000}])"));
    const ViSession vi = Open(kInstr);
    m_visa.SetAttribute(vi, VI_ATTR_TMO_VALUE, 100);
    ViStatus status = VI_SUCCESS;
    Query(vi, "*IDN?\n", &status);
    EXPECT_EQ(status, VI_ERROR_TMO);
}

TEST_F(ServerTest, GarbageOrAHalfCallLosesOnlyThatClientsLink) {
    StartServer(kDefaultBench);
    const ViSession vi = Open(kInstr);
    // A closed relay serves as the marker: if bad input reset or restarted anything, the query at
    // the end of each round would not return 1.
    ASSERT_EQ(Write(vi, "ROUT:CLOS (@10020)\n"), VI_SUCCESS);
    // In RPC record marking the top bit means "last fragment" and the other 31 bits give the
    // length. The second entry thus announces 16777215 bytes and sends 4. The third keeps 20 of 68
    // bytes: the 4-byte header and 16 of the 64 it promises.
    const std::array<std::string, 3> garbage{
        // A record that is no RPC call.
        simvisa::CRecordAssembler::Frame("not an rpc call at all"),
        // A fragment longer than any call the server takes.
        std::string("\x80\xFF\xFF\xFF", 4) + "abcd",
        // Half a call, then the client goes away.
        simvisa::CRecordAssembler::Frame(std::string(64, '\0')).substr(0, 20),
    };
    for (const std::string &bytes : garbage) {
        CRawCore locker(m_server->Port("vxi11"));
        ASSERT_TRUE(locker.Ok());
        // The client holds the device's lock when it misbehaves.
        const auto [error, lid] = locker.CreateLink("inst0", true);
        ASSERT_EQ(error, vxi11::kNoError);
        // Sent straight on the stream, since Call would wrap the bytes in a valid request.
        EXPECT_EQ(locker.Stream().SendAll(bytes, kWaitMs), CTcpStream::EResult::Ok);
        locker.Stream().Close();
        // Its link and lock are gone; everybody else carries on.
        ViStatus status = VI_ERROR_RSRC_LOCKED;
        // The server notices a lost connection in its own time, so the lock is tried up to 100
        // times, 20 ms apart, for about two seconds in all.
        for (int attempt = 0; attempt < 100 && status == VI_ERROR_RSRC_LOCKED; ++attempt) {
            status = m_visa.Lock(vi, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr);
            // Both statuses mean that the lock is still held, so they are folded into the one the
            // loop tests for.
            if (status == VI_ERROR_TMO)
                status = VI_ERROR_RSRC_LOCKED;
            if (status == VI_ERROR_RSRC_LOCKED)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(status, VI_SUCCESS);
        EXPECT_EQ(m_visa.Unlock(vi), VI_SUCCESS);
        EXPECT_EQ(Query(vi, "ROUT:CLOS? (@10020)\n"), "1\n");
    }
}

TEST_F(ServerTest, BadCallsGetTheProtocolsErrors) {
    StartServer(kDefaultBench);
    CRawCore core(m_server->Port("vxi11"));
    ASSERT_TRUE(core.Ok());
    std::string results;
    // Unknown procedure, and arguments cut short.
    EXPECT_EQ(core.Call(99, {}, results), CRpcClient::EResult::Rejected);
    // The link id and the time-out take 4 bytes each, so 6 bytes end in the middle of the second
    // field.
    EXPECT_EQ(core.Call(vxi11::kDeviceWrite, std::string(6, '\0'), results),
              CRpcClient::EResult::Rejected);
    // A link nobody made, a device nobody has.
    EXPECT_EQ(core.Write(12345, "*IDN?\n"), vxi11::kInvalidLink);
    EXPECT_EQ(core.CreateLink("gpib0,5").first, vxi11::kDeviceNotAccessible);
    EXPECT_EQ(core.CreateLink("no such device").first, vxi11::kDeviceNotAccessible);
    // The connection still serves proper calls.
    const auto [error, lid] = core.CreateLink("INST0");
    EXPECT_EQ(error, vxi11::kNoError);
    EXPECT_EQ(core.Write(lid, "*IDN?\n"), vxi11::kNoError);
    // Another program on the core channel's port.
    CRpcClient stranger(vxi11::kAbortProgram, vxi11::kVersion);
    ASSERT_EQ(
        stranger.Connect("127.0.0.1", static_cast<std::uint16_t>(m_server->Port("vxi11")), kWaitMs),
        CRpcClient::EResult::Ok);
    // The link id is a real one, so the refusal can only be about the program number.
    EXPECT_EQ(stranger.Call(vxi11::kDeviceAbort, CXdrWriter().Int32(lid).Bytes(), kWaitMs, results),
              CRpcClient::EResult::Rejected);
    // The abort channel knows the link.
    CRpcClient abort(vxi11::kAbortProgram, vxi11::kVersion);
    ASSERT_EQ(abort.Connect("127.0.0.1", static_cast<std::uint16_t>(m_server->Port("vxi11-abort")),
                            kWaitMs),
              CRpcClient::EResult::Ok);
    // The true link and one 1000 higher, which was never handed out, are told apart on the right
    // channel.
    for (const auto &[link, expected] :
         {std::pair{lid, vxi11::kNoError}, std::pair{lid + 1000, vxi11::kInvalidLink}}) {
        ASSERT_EQ(
            abort.Call(vxi11::kDeviceAbort, CXdrWriter().Int32(link).Bytes(), kWaitMs, results),
            CRpcClient::EResult::Ok);
        std::int32_t error = -1;
        CXdrReader(results).Int32(error);
        EXPECT_EQ(error, expected);
    }
}

TEST_F(ServerTest, PortmapperTellsTheCoreChannelOverUdpToo) {
    StartServer(kDefaultBench);
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(udp, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(m_server->Port("portmapper-udp")));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // UDP gives no sign of a lost datagram, so the receive gets a limit of five seconds and the
    // test cannot hang.
    timeval wait{5, 0};
    ::setsockopt(udp, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    struct SCase {
        std::uint32_t program;
        std::uint32_t protocol;
        int port;
    };
    // Port 0 is the portmapper's answer for "not registered". That holds for the core program over
    // UDP and for the abort program, whose port a VXI-11 client learns from the create_link reply.
    for (const SCase &c : {SCase{vxi11::kCoreProgram, vxi11::kProtocolTcp, m_server->Port("vxi11")},
                           SCase{vxi11::kCoreProgram, vxi11::kProtocolUdp, 0},
                           SCase{vxi11::kAbortProgram, vxi11::kProtocolTcp, 0}}) {
        // The 77 is a freely chosen transaction id. The closing 0 fills the port field, which this
        // request carries without using it.
        const std::string call = simvisa::CRpcMessage::Call(
            77, vxi11::kPortmapProgram, vxi11::kPortmapVersion, vxi11::kPortmapGetPort,
            CXdrWriter()
                .UInt32(c.program)
                .UInt32(vxi11::kVersion)
                .UInt32(c.protocol)
                .UInt32(0)
                .Bytes());
        ASSERT_EQ(::sendto(udp, call.data(), call.size(), 0, reinterpret_cast<sockaddr *>(&address),
                           sizeof address),
                  static_cast<ssize_t>(call.size()));
        std::array<char, 256> reply{};
        const ssize_t got = ::recv(udp, reply.data(), reply.size(), 0);
        ASSERT_GT(got, 0);
        std::uint32_t xid = 0;
        // A datagram is a whole message, so the reply is decoded as received, with no record
        // header to strip as on TCP.
        const auto decoded =
            simvisa::CRpcMessage::DecodeReply({reply.data(), static_cast<std::size_t>(got)}, xid);
        ASSERT_TRUE(decoded);
        // Starts at 1 so that a result that was never decoded cannot pass for the expected 0.
        std::uint32_t port = 1;
        EXPECT_TRUE(CXdrReader(decoded->results).UInt32(port));
        EXPECT_EQ(static_cast<int>(port), c.port);
    }
    ::close(udp);
}

TEST_F(ServerTest, LinksBeyondTheLimitAreRefused) {
    StartServer(kDefaultBench, {"--max-links", "2"});
    const ViSession first = Open(kInstr);
    const ViSession second = Open(kInstr);
    // The limit counts links on the whole server; reaching it fails the open and leaves the
    // existing links working.
    Open(kInstr, VI_ERROR_ALLOC);
    EXPECT_EQ(m_visa.Close(first), VI_SUCCESS);
    const ViSession third = Open(kInstr);
    EXPECT_NE(third, VI_NULL) << "a closed link makes room";
    EXPECT_EQ(Query(second, "*IDN?\n"), kIdn);
}

TEST_F(ServerTest, UnreachableAndLostServersHaveTheirStatuses) {
    StartServer(kDefaultBench);
    const ViSession instr = Open(kInstr);
    const ViSession socket = Open(SocketName());
    // Nothing listens on port 1.
    Open("TCPIP0::127.0.0.1::1::SOCKET", VI_ERROR_RSRC_NFOUND);
    // Returns only when the process has ended, so its connections are closed before the next call.
    m_server->Stop();
    // A VXI-11 write waits for the server's reply and so notices the loss itself.
    EXPECT_EQ(Write(instr, "*IDN?\n"), VI_ERROR_CONN_LOST);
    ViStatus status = VI_SUCCESS;
    // A raw socket write may succeed locally after the peer has gone, so a whole query is used and
    // the read can report the loss.
    Query(socket, "*IDN?\n", &status);
    EXPECT_EQ(status, VI_ERROR_CONN_LOST);
    Open(kInstr, VI_ERROR_RSRC_NFOUND);
    // Closing must succeed even though the server can no longer be told about it.
    EXPECT_EQ(m_visa.Close(instr), VI_SUCCESS);
}

TEST_F(ServerTest, OpenChecksItsArgumentsBeforeConnecting) {
    // With room for one link only, an attempt that connected and then forgot its link would make
    // the last open fail.
    StartServer(kDefaultBench, {"--max-links", "1"});
    EXPECT_EQ(m_visa.Open(m_rm, kInstr.c_str(), VI_NO_LOCK, 0, nullptr), VI_ERROR_INV_PARAMETER);
    Open(kInstr, VI_ERROR_INV_ACC_MODE, 0x100);
    Open("TCPIP0::127.0.0.1::inst0::INSTR::extra", VI_ERROR_INV_RSRC_NAME);
    // None of them took the server's one link.
    EXPECT_NE(Open(kInstr), VI_NULL);
}

TEST_F(ServerTest, FindListsTheBenchsLanResourcesOnly) {
    StartServer(kDefaultBench);
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    std::array<char, 256> name{};
    ASSERT_EQ(m_visa.FindRsrc(m_rm, "TCPIP?*", &list, &count, name.data()), VI_SUCCESS);
    // All five entries of the client's bench, even gpib0,5, which the server refuses to open: the
    // search lists names and does not try them.
    EXPECT_EQ(count, 5u);
    EXPECT_STREQ(name.data(), "TCPIP0::127.0.0.1::inst0::INSTR");
    ASSERT_EQ(m_visa.FindRsrc(m_rm, "?*SOCKET", &list, &count, name.data()), VI_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(name.data(), SocketName());
}

TEST_F(ServerTest, TraceNamesTheClient) {
    CTempFile log("", ".log");
    // The variable is set in the child alone, so the log holds the server's calls and not those of
    // the client library in this process.
    StartServer(kDefaultBench, {}, {"SIMVISA_LOG=" + log.Path()});
    const ViSession vi = Open(kInstr);
    EXPECT_EQ(Query(vi, "*IDN?\n"), kIdn);
    m_visa.Close(vi);
    // The server has to end before the file is read, so that its last lines are there.
    m_server->Stop();
    const std::string trace = log.Read();
    // The needle stops at the colon because the client's port differs from run to run.
    EXPECT_NE(trace.find("create_link 1 GPIB-VXI0::72::INSTR client=127.0.0.1:"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("device_write 1 GPIB-VXI0::72::INSTR client=127.0.0.1:"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("\"KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\\n\""), std::string::npos) << trace;
}

TEST(ServerCommandLineTest, BadCommandLinesAndBenchesAreReported) {
    CTempFile badBench(R"({"bench": 1, "resources": [{"name": "nonsense"}]})");
    struct SCase {
        std::vector<std::string> arguments;
        int exit;
        const char *message;
    };
    const std::string server = SFP_BIN_DIR "/simvisa-server";
    // Status 2 is for a command line that cannot be understood; status 1 is for a sound one whose
    // bench or address cannot be used. Port 70000 is above the 65535 limit, and names under
    // .invalid are reserved never to resolve.
    for (const SCase &c : {
             SCase{{}, 2, "simvisa-server: no bench file given"},
             SCase{{kDefaultBench, "--socket-port", "70000"}, 2, "is not a port"},
             SCase{{kDefaultBench, "--frobnicate"}, 2, "unknown option --frobnicate"},
             SCase{{kDefaultBench, "--max-links"}, 2, "--max-links needs a value"},
             SCase{{"/nonexistent/bench.json"}, 1, "/nonexistent/bench.json: file: cannot be read"},
             SCase{{badBench.Path()}, 1, "resources[0].name: \"nonsense\" is not a VISA resource"},
             SCase{{kDefaultBench, "--bind", "no.such.host.invalid"}, 1, "--bind no.such.host"},
         }) {
        // The program's path comes first because RunToEnd uses the first argument as the file to
        // execute.
        std::vector<std::string> arguments{server};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::string errors;
        // RunToEnd waits for the process to exit by itself, so it suits only cases that fail
        // during start-up.
        EXPECT_EQ(CServerProcess::RunToEnd(arguments, errors), c.exit) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

} // namespace
