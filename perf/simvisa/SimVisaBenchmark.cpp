// Cost of one message round trip through libsimvisa.so:
// viWrite("ROUT:CLOS? (@10005)") + viRead of its answer, loaded by dlopen as
// clients load it, with the I/O trace off and on (into a private temporary
// file). Google Benchmark times each on its own; then blocks of round trips
// with the trace on and off alternate, and the ratio of each block pair gives
// the median and spread printed last. Run it in a Release build.
#include "perf/support/PairedRatio.h"
#include "perf/support/PrivateTempFile.h"
#include "simvisa/SimVisaApi.h"
#include "visa/visa.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

const std::string kLibrary = std::string(SFP_BIN_DIR) + "/libsimvisa.so";
const std::string kQuery = "ROUT:CLOS? (@10005)";
constexpr const char *kSwitchbox = "GPIB-VXI0::72::INSTR";
constexpr std::size_t kAnswerSize = 256;
constexpr int kBlocks = 51;
constexpr int kRoundTripsPerBlock = 2000;
constexpr double kMicro = 1e6;

// The trace file of this run, private to it.
const sfp::perf::CPrivateTempFile *g_traceFile = nullptr;

class CVisaLibrary {
public:
    CVisaLibrary() : m_handle(dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (m_handle == nullptr)
            return;
        Resolve("viOpenDefaultRM", openDefaultRM);
        Resolve("viOpen", open);
        Resolve("viClose", close);
        Resolve("viWrite", write);
        Resolve("viRead", read);
        Resolve("simvisa_reset", reset);
    }
    ~CVisaLibrary() {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    CVisaLibrary(const CVisaLibrary &) = delete;
    CVisaLibrary &operator=(const CVisaLibrary &) = delete;

    bool Loaded() const {
        return openDefaultRM != nullptr && open != nullptr && close != nullptr &&
               write != nullptr && read != nullptr && reset != nullptr;
    }

    ViOpenDefaultRMFn openDefaultRM = nullptr;
    ViOpenFn open = nullptr;
    ViCloseFn close = nullptr;
    ViWriteFn write = nullptr;
    ViReadFn read = nullptr;
    SimvisaResetFn reset = nullptr;

private:
    template <typename Fn> void Resolve(const char *name, Fn &fn) {
        fn = reinterpret_cast<Fn>(dlsym(m_handle, name));
    }

    void *m_handle;
};

// One open session of the default switchbox, the trace on or off as asked.
class CSession {
public:
    CSession(CVisaLibrary &visa, bool trace) : m_visa(visa) {
        unsetenv("SIMVISA_BENCH");
        if (trace && g_traceFile->Path().empty()) {
            m_error = "no private trace file could be made";
            return;
        }
        if (trace)
            setenv("SIMVISA_LOG", g_traceFile->Path().c_str(), 1);
        else
            unsetenv("SIMVISA_LOG");
        visa.reset(); // the next manager reads the environment afresh
        if (visa.openDefaultRM(&m_rm) != VI_SUCCESS ||
            visa.open(m_rm, kSwitchbox, VI_NO_LOCK, 0, &m_vi) != VI_SUCCESS)
            m_error = "cannot open the default switchbox";
    }
    ~CSession() {
        if (m_rm != VI_NULL)
            m_visa.close(m_rm);
        m_visa.reset();
        unsetenv("SIMVISA_LOG");
    }
    CSession(const CSession &) = delete;
    CSession &operator=(const CSession &) = delete;

    const std::string &Error() const { return m_error; }

    bool RoundTrip() {
        ViUInt32 count = 0;
        const ViStatus wrote = m_visa.write(m_vi, kMessage, kLength, &count);
        const ViStatus read = m_visa.read(m_vi, m_answer.data(), m_answer.size(), &count);
        benchmark::DoNotOptimize(m_answer);
        return wrote == VI_SUCCESS && read == VI_SUCCESS && count == 2;
    }

private:
    static inline const auto *const kMessage = reinterpret_cast<const ViByte *>(kQuery.data());
    static inline const auto kLength = static_cast<ViUInt32>(kQuery.size());

    CVisaLibrary &m_visa;
    ViSession m_rm = VI_NULL;
    ViSession m_vi = VI_NULL;
    std::array<ViByte, kAnswerSize> m_answer{};
    std::string m_error;
};

void RoundTrip(benchmark::State &state, bool trace) {
    CVisaLibrary visa;
    if (!visa.Loaded()) {
        state.SkipWithError(("cannot load " + kLibrary).c_str());
        return;
    }
    CSession session(visa, trace);
    if (!session.Error().empty()) {
        state.SkipWithError(session.Error().c_str());
        return;
    }
    for (auto _ : state) {
        if (!session.RoundTrip()) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
}

// Seconds per round trip over one block, in a session of its own; negative on failure.
double TimeBlock(CVisaLibrary &visa, bool trace) {
    CSession session(visa, trace);
    if (!session.Error().empty())
        return -1;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundTripsPerBlock; ++i)
        if (!session.RoundTrip())
            return -1;
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kRoundTripsPerBlock;
}

bool TraceOnOverOff(std::string &error) {
    CVisaLibrary visa;
    if (!visa.Loaded()) {
        error = "cannot load " + kLibrary;
        return false;
    }
    sfp::perf::CPairedRatio ratio([&] { return TimeBlock(visa, true); },
                                  [&] { return TimeBlock(visa, false); });
    if (!ratio.Run(kBlocks, error))
        return false;
    const sfp::perf::Spread traced = ratio.Ratio();
    std::printf("trace on / off, %d block pairs of %d round trips: median %.3f (min %.3f, max "
                "%.3f)\n",
                ratio.Pairs(), kRoundTripsPerBlock, traced.median, traced.min, traced.max);
    sfp::perf::PrintTableRow("simulated VISA round trip: trace on vs off",
                             sfp::perf::FormatValue(ratio.Ours(), kMicro, "us"),
                             sfp::perf::FormatValue(ratio.Peer(), kMicro, "us"),
                             sfp::perf::FormatRatio(traced));
    return true;
}

} // namespace

BENCHMARK_CAPTURE(RoundTrip, trace_off, false);
BENCHMARK_CAPTURE(RoundTrip, trace_on, true);

int main(int argc, char **argv) {
    const sfp::perf::CPrivateTempFile traceFile("simvisa-benchmark-");
    g_traceFile = &traceFile;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::string error;
    if (!TraceOnOverOff(error)) {
        std::fprintf(stderr, "perf_simvisa: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
