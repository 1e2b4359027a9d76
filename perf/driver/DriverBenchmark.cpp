// kvq7315s_routClos with error detection on (as the program uses it) against the bare VISA
// exchange it amounts to, viWrite("ROUT:CLOS (@10005)\n") and a serial poll, on the same
// simulated session. Each is first timed on its own by Google Benchmark; then blocks of calls
// of each alternate, and the ratio of each block pair gives the median and spread printed
// last. The driver should add no more than 20 %.
#include "perf/support/PairedRatio.h"
#include "tests/driver/LoadedDriver.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <string_view>

namespace {

// Times one relay close two ways on a single session kept in g_bench: through the driver, and as
// the write plus status poll called directly from the library. main takes its two options out of
// the arguments, lets OpenSession fill g_bench, runs the registered benchmarks, then has
// DriverOverBareVisa compare alternating blocks. OpenSession must succeed first, because the timed
// code uses the pointers in g_bench unchecked. The session is closed after the comparison, whether
// or not that succeeded.
constexpr const char *kSimVisa = SFP_BIN_DIR "/libsimvisa.so";
constexpr const char *kSwitchbox = "GPIB-VXI0::72::INSTR";
constexpr std::string_view kCloseMessage = "ROUT:CLOS (@10005)\n";
constexpr ViInt32 kRelay = 10005;
constexpr double kPercent = 100.0;
constexpr double kMicro = 1e6;
// By default each side makes 101 * 10000 = 1,010,000 calls. With an odd number of pairs the median
// is one measured ratio, not the mean of two.
constexpr int kBlocks = 101;
constexpr int kCallsPerBlock = 10000;

struct SBench {
    const CLoadedDriver *api = nullptr;
    ViSession vi = VI_NULL;
    ViWriteFn write = nullptr;
    ViReadSTBFn readStb = nullptr;
} g_bench;

// Anything but VI_SUCCESS stops the run, positive completion codes included. The break is needed
// because SkipWithError does not leave the loop by itself.
void DriverRouteClose(benchmark::State &state) {
    for (auto _ : state) {
        const ViStatus status = g_bench.api->routClos(g_bench.vi, kRelay);
        benchmark::DoNotOptimize(status);
        if (status != VI_SUCCESS) {
            state.SkipWithError("kvq7315s_routClos failed");
            break;
        }
    }
}

void BareWriteAndPoll(benchmark::State &state) {
    const auto *bytes = reinterpret_cast<ViConstBuf>(kCloseMessage.data());
    // The size of the string_view leaves out the terminating null, so 19 bytes go out, the last
    // being the newline.
    const auto count = static_cast<ViUInt32>(kCloseMessage.size());
    for (auto _ : state) {
        ViUInt32 written = 0;
        ViUInt16 statusByte = 0;
        const ViStatus status = g_bench.write(g_bench.vi, bytes, count, &written);
        const ViStatus poll = g_bench.readStb(g_bench.vi, &statusByte);
        benchmark::DoNotOptimize(statusByte);
        if (status != VI_SUCCESS || poll != VI_SUCCESS) {
            state.SkipWithError("viWrite or viReadSTB failed");
            break;
        }
    }
}

BENCHMARK(DriverRouteClose);
BENCHMARK(BareWriteAndPoll);

// Blocks of calls of each, alternating: the ratio of each block pair.
bool DriverOverBareVisa(int blocks, int callsPerBlock, std::string &error) {
    using Clock = std::chrono::steady_clock;
    // Gives the mean seconds per call of one block. The clock is read only at its two ends, so its
    // cost is spread over all the calls. A failed call ends the block with -1.0, a value no real
    // timing can give.
    const auto timeBlock = [callsPerBlock](auto call) {
        const auto start = Clock::now();
        for (int i = 0; i < callsPerBlock; ++i)
            if (!call())
                return -1.0;
        return std::chrono::duration<double>(Clock::now() - start).count() / callsPerBlock;
    };
    const auto *bytes = reinterpret_cast<ViConstBuf>(kCloseMessage.data());
    const auto count = static_cast<ViUInt32>(kCloseMessage.size());
    // The order matters: the first callable is the driver and is read back as Ours(), the second
    // is the bare exchange and is read back as Peer().
    sfp::perf::CPairedRatio ratio(
        [&] {
            return timeBlock(
                [] { return g_bench.api->routClos(g_bench.vi, kRelay) == VI_SUCCESS; });
        },
        [&] {
            return timeBlock([&] {
                ViUInt32 written = 0;
                ViUInt16 statusByte = 0;
                // A failed write skips the poll and fails the block, so a block that counts has
                // made both calls every time.
                return g_bench.write(g_bench.vi, bytes, count, &written) == VI_SUCCESS &&
                       g_bench.readStb(g_bench.vi, &statusByte) == VI_SUCCESS;
            });
        });
    if (!ratio.Run(blocks, error))
        return false;
    const sfp::perf::Spread driver = ratio.Ratio();
    // The ratio becomes an added cost by taking off 1: a median of 1.150 prints as 15.0 %.
    std::printf("driver / bare VISA, %d block pairs of %d calls: median %.3f (min %.3f, max %.3f); "
                "the driver adds %.1f %% (target: at most 20 %%)\n",
                ratio.Pairs(), callsPerBlock, driver.median, driver.min, driver.max,
                (driver.median - 1.0) * kPercent);
    sfp::perf::PrintTableRow("relay close: driver vs bare viWrite + viReadSTB",
                             sfp::perf::FormatValue(ratio.Ours(), kMicro, "us"),
                             sfp::perf::FormatValue(ratio.Peer(), kMicro, "us"),
                             sfp::perf::FormatRatio(driver));
    return true;
}

// --blocks=N and --block-calls=N, removed from the arguments; the rest is Google Benchmark's.
int TakeOption(int &argc, char **argv, std::string_view name, int fallback) {
    int value = fallback;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (i > 0 && argument.substr(0, name.size()) == name) {
            value = std::atoi(argv[i] + name.size());
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    return value > 0 ? value : fallback;
}

bool OpenSession(std::string &error) {
    // The environment is set before the driver is loaded, and the 1 replaces whatever values the
    // caller had exported.
    setenv("SFP_VISA_LIBRARY", kSimVisa, 1);
    setenv("SIMVISA_BENCH", SFP_DRIVER_BENCHES "/switchbox.json", 1);
    unsetenv("SIMVISA_LOG");
    g_bench.api = CLoadedDriver::Get(error);
    if (g_bench.api == nullptr)
        return false;
    // The handle stays open for the life of the process, because the two function pointers taken
    // from it point into the library.
    void *visa = dlopen(kSimVisa, RTLD_NOW | RTLD_LOCAL);
    if (visa == nullptr) {
        error = dlerror();
        return false;
    }
    g_bench.write = reinterpret_cast<ViWriteFn>(dlsym(visa, "viWrite"));
    g_bench.readStb = reinterpret_cast<ViReadSTBFn>(dlsym(visa, "viReadSTB"));
    if (g_bench.write == nullptr || g_bench.readStb == nullptr) {
        error = "libsimvisa.so lacks viWrite or viReadSTB";
        return false;
    }
    ViStatus status = g_bench.api->init(kSwitchbox, VI_TRUE, VI_TRUE, &g_bench.vi);
    // VISA errors are negative and warnings positive, so a warning from init still goes on to
    // switch error detection on. A failed init skips that call and keeps its own status for the
    // message.
    if (status >= 0)
        status = g_bench.api->errorQueryDetect(g_bench.vi, VI_TRUE);
    if (status < 0) {
        error = "kvq7315s_init: " + g_bench.api->Message(status);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    // Both options must be taken out before Google Benchmark sees the arguments, or it would
    // report them as unrecognized and the program would end with 1.
    const int blocks = TakeOption(argc, argv, "--blocks=", kBlocks);
    const int callsPerBlock = TakeOption(argc, argv, "--block-calls=", kCallsPerBlock);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::string error;
    if (!OpenSession(error)) {
        std::fprintf(stderr, "perf_driver: %s\n", error.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    const bool measured = DriverOverBareVisa(blocks, callsPerBlock, error);
    g_bench.api->close(g_bench.vi);
    benchmark::Shutdown();
    if (!measured) {
        std::fprintf(stderr, "perf_driver: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
