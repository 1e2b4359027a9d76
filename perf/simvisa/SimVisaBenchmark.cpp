// Cost of one message round trip through libsimvisa.so:
// viWrite("ROUT:CLOS? (@10005)") + viRead of its answer, loaded by dlopen as
// clients load it. Run it in a Release build.
#include "simvisa/SimVisaApi.h"
#include "visa/visa.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

const std::string kLibrary = std::string(SFP_BIN_DIR) + "/libsimvisa.so";
const std::string kTraceFile = "/tmp/simvisa-benchmark-trace.log";
const std::string kQuery = "ROUT:CLOS? (@10005)";
constexpr const char *kSwitchbox = "GPIB-VXI0::72::INSTR";
constexpr std::size_t kAnswerSize = 256;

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

void RoundTrip(benchmark::State &state, bool trace) {
    unsetenv("SIMVISA_BENCH");
    if (trace) {
        std::remove(kTraceFile.c_str());
        setenv("SIMVISA_LOG", kTraceFile.c_str(), 1);
    } else {
        unsetenv("SIMVISA_LOG");
    }
    CVisaLibrary visa;
    if (!visa.Loaded()) {
        state.SkipWithError(("cannot load " + kLibrary).c_str());
        return;
    }
    visa.reset(); // the next manager reads the environment afresh
    ViSession rm = VI_NULL;
    ViSession vi = VI_NULL;
    if (visa.openDefaultRM(&rm) != VI_SUCCESS ||
        visa.open(rm, kSwitchbox, VI_NO_LOCK, 0, &vi) != VI_SUCCESS) {
        state.SkipWithError("cannot open the default switchbox");
        return;
    }
    const auto *message = reinterpret_cast<const ViByte *>(kQuery.data());
    const auto length = static_cast<ViUInt32>(kQuery.size());
    std::array<ViByte, kAnswerSize> answer{};
    for (auto _ : state) {
        ViUInt32 count = 0;
        const ViStatus wrote = visa.write(vi, message, length, &count);
        const ViStatus read = visa.read(vi, answer.data(), answer.size(), &count);
        if (wrote != VI_SUCCESS || read != VI_SUCCESS || count != 2) {
            state.SkipWithError("round trip failed");
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
    visa.close(rm);
    visa.reset();
    unsetenv("SIMVISA_LOG");
    if (trace)
        std::remove(kTraceFile.c_str());
}

} // namespace

BENCHMARK_CAPTURE(RoundTrip, trace_off, false);
BENCHMARK_CAPTURE(RoundTrip, trace_on, true);

BENCHMARK_MAIN();
