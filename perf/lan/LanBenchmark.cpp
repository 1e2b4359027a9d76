// One ROUT:CLOS? (@10005) round trip over loopback to simvisa-server: the
// project's VISA library over VXI-11 and over a raw socket, against
// PyVISA-py's clients on the same server, interleaved in one run; and the
// server's throughput with 1, 8 and 32 clients of our library over VXI-11.
// Prints the ratios (targets: VXI-11 at most 2x the raw socket, at least
// 10x quicker than PyVISA-py's VXI-11).
#include "simvisa/SimVisa.h"
#include "tests/simvisa-server/ServerProcess.h"
#include "tests/simvisa/TempFile.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using simvisa::CSimVisa;

// Measures query round trips to a server process on this machine, from this process and from a
// Python child, and prints how they compare. Start writes the server's bench, launches the server,
// writes a client bench with the ports it got, opens the sessions and starts the child. The
// benchmarks then share those through g_bench, while the throughput threads open one more session
// each. CRatioReporter collects the medians as results are reported, and main divides them at the
// end.
constexpr std::string_view kQuery = "ROUT:CLOS? (@10005)\n";
constexpr const char *kInstr = "TCPIP0::127.0.0.1::inst0::INSTR";
// Must be no less than the largest thread count of ServerThroughput: thread 31 opens dev31, and a
// thread 32 would find no such device.
constexpr int kMaxClients = 32;
constexpr int kGpibAddresses = 30;

// One switchbox per client (an instrument has one answer buffer, which
// clients asking at once would take from each other), named dev0, dev1, ...
std::string ServerBench() {
    std::string resources;
    for (int i = 0; i < kMaxClients; ++i) {
        // Addresses run from 1 to 30 before the next interface begins: client 0 is GPIB0::1,
        // client 29 is GPIB0::30 and client 30 is GPIB1::1.
        const std::string name = "GPIB" + std::to_string(i / kGpibAddresses) +
                                 "::" + std::to_string(i % kGpibAddresses + 1) + "::INSTR";
        resources +=
            std::string(i > 0 ? "," : "") + R"({"name": ")" + name + R"(", "lan_device": "dev)" +
            std::to_string(i) +
            R"(", "instrument": {"kind": "switchbox", "idn": "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00",
                        "cards": [{"number": 1, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00"}]}})";
    }
    return R"({"bench": 1, "resources": [)" + resources + "]}";
}

std::string DeviceName(int client) {
    return "TCPIP0::127.0.0.1::dev" + std::to_string(client) + "::INSTR";
}

// Filled by Start, in the order the members depend on each other. Destruction runs in reverse, so
// visa goes before the server it talks to, and the server before its bench file.
struct SBench {
    std::unique_ptr<CTempFile> serverBench;
    std::unique_ptr<CServerProcess> server;
    std::unique_ptr<CTempFile> clientBench;
    CSimVisa visa;
    ViSession rm = VI_NULL;
    ViSession instr = VI_NULL;
    ViSession socket = VI_NULL;
    std::FILE *peerIn = nullptr;  // to the PyVISA-py peer
    std::FILE *peerOut = nullptr; // from it
} g_bench;

bool RoundTrip(ViSession vi) {
    ViUInt32 count = 0;
    std::array<ViByte, 64> answer{};
    // The read may end with a positive completion code, such as the one for a termination
    // character, hence >= where the write needs exactly VI_SUCCESS. The answer must be two bytes
    // beginning with '0', so a stale or cut answer does not count as a round trip.
    return g_bench.visa.Write(vi, reinterpret_cast<const ViByte *>(kQuery.data()),
                              static_cast<ViUInt32>(kQuery.size()), &count) == VI_SUCCESS &&
           g_bench.visa.Read(vi, answer.data(), static_cast<ViUInt32>(answer.size()), &count) >=
               VI_SUCCESS &&
           count == 2 && answer[0] == '0';
}

void OurRoundTrip(benchmark::State &state, ViSession vi) {
    for (auto _ : state) {
        if (!RoundTrip(vi)) {
            state.SkipWithError("the round trip failed");
            break;
        }
    }
}

void OurVxi11(benchmark::State &state) {
    OurRoundTrip(state, g_bench.instr);
}

void OurSocket(benchmark::State &state) {
    OurRoundTrip(state, g_bench.socket);
}

// The peer times each round trip itself; the pipe to it is not counted.
void PeerRoundTrip(benchmark::State &state, const char *client) {
    std::array<char, 64> line{};
    for (auto _ : state) {
        // The flush is needed because the stream to the child is buffered; without it the child
        // would not see the request and fgets would wait for ever.
        std::fprintf(g_bench.peerIn, "%s\n", client);
        std::fflush(g_bench.peerIn);
        // A closed pipe or a line beginning with 'e' counts as failure; the decimal number of a
        // good answer cannot begin with that letter.
        if (std::fgets(line.data(), line.size(), g_bench.peerOut) == nullptr || line[0] == 'e') {
            state.SkipWithError("the PyVISA-py peer failed");
            break;
        }
        // The answer is taken as seconds, the unit SetIterationTime expects. It has an effect only
        // because the peer benchmarks are registered with UseManualTime.
        state.SetIterationTime(std::strtod(line.data(), nullptr));
    }
}

void PyVisaPyVxi11(benchmark::State &state) {
    PeerRoundTrip(state, "vxi11");
}

void PyVisaPySocket(benchmark::State &state) {
    PeerRoundTrip(state, "socket");
}

// Each client thread its own link; items per second is the server's throughput.
void ServerThroughput(benchmark::State &state) {
    // Runs once in each thread. Google Benchmark starts the clock when the threads enter the loop,
    // so opening and closing the link are not timed.
    ViSession vi = VI_NULL;
    const std::string name = DeviceName(state.thread_index());
    if (g_bench.visa.Open(g_bench.rm, name.c_str(), VI_NO_LOCK, 0, &vi) != VI_SUCCESS) {
        state.SkipWithError("viOpen failed");
        return;
    }
    for (auto _ : state) {
        if (!RoundTrip(vi)) {
            state.SkipWithError("the round trip failed");
            break;
        }
    }
    // Each thread reports its own iterations and the library adds them up, so the rate covers all
    // the clients together.
    state.SetItemsProcessed(state.iterations());
    g_bench.visa.Close(vi);
}

BENCHMARK(OurVxi11)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(OurSocket)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(PyVisaPyVxi11)->UseManualTime()->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(PyVisaPySocket)->UseManualTime()->Repetitions(5)->DisplayAggregatesOnly();
// Real time is needed for the rate: the clients spend much of a round trip waiting, and CPU time
// would leave that out.
BENCHMARK(ServerThroughput)->Threads(1)->Threads(8)->Threads(32)->UseRealTime();

// Keeps the median real time per round trip of each benchmark for the ratios.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Gives 0 for a benchmark that was filtered out or failed, which main takes as a sign to leave
    // out the ratio.
    double Time(const std::string &name) const {
        const auto found = m_times.find(name);
        return found == m_times.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> m_times;
};

bool StartPeer(std::string &error) {
    int toPeer[2];
    int fromPeer[2];
    if (::pipe(toPeer) != 0 || ::pipe(fromPeer) != 0)
        return false;
    // The child takes the pipe ends as its stdin and stdout and becomes the Python script. If
    // execl fails, _exit leaves without running the exit handlers or flushing the stdio buffers
    // copied from the parent.
    if (::fork() == 0) {
        ::dup2(toPeer[0], STDIN_FILENO);
        ::dup2(fromPeer[1], STDOUT_FILENO);
        ::close(toPeer[1]);
        ::close(fromPeer[0]);
        const std::string portmapper = std::to_string(g_bench.server->Port("portmapper"));
        const std::string socket = std::to_string(g_bench.server->Port("socket"));
        ::execl("/usr/bin/python3", "python3", SFP_PERF_DIR "/pyvisa_py_peer.py",
                portmapper.c_str(), socket.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(toPeer[0]);
    ::close(fromPeer[1]);
    g_bench.peerIn = ::fdopen(toPeer[1], "w");
    g_bench.peerOut = ::fdopen(fromPeer[0], "r");
    std::array<char, 16> line{};
    // Waits until the script reports that it is up, so its start is not timed. The parent has
    // closed its copy of the child's write end; a child that dies early therefore gives end of
    // file here, not an endless wait.
    if (std::fgets(line.data(), line.size(), g_bench.peerOut) == nullptr ||
        std::string_view(line.data()) != "ready\n") {
        error = "the PyVISA-py peer did not start (python3-pyvisa-py installed?)";
        return false;
    }
    return true;
}

bool Start(std::string &error) {
    g_bench.serverBench = std::make_unique<CTempFile>(ServerBench());
    g_bench.server = std::make_unique<CServerProcess>(g_bench.serverBench->Path());
    if (g_bench.server->Port("vxi11") == 0) {
        error = "simvisa-server did not start";
        return false;
    }
    const std::string portmapper = std::to_string(g_bench.server->Port("portmapper"));
    // The client bench lists 33 names, inst0 and dev0 to dev31, all with the same portmapper port.
    // That port is known only once the server runs, so this bench cannot be written earlier.
    std::string lan =
        R"({"name": ")" + std::string(kInstr) + R"(", "portmapper": )" + portmapper + "}";
    for (int i = 0; i < kMaxClients; ++i)
        lan += R"(, {"name": ")" + DeviceName(i) + R"(", "portmapper": )" + portmapper + "}";
    g_bench.clientBench =
        std::make_unique<CTempFile>(R"({"bench": 1, "resources": [], "lan": [)" + lan + "]}");
    // Must come before OpenDefaultRM, so that the variable is in place when the library is first
    // used.
    setenv(CSimVisa::kBenchVariable, g_bench.clientBench->Path().c_str(), 1);
    unsetenv(CSimVisa::kLogVariable);
    const std::string socket =
        "TCPIP0::127.0.0.1::" + std::to_string(g_bench.server->Port("socket")) + "::SOCKET";
    if (g_bench.visa.OpenDefaultRM(&g_bench.rm) != VI_SUCCESS ||
        g_bench.visa.Open(g_bench.rm, kInstr, VI_NO_LOCK, 0, &g_bench.instr) != VI_SUCCESS ||
        g_bench.visa.Open(g_bench.rm, socket.c_str(), VI_NO_LOCK, 0, &g_bench.socket) !=
            VI_SUCCESS) {
        error = "our library cannot open the server's resources";
        return false;
    }
    // A raw socket carries no end-of-message mark, so the read has to stop at the newline. Without
    // this it would wait for the 64-byte buffer to fill, and time out.
    g_bench.visa.SetAttribute(g_bench.socket, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    return StartPeer(error);
}

} // namespace

int main(int argc, char **argv) {
    // Repetitions of the round trips run interleaved, in random order.
    std::vector<char *> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    // Goes in right after the program name, ahead of the caller's arguments, so that a caller's
    // own setting of the same flag is parsed later and wins. The string must outlive the parsing,
    // as the vector holds only a pointer to it.
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    std::string error;
    if (!Start(error)) {
        std::fprintf(stderr, "perf_lan: %s\n", error.c_str());
        return 1;
    }
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double vxi11 = reporter.Time("OurVxi11");
    const double socket = reporter.Time("OurSocket");
    const double peer = reporter.Time("PyVisaPyVxi11");
    // All the medians share one time unit, so it cancels out: 150 against 100 prints 1.50. The
    // PyVISA-py ratios below are the other way up, with our time as the divisor, so there a larger
    // figure is better for us.
    if (vxi11 > 0 && socket > 0)
        std::printf("our VXI-11 / our raw socket: %.2f (target at most 2)\n", vxi11 / socket);
    if (vxi11 > 0 && peer > 0)
        std::printf("PyVISA-py VXI-11 / our VXI-11: %.1f (target at least 10)\n", peer / vxi11);
    if (const double peerSocket = reporter.Time("PyVisaPySocket"); socket > 0 && peerSocket > 0)
        std::printf("PyVISA-py raw socket / our raw socket: %.1f\n", peerSocket / socket);
    // Closing this stream gives the child end of file on its stdin, so it must wait until the last
    // peer benchmark has run.
    std::fclose(g_bench.peerIn);
    std::fclose(g_bench.peerOut);
    benchmark::Shutdown();
    return 0;
}
