// kvq7315s_routClos with error detection on (as the program uses it) against the bare VISA
// exchange it amounts to, viWrite("ROUT:CLOS (@10005)\n") and a serial poll, on the same
// simulated session. Prints the ratio; the driver should add no more than 20 %.
#include "tests/driver/LoadedDriver.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char *kSimVisa = SFP_BIN_DIR "/libsimvisa.so";
constexpr const char *kSwitchbox = "GPIB-VXI0::72::INSTR";
constexpr std::string_view kCloseMessage = "ROUT:CLOS (@10005)\n";
constexpr ViInt32 kRelay = 10005;
constexpr double kPercent = 100.0;

struct SBench {
    const CLoadedDriver *api = nullptr;
    ViSession vi = VI_NULL;
    ViWriteFn write = nullptr;
    ViReadSTBFn readStb = nullptr;
} g_bench;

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

// Keeps each benchmark's real time per iteration for the ratio.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    CRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        // One run per benchmark, or the median of its repetitions.
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_times;
};

bool OpenSession(std::string &error) {
    setenv("SFP_VISA_LIBRARY", kSimVisa, 1);
    setenv("SIMVISA_BENCH", SFP_DRIVER_BENCHES "/switchbox.json", 1);
    unsetenv("SIMVISA_LOG");
    g_bench.api = CLoadedDriver::Get(error);
    if (g_bench.api == nullptr)
        return false;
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::string error;
    if (!OpenSession(error)) {
        std::fprintf(stderr, "perf_driver: %s\n", error.c_str());
        return 1;
    }
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_bench.api->close(g_bench.vi);
    const auto driver = reporter.m_times.find("DriverRouteClose");
    const auto bare = reporter.m_times.find("BareWriteAndPoll");
    if (driver != reporter.m_times.end() && bare != reporter.m_times.end() && bare->second > 0)
        std::printf("driver / bare VISA = %.3f (the driver adds %.1f %%; target: at most 20 %%)\n",
                    driver->second / bare->second,
                    (driver->second / bare->second - 1.0) * kPercent);
    benchmark::Shutdown();
    return 0;
}
